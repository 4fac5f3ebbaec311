// Painting: update regions, when WM_PAINT comes and for whom, BeginPaint and
// its erasing, clipping, and the window surface the painting lands on.
#include "platform/GdiDrawing.h"
#include "platform/WindowPainting.h"
#include "tests/platform/windows/ChildWindowTestKit.h"

#include <gtest/gtest.h>

namespace {

using windowtest::Seen;
using windowtest::seenMessages;

class PaintingTest : public windowtest::ChildWindowFixture {
protected:
    // Gives the windows in the order their WM_PAINT arrived, with a window listed once for each
    // time it was painted.
    std::vector<HWND> paintedWindows() const
    {
        std::vector<HWND> out;
        for (const Seen& s : seenOf(WM_PAINT)) out.push_back(s.window);
        return out;
    }
    std::uint32_t pixel(int x, int y) const { return platform::windows::surfacePixel(parent, x, y); }
};

TEST_F(PaintingTest, PaintComesWhenNothingElseWaitsAndStaysUntilValidated)
{
    RECT update{};
    // SetUp has already painted the parent, so the test starts with nothing to update.
    EXPECT_FALSE(GetUpdateRect(parent, &update, FALSE));
    PostMessageA(parent, WM_USER, 0, 0);
    RECT part{10, 20, 30, 40};
    InvalidateRect(parent, &part, FALSE);
    RECT more{50, 5, 60, 25};
    InvalidateRect(parent, &more, FALSE);
    EXPECT_TRUE(GetUpdateRect(parent, &update, FALSE));
    // The two rectangles are kept as one bounding box: (10, 20)-(30, 40) joined with (50, 5)-(60,
    // 25) gives (10, 5)-(60, 40).
    EXPECT_EQ(update.left, 10);
    EXPECT_EQ(update.top, 5);
    EXPECT_EQ(update.right, 60);
    EXPECT_EQ(update.bottom, 40);
    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(m.hwnd, parent);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));  // not validated yet: again
    EXPECT_EQ(m.message, static_cast<UINT>(WM_PAINT));
    RECT inside{10, 10, 20, 20};
    ValidateRect(parent, &inside);  // a part of the box keeps the whole box
    // With a null rectangle the call just answers whether anything is left to update.
    EXPECT_TRUE(GetUpdateRect(parent, nullptr, FALSE));
    ValidateRect(parent, nullptr);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(platform::windows::messagesPending(), 0);
    // The quit message comes before painting; a filter without WM_PAINT passes it by.
    InvalidateRect(parent, nullptr, FALSE);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_USER, WM_USER, PM_NOREMOVE));
    PostQuitMessage(0);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
}

TEST_F(PaintingTest, DefaultPaintingErasesWithTheClassBrush)
{
    InvalidateRect(parent, nullptr, TRUE);
    pumpAll();
    auto erases = seenOf(WM_ERASEBKGND);
    // The log was empty after SetUp, so this one erase comes from the invalidation above, when
    // default handling of WM_PAINT begins painting.
    ASSERT_EQ(erases.size(), 1u);
    EXPECT_NE(erases[0].wParam, 0u);  // the paint context
    EXPECT_EQ(pixel(0, 0), kBackgroundPixel);
    // The client area is 300 x 200, so (299, 199) is its last pixel.
    EXPECT_EQ(pixel(299, 199), kBackgroundPixel);
    EXPECT_EQ(pixel(300, 0), 0u);  // outside the surface
    EXPECT_FALSE(GetUpdateRect(parent, nullptr, FALSE));
    // Without erasing asked for, nothing is erased.
    seenMessages().clear();
    InvalidateRect(parent, nullptr, FALSE);
    pumpAll();
    EXPECT_TRUE(seenOf(WM_ERASEBKGND).empty());
    EXPECT_EQ(seenOf(WM_PAINT).size(), 1u);
}

TEST_F(PaintingTest, BeginPaintClipsToTheUpdateBoxAndGetDcDoesNot)
{
    // Gives the whole surface a known colour and leaves no update region, so that the box below is
    // the entire region BeginPaint finds.
    InvalidateRect(parent, nullptr, TRUE);
    pumpAll();
    RECT box{100, 50, 120, 60};
    InvalidateRect(parent, &box, FALSE);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(parent, &ps);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(ps.rcPaint.left, 100);
    EXPECT_EQ(ps.rcPaint.bottom, 60);
    EXPECT_FALSE(ps.fErase);
    RECT all{0, 0, 300, 200};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Fills far more than the box on purpose; the clipping alone decides what turns red. Right and
    // bottom are exclusive, so (119, 59) is the last red pixel and x = 120 keeps the background.
    FillRect(dc, &all, red);
    EndPaint(parent, &ps);
    EXPECT_EQ(pixel(100, 50), 0xFF0000u);
    EXPECT_EQ(pixel(119, 59), 0xFF0000u);
    EXPECT_EQ(pixel(99, 50), kBackgroundPixel);
    EXPECT_EQ(pixel(120, 59), kBackgroundPixel);
    // The update region is empty by now, yet this context reaches the full client area.
    HDC whole = GetDC(parent);
    FillRect(whole, &all, red);
    ReleaseDC(parent, whole);
    EXPECT_EQ(pixel(0, 0), 0xFF0000u);
    EXPECT_EQ(pixel(299, 199), 0xFF0000u);
    EXPECT_TRUE(DeleteObject(red));
    // The red brush is gone, so the one made in SetUp is left; a brush that a test forgets to
    // delete would raise this count.
    EXPECT_EQ(platform::gdi::liveBrushes(), 1);  // the class brush
    EXPECT_EQ(BeginPaint(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x999)), &ps), nullptr);
}

