// Direct3D start-up: COM, the interface, the capability gate, the three
// CreateDevice attempts, the present parameters and the reset of a mode switch.
#include "platform/ComServices.h"
#include "platform/FaultRegistry.h"
#include "platform/SoftwareDevice.h"
#include "tests/support/FrameDriver.h"
#include "tests/support/TestApplication.h"
#include "tests/support/WindowFixture.h"
#include "tests/window/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using testsupport::FrameDriver;
using testsupport::TestApplication;
using windowtest::boxes;
using windowtest::kEFailCaption;

// Starts the application with chosen adapter capabilities and injected faults, then checks which
// devices it tries to create, which message boxes it shows and what it leaves behind. Faults and
// stream limits have to be set before the start, because the device is created during it. The
// table tests cover the order of the attempts and the failures that end start-up. The remaining
// tests look at the present parameters, switch an existing device between windowed and full screen
// through switchMode(), and check the release at shutdown.
constexpr const char* kHalHardware = "CreateDevice.HAL.hardware";
constexpr const char* kHalSoftware = "CreateDevice.HAL.software";
constexpr const char* kRefSoftware = "CreateDevice.REF.software";

class DeviceCreationTest : public testsupport::WindowFixture {};

// One row of the creation table. When created is true, the last entry of attempts is the one that
// succeeds and those before it fail.
struct CreationCase {
    const char* name;
    std::vector<const char*> failing;  // CreateDevice variants that fail
    DWORD halStreams;
    DWORD refStreams;
    // Expected attempts, in order: the device type and vertex processing of each.
    std::vector<std::pair<D3DDEVTYPE, DWORD>> attempts;
    bool created;
};

void PrintTo(const CreationCase& c, std::ostream* os) { *os << c.name; }

class CreationTableTest : public DeviceCreationTest, public ::testing::WithParamInterface<CreationCase> {};

TEST_P(CreationTableTest, TriesTheVariantsInOrder)
{
    const CreationCase& c = GetParam();
    // The fault stays active for the whole test, so a retry of the same variant would fail as
    // well.
    for (const char* point : c.failing) platform::faults::failAlways(point, D3DERR_NOTAVAILABLE);
    platform::d3d::setMaxStreams(D3DDEVTYPE_HAL, c.halStreams);
    platform::d3d::setMaxStreams(D3DDEVTYPE_REF, c.refStreams);
    TestApplication app;
    FrameDriver driver;
    driver.start(app);
    auto attempts = platform::d3d::createAttempts();
    // Asserting equal sizes first keeps the index into the expected list within range.
    ASSERT_EQ(attempts.size(), c.attempts.size());
    for (size_t i = 0; i < attempts.size(); ++i) {
        EXPECT_EQ(attempts[i].type, c.attempts[i].first) << i;
        EXPECT_EQ(attempts[i].behaviorFlags, c.attempts[i].second) << i;
        // Success is expected at the last attempt alone. For HalSoftware, with two attempts, i = 0
        // must have failed and i = 1 must have succeeded; for AllThreeFail, no index may succeed.
        EXPECT_EQ(SUCCEEDED(attempts[i].result), c.created && i + 1 == attempts.size()) << i;
    }
    if (c.created) {
        ASSERT_NE(app.device, nullptr);
        EXPECT_TRUE(platform::msgbox::log().empty());
        // These two hooks run during the start, before the first frame, and in this order.
        EXPECT_EQ(app.calls, (std::vector<std::string>{"onCreate", "onStart"}));
        EXPECT_TRUE(driver.runFrames(2));
        EXPECT_EQ(driver.finish(), 0);
    } else {
        EXPECT_TRUE(driver.finished());
        EXPECT_EQ(driver.finish(), 1);
        auto log = boxes();
        // The boxes come from the inside out: the failed REF attempt, then device creation, then
        // the graphics start-up as a whole.
        ASSERT_EQ(log.size(), 3u);
        EXPECT_EQ(log[0].text, "DirectX デバイスの作成に失敗しました(REF)");
        // The first caption carries the code of the injected fault in decimal, while the two outer
        // boxes carry the general E_FAIL caption.
        EXPECT_EQ(log[0].caption, "Error(" + std::to_string(D3DERR_NOTAVAILABLE) + ")");
        EXPECT_EQ(log[1].text, "DirectX デバイスの作成に失敗しました。");
        EXPECT_EQ(log[1].caption, kEFailCaption);
        EXPECT_EQ(log[2].text, "DirectX Graphicsの初期化に失敗しました");
        EXPECT_EQ(log[2].caption, kEFailCaption);
        for (const auto& b : log) EXPECT_EQ(b.flags, MB_OK);
        // No hook may run without a device, not even onCreate.
        EXPECT_TRUE(app.calls.empty());
    }
}

