// Helpers of the game tests: a screen that records what the controller asks
// of it, layer sets with visible layers on the running game's device, and the
// two system motions the renderer attaches.
#pragma once

#include "game/GameApplication.h"
#include "game/GameScreen.h"
#include "graphics/LayerSet.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace gametest {

class RecordingScreen : public GameScreen {
public:
    void build(GameApplication& game) override { step("build", game, onBuild); }
    void run(GameApplication& game) override { step("run", game, onRun); }
    void leave(GameApplication& game) override { step("leave", game, onLeave); }
    void updateSets(GameApplication& game) override { step("update", game, onUpdate); }

    std::vector<std::string> calls;
    std::function<void(GameApplication&)> onBuild, onRun, onLeave, onUpdate;

private:
    void step(const char* name, GameApplication& game, const std::function<void(GameApplication&)>& action)
    {
        calls.emplace_back(name);
        if (action) action(game);
    }
};

// A set on the game's device and mouse block with one visible layer per name
// (A = 1, at X = 10 times its index and Y = 0).
LayerSet* makeSet(GameApplication& game, std::initializer_list<const char*> layers);

// Takes every screen and the boot out of the controller, for tests that
// arrange the screens' state by hand.
void unplugScreens(GameApplication& game);

// The motion list with "sysShow_0ms" (A = 1) and "sysHide_0ms" (A = 0), when the game has none.
void addSystemTracks(GameApplication& game);

}  // namespace gametest
