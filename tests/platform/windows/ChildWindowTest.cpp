// Child windows: made inside a window of ours, found by id, destroyed with
// their parent, and the pointer messages that go to the child under the
// pointer or to the window holding the capture.
#include "platform/CommonControls.h"
#include "platform/windows/WindowInternals.h"
#include "tests/platform/windows/ChildWindowTestKit.h"

#include <gtest/gtest.h>

namespace {

using windowtest::point;
using windowtest::seenMessages;

// Drives real window calls on a parent and its children and checks the handles, rectangles and
// messages that result. The fixture supplies the parent, makes the children and pumps the queue,
// and the messages that windows receive collect in one shared log. A test that looks at messages
// therefore acts or posts first, pumps where the message was queued, and then reads the log. Where
// earlier messages would disturb the result, the log is cleared just before the step under test.
class ChildWindowTest : public windowtest::ChildWindowFixture {};

TEST_F(ChildWindowTest, AChildLivesInItsParentsClientArea)
{
    HWND child = makeChild(20, 30, 100, 40, 77);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_EQ(GetParent(parent), nullptr);
    EXPECT_EQ(GetDlgCtrlID(child), 77);
    EXPECT_EQ(GetDlgItem(parent, 77), child);
    EXPECT_EQ(GetDlgItem(parent, 78), nullptr);
    EXPECT_TRUE(IsWindowVisible(child));
    auto info = platform::windows::windowInfo(child);
    // The rectangle has the coordinates given to makeChild, with right and bottom one past the
    // last pixel: 20 + 100 = 120 and 30 + 40 = 70. The client rectangle below starts at zero, so
    // its right and bottom are the plain width and height.
    EXPECT_EQ(info.windowRect.left, 20);
    EXPECT_EQ(info.windowRect.top, 30);
    EXPECT_EQ(info.windowRect.right, 120);
    EXPECT_EQ(info.windowRect.bottom, 70);
    RECT client{};
    GetClientRect(child, &client);
    EXPECT_EQ(client.right, 100);
    EXPECT_EQ(client.bottom, 40);
    // The control id is no menu: a child has no menu bar in its frame.
    EXPECT_EQ(platform::windows::topLevelWindows(), (std::vector<HWND>{parent}));
    // A child needs a window of ours as its parent.
    EXPECT_EQ(makeChild(0, 0, 10, 10, 1, WS_CHILD, GetDesktopWindow()), nullptr);
    // Only the parent is hidden; the child keeps its own visible style, but counts as visible only
    // while its ancestors are too.
    ShowWindow(parent, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(child));
}

TEST_F(ChildWindowTest, TheSystemControlClassesNeedNoRegistration)
{
    // The two spellings of the button class check that class names are matched without regard to
    // case.
    const char* names[] = {"BUTTON", "button", PROGRESS_CLASSA, WC_TREEVIEWA};
    for (const char* name : names) {
        HWND control = CreateWindowExA(0, name, "", WS_CHILD, 0, 0, 50, 20, parent, nullptr, nullptr, nullptr);
        ASSERT_NE(control, nullptr) << name;
        char className[64] = {};
        EXPECT_GT(GetClassNameA(control, className, sizeof className), 0);
    }
    // Called only after the loop, so the controls above had to be created without it.
    InitCommonControls();
    EXPECT_EQ(CreateWindowExA(0, "NoSuchControl", "", WS_CHILD, 0, 0, 5, 5, parent, nullptr, nullptr, nullptr),
              nullptr);
}

TEST_F(ChildWindowTest, DestroyingTheParentDestroysItsChildrenAfterItsOwnDestroy)
{
    HWND child = makeChild(0, 0, 10, 10, 1);
    HWND grandchild = makeChild(0, 0, 5, 5, 2, WS_CHILD | WS_VISIBLE, child);
    ASSERT_NE(grandchild, nullptr);
    // Drops what creating the windows logged, so that the order below holds the destruction alone.
    seenMessages().clear();
    EXPECT_TRUE(DestroyWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(grandchild));
    std::vector<std::pair<HWND, UINT>> order;
    for (const auto& s : windowtest::seenMessages()) order.emplace_back(s.window, s.message);
    // WM_DESTROY runs from the parent down, while the children still exist, and WM_NCDESTROY comes
    // back up from the innermost window. A parent can thus still reach its children in its
    // WM_DESTROY handler.
    EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{{parent, WM_DESTROY},
                                                          {child, WM_DESTROY},
                                                          {grandchild, WM_DESTROY},
                                                          {grandchild, WM_NCDESTROY},
                                                          {child, WM_NCDESTROY},
                                                          {parent, WM_NCDESTROY}}));
}

TEST_F(ChildWindowTest, PointerMessagesGoToTheChildUnderThePointer)
{
    HWND below = makeChild(10, 10, 100, 100, 1);
    HWND above = makeChild(50, 50, 100, 100, 2);  // made later: on top where they overlap
    HWND hidden = makeChild(0, 150, 50, 50, 3, WS_CHILD);
    HWND disabled = makeChild(200, 0, 50, 50, 4, WS_CHILD | WS_VISIBLE | WS_DISABLED);
    (void)hidden;
    (void)disabled;
    // The point is in the parent's client area, and the target's coordinates are that point less
    // its origin. (60, 70) lies in both overlapping children and goes to the later one as (60 -
    // 50, 70 - 50) = (10, 20). (149, 149) is that child's last pixel. (10, 160) is over the hidden
    // child and (210, 10) over the disabled one, so both stay with the parent unchanged.
    struct Case {
        int x, y;
        HWND target;
        int targetX, targetY;
    } cases[] = {
        {20, 30, below, 10, 20}, {60, 70, above, 10, 20},  {149, 149, above, 99, 99},
        {5, 5, parent, 5, 5},    {10, 160, parent, 10, 160}, {210, 10, parent, 210, 10},
    };
    for (const Case& c : cases) {
        // Empties the queue before the log, or a message left from the previous case could be
        // counted in this one.
        pumpAll();
        seenMessages().clear();
        platform::windows::internal::post(parent, WM_LBUTTONDOWN, MK_LBUTTON, point(c.x, c.y));
        pumpAll();
        auto downs = seenOf(WM_LBUTTONDOWN);
        // Exactly one window may get the press, not the child and the parent both; the check is
        // fatal because downs[0] is read next.
        ASSERT_EQ(downs.size(), 1u) << c.x << "," << c.y;
        EXPECT_EQ(downs[0].window, c.target) << c.x << "," << c.y;
        EXPECT_EQ(downs[0].lParam, point(c.targetX, c.targetY)) << c.x << "," << c.y;
    }
}

TEST_F(ChildWindowTest, TheCaptureTakesThePointerWhereverItIs)
{
    HWND child = makeChild(100, 100, 20, 20, 1);
    // SetCapture returns the previous holder, and there is none yet.
    EXPECT_EQ(SetCapture(child), nullptr);
    EXPECT_EQ(GetCapture(), child);
    platform::windows::internal::post(parent, WM_MOUSEMOVE, 0, point(5, 8));
    pumpAll();
    auto moves = seenOf(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].window, child);
    // The position is relative to the capturing child even outside it: 5 - 100 = -95 and 8 - 100 =
    // -92. Negative values must survive the packing into lParam as signed 16-bit halves.
    EXPECT_EQ(moves[0].lParam, point(-95, -92));
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    SetCapture(child);
    // Destroying the holder must end the capture, or later pointer messages would be aimed at a
    // dead handle.
    DestroyWindow(child);
    EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
