// The frame-paced main loop: pacing, idle-turn figures and the caption,
// pause when inactive, lost-device recovery, error ends, and the loop of the
// window-only base.
#include "platform/FaultRegistry.h"
#include "platform/SoftwareDevice.h"
#include "platform/TimeServices.h"
#include "tests/support/FrameDriver.h"
#include "tests/support/TestApplication.h"
#include "tests/support/WindowFixture.h"
#include "tests/window/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

namespace {

using testsupport::FrameDriver;
using testsupport::TestApplication;
using windowtest::boxes;
using windowtest::kEFailCaption;

// Runs the application's main loop on a simulated clock and checks when it updates, draws, pauses,
// recovers a lost device and ends. Except where start-up is meant to fail, a FrameDriver starts
// the application and moves virtual time on, and the test then reads the counters, times and call
// lists recorded meanwhile. Focus changes, device loss and failing calls are injected between
// driver calls, so a counter is copied before the stretch that it measures. finish() closes a loop
// that is still running, while tests of other endings use runToEnd() and read result().
class MainLoopTest : public testsupport::WindowFixture {};

// A frame is due every 16 ms, so one second holds 1000 / 16 = 62.5 periods, and 62 or 63 updates
// are right depending on where the edges fall.
TEST_F(MainLoopTest, AtMostSixtyThreeUpdatesPerSimulatedSecond)
{
    TestApplication app;
    FrameDriver driver;
    driver.start(app);
    driver.runFor(1000.0);
    EXPECT_LE(app.updates, 63);
    EXPECT_GE(app.updates, 62);
    EXPECT_EQ(app.renders, app.updates);
    // The gaps are checked pair by pair, because the count alone would also pass with frames
    // bunched together.
    for (size_t i = 1; i < app.updateTimes.size(); ++i) {
        EXPECT_GE(app.updateTimes[i] - app.updateTimes[i - 1], 16.0) << i;
    }
    driver.runFor(9000.0);
    // 10000 / 16 = 625 periods plus the frame at the very start allow 626 updates.
    EXPECT_LE(app.updates, 626);  // 10 s / 16 ms
    EXPECT_EQ(driver.finish(), 0);
}

TEST_F(MainLoopTest, StepSizeDoesNotChangeThePeriod)
{
    TestApplication app;
    // The argument is the virtual time of one idle turn, a quarter of a millisecond here. The
    // period has to come from the clock: a loop that counted turns would run four times as many
    // frames as with turns of 1 ms.
    FrameDriver driver(0.25);
    driver.start(app);
    driver.runFor(1000.0);
    EXPECT_LE(app.updates, 63);
    EXPECT_GE(app.updates, 62);
    EXPECT_EQ(driver.finish(), 0);
}

TEST_F(MainLoopTest, NoCatchUpFrameAfterAStall)
{
    TestApplication app;
    app.onUpdate = [](TestApplication& a) {
        // The counter already reads 5 inside the fifth update, whose start time is updateTimes[4].
        // Moving the clock here makes that update last 200 ms, more than twelve periods.
        if (a.updates == 5) platform::clock::advanceMilliseconds(200.0);  // a slow frame
        return 0;
    };
    FrameDriver driver;
    driver.start(app);
    driver.runFor(600.0);
    ASSERT_GT(app.updateTimes.size(), 10u);
    // The frame after the stall starts at once; from then on frames are a period apart again.
    double stallEnd = app.updateTimes[4] + 200.0;
    EXPECT_GE(app.updateTimes[5], stallEnd);
    EXPECT_LT(app.updateTimes[5], stallEnd + 2.0);
    // Only the frame at index 5 may follow at once. A shorter gap from index 6 on would mean that
    // the loop was working off the periods missed in the stall.
    for (size_t i = 6; i < app.updateTimes.size(); ++i) {
        EXPECT_GE(app.updateTimes[i] - app.updateTimes[i - 1], 16.0) << i;
    }
    EXPECT_EQ(driver.finish(), 0);
}

TEST_F(MainLoopTest, FrameRateCaptionShowsIdleTurnFigures)
{
    TestApplication app;
    app.showFpsSetting = 1;
    FrameDriver driver;
    driver.start(app);
    EXPECT_EQ(app.idleTurns, 60 + 0);  // set to the target rate before the first idle turn
    driver.runFor(2500.0);
    auto info = platform::windows::windowInfo(app.window);
    // 2500 turns of 1 ms give about 2500 title changes, against some 156 frames in the same time,
    // so the caption follows idle turns and not frames.
    EXPECT_GT(info.titleChanges, 2000);  // set on every idle turn
    // One idle turn per virtual millisecond: about 1000 a second, shown capped at 60.
    EXPECT_EQ(app.displayedFps, 60);
    EXPECT_GE(app.lastIdleTurns, 990);
    EXPECT_LE(app.lastIdleTurns, 1010);
    const std::string prefix = "テスト中-FPS計測";
    ASSERT_EQ(info.title.compare(0, prefix.size(), prefix), 0) << info.title;
    int shown = 0, maximum = 0, target = 0, consumed = 0;
    double absolute = 0.0, sinceStart = 0.0;
    // %n stores the number of characters read and is not counted in the result, hence 5 for six
    // arguments. It is reached only if the closing bracket matched, which lets the next check
    // prove that nothing follows it in the title.
    ASSERT_EQ(std::sscanf(info.title.c_str() + prefix.size(), " FPS[ %d(MAX:%d)/%d ] ABS[ %lf ] APP[ %lf ]%n", &shown,
                          &maximum, &target, &absolute, &sinceStart, &consumed),
              5)
        << info.title;
    EXPECT_EQ(prefix.size() + static_cast<size_t>(consumed), info.title.size()) << info.title;
    EXPECT_EQ(shown, 60);
    // The figure after MAX: is the raw count of idle turns, roughly 1000 here, while the one
    // before it is cut to 60.
    EXPECT_EQ(maximum, app.lastIdleTurns);
    EXPECT_EQ(target, 60);
    // The time is in seconds, so 2500 ms of driven time read as 2.5. The absolute time must be
    // larger because it counts from an earlier point.
    EXPECT_NEAR(sinceStart, 2.5, 0.01);
    EXPECT_GT(absolute, sinceStart);
    // Both times with four decimals.
    std::string tail = info.title.substr(info.title.rfind('.') + 1);
    // Behind the last decimal point stand four digits and " ]", six characters in all.
    ASSERT_EQ(tail.size(), 6u) << info.title;
    EXPECT_EQ(tail.substr(4), " ]");
    EXPECT_EQ(tail.find_first_not_of("0123456789"), 4u);
    EXPECT_EQ(driver.finish(), 0);
}

TEST_F(MainLoopTest, FewIdleTurnsAreShownUncapped)
{
    TestApplication app;
    app.showFpsSetting = 1;
    FrameDriver driver(25.0);  // 40 idle turns a second
    driver.start(app);
    driver.runFor(2100.0);
    EXPECT_GE(app.displayedFps, 39);
    EXPECT_LE(app.displayedFps, 41);
    // 1000 / 25 = 40 turns lie below the cap of 60, so the displayed figure and the raw count
    // agree. The margin of one above allows for a turn on the edge of the second.
    EXPECT_EQ(app.displayedFps, app.lastIdleTurns);
    EXPECT_EQ(driver.finish(), 0);
}

TEST_F(MainLoopTest, CaptionStaysTheTitleWithoutTheFigures)
{
    TestApplication app;
    FrameDriver driver;
    driver.start(app);
    driver.runFor(1500.0);
    auto info = platform::windows::windowInfo(app.window);
    EXPECT_EQ(info.title, "dresmul test");
    // The title alone would not show that the caption had been changed and put back.
    EXPECT_EQ(info.titleChanges, 0);
    EXPECT_EQ(driver.finish(), 0);
}

TEST_F(MainLoopTest, PausedWhileAnotherWindowIsInFront)
{
    TestApplication app;
    app.showFpsSetting = 1;
    FrameDriver driver;
    driver.start(app);
    ASSERT_TRUE(driver.runFrames(3));
    platform::windows::setForeground(platform::windows::foreignWindow());
    driver.runFor(1.0);  // the focus messages arrive
    // The counters are copied only after the loop has seen the focus change. Copied earlier, they
    // could miss a last frame and the comparison would fail.
    int updates = app.updates;
    int titleChanges = platform::windows::windowInfo(app.window).titleChanges;
    driver.runFor(2000.0);
    EXPECT_EQ(app.updates, updates);
    // If only the frames were held back, idle turns would still rewrite the caption and this count
    // would rise.
    EXPECT_EQ(platform::windows::windowInfo(app.window).titleChanges, titleChanges);
    EXPECT_EQ(app.hasFocus, 0);

    // A message arriving meanwhile is handled, but runs no frame.
    FrameDriver::post(app.window, WM_USER + 1);
    driver.runFor(100.0);
    EXPECT_EQ(app.handledMessages.back(), static_cast<UINT>(WM_USER + 1));
    EXPECT_EQ(app.updates, updates);

    platform::windows::setForeground(app.window);
    ASSERT_TRUE(driver.runFrames(3, 1000.0));
    EXPECT_EQ(app.hasFocus, 1);
    EXPECT_EQ(driver.finish(), 0);
}

TEST_F(MainLoopTest, RunsWhileInactiveWithoutThePause)
{
    TestApplication app;
    app.pauseSetting = 0;
    FrameDriver driver;
    driver.start(app);
    platform::windows::setForeground(platform::windows::foreignWindow());
    driver.runFor(500.0);
    // 500 ms hold about 31 periods of 16 ms, so 30 updates show that the loop kept its full rate
    // in the background.
    EXPECT_GE(app.updates, 30);
    EXPECT_EQ(driver.finish(), 0);
}

TEST_F(MainLoopTest, ClearedBackBufferIsReadableAfterAFrame)
{
    TestApplication app;
    app.clearColor = D3DCOLOR_XRGB(0x12, 0x34, 0x56);
    FrameDriver driver;
    driver.start(app);
    ASSERT_TRUE(driver.runFrames(1));
    // D3DCOLOR_XRGB sets the alpha byte to 0xFF, which is why the three components read back as
    // 0xFF123456.
    EXPECT_EQ(FrameDriver::pixel(0, 0), 0xFF123456u);
    EXPECT_EQ(FrameDriver::pixel(799, 599), 0xFF123456u);
    app.clearColor = D3DCOLOR_XRGB(0, 0, 0);
    app.onRender = [](TestApplication& a) {
        // The rectangle is given as two corners, and the second one is exclusive: (29, 39) is the
        // last red pixel, and (30, 39) is already black. The red survives only because onRender
        // draws after the frame's own clear.
        D3DRECT r{10, 20, 30, 40};
        a.device->Clear(1, &r, D3DCLEAR_TARGET, D3DCOLOR_XRGB(255, 0, 0), 1.0f, 0);
    };
    ASSERT_TRUE(driver.runFrames(1));
    EXPECT_EQ(FrameDriver::pixel(10, 20), 0xFFFF0000u);
    EXPECT_EQ(FrameDriver::pixel(29, 39), 0xFFFF0000u);
    EXPECT_EQ(FrameDriver::pixel(30, 39), 0xFF000000u);
    EXPECT_EQ(FrameDriver::pixel(9, 20), 0xFF000000u);
    EXPECT_EQ(driver.frames(), 2u);
    EXPECT_EQ(driver.finish(), 0);
}

TEST_F(MainLoopTest, LostDeviceIsTestedEveryFrameAndRestoredInOrder)
{
    TestApplication app;
    FrameDriver driver;
    driver.start(app);
    ASSERT_TRUE(driver.runFrames(3));
    platform::SoftwareDevice* device = platform::d3d::currentDevice();
    ASSERT_NE(device, nullptr);
    device->lose();
    platform::clock::resetSleepStatistics();
    int updates = app.updates;
    driver.runFor(1000.0);
    EXPECT_EQ(app.deviceLost, 1);
    EXPECT_EQ(app.lastPresent, D3DERR_DEVICELOST);
    // Updates go on; each frame after the loss waits 100 ms and tests the device.
    int lostFrames = app.updates - updates;
    EXPECT_GE(lostFrames, 9);
    EXPECT_LE(lostFrames, 11);
    // The first lost frame learns of the loss only when Present fails, so it has not slept. Each
    // later one sleeps once: ten lost frames give nine sleeps and 900 ms.
    EXPECT_EQ(platform::clock::sleepCount(), static_cast<std::uint64_t>(lostFrames - 1));
    EXPECT_EQ(platform::clock::sleptMilliseconds(), 100u * static_cast<std::uint64_t>(lostFrames - 1));
    EXPECT_EQ(app.count("release"), 0);  // not yet resettable

    device->allowReset();
    ASSERT_TRUE(driver.runUntil([&] { return app.deviceLost == 0; }));
    EXPECT_EQ(app.calls, (std::vector<std::string>{"onCreate", "onStart", "release", "restore"}));
    // A difference of one means that exactly one Reset ran between the two hooks. Direct3D refuses
    // a Reset while default-pool resources are still held, so the release has to come first.
    EXPECT_EQ(app.resetsAtRestore, app.resetsBeforeRelease + 1);  // release, Reset, restore
    ASSERT_TRUE(driver.runFrames(3, 1000.0));
    EXPECT_EQ(app.lastPresent, D3D_OK);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(driver.finish(), 0);
}

TEST_F(MainLoopTest, FailedRestoreIsShownAndTheResetDeviceCountsAsRecovered)
{
    TestApplication app;
    app.restoreResult = -5;
    FrameDriver driver;
    driver.start(app);
    ASSERT_TRUE(driver.runFrames(1));
    platform::d3d::currentDevice()->lose();
    platform::d3d::currentDevice()->allowReset();
    ASSERT_TRUE(driver.runUntil([&] { return app.count("restore") == 1; }));
    // Reset has worked by now, but the error from the restore hook keeps the flag set for this
    // frame.
    EXPECT_EQ(app.deviceLost, 1);
    auto log = boxes();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "DirectX リソースの取得に失敗しました");
    EXPECT_EQ(log[0].caption, "Error(-5)");
    EXPECT_EQ(log[0].flags, MB_OK);
    // The reset itself succeeded: the next test of the device finds it working.
    ASSERT_TRUE(driver.runUntil([&] { return app.deviceLost == 0; }));
    // The hook is not called a second time; the device test alone ends the recovery.
    EXPECT_EQ(app.count("restore"), 1);
    EXPECT_EQ(boxes().size(), 1u);
    ASSERT_TRUE(driver.runFrames(2, 1000.0));
    EXPECT_EQ(driver.finish(), 0);
}

