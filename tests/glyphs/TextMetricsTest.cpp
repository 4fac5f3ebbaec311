// Text metrics and text extents of the Japanese faces the game asks for.
#include "tests/glyphs/FontTestKit.h"
#include "platform/FaultRegistry.h"
#include "tests/support/PlatformFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

namespace {

using fonttest::FontContext;
using fonttest::sjis;

class TextMetricsTest : public testsupport::PlatformFixture {};

struct CellCase {
    const char* face;
    int height;
};

void PrintTo(const CellCase& c, std::ostream* os) { *os << c.face << " at " << c.height << " pixels"; }

class CellHeightTest : public TextMetricsTest, public ::testing::WithParamInterface<CellCase> {};

// A positive height is the cell height: ascent plus descent, and nothing else.
TEST_P(CellHeightTest, PositiveHeightIsTheCellHeight)
{
    FontContext f(GetParam().face, GetParam().height);
    ASSERT_TRUE(f.ok());
    TEXTMETRICA tm = f.metrics();
    EXPECT_EQ(tm.tmHeight, GetParam().height);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_GT(tm.tmAscent, 3 * tm.tmDescent);
    EXPECT_GT(tm.tmDescent, 0);
    EXPECT_GE(tm.tmInternalLeading, 0);
    EXPECT_LT(tm.tmInternalLeading, tm.tmHeight / 4);
    EXPECT_EQ(tm.tmWeight, FW_NORMAL);
    EXPECT_EQ(tm.tmCharSet, SHIFTJIS_CHARSET);
    EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
}

INSTANTIATE_TEST_SUITE_P(GameSizes, CellHeightTest,
                         ::testing::Values(CellCase{"ＭＳ ゴシック", 18}, CellCase{"ＭＳ ゴシック", 21},
                                           CellCase{"ＭＳ ゴシック", 29}, CellCase{"ＭＳ 明朝", 29},
                                           CellCase{"ＭＳ ゴシック", 20}, CellCase{"MS Gothic", 24}),
                         [](const ::testing::TestParamInfo<CellCase>& info) {
                             return "case" + std::to_string(info.index) + "_" + std::to_string(info.param.height);
                         });

// A negative height is the em height: the cell less its internal leading.
TEST_F(TextMetricsTest, NegativeHeightIsTheCharacterHeight)
{
    for (int em : {12, 24, 40}) {
        FontContext f("ＭＳ ゴシック", -em);
        ASSERT_TRUE(f.ok());
        TEXTMETRICA tm = f.metrics();
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, em) << em;
        // A full-width character is one em wide.
        EXPECT_EQ(f.glyphMetrics(fonttest::code("あ")).gmCellIncX, em) << em;
    }
}

TEST_F(TextMetricsTest, HeightZeroIsTheDefaultCell)
{
    FontContext f("ＭＳ ゴシック", 0);
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.metrics().tmHeight, 16);
}

// The message font: 29 high, 14 wide. The width is the average width, that of
// a half-width character; full-width ones are twice as wide.
TEST_F(TextMetricsTest, WidthSetsTheAverageCharacterWidth)
{
    for (const char* face : {"ＭＳ ゴシック", "ＭＳ 明朝"}) {
        FontContext f(face, 29, 14);
        ASSERT_TRUE(f.ok());
        TEXTMETRICA tm = f.metrics();
        EXPECT_EQ(tm.tmHeight, 29) << face;
        EXPECT_EQ(tm.tmAveCharWidth, 14) << face;
        EXPECT_EQ(f.glyphMetrics('A').gmCellIncX, 14) << face;
        EXPECT_EQ(f.glyphMetrics(fonttest::code("漢")).gmCellIncX, 28) << face;
    }
    // Narrower than the face's own proportions.
    FontContext narrow("ＭＳ ゴシック", 29, 7);
    EXPECT_EQ(narrow.glyphMetrics('A').gmCellIncX, 7);
    EXPECT_EQ(narrow.metrics().tmHeight, 29);
}

TEST_F(TextMetricsTest, BoldIsSimulatedOnARegularFace)
{
    FontContext regular("ＭＳ ゴシック", 24);
    FontContext bold("ＭＳ ゴシック", 24, 0, FW_BOLD);
    ASSERT_TRUE(bold.ok());
    platform::fonts::FontDescription d;
    ASSERT_TRUE(platform::fonts::describeFont(bold.font(), &d));
    EXPECT_TRUE(d.syntheticBold);
    EXPECT_EQ(bold.metrics().tmWeight, FW_BOLD);
    EXPECT_EQ(bold.metrics().tmHeight, 24);
    UINT a = fonttest::code("あ");
    EXPECT_EQ(bold.glyphMetrics(a).gmCellIncX, regular.glyphMetrics(a).gmCellIncX + 1);
    EXPECT_GE(bold.glyphMetrics(a).gmBlackBoxX, regular.glyphMetrics(a).gmBlackBoxX);
}

