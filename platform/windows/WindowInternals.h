// Between the window services and the other stand-ins of this layer (the
// displays, the Direct3D device, the input devices). Not for own code.
#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <vector>

struct HBRUSH__;
using WindowProcedure = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
namespace platform::backend {
class NativeWindow;
}

namespace platform::windows::internal {

// Puts a message from the desktop's event stream into the queue.
void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The desktop reports that a window gained or lost the keyboard focus.
void focusChanged(HWND window, bool gained);
// The headless display moves the foreground itself: a window shown with
// activation comes to the front, one hidden or minimised leaves it (to nobody).
void bringToFront(HWND window);
void leaveFront(HWND window);
// The desktop reports a key going down or up (GetKeyState).
void keyChanged(int virtualKey, bool down);
// The display's window of a top-level window; null for other windows.
backend::NativeWindow* nativeWindow(HWND window);
// Client-area size of a window; false for an unknown window.
bool clientSize(HWND window, int* width, int* height);
// Full-screen display of a window (the device's presentation mode).
void setFullscreen(HWND window, bool on);
bool isFullscreen(HWND window);

// While the desktop message box runs, the thread waiting for it (SDL shows
// the box in a child process of that thread); 0 when no box is open. A quit
// signal then ends the box's process too, so the wait ends.
void setModalWaiter(long threadId);

// ---- child windows and painting ----

struct WindowFacts {
    HWND parent = nullptr;  // null for a top-level window
    DWORD style = 0;        // WS_VISIBLE included
    RECT rect{};            // outer rectangle: screen, or the parent's client coordinates for a child
    RECT client{};          // client area in the same coordinates
    std::uintptr_t controlId = 0;
    std::string className;
    HBRUSH__* background = nullptr;  // the class background brush
};
bool facts(HWND window, WindowFacts* out);
// A window's children in the order they were made.
std::vector<HWND> children(HWND parent);

// Update regions (one bounding box each, client coordinates; null = the whole client area).
void invalidate(HWND window, const RECT* rect, bool erase);
void validate(HWND window, const RECT* rect);
// Takes the region away (BeginPaint); false for an unknown window.
bool takeUpdate(HWND window, RECT* update, bool* erase);
bool updateRect(HWND window, RECT* update);
HWND capture();

// Where a window lies on its top-level window's client area (ChildWindows.cpp):
// its client area, its whole rectangle and the part of it that its ancestors
// leave visible. A top-level window's frame is not on it.
struct Placement {
    HWND top = nullptr;
    RECT client{};
    RECT whole{};
    RECT visible{};
};
bool placement(HWND window, Placement* out);

// The window a pointer message from the desktop for a top-level window goes
// to when it is taken; the point in the LPARAM is made the target's client
// coordinates (ChildWindows.cpp).
HWND routeMouse(HWND window, UINT message, LPARAM* lParam);
// The procedure of a system control class, null for other names (CommonControls).
WindowProcedure builtInClass(const char* className);

// The window surfaces (WindowSurface.cpp): shows what was painted since the
// last call; forgets a top-level window's surface (null: every surface).
void presentSurfaces();
void surfaceGone(HWND window);

}  // namespace platform::windows::internal