// One way for a recovery to fail: point names the call that is made to fail and code is what it
// returns. The last two fields tell how far an attempt gets and whether the user hears of it.
struct RecoveryFault {
    const char* name;
    const char* point;
    long code;
    const char* box;  // shown on each failing frame, or null
    bool releases;    // the resources are released before the reset
};

// gtest finds this overload by argument-dependent lookup and prints the name in its messages
// instead of the bytes of the struct.
void PrintTo(const RecoveryFault& c, std::ostream* os) { *os << c.name; }

class RecoveryFaultTest : public MainLoopTest, public ::testing::WithParamInterface<RecoveryFault> {};

TEST_P(RecoveryFaultTest, KeepsTheDeviceLostAndRetries)
{
    const RecoveryFault& c = GetParam();
    TestApplication app;
    FrameDriver driver;
    driver.start(app);
    ASSERT_TRUE(driver.runFrames(1));
    platform::d3d::currentDevice()->lose();
    platform::d3d::currentDevice()->allowReset();
    // Armed after a good frame, so start-up is not touched, and active until cleared, so every
    // attempt in the next second fails.
    platform::faults::failAlways(c.point, c.code);
    int updates = app.updates;
    driver.runFor(1000.0);
    EXPECT_EQ(app.deviceLost, 1);
    EXPECT_GT(app.updates, updates + 5);
    auto log = boxes();
    if (c.box) {
        ASSERT_GE(log.size(), 5u);
        EXPECT_EQ(log[0].text, c.box);
        // The cast keeps the signed 32-bit value whatever the width of long: E_FAIL, 0x80004005,
        // is expected as Error(-2147467259).
        EXPECT_EQ(log[0].caption, "Error(" + std::to_string(static_cast<HRESULT>(c.code)) + ")");
    } else {
        EXPECT_TRUE(log.empty());
    }
    // Resources are released just before Reset, so both Reset rows expect it. If the device test
    // itself returns an unexpected error, that step is not reached.
    EXPECT_EQ(app.count("release") > 0, c.releases);
    EXPECT_EQ(app.count("restore"), 0);
    platform::faults::clear(c.point);
    ASSERT_TRUE(driver.runUntil([&] { return app.deviceLost == 0; }));
    // However many attempts failed before, the restore runs once, after the Reset that succeeds.
    EXPECT_EQ(app.count("restore"), 1);
    EXPECT_EQ(driver.finish(), 0);
}

