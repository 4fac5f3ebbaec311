// The system's controls as child windows: the progress bar's messages and
// fill, push-button clicks and their drawing, the empty tree view.
#include "platform/CommonControls.h"
#include "platform/GdiDrawing.h"
#include "platform/ShiftJis.h"
#include "platform/windows/WindowInternals.h"
#include "platform/WindowPainting.h"
#include "tests/platform/windows/ChildWindowTestKit.h"

#include <gtest/gtest.h>

namespace {

using windowtest::point;
using windowtest::seenMessages;

class ControlsTest : public windowtest::ChildWindowFixture {
protected:
    // For a WS_CHILD window the menu parameter carries the control's id, which comes back in the
    // low word of WM_COMMAND.
    HWND make(const char* className, const char* text, DWORD style, int x, int y, int width, int height, int id)
    {
        return CreateWindowExA(0, className, text, style, x, y, width, height, parent,
                               reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
    }
    // Coordinates count from the parent's client area, not from the control's own corner.
    std::uint32_t pixel(int x, int y) const { return platform::windows::surfacePixel(parent, x, y); }
    static constexpr std::uint32_t kFace = 0xD4D0C8;
    static constexpr std::uint32_t kHighlight = 0x0A246A;
};

// One message to the bar: answer is what the message itself returns, often the old value, and
// position is what PBM_GETPOS gives after it.
struct ProgressCase {
    const char* label;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT answer;
    int position;  // afterwards
};

TEST_F(ControlsTest, TheProgressBarAnswersItsMessages)
{
    HWND bar = make(PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, 5);
    ASSERT_NE(bar, nullptr);
    // One bar, one message after the other: range 0 to 100, step 10, position 0 to begin with.
    const ProgressCase steps[] = {
        {"initialPosition", PBM_GETPOS, 0, 0, 0, 0},
        {"stepByTen", PBM_STEPIT, 0, 0, 0, 10},
        {"setStepTo30", PBM_SETSTEP, 30, 0, 10, 10},
        {"stepBy30", PBM_STEPIT, 0, 0, 10, 40},
        {"setPosition", PBM_SETPOS, 95, 0, 40, 95},
        {"stepPastTheTop", PBM_STEPIT, 0, 0, 95, 25},  // 125 starts over: (125 - 0) % 100
        {"aboveTheRange", PBM_SETPOS, 150, 0, 25, 100},
        {"newRange", PBM_SETRANGE, 0, MAKELPARAM(10, 50), MAKELONG(0, 100), 50},
        {"belowTheRange", PBM_SETPOS, 3, 0, 50, 10},
        {"setStepTo1", PBM_SETSTEP, 1, 0, 30, 10},
        {"stepByOne", PBM_STEPIT, 0, 0, 10, 11},
    };
    // The rows build on each other and cannot be reordered: setStepTo1 answers 30 because
    // setStepTo30 came earlier, and newRange pulls the position from 100 down to its new top of
    // 50.
    for (const ProgressCase& c : steps) {
        EXPECT_EQ(SendMessageA(bar, c.message, c.wParam, c.lParam), c.answer) << c.label;
        EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), c.position) << c.label;
    }
}

TEST_F(ControlsTest, TheSmoothBarFillsToItsPosition)
{
    HWND bar = make(PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE | PBS_SMOOTH, 10, 10, 102, 20, 5);
    SendMessageA(bar, PBM_SETPOS, 25, 0);
    pumpAll();
    // The sunken edge, then 100 pixels inside: a quarter filled.
    EXPECT_EQ(pixel(10, 10), 0x808080u);
    // The last pixel of the bar: 10 + 102 - 1 = 111 across and 10 + 20 - 1 = 29 down.
    EXPECT_EQ(pixel(111, 29), 0xFFFFFFu);
    EXPECT_EQ(pixel(11, 15), kHighlight);
    // With 100 columns for a range of 100, one position is one column: position 25 fills x = 11 to
    // 35, and 36 still shows the face.
    EXPECT_EQ(pixel(35, 15), kHighlight);
    EXPECT_EQ(pixel(36, 15), kFace);
    SendMessageA(bar, PBM_SETPOS, 100, 0);
    pumpAll();
    EXPECT_EQ(pixel(110, 15), kHighlight);
    // In blocks without PBS_SMOOTH: gaps between them.
    HWND blocks = make(PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, 10, 50, 102, 20, 6);
    SendMessageA(blocks, PBM_SETPOS, 50, 0);
    pumpAll();
    int bar_ = 0, gap = 0;
    // Sorts the 48 pixels of one row into highlight and everything else. The limits below are
    // loose, so the test does not fix the exact width of blocks and gaps.
    for (int x = 12; x < 60; ++x) (pixel(x, 60) == kHighlight ? bar_ : gap) += 1;
    EXPECT_GT(bar_, 30);
    EXPECT_GT(gap, 2);
    // Half of the inner 100 columns ends near x = 60, so x = 100 lies well past the fill.
    EXPECT_EQ(pixel(100, 60), kFace);
}

