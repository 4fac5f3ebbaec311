// Between the window services and the other stand-ins of this layer (the
// displays, the Direct3D device, the input devices). Not for own code.
#pragma once

#include "platform/WinTypes.h"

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

}  // namespace platform::windows::internal
