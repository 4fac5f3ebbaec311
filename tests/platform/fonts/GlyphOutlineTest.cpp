// Glyph bitmaps with 65 grey levels as the text renderer reads them.
#include "tests/platform/fonts/FontTestKit.h"
#include "platform/FaultRegistry.h"
#include "tests/support/PlatformFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace {

using fonttest::code;
using fonttest::FontContext;
using fonttest::identity;

// Checks GetGlyphOutlineA through its results: byte counts, row padding, grey levels, placement
// against the baseline, error returns and reuse through the glyph cache. Most tests build a
// FontContext and fetch through its helpers, but call GetGlyphOutlineA directly when the buffer,
// format or matrix arguments are themselves under test. expectWellFormed holds the checks shared
// by glyphs that have ink, and cross-checks a bitmap request against a metrics request for the
// same character. The cache tests depend on order: glyphs are drawn once to fill the cache, then
// the counters are reset, and only then come the calls being counted.
class GlyphOutlineTest : public testsupport::PlatformFixture {};

// The properties every inked GGO_GRAY8_BITMAP glyph has.
void expectWellFormed(const FontContext& f, UINT c, const char* label, bool solid)
{
    SCOPED_TRACE(label);
    GLYPHMETRICS gm{};
    DWORD size = 0;
    std::vector<std::uint8_t> bytes = f.gray8(c, &gm, &size);
    // A failed ASSERT returns from this helper only; the calling test carries on with its next
    // glyph.
    ASSERT_NE(size, GDI_ERROR);
    // Rows are padded to a multiple of four bytes: a box 21 pixels wide gives 24 & ~3 = 24, and
    // one 24 wide gives 27 & ~3 = 24.
    const UINT pitch = (gm.gmBlackBoxX + 3) & ~3u;
    EXPECT_EQ(pitch % 4, 0u);
    ASSERT_EQ(size, pitch * gm.gmBlackBoxY);
    // gray8 sizes the vector from its first call, while size holds the result of its second, so
    // this shows that both calls agree. The indexing below relies on it.
    ASSERT_EQ(bytes.size(), size);
    // Levels 0..64, the padding empty, full coverage somewhere.
    int top = 0;
    for (UINT y = 0; y < gm.gmBlackBoxY; ++y) {
        for (UINT x = 0; x < pitch; ++x) {
            std::uint8_t v = bytes[y * pitch + x];
            EXPECT_LE(v, 64);
            if (x >= gm.gmBlackBoxX) {
                EXPECT_EQ(v, 0) << "padding at " << x << "," << y;
            }
            top = std::max<int>(top, v);
        }
    }
    EXPECT_GT(top, 0);  // thin strokes may not cover a whole pixel
    if (solid) {
        EXPECT_EQ(top, 64);
    }
    // The black box is tight: ink in its first and last row and column.
    auto rowInk = [&](UINT y) {
        // The range stops at the box width, not at the pitch, so padding bytes cannot count as
        // ink.
        return std::any_of(&bytes[y * pitch], &bytes[y * pitch] + gm.gmBlackBoxX, [](std::uint8_t v) { return v; });
    };
    auto columnInk = [&](UINT x) {
        for (UINT y = 0; y < gm.gmBlackBoxY; ++y) {
            if (bytes[y * pitch + x] != 0) return true;
        }
        return false;
    };
    EXPECT_TRUE(rowInk(0));
    EXPECT_TRUE(rowInk(gm.gmBlackBoxY - 1));
    EXPECT_TRUE(columnInk(0));
    EXPECT_TRUE(columnInk(gm.gmBlackBoxX - 1));
    // The box lies in the character's cell: between the ascent and the descent,
    // and within the advance (a pixel of overhang allowed).
    TEXTMETRICA tm = f.metrics();
    EXPECT_LE(gm.gmptGlyphOrigin.y, tm.tmAscent);
    // The origin is the top edge measured up from the baseline, so origin minus height is the
    // bottom edge: 18 - 21 = -3 lies three pixels below. The cast matters because an unsigned
    // height would turn that -3 into a huge positive number.
    EXPECT_GE(gm.gmptGlyphOrigin.y - static_cast<LONG>(gm.gmBlackBoxY), -tm.tmDescent);
    EXPECT_GE(gm.gmptGlyphOrigin.x, -1);
    EXPECT_LE(gm.gmptGlyphOrigin.x + static_cast<LONG>(gm.gmBlackBoxX), gm.gmCellIncX + 1);
    EXPECT_EQ(gm.gmCellIncY, 0);
    // GGO_METRICS reports the same.
    DWORD r = 0;
    GLYPHMETRICS only = f.glyphMetrics(c, &r);
    // No bitmap is produced here, so the expected success value is 1 and not a byte count.
    EXPECT_EQ(r, 1u);
    EXPECT_EQ(only.gmBlackBoxX, gm.gmBlackBoxX);
    EXPECT_EQ(only.gmBlackBoxY, gm.gmBlackBoxY);
    EXPECT_EQ(only.gmptGlyphOrigin.x, gm.gmptGlyphOrigin.x);
    EXPECT_EQ(only.gmptGlyphOrigin.y, gm.gmptGlyphOrigin.y);
    EXPECT_EQ(only.gmCellIncX, gm.gmCellIncX);
}

