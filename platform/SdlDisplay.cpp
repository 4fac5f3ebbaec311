/*
 * Runs the window layer's desktop side over SDL: native windows, the canvas shown in them, input
 * and the message box. The video system comes up at the first call that needs it, through start.
 * Pixels go from present into a streaming texture, and redraw puts that texture on the screen.
 * Events go the other way: pumpEvents and waitForEvent hand them to translate, which finds the
 * window by its SDL id and posts a Windows message to its owner. The video flags and the window
 * map are plain shared state without a lock.
 */
#include "platform/SdlDisplay.h"

#include "platform/Headless.h"
#include "platform/MessageBox.h"
#include "platform/WindowInternals.h"
#include "platform/WindowServices.h"

#include <SDL.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace platform::display {

// One SDL window and what is drawn in it. The renderer and texture stay null and the canvas sizes
// 0 until attachCanvas makes them; destroyWindow frees everything, this struct included.
struct NativeWindow {
    HWND owner = nullptr;
    SDL_Window* window = nullptr;
    Uint32 id = 0;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int canvasWidth = 0;
    int canvasHeight = 0;
    int textureWidth = 0;
    int textureHeight = 0;
    // The last mouse position in canvas pixels; the wheel falls back on it while there is no
    // renderer.
    int lastX = 0;
    int lastY = 0;
    // False until pixels reach the current texture, so redraw shows black rather than undefined
    // texture contents.
    bool hasPicture = false;
};