const DWORD kHw = D3DCREATE_HARDWARE_VERTEXPROCESSING;
const DWORD kSw = D3DCREATE_SOFTWARE_VERTEXPROCESSING;

// A failing variant leads to the next: HAL with hardware vertex processing, HAL with software,
// then REF with software. OnlyReferencePassesTheGate gives HAL no streams, yet expects the first
// HAL attempt to be made and to succeed, because the gate accepts either device type and does not
// choose one.
INSTANTIATE_TEST_SUITE_P(
    Table, CreationTableTest,
    ::testing::Values(
        CreationCase{"HalHardware", {}, 16, 16, {{D3DDEVTYPE_HAL, kHw}}, true},
        CreationCase{"HalSoftware", {kHalHardware}, 16, 16, {{D3DDEVTYPE_HAL, kHw}, {D3DDEVTYPE_HAL, kSw}}, true},
        CreationCase{"Reference",
                     {kHalHardware, kHalSoftware},
                     16,
                     16,
                     {{D3DDEVTYPE_HAL, kHw}, {D3DDEVTYPE_HAL, kSw}, {D3DDEVTYPE_REF, kSw}},
                     true},
        CreationCase{"OnlyReferencePassesTheGate", {}, 0, 16, {{D3DDEVTYPE_HAL, kHw}}, true},
        CreationCase{"AllThreeFail",
                     {kHalHardware, kHalSoftware, kRefSoftware},
                     16,
                     16,
                     {{D3DDEVTYPE_HAL, kHw}, {D3DDEVTYPE_HAL, kSw}, {D3DDEVTYPE_REF, kSw}},
                     false}),
    [](const ::testing::TestParamInfo<CreationCase>& info) { return std::string(info.param.name); });

// One row of a start-up that fails before any device exists: the fault to inject, the stream
// limits and the boxes expected in order.
struct InitFailure {
    const char* name;
    const char* fault;
    DWORD halStreams;
    DWORD refStreams;
    std::vector<windowtest::Box> expected;
};

void PrintTo(const InitFailure& c, std::ostream* os) { *os << c.name; }

class InitFailureTest : public DeviceCreationTest, public ::testing::WithParamInterface<InitFailure> {};

TEST_P(InitFailureTest, EndsStartUpWithOne)
{
    const InitFailure& c = GetParam();
    // The fault is null in the row where the stream limits alone cause the failure.
    if (c.fault) platform::faults::failAlways(c.fault);
    platform::d3d::setMaxStreams(D3DDEVTYPE_HAL, c.halStreams);
    platform::d3d::setMaxStreams(D3DDEVTYPE_REF, c.refStreams);
    TestApplication app;
    // The program runs to its end in this one call, without a driver, because it never reaches a
    // frame. The 1 is its exit code for a failed start.
    EXPECT_EQ(app.runProgram(), 1);
    auto log = boxes();
    ASSERT_EQ(log.size(), c.expected.size());
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].text, c.expected[i].text) << i;
        EXPECT_EQ(log[i].caption, c.expected[i].caption) << i;
        EXPECT_EQ(log[i].flags, c.expected[i].flags) << i;
    }
    EXPECT_TRUE(app.calls.empty());
    EXPECT_EQ(app.device, nullptr);
    // The Direct3D interface must be gone too, even in the rows where it had been created before
    // the failure.
    EXPECT_EQ(app.direct3D, nullptr);
}

// The boxes of the two outer levels are shared by several rows; a row adds the box of its own
// cause in front, if it has one.
const windowtest::Box kGraphicsBox{"DirectX Graphicsの初期化に失敗しました", kEFailCaption, MB_OK};
const windowtest::Box kDeviceBox{"DirectX デバイスの作成に失敗しました。", kEFailCaption, MB_OK};

// The number of boxes shows how far start-up got. COM and interface failures come before device
// creation and skip its box. A failing adapter mode has no box of its own, so it gives two. A
// failed capability check gives three. NoCapsAnywhere leaves HAL without streams and makes the REF
// query fail, so the 16 streams set for REF do not help.
INSTANTIATE_TEST_SUITE_P(
    Table, InitFailureTest,
    ::testing::Values(
        InitFailure{"Com", "CoInitialize", 16, 16, {{"COMの初期化に失敗しました。", "Error", MB_ICONERROR}, kGraphicsBox}},
        InitFailure{"Interface",
                    "Direct3DCreate8",
                    16,
                    16,
                    {{"DirectX インスタンスの生成に失敗しました。", kEFailCaption, MB_OK}, kGraphicsBox}},
        InitFailure{"AdapterMode", "GetAdapterDisplayMode", 16, 16, {kDeviceBox, kGraphicsBox}},
        InitFailure{"CapabilityGate",
                    nullptr,
                    0,
                    0,
                    {{"デバイスの環境チェックに失敗しました。\nお使いのパソコンではDirectXがお使いになれません。", kEFailCaption, MB_OK},
                     kDeviceBox,
                     kGraphicsBox}},
        InitFailure{"NoCapsAnywhere",
                    "GetDeviceCaps.REF",
                    0,
                    16,
                    {{"デバイスの環境チェックに失敗しました。\nお使いのパソコンではDirectXがお使いになれません。", kEFailCaption, MB_OK},
                     kDeviceBox,
                     kGraphicsBox}}),
    [](const ::testing::TestParamInfo<InitFailure>& info) { return std::string(info.param.name); });