TEST_F(ControlsTest, AButtonClicksWhenReleasedOverItself)
{
    HWND button = make("BUTTON", platform::sjisText("ゲームを開始"), WS_CHILD | WS_VISIBLE, 100, 100, 180, 30, 8203);
    ASSERT_NE(button, nullptr);
    pumpAll();
    // Empties the log so that the WM_COMMAND count below belongs to this click alone.
    seenMessages().clear();
    using platform::windows::internal::post;
    // Posted to the parent in its coordinates: (150, 110) falls in the button, which covers x 100
    // to 279 and y 100 to 129, so the press has to find its way to the child.
    post(parent, WM_LBUTTONDOWN, MK_LBUTTON, point(150, 110));
    pumpAll();
    EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0), BST_PUSHED);
    // The capture keeps mouse messages coming to the button when the pointer leaves it, which the
    // second half of this test depends on.
    EXPECT_EQ(GetCapture(), button);
    post(parent, WM_LBUTTONUP, 0, point(150, 112));
    pumpAll();
    EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0), 0);
    EXPECT_EQ(GetCapture(), nullptr);
    auto commands = seenOf(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].window, parent);
    // The low word is the control's id, the high word the notification code.
    EXPECT_EQ(commands[0].wParam, MAKEWPARAM(8203, BN_CLICKED));
    EXPECT_EQ(commands[0].lParam, reinterpret_cast<LPARAM>(button));

    // Pressed, then released away from it: no click, and it is up again.
    seenMessages().clear();
    post(parent, WM_LBUTTONDOWN, MK_LBUTTON, point(150, 110));
    post(parent, WM_MOUSEMOVE, MK_LBUTTON, point(10, 10));
    pumpAll();
    // Leaving the button already lifts it, while the mouse button is still held down.
    EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0), 0);
    post(parent, WM_LBUTTONUP, 0, point(10, 10));
    pumpAll();
    EXPECT_TRUE(seenOf(WM_COMMAND).empty());
    // BM_CLICK clicks at once.
    SendMessageA(button, BM_CLICK, 0, 0);
    // No pumping is needed: the notification reaches the parent's procedure before SendMessageA
    // returns.
    EXPECT_EQ(seenOf(WM_COMMAND).size(), 1u);
}

TEST_F(ControlsTest, AButtonDrawsItsFaceEdgesAndLabel)
{
    HWND button = make("BUTTON", platform::sjisText("終了"), WS_CHILD | WS_VISIBLE, 100, 100, 80, 24, 1);
    pumpAll();
    EXPECT_EQ(pixel(100, 100), 0xD4D0C8u);  // outer light
    EXPECT_EQ(pixel(101, 101), 0xFFFFFFu);
    EXPECT_EQ(pixel(179, 123), 0x404040u);
    EXPECT_EQ(pixel(104, 104), 0xD4D0C8u);
    int dark = 0;
    for (int y = 104; y < 120; ++y) {
        // Compared as one number, so red decides first. The area lies inside the edges, and
        // 0x404040, the dark edge colour, would not count.
        for (int x = 120; x < 160; ++x) dark += pixel(x, y) < 0x404040;
    }
    EXPECT_GT(dark, 10);  // the label in the middle
    SendMessageA(button, BM_SETSTATE, TRUE, 0);
    pumpAll();
    EXPECT_EQ(pixel(100, 100), 0x808080u);  // pushed in
    EXPECT_EQ(pixel(101, 101), 0x404040u);
}

TEST_F(ControlsTest, TheTreeViewIsAWhiteListInItsFrame)
{
    HWND tree = make(WC_TREEVIEWA, "", WS_CHILD | WS_VISIBLE | WS_BORDER, 60, 25, 200, 150, 8100);
    ASSERT_NE(tree, nullptr);
    pumpAll();
    EXPECT_EQ(pixel(60, 25), 0x000000u);
    // The frame is one pixel wide on a box from (60, 25) to (259, 174), so white begins at (61,
    // 26) and ends at (258, 173).
    EXPECT_EQ(pixel(259, 174), 0x000000u);
    EXPECT_EQ(pixel(61, 26), 0xFFFFFFu);
    EXPECT_EQ(pixel(258, 173), 0xFFFFFFu);
    EXPECT_EQ(pixel(59, 25), kBackgroundPixel);
}

}  // namespace