namespace {

bool videoUp = false;
// Remembers a failed start, so later calls give up at once and the error is printed a single time.
bool videoFailed = false;
// Never destroyed: windows are closed by destructors of global objects.
std::map<Uint32, NativeWindow*>& windowsById = *new std::map<Uint32, NativeWindow*>;

// Null for an id that is not registered, which is how events still queued for a destroyed window
// get dropped.
NativeWindow* byId(Uint32 id)
{
    auto it = windowsById.find(id);
    return it == windowsById.end() ? nullptr : it->second;
}

NativeWindow* focused()
{
    SDL_Window* w = SDL_GetKeyboardFocus();
    return w ? byId(SDL_GetWindowID(w)) : nullptr;
}

// ---- the desktop message box ---------------------------------------------------

const char* utf8Locale()
{
    // In the order of precedence of the C library; an empty variable counts as unset, so the next
    // name is tried.
    const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    for (const char* name : names) {
        const char* v = std::getenv(name);
        if (v != nullptr && v[0] != '\0') return v;
    }
    return nullptr;
}

bool mentionsUtf8(const char* locale)
{
    if (locale == nullptr) return false;
    std::string s = locale;
    // Lower case lets "ja_JP.UTF-8" and "ja_JP.utf8" both match. The unsigned char cast is needed
    // because tolower is undefined for negative values other than EOF.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s.find("utf-8") != std::string::npos || s.find("utf8") != std::string::npos;
}

// Shows an SDL message box for MessageBoxA flags and returns the IDOK, IDCANCEL, IDYES or IDNO of
// the button pressed. It blocks until the box is answered.
int desktopBox(HWND owner, const std::string& text, const std::string& caption, UINT flags)
{
    struct Button {
        int id;
        const char* label;
    };
    Button buttons[3];
    int count = 0;
    // The button the Escape key stands for; it is also the answer when the box fails or closes
    // without a button.
    int escape = IDOK;
    switch (flags & 0x0F) {
    case MB_OKCANCEL:
        buttons[count++] = {IDOK, "OK"};
        buttons[count++] = {IDCANCEL, "キャンセル"};
        escape = IDCANCEL;
        break;
    case MB_YESNOCANCEL:
        buttons[count++] = {IDYES, "はい"};
        buttons[count++] = {IDNO, "いいえ"};
        buttons[count++] = {IDCANCEL, "キャンセル"};
        escape = IDCANCEL;
        break;
    case MB_YESNO:
        buttons[count++] = {IDYES, "はい"};
        buttons[count++] = {IDNO, "いいえ"};
        escape = IDNO;
        break;
    default:
        buttons[count++] = {IDOK, "OK"};
        escape = IDOK;
        break;
    }
    // MB_YESNO with MB_DEFBUTTON2 is 0x104: the low digit 4 picks the two buttons and 0x100 makes
    // the second one the default. A box with one button keeps index 0.
    int defaultIndex = ((flags & 0x0F00) == MB_DEFBUTTON2 && count > 1) ? 1 : 0;
    SDL_MessageBoxButtonData data[3];
    for (int i = 0; i < count; ++i) {
        data[i].flags = 0;
        if (i == defaultIndex) data[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (buttons[i].id == escape) data[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data[i].buttonid = buttons[i].id;
        data[i].text = buttons[i].label;
    }
    // Question and information icons both keep this kind; only the error and warning icons change
    // it.
    Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
    UINT icon = flags & 0xF0;
    if (icon == MB_ICONERROR) kind = SDL_MESSAGEBOX_ERROR;
    if (icon == MB_ICONWARNING) kind = SDL_MESSAGEBOX_WARNING;
    SDL_MessageBoxData box;
    std::memset(&box, 0, sizeof box);
    box.flags = kind | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    NativeWindow* parent = owner ? platform::windows::internal::nativeWindow(owner) : nullptr;
    box.window = parent ? parent->window : nullptr;
    box.title = caption.c_str();
    box.message = text.c_str();
    box.numbuttons = count;
    box.buttons = data;

    // The X11 box draws Japanese only under a UTF-8 locale.
    std::string previous;
    bool hadPrevious = false;
    bool switched = false;
    if (!mentionsUtf8(utf8Locale())) {
        if (const char* v = std::getenv("LC_ALL")) {
            // Copied into a string because the setenv below may invalidate the pointer from
            // getenv.
            previous = v;
            hadPrevious = true;
        }
        // LC_ALL outranks the other two variables, so setting it alone is enough. It affects the
        // whole process, hence the restore right after the box.
        setenv("LC_ALL", "C.UTF-8", 1);
        switched = true;
    }
    int pressed = -1;
    // Registers the kernel id of this thread for the time SDL_ShowMessageBox blocks; the call with
    // 0 afterwards comes before both returns, so a failed box clears it too.
    platform::windows::internal::setModalWaiter(static_cast<long>(syscall(SYS_gettid)));
    int result = SDL_ShowMessageBox(&box, &pressed);
    platform::windows::internal::setModalWaiter(0);
    if (switched) {
        if (hadPrevious) {
            setenv("LC_ALL", previous.c_str(), 1);
        } else {
            unsetenv("LC_ALL");
        }
    }
    if (result < 0) {
        // The text still reaches the user on stderr when no box can be shown.
        std::fprintf(stderr, "%s: %s (message box failed: %s)\n", caption.c_str(), text.c_str(), SDL_GetError());
        return escape;
    }
    return pressed < 0 ? escape : pressed;
}

// Its constructor runs during static initialisation, so the hints are in place before start brings
// SDL video up, where the signal and screen saver hints are read. It also hooks desktopBox into
// the message box code.
struct Registrar {
    Registrar()
    {
        // The layer answers SIGTERM and SIGINT itself (a confirmed quit).
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        platform::msgbox::setDesktopBox(&desktopBox);
    }
};
const Registrar registrar;

// ---- keys ------------------------------------------------------------------------

int virtualKey(SDL_Keycode key)
{
    // SDL letter codes are lower case while virtual keys use upper-case ASCII, so SDLK_c becomes
    // 'A' + 2 = 'C'. The ranges here rely on SDL numbering these keys without gaps.
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
    // SDL places keypad 0 after keypad 9, so the range starts at 1 and 0 has its own case below.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return VK_NUMPAD0 + 1 + (key - SDLK_KP_1);
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_UP:
        return VK_UP;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_END:
        return VK_END;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_PAUSE:
        return VK_PAUSE;
    case SDLK_CAPSLOCK:
        return VK_CAPITAL;
    case SDLK_KP_0:
        return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDLK_KP_PLUS:
        return VK_ADD;
    case SDLK_KP_MINUS:
        return VK_SUBTRACT;
    case SDLK_KP_PERIOD:
        return VK_DECIMAL;
    case SDLK_KP_DIVIDE:
        return VK_DIVIDE;
    case SDLK_LSHIFT:
        return VK_LSHIFT;
    case SDLK_RSHIFT:
        return VK_RSHIFT;
    case SDLK_LCTRL:
        return VK_LCONTROL;
    case SDLK_RCTRL:
        return VK_RCONTROL;
    case SDLK_LALT:
        return VK_LMENU;
    case SDLK_RALT:
        return VK_RMENU;
    default:
        // Zero means the key has no equivalent; translate then drops the event.
        return 0;
    }
}

// Left/right modifier keys arrive in messages as the generic key.
int messageKey(int vk)
{
    if (vk == VK_LSHIFT || vk == VK_RSHIFT) return VK_SHIFT;
    if (vk == VK_LCONTROL || vk == VK_RCONTROL) return VK_CONTROL;
    if (vk == VK_LMENU || vk == VK_RMENU) return VK_MENU;
    return vk;
}

// The buttons come from the caller, but Shift and Ctrl are read from SDL's current state.
WPARAM mouseKeys(Uint32 buttons)
{
    WPARAM keys = 0;
    if (buttons & SDL_BUTTON_LMASK) keys |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK) keys |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK) keys |= MK_MBUTTON;
    SDL_Keymod mods = SDL_GetModState();
    if (mods & KMOD_SHIFT) keys |= MK_SHIFT;
    if (mods & KMOD_CTRL) keys |= MK_CONTROL;
    return keys;
}

