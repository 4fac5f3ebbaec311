// GDI drawing on a window's surface: brushes, filled rectangles, 3-D edges
// and text in the context's font and colours.
#include "platform/GdiDrawing.h"
#include "platform/ShiftJis.h"
#include "platform/WindowPainting.h"
#include "tests/platform/windows/ChildWindowTestKit.h"

#include <gtest/gtest.h>

namespace {

class GdiDrawingTest : public windowtest::ChildWindowFixture {
protected:
    void SetUp() override
    {
        ChildWindowFixture::SetUp();
        InvalidateRect(parent, nullptr, TRUE);
        pumpAll();
        dc = GetDC(parent);
        ASSERT_NE(dc, nullptr);
    }
    void TearDown() override
    {
        if (dc != nullptr) ReleaseDC(parent, dc);
        ChildWindowFixture::TearDown();
    }
    std::uint32_t pixel(int x, int y) const { return platform::windows::surfacePixel(parent, x, y); }
    // Pixels of the rectangle that are not the background.
    int inked(const RECT& r) const
    {
        int count = 0;
        for (LONG y = r.top; y < r.bottom; ++y) {
            for (LONG x = r.left; x < r.right; ++x) count += pixel(x, y) != kBackgroundPixel;
        }
        return count;
    }
    HDC dc = nullptr;
};

TEST_F(GdiDrawingTest, BrushesOfEveryKindFill)
{
    struct Case {
        HBRUSH brush;
        std::uint32_t expected;
    } cases[] = {
        {reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)), 0xFFFFFF},
        {reinterpret_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)), 0x808080},
        {GetSysColorBrush(COLOR_BTNFACE), 0xD4D0C8},
        {GetSysColorBrush(COLOR_HIGHLIGHT), 0x0A246A},
    };
    int x = 0;
    for (const Case& c : cases) {
        RECT r{x, 0, x + 10, 10};
        EXPECT_EQ(FillRect(dc, &r, c.brush), 1);
        EXPECT_EQ(pixel(x, 0), c.expected);
        EXPECT_EQ(pixel(x + 9, 9), c.expected);
        EXPECT_EQ(pixel(x + 10, 0), kBackgroundPixel);  // the right edge is outside
        x += 20;
    }
    RECT r{0, 50, 10, 60};
    EXPECT_EQ(FillRect(dc, &r, reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), 1);
    EXPECT_EQ(pixel(0, 50), kBackgroundPixel);
    EXPECT_EQ(FillRect(dc, &r, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(0x12345))), 0);
    HBRUSH solid = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_EQ(FillRect(dc, &r, solid), 1);
    EXPECT_EQ(pixel(5, 55), 0x010203u);
    EXPECT_TRUE(DeleteObject(solid));
    EXPECT_EQ(FillRect(dc, &r, solid), 0);  // gone
    EXPECT_TRUE(DeleteObject(GetSysColorBrush(COLOR_WINDOW)));  // system brushes stay
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
}

TEST_F(GdiDrawingTest, EdgesAreDrawnRingByRing)
{
    RECT r{10, 10, 30, 30};
    EXPECT_TRUE(DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST | BF_MIDDLE));
    EXPECT_EQ(r.left, 12);
    EXPECT_EQ(r.bottom, 28);
    EXPECT_EQ(pixel(10, 10), 0xD4D0C8u);  // outer light
    EXPECT_EQ(pixel(29, 29), 0x404040u);  // outer dark shadow
    EXPECT_EQ(pixel(11, 11), 0xFFFFFFu);  // inner highlight
    EXPECT_EQ(pixel(28, 28), 0x808080u);  // inner shadow
    EXPECT_EQ(pixel(20, 20), 0xD4D0C8u);  // the face
    RECT s{40, 10, 60, 30};
    DrawEdge(dc, &s, BDR_SUNKENOUTER, BF_RECT);
    EXPECT_EQ(s.left, 40);  // not adjusted
    EXPECT_EQ(pixel(40, 10), 0x808080u);
    EXPECT_EQ(pixel(59, 29), 0xFFFFFFu);
    EXPECT_EQ(pixel(50, 20), kBackgroundPixel);
}

TEST_F(GdiDrawingTest, TextIsDrawnInTheContextsColoursFromTheTopOfItsCell)
{
    HFONT font = CreateFontA(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, PROOF_QUALITY,
                             FIXED_PITCH | FF_MODERN, platform::sjisText("ＭＳ ゴシック"));
    ASSERT_NE(font, nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    const char* text = platform::sjisText("情報取得中");
    SIZE extent{};
    ASSERT_TRUE(GetTextExtentPoint32A(dc, text, 10, &extent));
    ASSERT_GT(extent.cx, 40);
    SetBkMode(dc, TRANSPARENT);
    EXPECT_EQ(SetTextColor(dc, RGB(0, 0, 0)), RGB(0, 0, 0));
    EXPECT_TRUE(TextOutA(dc, 20, 30, text, 10));
    RECT cell{20, 30, 20 + extent.cx, 30 + extent.cy};
    EXPECT_GT(inked(cell), 50);
    // Nothing above the cell but the faint edge of a glyph that reaches a row past the face's ascent.
    EXPECT_EQ(inked(RECT{0, 0, 300, 29}), 0);
    EXPECT_EQ(inked(RECT{20 + extent.cx, 30, 300, 30 + extent.cy}), 0);
    // Some pixel is the ink itself.
    bool black = false;
    for (LONG y = cell.top; y < cell.bottom; ++y) {
        for (LONG x = cell.left; x < cell.right; ++x) black = black || pixel(x, y) == 0;
    }
    EXPECT_TRUE(black);
    // Opaque: the cell takes the background colour first.
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(0, 255, 255));
    SetTextColor(dc, RGB(255, 255, 255));
    TextOutA(dc, 20, 100, text, 10);
    EXPECT_EQ(pixel(20, 100), 0x00FFFFu);
    EXPECT_EQ(pixel(19 + extent.cx, 99 + extent.cy), 0x00FFFFu);
    EXPECT_EQ(pixel(20 + extent.cx, 100), kBackgroundPixel);
    // A lone lead byte at the end draws nothing more.
    EXPECT_TRUE(TextOutA(dc, 0, 150, "\x82", 1));
    EXPECT_FALSE(TextOutA(nullptr, 0, 0, "a", 1));
    SelectObject(dc, previous);
    EXPECT_TRUE(DeleteObject(font));
}

}  // namespace
