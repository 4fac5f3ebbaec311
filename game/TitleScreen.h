// The title screen: a background and eight buttons of three layers each fade
// in, the title music starts, and the buttons lead to a new game, the load
// screen, the CG, scene and music rooms, the configuration screen, the second
// route (once it is open) or the quit question.
#pragma once

#include "game/GameScreen.h"

class TitleScreen : public GameScreen {
public:
    static constexpr int kButtons = 8;
    static constexpr int kLayers = 1 + 3 * kButtons;
    enum Button : int {
        BUTTON_START = 0,  // "hazime"
        BUTTON_CONTINUE = 1,  // "tuzuki"
        BUTTON_CG = 2,
        BUTTON_SCENE = 3,
        BUTTON_MUSIC = 4,
        BUTTON_CONFIG = 5,
        BUTTON_HAREM = 6,
        BUTTON_END = 7,
    };
    static constexpr const char* kMusic = "data/bgm/bgm12.ogg";
    static constexpr int kMusicSegments = 32;
    static constexpr int kMusicSeconds = 10;

    void build(GameApplication& game) override;
    void run(GameApplication& game) override;
    void leave(GameApplication& game) override;
    void updateSets(GameApplication& game) override;

    // The harem button works only once its route is open (flag 0 of the game state).
    static bool haremOpen(const GameApplication& game);
    // The selection after Up (direction DIR_UP) or Down from the given one.
    static int walk(int selection, int direction, bool haremActive);
};

GameScreen& titleScreen();
