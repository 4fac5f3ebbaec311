/*
 * Child windows share one pixel buffer with their top window, and drawing reaches the screen in
 * two steps. Opening a context computes its origin and clip on that buffer, withCanvas lends the
 * buffer to a drawing callback, and releasing the context marks the buffer dirty. A later
 * presentSurfaces call hands dirty buffers to the native windows. One mutex guards the buffers,
 * the contexts and the present count, and it is not recursive, so code that holds it must not call
 * back into functions that take it.
 */
#include "platform/windows/WindowSurface.h"

#include "platform/FontServices.h"
#include "platform/GdiDrawing.h"
#include "platform/Rectangles.h"
#include "platform/core/BackEnd.h"
#include "platform/raster/SoftwareDevice.h"
#include "platform/windows/WindowInternals.h"
#include "platform/WindowPainting.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace {

struct Surface {
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    // Set when a context on the surface is released, not when pixels change, and cleared by
    // presentSurfaces.
    bool dirty = false;
};

struct Context {
    HWND window = nullptr;
    // Key into State::surfaces; for a child window this differs from window.
    HWND top = nullptr;
    POINT origin{};
    RECT clip{};
};

struct State {
    std::mutex lock;
    std::map<HWND, Surface> surfaces;
    std::map<HDC, Context> contexts;
    std::uint64_t presents = 0;
};

State& state()
{
    static State* instance = new State;  // windows may close in destructors of global objects
    return *instance;
}

// The caller must hold the lock. A size change refills the buffer with zeros, so the old picture
// is lost and has to be painted again. If facts fails, the surface keeps its size, which is 0 by 0
// for a new entry.
Surface& surfaceOf(State& s, HWND top)
{
    Surface& surface = s.surfaces[top];
    platform::windows::internal::WindowFacts f;
    if (platform::windows::internal::facts(top, &f)) {
        int width = std::max(0, static_cast<int>(f.client.right - f.client.left));
        int height = std::max(0, static_cast<int>(f.client.bottom - f.client.top));
        if (width != surface.width || height != surface.height) {
            surface.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
            surface.width = width;
            surface.height = height;
        }
    }
    return surface;
}

}  // namespace

namespace platform::windows::surface {

HDC open(HWND window, bool wholeWindow, const RECT* update)
{
    using namespace platform::rects;
    platform::windows::internal::Placement place;
    if (!platform::windows::internal::placement(window, &place)) return nullptr;
    HDC dc = CreateCompatibleDC(nullptr);  // fonts are selected into it as into any context
    if (dc == nullptr) return nullptr;
    Context c;
    c.window = window;
    c.top = place.top;
    RECT area = wholeWindow ? place.whole : place.client;
    c.origin = POINT{area.left, area.top};
    c.clip = intersect(area, place.visible);
    // The update box is in client coordinates even for a whole-window context, so it moves by the
    // client corner: with the client at (10, 30), {0, 0, 50, 20} becomes {10, 30, 60, 50}.
    if (update != nullptr) c.clip = intersect(c.clip, offset(*update, place.client.left, place.client.top));
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    Surface& surface = surfaceOf(s, place.top);
    // Drawing code relies on the clip to stay inside the pixel buffer, so parts of the window
    // beyond the surface are cut off here.
    c.clip = intersect(c.clip, RECT{0, 0, surface.width, surface.height});
    s.contexts[dc] = c;
    return dc;
}

bool release(HDC dc)
{
    {
        State& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        auto it = s.contexts.find(dc);
        if (it == s.contexts.end()) return false;
        auto surface = s.surfaces.find(it->second.top);
        if (surface != s.surfaces.end()) surface->second.dirty = true;
        s.contexts.erase(it);
    }
    // Runs after the lock is dropped; the entry is already erased, so a second release of the same
    // handle returns false before reaching this point.
    platform::gdi::forgetContext(dc);
    DeleteDC(dc);
    return true;
}

// The callback runs with the lock held: it must not open or release contexts, and it must not keep
// the canvas pointer, since a later resize may reallocate the pixels.
bool withCanvas(HDC dc, const std::function<void(Canvas&)>& draw)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.contexts.find(dc);
    if (it == s.contexts.end()) return false;
    auto surface = s.surfaces.find(it->second.top);
    if (surface == s.surfaces.end()) return false;
    Canvas canvas;
    canvas.pixels = surface->second.pixels.data();
    canvas.pitch = surface->second.width;
    canvas.width = surface->second.width;
    canvas.height = surface->second.height;
    canvas.origin = it->second.origin;
    canvas.clip = it->second.clip;
    draw(canvas);
    return true;
}

}  // namespace platform::windows::surface