TEST_F(GlyphOutlineTest, Gray8GlyphsAreWellFormed)
{
    for (int height : {18, 24, 29}) {
        FontContext gothic("ＭＳ ゴシック", height);
        // Mincho gets an explicit width of 9, 12 or 14 (29 / 2 rounds down), while the gothic font
        // leaves the width at 0, so both ways of asking are covered.
        FontContext mincho("ＭＳ 明朝", height, height / 2);
        ASSERT_TRUE(gothic.ok());
        ASSERT_TRUE(mincho.ok());
        for (const char* c : {"あ", "漢", "A", "Ｗ"}) {
            expectWellFormed(gothic, code(c), c, true);  // strokes a pixel wide or more
            expectWellFormed(mincho, code(c), c, false);
        }
        for (const char* c : {"鬱", "ー", "g", "j", "_", "ｱ", "「", "."}) {
            expectWellFormed(gothic, code(c), c, false);
            expectWellFormed(mincho, code(c), c, false);
        }
    }
}

// Where the glyph sits: a capital stands on (the face puts it a pixel or so
// above) the baseline, a descender goes below it, a small letter is lower.
TEST_F(GlyphOutlineTest, OriginsPlaceGlyphsOnTheBaseline)
{
    FontContext f("ＭＳ ゴシック", 29);
    ASSERT_TRUE(f.ok());
    TEXTMETRICA tm = f.metrics();
    GLYPHMETRICS h = f.glyphMetrics('H');
    const LONG bottom = h.gmptGlyphOrigin.y - static_cast<LONG>(h.gmBlackBoxY);
    EXPECT_GE(bottom, 0);
    EXPECT_LE(bottom, 2);
    // Guards against a box that sits on the baseline but is far too short for a capital.
    EXPECT_GT(h.gmptGlyphOrigin.y, tm.tmAscent / 2);
    GLYPHMETRICS g = f.glyphMetrics('g');
    EXPECT_LT(g.gmptGlyphOrigin.y - static_cast<LONG>(g.gmBlackBoxY), 0);
    GLYPHMETRICS x = f.glyphMetrics('x');
    EXPECT_LT(x.gmptGlyphOrigin.y, h.gmptGlyphOrigin.y);
    GLYPHMETRICS a = f.glyphMetrics(code("あ"));
    // The kana must fill more than half its cell each way, which would catch a glyph drawn at half
    // width or at the wrong scale.
    EXPECT_GT(a.gmBlackBoxX, static_cast<UINT>(a.gmCellIncX) / 2);
    EXPECT_GT(a.gmBlackBoxY, static_cast<UINT>(tm.tmHeight) / 2);
}

TEST_F(GlyphOutlineTest, NullBufferAsksForTheSize)
{
    FontContext f("ＭＳ ゴシック", 24);
    ASSERT_TRUE(f.ok());
    GLYPHMETRICS gm{};
    const UINT c = code("漢");
    DWORD size = GetGlyphOutlineA(f.dc(), c, GGO_GRAY8_BITMAP, &gm, 0, nullptr, &identity());
    ASSERT_NE(size, GDI_ERROR);
    ASSERT_GT(size, 0u);
    // The fill value 0xEE lies above the top grey level of 64, so any glyph byte written over it
    // shows. The 16 extra bytes act as a guard zone after the glyph.
    std::vector<std::uint8_t> buffer(size + 16, 0xEE);
    // A real pointer with a size of 0 is still a size query, just like the null pointer above.
    EXPECT_EQ(GetGlyphOutlineA(f.dc(), c, GGO_GRAY8_BITMAP, &gm, 0, buffer.data(), &identity()), size);
    EXPECT_EQ(buffer[0], 0xEE);  // a size of 0 writes nothing
    // One byte too few must fail outright; the glyph is not cut to fit.
    EXPECT_EQ(GetGlyphOutlineA(f.dc(), c, GGO_GRAY8_BITMAP, &gm, size - 1, buffer.data(), &identity()), GDI_ERROR);
    // A larger buffer takes the glyph and nothing beyond it.
    EXPECT_EQ(GetGlyphOutlineA(f.dc(), c, GGO_GRAY8_BITMAP, &gm, size + 16, buffer.data(), &identity()), size);
    for (DWORD i = size; i < size + 16; ++i) EXPECT_EQ(buffer[i], 0xEE);
}

