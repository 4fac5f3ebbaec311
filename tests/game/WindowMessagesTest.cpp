// Window messages of the game: the close question in each close state, the
// pointer block a frame sees, the display-mode switch from its three sources,
// the shortcut-overlay key and the swallowed messages.
#include "platform/InputMethod.h"
#include "platform/WindowServices.h"
#include "tests/game/GameTestKit.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using gametest::RecordingScreen;

// Puts a game under the harness, feeds it keys, pointer events and window messages, and compares
// the state it leaves in the game object. Input is queued first and frames are run afterwards,
// because the effects are read once a frame has taken the input. The pointer tests begin with
// startOnTitle, which leaves the list of snapshots empty, so index 0 is the first frame after the
// test's own input. The two parameterised suites keep the triggering action in each row as a
// function on the harness and share one test body.
class WindowMessagesTest : public testsupport::GameFixture {
protected:
    // Starts the game and puts it on a title screen whose run step records
    // the pointer block as each frame sees it.
    void startOnTitle()
    {
        // Stores a copy of the pointer block, since a later frame changes the block itself.
        title.onRun = [this](GameApplication& g) { seen.push_back(g.mouse); };
        game().setScreen(SCREEN_TITLE, &title);
        harness().start();
        ASSERT_TRUE(harness().runFrames(2));
        // The mode and step are forced by hand, so the title's run step is reached without playing
        // through what comes before it.
        game().screenMode = SCREEN_TITLE;
        game().screenStep = STEP_RUN;
        // One frame runs in the forced state and its snapshot is thrown away, so that setting up
        // adds nothing to what a test counts.
        ASSERT_TRUE(harness().runFrames(1));
        seen.clear();
    }

    // A member and not a local, because the game is given its address and frames still run after
    // startOnTitle has returned.
    RecordingScreen title;
    std::vector<MouseState> seen;
};

// ---- close requests ----------------------------------------------------------

struct CloseCase {
    // Also becomes the test name's suffix, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    int modeBefore;
    std::function<void(testsupport::GameHarness&)> request;
    int answer;  // 0: none queued
    int questions;
    bool quits;
    int modeAfter;
};

// GoogleTest finds this by argument type and prints the case name in failures instead of the raw
// bytes of the struct.
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class CloseStateTest : public WindowMessagesTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseStateTest, AsksAsTheCloseStateSays)
{
    const CloseCase& c = GetParam();
    // Without the boot, whose settings file would hide the exit's.
    gametest::unplugScreens(game());
    harness().start();
    ASSERT_TRUE(harness().runFrames(3));
    // Set after the first frames and before the request, so the request meets exactly the state of
    // the row.
    game().closeConfirmMode = c.modeBefore;
    // The answer has to be waiting before the request, because the box is answered while the
    // frames below run.
    if (c.answer != 0) harness().answer(c.answer);
    c.request(harness());
    // The result is not checked, since in the quitting rows the game ends within these frames.
    harness().runFrames(3);
    auto boxes = harness().boxes();
    // With no box the loop below checks nothing, so in the rows that expect no question this count
    // is the whole check.
    ASSERT_EQ(static_cast<int>(boxes.size()), c.questions);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.text, "終了しますか？");
        EXPECT_EQ(box.caption, "終了確認");
        EXPECT_EQ(box.flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
        EXPECT_EQ(box.owner, game().window);
    }
    EXPECT_EQ(harness().finished(), c.quits);
    EXPECT_EQ(game().closeConfirmMode, c.modeAfter);
    if (c.quits) {
        EXPECT_EQ(harness().result(), 0);
        EXPECT_TRUE(harness().directory().exists("config/conf.dat"));
    } else {
        // Looked at while the game is still running; only then is it ended with finish().
        EXPECT_FALSE(harness().directory().exists("config/conf.dat"));
        EXPECT_EQ(harness().finish(), 0);
    }
}

void closeMessage(testsupport::GameHarness& h) { h.close(); }
void escapeKey(testsupport::GameHarness& h) { h.keyDown(VK_ESCAPE); }
void quitCommand(testsupport::GameHarness& h) { h.command(ID_QUIT); }

