// Glyph text into tiled textures with a tiny bitmap face made by the test:
// exact boxes, advances and coverage, whatever faces are installed.
#include "graphics/TextureManager.h"
#include "graphics/TiledTexture.h"
#include "platform/FaultRegistry.h"
#include "platform/FontServices.h"
#include "platform/ShiftJis.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/BdfFace.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using pixelstest::hex;
using pixelstest::texel;

constexpr std::uint32_t kUntouched = 0x12345678;

// A 20-pixel face: ascent 16, descent 4. Every glyph but the blank ones is a
// solid block of ink (full coverage), so its box is exactly where it lands.
std::string blockFace()
{
    const std::vector<testsupport::BdfGlyph> glyphs = {
        {"space", 0x20, 10, 1, 1, 0, 0, {"00"}},
        {"A", 0x41, 10, 8, 12, 1, 0, std::vector<std::string>(12, "FF")},
        {"B", 0x42, 12, 4, 4, 2, 6, std::vector<std::string>(4, "F0")},
        {"a-hiragana", 0x3042, 20, 16, 18, 2, -2, std::vector<std::string>(18, "FFFF")},
        {"i-hiragana", 0x3044, 20, 12, 12, 4, 0, std::vector<std::string>(12, "FFF0")},
        {"ideographic-space", 0x3000, 20, 1, 1, 0, 0, {"00"}},
        {"a-halfwidth", 0xFF71, 10, 4, 4, 3, 5, std::vector<std::string>(4, "F0")},
    };
    return testsupport::bdfFace({"BlockTest", 20, 16, 4, 100}, glyphs);
}

std::string sjis(const char* utf8) { return platform::utf8ToSjis(utf8); }

// A box of ink in picture coordinates: [x0, x1) x [y0, y1).
struct Ink {
    int x0, y0, x1, y1;
    bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

class GlyphTextTest : public pixelstest::DeviceFixture {
protected:
    static void SetUpTestSuite()
    {
        scratch_ = new testsupport::ScratchDirectory;
        added_ = testsupport::installBdfFace(*scratch_, "block.bdf", blockFace());
    }
    static void TearDownTestSuite()
    {
        delete scratch_;
        scratch_ = nullptr;
    }
    void SetUp() override
    {
        DeviceFixture::SetUp();
        ASSERT_EQ(added_, 1);
        font = CreateFontA(20, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, "BlockTest");
        ASSERT_NE(font, nullptr);
        manager = std::make_unique<TextureManager>(device, 800, 600);
        texture = manager->createTiledTexture(800, 600);
        texture->fill(kUntouched);
    }
    void TearDown() override
    {
        manager.reset();
        if (font != nullptr) DeleteObject(font);
        EXPECT_EQ(platform::fonts::liveContexts(), 0);
        DeviceFixture::TearDown();
    }

    SIZE draw(const std::string& text, int x, int y, DWORD colour, int alignX = 0, int alignY = 0, int boxW = 0,
              int boxH = 0)
    {
        SIZE extent{-1, -1};
        texture->drawText(text.c_str(), x, y, colour, font, alignX, alignY, &extent, boxW, boxH);
        return extent;
    }

    // Every texel of the box [bx, bx + w) x [by, by + h) is the ink value inside
    // one of the ink boxes and 0 elsewhere; the texels around the box are untouched.
    void expectBox(int bx, int by, int w, int h, const std::vector<Ink>& ink, std::uint32_t inkValue)
    {
        int wrong = 0;
        for (int y = by - 2; y < by + h + 2; ++y)
            for (int x = bx - 2; x < bx + w + 2; ++x) {
                if (x < 0 || y < 0 || x >= 800 || y >= 600) continue;
                std::uint32_t want = kUntouched;
                if (x >= bx && x < bx + w && y >= by && y < by + h) {
                    want = 0;
                    for (const Ink& i : ink)
                        if (i.contains(x, y)) want = inkValue;
                }
                if (texel(*texture, x, y) != want && ++wrong <= 5) {
                    ADD_FAILURE() << "texel " << x << "," << y << " is " << hex(texel(*texture, x, y)) << ", want "
                                  << hex(want);
                }
            }
        EXPECT_EQ(wrong, 0);
    }

