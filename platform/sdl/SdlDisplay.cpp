// The desktop display over SDL2: every top-level window is an SDL window with
// a renderer and a streaming texture for the presented picture; SDL events
// become the Windows messages the program handles (mouse buttons, wheel and
// movement in canvas coordinates, keys, WM_CLOSE from the title bar, focus).
#include "platform/sdl/SdlBackEnd.h"

#include "platform/WindowServices.h"
#include "platform/windows/WindowInternals.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

namespace platform::sdl {
namespace {

class SdlWindow final : public backend::NativeWindow {
public:
    SdlWindow(HWND ownerWindow, SDL_Window* sdlWindow)
        : owner(ownerWindow), window(sdlWindow), id(SDL_GetWindowID(sdlWindow))
    {
    }
    ~SdlWindow() override;

    void setTitle(const std::string& titleUtf8) override;
    void setIcon(const std::uint32_t* pixels, int width, int height) override;
    void setVisible(bool visible, bool activate) override;
    void minimize() override;
    void setBounds(int x, int y, int clientWidth, int clientHeight) override;
    void setBordered(bool bordered) override;
    void setFullscreen(bool on) override;
    bool attachCanvas(int width, int height) override;
    bool present(const std::uint32_t* pixels, int pitch, int width, int height) override;

    void redraw();

    HWND owner = nullptr;
    SDL_Window* window = nullptr;
    Uint32 id = 0;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int canvasWidth = 0;
    int canvasHeight = 0;
    int textureWidth = 0;
    int textureHeight = 0;
    int lastX = 0;
    int lastY = 0;
    bool hasPicture = false;
};

bool videoUp = false;
bool videoFailed = false;
// Never destroyed: windows are closed by destructors of global objects.
std::map<Uint32, SdlWindow*>& windowsById = *new std::map<Uint32, SdlWindow*>;

SdlWindow* byId(Uint32 id)
{
    auto it = windowsById.find(id);
    return it == windowsById.end() ? nullptr : it->second;
}

SdlWindow* focused()
{
    SDL_Window* w = SDL_GetKeyboardFocus();
    return w ? byId(SDL_GetWindowID(w)) : nullptr;
}

// Brings up SDL video once; false (with the reason on stderr) when it cannot.
bool startVideo()
{
    if (videoUp) return true;
    if (videoFailed) return false;
    setHints();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "dresmul: no display (%s)\n", SDL_GetError());
        videoFailed = true;
        return false;
    }
    SDL_DisableScreenSaver();
    videoUp = true;
    return true;
}

// ---- keys ------------------------------------------------------------------------