TEST_F(GlyphOutlineTest, GlyphsWithoutInkTakeNoBytes)
{
    FontContext f("ＭＳ ゴシック", 24);
    ASSERT_TRUE(f.ok());
    // The advances of an inked full-width and half-width character serve as the reference for the
    // two blank ones, 0x8140 being the full-width space.
    const int full = f.glyphMetrics(code("あ")).gmCellIncX;
    const int half = f.glyphMetrics('A').gmCellIncX;
    struct Case {
        UINT code;
        int advance;
    };
    for (Case c : {Case{' ', half}, Case{0x8140, full}}) {
        GLYPHMETRICS gm{};
        // Zero is a success here, distinct from GDI_ERROR, and the metrics are still filled in.
        // The 1 by 1 box must not be used to work out a byte count: the pitch formula would give 4
        // bytes where none are written.
        EXPECT_EQ(GetGlyphOutlineA(f.dc(), c.code, GGO_GRAY8_BITMAP, &gm, 0, nullptr, &identity()), 0u);
        EXPECT_EQ(gm.gmBlackBoxX, 1u);
        EXPECT_EQ(gm.gmBlackBoxY, 1u);
        EXPECT_EQ(gm.gmCellIncX, c.advance);
        std::uint8_t probe[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        EXPECT_EQ(GetGlyphOutlineA(f.dc(), c.code, GGO_GRAY8_BITMAP, &gm, sizeof probe, probe, &identity()), 0u);
        EXPECT_EQ(probe[0], 0xEE);
    }
}

TEST_F(GlyphOutlineTest, GlyphsThatCannotBeSupplied)
{
    FontContext f("ＭＳ ゴシック", 24);
    ASSERT_TRUE(f.ok());
    GLYPHMETRICS gm{};
    // FIXED stores the fraction first, so {0, 1} is 1.0. With zeros on the diagonal and 1 and -1
    // off it, this is a quarter turn.
    const MAT2 turned{{0, 0}, {0, 1}, {0, -1}, {0, 0}};
    struct Case {
        const char* what;
        UINT code;
        UINT format;
        const MAT2* matrix;
    };
    const Case cases[] = {
        {"unassigned pair", 0x8540, GGO_GRAY8_BITMAP, &identity()},
        {"lone lead byte", 0x81, GGO_GRAY8_BITMAP, &identity()},
        {"byte outside the code page", 0xFD, GGO_GRAY8_BITMAP, &identity()},
        {"pair with a bad trail byte", 0x8120, GGO_GRAY8_BITMAP, &identity()},
        {"more than two bytes", 0x1824A0, GGO_GRAY8_BITMAP, &identity()},
        {"glyph index past the face", 0xFFFF, GGO_GRAY8_BITMAP | GGO_GLYPH_INDEX, &identity()},
        {"no matrix", code("あ"), GGO_GRAY8_BITMAP, nullptr},
        {"turned matrix", code("あ"), GGO_GRAY8_BITMAP, &turned},
        {"outline format", code("あ"), GGO_NATIVE, &identity()},
        {"unknown format", code("あ"), 9, &identity()},
    };
    for (const Case& c : cases) {
        // The buffer is null throughout, so each case must already be refused at the size query,
        // before a caller allocates anything.
        EXPECT_EQ(GetGlyphOutlineA(f.dc(), c.code, c.format, &gm, 0, nullptr, c.matrix), GDI_ERROR) << c.what;
    }
    EXPECT_EQ(GetGlyphOutlineA(f.dc(), code("あ"), GGO_GRAY8_BITMAP, nullptr, 0, nullptr, &identity()), GDI_ERROR);
    // The injected fault hits only the next call; the one after it must succeed again, which shows
    // that the failure leaves nothing behind.
    platform::faults::failNth("GetGlyphOutlineA", 1);
    EXPECT_EQ(GetGlyphOutlineA(f.dc(), code("あ"), GGO_GRAY8_BITMAP, &gm, 0, nullptr, &identity()), GDI_ERROR);
    EXPECT_NE(GetGlyphOutlineA(f.dc(), code("あ"), GGO_GRAY8_BITMAP, &gm, 0, nullptr, &identity()), GDI_ERROR);
    // A context that does not exist.
    HDC gone = CreateCompatibleDC(nullptr);
    // The handle value is kept after deletion so that the next call can present a stale context;
    // the call after that presents a null one.
    ASSERT_TRUE(DeleteDC(gone));
    EXPECT_EQ(GetGlyphOutlineA(gone, 'A', GGO_GRAY8_BITMAP, &gm, 0, nullptr, &identity()), GDI_ERROR);
    EXPECT_EQ(GetGlyphOutlineA(nullptr, 'A', GGO_GRAY8_BITMAP, &gm, 0, nullptr, &identity()), GDI_ERROR);
}

// A character the face lacks (the user-defined area) still has a glyph: the
// face's missing-glyph box, as GDI draws the default glyph.
TEST_F(GlyphOutlineTest, CharacterMissingFromTheFaceGetsTheMissingGlyph)
{
    FontContext f("ＭＳ ゴシック", 24);
    ASSERT_TRUE(f.ok());
    GLYPHMETRICS user{};
    GLYPHMETRICS missing{};
    DWORD a = GetGlyphOutlineA(f.dc(), 0xF040, GGO_GRAY8_BITMAP, &user, 0, nullptr, &identity());
    // With GGO_GLYPH_INDEX the 0 is a glyph index and not a character code, and glyph 0 is the
    // face's missing glyph.
    DWORD b = GetGlyphOutlineA(f.dc(), 0, GGO_GRAY8_BITMAP | GGO_GLYPH_INDEX, &missing, 0, nullptr, &identity());
    ASSERT_NE(a, GDI_ERROR);
    EXPECT_EQ(a, b);
    EXPECT_EQ(user.gmCellIncX, missing.gmCellIncX);
}

TEST_F(GlyphOutlineTest, OtherBitmapFormatsFollowTheGrayLevels)
{
    FontContext f("ＭＳ ゴシック", 24);
    ASSERT_TRUE(f.ok());
    const UINT c = code("字");
    GLYPHMETRICS gm{};
    std::vector<std::uint8_t> gray8 = f.gray8(c, &gm);
    ASSERT_FALSE(gray8.empty());
    const UINT pitch = (gm.gmBlackBoxX + 3) & ~3u;
    struct Case {
        UINT format;
        int top;
    };
    for (Case k : {Case{GGO_GRAY4_BITMAP, 16}, Case{GGO_GRAY2_BITMAP, 4}}) {
        GLYPHMETRICS other{};
        DWORD size = GetGlyphOutlineA(f.dc(), c, k.format, &other, 0, nullptr, &identity());
        // These formats also use one byte per pixel, so the size matches gray8 although there are
        // fewer levels.
        ASSERT_EQ(size, gray8.size());
        std::vector<std::uint8_t> bytes(size);
        ASSERT_EQ(GetGlyphOutlineA(f.dc(), c, k.format, &other, size, bytes.data(), &identity()), size);
        for (size_t i = 0; i < size; ++i) {
            EXPECT_LE(bytes[i], k.top);
            // Adding 32, half the divisor, rounds to nearest. Level 40 becomes (640 + 32) / 64 =
            // 10 with a top of 16, and (160 + 32) / 64 = 3 with a top of 4.
            EXPECT_EQ(bytes[i], (gray8[i] * k.top + 32) / 64) << i;  // the level scaled, rounded
        }
        EXPECT_EQ(*std::max_element(bytes.begin(), bytes.end()), k.top);
    }
    GLYPHMETRICS mono{};
    DWORD size = GetGlyphOutlineA(f.dc(), c, GGO_BITMAP, &mono, 0, nullptr, &identity());
    // Monochrome rows hold one bit per pixel and are padded to 32 bits: 21 pixels take 52 / 32 * 4
    // = 4 bytes, 33 pixels take 64 / 32 * 4 = 8.
    const UINT monoPitch = (gm.gmBlackBoxX + 31) / 32 * 4;
    ASSERT_EQ(size, monoPitch * gm.gmBlackBoxY);
    std::vector<std::uint8_t> bits(size);
    ASSERT_EQ(GetGlyphOutlineA(f.dc(), c, GGO_BITMAP, &mono, size, bits.data(), &identity()), size);
    for (UINT y = 0; y < gm.gmBlackBoxY; ++y) {
        for (UINT x = 0; x < gm.gmBlackBoxX; ++x) {
            // The leftmost pixel is the highest bit of its byte: x = 10 is in byte 1, shifted down
            // by 7 - 2 = 5.
            bool set = (bits[y * monoPitch + x / 8] >> (7 - x % 8)) & 1;
            // A pixel is set from half coverage upwards, 32 of 64.
            EXPECT_EQ(set, gray8[y * pitch + x] >= 32) << x << "," << y;
        }
    }
}

TEST_F(GlyphOutlineTest, RepeatedGlyphsComeFromTheCache)
{
    FontContext f("ＭＳ ゴシック", 23);
    ASSERT_TRUE(f.ok());
    GLYPHMETRICS first{};
    std::vector<std::uint8_t> a = f.gray8(code("鬱"), &first);
    // Must follow the first fetch, whose misses would otherwise be counted.
    platform::fonts::resetGlyphCacheStatistics();
    GLYPHMETRICS second{};
    std::vector<std::uint8_t> b = f.gray8(code("鬱"), &second);
    SIZE size{};
    std::string s = fonttest::sjis("鬱");
    GetTextExtentPoint32A(f.dc(), s.c_str(), 2, &size);
    platform::fonts::GlyphCacheStatistics stats = platform::fonts::glyphCacheStatistics();
    EXPECT_EQ(stats.misses, 0);
    // gray8 looks the glyph up twice, once for the size and once for the bytes, and the text
    // extent adds the third hit. Its length of 2 is one double-byte character, hence one lookup.
    EXPECT_EQ(stats.hits, 3);
    EXPECT_EQ(a, b);
    EXPECT_EQ(first.gmBlackBoxX, second.gmBlackBoxX);
    EXPECT_EQ(size.cx, first.gmCellIncX);
}

// Two fonts asking for the same face and size share their glyphs; a font of
// another size does not.
TEST_F(GlyphOutlineTest, FontsOfOneSizeShareGlyphs)
{
    FontContext one("ＭＳ ゴシック", 25);
    FontContext two("ＭＳ ゴシック", 25);
    FontContext other("ＭＳ ゴシック", 26);
    GLYPHMETRICS gm{};
    one.gray8(code("鬼"), &gm);
    platform::fonts::resetGlyphCacheStatistics();
    two.gray8(code("鬼"), &gm);
    EXPECT_EQ(platform::fonts::glyphCacheStatistics().misses, 0);
    other.gray8(code("鬼"), &gm);
    // The counter has run since the reset, so the whole miss belongs to the new size. It is one
    // and not two because the size query fills the cache for the fetch that follows.
    EXPECT_EQ(platform::fonts::glyphCacheStatistics().misses, 1);
}

// Sizes at the ends of the range make fonts that still answer sensibly.
TEST_F(GlyphOutlineTest, ExtremeSizes)
{
    struct Case {
        int height;
        int width;
    };
    // INT_MIN has no positive counterpart in an int, so plainly negating it would overflow;
    // INT_MAX tests that oversized requests are limited.
    for (Case c : {Case{1, 0}, Case{-1, 1}, Case{INT_MIN, INT_MIN}, Case{INT_MAX, 0}, Case{24, INT_MAX}}) {
        FontContext f(fonttest::makeFont("ＭＳ ゴシック", c.height, c.width));
        ASSERT_TRUE(f.ok()) << c.height << " " << c.width;
        TEXTMETRICA tm = f.metrics();
        EXPECT_GT(tm.tmHeight, 0);
        EXPECT_LE(tm.tmHeight, 1300);
        GLYPHMETRICS gm{};
        // Only metrics are requested, so no bitmap buffer is needed even for the largest sizes.
        DWORD size = GetGlyphOutlineA(f.dc(), code("あ"), GGO_METRICS, &gm, 0, nullptr, &identity());
        EXPECT_NE(size, GDI_ERROR) << c.height << " " << c.width;
        // gmCellIncX is a 16-bit signed field, so an advance that is not limited could wrap to a
        // negative value. Zero is accepted for the tiniest fonts.
        EXPECT_GE(gm.gmCellIncX, 0);
    }
}

}  // namespace
