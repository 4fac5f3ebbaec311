// Close requests (title bar, quit commands, accelerators), the quit
// question, the swallowed system commands and the quit signals.
#include "platform/MessageBox.h"
#include "tests/support/FrameDriver.h"
#include "tests/support/TestApplication.h"
#include "tests/support/WindowFixture.h"
#include "tests/window/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>

namespace {

using testsupport::FrameDriver;
using testsupport::TestApplication;
using windowtest::boxes;

// Sends window messages, commands and signals to a running TestApplication and checks whether it
// asks, keeps running or quits. A test starts the application through a FrameDriver, queues the
// answer for a coming question, posts the message and runs frames so that the loop handles it. The
// results are read from the message box log, the close mode and the exit count. An answer has to
// be queued before the frame that handles the message, since the question is answered from that
// queue.
class CloseConfirmationTest : public testsupport::WindowFixture {};

// One row of the close table: the starting mode, the message to post, and the number of questions,
// the outcome and the mode expected afterwards.
struct CloseCase {
    const char* name;
    int mode;
    UINT message;
    WPARAM wParam;
    int answer;  // queued answer, 0 for none
    int questions;
    bool quits;
    int modeAfter;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class CloseTableTest : public CloseConfirmationTest, public ::testing::WithParamInterface<CloseCase> {};

// Traced for AskNoKeepsRunning: IDNO is queued, WM_CLOSE is posted, one box is logged, the driver
// is not finished and the mode is still CLOSE_ASK. Ending the run through finish() must then add
// no second box.
TEST_P(CloseTableTest, AsksAsTheModeSays)
{
    const CloseCase& c = GetParam();
    TestApplication app;
    app.closeModeSetting = c.mode;
    FrameDriver driver;
    driver.start(app);
    ASSERT_TRUE(driver.runFrames(3));
    // Rows that expect no question queue nothing, so no unused answer is left behind.
    if (c.answer != 0) platform::msgbox::queueAnswer(c.answer);
    FrameDriver::post(app.window, c.message, c.wParam, 0);
    // The result is not checked, because in the quitting rows the loop ends before three frames
    // have run.
    driver.runFrames(3);
    auto log = boxes();
    // The count is asserted first, so a missing or extra question stops the test before the
    // details are compared.
    ASSERT_EQ(static_cast<int>(log.size()), c.questions);
    for (const auto& box : log) {
        EXPECT_EQ(box.text, "終了しますか？");
        EXPECT_EQ(box.caption, "終了確認");
        EXPECT_EQ(box.flags, MB_YESNO | MB_ICONQUESTION);
    }
    if (!log.empty()) {
        EXPECT_EQ(platform::msgbox::log()[0].owner, app.window);
    }
    EXPECT_EQ(driver.finished(), c.quits);
    EXPECT_EQ(app.closeConfirmMode, c.modeAfter);
    if (c.quits) {
        EXPECT_EQ(driver.finish(), 0);
        EXPECT_EQ(app.exits, 1);
        EXPECT_TRUE(IsWindow(app.window));  // WM_CLOSE does not destroy the window
    } else {
        EXPECT_EQ(app.exits, 0);
        EXPECT_EQ(driver.finish(), 0);
        EXPECT_EQ(static_cast<int>(boxes().size()), c.questions);  // no question for the quit message
    }
}

// Commands 0 and ID_QUIT both count as close requests, while command 5 does nothing. With
// MAKELONG(ID_QUIT, 1) the command is still ID_QUIT, because it is taken from the low word alone.
// Only a yes in CLOSE_ASK changes the mode; the three other modes quit without a box and stay as
// they are.
INSTANTIATE_TEST_SUITE_P(
    Table, CloseTableTest,
    ::testing::Values(
        CloseCase{"AskNoKeepsRunning", CLOSE_ASK, WM_CLOSE, 0, IDNO, 1, false, CLOSE_ASK},
        CloseCase{"AskYesQuits", CLOSE_ASK, WM_CLOSE, 0, IDYES, 1, true, CLOSE_CONFIRMED},
        CloseCase{"EscapeCommandAsksOnce", CLOSE_ASK, WM_COMMAND, 0, IDYES, 1, true, CLOSE_CONFIRMED},
        CloseCase{"QuitCommandAsksOnce", CLOSE_ASK, WM_COMMAND, ID_QUIT, IDYES, 1, true, CLOSE_CONFIRMED},
        CloseCase{"QuitCommandNoKeepsRunning", CLOSE_ASK, WM_COMMAND, ID_QUIT, IDNO, 1, false, CLOSE_ASK},
        CloseCase{"AcceleratorHighWordIgnored", CLOSE_ASK, WM_COMMAND, MAKELONG(ID_QUIT, 1), IDYES, 1, true,
                  CLOSE_CONFIRMED},
        CloseCase{"OtherCommandIgnored", CLOSE_ASK, WM_COMMAND, 5, 0, 0, false, CLOSE_ASK},
        CloseCase{"NoQuestionMode", CLOSE_NO_QUESTION, WM_CLOSE, 0, 0, 0, true, CLOSE_NO_QUESTION},
        CloseCase{"AskingMode", CLOSE_ASKING, WM_CLOSE, 0, 0, 0, true, CLOSE_ASKING},
        CloseCase{"ConfirmedMode", CLOSE_CONFIRMED, WM_CLOSE, 0, 0, 0, true, CLOSE_CONFIRMED},
        CloseCase{"NoQuestionCommand", CLOSE_NO_QUESTION, WM_COMMAND, ID_QUIT, 0, 0, true, CLOSE_NO_QUESTION}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST_F(CloseConfirmationTest, NoThenYesAsksTwiceAndQuitsOnce)
{
    TestApplication app;
    FrameDriver driver;
    driver.start(app);
    // One answer is queued for each close, right before it, so the first question gets the no and
    // the second the yes.
    platform::msgbox::queueAnswer(IDNO);
    FrameDriver::post(app.window, WM_CLOSE);
    ASSERT_TRUE(driver.runFrames(2));
    EXPECT_EQ(boxes().size(), 1u);
    int updates = app.updates;
    platform::msgbox::queueAnswer(IDYES);
    FrameDriver::post(app.window, WM_CLOSE);
    EXPECT_TRUE(driver.runToEnd());
    EXPECT_EQ(boxes().size(), 2u);
    EXPECT_EQ(driver.result(), 0);
    EXPECT_EQ(app.exits, 1);
    // After the yes at most one more update may run: with 10 updates counted before it, 10 or 11
    // pass and 12 fails.
    EXPECT_LE(app.updates, updates + 1);
}

TEST_F(CloseConfirmationTest, EscapeAcceleratorAsksThroughCommandZero)
{
    TestApplication app;
    // The hook installs the key table: Escape gives command 0, Alt+Enter command 1 and H command
    // 3.
    app.configure = [](TestApplication& a) {
        ACCEL entries[] = {{FVIRTKEY, VK_ESCAPE, 0}, {FVIRTKEY | FALT, VK_RETURN, 1}, {FVIRTKEY, 'H', 3}};
        a.setAccelerators(CreateAcceleratorTableA(entries, 3));
    };
    FrameDriver driver;
    driver.start(app);
    // H and Alt+Enter reach the handler as commands 3 and 1.
    FrameDriver::post(app.window, WM_KEYDOWN, 'H', 0);
    // Bit 29 of lParam is the context code, which Windows sets when Alt is held during the key
    // press.
    FrameDriver::post(app.window, WM_SYSKEYDOWN, VK_RETURN, 1 << 29);
    FrameDriver::post(app.window, WM_KEYDOWN, VK_RETURN, 0);  // Enter without Alt is no command
    ASSERT_TRUE(driver.runFrames(2));
    // The commands arrive in the order the keys were posted, and plain Enter adds no third entry.
    EXPECT_EQ(app.commands, (std::vector<WORD>{3, 1}));
    EXPECT_TRUE(boxes().empty());

    platform::msgbox::queueAnswer(IDYES);
    FrameDriver::post(app.window, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(driver.runToEnd());
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(app.commands.back(), 0);
    EXPECT_EQ(app.exits, 1);
    // The test created the table, so it frees it, after the loop that translated keys with it has
    // ended.
    DestroyAcceleratorTable(app.accelerators);
}

TEST_F(CloseConfirmationTest, ScreenSaverAndMonitorPowerAreSwallowed)
{
    TestApplication app;
    FrameDriver driver;
    driver.start(app);
    using platform::windows::monitorPowerDownRequests;
    using platform::windows::screenSaverStartRequests;
    // The default procedure acts on both requests...
    const int saverBefore = screenSaverStartRequests();
    // The counters may already hold requests from before, so the checks compare with these
    // starting values and not with zero.
    const int powerBefore = monitorPowerDownRequests();
    // Calling the default procedure directly proves that the counters react. Without this step,
    // the unchanged counts further down would prove nothing.
    DefWindowProcA(app.window, WM_SYSCOMMAND, SC_SCREENSAVE, 0);
    DefWindowProcA(app.window, WM_SYSCOMMAND, SC_MONITORPOWER, 2);
    ASSERT_EQ(screenSaverStartRequests(), saverBefore + 1);
    ASSERT_EQ(monitorPowerDownRequests(), powerBefore + 1);
    // ...but through the application's window they never reach it.
    EXPECT_EQ(SendMessageA(app.window, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
    EXPECT_EQ(SendMessageA(app.window, WM_SYSCOMMAND, SC_MONITORPOWER, 2), 0);
    EXPECT_EQ(SendMessageA(app.window, WM_SYSCOMMAND, SC_MONITORPOWER, 1), 0);
    EXPECT_EQ(screenSaverStartRequests(), saverBefore + 1);
    EXPECT_EQ(monitorPowerDownRequests(), powerBefore + 1);
    // Only the exact values are swallowed: low bits set pass on to the default procedure.
    SendMessageA(app.window, WM_SYSCOMMAND, SC_SCREENSAVE | 2, 0);
    // Windows reserves the low four bits of the command, so 0xF142 still means SC_SCREENSAVE
    // (0xF140) to the default procedure. The count is now two above the start: one from the direct
    // call and one from here.
    EXPECT_EQ(screenSaverStartRequests(), saverBefore + 2);
    EXPECT_TRUE(platform::windows::screenSaverInhibited());
    // SC_CLOSE is not swallowed: the default handling turns it into WM_CLOSE (and a question).
    platform::msgbox::queueAnswer(IDNO);
    SendMessageA(app.window, WM_SYSCOMMAND, SC_CLOSE, 0);
    // No frame runs in between, so the question was asked within the SendMessageA call.
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(driver.finish(), 0);
}

TEST_F(CloseConfirmationTest, FocusMessagesTrackTheFocus)
{
    TestApplication app;
    FrameDriver driver;
    driver.start(app);
    ASSERT_TRUE(driver.runFrames(1));
    EXPECT_EQ(app.hasFocus, 1);
    // Posted messages wait in the queue, so a frame has to run before the flag can change.
    FrameDriver::post(app.window, WM_KILLFOCUS);
    ASSERT_TRUE(driver.runFrames(1));
    EXPECT_EQ(app.hasFocus, 0);
    FrameDriver::post(app.window, WM_SETFOCUS);
    ASSERT_TRUE(driver.runFrames(1));
    EXPECT_EQ(app.hasFocus, 1);
    EXPECT_EQ(driver.finish(), 0);
}

TEST_F(CloseConfirmationTest, DestroyingTheWindowQuits)
{
    TestApplication app;
    FrameDriver driver;
    driver.start(app);
    // The message is posted on its own, without a call to DestroyWindow, so this covers the
    // reaction to the message.
    FrameDriver::post(app.window, WM_DESTROY);
    EXPECT_TRUE(driver.runToEnd());
    EXPECT_EQ(driver.result(), 0);
    EXPECT_EQ(app.exits, 1);
}

class QuitSignalTest : public CloseConfirmationTest, public ::testing::WithParamInterface<int> {};

TEST_P(QuitSignalTest, EndsTheProgramAsAConfirmedQuit)
{
    TestApplication app;
    FrameDriver driver;
    driver.start(app);
    ASSERT_TRUE(driver.runFrames(2));
    // std::raise returns after the handler has run, so the request is already recorded when the
    // loop continues.
    std::raise(GetParam());
    EXPECT_TRUE(driver.runToEnd());
    EXPECT_EQ(driver.result(), 0);
    EXPECT_EQ(app.exits, 1);
    EXPECT_TRUE(boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalTest, ::testing::Values(SIGTERM, SIGINT));

TEST_F(CloseConfirmationTest, SignalHandlingEndsWithTheLastWindow)
{
    struct sigaction before;
    // With a null new action, sigaction only reads the current handler and changes nothing.
    sigaction(SIGTERM, nullptr, &before);
    {
        TestApplication app;
        FrameDriver driver;
        driver.start(app);
        struct sigaction during;
        sigaction(SIGTERM, nullptr, &during);
        EXPECT_NE(during.sa_handler, before.sa_handler);
        EXPECT_EQ(driver.finish(), 0);
    }
    // The block above has ended, so the application and driver are destroyed and the earlier
    // handler must be back.
    struct sigaction after;
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
