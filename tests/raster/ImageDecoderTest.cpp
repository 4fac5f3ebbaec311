/*
 * Pictures are encoded in memory by the testsupport writers, decoded through the platform layer,
 * and compared texel by texel with values worked out from the source picture. Texels are 32-bit
 * words with alpha in the top byte, then red, green and blue. The round-trip suites run one test
 * body over a table of encoder options, and the surface tests check the copy into a caller's
 * pitched buffer, with clipping, colour keying and failure handling. The last tests cut and
 * corrupt valid files and require that a failed decode leaves the image empty.
 */
#include "platform/ImageDecoder.h"

#include "platform/FaultRegistry.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/PlatformFixture.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <random>
#include <string>

namespace {

using platform::Image;
using platform::ImageFormat;
using platform::ImageResult;
using testsupport::Picture;

// Eight digits with leading zeros line up as alpha, red, green and blue, so a failed comparison
// shows which channel differs. The buffer needs nine bytes, counting the terminator.
std::string hex(std::uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", v);
    return buf;
}

// The length is passed explicitly because encoded files contain zero bytes, which would end a C
// string early.
ImageResult decode(const std::string& bytes, Image& out) { return platform::decodeImage(bytes.data(), bytes.size(), out); }

// A picture of at most `colours` distinct colours (for palettes).
Picture fewColours(int w, int h, int colours, bool withAlpha)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The index stays in 0 to colours - 1, and every channel below is computed from it
            // alone, which caps the number of distinct colours.
            std::uint32_t i = static_cast<std::uint32_t>((x * 7 + y * 3) % colours);
            // With alpha on, index 0 gets alpha 0, so a fully transparent colour is part of the
            // picture.
            std::uint32_t a = withAlpha ? (i * 97) & 0xFF : 0xFF;
            // Index 1 without alpha gives 0xFF356524. Because 29 is odd, the blue byte differs for
            // every index below 256, so two indices never merge into one colour.
            p.at(x, y) = (a << 24) | ((i * 53) & 0xFF) << 16 | ((i * 101) & 0xFF) << 8 | ((i * 29 + 7) & 0xFF);
        }
    return p;
}

// A smooth picture JPEG keeps close to.
Picture smooth(int w, int h)
{
    // Both sides must be at least 2, since the ramps divide by w - 1 and h - 1. Red climbs from 0
    // to 255 across the width and green does so down the height; at width 48 neighbouring columns
    // differ by only 5 or 6 in red.
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.at(x, y) = 0xFF000000u | static_cast<std::uint32_t>(x * 255 / (w - 1)) << 16 |
                         static_cast<std::uint32_t>(y * 255 / (h - 1)) << 8 | 0x60u;
    return p;
}

// The callback maps a source colour to the texel the decoder should return, which lets one loop
// serve formats that drop alpha or precision. A failed ASSERT leaves only this helper, so the
// calling test carries on after it.
void expectPixels(const Image& image, const Picture& want, const std::function<std::uint32_t(std::uint32_t)>& expect)
{
    // The sizes are checked first so that a wrong size is reported as such and the loop does not
    // index outside the image.
    ASSERT_EQ(image.width(), want.width);
    ASSERT_EQ(image.height(), want.height);
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x)
            ASSERT_EQ(hex(image.at(x, y)), hex(expect(want.at(x, y)))) << "at " << x << ", " << y;
}

std::uint32_t same(std::uint32_t c) { return c; }
std::uint32_t opaque(std::uint32_t c) { return c | 0xFF000000u; }
std::uint32_t grayOf(std::uint32_t c, std::uint32_t a)
{
    // Green stands for the gray level and red and blue are ignored: 0x80123456 with a = 0xFF gives
    // 0xFF343434.
    std::uint32_t g = (c >> 8) & 0xFF;
    return (a << 24) | (g << 16) | (g << 8) | g;
}

// --- PNG --------------------------------------------------------------------

