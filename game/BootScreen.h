// The boot, run once in one frame: the input method closed, the backlog
// counter, the variable store, the input manager and the motion list with the
// fifteen system motions, the save list's boot step, the settings (file,
// radio letters, sound levels) and the configuration screen's layers. A boot
// object that cannot be made is fatal.
#pragma once

#include "game/GameScreen.h"

class BootScreen : public GameScreen {
public:
    // The fault point a test arms to refuse one of the boot's objects.
    static constexpr const char* kAllocationFault = "operator new";

    void run(GameApplication& game) override;
};

GameScreen& bootScreen();