// The two Reset rows differ only in their code: E_FAIL is shown in a box, while a device found
// lost again is retried without one.
INSTANTIATE_TEST_SUITE_P(
    Table, RecoveryFaultTest,
    ::testing::Values(RecoveryFault{"ResetFails", "Reset", E_FAIL, "DirectX デバイスの復元に失敗しました", true},
                      RecoveryFault{"ResetFindsTheDeviceLost", "Reset", D3DERR_DEVICELOST, nullptr, true},
                      RecoveryFault{"TestReportsAnotherError", "TestCooperativeLevel", D3DERR_DRIVERINTERNALERROR,
                                    nullptr, false}),
    [](const ::testing::TestParamInfo<RecoveryFault>& info) { return std::string(info.param.name); });

TEST_F(MainLoopTest, FullScreenDeviceIsLostWhenTheWindowLeavesTheFront)
{
    TestApplication app;
    // With the pause on, no frame would run while the window is away, and no Present would
    // discover the loss.
    app.pauseSetting = 0;
    FrameDriver driver;
    driver.start(app);
    app.fullscreen = 1;
    app.fullscreenState = 1;
    // The flags are set before the device is created again, so the new one is a full-screen
    // device.
    ASSERT_EQ(app.createDevice(), 0);
    ASSERT_TRUE(driver.runFrames(2));
    platform::windows::setForeground(platform::windows::foreignWindow());
    driver.runFor(500.0);
    EXPECT_EQ(app.deviceLost, 1);
    EXPECT_EQ(app.count("release"), 0);  // lost, and not resettable while away
    int updates = app.updates;
    platform::windows::setForeground(app.window);
    ASSERT_TRUE(driver.runUntil([&] { return app.deviceLost == 0; }));
    EXPECT_EQ(app.count("release"), 1);
    EXPECT_EQ(app.count("restore"), 1);
    EXPECT_GT(app.updates, updates);
    EXPECT_EQ(driver.finish(), 0);
}