// Client coordinates of the canvas: inside [0, size).
void clampToCanvas(NativeWindow* w, int* x, int* y)
{
    int width = w->canvasWidth, height = w->canvasHeight;
    // Before a canvas is attached the window size is the limit. On a canvas 640 wide, x = 700
    // becomes 639 and x = -5 becomes 0; the max below keeps the clamp bounds in order for a zero
    // size.
    if (width <= 0 || height <= 0) SDL_GetWindowSize(w->window, &width, &height);
    *x = std::clamp(*x, 0, std::max(width - 1, 0));
    *y = std::clamp(*y, 0, std::max(height - 1, 0));
}

LPARAM pointParam(int x, int y)
{
    // x goes into the low word and y into the high word; the WORD casts keep negative screen
    // positions as 16-bit two's complement, so -1 is stored as 0xFFFF.
    return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
}

void redraw(NativeWindow* w)
{
    if (w->renderer == nullptr) return;
    // Cleared to black first, because the scaled canvas may leave borders that the copy does not
    // cover.
    SDL_SetRenderDrawColor(w->renderer, 0, 0, 0, 255);
    SDL_RenderClear(w->renderer);
    if (w->texture != nullptr && w->hasPicture) SDL_RenderCopy(w->renderer, w->texture, nullptr, nullptr);
    SDL_RenderPresent(w->renderer);
}