struct PngCase {
    // Serves both as the failure text and as the test name suffix, so it must be unique in its
    // table and keep to letters, digits and underscores.
    const char* name;
    testsupport::PngOptions options;
    bool palette;
    // Decides whether the source picture has alpha and is also the value expected in
    // image.hasAlpha, so it must agree with the colour kind in options.
    bool alpha;
};

// GoogleTest finds this overload through the namespace of PngCase; without it a failing case would
// be printed as raw bytes.
void PrintTo(const PngCase& c, std::ostream* os) { *os << c.name; }

class PngRoundTrip : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngRoundTrip, DecodesWhatTheEncoderWrote)
{
    const PngCase& c = GetParam();
    // A palette picture may not have more colours than its index depth can address: depth 4 gives
    // 1 << 4 = 16. Depth 8 uses 200, within the 256 available.
    Picture p = c.palette ? fewColours(29, 17, c.options.depth == 8 ? 200 : (1 << c.options.depth), c.alpha)
                          : testsupport::patternPicture(29, 17, c.alpha);
    Image image;
    ASSERT_EQ(decode(testsupport::writePng(p, c.options), image), ImageResult::Ok);
    EXPECT_EQ(image.format, ImageFormat::Png);
    EXPECT_EQ(image.hasAlpha, c.alpha);
    using testsupport::PngColour;
    switch (c.options.colour) {
    case PngColour::Rgba:
    case PngColour::PaletteWithAlpha:
        // Alpha is compared here as well. The 16-bit case expects the same 8-bit values back, so
        // widening and narrowing must cancel out exactly.
        expectPixels(image, p, same);
        break;
    case PngColour::Rgb:
    case PngColour::Palette:
        expectPixels(image, p, opaque);
        break;
    case PngColour::Gray:
        expectPixels(image, p, [&](std::uint32_t v) {
            if (c.options.depth == 8) return grayOf(v, 0xFF);
            // Below 8 bits only the top bits of green survive, and they are then stretched back to
            // 0..255. At depth 2 a green of 180 becomes 180 >> 6 = 2, then 2 * 255 / 3 = 170, or
            // 0xAA.
            std::uint32_t g = ((v >> 8) & 0xFF) >> (8 - c.options.depth);
            g = g * 255 / ((1u << c.options.depth) - 1);
            return 0xFF000000u | (g << 16) | (g << 8) | g;
        });
        break;
    case PngColour::GrayAlpha:
        expectPixels(image, p, [](std::uint32_t v) { return grayOf(v, v >> 24); });
        break;
    }
}

using testsupport::PngColour;
// The two flags of a case must match its colour kind: the first is true for the palette kinds, the
// second for the kinds that carry alpha.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PngRoundTrip,
    ::testing::Values(PngCase{"rgba", {PngColour::Rgba, 8, false}, false, true},
                      PngCase{"rgba16_interlaced", {PngColour::Rgba, 16, true}, false, true},
                      PngCase{"rgb", {PngColour::Rgb, 8, false}, false, false},
                      PngCase{"rgb16", {PngColour::Rgb, 16, false}, false, false},
                      PngCase{"palette", {PngColour::Palette, 8, false}, true, false},
                      PngCase{"palette4_interlaced", {PngColour::Palette, 4, true}, true, false},
                      PngCase{"palette_with_alpha", {PngColour::PaletteWithAlpha, 8, false}, true, true},
                      PngCase{"gray", {PngColour::Gray, 8, false}, false, false},
                      PngCase{"gray2", {PngColour::Gray, 2, false}, false, false},
                      PngCase{"gray_alpha", {PngColour::GrayAlpha, 8, true}, false, true}),
    [](const ::testing::TestParamInfo<PngCase>& info) { return std::string(info.param.name); });

// --- JPEG -------------------------------------------------------------------