TEST_F(MainLoopTest, WindowedDeviceIsNotLostByFocus)
{
    TestApplication app;
    app.pauseSetting = 0;
    FrameDriver driver;
    driver.start(app);
    platform::windows::setForeground(platform::windows::foreignWindow());
    driver.runFor(200.0);
    // The focus change and the pause setting match the full-screen test, so the mode of the device
    // alone makes the difference.
    EXPECT_EQ(app.deviceLost, 0);
    EXPECT_EQ(app.lastPresent, D3D_OK);
    EXPECT_EQ(driver.finish(), 0);
}

TEST_F(MainLoopTest, FailedUpdateEndsTheLoopAsAnError)
{
    TestApplication app;
    // The fourth update returns 3. Its frame is not drawn, which leaves 3 renders against 4
    // updates, and the value appears in the box caption while the program itself returns 1.
    app.onUpdate = [](TestApplication& a) { return a.updates == 4 ? 3 : 0; };
    FrameDriver driver;
    driver.start(app);
    EXPECT_TRUE(driver.runToEnd());
    EXPECT_EQ(driver.result(), 1);
    EXPECT_EQ(app.updates, 4);
    EXPECT_EQ(app.renders, 3);
    EXPECT_EQ(app.exits, 0);
    auto log = boxes();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "エラーが発生しました。");
    EXPECT_EQ(log[0].caption, "Error(3)");
    EXPECT_EQ(log[0].flags, MB_OK);
    driver.finish();
}

