// Layout with a tiny bitmap face made by the test: exact advances, boxes and
// bits, independent of the shapes of any installed face.
#include "tests/platform/fonts/FontTestKit.h"
#include "tests/support/BdfFace.h"
#include "tests/support/PlatformFixture.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fonttest::code;
using fonttest::identity;

// A 16-pixel face: ascent 13, descent 3; half-width cells of 8, full-width of 16.
std::string gridFace()
{
    // Each row gives a name, code point, advance, box width and height, the box's offset from the
    // origin, then one hex string per bitmap row. A row's bits start at the high end, so FC is six
    // set bits in A's box of 6. The offset counts up from the baseline, so g with -3 hangs three
    // rows below it.
    const std::vector<testsupport::BdfGlyph> glyphs = {
        {"space", 0x20, 8, 1, 1, 0, 0, {"00"}},
        {"A", 0x41, 8, 6, 10, 1, 0, {"FC", "84", "84", "84", "84", "84", "84", "84", "84", "FC"}},
        {"g", 0x67, 8, 5, 7, 1, -3, {"F8", "88", "88", "F8", "08", "08", "F8"}},
        {"a-hiragana", 0x3042, 16, 14, 14, 1, -1, std::vector<std::string>(14, "FFFC")},
        {"ideographic-space", 0x3000, 16, 1, 1, 0, 0, {"00"}},
        {"a-halfwidth", 0xFF71, 8, 4, 4, 2, 2, {"F0", "90", "90", "F0"}},
    };
    return testsupport::bdfFace({"GridTest", 16, 13, 3, 80}, glyphs);
}

// Installs the grid face once for the whole suite and checks before each test that it was added.
// The scratch directory and the count are static because they outlive the fixture object made for
// a single test.
class SyntheticFaceTest : public testsupport::PlatformFixture {
protected:
    static void SetUpTestSuite()
    {
        scratch_ = new testsupport::ScratchDirectory;
        // Keeps the number of faces added rather than asserting here, so that SetUp can fail each
        // test by name.
        added_ = testsupport::installBdfFace(*scratch_, "grid.bdf", gridFace());
    }
    static void TearDownTestSuite()
    {
        delete scratch_;
        scratch_ = nullptr;
    }
    void SetUp() override
    {
        testsupport::PlatformFixture::SetUp();
        // Without the face the tests would measure some substitute, and their numbers would mean
        // nothing.
        ASSERT_EQ(added_, 1);
    }

    static testsupport::ScratchDirectory* scratch_;
    static int added_;
};

testsupport::ScratchDirectory* SyntheticFaceTest::scratch_ = nullptr;
int SyntheticFaceTest::added_ = 0;

TEST_F(SyntheticFaceTest, MetricsComeFromTheFace)
{
    fonttest::FontContext f("GridTest", 16);
    ASSERT_TRUE(f.ok());
    platform::fonts::FontDescription d;
    ASSERT_TRUE(platform::fonts::describeFont(f.font(), &d));
    EXPECT_EQ(d.family, "GridTest");
    // Not having fallen back shows that the numbers below belong to the test's own face.
    EXPECT_FALSE(d.fellBack);
    TEXTMETRICA tm = f.metrics();
    EXPECT_EQ(tm.tmAscent, 13);
    EXPECT_EQ(tm.tmDescent, 3);
    // Cell height is ascent plus descent: 13 + 3 = 16, the size asked for.
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_TRUETYPE, 0);  // a bitmap face
}

