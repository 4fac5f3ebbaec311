/*
 * Plays one picture through a list of motions, then hands over to the next screen. The build step
 * makes the layer set and attaches the first motion, the run step attaches the next one whenever
 * the layer has finished, and the leave step frees the set and chooses the next mode. The set and
 * the position live in the game object, reached through the Design's member pointers, so one class
 * serves several screens.
 */
#include "game/PictureSequenceScreen.h"

#include "game/GameApplication.h"
#include "game/InterfaceButtons.h"
#include "graphics/ImageLayer.h"
#include "graphics/LayerSet.h"

namespace {

constexpr const char* kLayerName = "lay_bg01";
constexpr int kCanvasWidth = 800;
constexpr int kCanvasHeight = 600;

bool endsSequence(int entry)
{
    return entry < 0 || entry >= PictureSequenceScreen::kEndMarker;
}

ImageLayer* pictureLayer(LayerSet* set)
{
    return set != nullptr ? set->layer(set->findLayer(kLayerName)) : nullptr;
}

}  // namespace

void PictureSequenceScreen::build(GameApplication& game)
{
    LayerSet*& set = game.*design_.layers;
    set = new LayerSet(game.device, kCanvasWidth, kCanvasHeight, &game.mouse, 0);
    set->createImageLayer(kLayerName, kCanvasWidth, kCanvasHeight);
    ImageLayer* layer = pictureLayer(set);
    if (layer != nullptr) {
        layer->loadThroughDataFile(design_.image);
        buttons::attachMotion(game, *layer, design_.sequence[0]);
    }
    game.screenStep = STEP_RUN;
    game.*design_.sequenceIndex = 0;
}

void PictureSequenceScreen::run(GameApplication& game)
{
    if (buttons::actRequested(game)) {
        game.screenStep = STEP_LEAVE;
        return;
    }
    ImageLayer* layer = pictureLayer(game.*design_.layers);
    if (layer == nullptr || !layer->isFinished()) return;
    int& position = game.*design_.sequenceIndex;
    ++position;
    // The position is checked before the array is read; a place past the table counts as the end.
    const int entry = position >= 0 && position < kSequenceLength ? design_.sequence[position] : kEndMarker;
    if (endsSequence(entry)) {
        // Back to the last motion played: after three motions the index goes from 2 to 3 and
        // returns to 2.
        --position;
        game.screenStep = STEP_LEAVE;
        return;
    }
    buttons::attachMotion(game, *layer, entry);
}

void PictureSequenceScreen::leave(GameApplication& game)
{
    for (int channel : {CHANNEL_BGM, CHANNEL_VOICE, CHANNEL_SE1, CHANNEL_SE2}) game.soundChannels[channel].stop();
    LayerSet*& set = game.*design_.layers;
    delete set;
    // The controller still calls updateSets after this step, and the null makes it skip the freed
    // set.
    set = nullptr;
    game.screenMode = design_.nextScreen;
    game.screenStep = STEP_BUILD;
}

void PictureSequenceScreen::updateSets(GameApplication& game)
{
    LayerSet* set = game.*design_.layers;
    if (set != nullptr) set->update();
}