TEST_F(MainLoopTest, FailedRenderEndsTheLoopAsAnError)
{
    TestApplication app;
    FrameDriver driver;
    driver.start(app);
    ASSERT_TRUE(driver.runFrames(2));
    // The very next Present fails. E_FAIL is not the device-lost code, so the loop ends instead of
    // starting a recovery.
    platform::faults::failNth("Present", 1, E_FAIL);
    EXPECT_TRUE(driver.runToEnd());
    EXPECT_EQ(driver.result(), 1);
    EXPECT_EQ(app.exits, 0);
    auto log = boxes();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "エラーが発生しました。");
    EXPECT_EQ(log[0].caption, kEFailCaption);
    driver.finish();
}

// create and start are the values returned by the two start-up hooks, and calls is the exact
// sequence of hooks expected for them.
struct HookFailure {
    const char* name;
    int create;
    int start;
    std::vector<std::string> calls;
};

void PrintTo(const HookFailure& c, std::ostream* os) { *os << c.name; }

class HookFailureTest : public MainLoopTest, public ::testing::WithParamInterface<HookFailure> {};

TEST_P(HookFailureTest, AbortsStartUpThroughOnExit)
{
    const HookFailure& c = GetParam();
    TestApplication app;
    app.onCreateResult = c.create;
    app.onStartResult = c.start;
    // Start-up fails before the first frame, so the call returns by itself and needs no driver.
    EXPECT_EQ(app.runProgram(), 1);
    EXPECT_EQ(app.calls, c.calls);
    EXPECT_EQ(app.updates, 0);
    EXPECT_TRUE(boxes().empty());
}

