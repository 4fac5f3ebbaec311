// The desktop display over SDL2: every top-level window is an SDL window; SDL
// events become the Windows messages the program handles (mouse buttons,
// wheel and movement in canvas coordinates, keys, WM_CLOSE from the title
// bar, focus).
//
// The presented picture is shown one of two ways, chosen once for the process
// (choosePresenter): with accelerated graphics, through a renderer and a
// streaming texture that the graphics card scales; without, through the
// window surface (under X11 an image in shared memory the server copies
// from), scaled here. A renderer without graphics hardware would be a
// software OpenGL driver: tens of megabytes and a core's worth of time to
// show a picture the device has already rasterised.
#include "platform/sdl/SdlBackEnd.h"

#include "platform/WindowServices.h"
#include "platform/windows/WindowInternals.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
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
    // A point of the window (window units) on the canvas, not yet clamped.
    void windowToCanvas(int wx, int wy, int* x, int* y);

    HWND owner = nullptr;
    SDL_Window* window = nullptr;
    Uint32 id = 0;
    // Shown through a renderer:
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    // Shown through the window surface: the picture at canvas size.
    SDL_Surface* picture = nullptr;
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
#if defined(SDL_VIDEO_DRIVER_X11)
// The X server connection SDL's windows use (null before the first window, or under another driver).
Display* xDisplay = nullptr;
#endif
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

// ---- how pictures are shown ------------------------------------------------------

enum class Presenter { Undecided, Renderer, Surface };
Presenter presenter = Presenter::Undecided;

// A render node of a graphics card (/dev/dri/renderD*) the process may open.
bool renderNodeUsable()
{
    DIR* dir = opendir("/dev/dri");
    if (dir == nullptr) return false;
    bool usable = false;
    while (dirent* e = readdir(dir)) {
        if (std::strncmp(e->d_name, "renderD", 7) != 0) continue;
        std::string path = std::string("/dev/dri/") + e->d_name;
        int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            close(fd);
            usable = true;
            break;
        }
    }
    closedir(dir);
    return usable;
}

// Whether OpenGL in this process would run on graphics hardware. Mesa drives a
// card only through a render node, and under X11 only when the server offers
// direct rendering (DRI3 or DRI2; a virtual server such as Xvfb offers
// neither); otherwise it falls back to a software rasteriser. Asking OpenGL
// itself would load the driver this is meant to avoid.
bool hardwareGraphics(SDL_Window* window)
{
    if (!renderNodeUsable()) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) {
        int opcode = 0, event = 0, error = 0;
        Display* x = info.info.x11.display;
        return XQueryExtension(x, "DRI3", &opcode, &event, &error) ||
               XQueryExtension(x, "DRI2", &opcode, &event, &error);
    }
#endif
    return info.subsystem == SDL_SYSWM_WAYLAND || info.subsystem == SDL_SYSWM_KMSDRM;
}

// Chosen once, at the first canvas: a render driver named by the user
// (SDL_RENDER_DRIVER) is used as asked ("software" means the window surface);
// otherwise the renderer serves only with graphics hardware.
Presenter choosePresenter(SDL_Window* window)
{
    if (presenter != Presenter::Undecided) return presenter;
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (asked != nullptr && *asked != '\0') {
        presenter = strcasecmp(asked, "software") == 0 ? Presenter::Surface : Presenter::Renderer;
    } else {
        presenter = hardwareGraphics(window) ? Presenter::Renderer : Presenter::Surface;
    }
    return presenter;
}

// The canvas scaled into an area with its aspect kept, centred (the rest is black).
SDL_Rect fitted(int canvasWidth, int canvasHeight, int areaWidth, int areaHeight)
{
    if (canvasWidth <= 0 || canvasHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) return SDL_Rect{0, 0, 0, 0};
    int width = areaWidth, height = areaHeight;
    // Whichever side limits the scale takes the whole area's side.
    if (static_cast<long long>(areaWidth) * canvasHeight > static_cast<long long>(areaHeight) * canvasWidth) {
        width = static_cast<int>((static_cast<long long>(areaHeight) * canvasWidth + canvasHeight / 2) / canvasHeight);
    } else {
        height = static_cast<int>((static_cast<long long>(areaWidth) * canvasHeight + canvasWidth / 2) / canvasWidth);
    }
    width = std::max(width, 1);
    height = std::max(height, 1);
    return SDL_Rect{(areaWidth - width) / 2, (areaHeight - height) / 2, width, height};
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
    if (renderer != nullptr) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        if (texture != nullptr && hasPicture) SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        return;
    }
    if (picture == nullptr) return;
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    if (shown == nullptr) return;
    SDL_Rect area = fitted(canvasWidth, canvasHeight, shown->w, shown->h);
    bool whole = area.x == 0 && area.y == 0 && area.w == shown->w && area.h == shown->h;
    if (!hasPicture || !whole) SDL_FillRect(shown, nullptr, SDL_MapRGB(shown->format, 0, 0, 0));
    if (hasPicture) {
        if (area.w == canvasWidth && area.h == canvasHeight) {
            SDL_BlitSurface(picture, nullptr, shown, &area);
        } else if (shown->format->format == picture->format->format) {
            SDL_SoftStretchLinear(picture, nullptr, shown, &area);
        } else {
            SDL_BlitScaled(picture, nullptr, shown, &area);
        }
    }
    SDL_UpdateWindowSurface(window);
}

