/*
 * Resets the platform layer's controls both before and after each test, so settings left by one do
 * not reach the next. The virtual clock is switched on after the first reset and off again after
 * the last.
 */
#include "tests/support/PlatformFixture.h"

#include "platform/FaultRegistry.h"
#include "platform/MessageBox.h"
#include "platform/SystemQueries.h"
#include "platform/TimeServices.h"

namespace testsupport {
namespace {

void resetControls()
{
    platform::faults::clearAll();
    platform::msgbox::clearLog();
    platform::msgbox::clearAnswers();
    platform::clock::resetSleepStatistics();
    platform::sysinfo::setVersion(std::nullopt);
    platform::sysinfo::setMemory(std::nullopt);
    platform::sysinfo::setLocales(std::nullopt, std::nullopt);
    platform::sysinfo::setScreenBitsPerPixel(32);
    platform::sysinfo::setScreenColourPlanes(1);
}

}  // namespace

void PlatformFixture::SetUp()
{
    resetControls();
    platform::clock::useVirtual(true);
}

void PlatformFixture::TearDown()
{
    resetControls();
    platform::clock::useVirtual(false);
}

}  // namespace testsupport