// Turns one SDL event into calls and posted messages for the owner of its window. Events for
// unknown windows, unmapped keys and other event types end here without a message.
void translate(const SDL_Event& e)
{
    using platform::windows::internal::post;
    switch (e.type) {
    case SDL_WINDOWEVENT: {
        NativeWindow* w = byId(e.window.windowID);
        if (w == nullptr) return;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            // Only asks: the SDL window stays open until destroyWindow is called.
            post(w->owner, WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            platform::windows::internal::focusChanged(w->owner, true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            platform::windows::internal::focusChanged(w->owner, false);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // Repainted from the texture kept here, so no message goes to the owner.
            redraw(w);
            break;
        default:
            break;
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        int vk = virtualKey(e.key.keysym.sym);
        if (vk == 0) return;
        // Reported before the window lookup and with the left or right key kept apart, so the key
        // state follows even when no window gets a message.
        platform::windows::internal::keyChanged(vk, down);
        NativeWindow* w = byId(e.key.windowID);
        if (w == nullptr) return;
        bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        int key = messageKey(vk);
        // Alt makes the message a system key. The test for VK_MENU is needed for releasing Alt
        // itself, when the modifier state may no longer contain it.
        UINT message = down ? (alt || key == VK_MENU ? WM_SYSKEYDOWN : WM_KEYDOWN)
                            : (alt || key == VK_MENU ? WM_SYSKEYUP : WM_KEYUP);
        // The low word is a repeat count of 1 and bits 16 to 23 hold the low byte of SDL's
        // scancode. Bit 29 is set while Alt is down, bit 30 when the key was already down, and bit
        // 31 for a release, which therefore sets both 30 and 31.
        LPARAM lParam = 1 | (static_cast<LPARAM>(e.key.keysym.scancode & 0xFF) << 16);
        if (alt) lParam |= static_cast<LPARAM>(1) << 29;
        if (e.key.repeat) lParam |= static_cast<LPARAM>(1) << 30;
        if (!down) lParam |= (static_cast<LPARAM>(1) << 30) | (static_cast<LPARAM>(1) << 31);
        post(w->owner, message, static_cast<WPARAM>(key), lParam);
        break;
    }
    case SDL_MOUSEMOTION: {
        NativeWindow* w = byId(e.motion.windowID);
        // SDL also makes mouse events out of touches; these are ignored here and in the button and
        // wheel cases.
        if (w == nullptr || e.motion.which == SDL_TOUCH_MOUSEID) return;
        int x = e.motion.x, y = e.motion.y;
        clampToCanvas(w, &x, &y);
        w->lastX = x;
        w->lastY = y;
        post(w->owner, WM_MOUSEMOVE, mouseKeys(e.motion.state), pointParam(x, y));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        NativeWindow* w = byId(e.button.windowID);
        if (w == nullptr || e.button.which == SDL_TOUCH_MOUSEID) return;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        UINT message = 0;
        if (e.button.button == SDL_BUTTON_LEFT) message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        if (e.button.button == SDL_BUTTON_RIGHT) message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        if (e.button.button == SDL_BUTTON_MIDDLE) message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        // Stays 0 for side buttons, which have no message here.
        if (message == 0) return;
        int x = e.button.x, y = e.button.y;
        clampToCanvas(w, &x, &y);
        w->lastX = x;
        w->lastY = y;
        // Button events carry no mask of the held buttons, unlike motion events, so the current
        // state is asked for.
        post(w->owner, message, mouseKeys(SDL_GetMouseState(nullptr, nullptr)), pointParam(x, y));
        break;
    }
    case SDL_MOUSEWHEEL: {
        NativeWindow* w = byId(e.wheel.windowID);
        if (w == nullptr || e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) return;
        // A flipped wheel reports the opposite sign; negating it brings both kinds to the same
        // direction.
        int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        // The delta must fit a signed 16-bit half of wParam: 274 steps of 120 would be 32880 and
        // are held at 32767.
        int delta = std::clamp(steps * WHEEL_DELTA, -32768, 32767);
        int x = w->lastX, y = w->lastY;
        // SDL_GetMouseState gives window pixels, not canvas pixels, so the position is converted
        // through the renderer's scaling and then clamped.
        if (w->renderer != nullptr) {
            int wx = 0, wy = 0;
            SDL_GetMouseState(&wx, &wy);
            float lx = 0, ly = 0;
            SDL_RenderWindowToLogical(w->renderer, wx, wy, &lx, &ly);
            x = static_cast<int>(lx);
            y = static_cast<int>(ly);
            clampToCanvas(w, &x, &y);
        }
        // The held keys go in the low word and the signed delta in the high word; -120 is stored
        // there as 0xFF88.
        WPARAM wParam = MAKELONG(static_cast<WORD>(mouseKeys(SDL_GetMouseState(nullptr, nullptr))),
                                 static_cast<WORD>(static_cast<SHORT>(delta)));
        // The wheel message carries screen coordinates, unlike the other mouse messages.
        POINT screen{x, y};
        ClientToScreen(w->owner, &screen);
        post(w->owner, WM_MOUSEWHEEL, wParam, pointParam(screen.x, screen.y));
        break;
    }
    case SDL_TEXTEDITING: {
        // The input method opened a composition: tell the window.
        if (NativeWindow* w = focused()) post(w->owner, WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0);
        break;
    }
    default:
        break;
    }
}

}  // namespace

// Brings SDL video up once and returns whether it can be used. Headless is tested first, so a
// headless run never touches the display.
bool start()
{
    if (platform::isHeadless()) return false;
    if (videoUp) return true;
    if (videoFailed) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "dresmul: no display (%s)\n", SDL_GetError());
        videoFailed = true;
        return false;
    }
    SDL_DisableScreenSaver();
    videoUp = true;
    return true;
}