int virtualKey(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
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
void clampToCanvas(SdlWindow* w, int* x, int* y)
{
    int width = w->canvasWidth, height = w->canvasHeight;
    if (width <= 0 || height <= 0) SDL_GetWindowSize(w->window, &width, &height);
    *x = std::clamp(*x, 0, std::max(width - 1, 0));
    *y = std::clamp(*y, 0, std::max(height - 1, 0));
}

LPARAM pointParam(int x, int y)
{
    return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
}

void SdlWindow::redraw()
{
    if (renderer == nullptr) return;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (texture != nullptr && hasPicture) SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
}

void translate(const SDL_Event& e)
{
    using platform::windows::internal::post;
    switch (e.type) {
    case SDL_WINDOWEVENT: {
        SdlWindow* w = byId(e.window.windowID);
        if (w == nullptr) return;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            post(w->owner, WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            platform::windows::internal::focusChanged(w->owner, true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            platform::windows::internal::focusChanged(w->owner, false);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            w->redraw();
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
        platform::windows::internal::keyChanged(vk, down);
        SdlWindow* w = byId(e.key.windowID);
        if (w == nullptr) return;
        bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        int key = messageKey(vk);
        UINT message = down ? (alt || key == VK_MENU ? WM_SYSKEYDOWN : WM_KEYDOWN)
                            : (alt || key == VK_MENU ? WM_SYSKEYUP : WM_KEYUP);
        LPARAM lParam = 1 | (static_cast<LPARAM>(e.key.keysym.scancode & 0xFF) << 16);
        if (alt) lParam |= static_cast<LPARAM>(1) << 29;
        if (e.key.repeat) lParam |= static_cast<LPARAM>(1) << 30;
        if (!down) lParam |= (static_cast<LPARAM>(1) << 30) | (static_cast<LPARAM>(1) << 31);
        post(w->owner, message, static_cast<WPARAM>(key), lParam);
        break;
    }
    case SDL_MOUSEMOTION: {
        SdlWindow* w = byId(e.motion.windowID);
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
        SdlWindow* w = byId(e.button.windowID);
        if (w == nullptr || e.button.which == SDL_TOUCH_MOUSEID) return;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        UINT message = 0;
        if (e.button.button == SDL_BUTTON_LEFT) message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        if (e.button.button == SDL_BUTTON_RIGHT) message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        if (e.button.button == SDL_BUTTON_MIDDLE) message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        if (message == 0) return;
        int x = e.button.x, y = e.button.y;
        clampToCanvas(w, &x, &y);
        w->lastX = x;
        w->lastY = y;
        post(w->owner, message, mouseKeys(SDL_GetMouseState(nullptr, nullptr)), pointParam(x, y));
        break;
    }
    case SDL_MOUSEWHEEL: {
        SdlWindow* w = byId(e.wheel.windowID);
        if (w == nullptr || e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) return;
        int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        int delta = std::clamp(steps * WHEEL_DELTA, -32768, 32767);
        int x = w->lastX, y = w->lastY;
        if (w->renderer != nullptr) {
            int wx = 0, wy = 0;
            SDL_GetMouseState(&wx, &wy);
            float lx = 0, ly = 0;
            SDL_RenderWindowToLogical(w->renderer, wx, wy, &lx, &ly);
            x = static_cast<int>(lx);
            y = static_cast<int>(ly);
            clampToCanvas(w, &x, &y);
        }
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
        if (SdlWindow* w = focused()) post(w->owner, WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0);
        break;
    }
    default:
        break;
    }
}

SdlWindow::~SdlWindow()
{
    windowsById.erase(id);
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
}

void SdlWindow::setTitle(const std::string& titleUtf8) { SDL_SetWindowTitle(window, titleUtf8.c_str()); }

void SdlWindow::setIcon(const std::uint32_t* pixels, int width, int height)
{
    if (pixels == nullptr) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

void SdlWindow::setVisible(bool visible, bool activate)
{
    if (!visible) {
        SDL_HideWindow(window);
        return;
    }
    SDL_ShowWindow(window);
    if (activate) {
        SDL_RaiseWindow(window);
        SDL_SetWindowInputFocus(window);
    }
    redraw();
}

void SdlWindow::minimize() { SDL_MinimizeWindow(window); }

void SdlWindow::setBounds(int x, int y, int clientWidth, int clientHeight)
{
    SDL_SetWindowSize(window, std::max(clientWidth, 1), std::max(clientHeight, 1));
    SDL_SetWindowPosition(window, x, y);
}

void SdlWindow::setBordered(bool bordered) { SDL_SetWindowBordered(window, bordered ? SDL_TRUE : SDL_FALSE); }

void SdlWindow::setFullscreen(bool on)
{
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        std::fprintf(stderr, "dresmul: full screen switch failed (%s)\n", SDL_GetError());
    }
    redraw();
}

bool SdlWindow::attachCanvas(int width, int height)
{
    if (width <= 0 || height <= 0) return false;
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, 0);
        if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (renderer == nullptr) {
            std::fprintf(stderr, "dresmul: cannot draw into the window (%s)\n", SDL_GetError());
            return false;
        }
    }
    if (texture == nullptr || textureWidth != width || textureHeight != height) {
        if (texture) SDL_DestroyTexture(texture);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (texture == nullptr) {
            std::fprintf(stderr, "dresmul: cannot make the canvas (%s)\n", SDL_GetError());
            return false;
        }
        textureWidth = width;
        textureHeight = height;
        hasPicture = false;
    }
    // Scaled with the aspect kept; the rest is black. Mouse events are mapped to canvas pixels.
    SDL_RenderSetLogicalSize(renderer, width, height);
    canvasWidth = width;
    canvasHeight = height;
    redraw();
    return true;
}

bool SdlWindow::present(const std::uint32_t* pixels, int pitch, int width, int height)
{
    if (pixels == nullptr) return false;
    if (texture == nullptr || textureWidth != width || textureHeight != height) {
        if (!attachCanvas(width, height)) return false;
    }
    if (SDL_UpdateTexture(texture, nullptr, pixels, pitch) != 0) return false;
    hasPicture = true;
    redraw();
    return true;
}

class SdlDisplay final : public backend::Display {
public:
    backend::NativeWindow* createWindow(HWND owner, const std::string& titleUtf8, int x, int y, int clientWidth,
                                        int clientHeight, bool bordered) override
    {
        if (!startVideo()) return nullptr;
        Uint32 flags = SDL_WINDOW_HIDDEN;
        if (!bordered) flags |= SDL_WINDOW_BORDERLESS;
        SDL_Window* window = SDL_CreateWindow(titleUtf8.c_str(), x, y, std::max(clientWidth, 1),
                                              std::max(clientHeight, 1), flags);
        if (window == nullptr) {
            std::fprintf(stderr, "dresmul: cannot create a window (%s)\n", SDL_GetError());
            return nullptr;
        }
        auto* w = new SdlWindow(owner, window);
        windowsById[w->id] = w;
        return w;
    }

    bool available() override { return startVideo(); }

    void pumpEvents() override
    {
        if (!videoUp) return;
        SDL_Event e;
        while (SDL_PollEvent(&e)) translate(e);
    }

    bool idle() override { return false; }

    bool waitForEvents(int timeoutMs) override
    {
        if (!videoUp) {
            SDL_Delay(static_cast<Uint32>(timeoutMs));
            return true;
        }
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, timeoutMs) == 1) translate(e);
        return true;
    }

    bool screenMode(int* width, int* height, int* refreshRate) override
    {
        *width = 0;
        *height = 0;
        *refreshRate = 0;
        if (!startVideo()) return false;
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0) return false;
        *width = mode.w;
        *height = mode.h;
        *refreshRate = mode.refresh_rate;
        return true;
    }

    void setTextInput(bool on) override
    {
        if (!videoUp) return;
        if (on) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    }
};

}  // namespace

void setHints()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The layer answers SIGTERM and SIGINT itself (a confirmed quit).
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    });
}

SDL_Window* sdlWindow(backend::NativeWindow* window)
{
    auto* ours = dynamic_cast<SdlWindow*>(window);
    return ours != nullptr ? ours->window : nullptr;
}

backend::Display& display()
{
    static SdlDisplay* instance = new SdlDisplay;  // never destroyed (used by late destructors)
    return *instance;
}

}  // namespace platform::sdl
