// The desktop's keyboard state and game controllers over SDL2.
#include "platform/sdl/SdlBackEnd.h"

#include "platform/DirectInput8.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform::sdl {
namespace {

using backend::ControllerShape;
// Aliases of the back end's limits, so the arrays in readController have the sizes that the
// InputSource interface promises. The mapped branch there writes axes 0 to 5 and buttons 0 to 10
// by fixed index, so these limits must not fall below 6 and 11.
constexpr int kAxes = backend::kControllerAxes;
constexpr int kButtons = backend::kControllerButtons;

// One entry of the controller list. A stored entry has exactly one of the two pointers set, and
// readController picks its branch by which one it is. There is no destructor on purpose of
// copying: push_back copies the raw pointers, and closeAll is the place that closes them.
struct Opened {
    SDL_GameController* controller = nullptr;
    SDL_Joystick* joystick = nullptr;  // owned only when there is no controller mapping
    // Filled once while the device is being opened. For a raw joystick its axis and button counts
    // are also the loop bounds in readController.
    ControllerShape shape;
};

// The position in this list is the controller index callers use. It can differ from SDL's device
// index, because devices that fail to open are left out: if device 0 fails, device 1 becomes index
// 0.
std::vector<Opened>& opened = *new std::vector<Opened>;  // never destroyed (used by late destructors)
// These two flags remember the outcome of the first start. A failure is final for the run, so
// later enumerations neither try again nor repeat the message.
bool joysticksUp = false;
bool joysticksFailed = false;

// Starts SDL's controller subsystem on the first enumeration and answers from the flags
// afterwards. SDL brings up its joystick subsystem along with it, which the raw joystick calls
// depend on.
bool startJoysticks()
{
    if (joysticksUp) return true;
    if (joysticksFailed) return false;
    // Goes before SDL_InitSubSystem because SDL reads some hints only while a subsystem starts.
    setHints();
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "dresmul: no game controllers (%s)\n", SDL_GetError());
        joysticksFailed = true;
        return false;
    }
    joysticksUp = true;
    return true;
}

// Closes each handle through the API that opened it and empties the list, so all indices given out
// earlier stop being valid. On an empty list it does nothing.
void closeAll()
{
    for (Opened& o : opened) {
        if (o.controller) SDL_GameControllerClose(o.controller);
        if (o.joystick) SDL_JoystickClose(o.joystick);
    }
    opened.clear();
}

// SDL scan codes (USB usage ids) to DirectInput scan codes.
BYTE scanCode(SDL_Scancode code)
{
    // Letters need a table because SDL numbers them alphabetically while DirectInput numbers them
    // by their place on the keyboard. SDL_SCANCODE_C is 2 past SDL_SCANCODE_A, so it takes
    // letters[2], DIK_C.
    static const BYTE letters[26] = {
        DIK_A, DIK_B, DIK_C, DIK_D, DIK_E, DIK_F, DIK_G, DIK_H, DIK_I, DIK_J, DIK_K, DIK_L, DIK_M,
        DIK_N, DIK_O, DIK_P, DIK_Q, DIK_R, DIK_S, DIK_T, DIK_U, DIK_V, DIK_W, DIK_X, DIK_Y, DIK_Z,
    };
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return letters[code - SDL_SCANCODE_A];
    // Here both sides count upwards without gaps, so an offset is enough: SDL_SCANCODE_3 is 2 past
    // SDL_SCANCODE_1 and gives DIK_1 + 2, which is DIK_3.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return static_cast<BYTE>(DIK_1 + (code - SDL_SCANCODE_1));
    // Stops at F10, since DIK_F11 does not follow DIK_F10 directly.
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10) return static_cast<BYTE>(DIK_F1 + (code - SDL_SCANCODE_F1));
    switch (code) {
    case SDL_SCANCODE_0:
        return DIK_0;
    case SDL_SCANCODE_RETURN:
        return DIK_RETURN;
    case SDL_SCANCODE_KP_ENTER:
        return DIK_NUMPADENTER;
    case SDL_SCANCODE_ESCAPE:
        return DIK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE:
        return DIK_BACK;
    case SDL_SCANCODE_TAB:
        return DIK_TAB;
    case SDL_SCANCODE_SPACE:
        return DIK_SPACE;
    case SDL_SCANCODE_LCTRL:
        return DIK_LCONTROL;
    case SDL_SCANCODE_RCTRL:
        return DIK_RCONTROL;
    case SDL_SCANCODE_LSHIFT:
        return DIK_LSHIFT;
    case SDL_SCANCODE_RSHIFT:
        return DIK_RSHIFT;
    case SDL_SCANCODE_LALT:
        return DIK_LMENU;
    case SDL_SCANCODE_RALT:
        return DIK_RMENU;
    case SDL_SCANCODE_UP:
        return DIK_UP;
    case SDL_SCANCODE_DOWN:
        return DIK_DOWN;
    case SDL_SCANCODE_LEFT:
        return DIK_LEFT;
    case SDL_SCANCODE_RIGHT:
        return DIK_RIGHT;
    case SDL_SCANCODE_HOME:
        return DIK_HOME;
    case SDL_SCANCODE_END:
        return DIK_END;
    case SDL_SCANCODE_PAGEUP:
        return DIK_PRIOR;
    case SDL_SCANCODE_PAGEDOWN:
        return DIK_NEXT;
    case SDL_SCANCODE_INSERT:
        return DIK_INSERT;
    case SDL_SCANCODE_DELETE:
        return DIK_DELETE;
    // No DirectInput key has code 0, so 0 can mean "no counterpart" and readKeyboard drops the
    // key.
    default:
        return 0;
    }
}