namespace platform::windows::internal {

void presentSurfaces()
{
    // Windows are collected first so that nativeWindow and currentDevice are called without the
    // lock.
    std::vector<HWND> due;
    {
        State& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        for (auto& [window, surface] : s.surfaces) {
            if (surface.dirty) due.push_back(window);
        }
    }
    for (HWND window : due) {
        backend::NativeWindow* native = nativeWindow(window);
        // A device presenting to the window owns its picture.
        SoftwareDevice* device = d3d::currentDevice();
        if (device != nullptr && device->window() == window) native = nullptr;
        State& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        auto it = s.surfaces.find(window);
        // The lock was free since the collection, so the surface may have been removed or already
        // presented by now.
        if (it == s.surfaces.end() || !it->second.dirty) continue;
        // Cleared and counted even when nothing is sent, as when a device owns the window's
        // picture; otherwise the surface would come up again on the next call.
        it->second.dirty = false;
        ++s.presents;
        if (native != nullptr && it->second.width > 0 && it->second.height > 0) {
            // The pitch here is in bytes, unlike Canvas::pitch: a surface 100 pixels wide passes
            // 400.
            native->present(it->second.pixels.data(), it->second.width * 4, it->second.width, it->second.height);
        }
    }
}

// A null window drops all surfaces and contexts and restarts the present count.
void surfaceGone(HWND window)
{
    std::vector<HDC> open;
    {
        State& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        if (window == nullptr) {
            s.surfaces.clear();
            s.presents = 0;
        } else {
            s.surfaces.erase(window);
        }
        for (auto& [dc, c] : s.contexts) {
            if (window == nullptr || c.top == window) open.push_back(dc);
        }
    }
    // release takes the lock and erases from the context map, so it can't be called inside the
    // loop above.
    for (HDC dc : open) platform::windows::surface::release(dc);
}

}  // namespace platform::windows::internal

HDC GetDC(HWND window)
{
    // Its address serves as a unique non-null handle for the screen. It is never entered in the
    // context map, so withCanvas and release return false for it.
    static char screen;
    if (window == nullptr) return reinterpret_cast<HDC>(&screen);
    return platform::windows::surface::open(window, false, nullptr);
}

HDC GetWindowDC(HWND window)
{
    if (window == nullptr) return GetDC(nullptr);
    return platform::windows::surface::open(window, true, nullptr);
}

int ReleaseDC(HWND /*window*/, HDC dc)
{
    platform::windows::surface::release(dc);
    return 1;  // the screen's context is never released
}

namespace platform::windows {

// Only top windows have surfaces, so a child handle gives 0, as does a point outside; a black
// pixel reads the same. Rows are stored one after another: at width 100, (5, 2) is element 205.
std::uint32_t surfacePixel(HWND window, int x, int y)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.surfaces.find(window);
    if (it == s.surfaces.end() || x < 0 || y < 0 || x >= it->second.width || y >= it->second.height) return 0;
    return it->second.pixels[static_cast<size_t>(y) * static_cast<size_t>(it->second.width) + static_cast<size_t>(x)];
}

// Copies under the lock, so the pixels and the size belong together. On false the outputs are left
// unchanged.
bool surfaceCopy(HWND window, std::vector<std::uint32_t>* pixels, int* width, int* height)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.surfaces.find(window);
    if (it == s.surfaces.end()) return false;
    *pixels = it->second.pixels;
    *width = it->second.width;
    *height = it->second.height;
    return true;
}

std::uint64_t surfacePresents()
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.presents;
}

}  // namespace platform::windows