TEST_F(PaintingTest, ParentsPaintBeforeTheChildrenTheyCover)
{
    HWND covered = makeChild(10, 10, 50, 50, 1);
    HWND elsewhere = makeChild(200, 100, 50, 50, 2);
    pumpAll();
    seenMessages().clear();
    // Reaches into the first child, which covers 10 to 59 both ways, and misses the second, which
    // starts at (200, 100).
    RECT part{0, 0, 40, 40};
    InvalidateRect(parent, &part, TRUE);
    pumpAll();
    // Compares order as well as membership: the parent's painting goes over the child's area, so
    // the child has to paint after it.
    EXPECT_EQ(paintedWindows(), (std::vector<HWND>{parent, covered}));
    (void)elsewhere;
    // With WS_CLIPCHILDREN the parent's painting leaves its children alone.
    SetWindowLongA(parent, GWL_STYLE, GetWindowLongA(parent, GWL_STYLE) | WS_CLIPCHILDREN);
    seenMessages().clear();
    InvalidateRect(parent, &part, TRUE);
    pumpAll();
    EXPECT_EQ(paintedWindows(), (std::vector<HWND>{parent}));
}

TEST_F(PaintingTest, ShowingAChildPaintsItAndHidingOrDestroyingItPaintsWhatItCovered)
{
    HWND child = makeChild(10, 20, 30, 40, 1);
    pumpAll();
    EXPECT_EQ(paintedWindows(), (std::vector<HWND>{child}));
    seenMessages().clear();
    ShowWindow(child, SW_HIDE);
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(parent, &update, FALSE));
    // The uncovered box is the child's place in the parent: 10 + 30 = 40 on the right, 20 + 40 =
    // 60 at the bottom.
    EXPECT_EQ(update.left, 10);
    EXPECT_EQ(update.top, 20);
    EXPECT_EQ(update.right, 40);
    EXPECT_EQ(update.bottom, 60);
    pumpAll();
    ShowWindow(child, SW_SHOW);
    // Uses up what is waiting, so that the update region read after DestroyWindow comes from the
    // destruction alone.
    pumpAll();
    DestroyWindow(child);
    EXPECT_TRUE(GetUpdateRect(parent, &update, FALSE));
    EXPECT_EQ(update.right, 40);
    // A hidden child is not painted however invalid it is.
    HWND hidden = makeChild(0, 0, 10, 10, 2, WS_CHILD);
    InvalidateRect(hidden, nullptr, TRUE);
    // Also uses up the parent's update left over from DestroyWindow.
    pumpAll();
    seenMessages().clear();
    pumpAll();
    EXPECT_TRUE(paintedWindows().empty());
}

TEST_F(PaintingTest, AChildsContextDrawsInsideTheChildOnly)
{
    InvalidateRect(parent, nullptr, TRUE);
    pumpAll();
    HWND child = makeChild(250, 150, 100, 100, 1, WS_CHILD | WS_VISIBLE | WS_BORDER);  // reaches past the parent
    pumpAll();
    HDC dc = GetDC(child);
    // In the child's coordinates and larger than the child on every side, so any gap in the
    // clipping would show as green outside it.
    RECT all{-50, -50, 500, 500};
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(dc, &all, green);
    ReleaseDC(child, dc);
    DeleteObject(green);
    EXPECT_EQ(pixel(251, 151), 0x00FF00u);  // inside the frame
    // The child would reach to (349, 249), but the parent's surface ends at (299, 199).
    EXPECT_EQ(pixel(299, 199), 0x00FF00u);
    EXPECT_EQ(pixel(250, 150), 0u);  // the frame, painted by the system in black
    EXPECT_EQ(pixel(249, 150), kBackgroundPixel);
    EXPECT_EQ(pixel(251, 149), kBackgroundPixel);
}

TEST_F(PaintingTest, UpdateWindowPaintsAtOnceAndEachRoundIsShownOnce)
{
    // SetUp has painted already, so the test compares against this count and not against zero.
    std::uint64_t before = platform::windows::surfacePresents();
    InvalidateRect(parent, nullptr, TRUE);
    EXPECT_TRUE(UpdateWindow(parent));
    // No message loop has run since the invalidation: UpdateWindow delivered the paint itself.
    EXPECT_EQ(seenOf(WM_PAINT).size(), 1u);
    EXPECT_FALSE(GetUpdateRect(parent, nullptr, FALSE));
    HWND child = makeChild(0, 0, 10, 10, 1);
    (void)child;
    InvalidateRect(parent, nullptr, TRUE);
    pumpAll();  // the parent and its child paint, then the round is shown
    // One more than at the start, although UpdateWindow painted earlier too: its painting is shown
    // together with this round's.
    EXPECT_EQ(platform::windows::surfacePresents(), before + 1);
    // With nothing left to paint, a further round shows nothing.
    pumpAll();
    EXPECT_EQ(platform::windows::surfacePresents(), before + 1);
    // A null window stands for every top-level window.
    EXPECT_TRUE(InvalidateRect(nullptr, nullptr, FALSE));
    EXPECT_TRUE(GetUpdateRect(parent, nullptr, FALSE));
    EXPECT_FALSE(UpdateWindow(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x999))));
}

}  // namespace