// In CLOSE_ASK each request brings one box: Yes quits and leaves CLOSE_CONFIRMED, No returns to
// CLOSE_ASK. In CLOSE_ASKING and CLOSE_CONFIRMED a request quits without a box and the mode stays
// as it was. The rows with Yes expect one question, not two, so quitting after the answer must not
// ask again.
INSTANTIATE_TEST_SUITE_P(
    Table, CloseStateTest,
    ::testing::Values(CloseCase{"CloseAskedNoStays", CLOSE_ASK, closeMessage, IDNO, 1, false, CLOSE_ASK},
                      CloseCase{"CloseAskedYesQuitsAfterOneBox", CLOSE_ASK, closeMessage, IDYES, 1, true,
                                CLOSE_CONFIRMED},
                      CloseCase{"CloseWhileAskingQuitsAtOnce", CLOSE_ASKING, closeMessage, 0, 0, true, CLOSE_ASKING},
                      CloseCase{"CloseAfterYesElsewhereQuitsAtOnce", CLOSE_CONFIRMED, closeMessage, 0, 0, true,
                                CLOSE_CONFIRMED},
                      CloseCase{"EscapeThenYesQuitsAfterOneBox", CLOSE_ASK, escapeKey, IDYES, 1, true,
                                CLOSE_CONFIRMED},
                      CloseCase{"EscapeThenNoStays", CLOSE_ASK, escapeKey, IDNO, 1, false, CLOSE_ASK},
                      CloseCase{"QuitCommandThenYesQuits", CLOSE_ASK, quitCommand, IDYES, 1, true, CLOSE_CONFIRMED},
                      CloseCase{"EscapeWhileAskingQuitsAtOnce", CLOSE_ASKING, escapeKey, 0, 0, true, CLOSE_ASKING}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the pointer -------------------------------------------------------------

TEST_F(WindowMessagesTest, ADownAndUpInOneFrameIsAClick)
{
    // A failed ASSERT inside the helper only returns from the helper; this wrapper makes it end
    // the test as well.
    ASSERT_NO_FATAL_FAILURE(startOnTitle());
    // Both events are queued before any frame runs, so one frame takes them together: it reports
    // the click while leftDown is already 0.
    harness().leftDown(40, 50);
    harness().leftUp(40, 50);
    ASSERT_TRUE(harness().runFrames(2));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].leftClicked());
    EXPECT_EQ(seen[0].leftDown, 0);
    // The next frame has no event; the up state stays.
    EXPECT_FALSE(seen[1].leftClicked());
    EXPECT_EQ(seen[1].leftEvent, 0);
    // leftUp is still 1 here although leftClicked() is false, so the up state alone does not make
    // a click.
    EXPECT_EQ(seen[1].leftUp, 1);
}

TEST_F(WindowMessagesTest, AButtonHeldOverFramesIsAPressUntilItsUp)
{
    ASSERT_NO_FATAL_FAILURE(startOnTitle());
    harness().rightDown(1, 1);
    // Frame 0 takes the press and frame 1 only sees the button held: the event flag falls from 1
    // to 0 while rightDown stays 1. The release then arrives in frame 2.
    ASSERT_TRUE(harness().runFrames(2));
    harness().rightUp(1, 1);
    ASSERT_TRUE(harness().runFrames(1));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].rightEvent, 1);
    EXPECT_EQ(seen[0].rightDown, 1);
    EXPECT_EQ(seen[1].rightEvent, 0);
    EXPECT_EQ(seen[1].rightDown, 1);
    EXPECT_TRUE(seen[2].rightClicked());
    EXPECT_EQ(seen[2].rightDown, 0);
    EXPECT_EQ(seen[2].leftEvent, 0);
}

TEST_F(WindowMessagesTest, AMoveSetsThePointerAndTheMovedByteForOneFrame)
{
    ASSERT_NO_FATAL_FAILURE(startOnTitle());
    // The last pixel of the 800 x 600 client area, so the far edge must come through unchanged.
    harness().mouseMove(799, 599);
    ASSERT_TRUE(harness().runFrames(2));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].x, 799);
    EXPECT_EQ(seen[0].y, 599);
    EXPECT_EQ(seen[0].moved, 1);
    EXPECT_EQ(seen[1].moved, 0);
    EXPECT_EQ(seen[1].x, 799);
}

TEST_F(WindowMessagesTest, TheWheelValueLastsOneFrame)
{
    ASSERT_NO_FATAL_FAILURE(startOnTitle());
    // Two notches of 120 towards the user; the negative sign has to survive.
    harness().wheel(-240, 10, 20);
    ASSERT_TRUE(harness().runFrames(2));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].wheel, -240);
    EXPECT_EQ(seen[1].wheel, 0);
}

