/*
 * Keeps the saved tables in step with the layers and rebuilds the layers from them. The three
 * record functions share one bounded writer and differ only in the table they name;
 * restoreSavedLayers reads the same entries back, finding layers and motions by name, so their ids
 * may differ from those at the time of the save.
 */
#include "script/SavedLayers.h"

#include "frame/ShiftJisText.h"
#include "graphics/ImageLayer.h"
#include "graphics/LayerSet.h"
#include "graphics/MotionTrackList.h"
#include "script/GameSession.h"
#include "script/GameStateBlock.h"
#include "script/SystemMotion.h"

#include <cstring>

namespace {

using Table = char[GameStateBlock::kLayerEntries][GameStateBlock::kNameLength];

// The member pointer selects the table, so the null and range checks stand in one place.
void record(GameStateBlock* state, Table GameStateBlock::*table, int id, const char* text)
{
    if (state == nullptr || id < 0 || id >= GameStateBlock::kLayerEntries) return;
    copyFixedName((state->*table)[id], text);
}

// A field of the block as a string: never read past its width.
struct BoundedField {
    explicit BoundedField(const char (&field)[GameStateBlock::kNameLength])
    {
        std::memcpy(text, field, sizeof text);
        // A field with all 64 bytes in use loses its last one to the terminator.
        text[sizeof text - 1] = '\0';
    }
    char text[GameStateBlock::kNameLength];
};

}  // namespace

GameStateBlock* liveGameState()
{
    GameSession* session = GameSession::current();
    return session == nullptr ? nullptr : &session->gameState;
}

void recordLayerName(GameStateBlock* state, int id, const char* name)
{
    record(state, &GameStateBlock::layerNames, id, name);
}

void recordLayerMotion(GameStateBlock* state, int id, const char* motion)
{
    record(state, &GameStateBlock::layerMotions, id, motion);
}

void recordLayerImage(GameStateBlock* state, int id, const char* image)
{
    record(state, &GameStateBlock::layerImages, id, image);
}

void restoreSavedLayers(const GameStateBlock& state, LayerSet& layers, MotionTrackList& motions)
{
    for (int k = 0; k < GameStateBlock::kLayerEntries; ++k) {
        BoundedField name(state.layerNames[k]);
        // Entries behind a gap are not reached, so names must fill the table from id 0 upwards.
        if (name.text[0] == '\0') break;
        BoundedField motion(state.layerMotions[k]);
        BoundedField image(state.layerImages[k]);
        ImageLayer* layer = layers.layer(layers.findLayer(name.text));
        int motionId = motions.findTrack(motion.text);
        if (layer == nullptr) continue;
        // Loaded before the motion is checked, so a layer whose motion is gone still gets its
        // picture.
        layer->loadThroughDataFile(image.text);
        if (motionId < 0) continue;
        layer->attach(motions.track(layer->kind == LAYER_SELECTION ? SYSMOTION_HIDE_0MS : motionId));
    }
}