// One row returns 1 and the other -1, and both count as failures. A failing onCreate skips
// onStart, yet onExit runs in either case.
INSTANTIATE_TEST_SUITE_P(Table, HookFailureTest,
                         ::testing::Values(HookFailure{"OnCreate", 1, 0, {"onCreate", "onExit"}},
                                           HookFailure{"OnStart", 0, -1, {"onCreate", "onStart", "onExit"}}),
                         [](const ::testing::TestParamInfo<HookFailure>& info) { return std::string(info.param.name); });

TEST_F(MainLoopTest, QuitMessageIsDispatchedAndItsCodeReturned)
{
    TestApplication app;
    FrameDriver driver;
    driver.start(app);
    ASSERT_TRUE(driver.runFrames(1));
    FrameDriver::post(app.window, WM_USER);
    // Windows hands out WM_QUIT only when no posted message is left in the queue, so WM_USER is
    // dispatched first.
    PostQuitMessage(9);
    EXPECT_TRUE(driver.runToEnd());
    EXPECT_EQ(driver.result(), 9);
    ASSERT_GE(app.dispatched.size(), 2u);
    EXPECT_EQ(app.dispatched[app.dispatched.size() - 2], static_cast<UINT>(WM_USER));  // other messages first
    EXPECT_EQ(app.dispatched.back(), static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(app.exits, 1);
    EXPECT_EQ(app.device, nullptr);  // shut down after onExit
}

// The loop of an application without Direct3D.
class WindowOnlyApplication : public WindowApplication {
public:
    int configureWindow() override
    {
        setClientSize(0, 0, 320, 240);
        setWindowNames("dresmulWindowOnly", "window only", "windowonly");
        setWindowedStyle(WS_CAPTION | WS_SYSMENU);
        // Takes the field as it stands when this hook runs, so a test has to set it before the
        // start.
        setPauseWhenInactive(pause);
        return 0;
    }
    int onIdle() override
    {
        ++idles;
        return 0;
    }
    // A nonzero result ends the frame-paced loop with an error box; the loop of the base class
    // must run on regardless.
    int updateFrame() override
    {
        ++updates;
        return 1;  // ignored here
    }
    int renderFrame() override
    {
        ++renders;
        return -1;  // ignored here
    }
    int onExit() override
    {
        ++exits;
        return 0;
    }
    int pause = 0;
    int idles = 0;
    int updates = 0;
    int renders = 0;
    int exits = 0;
};

TEST_F(MainLoopTest, WindowOnlyLoopRunsAFrameOnEveryIdleTurn)
{
    WindowOnlyApplication app;
    app.pause = 1;
    FrameDriver driver;
    driver.start(app);
    EXPECT_TRUE(platform::windows::windowInfo(app.window).visible);  // the base onCreate shows it
    driver.runFor(50.0);
    // A period of 16 ms would allow only four frames in 50 ms, at 0, 16, 32 and 48.
    EXPECT_GE(app.updates, 45);  // no pacing: one frame per idle turn
    EXPECT_EQ(app.updates, app.renders);
    EXPECT_EQ(app.idles, app.updates);
    platform::windows::setForeground(platform::windows::foreignWindow());
    driver.runFor(1.0);
    int updates = app.updates;
    driver.runFor(50.0);
    EXPECT_EQ(app.updates, updates);  // paused while inactive
    // Idle turns go on during the pause, and only updating and drawing stop. Up to the pause the
    // two counts were equal.
    EXPECT_GT(app.idles, updates);
    PostQuitMessage(4);
    EXPECT_TRUE(driver.runToEnd());
    EXPECT_EQ(driver.result(), 4);
    EXPECT_EQ(app.exits, 1);
}

}  // namespace