NativeWindow* createWindow(HWND owner, const std::string& titleUtf8, int x, int y, int clientWidth,
                           int clientHeight, bool bordered, bool visible)
{
    if (!start()) return nullptr;
    // Created hidden and shown by setVisible only after it is in the map, so its first events can
    // be matched to the owner.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!bordered) flags |= SDL_WINDOW_BORDERLESS;
    // SDL needs a size of at least 1, so an empty client area becomes one pixel.
    SDL_Window* window = SDL_CreateWindow(titleUtf8.c_str(), x, y, std::max(clientWidth, 1),
                                          std::max(clientHeight, 1), flags);
    if (window == nullptr) {
        std::fprintf(stderr, "dresmul: cannot create a window (%s)\n", SDL_GetError());
        return nullptr;
    }
    auto* w = new NativeWindow;
    w->owner = owner;
    w->window = window;
    w->id = SDL_GetWindowID(window);
    windowsById[w->id] = w;
    if (visible) setVisible(w, true, true);
    return w;
}

void setIcon(NativeWindow* w, const std::uint32_t* pixels, int width, int height)
{
    if (w == nullptr || pixels == nullptr) return;
    // The surface borrows the caller's pixels, 4 bytes each and without padding between rows. SDL
    // keeps its own copy of the icon, so they need to last only for this call.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(w->window, icon);
    SDL_FreeSurface(icon);
}

void destroyWindow(NativeWindow* w)
{
    if (w == nullptr) return;
    // Unregistered first, so events still in the queue find no window. The texture must go before
    // the renderer, since destroying a renderer frees its textures as well.
    windowsById.erase(w->id);
    if (w->texture) SDL_DestroyTexture(w->texture);
    if (w->renderer) SDL_DestroyRenderer(w->renderer);
    SDL_DestroyWindow(w->window);
    delete w;
}

void setTitle(NativeWindow* w, const std::string& titleUtf8)
{
    if (w) SDL_SetWindowTitle(w->window, titleUtf8.c_str());
}

void setVisible(NativeWindow* w, bool visible, bool activate)
{
    if (w == nullptr) return;
    if (!visible) {
        SDL_HideWindow(w->window);
        return;
    }
    SDL_ShowWindow(w->window);
    // Without activate the window is shown but neither raised nor given the keyboard focus by
    // these calls.
    if (activate) {
        SDL_RaiseWindow(w->window);
        SDL_SetWindowInputFocus(w->window);
    }
    redraw(w);
}

void minimize(NativeWindow* w)
{
    if (w) SDL_MinimizeWindow(w->window);
}

void setBounds(NativeWindow* w, int x, int y, int clientWidth, int clientHeight)
{
    if (w == nullptr) return;
    SDL_SetWindowSize(w->window, std::max(clientWidth, 1), std::max(clientHeight, 1));
    SDL_SetWindowPosition(w->window, x, y);
}