TEST_F(WindowMessagesTest, AClickAfterAWheelTurnActsAtThePointersClientPosition)
{
    ASSERT_NO_FATAL_FAILURE(startOnTitle());
    // The window lies away from the screen's origin, so screen and client points differ.
    POINT screen{300, 250};
    // Windows gives wheel messages in screen coordinates and button messages in client
    // coordinates. The two checks below make sure that the points really differ, as otherwise a
    // missing conversion would go unnoticed.
    ClientToScreen(game().window, &screen);
    ASSERT_NE(screen.x, 300);
    ASSERT_NE(screen.y, 250);
    harness().wheel(120, 300, 250);
    // The wheel turn gets a frame of its own, so seen[0] shows the position it left and seen[1]
    // that of the click.
    ASSERT_TRUE(harness().runFrames(1));
    harness().leftDown(300, 250);
    harness().leftUp(300, 250);
    ASSERT_TRUE(harness().runFrames(1));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].wheel, 120);
    EXPECT_EQ(seen[0].x, 300);
    EXPECT_EQ(seen[0].y, 250);
    EXPECT_TRUE(seen[1].leftClicked());
    EXPECT_EQ(seen[1].x, 300);
    EXPECT_EQ(seen[1].y, 250);
}

// ---- display mode --------------------------------------------------------------

struct ToggleCase {
    const char* name;
    // Called twice in each test, once to enter full screen and once to leave it.
    std::function<void(testsupport::GameHarness&)> toggle;
};

void PrintTo(const ToggleCase& c, std::ostream* os) { *os << c.name; }

class DisplayToggleTest : public WindowMessagesTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(DisplayToggleTest, FlipsTheDisplayAndTheScreenLetters)
{
    harness().start();
    ASSERT_TRUE(harness().runFrames(3));
    HWND window = game().window;
    const auto before = platform::windows::windowInfo(window);
    // frameSize is what the borders and title bar add around the client area: a window 806 wide
    // would give 806 - 800 = 6.
    EXPECT_EQ(game().frameSize.width, (before.windowRect.right - before.windowRect.left) - 800);
    EXPECT_EQ(game().frameSize.height, (before.windowRect.bottom - before.windowRect.top) - 600);
    ASSERT_GT(game().frameSize.height, 0);

    GetParam().toggle(harness());
    ASSERT_TRUE(harness().runFrames(1));
    EXPECT_EQ(game().fullscreenState, 1);
    EXPECT_EQ(game().fullscreen, 1);
    EXPECT_EQ(game().displayModeChanged, 1);
    // Entries 47 and 48 trade letters with each switch: 'c' and 'n' in full screen, 'n' and 'c' in
    // the window.
    EXPECT_EQ(game().radioLetters[47], 'c');
    EXPECT_EQ(game().radioLetters[48], 'n');
    EXPECT_EQ(platform::windows::windowInfo(window).style, static_cast<DWORD>(WS_POPUP | WS_VISIBLE));
    // The saved screen choice is the configuration screen's alone (here the default).
    EXPECT_EQ(game().systemData.screenButton, 48);