TEST(JpegDecoding, DecodesCloseToThePictureAndOpaque)
{
    // Baseline and progressive files must meet the same tolerance.
    for (bool progressive : {false, true}) {
        Picture p = smooth(48, 40);
        Image image;
        ASSERT_EQ(decode(testsupport::writeJpeg(p, 95, false, progressive), image), ImageResult::Ok);
        EXPECT_EQ(image.format, ImageFormat::Jpeg);
        EXPECT_FALSE(image.hasAlpha);
        ASSERT_EQ(image.width(), 48);
        ASSERT_EQ(image.height(), 40);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 48; ++x) {
                std::uint32_t got = image.at(x, y), want = p.at(x, y);
                ASSERT_EQ(got >> 24, 0xFFu);
                for (int k = 0; k < 3; ++k) {
                    // The channels are converted to int before subtracting, because an unsigned
                    // difference such as 3 - 5 would wrap to a huge value. k = 0 is blue, 1 green
                    // and 2 red.
                    int d = static_cast<int>((got >> (8 * k)) & 0xFF) - static_cast<int>((want >> (8 * k)) & 0xFF);
                    // JPEG is lossy, so each channel may be off by up to 10 steps of 255. The
                    // smooth source picture keeps the error that small.
                    ASSERT_LE(std::abs(d), 10) << x << ", " << y << " channel " << k;
                }
            }
    }
}

TEST(JpegDecoding, GrayPicturesHaveEqualChannels)
{
    // The source is coloured, so equal channels can only come from the gray encoding. The test
    // checks that the channels agree, not how close the gray level is.
    Picture p = smooth(16, 16);
    Image image;
    ASSERT_EQ(decode(testsupport::writeJpeg(p, 90, true), image), ImageResult::Ok);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            std::uint32_t c = image.at(x, y);
            EXPECT_EQ(c >> 24, 0xFFu);
            EXPECT_EQ((c >> 16) & 0xFF, c & 0xFF);
            EXPECT_EQ((c >> 8) & 0xFF, c & 0xFF);
        }
}

// --- BMP --------------------------------------------------------------------

struct BmpCase {
    const char* name;
    testsupport::BmpOptions options;
};

void PrintTo(const BmpCase& c, std::ostream* os) { *os << c.name; }

class BmpRoundTrip : public ::testing::TestWithParam<BmpCase> {};

TEST_P(BmpRoundTrip, DecodesWhatOurWriterWrote)
{
    const testsupport::BmpOptions& o = GetParam().options;
    // Depths 1, 4 and 8 store palette indices and get at most 2, 16 and 256 colours. The 13 by 7
    // picture has 91 pixels, so the 8-bit case cannot use more than 91 of them.
    bool palette = o.bits <= 8;
    // A 32-bit file counts as having alpha only when it declares an alpha mask. Without one, the
    // picture must come back opaque.
    bool alpha = o.bits == 32 && o.alphaMask;
    // Odd widths exercise the row padding.
    Picture p = palette ? fewColours(13, 7, 1 << o.bits, false) : testsupport::patternPicture(13, 7, alpha);
    Image image;
    ASSERT_EQ(decode(testsupport::writeBmp(p, o), image), ImageResult::Ok);
    EXPECT_EQ(image.format, ImageFormat::Bmp);
    EXPECT_EQ(image.hasAlpha, alpha);
    if (o.bits == 16) {
        expectPixels(image, p, [](std::uint32_t c) {
            std::uint32_t out = 0xFF000000u;
            for (int k = 0; k < 3; ++k) {
                // Each channel keeps five bits and is scaled back with rounding to the nearest
                // value: 128 >> 3 = 16, and (16 * 255 + 15) / 31 = 132. Plain truncation would
                // give 131 and fail the exact comparison.
                std::uint32_t v = ((c >> (8 * k)) & 0xFF) >> 3;
                out |= ((v * 255 + 15) / 31) << (8 * k);
            }
            return out;
        });
    } else {
        expectPixels(image, p, alpha ? same : opaque);
    }
}