void setBordered(NativeWindow* w, bool bordered)
{
    if (w) SDL_SetWindowBordered(w->window, bordered ? SDL_TRUE : SDL_FALSE);
}

void setFullscreen(NativeWindow* w, bool on)
{
    if (w == nullptr) return;
    // Full screen keeps the desktop's video mode, so the canvas is scaled to it. A failure is only
    // logged, and the window carries on as it was.
    if (SDL_SetWindowFullscreen(w->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        std::fprintf(stderr, "dresmul: full screen switch failed (%s)\n", SDL_GetError());
    }
    redraw(w);
}

// Prepares the window to show a canvas of this size and can be called again at any time; the
// renderer is made once and reused. False means an empty size, no window, or a failure in SDL.
bool attachCanvas(NativeWindow* w, int width, int height)
{
    if (w == nullptr || width <= 0 || height <= 0) return false;
    if (w->renderer == nullptr) {
        w->renderer = SDL_CreateRenderer(w->window, -1, 0);
        // Falls back to software drawing when SDL finds no renderer by its own choice.
        if (w->renderer == nullptr) w->renderer = SDL_CreateRenderer(w->window, -1, SDL_RENDERER_SOFTWARE);
        if (w->renderer == nullptr) {
            std::fprintf(stderr, "dresmul: cannot draw into the window (%s)\n", SDL_GetError());
            return false;
        }
    }
    // With an unchanged size the texture and its picture are kept. After a failed creation the
    // pointer is null, so the next call tries again.
    if (w->texture == nullptr || w->textureWidth != width || w->textureHeight != height) {
        if (w->texture) SDL_DestroyTexture(w->texture);
        // This format ignores the top byte of each 32-bit pixel, so the canvas needs no alpha.
        w->texture = SDL_CreateTexture(w->renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (w->texture == nullptr) {
            std::fprintf(stderr, "dresmul: cannot make the canvas (%s)\n", SDL_GetError());
            return false;
        }
        w->textureWidth = width;
        w->textureHeight = height;
        w->hasPicture = false;
    }
    // Scaled with the aspect kept; the rest is black. Mouse events are mapped to canvas pixels.
    SDL_RenderSetLogicalSize(w->renderer, width, height);
    // From here on clampToCanvas limits mouse positions to the canvas instead of the window.
    w->canvasWidth = width;
    w->canvasHeight = height;
    redraw(w);
    return true;
}

// Uploads a whole frame and shows it. The pitch is in bytes, as SDL_UpdateTexture expects: 2560
// for 640 pixels without padding. A new size replaces the canvas first.
bool present(NativeWindow* w, const std::uint32_t* pixels, int pitch, int width, int height)
{
    if (w == nullptr || pixels == nullptr) return false;
    if (w->texture == nullptr || w->textureWidth != width || w->textureHeight != height) {
        if (!attachCanvas(w, width, height)) return false;
    }
    if (SDL_UpdateTexture(w->texture, nullptr, pixels, pitch) != 0) return false;
    w->hasPicture = true;
    redraw(w);
    return true;
}

void pumpEvents()
{
    // Does not start the video system: without it there are no events to fetch.
    if (!videoUp) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) translate(e);
}

// Waits for one event and handles just that one; others stay queued for pumpEvents. Without video
// it sleeps the full time, so a calling loop does not spin.
void waitForEvent(int timeoutMs)
{
    if (!videoUp) {
        SDL_Delay(static_cast<Uint32>(timeoutMs));
        return;
    }
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, timeoutMs) == 1) translate(e);
}

void screenMode(int* width, int* height, int* refreshRate)
{
    *width = 0;
    *height = 0;
    *refreshRate = 0;
    // This may start the video system. When that fails, or the mode cannot be read, the three
    // results stay 0.
    if (!start()) return;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        *width = mode.w;
        *height = mode.h;
        *refreshRate = mode.refresh_rate;
    }
}

void setTextInput(bool on)
{
    // A request made before the video system is up is dropped, not remembered.
    if (!videoUp) return;
    if (on) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

}  // namespace platform::display