TEST_F(DeviceCreationTest, HalCapsFailureFallsBackToTheReferenceTest)
{
    // The HAL query fails, so the check has to pass on REF, which keeps its default capabilities
    // here.
    platform::faults::failAlways("GetDeviceCaps.HAL");
    TestApplication app;
    FrameDriver driver;
    driver.start(app);
    ASSERT_NE(app.device, nullptr);
    auto attempts = platform::d3d::createAttempts();
    ASSERT_EQ(attempts.size(), 1u);
    EXPECT_EQ(attempts[0].type, D3DDEVTYPE_HAL);  // the device type does not depend on the gate
    EXPECT_EQ(driver.finish(), 0);
}

TEST_F(DeviceCreationTest, WindowedPresentParameters)
{
    // The desktop mode differs from the game's 800 by 600, so the sizes below cannot have been
    // copied from it by accident. The 75 is expected back from refreshRate().
    platform::d3d::setAdapterMode(1280, 1024, 75);
    TestApplication app;
    FrameDriver driver;
    driver.start(app);
    const D3DPRESENT_PARAMETERS& p = app.presentParameters;
    EXPECT_EQ(p.BackBufferWidth, 800u);
    EXPECT_EQ(p.BackBufferHeight, 600u);
    EXPECT_EQ(p.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(p.BackBufferCount, 1u);
    EXPECT_EQ(p.MultiSampleType, D3DMULTISAMPLE_NONE);
    EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(p.hDeviceWindow, app.window);
    // Direct3D 8 requires a refresh rate of 0 in the parameters of a windowed device, so the real
    // rate of 75 is kept apart from them.
    EXPECT_EQ(p.Windowed, TRUE);
    EXPECT_EQ(p.EnableAutoDepthStencil, FALSE);
    EXPECT_EQ(p.Flags, 0u);
    EXPECT_EQ(p.FullScreen_RefreshRateInHz, 0u);
    EXPECT_EQ(p.FullScreen_PresentationInterval, D3DPRESENT_INTERVAL_DEFAULT);
    EXPECT_EQ(app.windowedSize.width, 800);
    EXPECT_EQ(app.fullscreenSize.height, 600);
    EXPECT_EQ(app.refreshRate(), 75);
    auto* surface = FrameDriver::backBuffer();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->width(), 800u);
    EXPECT_EQ(surface->height(), 600u);
    // A row is 800 pixels of 4 bytes each: 800 * 4 = 3200.
    EXPECT_EQ(surface->pitch(), 3200);
    EXPECT_EQ(driver.finish(), 0);
}

TEST_F(DeviceCreationTest, DisplayModeFailureLeavesRefreshRateZero)
{
    platform::faults::failAlways("GetDisplayMode");
    TestApplication app;
    FrameDriver driver;
    driver.start(app);
    EXPECT_NE(app.device, nullptr);
    // A failed query is not fatal: the device is still there and the rate reads as unknown, 0.
    EXPECT_EQ(app.refreshRate(), 0);
    EXPECT_EQ(driver.finish(), 0);
}

// The display-mode switch as the game does it: fullscreen flags, then createDevice.
int switchMode(TestApplication& app, int fullscreen)
{
    // Both flags have to be set before createDevice(), which takes the new mode from the
    // application's state. With a device already present the call resets it, and its return value
    // is the error code, 0 for success.
    app.fullscreen = fullscreen;
    app.fullscreenState = fullscreen;
    return app.createDevice();
}