using testsupport::BmpOptions;
// The last number of each case is the header size in bytes: 12 for the core header, 40 for the
// info header, 108 for version 4 and 124 for version 5.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BmpRoundTrip,
    ::testing::Values(BmpCase{"bits1", {1, false, false, 40}}, BmpCase{"bits4", {4, false, false, 40}},
                      BmpCase{"bits8", {8, false, false, 40}}, BmpCase{"bits8_top_down", {8, true, false, 40}},
                      BmpCase{"bits8_core", {8, false, false, 12}}, BmpCase{"bits16", {16, false, false, 40}},
                      BmpCase{"bits24", {24, false, false, 40}}, BmpCase{"bits24_top_down", {24, true, false, 40}},
                      BmpCase{"bits24_core", {24, false, false, 12}}, BmpCase{"bits24_v5", {24, false, false, 124}},
                      BmpCase{"bits32_alpha_unused", {32, false, false, 40}},
                      BmpCase{"bits32_alpha_v4", {32, false, true, 108}},
                      BmpCase{"bits32_alpha_v5_top_down", {32, true, true, 124}},
                      BmpCase{"bits32_alpha_fields", {32, false, true, 40}}),
    [](const ::testing::TestParamInfo<BmpCase>& info) { return std::string(info.param.name); });

TEST(BmpDecoding, RejectsCompressedAndOddHeaders)
{
    Picture p = testsupport::patternPicture(4, 4, false);
    std::string bmp = testsupport::writeBmp(p);
    Image image;
    // Each variant starts from a fresh copy, so it has a single defect. The info header follows
    // the 14-byte file header, hence the 14 + offset form; its width is at offset 4 and its
    // compression field at offset 16.
    std::string rle = bmp;
    rle[14 + 16] = 1;  // RLE8
    EXPECT_EQ(decode(rle, image), ImageResult::Unsupported);
    std::string header = bmp;
    header[14] = 64;  // an OS/2 2.x header
    EXPECT_EQ(decode(header, image), ImageResult::Unsupported);
    std::string zero = bmp;
    zero[14 + 4] = zero[14 + 5] = zero[14 + 6] = zero[14 + 7] = 0;  // width 0
    EXPECT_EQ(decode(zero, image), ImageResult::Malformed);
    // The width is little-endian and its top byte is already 0 for a width of 4, so setting the
    // third byte to 1 gives 0x00010000. That is a valid number but over the size limit, hence
    // TooLarge and not Malformed.
    std::string huge = bmp;
    huge[14 + 4] = 0;
    huge[14 + 5] = 0;
    huge[14 + 6] = 1;  // width 65536
    EXPECT_EQ(decode(huge, image), ImageResult::TooLarge);
    EXPECT_TRUE(image.empty());
}

// --- GIF --------------------------------------------------------------------

TEST(GifDecoding, FirstFrameWithItsTransparentIndex)
{
    // The entries carry no alpha; the expected value adds 0xFF000000 for every index but the
    // transparent one.
    const std::vector<std::uint32_t> palette = {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu, 0x123456u};
    for (bool interlaced : {false, true}) {
        std::vector<std::uint8_t> indices;
        // The pattern shifts by two per row, so rows stored in interlaced order but not put back
        // in place would show up. The 19 rows are not a multiple of 8, which leaves the interlace
        // passes with uneven row counts.
        for (int y = 0; y < 19; ++y)
            for (int x = 0; x < 11; ++x) indices.push_back(static_cast<std::uint8_t>((x + 2 * y) % 5));
        testsupport::GifOptions o;
        o.transparentIndex = 4;
        o.interlaced = interlaced;
        // The expected texels come from indices alone, so nothing from the later frames may show.
        o.extraFrames = 2;
        Image image;
        ASSERT_EQ(decode(testsupport::writeGif(11, 19, indices, palette, o), image), ImageResult::Ok);
        EXPECT_EQ(image.format, ImageFormat::Gif);
        EXPECT_TRUE(image.hasAlpha);
        ASSERT_EQ(image.width(), 11);
        ASSERT_EQ(image.height(), 19);
        for (int y = 0; y < 19; ++y)
            for (int x = 0; x < 11; ++x) {
                int i = (x + 2 * y) % 5;
                // A transparent texel must be all zero, not the palette colour with alpha 0: index
                // 4 gives 0, not 0x00123456.
                std::uint32_t want = i == 4 ? 0u : 0xFF000000u | palette[static_cast<size_t>(i)];
                ASSERT_EQ(hex(image.at(x, y)), hex(want)) << x << ", " << y << (interlaced ? " interlaced" : "");
            }
    }
}