void SdlWindow::windowToCanvas(int wx, int wy, int* x, int* y)
{
    if (renderer != nullptr) {
        float lx = 0, ly = 0;
        SDL_RenderWindowToLogical(renderer, wx, wy, &lx, &ly);
        *x = static_cast<int>(lx);
        *y = static_cast<int>(ly);
        return;
    }
    *x = wx;
    *y = wy;
    if (picture == nullptr) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    SDL_Rect area = fitted(canvasWidth, canvasHeight, width, height);
    if (area.w <= 0 || area.h <= 0) return;
    // Floor division: a point left of or above the picture stays outside it.
    auto scale = [](int v, int from, int size, int to) {
        long long n = static_cast<long long>(v - from) * to;
        return static_cast<int>(n >= 0 ? n / size : -((-n + size - 1) / size));
    };
    *x = scale(wx, area.x, area.w, canvasWidth);
    *y = scale(wy, area.y, area.h, canvasHeight);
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
        case SDL_WINDOWEVENT_SIZE_CHANGED:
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
        // A renderer maps the pointer to the canvas itself.
        int x = e.motion.x, y = e.motion.y;
        if (w->renderer == nullptr) w->windowToCanvas(e.motion.x, e.motion.y, &x, &y);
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
        if (w->renderer == nullptr) w->windowToCanvas(e.button.x, e.button.y, &x, &y);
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
        if (w->renderer != nullptr || w->picture != nullptr) {
            int wx = 0, wy = 0;
            SDL_GetMouseState(&wx, &wy);
            w->windowToCanvas(wx, wy, &x, &y);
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
    if (picture) SDL_FreeSurface(picture);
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
    if (renderer == nullptr && choosePresenter(window) == Presenter::Surface) {
        if (picture == nullptr || picture->w != width || picture->h != height) {
            if (picture) SDL_FreeSurface(picture);
            picture = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
            if (picture == nullptr) {
                std::fprintf(stderr, "dresmul: cannot make the canvas (%s)\n", SDL_GetError());
                return false;
            }
            hasPicture = false;
        }
        canvasWidth = width;
        canvasHeight = height;
        redraw();
        return true;
    }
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
    if (picture != nullptr || (renderer == nullptr && choosePresenter(window) == Presenter::Surface)) {
        if (picture == nullptr || picture->w != width || picture->h != height) {
            if (!attachCanvas(width, height)) return false;
        }
        const auto* from = reinterpret_cast<const std::uint8_t*>(pixels);
        auto* to = static_cast<std::uint8_t*>(picture->pixels);
        for (int y = 0; y < height; ++y) {
            std::memcpy(to + static_cast<size_t>(y) * picture->pitch, from + static_cast<size_t>(y) * pitch,
                        static_cast<size_t>(width) * 4);
        }
        hasPicture = true;
        redraw();
        return true;
    }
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
#if defined(SDL_VIDEO_DRIVER_X11)
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (xDisplay == nullptr && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
            xDisplay = info.info.x11.display;
        }
#endif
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

    bool awaitEvent(int timeoutMs) override
    {
        if (!videoUp) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
        if (xDisplay != nullptr) {
            // Under X11 the wait is a poll of the server connection (SDL's own
            // wait pumps every event source twice around it). Events already
            // read into the connection's queue do not wait.
            if (XEventsQueued(xDisplay, QueuedAlready) > 0) return true;
            XFlush(xDisplay);
            pollfd connection{ConnectionNumber(xDisplay), POLLIN, 0};
            return poll(&connection, 1, timeoutMs) != 0;
        }
#endif
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, timeoutMs) != 1) return false;
        translate(e);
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
        // The window surface stays a surface: SDL would otherwise back it with
        // a renderer of its own choosing (an OpenGL one, software or not).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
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