// Cell increments: every full-width character has the same advance, every
// half-width one (ASCII and half-width katakana) half of it, to a pixel.
TEST_F(TextMetricsTest, FullWidthAndHalfWidthIncrements)
{
    FontContext f("ＭＳ ゴシック", 24);
    ASSERT_TRUE(f.ok());
    const int full = f.glyphMetrics(fonttest::code("あ")).gmCellIncX;
    const int half = f.glyphMetrics('A').gmCellIncX;
    EXPECT_GT(full, 0);
    EXPECT_LE(std::abs(full - 2 * half), 1);
    for (const char* c : {"漢", "ア", "Ａ", "。", "ー", "　"}) {
        EXPECT_EQ(f.glyphMetrics(fonttest::code(c)).gmCellIncX, full) << c;
    }
    for (const char* c : {"a", "1", " ", "ｱ", "ﾟ"}) {
        EXPECT_EQ(f.glyphMetrics(fonttest::code(c)).gmCellIncX, half) << c;
    }
    // The proportional face gives Latin letters their own widths.
    FontContext p("ＭＳ Ｐゴシック", 24);
    ASSERT_TRUE(p.ok());
    EXPECT_LT(p.glyphMetrics('i').gmCellIncX, p.glyphMetrics('W').gmCellIncX);
}

TEST_F(TextMetricsTest, ExtentOfMixedShiftJisText)
{
    FontContext f("ＭＳ ゴシック", 24);
    ASSERT_TRUE(f.ok());
    const LONG full = f.glyphMetrics(fonttest::code("あ")).gmCellIncX;
    const LONG half = f.glyphMetrics('A').gmCellIncX;
    struct Case {
        const char* text;
        LONG fulls;
        LONG halves;
    };
    const Case cases[] = {
        {"", 0, 0},
        {"A", 0, 1},
        {"あ", 1, 0},
        {"あいうABC漢字", 5, 3},
        {"ｱｲｳ", 0, 3},           // half-width katakana, one byte each
        {"表示", 2, 0},          // 表 ends in the byte 0x5C
        {"ソ能予", 3, 0},        // all three end in 0x5C
        {"　A　", 2, 1},         // ideographic spaces count
    };
    for (const Case& c : cases) {
        SIZE size = f.extent(sjis(c.text));
        EXPECT_EQ(size.cx, c.fulls * full + c.halves * half) << c.text;
        EXPECT_EQ(size.cy, 24) << c.text;
    }
}

TEST_F(TextMetricsTest, ExtentIsTheSumOfTheCellIncrements)
{
    FontContext f("ＭＳ Ｐゴシック", 21);
    ASSERT_TRUE(f.ok());
    const char* text = "Wiあ、ｶﾞ漢字!";
    std::string s = sjis(text);
    LONG sum = 0;
    for (size_t i = 0; i < s.size();) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        UINT c = b;
        if (platform::isSjisLeadByte(b)) {
            c = (b << 8) | static_cast<unsigned char>(s[i + 1]);
            i += 2;
        } else {
            ++i;
        }
        sum += f.glyphMetrics(c).gmCellIncX;
    }
    EXPECT_EQ(f.extent(s).cx, sum);
}

TEST_F(TextMetricsTest, ExtentCountsBytesAndNeverSplitsAPair)
{
    FontContext f("ＭＳ ゴシック", 24);
    ASSERT_TRUE(f.ok());
    const LONG full = f.glyphMetrics(fonttest::code("あ")).gmCellIncX;
    std::string s = sjis("あい");
    SIZE size{};
    // Three bytes: one character and a lone lead byte, which counts nothing.
    ASSERT_TRUE(GetTextExtentPoint32A(f.dc(), s.c_str(), 3, &size));
    EXPECT_EQ(size.cx, full);
    ASSERT_TRUE(GetTextExtentPoint32A(f.dc(), s.c_str(), 0, &size));
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 24);
    // A pair that is no character counts nothing either.
    std::string broken = "\x85\x40" + sjis("あ");
    EXPECT_EQ(f.extent(broken).cx, full);
    EXPECT_FALSE(GetTextExtentPoint32A(f.dc(), s.c_str(), -1, &size));
    EXPECT_FALSE(GetTextExtentPoint32A(f.dc(), s.c_str(), 2, nullptr));
}

TEST_F(TextMetricsTest, FaultsFailTheCalls)
{
    FontContext f("ＭＳ ゴシック", 24);
    ASSERT_TRUE(f.ok());
    TEXTMETRICA tm{};
    SIZE size{};
    platform::faults::failNth("GetTextMetricsA", 1);
    EXPECT_FALSE(GetTextMetricsA(f.dc(), &tm));
    EXPECT_TRUE(GetTextMetricsA(f.dc(), &tm));
    platform::faults::failNth("GetTextExtentPoint32A", 1);
    EXPECT_FALSE(GetTextExtentPoint32A(f.dc(), "A", 1, &size));
    platform::faults::failNth("CreateFontA", 1);
    EXPECT_EQ(fonttest::makeFont("ＭＳ ゴシック", 24), nullptr);
    platform::faults::failNth("CreateCompatibleDC", 1);
    EXPECT_EQ(CreateCompatibleDC(nullptr), nullptr);
}

}  // namespace
