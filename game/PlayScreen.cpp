/*
 * Runs the story from its first script to the return to a menu. The build step makes the two layer
 * sets and the bar, then puts the starting script on the stack; the run step advances the stack
 * each frame, and the leave step saves the settings, frees the sets and contexts and chooses the
 * next screen. All state is kept in the game object and none in the screen itself, so the one
 * static object can be built again after a leave.
 */
#include "game/PlayScreen.h"

#include "game/GameApplication.h"
#include "graphics/ImageLayer.h"
#include "graphics/LayerSet.h"
#include "graphics/MotionTrackList.h"
#include "script/ScriptContext.h"
#include "script/SystemMotion.h"

#include <cstdio>
#include <iterator>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

struct BarLayer {
    const char* name;
    const char* imageBase;
    int x, y, width, height;
};

// lay_if02 and lay_if09 share the same place and picture. The first entry is treated apart when
// the pictures are loaded, so it must stay first.
constexpr BarLayer kBar[] = {
    {"lay_if01", "data/if/IF_game_click_obj", 745, 534, 29, 32},
    {"lay_if02", "data/if/IF_game_btn_save", 0, 580, 100, 20},
    {"lay_if03", "data/if/IF_game_btn_load", 100, 580, 100, 20},
    {"lay_if05", "data/if/IF_game_btn_skip", 200, 580, 100, 20},
    {"lay_if04", "data/if/IF_game_btn_auto", 300, 580, 100, 20},
    {"lay_if06", "data/if/IF_game_btn_config", 400, 580, 100, 20},
    {"lay_if07", "data/if/IF_game_btn_backlog", 500, 580, 100, 20},
    {"lay_if08", "data/if/IF_game_btn_voice", 600, 580, 100, 20},
    {"lay_if10", "data/if/IF_game_btn_window", 700, 580, 100, 20},
    {"lay_if09", "data/if/IF_game_btn_save", 0, 580, 100, 20},
};

class PlayScreen final : public GameScreen {
public:
    void build(GameApplication& game) override
    {
        game.gameLayers = new LayerSet(game.device, kWidth, kHeight, &game.mouse, 0);
        game.interfaceLayers = new LayerSet(game.device, kWidth, kHeight, &game.mouse, 0);
        for (int i = 0; i < static_cast<int>(std::size(kBar)); ++i) {
            const BarLayer& bar = kBar[i];
            ImageLayer* layer = game.interfaceLayers->createImageLayer(bar.name, bar.width, bar.height);
            char picture[256];
            // Entry 0 has a single picture, "data/if/IF_game_click_obj.png"; the others load their
            // "_n" picture, such as "data/if/IF_game_btn_save_n.png".
            std::snprintf(picture, sizeof picture, i == 0 ? "%s.png" : "%s_n.png", bar.imageBase);
            layer->loadThroughDataFile(picture);
            if (game.motionTracks != nullptr) layer->attach(game.motionTracks->track(SYSMOTION_HIDE_0MS));
            layer->X = bar.x;
            layer->Y = bar.y;
            layer->hitWidth = bar.width;
            layer->hitHeight = bar.height;
            layer->wake();
        }
        // Must follow the creation of gameLayers, whose pointer is handed to the new context.
        start(game, game.haremStart == 1 ? "data/scp/AppAccess2.txt" : "data/scp/AppAccess.txt");
        game.messageHidden = 0;
        game.screenStep = STEP_RUN;
    }

    // The script stack: running contexts updated, deleted ones removed;
    // finished and failed ones stay until play ends.
    void run(GameApplication& game) override
    {
        auto& stack = game.scriptStack;
        // An index, not an iterator, because the stack may change on the way. After a removal the
        // next context slides into place i, so i is not advanced. The size is read again on each
        // turn, so a context appended during an update would be reached in the same frame.
        for (std::size_t i = 0; i < stack.size();) {
            ScriptContext* context = stack[i];
            if (context->runState == RUN_DELETE) {
                delete context;
                stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            // A context that turns to RUN_DELETE during its own update is passed by now and is
            // deleted on the next frame's run.
            if (context->runState == RUN_ACTIVE || context->runState == RUN_SUSPENDED) context->update();
            ++i;
        }
    }

    void leave(GameApplication& game) override
    {
        game.saveSystemData();
        game.skipState = SKIP_AUTO_OFF;
        game.autoState = SKIP_AUTO_OFF;
        game.soundChannels[CHANNEL_VOICE].stop();
        game.soundChannels[CHANNEL_SE1].stop();
        game.soundChannels[CHANNEL_SE2].stop();
        delete game.interfaceLayers;
        delete game.gameLayers;
        // Both pointers are cleared because updateSets still follows in this frame and tests them
        // for null.
        game.interfaceLayers = nullptr;
        game.gameLayers = nullptr;
        // The stack owns its contexts: those still on it are deleted here whatever their state.
        for (ScriptContext* context : game.scriptStack) delete context;
        game.scriptStack.clear();
        // Only SCREEN_GAME leads to the scene room; any other value leads to the title. The field
        // is set back below, after it has been read, so that the next play ends at the title
        // unless it is set again.
        game.screenMode = game.afterGameMode == SCREEN_GAME ? SCREEN_SCENE : SCREEN_TITLE;
        game.screenStep = STEP_BUILD;
        game.afterGameMode = SCREEN_TITLE;
    }

    void updateSets(GameApplication& game) override
    {
        if (game.gameLayers != nullptr) game.gameLayers->update();
        if (game.interfaceLayers != nullptr) game.interfaceLayers->update();
    }

private:
    static void start(GameApplication& game, const char* file)
    {
        char name[256];
        std::snprintf(name, sizeof name, "%s", file);
        auto* context = new ScriptContext(game.window, name, name, SCRIPT_TOP, game.gameLayers, 0, &game.mouse,
                                          game.input, game.variables, game.motionTracks);
        // The run step updates a context only when it is active or suspended, so the state is set
        // before the push.
        context->runState = RUN_ACTIVE;
        game.scriptStack.push_back(context);
    }
};

}  // namespace

GameScreen& playScreen()
{
    static PlayScreen screen;
    return screen;
}