TEST(GifDecoding, AFrameSmallerThanTheScreenLeavesTheRestTransparent)
{
    std::vector<std::uint8_t> indices(4 * 3, 1);
    testsupport::GifOptions o;
    o.left = 2;
    o.top = 1;
    o.screenWidth = 8;
    o.screenHeight = 6;
    Image image;
    ASSERT_EQ(decode(testsupport::writeGif(4, 3, indices, {0x000000u, 0x336699u}, o), image), ImageResult::Ok);
    ASSERT_EQ(image.width(), 8);
    ASSERT_EQ(image.height(), 6);
    // No transparent index is set here. The alpha comes from the part of the screen that the frame
    // does not cover.
    EXPECT_TRUE(image.hasAlpha);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            // The 4 by 3 frame at (2, 1) covers columns 2 to 5 and rows 1 to 3, which is 12 of the
            // 48 texels.
            bool inside = x >= 2 && x < 6 && y >= 1 && y < 4;
            EXPECT_EQ(image.at(x, y), inside ? 0xFF336699u : 0u) << x << ", " << y;
        }
}

TEST(GifDecoding, WithoutTransparencyIsOpaque)
{
    std::vector<std::uint8_t> indices = {0, 1, 1, 0};
    Image image;
    ASSERT_EQ(decode(testsupport::writeGif(2, 2, indices, {0x000000u, 0xFFFFFFu}), image), ImageResult::Ok);
    EXPECT_FALSE(image.hasAlpha);
    EXPECT_EQ(image.at(0, 0), 0xFF000000u);
    EXPECT_EQ(image.at(1, 0), 0xFFFFFFFFu);
}

// --- The surface copy -------------------------------------------------------

struct Surface {
    // The pitch is in bytes, whereas texels is counted in 32-bit words.
    int width, height, pitch;
    std::vector<std::uint32_t> texels;
    // Each row gets extra texels after the visible ones, so code that assumes pitch == width * 4
    // fails: width 800 gives 803 texels and a pitch of 3212. The fill is a marker by which
    // untouched texels can be recognised.
    Surface(int w, int h, int extra = 3, std::uint32_t fill = 0xDEADBEEFu)
        : width(w), height(h), pitch((w + extra) * 4), texels(static_cast<size_t>(w + extra) * h, fill) {}
    std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(texels.data()); }
    // There is no bounds check, and an x of width or more lands in the row's padding.
    std::uint32_t at(int x, int y) const { return texels[static_cast<size_t>(y) * (pitch / 4) + x]; }
};

TEST(SurfaceLoading, APictureSmallerThanTheSurfaceLeavesTheRestTransparentBlack)
{
    Picture p = testsupport::patternPicture(640, 480, false);
    std::string png = testsupport::writePng(p, {PngColour::Rgb, 8, false});
    Surface s(800, 600);
    platform::ImageInfo info;
    // The surface size is passed apart from the pitch, so the loader can tell visible texels from
    // padding. The 0 before &info means that no colour key applies.
    ASSERT_EQ(platform::loadSurfaceFromMemory(png.data(), png.size(), s.bytes(), s.pitch, 800, 600, 0, &info),
              ImageResult::Ok);
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.height, 480);
    EXPECT_EQ(info.format, ImageFormat::Png);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            ASSERT_EQ(s.at(x, y), x < 640 && y < 480 ? p.at(x, y) : 0u) << x << ", " << y;
    // The pitch's extra texels are not part of the surface.
    EXPECT_EQ(s.texels[800], 0xDEADBEEFu);
}