TEST_F(DeviceCreationTest, ModeSwitchResetsTheDeviceWithFullScreenParameters)
{
    TestApplication app;
    app.pauseSetting = 0;
    FrameDriver driver;
    driver.start(app);
    ASSERT_TRUE(driver.runFrames(2));
    // The pointer and the reset count are kept from before the switch. An equal pointer and a
    // count one higher show that the device was reset and not replaced.
    IDirect3DDevice8* before = app.device;
    auto* device = platform::d3d::currentDevice();
    ASSERT_NE(device, nullptr);
    int resets = device->resets();

    EXPECT_EQ(switchMode(app, 1), 0);
    EXPECT_EQ(app.device, before);  // reset, not made again
    EXPECT_EQ(device->resets(), resets + 1);
    const D3DPRESENT_PARAMETERS& p = app.presentParameters;
    EXPECT_EQ(p.Windowed, FALSE);
    // The full screen parameters differ from the windowed ones in more than the flag: copy instead
    // of discard, a fixed 60 Hz and immediate presentation.
    EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_COPY);
    EXPECT_EQ(p.FullScreen_RefreshRateInHz, 60u);
    EXPECT_EQ(p.FullScreen_PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
    EXPECT_EQ(p.BackBufferWidth, 800u);
    EXPECT_EQ(app.refreshRate(), 60);
    EXPECT_TRUE(platform::windows::windowInfo(app.window).fullscreen);
    // The one attempt is the one from start-up; the switch went through Reset and not through
    // CreateDevice.
    EXPECT_EQ(platform::d3d::createAttempts().size(), 1u);
    ASSERT_TRUE(driver.runFrames(2));

    // Switching back must restore the window as well, and frames have to run after either switch.
    EXPECT_EQ(switchMode(app, 0), 0);
    EXPECT_EQ(app.presentParameters.Windowed, TRUE);
    EXPECT_FALSE(platform::windows::windowInfo(app.window).fullscreen);
    ASSERT_TRUE(driver.runFrames(2));
    EXPECT_TRUE(platform::msgbox::log().empty());
    EXPECT_EQ(driver.finish(), 0);
}

TEST_F(DeviceCreationTest, FailedResetOfAModeSwitchIsReported)
{
    TestApplication app;
    FrameDriver driver;
    driver.start(app);
    ASSERT_TRUE(driver.runFrames(1));
    // Only the next Reset fails, so the loop's own attempt later on can succeed.
    platform::faults::failNth("Reset", 1, D3DERR_INVALIDCALL);
    EXPECT_EQ(switchMode(app, 1), D3DERR_INVALIDCALL);
    auto log = boxes();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "DirectX デバイスのリセットに失敗しました");
    EXPECT_EQ(log[0].caption, "Error(" + std::to_string(D3DERR_INVALIDCALL) + ")");
    // The two calls are onCreate and onStart from the start.
    EXPECT_TRUE(app.calls.size() == 2u);  // the resource hooks are not called around it
    // The device is lost now; the loop resets it on the next frames.
    ASSERT_TRUE(driver.runUntil([&] { return app.count("restore") == 1; }));
    // The restore hook has run once by now, and the lost flag must be cleared along with it.
    EXPECT_EQ(app.deviceLost, 0);
    EXPECT_EQ(driver.finish(), 0);
}

TEST_F(DeviceCreationTest, ModeSwitchAfterTheInterfaceWasReleasedFailsCleanly)
{
    TestApplication app;
    FrameDriver driver;
    driver.start(app);
    ASSERT_TRUE(driver.runFrames(1));
    // The fault is set after start-up, so it hits the display mode query of the first switch and
    // no later one.
    platform::faults::failNth("GetAdapterDisplayMode", 1, D3DERR_INVALIDCALL);
    EXPECT_EQ(switchMode(app, 1), D3DERR_INVALIDCALL);
    // The failed query makes createDevice() release the interface, while the device stays.
    EXPECT_EQ(app.direct3D, nullptr);
    // A later switch has no interface to ask: it fails instead of crashing.
    EXPECT_EQ(switchMode(app, 0), E_FAIL);
    ASSERT_TRUE(driver.runFrames(2));  // the device itself still renders
    EXPECT_EQ(driver.finish(), 0);
}

TEST_F(DeviceCreationTest, ShutdownReleasesEverything)
{
    TestApplication app;
    FrameDriver driver;
    driver.start(app);
    // One COM initialisation is open while the application runs. It must be balanced by shutdown,
    // which the count of 0 below confirms.
    EXPECT_EQ(platform::com::initialisations(), 1);
    // Checked before the end as well, so that the null after finish() means a release and not a
    // device that never existed.
    EXPECT_NE(platform::d3d::currentDevice(), nullptr);
    EXPECT_EQ(driver.finish(), 0);
    EXPECT_EQ(app.device, nullptr);
    EXPECT_EQ(app.direct3D, nullptr);
    EXPECT_EQ(platform::d3d::currentDevice(), nullptr);
    EXPECT_EQ(platform::com::initialisations(), 0);
    // No other hook may run after onExit.
    EXPECT_EQ(app.calls.back(), "onExit");
}

TEST_F(DeviceCreationTest, FormatNameIsTheSystemInformationRoutine)
{
    TestApplication app;
    // The name needs 9 bytes with its terminator, so it fits in the 16.
    char copy[16] = {};
    // The text comes back twice, as the return value and in the caller's buffer. No device or
    // window is started for it.
    EXPECT_STREQ(app.formatName(D3DFMT_X8R8G8B8, copy), "X8R8G8B8");
    EXPECT_STREQ(copy, "X8R8G8B8");
}

}  // namespace
