// Child windows: where they lie, which one the pointer is over, and the
// calls that find them.
#include "platform/Rectangles.h"
#include "platform/windows/WindowInternals.h"
#include "platform/WindowServices.h"

#include <algorithm>
#include <cstring>

namespace {

using platform::windows::internal::WindowFacts;

// The visible, enabled child of a window under a point of its client area
// (the one made last when they overlap), searched down to the deepest; the
// point becomes that window's client coordinates.
HWND childAt(HWND window, LONG* x, LONG* y)
{
    std::vector<HWND> children = platform::windows::internal::children(window);
    // Goes backwards so that the child made last wins where children overlap.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        WindowFacts f;
        if (!platform::windows::internal::facts(*it, &f)) continue;
        // The rectangle is tested in the parent's client coordinates. A hidden or disabled child
        // is passed over with all its descendants, and the point can still hit a sibling beneath
        // it.
        if ((f.style & WS_VISIBLE) == 0 || (f.style & WS_DISABLED) != 0 || !platform::rects::contains(f.rect, *x, *y)) continue;
        *x -= f.client.left;
        *y -= f.client.top;
        return childAt(*it, x, y);
    }
    return window;
}

}  // namespace

namespace platform::windows::internal {

// Works out where a window lies in the client coordinates of its top-level window by recursing up
// the parents. It fails, leaving the output untouched, when the window or one of its ancestors is
// unknown.
bool placement(HWND window, Placement* out)
{
    WindowFacts f;
    if (!facts(window, &f)) return false;
    if (f.parent == nullptr) {
        out->top = window;
        // A top-level window is the origin, so its client area is moved to 0,0 and serves as all
        // three rectangles.
        out->client = RECT{0, 0, f.client.right - f.client.left, f.client.bottom - f.client.top};
        out->whole = out->client;
        out->visible = out->client;
        return true;
    }
    Placement parent;
    if (!placement(f.parent, &parent)) return false;
    out->top = parent.top;
    using namespace platform::rects;
    // A client area at 10,20 inside a parent whose own client area lies at 100,50 comes out at
    // 110,70.
    out->client = offset(f.client, parent.client.left, parent.client.top);
    out->whole = offset(f.rect, parent.client.left, parent.client.top);
    // Clipped by the parent's client area and by what is visible of the parent, so clipping by
    // every ancestor adds up.
    out->visible = intersect(out->whole, intersect(parent.visible, parent.client));
    return true;
}

// Chooses the window that gets a mouse message sent to a top-level window and rewrites the
// position to that window's client coordinates.
HWND routeMouse(HWND window, UINT /*message*/, LPARAM* lParam)
{
    // The cast to SHORT keeps the sign: 0xFFFF is -1, a position left of the window, as happens
    // during capture.
    LONG x = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(*lParam)));
    LONG y = static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(*lParam)));
    HWND target = window;
    HWND held = capture();
    Placement place;
    // Capture counts only within this top-level window. The holder then gets the message wherever
    // the pointer is, even outside its own area.
    if (held != nullptr && placement(held, &place) && place.top == window) {
        target = held;
        x -= place.client.left;
        y -= place.client.top;
    } else {
        target = childAt(window, &x, &y);
    }
    if (target != window) *lParam = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
    return target;
}

}  // namespace platform::windows::internal

// A window counts as visible only if it and all its ancestors have WS_VISIBLE. Being covered or
// clipped plays no part.
BOOL IsWindowVisible(HWND window)
{
    WindowFacts f;
    if (!platform::windows::internal::facts(window, &f)) return FALSE;
    for (;;) {
        if ((f.style & WS_VISIBLE) == 0) return FALSE;
        if (f.parent == nullptr) return TRUE;
        if (!platform::windows::internal::facts(f.parent, &f)) return FALSE;
    }
}

HWND GetParent(HWND window)
{
    WindowFacts f;
    return platform::windows::internal::facts(window, &f) ? f.parent : nullptr;
}

// Gives 0 for an unknown window and for one without a parent.
int GetDlgCtrlID(HWND child)
{
    WindowFacts f;
    if (!platform::windows::internal::facts(child, &f) || f.parent == nullptr) return 0;
    return static_cast<int>(f.controlId);
}

// Searches direct children only; with duplicate ids the first in the list is returned.
HWND GetDlgItem(HWND parent, int controlId)
{
    for (HWND child : platform::windows::internal::children(parent)) {
        if (GetDlgCtrlID(child) == controlId) return child;
    }
    return nullptr;
}

int GetClassNameA(HWND window, LPSTR name, int capacity)
{
    WindowFacts f;
    if (name == nullptr || capacity <= 0 || !platform::windows::internal::facts(window, &f)) return 0;
    // Keeps one byte for the terminator: "Button" with capacity 4 gives "But" and returns 3.
    size_t n = std::min(f.className.size(), static_cast<size_t>(capacity - 1));
    std::memcpy(name, f.className.data(), n);
    name[n] = '\0';
    return static_cast<int>(n);
}