// Sint16 reaches -32768, which would give about -1.00003; the clamp keeps the result within -1..1.
double axisPosition(Sint16 value) { return std::clamp(static_cast<double>(value) / 32767.0, -1.0, 1.0); }

// Triggers rest at 0 and run to 32767: the bottom of the range at rest.
double triggerPosition(Sint16 value) { return std::clamp(static_cast<double>(value) / 32767.0 * 2.0 - 1.0, -1.0, 1.0); }

// Turns a hat's direction bits into hundredths of a degree clockwise from up. Centred and
// contradictory combinations, such as up with down, match no case and give the centred value.
DWORD hatToPov(Uint8 hat)
{
    switch (hat) {
    case SDL_HAT_UP:
        return 0;
    case SDL_HAT_RIGHTUP:
        return 4500;
    case SDL_HAT_RIGHT:
        return 9000;
    case SDL_HAT_RIGHTDOWN:
        return 13500;
    case SDL_HAT_DOWN:
        return 18000;
    case SDL_HAT_LEFTDOWN:
        return 22500;
    case SDL_HAT_LEFT:
        return 27000;
    case SDL_HAT_LEFTUP:
        return 31500;
    default:
        return 0xFFFFFFFF;
    }
}

class SdlInput final : public backend::InputSource {
public:
    void readKeyboard(BYTE keys[256]) override
    {
        // Clears everything first, so keys that are up, and every key when SDL has no state to
        // give, read as 0.
        std::memset(keys, 0, 256);
        int count = 0;
        // The array belongs to SDL and must not be freed. It changes as SDL's events are pumped,
        // so this reads the state as of the last pump.
        const Uint8* state = SDL_GetKeyboardState(&count);
        if (state == nullptr) return;
        for (int i = 0; i < count; ++i) {
            if (!state[i]) continue;
            BYTE dik = scanCode(static_cast<SDL_Scancode>(i));
            if (dik != 0) keys[dik] = 0x80;
        }
    }

    // Rebuilds the list from scratch. Callers must fetch shapes again afterwards, because an index
    // may now stand for another device.
    int enumerateControllers() override
    {
        // Old handles are released before the devices are opened again, so no handle is left
        // behind when the list is refilled.
        closeAll();
        if (!startJoysticks()) return 0;
        int count = SDL_NumJoysticks();
        for (int i = 0; i < count; ++i) {
            Opened o;
            if (SDL_IsGameController(i)) {
                o.controller = SDL_GameControllerOpen(i);
                if (o.controller) {
                    const char* name = SDL_GameControllerName(o.controller);
                    o.shape.name = name ? name : "Game controller";
                    o.shape.axes = kAxes;
                    // Must match the length of the order table in readController, which fills
                    // buttons 0 to 10.
                    o.shape.buttons = 11;
                    o.shape.gamepad = true;
                }
            }
            // Reached for devices without a mapping and also for mapped ones whose controller
            // could not be opened.
            if (o.controller == nullptr) {
                // No mapping: the raw joystick, whatever it offers.
                o.joystick = SDL_JoystickOpen(i);
                if (o.joystick == nullptr) continue;
                const char* name = SDL_JoystickName(o.joystick);
                o.shape.name = name ? name : "Joystick";
                // SDL reports an error as a negative count, which becomes 0. A device with more
                // axes than the arrays hold is cut down, so 8 axes become kAxes.
                o.shape.axes = std::clamp(SDL_JoystickNumAxes(o.joystick), 0, kAxes);
                o.shape.buttons = std::clamp(SDL_JoystickNumButtons(o.joystick), 0, kButtons);
            }
            opened.push_back(o);
        }
        return static_cast<int>(opened.size());
    }

