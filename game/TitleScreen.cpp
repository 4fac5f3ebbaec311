/*
 * Runs the title menu as three steps whose state lives in the GameApplication, not in the screen
 * object. The build step creates the layers on its first call and on later calls waits until their
 * motions have finished, then starts the music and moves on to the run step. The run step turns
 * arrow keys and pointer into one selection, updates the buttons and lets an acting button choose
 * the next screen. The leave step frees the layers and switches to that screen. Layers are found
 * by number, so the order in which they are created must match the numbering used when they are
 * updated.
 */
#include "game/TitleScreen.h"

#include "frame/InputSlot.h"
#include "game/GameApplication.h"
#include "game/InterfaceButtons.h"
#include "game/SystemMotions.h"
#include "graphics/ImageLayer.h"
#include "graphics/LayerSet.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kCanvasWidth = 800;
constexpr int kCanvasHeight = 600;
constexpr const char* kBackground = "data/if/IF_title_bg.png";
constexpr const char* kHaremBackground = "data/if/IF_title_bg_h.png";

// The index in the table is the button number, so the rows must stay in the order of
// TitleScreen::Button.
struct TitleButton {
    const char* word;  // of the image names "data/if/IF_title_btn_<word>_n.png", "_o.png", "_c.png"
    buttons::Rect rect;
};

// The rows lie 37 pixels apart: the third number runs from 294 to 294 + 7 * 37 = 553 for the last
// button.
constexpr TitleButton kTitleButtons[TitleScreen::kButtons] = {
    {"hazime", {15, 310, 294, 32}}, {"tuzuki", {15, 310, 331, 32}}, {"cg", {15, 310, 368, 32}},
    {"scene", {15, 310, 405, 32}},  {"bgm", {15, 310, 442, 32}},    {"config", {15, 310, 479, 32}},
    {"harem", {15, 310, 516, 32}},  {"end", {15, 310, 553, 32}},
};

// The three layers of button b: normal, mouse over, pressed.
int layerOf(int button, int which) { return 1 + 3 * button + which; }

// Button 1 with "_o.png" gives "data/if/IF_title_btn_tuzuki_o.png".
std::string imageName(int button, const char* ending)
{
    return std::string("data/if/IF_title_btn_") + kTitleButtons[button].word + ending;
}

// The background has to be created first and the buttons after it, three layers each, because
// layerOf counts on it: the pressed layer of button 2 is 1 + 3 * 2 + 2 = 9, and the last layer is
// 24. The harem button gets its layers even while its route is closed, which keeps the numbers of
// the end button the same.
void createLayers(GameApplication& game, LayerSet& set)
{
    ImageLayer* background = set.createImageLayer("lay_bg01", kCanvasWidth, kCanvasHeight);
    background->loadThroughDataFile(TitleScreen::haremOpen(game) ? kHaremBackground : kBackground);
    buttons::attachMotion(game, *background, SYSMOTION_FADEIN_250MS);
    buttons::place(*background, 0, 0);

    static constexpr const char* kLetters[] = {"n", "o", "c"};
    static constexpr const char* kEndings[] = {"_n.png", "_o.png", "_c.png"};
    for (int b = 0; b < TitleScreen::kButtons; ++b) {
        const buttons::Rect& rect = kTitleButtons[b].rect;
        for (int which = 0; which < 3; ++which) {
            char name[16];
            // Names count from 1 while buttons count from 0: button 0 gives "lay_if01n",
            // "lay_if01o" and "lay_if01c".
            std::snprintf(name, sizeof name, "lay_if%02d%s", b + 1, kLetters[which]);
            ImageLayer* layer = set.createImageLayer(name, static_cast<int>(rect.width), static_cast<int>(rect.height));
            layer->loadThroughDataFile(imageName(b, kEndings[which]).c_str());
            // Only the normal picture fades in; the mouse-over and pressed pictures start hidden.
            buttons::attachMotion(game, *layer, which == 0 ? SYSMOTION_FADEIN_250MS : SYSMOTION_HIDE_0MS);
            buttons::place(*layer, rect.left, rect.top);
        }
    }
}