    HFONT font = nullptr;
    std::unique_ptr<TextureManager> manager;
    TiledTexture* texture = nullptr;
    static testsupport::ScratchDirectory* scratch_;
    static int added_;
};

testsupport::ScratchDirectory* GlyphTextTest::scratch_ = nullptr;
int GlyphTextTest::added_ = 0;

TEST_F(GlyphTextTest, TwoLettersOnATransparentBoxWithFullCoverageAt251)
{
    SIZE extent = draw("AA", 0, 0, 0xFFFFFFFF);
    EXPECT_EQ(extent.cx, 20);
    EXPECT_EQ(extent.cy, 20);
    // 'A': 8 x 12 ink, one pixel right of the pen, its top 12 above the baseline at 16.
    expectBox(0, 0, 20, 20, {{1, 4, 9, 16}, {11, 4, 19, 16}}, 0xFBFFFFFFu);
}

TEST_F(GlyphTextTest, ColourAlphaScalesTheCoverageAndRgbIsTheColours)
{
    struct Case {
        DWORD colour;
        std::uint32_t ink;
    };
    const Case cases[] = {
        {0x80FFFFFF, 0x7DFFFFFF},  // 251 x 128 / 255 = 125
        {0xFF102030, 0xFB102030},
        {0x01FFFFFF, 0x00FFFFFF},  // alpha 0: the texel keeps its cleared value
    };
    for (const Case& c : cases) {
        texture->fill(kUntouched);
        draw("A", 100, 50, c.colour);
        expectBox(100, 50, 10, 20, {{101, 54, 109, 66}}, c.ink == 0x00FFFFFF ? 0u : c.ink);
    }
}

TEST_F(GlyphTextTest, NewlineDoublesTheBoxAndRestartsAtPenZero)
{
    std::string text = "AB\nA";
    SIZE measured{};
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, font);
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &measured);
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    SIZE extent = draw(text, 30, 40, 0xFFFFFFFF);
    EXPECT_EQ(extent.cx, measured.cx);
    EXPECT_EQ(extent.cy, 20);
    // 'B' after 'A' at pen 10: 4 x 4 at x + 2, top 10 above the baseline.
    // The second line's 'A' at pen 0, one measured line (20) lower.
    expectBox(30, 40, measured.cx, 40, {{31, 44, 39, 56}, {42, 46, 46, 50}, {31, 64, 39, 76}}, 0xFBFFFFFFu);
}

TEST_F(GlyphTextTest, CentredBoxOf100By20At400x300LandsAt350x290)
{
    draw("A", 400, 300, 0xFFFFFFFF, 1, 1, 100, 20);
    expectBox(350, 290, 100, 20, {{351, 294, 359, 306}}, 0xFBFFFFFFu);
    texture->fill(kUntouched);
    draw("A", 400, 300, 0xFFFFFFFF, 2, 2, 100, 20);  // right and bottom
    expectBox(300, 280, 100, 20, {{301, 284, 309, 296}}, 0xFBFFFFFFu);
}

TEST_F(GlyphTextTest, IdeographicSpaceAdvancesWithoutDrawing)
{
    SIZE extent = draw(sjis("あ　い"), 0, 0, 0xFFFFFFFF);
    EXPECT_EQ(extent.cx, 60);
    // あ: 16 x 18 at pen + 2, top 16 above the baseline; い at pen 40: 12 x 12 at + 4.
    expectBox(0, 0, 60, 20, {{2, 0, 18, 18}, {44, 4, 56, 16}}, 0xFBFFFFFFu);
}

TEST_F(GlyphTextTest, HalfWidthKatakanaIsItsOneByteGlyph)
{
    std::string text = sjis("ｱA");
    ASSERT_EQ(text.size(), 2u);
    SIZE extent = draw(text, 0, 0, 0xFFFFFFFF);
    EXPECT_EQ(extent.cx, 20);
    expectBox(0, 0, 20, 20, {{3, 7, 7, 11}, {11, 4, 19, 16}}, 0xFBFFFFFFu);
}

TEST_F(GlyphTextTest, SpaceIsNotDrawnButAdvances)
{
    draw("A A", 0, 0, 0xFFFFFFFF);
    expectBox(0, 0, 30, 20, {{1, 4, 9, 16}, {21, 4, 29, 16}}, 0xFBFFFFFFu);
}

TEST_F(GlyphTextTest, SmallerBoxCutsTheTextAndASecondTextReplacesTheFirst)
{
    draw("AAAA", 0, 0, 0xFFFFFFFF, 0, 0, 15, 10);
    expectBox(0, 0, 15, 10, {{1, 4, 9, 10}, {11, 4, 15, 10}}, 0xFBFFFFFFu);
    // A second text over part of the first box replaces it there (a copy, not a blend).
    draw("B", 5, 0, 0xFF0000FF, 0, 0, 10, 10);
    EXPECT_EQ(texel(*texture, 4, 5), 0xFBFFFFFFu);
    EXPECT_EQ(texel(*texture, 6, 5), 0u);
    EXPECT_EQ(texel(*texture, 7, 6), 0xFB0000FFu);  // 'B': 4 x 4 at pen + 2, rows 6 to 9
    EXPECT_EQ(texel(*texture, 10, 9), 0xFB0000FFu);
    EXPECT_EQ(texel(*texture, 11, 5), 0u);
    EXPECT_EQ(texel(*texture, 14, 5), 0u);
}

