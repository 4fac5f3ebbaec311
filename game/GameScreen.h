// One screen of the game as the screen controller runs it: exactly one of the
// build, run or leave blocks per frame (after the input poll), then the update
// of the screen's layer sets that exist. The boot is plugged in the same way
// (only run, once, without the poll) and so is the shortcut overlay (run in
// place of the current screen while it is on).
#pragma once

class GameApplication;

class GameScreen {
public:
    virtual ~GameScreen() = default;
    virtual void build(GameApplication&) {}
    virtual void run(GameApplication&) {}
    virtual void leave(GameApplication&) {}
    // LayerSet::update of the screen's sets, and whatever else the screen does
    // every frame after its step (the game screen runs its scripts here).
    virtual void updateSets(GameApplication&) {}
    // Work the boot does for the screen ahead of its first use (the save
    // list's layers and page, the configuration screen's layers).
    virtual void prepareAtBoot(GameApplication&) {}
};
