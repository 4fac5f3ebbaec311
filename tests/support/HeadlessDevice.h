// The window and Direct3D device the drawing tests run on: an 806 x 625
// captioned window (an 800 x 600 client area) and a windowed 800 x 600
// X8R8G8B8 device on it, the way the engine makes its own.
#pragma once

#include "platform/Direct3D8.h"
#include "platform/WindowServices.h"

namespace testsupport {

// Registers a window class with DefWindowProcA and makes a visible captioned
// window of it below the desktop; fails the test fatally if either fails
// (call it under ASSERT_NO_FATAL_FAILURE).
void createTestWindow(const char* className, const char* title, HWND* window);

// Direct3D and a HAL device with hardware vertex processing on the window,
// presenting windowed 800 x 600 X8R8G8B8 with one discarded back buffer; the
// parameters are written to `parameters` when it is given. Fails the test
// fatally if either cannot be made (call it under ASSERT_NO_FATAL_FAILURE).
void createHeadlessDevice(HWND window, IDirect3D8** direct3D, IDirect3DDevice8** device,
                          D3DPRESENT_PARAMETERS* parameters = nullptr);

}  // namespace testsupport