// A missing set counts as finished and empty places are skipped, so neither can hold up the build
// step.
bool everyLayerFinished(LayerSet* set)
{
    if (set == nullptr) return true;
    for (ImageLayer* layer : set->layers) {
        if (layer != nullptr && !layer->isFinished()) return false;
    }
    return true;
}

// Any failure just leaves the title without music. The file belongs to the game's stream files and
// not to this function, so it outlives the call while the music plays.
void startMusic(GameApplication& game)
{
    DataFile& file = game.streamFiles[STREAM_FILE_BGM];
    if (file.open(TitleScreen::kMusic) != DataFile::OPEN_OK) return;
    // Mind the opposite results: materialize reports success with 0, while music.open below
    // reports failure with 0.
    if (file.materialize(true) != 0) return;
    StreamSound& music = game.soundChannels[CHANNEL_BGM];
    if (music.open(file.name, &game.soundDevice, SOUND_CATEGORY_MUSIC, TitleScreen::kMusicSegments,
                   TitleScreen::kMusicSeconds) == 0) {
        return;
    }
    music.play(0, 0);
    music.setLoop(1);
}

// Runs when a button is pressed, a state before act gets its turn. Since act sends START and HAREM
// to the same screen, haremStart is what tells the two starts apart.
void pressedSideEffect(GameApplication& game, int button)
{
    if (button == TitleScreen::BUTTON_CONTINUE) game.savePage = game.systemData.lastSavePage;
    if (button == TitleScreen::BUTTON_HAREM) game.haremStart = 1;
}

// Sets the next screen before STEP_LEAVE, because leave copies titleNextMode into screenMode.
void act(GameApplication& game, int button)
{
    switch (button) {
    case TitleScreen::BUTTON_START:
    case TitleScreen::BUTTON_HAREM:
        game.titleNextMode = SCREEN_GAME;
        break;
    case TitleScreen::BUTTON_CONTINUE:
        game.titleNextMode = SCREEN_LOAD_FROM_TITLE;
        game.saveReturnMode = SCREEN_TITLE;
        break;
    case TitleScreen::BUTTON_CG:
        game.titleNextMode = SCREEN_CG;
        break;
    case TitleScreen::BUTTON_SCENE:
        game.titleNextMode = SCREEN_SCENE;
        break;
    case TitleScreen::BUTTON_MUSIC:
        game.titleNextMode = SCREEN_BGM;
        break;
    case TitleScreen::BUTTON_CONFIG:
        game.titleNextMode = SCREEN_CONFIG;
        game.configReturnMode = SCREEN_TITLE;
        break;
    case TitleScreen::BUTTON_END:
        game.exitRequest = EXIT_ASK;
        // Returns without STEP_LEAVE, so the title stays in its run step while the quit question
        // is open.
        return;
    default:
        return;
    }
    game.screenStep = STEP_LEAVE;
}

}  // namespace

bool TitleScreen::haremOpen(const GameApplication& game) { return game.gameState.hlmFlags[0] == 1; }

// From no selection (-1) both directions go to button 0. The ends wrap: Up from 0 gives 7, Down
// from 7 gives 0. With the harem route closed, button 6 is stepped over, so Up from 7 gives 5 and
// Down from 5 gives 7.
int TitleScreen::walk(int selection, int direction, bool haremActive)
{
    if (direction == DIR_UP) {
        selection = selection == -1 ? 0 : selection - 1;
        if (selection == BUTTON_HAREM && !haremActive) selection = BUTTON_CONFIG;
        if (selection < 0) selection = BUTTON_END;
    } else if (direction == DIR_DOWN) {
        selection = selection == -1 ? 0 : selection + 1;
        if (selection == BUTTON_HAREM && !haremActive) selection = BUTTON_END;
        if (selection >= kButtons) selection = BUTTON_START;
    }
    return selection;
}

