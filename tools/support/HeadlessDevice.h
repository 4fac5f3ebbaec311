// The window and Direct3D device the tools, benchmarks and tests draw on, made
// the way the engine makes its own: an 806 x 625 captioned window (an 800 x 600
// client area) below the desktop, of a class whose procedure is DefWindowProcA,
// and a HAL device with hardware vertex processing presenting windowed
// 800 x 600 X8R8G8B8 with one discarded back buffer. Nothing here needs a test
// framework; tests/support/HeadlessDevice wraps it for the tests.
#pragma once

#include "platform/Direct3D8.h"
#include "platform/WindowServices.h"

namespace toolsupport {

constexpr int kDeviceWidth = 800;
constexpr int kDeviceHeight = 600;

// Registers a window class with DefWindowProcA; false when registration fails.
bool registerWindowClass(const char* className);
// A captioned window of a registered class, shown when visible; null on failure.
HWND createWindow(const char* className, const char* title, bool visible);
// Direct3D and the device on the window; the parameters are written to
// `parameters` when it is given. D3D_OK, or the result of the step that failed
// (E_FAIL when there is no Direct3D); nothing is left open on failure.
HRESULT createDevice(HWND window, IDirect3D8** direct3D, IDirect3DDevice8** device,
                     D3DPRESENT_PARAMETERS* parameters = nullptr);

}  // namespace toolsupport
