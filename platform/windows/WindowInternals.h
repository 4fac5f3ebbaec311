// Between the window services and the other stand-ins of this layer (the
// SDL display, the Direct3D device, the input devices). Not for own code.
#pragma once

#include "platform/WinTypes.h"

namespace platform::display {
struct NativeWindow;
}

namespace platform::windows::internal {

// Puts a message from the desktop's event stream into the queue.
void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The desktop reports that a window gained or lost the keyboard focus.
void focusChanged(HWND window, bool gained);
// The desktop reports a key going down or up (GetKeyState).
void keyChanged(int virtualKey, bool down);
// The SDL window of a top-level window, null headless or for other windows.
display::NativeWindow* nativeWindow(HWND window);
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