    ControllerShape controllerShape(int index) override
    {
        // An index outside the list gets an empty shape with no axes or buttons.
        if (index < 0 || index >= static_cast<int>(opened.size())) return ControllerShape{};
        return opened[static_cast<size_t>(index)].shape;
    }

    // Reads the state SDL last gathered, so updateControllers should run first. A false return
    // still leaves valid neutral outputs.
    bool readController(int index, double axes[kAxes], BYTE buttons[kButtons], DWORD* pov) override
    {
        // Set before any check, so failed reads and axes the device lacks show as centred, with no
        // button down.
        for (int i = 0; i < kAxes; ++i) axes[i] = 0.0;
        std::memset(buttons, 0, kButtons);
        *pov = 0xFFFFFFFF;
        if (index < 0 || index >= static_cast<int>(opened.size())) return false;
        Opened& o = opened[static_cast<size_t>(index)];
        if (o.controller) {
            // An unplugged device keeps its entry until the next enumeration, so the indices of
            // the others do not shift.
            if (!SDL_GameControllerGetAttached(o.controller)) return false;
            SDL_GameController* c = o.controller;
            axes[0] = axisPosition(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX));
            axes[1] = axisPosition(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
            // The triggers go to axes 2 and 5 as separate axes. At rest each reads -1, and half
            // pressed (about 16384) it reads about 0.
            axes[2] = triggerPosition(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
            axes[3] = axisPosition(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX));
            axes[4] = axisPosition(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY));
            axes[5] = triggerPosition(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
            // Button numbers as a pad shows them to DirectInput.
            static const SDL_GameControllerButton order[11] = {
                SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_X,
                SDL_CONTROLLER_BUTTON_Y,         SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                SDL_CONTROLLER_BUTTON_BACK,      SDL_CONTROLLER_BUTTON_START,      SDL_CONTROLLER_BUTTON_LEFTSTICK,
                SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_BUTTON_GUIDE,
            };
            for (int i = 0; i < 11; ++i) buttons[i] = SDL_GameControllerGetButton(c, order[i]) ? 0x80 : 0;
            // A mapped pad reports its directional pad as four buttons. They are gathered into hat
            // bits so that hatToPov serves both kinds of device: up and right together make
            // SDL_HAT_RIGHTUP, 4500.
            Uint8 hat = SDL_HAT_CENTERED;
            if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP)) hat |= SDL_HAT_UP;
            if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) hat |= SDL_HAT_DOWN;
            if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) hat |= SDL_HAT_LEFT;
            if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) hat |= SDL_HAT_RIGHT;
            *pov = hatToPov(hat);
            return true;
        }
        SDL_Joystick* j = o.joystick;
        if (j == nullptr || !SDL_JoystickGetAttached(j)) return false;
        for (int i = 0; i < o.shape.axes; ++i) axes[i] = axisPosition(SDL_JoystickGetAxis(j, i));
        for (int i = 0; i < o.shape.buttons; ++i) buttons[i] = SDL_JoystickGetButton(j, i) ? 0x80 : 0;
        if (SDL_JoystickNumHats(j) > 0) *pov = hatToPov(SDL_JoystickGetHat(j, 0));
        return true;
    }

    void updateControllers() override
    {
        // Skipped until the subsystem is up. The one call serves raw joysticks too, since SDL
        // refreshes all open joysticks in it.
        if (joysticksUp) SDL_GameControllerUpdate();
    }
};

}  // namespace

backend::InputSource& input()
{
    static SdlInput* instance = new SdlInput;  // never destroyed (used by late destructors)
    return *instance;
}

}  // namespace platform::sdl