void TitleScreen::build(GameApplication& game)
{
    // titleBuilt separates the first call from the waiting ones. It goes back to 0 when the wait
    // ends, so that the next visit to the title builds new layers.
    if (game.titleBuilt == 0) {
        for (int channel : {CHANNEL_BGM, CHANNEL_VOICE, CHANNEL_SE1, CHANNEL_SE2}) game.soundChannels[channel].stop();
        // A replay left through another screen must not send the next game to the scene room.
        game.afterGameMode = SCREEN_TITLE;
        game.titleLayers = new LayerSet(game.device, kCanvasWidth, kCanvasHeight, &game.mouse, 0);
        createLayers(game, *game.titleLayers);
        game.titleBuilt = 1;
        for (int& count : game.titleHoverCounts) count = 0;
    } else if (everyLayerFinished(game.titleLayers)) {
        game.screenStep = STEP_RUN;
        game.titleBuilt = 0;
        game.titleSelection = -1;
        startMusic(game);
    }
    game.saveSystemData();
}

void TitleScreen::run(GameApplication& game)
{
    game.sceneReplay = 0;
    const bool harem = haremOpen(game);
    if (buttons::arrowPressed(game, DIR_UP)) {
        game.titleSelection = walk(game.titleSelection, DIR_UP, harem);
    } else if (buttons::arrowPressed(game, DIR_DOWN)) {
        game.titleSelection = walk(game.titleSelection, DIR_DOWN, harem);
    }
    // Pointer movement is tested after the arrows, so it wins when both happen in the same frame.
    if (buttons::pointerMoved(game)) {
        game.titleSelection = -1;
    } else if (game.titleSelection >= 0 && game.titleSelection < kButtons) {
        const buttons::Rect& rect = kTitleButtons[game.titleSelection].rect;
        // A keyboard selection is expressed as a pointer position, the button's corner; the loop
        // below has no separate case for a selected button.
        buttons::pointAt(game, rect.left, rect.top);
    }

    LayerSet* set = game.titleLayers;
    if (set == nullptr) return;
    for (int b = 0; b < kButtons; ++b) {
        // A closed harem button is not updated, so its hover count stays at the 0 set by build and
        // updateSets plays no sound for it.
        if (b == BUTTON_HAREM && !harem) continue;
        const buttons::State state =
            buttons::updateThreeLayerButton(game, kTitleButtons[b].rect, set->layer(layerOf(b, 0)),
                                            set->layer(layerOf(b, 1)), set->layer(layerOf(b, 2)),
                                            game.titleHoverCounts[b + 1]);
        if (state == buttons::State::Pressed) pressedSideEffect(game, b);
        if (state == buttons::State::Acting) {
            act(game, b);
            // One button acts per frame; those after it are not updated any more.
            break;
        }
    }
}

void TitleScreen::leave(GameApplication& game)
{
    // The music channel is left out, so the title music is not cut off here.
    for (int channel : {CHANNEL_VOICE, CHANNEL_SE1, CHANNEL_SE2}) game.soundChannels[channel].stop();
    game.backlog.clear(game.backlogCounter);
    game.saveSystemData();
    delete game.titleLayers;
    // run and updateSets test this pointer, so it must not keep the address of the deleted set.
    game.titleLayers = nullptr;
    game.screenMode = game.titleNextMode;
    game.screenStep = STEP_BUILD;
}

void TitleScreen::updateSets(GameApplication& game)
{
    // Only a count of exactly 1 makes the sound, so a count that keeps rising sounds once.
    for (int count : game.titleHoverCounts) {
        if (count == 1) buttons::playOver(game);
    }
    if (game.titleLayers != nullptr) game.titleLayers->update();
}

GameScreen& titleScreen()
{
    // Created at the first call and kept until the program ends.
    static TitleScreen screen;
    return screen;
}
