// The screens of the game, their steps, and a screen's request to quit.
#pragma once

enum ScreenMode : int {
    SCREEN_START = 4,            // the next frame boots
    SCREEN_BOOT = 5,             // one-frame boot
    SCREEN_LOGO = 6,
    SCREEN_ATTENTION = 7,
    SCREEN_TITLE = 8,
    SCREEN_GAME = 9,
    SCREEN_LOAD_FROM_TITLE = 10,
    SCREEN_CG = 11,
    SCREEN_SCENE = 12,
    SCREEN_BGM = 13,
    SCREEN_CONFIG = 14,
    SCREEN_SAVE = 16,
    SCREEN_LOAD_FROM_GAME = 17,
    SCREEN_BACKLOG = 18,
};

enum ScreenStep : int {
    STEP_BUILD = 1,  // create the screen's sets and layers
    STEP_RUN = 2,    // interactive
    STEP_LEAVE = 3,  // stop, delete, choose the next screen
};

enum ExitRequest : int {
    EXIT_NONE = 0,
    EXIT_ASK = 2,  // ask the quit question at the end of the frame, quit on Yes
};

enum ShortcutState : int {
    SHORTCUT_BUILD = 1,
    SHORTCUT_RUN = 2,
    SHORTCUT_CLOSE = 3,
};
