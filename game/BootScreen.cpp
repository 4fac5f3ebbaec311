/*
 * Boots the game in one call: it closes the input method, makes the objects that later screens
 * share, then loads the settings and prepares two screens. Each object goes into its pointer in
 * the game as soon as it is made, so one clean-up can undo a boot that stopped at any point. A
 * failed boot shows only in fatalError, which updateFrame returns.
 */
#include "game/BootScreen.h"

#include "frame/InputManager.h"
#include "game/GameApplication.h"
#include "game/SystemMotions.h"
#include "graphics/MotionTrackList.h"
#include "platform/FaultRegistry.h"
#include "platform/InputMethod.h"
#include "script/CyclicCounter.h"
#include "script/VariableStore.h"

#include <new>
#include <utility>

namespace {

constexpr int kBacklogMaximum = 100;

// A boot object, or null when it cannot be allocated.
template <typename T, typename... Args>
T* make(Args&&... args)
{
    if (platform::faults::hit(BootScreen::kAllocationFault)) return nullptr;
    return new (std::nothrow) T(std::forward<Args>(args)...);
}

void closeInputMethod(HWND window)
{
    HIMC context = ImmGetContext(window);
    ImmSetOpenStatus(context, FALSE);
    ImmReleaseContext(window, context);
}

// The objects of a boot that could not finish go again.
void dropBootObjects(GameApplication& game)
{
    // The pointers are cleared as well, because deleteEverything visits them again at exit and
    // would free them twice.
    deleteCyclicCounter(game.backlogCounter);
    game.backlogCounter = nullptr;
    delete game.variables;
    game.variables = nullptr;
    delete game.input;
    game.input = nullptr;
    delete game.motionTracks;
    game.motionTracks = nullptr;
}

bool makeBootObjects(GameApplication& game)
{
    game.backlogCounter = make<CyclicCounter>(kBacklogMaximum, 0, 0, BacklogStore::kHistory);
    if (game.backlogCounter == nullptr) return false;
    game.variables = make<VariableStore>();
    if (game.variables == nullptr) return false;
    game.input = make<InputManager>(game.window);
    if (game.input == nullptr) return false;
    game.motionTracks = make<MotionTrackList>();
    if (game.motionTracks == nullptr) return false;
    // Needs the list just made above, so it comes last.
    defineSystemMotions(*game.motionTracks);
    return true;
}

void prepare(GameApplication& game, int mode)
{
    if (GameScreen* screen = game.screen(mode)) screen->prepareAtBoot(game);
}

}  // namespace

void BootScreen::run(GameApplication& game)
{
    closeInputMethod(game.window);
    bool made = false;
    try {
        made = makeBootObjects(game);
    } catch (const std::bad_alloc&) {
        // The nothrow form covers only the object's own memory; a constructor or
        // defineSystemMotions may still throw, and that counts as the same failure.
        made = false;
    }
    if (!made) {
        dropBootObjects(game);
        game.fatalError = E_OUTOFMEMORY;
        return;
    }
    prepare(game, SCREEN_SAVE);
    game.loadSystemData();
    game.buildRadioLetters();
    game.applySoundLevels();
    prepare(game, SCREEN_CONFIG);
}

GameScreen& bootScreen()
{
    static BootScreen screen;
    return screen;
}
