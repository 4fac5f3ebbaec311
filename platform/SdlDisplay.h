// The desktop side of the window services over SDL2: windows, the event
// stream turned into window messages, presentation of a device's back
// buffer, the desktop message box. Used only when not headless.
#pragma once

#include "platform/WinTypes.h"

#include <cstdint>
#include <string>

namespace platform::display {

struct NativeWindow;

// Brings up SDL video once; false (with the reason on stderr) when it cannot.
bool start();

NativeWindow* createWindow(HWND owner, const std::string& titleUtf8, int x, int y, int clientWidth,
                           int clientHeight, bool bordered, bool visible);
void destroyWindow(NativeWindow* window);
void setTitle(NativeWindow* window, const std::string& titleUtf8);
// The window's icon from 0xAARRGGBB pixels.
void setIcon(NativeWindow* window, const std::uint32_t* pixels, int width, int height);
// Shows or hides; showing with activate raises the window and asks for the focus.
void setVisible(NativeWindow* window, bool visible, bool activate);
void minimize(NativeWindow* window);
void setBounds(NativeWindow* window, int x, int y, int clientWidth, int clientHeight);
void setBordered(NativeWindow* window, bool bordered);
// SDL's desktop full screen, or back to the window.
void setFullscreen(NativeWindow* window, bool on);

// The canvas of a window: presented pictures of this size are scaled to the
// window with their aspect kept (black bars), and mouse positions are mapped
// back to canvas pixels.
bool attachCanvas(NativeWindow* window, int width, int height);
// Shows an X8R8G8B8 picture in the window.
bool present(NativeWindow* window, const std::uint32_t* pixels, int pitch, int width, int height);

// Turns pending SDL events into window messages.
void pumpEvents();
// Waits at most timeoutMs for an SDL event (it stays queued for pumpEvents).
void waitForEvent(int timeoutMs);

// The desktop's size and refresh rate (0 when unknown).
void screenMode(int* width, int* height, int* refreshRate);

// Text input (the input method) on or off.
void setTextInput(bool on);

}  // namespace platform::display