TEST_F(SyntheticFaceTest, GlyphBoxesOriginsAndIncrements)
{
    fonttest::FontContext f("GridTest", 16);
    ASSERT_TRUE(f.ok());
    struct Case {
        const char* c;
        UINT boxX, boxY;
        LONG originX, originY;
        SHORT increment;
        DWORD bytes;
    };
    // The origin's y is the top of the box above the baseline, offset plus height: 10 for A, -3 +
    // 7 = 4 for g, -1 + 14 = 13 for the hiragana. Gray8 rows are padded to four bytes, so widths 6
    // and 5 take 8 bytes a row and 14 takes 16. Both spaces report a 1 by 1 box and their advance,
    // but no bitmap bytes.
    const Case cases[] = {
        {"A", 6, 10, 1, 10, 8, 8 * 10},
        {"g", 5, 7, 1, 4, 8, 8 * 7},
        {"あ", 14, 14, 1, 13, 16, 16 * 14},
        {"ｱ", 4, 4, 2, 6, 8, 4 * 4},
        {" ", 1, 1, 0, 0, 8, 0},
        {"　", 1, 1, 0, 0, 16, 0},
    };
    for (const Case& c : cases) {
        GLYPHMETRICS gm{};
        DWORD size = GetGlyphOutlineA(f.dc(), code(c.c), GGO_GRAY8_BITMAP, &gm, 0, nullptr, &identity());
        EXPECT_EQ(size, c.bytes) << c.c;
        EXPECT_EQ(gm.gmBlackBoxX, c.boxX) << c.c;
        EXPECT_EQ(gm.gmBlackBoxY, c.boxY) << c.c;
        // A blank glyph's origin is not compared; the zeros in the table only fill the columns.
        if (c.bytes != 0) {
            EXPECT_EQ(gm.gmptGlyphOrigin.x, c.originX) << c.c;
            EXPECT_EQ(gm.gmptGlyphOrigin.y, c.originY) << c.c;
        }
        EXPECT_EQ(gm.gmCellIncX, c.increment) << c.c;
    }
}

TEST_F(SyntheticFaceTest, Gray8BitsAreTheFacesBits)
{
    fonttest::FontContext f("GridTest", 16);
    ASSERT_TRUE(f.ok());
    GLYPHMETRICS gm{};
    std::vector<std::uint8_t> bytes = f.gray8('A', &gm);
    ASSERT_EQ(bytes.size(), 80u);
    // Gray8 runs from 0 to 64, so a set bit reads 64. The six texels of FC are followed by two
    // bytes of row padding; 84 sets columns 0 and 5.
    const std::vector<std::uint8_t> edge = {64, 64, 64, 64, 64, 64, 0, 0};
    const std::vector<std::uint8_t> side = {64, 0, 0, 0, 0, 64, 0, 0};
    for (int y = 0; y < 10; ++y) {
        std::vector<std::uint8_t> row(bytes.begin() + y * 8, bytes.begin() + y * 8 + 8);
        EXPECT_EQ(row, (y == 0 || y == 9) ? edge : side) << "row " << y;
    }
    // One bit a texel, rows of four bytes.
    DWORD size = GetGlyphOutlineA(f.dc(), 'A', GGO_BITMAP, &gm, 0, nullptr, &identity());
    // Six bits fit in one byte, padded to four, over ten rows: 40 bytes. So bits[4] opens the
    // second row and bits[1] is padding.
    ASSERT_EQ(size, 40u);
    std::vector<std::uint8_t> bits(size);
    ASSERT_EQ(GetGlyphOutlineA(f.dc(), 'A', GGO_BITMAP, &gm, size, bits.data(), &identity()), size);
    EXPECT_EQ(bits[0], 0xFC);
    EXPECT_EQ(bits[4], 0x84);
    EXPECT_EQ(bits[1], 0);
}

TEST_F(SyntheticFaceTest, ExtentsAddTheIncrements)
{
    fonttest::FontContext f("GridTest", 16);
    ASSERT_TRUE(f.ok());
    struct Case {
        const char* text;
        LONG cx;
    };
    // The mixed string adds up to 8 + 16 + 8 + 8 + 8 + 16 = 64. An empty string has no width but
    // still the height of the line.
    const Case cases[] = {
        {"A", 8}, {"あ", 16}, {"AあgｱA　", 64}, {"  ", 16}, {"ｱｱｱ", 24}, {"", 0},
    };
    for (const Case& c : cases) {
        SIZE size = f.extent(fonttest::sjis(c.text));
        EXPECT_EQ(size.cx, c.cx) << c.text;
        EXPECT_EQ(size.cy, 16) << c.text;
    }
}

TEST_F(SyntheticFaceTest, AddingAMissingFileFails)
{
    // The result is the number of faces added, so zero means failure.
    EXPECT_EQ(AddFontResourceExA("/nonexistent/none.bdf", FR_PRIVATE, nullptr), 0);
    EXPECT_EQ(AddFontResourceExA("", FR_PRIVATE, nullptr), 0);
}

}  // namespace