TEST_F(GlyphTextTest, BoxesAtTheTextureEdgesAreCut)
{
    draw("AA", -5, -6, 0xFFFFFFFF);
    expectBox(0, 0, 15, 14, {{0, 0, 4, 10}, {6, 0, 14, 10}}, 0xFBFFFFFFu);
    draw("AA", 790, 590, 0xFFFFFFFF);
    EXPECT_EQ(texel(*texture, 791, 594), 0xFBFFFFFFu);
    EXPECT_EQ(texel(*texture, 798, 599), 0xFBFFFFFFu);
    EXPECT_EQ(texel(*texture, 799, 599), 0u);
}

TEST_F(GlyphTextTest, BoxLargerThanTheTextSurfaceIsCutToIt)
{
    // A 300 x 200 canvas stages text at 512 x 256.
    TextureManager small(device, 300, 200);
    TiledTexture* big = small.createTiledTexture(1024, 512);
    big->fill(kUntouched);
    std::string longText(80, 'A');  // its glyphs run far past the surface
    big->drawText(longText.c_str(), 0, 0, 0xFFFFFFFF, font, 0, 0, nullptr, 2000, 1000);
    EXPECT_EQ(texel(*big, 1, 4), 0xFBFFFFFFu);
    EXPECT_EQ(texel(*big, 501, 4), 0xFBFFFFFFu);
    EXPECT_EQ(texel(*big, 511, 255), 0u);
    EXPECT_EQ(texel(*big, 512, 4), kUntouched);
    EXPECT_EQ(texel(*big, 0, 256), kUntouched);
    // Newlines that grow the box past the surface are cut as well.
    std::string lines;
    for (int i = 0; i < 30; ++i) lines += "A\n";
    big->drawText(lines.c_str(), 600, 0, 0xFFFFFFFF, font, 0, 0, nullptr, 0, 0);
    EXPECT_EQ(texel(*big, 601, 244), 0xFBFFFFFFu);  // line 12 starts at 240
    EXPECT_EQ(texel(*big, 601, 264), kUntouched);
}

TEST_F(GlyphTextTest, GlyphsThatCannotBeSuppliedAreSkipped)
{
    // The size query of the first 'A' fails: its advance is unknown, so the pen stays.
    platform::faults::failNth("GetGlyphOutlineA", 1);
    draw("AA", 0, 0, 0xFFFFFFFF);
    expectBox(0, 0, 20, 20, {{1, 4, 9, 16}}, 0xFBFFFFFFu);
    // The bitmap of the first 'A' fails after its size came: the pen advances.
    texture->fill(kUntouched);
    platform::faults::failNth("GetGlyphOutlineA", 2);
    draw("AA", 0, 0, 0xFFFFFFFF);
    expectBox(0, 0, 20, 20, {{11, 4, 19, 16}}, 0xFBFFFFFFu);
}

TEST_F(GlyphTextTest, FailuresOfTheContextAndTheSurfaceLocks)
{
    // No device context: nothing at all, not even the extent.
    platform::faults::failNth("CreateCompatibleDC", 1);
    SIZE extent = draw("A", 0, 0, 0xFFFFFFFF);
    EXPECT_EQ(extent.cx, -1);
    EXPECT_EQ(texel(*texture, 0, 0), kUntouched);

    // The glyph lock fails: the cleared box is copied without glyphs.
    platform::faults::failNth("Surface.LockRect", 2);
    draw("A", 0, 0, 0xFFFFFFFF);
    expectBox(0, 0, 10, 20, {}, 0);

    // A tile that cannot be locked keeps its texels.
    texture->fill(kUntouched);
    platform::faults::failNth("Texture.LockRect", 1);
    draw("AA", 250, 0, 0xFFFFFFFF);
    EXPECT_EQ(texel(*texture, 251, 4), kUntouched);
    EXPECT_EQ(texel(*texture, 261, 4), 0xFBFFFFFFu);
}

TEST_F(GlyphTextTest, WithoutAFontTheContextsOwnFontIsUsed)
{
    SIZE extent{};
    texture->drawText("A", 0, 0, 0xFFFFFFFF, nullptr, 0, 0, &extent, 0, 0);
    EXPECT_GT(extent.cx, 0);
    EXPECT_GT(extent.cy, 0);
}

TEST_F(GlyphTextTest, ALoneLeadByteAtTheEndReadsNothingBeyondTheText)
{
    std::string text = "A";
    text += static_cast<char>(0x82);
    auto* heap = new char[text.size() + 1];
    std::copy(text.begin(), text.end(), heap);
    heap[text.size()] = '\0';
    texture->drawText(heap, 0, 0, 0xFFFFFFFF, font, 0, 0, nullptr, 0, 0);
    delete[] heap;
    EXPECT_EQ(texel(*texture, 1, 4), 0xFBFFFFFFu);
}

}  // namespace