TEST(SurfaceLoading, ALargerPictureIsCutAtTheSurfaceEdge)
{
    Picture p = testsupport::patternPicture(50, 40, true);
    std::string png = testsupport::writePng(p);
    Surface s(32, 16);
    platform::ImageInfo info;
    ASSERT_EQ(platform::loadSurfaceFromMemory(png.data(), png.size(), s.bytes(), s.pitch, 32, 16, 0, &info),
              ImageResult::Ok);
    // The reported size is that of the whole picture, not of the 32 by 16 part that was copied, so
    // a caller can tell that it was cut.
    EXPECT_EQ(info.width, 50);
    EXPECT_EQ(info.height, 40);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(s.at(x, y), p.at(x, y));
}

TEST(SurfaceLoading, TheColourKeyTurnsOpaquePureGreenTransparent)
{
    Picture p(4, 2, 0xFF112233u);
    p.at(1, 0) = 0xFF00FF00u;  // opaque pure green: keyed
    p.at(2, 0) = 0x8000FF00u;  // translucent green: not the key
    p.at(3, 1) = 0xFF00FE00u;  // nearly green: not the key
    std::string png = testsupport::writePng(p);
    Surface keyed(4, 2), plain(4, 2);
    // The key is compared with all 32 bits, alpha included. The info pointer may be null when the
    // caller does not need the details.
    ASSERT_EQ(platform::loadSurfaceFromMemory(png.data(), png.size(), keyed.bytes(), keyed.pitch, 4, 2, 0xFF00FF00u,
                                              nullptr),
              ImageResult::Ok);
    // The same bytes loaded with key 0 keep their green, which shows that the key alone causes the
    // replacement.
    ASSERT_EQ(platform::loadSurfaceFromMemory(png.data(), png.size(), plain.bytes(), plain.pitch, 4, 2, 0, nullptr),
              ImageResult::Ok);
    // A keyed texel loses its colour as well as its alpha, so it becomes 0 and not 0x0000FF00.
    EXPECT_EQ(keyed.at(1, 0), 0u);
    EXPECT_EQ(keyed.at(2, 0), 0x8000FF00u);
    EXPECT_EQ(keyed.at(3, 1), 0xFF00FE00u);
    EXPECT_EQ(keyed.at(0, 0), 0xFF112233u);
    EXPECT_EQ(plain.at(1, 0), 0xFF00FF00u);

    // A picture without alpha is opaque, so its green matches the key too.
    Picture rgb(2, 1, 0xFF00FF00u);
    std::string bmp = testsupport::writeBmp(rgb);
    Surface s(2, 1);
    ASSERT_EQ(platform::loadSurfaceFromMemory(bmp.data(), bmp.size(), s.bytes(), s.pitch, 2, 1, 0xFF00FF00u, nullptr),
              ImageResult::Ok);
    EXPECT_EQ(s.at(0, 0), 0u);
}

class SurfaceFiles : public testsupport::PlatformFixture {
protected:
    // GoogleTest builds a new fixture object for each test, so each one gets its own
    // ScratchDirectory object.
    testsupport::ScratchDirectory dir;
};

TEST_F(SurfaceFiles, LoadsAFileThroughTheFileServices)
{
    Picture p = testsupport::patternPicture(20, 10, false);
    dir.write("pics/a.bmp", testsupport::writeBmp(p));
    Surface s(24, 12);
    platform::ImageInfo info;
    // The file was written under a path with a forward slash and is opened with a backslash, so
    // the loader must accept Windows separators.
    ASSERT_EQ(platform::loadSurfaceFromFile("pics\\a.bmp", s.bytes(), s.pitch, 24, 12, 0, &info), ImageResult::Ok);
    EXPECT_EQ(info.format, ImageFormat::Bmp);
    EXPECT_EQ(info.width, 20);
    // This is the bottom right texel of the picture; the next check takes the first column beyond
    // it, which must have been cleared.
    EXPECT_EQ(s.at(19, 9), p.at(19, 9) | 0xFF000000u);
    EXPECT_EQ(s.at(20, 9), 0u);
}

