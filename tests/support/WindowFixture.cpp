/*
 * Clears window, Direct3D and input state before and after each test.
 */
#include "tests/support/WindowFixture.h"

#include "platform/DirectInput8.h"
#include "platform/raster/SoftwareDevice.h"
#include "platform/WindowServices.h"

namespace testsupport {

void resetWindowControls()
{
    platform::windows::reset();
    platform::d3d::resetControls();
    platform::input::releaseAllKeys();
    platform::input::removeAllControllers();
}

void WindowFixture::SetUp()
{
    PlatformFixture::SetUp();
    resetWindowControls();
}

void WindowFixture::TearDown()
{
    // Runs before the base teardown, the reverse of SetUp, while the platform fixture is still in
    // place.
    resetWindowControls();
    PlatformFixture::TearDown();
}

}  // namespace testsupport
