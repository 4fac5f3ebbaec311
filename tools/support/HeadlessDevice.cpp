/*
 * Sets up a drawing target in three steps that must run in order: register a class, create a
 * window of that class, then create a Direct3D device on the window. Each step reports failure
 * through its result, and the caller owns what it gets back.
 */
#include "tools/support/HeadlessDevice.h"

namespace toolsupport {

bool registerWindowClass(const char* className)
{
    WNDCLASSEXA c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = DefWindowProcA;
    c.lpszClassName = className;
    return RegisterClassExA(&c) != 0;
}

HWND createWindow(const char* className, const char* title, bool visible)
{
    // The extra 6 and 25 pixels make room for the borders and the caption around the client area.
    return CreateWindowExA(0, className, title, WS_CAPTION | (visible ? WS_VISIBLE : 0), 0, 0, kDeviceWidth + 6,
                           kDeviceHeight + 25, GetDesktopWindow(), nullptr, nullptr, nullptr);
}

HRESULT createDevice(HWND window, IDirect3D8** direct3D, IDirect3DDevice8** device, D3DPRESENT_PARAMETERS* parameters)
{
    *device = nullptr;
    *direct3D = Direct3DCreate8(D3D_SDK_VERSION);
    if (*direct3D == nullptr) return E_FAIL;
    D3DPRESENT_PARAMETERS local{};
    D3DPRESENT_PARAMETERS& p = parameters != nullptr ? *parameters : local;
    // The caller's structure is reset first, so it serves as output and its earlier contents have
    // no effect.
    p = D3DPRESENT_PARAMETERS{};
    p.BackBufferWidth = kDeviceWidth;
    p.BackBufferHeight = kDeviceHeight;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.hDeviceWindow = window;
    p.Windowed = TRUE;
    HRESULT result = (*direct3D)->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                               D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, device);
    if (FAILED(result)) {
        (*direct3D)->Release();
        *direct3D = nullptr;
        *device = nullptr;
    }
    return result;
}

}  // namespace toolsupport