TEST_F(SurfaceFiles, FailuresLeaveTheSurfaceUnchanged)
{
    // The PNG signature and header chunk take 33 bytes, so a cut at 60 leaves them whole. The file
    // is still recognised as PNG and fails further on.
    dir.write("bad.png", testsupport::writePng(testsupport::patternPicture(8, 8, true)).substr(0, 60));
    dir.write("good.png", testsupport::writePng(testsupport::patternPicture(8, 8, true)));
    dir.write("text.png", "not a picture at all");
    Surface s(8, 8);
    EXPECT_EQ(platform::loadSurfaceFromFile("missing.png", s.bytes(), s.pitch, 8, 8, 0, nullptr),
              ImageResult::ReadFailed);
    EXPECT_EQ(platform::loadSurfaceFromFile("bad.png", s.bytes(), s.pitch, 8, 8, 0, nullptr), ImageResult::Malformed);
    EXPECT_EQ(platform::loadSurfaceFromFile("text.png", s.bytes(), s.pitch, 8, 8, 0, nullptr),
              ImageResult::Unrecognised);
    // The file itself is intact, so the failure can only come from the planted fault.
    platform::faults::failNth("ReadFile", 1);
    EXPECT_EQ(platform::loadSurfaceFromFile("good.png", s.bytes(), s.pitch, 8, 8, 0, nullptr), ImageResult::ReadFailed);
    // This count depends on the order of allocations in the loader; an added allocation ahead of
    // the texels would make the fault hit a different step.
    platform::faults::failNth("allocate", 2);  // the picture's texels, after the file's bytes
    EXPECT_EQ(platform::loadSurfaceFromFile("good.png", s.bytes(), s.pitch, 8, 8, 0, nullptr),
              ImageResult::OutOfMemory);
    // The check covers the padding too, and it has to run before the final load, which overwrites
    // the surface. That load also shows that the planted faults are used up.
    for (std::uint32_t t : s.texels) ASSERT_EQ(t, 0xDEADBEEFu);
    EXPECT_EQ(platform::loadSurfaceFromFile("good.png", s.bytes(), s.pitch, 8, 8, 0, nullptr), ImageResult::Ok);
}

TEST(ImageDecoding, RecognisesFormatsByTheirBytes)
{
    Image image;
    EXPECT_EQ(platform::decodeImage(nullptr, 0, image), ImageResult::Unrecognised);
    EXPECT_EQ(decode("", image), ImageResult::Unrecognised);
    // A bare signature is enough to settle the format, so what follows is a damaged file of that
    // format and not an unknown one. For GIF the version counts as part of the signature, which is
    // why GIF90a is not recognised.
    EXPECT_EQ(decode("BM", image), ImageResult::Malformed);
    EXPECT_EQ(decode(std::string("\xFF\xD8\xFF", 3), image), ImageResult::Malformed);
    EXPECT_EQ(decode("GIF89a", image), ImageResult::Malformed);
    EXPECT_EQ(decode("GIF90a", image), ImageResult::Unrecognised);
    EXPECT_EQ(decode(std::string("\x89PNG\r\n\x1A\n", 8), image), ImageResult::Malformed);
    EXPECT_TRUE(image.empty());
}

// --- Damaged files ----------------------------------------------------------

struct Specimen {
    const char* name;
    std::string bytes;
};

// Between them the samples cover the four formats and several of their variants, so both damage
// tests reach different decoding paths. They are small because the truncation test decodes each
// one once per byte of its length.
std::vector<Specimen> specimens()
{
    Picture p = testsupport::patternPicture(23, 17, true);
    Picture few = fewColours(23, 17, 200, false);
    std::vector<std::uint8_t> indices;
    // The indices run from 0 to 6, matching the seven palette entries below, and include the
    // transparent index 3.
    for (int i = 0; i < 23 * 17; ++i) indices.push_back(static_cast<std::uint8_t>(i % 7));
    testsupport::GifOptions gif;
    gif.transparentIndex = 3;
    gif.interlaced = true;
    gif.extraFrames = 1;
    return {
        {"png", testsupport::writePng(p)},
        {"png_palette_interlaced", testsupport::writePng(few, {PngColour::Palette, 8, true})},
        {"jpeg", testsupport::writeJpeg(smooth(23, 17))},
        {"jpeg_progressive", testsupport::writeJpeg(smooth(23, 17), 80, false, true)},
        {"bmp8", testsupport::writeBmp(few, {8, false, false, 40})},
        {"bmp24", testsupport::writeBmp(p)},
        {"bmp32_fields", testsupport::writeBmp(p, {32, true, true, 124})},
        {"gif", testsupport::writeGif(23, 17, indices, {0x10u, 0x2000u, 0x300000u, 0x4040u, 0x5050u, 0x66u, 0x7777u}, gif)},
    };
}

