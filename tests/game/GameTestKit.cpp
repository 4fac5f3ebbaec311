/*
 * Puts a GameApplication into a state arranged by hand for the game tests: layer sets, an empty
 * screen controller and a small motion list. The functions change the game they are given
 * directly; makeSet leaves its new set to the caller, while the motion list is stored in the game.
 */
#include "tests/game/GameTestKit.h"

#include "graphics/MotionParameter.h"
#include "graphics/MotionTrack.h"
#include "graphics/MotionTrackList.h"

namespace gametest {

LayerSet* makeSet(GameApplication& game, std::initializer_list<const char*> layers)
{
    auto* set = new LayerSet(game.device, 800, 600, &game.mouse, 0);
    int index = 0;
    for (const char* name : layers) {
        ImageLayer* layer = set->createImageLayer(name, 16, 16);
        layer->A = 1.0;
        layer->X = 10.0 * index;
        layer->Y = 0.0;
        ++index;
    }
    return set;
}

void unplugScreens(GameApplication& game)
{
    game.setBootSequence(nullptr);
    for (int mode = 0; mode < GameApplication::kScreenModes; ++mode) game.setScreen(mode, nullptr);
}

void addSystemTracks(GameApplication& game)
{
    if (game.motionTracks != nullptr) return;
    game.motionTracks = new MotionTrackList();
    // In both tracks the value and the end share time 0, so the motion has no length.
    game.motionTracks->createTrack("sysShow_0ms")->addKey(0, MOTION_A, 1.0)->addKey(0, MOTION_END, 0.0);
    game.motionTracks->createTrack("sysHide_0ms")->addKey(0, MOTION_A, 0.0)->addKey(0, MOTION_END, 0.0);
}

}  // namespace gametest