    // Cleared by hand, otherwise the 1 left by the first switch would satisfy the check after the
    // second.
    game().displayModeChanged = 0;
    GetParam().toggle(harness());
    ASSERT_TRUE(harness().runFrames(1));
    EXPECT_EQ(game().fullscreenState, 0);
    EXPECT_EQ(game().fullscreen, 0);
    EXPECT_EQ(game().displayModeChanged, 1);
    EXPECT_EQ(game().radioLetters[47], 'n');
    EXPECT_EQ(game().radioLetters[48], 'c');
    const auto after = platform::windows::windowInfo(window);
    EXPECT_EQ(after.style, before.style);
    EXPECT_EQ(after.clientRect.right - after.clientRect.left, 800);
    EXPECT_EQ(after.clientRect.bottom - after.clientRect.top, 600);
    const int width = after.windowRect.right - after.windowRect.left;
    const int height = after.windowRect.bottom - after.windowRect.top;
    // The restored window is centred on the screen: 806 wide on a screen of 1920 it starts at
    // (1920 - 806) / 2 = 557.
    EXPECT_EQ(after.windowRect.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    EXPECT_EQ(after.windowRect.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    EXPECT_TRUE(harness().boxes().empty());
}

// Every source makes the full round trip, so one that could only enter full screen would fail on
// the way back.
INSTANTIATE_TEST_SUITE_P(
    Sources, DisplayToggleTest,
    ::testing::Values(ToggleCase{"AltEnter", [](testsupport::GameHarness& h) { h.keyDown(VK_RETURN, true); }},
                      ToggleCase{"TitleBarDoubleClick",
                                 [](testsupport::GameHarness& h) { h.post(WM_NCLBUTTONDBLCLK, 2 /* on the caption */); }},
                      ToggleCase{"MaximiseBox", [](testsupport::GameHarness& h) { h.sysCommand(SC_MAXIMIZE); }},
                      ToggleCase{"DisplayCommand", [](testsupport::GameHarness& h) { h.command(1); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowMessagesTest, EnterWithoutAltSwitchesNothing)
{
    harness().start();
    ASSERT_TRUE(harness().runFrames(3));
    // The same key as in the AltEnter row, but without the second argument that marks Alt as held.
    harness().keyDown(VK_RETURN);
    ASSERT_TRUE(harness().runFrames(1));
    EXPECT_EQ(game().fullscreenState, 0);
    EXPECT_EQ(game().displayModeChanged, 0);
}

// ---- other keys and messages -----------------------------------------------------

TEST_F(WindowMessagesTest, HOpensTheOverlayAndHAgainAsksItToClose)
{
    harness().start();
    ASSERT_TRUE(harness().runFrames(3));
    harness().keyDown('H');
    ASSERT_TRUE(harness().runFrames(1));
    EXPECT_EQ(game().shortcutOn, 1);
    EXPECT_EQ(game().shortcutState, SHORTCUT_BUILD);
    // Moved on by hand, so the second key press meets a running overlay and not one still being
    // built.
    game().shortcutState = SHORTCUT_RUN;
    harness().keyDown('H');
    ASSERT_TRUE(harness().runFrames(1));
    // Still 1, because the key only requests the closing through shortcutState.
    EXPECT_EQ(game().shortcutOn, 1);
    EXPECT_EQ(game().shortcutState, SHORTCUT_CLOSE);
}

TEST_F(WindowMessagesTest, TheKanjiKeyAndUnknownCommandsDoNothing)
{
    harness().start();
    ASSERT_TRUE(harness().runFrames(3));
    harness().keyDown(VK_KANJI);
    // Command 1, which switches the display in the table above, is left out here; these numbers
    // must change nothing.
    harness().command(6);
    harness().command(5);
    harness().command(2);
    ASSERT_TRUE(harness().runFrames(2));
    EXPECT_TRUE(harness().boxes().empty());
    EXPECT_EQ(game().shortcutOn, 0);
    EXPECT_EQ(game().fullscreenState, 0);
    EXPECT_FALSE(harness().finished());
}

TEST_F(WindowMessagesTest, SwallowedMessagesAnswerZero)
{
    harness().start();
    ASSERT_TRUE(harness().runFrames(3));
    HWND window = game().window;
    // SendMessageA calls the window procedure directly and returns its answer, so no frame has to
    // run in between.
    EXPECT_EQ(SendMessageA(window, WM_KEYDOWN, 'Q', 0), 0);
    // A zero answer without the default handling keeps Windows from starting the screen saver or,
    // in the next line, turning the monitor off.
    EXPECT_EQ(SendMessageA(window, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
    EXPECT_EQ(SendMessageA(window, WM_SYSCOMMAND, SC_MONITORPOWER, 2), 0);
    EXPECT_EQ(SendMessageA(window, WM_KILLFOCUS, 0, 0), 0);
    EXPECT_EQ(game().hasFocus, 0);
    EXPECT_EQ(SendMessageA(window, WM_SETFOCUS, 0, 0), 0);
    EXPECT_EQ(game().hasFocus, 1);
    HIMC context = ImmGetContext(window);
    // Opened first, so that finding it closed afterwards shows that the notification closed it.
    ImmSetOpenStatus(context, TRUE);
    EXPECT_EQ(SendMessageA(window, WM_IME_NOTIFY, 0, 0), 0);
    EXPECT_FALSE(ImmGetOpenStatus(context));
    ImmReleaseContext(window, context);
    EXPECT_FALSE(harness().finished());
}

}  // namespace