TEST(DamagedImages, EveryTruncationFailsCleanly)
{
    for (const Specimen& s : specimens()) {
        Image image;
        // Decoding the whole file first proves that the sample is valid. It also leaves the image
        // filled, so the first truncated decode has to empty it rather than merely leave it alone.
        ASSERT_EQ(decode(s.bytes, image), ImageResult::Ok) << s.name;
        for (size_t n = 0; n < s.bytes.size(); ++n) {
            // A copy of exactly n bytes, so that reading past it is caught.
            std::vector<char> cut(s.bytes.begin(), s.bytes.begin() + static_cast<std::ptrdiff_t>(n));
            ImageResult r = platform::decodeImage(cut.data(), cut.size(), image);
            // Every proper prefix must fail, even one that lacks only the last byte, so a decoder
            // may not accept a file whose pixels are complete but whose ending is missing.
            ASSERT_NE(r, ImageResult::Ok) << s.name << " cut to " << n << " of " << s.bytes.size() << " bytes";
            ASSERT_TRUE(image.empty());
        }
    }
}

TEST(DamagedImages, CorruptedBytesNeverCrashOrOverrun)
{
    // The fixed seed and the direct use of rng() % n, without a library distribution, give the
    // same damage on each run. The generator is shared by all samples, so adding or reordering
    // them changes the damage done to later ones.
    std::mt19937 rng(99);
    for (const Specimen& s : specimens()) {
        // Counts the trials that still decode. If all 400 did, damage would be going unnoticed,
        // and the check after the loop fails.
        int decoded = 0;
        for (int trial = 0; trial < 400; ++trial) {
            std::vector<char> bad(s.bytes.begin(), s.bytes.end());
            int changes = 1 + static_cast<int>(rng() % 4);
            for (int k = 0; k < changes; ++k) {
                // The position is first drawn from the whole file, then about half the time
                // redrawn from the first 64 bytes, or from fewer if the file is shorter.
                size_t at = rng() % bad.size();
                // Headers matter most: favour the first bytes.
                if (rng() % 2 == 0) at = rng() % std::min<size_t>(bad.size(), 64);
                // About one change in three flips a single bit, which keeps the value near a
                // plausible one; the others store a random byte. A random byte can equal the old
                // one, so a trial may leave the file undamaged.
                bad[at] = static_cast<char>(rng() % 3 == 0 ? bad[at] ^ (1 << (rng() % 8)) : rng());
            }
            // About one trial in five is also cut, to between 0 and size - 1 bytes.
            if (rng() % 5 == 0) bad.resize(rng() % bad.size());
            Image image;
            ImageResult r = platform::decodeImage(bad.data(), bad.size(), image);
            // Success and failure are both acceptable here, but the image must match the result:
            // filled and within the size limit on Ok, empty otherwise.
            if (r == ImageResult::Ok) {
                ++decoded;
                ASSERT_FALSE(image.empty());
                ASSERT_LE(image.width(), platform::kMaxImageSide);
                ASSERT_LE(image.height(), platform::kMaxImageSide);
                // Every texel is readable.
                std::uint32_t sum = 0;
                // Reading the full area exposes a texel buffer smaller than the reported size when
                // the test runs under a memory checker. The sum is unsigned, so its overflow is
                // well defined.
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x) sum += image.at(x, y);
                (void)sum;
            } else {
                ASSERT_TRUE(image.empty());
            }
        }
        // Some damage is harmless (ancillary data, pixel values), most is not.
        EXPECT_LT(decoded, 400) << s.name;
    }
}

}  // namespace
