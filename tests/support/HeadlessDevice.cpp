#include "tests/support/HeadlessDevice.h"

#include <gtest/gtest.h>

namespace testsupport {

void createTestWindow(const char* className, const char* title, HWND* window)
{
    WNDCLASSEXA c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = DefWindowProcA;
    c.lpszClassName = className;
    ASSERT_NE(RegisterClassExA(&c), 0);
    *window = CreateWindowExA(0, className, title, WS_CAPTION | WS_VISIBLE, 0, 0, 806, 625, GetDesktopWindow(),
                              nullptr, nullptr, nullptr);
    ASSERT_NE(*window, nullptr);
}

void createHeadlessDevice(HWND window, IDirect3D8** direct3D, IDirect3DDevice8** device,
                          D3DPRESENT_PARAMETERS* parameters)
{
    *direct3D = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(*direct3D, nullptr);
    D3DPRESENT_PARAMETERS local{};
    D3DPRESENT_PARAMETERS& p = parameters != nullptr ? *parameters : local;
    p = D3DPRESENT_PARAMETERS{};
    p.BackBufferWidth = 800;
    p.BackBufferHeight = 600;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.hDeviceWindow = window;
    p.Windowed = TRUE;
    ASSERT_EQ((*direct3D)->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                        D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, device),
              D3D_OK);
}

}  // namespace testsupport
