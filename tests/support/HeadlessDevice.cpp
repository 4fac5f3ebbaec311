/*
 * Wraps the tool library's window and device helpers in fatal assertions; a failure only returns
 * from the helper, so the caller has to check for it before using the results.
 */
#include "tests/support/HeadlessDevice.h"

#include "tools/support/HeadlessDevice.h"

#include <gtest/gtest.h>

namespace testsupport {

void createTestWindow(const char* className, const char* title, HWND* window)
{
    ASSERT_TRUE(toolsupport::registerWindowClass(className));
    *window = toolsupport::createWindow(className, title, true);
    ASSERT_NE(*window, nullptr);
}

void createHeadlessDevice(HWND window, IDirect3D8** direct3D, IDirect3DDevice8** device,
                          D3DPRESENT_PARAMETERS* parameters)
{
    ASSERT_EQ(toolsupport::createDevice(window, direct3D, device, parameters), D3D_OK);
}

}  // namespace testsupport
