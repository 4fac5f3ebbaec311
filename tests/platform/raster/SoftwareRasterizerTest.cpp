/*
 * Checks SoftwareRasterizer in two ways: random and hand-shaped quads are drawn by it and by the
 * per-pixel reference and compared pixel for pixel, and small scenes are compared with pixels
 * worked out by hand. In the comparisons both start from copies of one background, because
 * blending reads it. The generators have fixed seeds, so a failure repeats, but an added or
 * removed draw from a generator changes the cases after it. The kernel suites switch a class-wide
 * setting and put it back afterwards. Counters tell which drawing path was taken, which equal
 * pixels alone would not show.
 */
#include "platform/raster/SoftwareRasterizer.h"

#include "tests/platform/raster/RasterTestSupport.h"
#include "tests/platform/raster/ReferenceRasterizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <tuple>

namespace {

using platform::RasterAddress;
using platform::RasterArg;
using platform::RasterBlend;
using platform::RasterCull;
using platform::RasterState;
using platform::RasterTextureOp;
using platform::RasterVertex;
using platform::SoftwareRasterizer;
using rastertest::identity;
using rastertest::layerState;
using rastertest::makeQuad;
using rastertest::Pixels;

// Gives eight upper-case digits in alpha, red, green, blue order. Comparing these strings instead
// of the numbers makes a failed expectation print readable colours.
std::string hex(std::uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", v);
    return buf;
}

// Texels in runs of opaque, transparent and mixed alpha so that every block
// kind of the span kernels is exercised.
Pixels randomTexture(std::mt19937& rng, int w, int h)
{
    Pixels t(w, h);
    std::uniform_int_distribution<std::uint32_t> any;
    int mode = 0;
    for (size_t i = 0; i < t.data.size(); ++i) {
        // The kind is drawn anew after 11 texels whatever the row width, so runs start at shifting
        // columns: in a 16-wide texture at 0 and 11, then at 6, then at 1 and 12.
        if (i % 11 == 0) mode = static_cast<int>(rng() % 3);
        std::uint32_t v = any(rng);
        if (mode == 0) v |= 0xFF000000u;
        if (mode == 1) v &= 0x00FFFFFFu;
        t.data[i] = v;
    }
    return t;
}

// Starts from the layer state and replaces groups of settings by chance, so that the usual state
// and odd mixtures both occur. One state in three gets a random cull mode, half get random
// blending and half random texture stages; the address modes are random in every case.
RasterState randomState(std::mt19937& rng)
{
    RasterState s = layerState();
    if (rng() % 3 == 0) {
        const RasterCull culls[] = {RasterCull::None, RasterCull::Clockwise, RasterCull::CounterClockwise};
        s.cull = culls[rng() % 3];
    }
    if (rng() % 2 == 0) {
        s.alphaBlend = rng() % 4 != 0;
        const RasterBlend factors[] = {RasterBlend::Zero, RasterBlend::One, RasterBlend::SrcAlpha,
                                       RasterBlend::InvSrcAlpha};
        s.srcBlend = factors[rng() % 4];
        s.destBlend = factors[rng() % 4];
    }
    if (rng() % 2 == 0) {
        const RasterTextureOp ops[] = {RasterTextureOp::Disable, RasterTextureOp::SelectArg1,
                                       RasterTextureOp::SelectArg2, RasterTextureOp::Modulate};
        const RasterArg args[] = {RasterArg::Diffuse, RasterArg::Current, RasterArg::Texture};
        s.colorOp = ops[rng() % 4];
        s.colorArg1 = args[rng() % 3];
        s.colorArg2 = args[rng() % 3];
        // Index 0 is skipped, so Disable is not chosen for alpha, while colorOp can have it.
        s.alphaOp = ops[1 + rng() % 3];
        s.alphaArg1 = args[rng() % 3];
        s.alphaArg2 = args[rng() % 3];
    }
    const RasterAddress modes[] = {RasterAddress::Wrap, RasterAddress::Mirror, RasterAddress::Clamp};
    s.addressU = modes[rng() % 3];
    s.addressV = modes[rng() % 3];
    return s;
}

// Half the colours come from the list, because a uniform 32-bit value would practically never be
// exactly opaque white.
std::uint32_t randomColour(std::mt19937& rng)
{
    const std::uint32_t common[] = {0xFFFFFFFFu, 0x80FFFFFFu, 0xFFFF0000u, 0xBFFFFFFFu, 0x00FFFFFFu};
    if (rng() % 2 == 0) return common[rng() % 5];
    return static_cast<std::uint32_t>(rng());
}

// The list must not be empty, as the remainder would divide by zero.
float pick(std::mt19937& rng, std::initializer_list<float> values)
{
    return values.begin()[rng() % values.size()];
}

// Reports the first difference in row order and stops, so a wrong draw gives one message instead
// of thousands. The failure is not fatal: callers look at HasFailure() to end their own loops.
// Both images must have the same size, since the bounds come from got.
void expectSame(const Pixels& got, const Pixels& want, int iteration)
{
    for (int y = 0; y < got.height; ++y) {
        for (int x = 0; x < got.width; ++x) {
            if (got.at(x, y) != want.at(x, y)) {
                ADD_FAILURE() << "iteration " << iteration << ": pixel (" << x << ", " << y << ") is "
                              << hex(got.at(x, y)) << ", reference " << hex(want.at(x, y));
                return;
            }
        }
    }
}

// Draws the quad strip v over a w x h target of random opaque pixels with
// ours and with the reference, and compares every pixel.
void expectQuadMatchesReference(std::mt19937& rng, SoftwareRasterizer& raster, int w, int h,
                                const platform::RasterTexture& texture, const RasterState& state,
                                const RasterVertex* v, int iteration)
{
    Pixels target(w, h);
    for (auto& p : target.data) p = static_cast<std::uint32_t>(rng()) | 0xFF000000u;
    Pixels expected = target;
    raster.drawTriangleStrip(target.target(), &texture, state, v, 2);
    reference::drawTriangleStrip(expected.target(), &texture, state, v, 2);
    expectSame(target, expected, iteration);
}

// Run once with the widest span loops the processor allows and once with the
// baseline ones.
class RandomQuads : public ::testing::TestWithParam<bool> {
protected:
    // The choice is made through the class, not an object, so it would carry over into later tests
    // if TearDown did not reset it.
    void SetUp() override { SoftwareRasterizer::useBaselineKernels(GetParam()); }
    void TearDown() override { SoftwareRasterizer::useBaselineKernels(false); }
};

// Draws 1500 random strips over random backgrounds. An iteration picks target size, texture,
// state, source rectangle, matrix and colours in turn, then sometimes overrides parts of the quad,
// and gives both rasterisers identical input. One SoftwareRasterizer serves the whole loop, so its
// counters add up over the draws and are checked at the end.
TEST_P(RandomQuads, MatchReferencePixelForPixel)
{
    std::mt19937 rng(20240611);
    SoftwareRasterizer raster;
    std::uint64_t rectangles = 0, triangles = 0;
    for (int iteration = 0; iteration < 1500; ++iteration) {
        int tw = iteration % 5 == 0 ? 301 : 61;
        int th = iteration % 5 == 0 ? 37 : 47;
        Pixels target(tw, th);
        for (auto& p : target.data) p = static_cast<std::uint32_t>(rng()) | 0xFF000000u;
        Pixels expected = target;

        const int sizes[][2] = {{16, 16}, {32, 8}, {13, 7}, {64, 64}, {256, 4}};
        const int* size = sizes[rng() % 5];
        Pixels texels = randomTexture(rng, size[0], size[1]);
        platform::RasterTexture texture = texels.texture();
        bool textured = rng() % 8 != 0;

        RasterState state = randomState(rng);
        if (rng() % 4 == 0) {
            // The viewport may be empty, as width and height can be 0, or reach past the target:
            // 19 + 49 = 68 exceeds a width of 61.
            state.viewport = {static_cast<int>(rng() % 20), static_cast<int>(rng() % 20),
                              static_cast<int>(rng() % 50), static_cast<int>(rng() % 40)};
        }

        // A source rectangle, sometimes reaching outside the texture.
        float l = static_cast<float>(static_cast<int>(rng() % (size[0] + 1))) - (rng() % 4 == 0 ? 3.0f : 0.0f);
        float t = static_cast<float>(static_cast<int>(rng() % (size[1] + 1)));
        // Sides run up to 40 texels whatever the texture's size. On a 256 x 4 texture b can reach
        // 4 + 40 = 44, eleven texture heights, so the address mode decides many fetches.
        float r = l + 1.0f + static_cast<float>(rng() % 40);
        float b = t + 1.0f + static_cast<float>(rng() % 40);
        // A fractional left edge moves the samples off the texel centres. r is already fixed, so
        // the width shrinks too, down to 1 - 0.5 = 0.5 texel.
        if (rng() % 6 == 0) l += pick(rng, {0.25f, 0.5f, 0.37f});

        D3DXMATRIX m = identity();
        // Kind 0 keeps the identity, kind 1 scales, and kinds 2 and 3 scale and turn, about the
        // point (ax, ay).
        int kind = static_cast<int>(rng() % 4);
        if (kind > 0) {
            float ax = static_cast<float>(rng() % 60), ay = static_cast<float>(rng() % 50);
            float sx = pick(rng, {1.0f, -1.0f, 0.5f, 2.0f, 1.7f, -0.33f, 3.0f});
            float sy = pick(rng, {1.0f, -1.0f, 0.5f, 2.0f, 0.8f, 2.5f});
            // Quarter and half turns leave the quad an upright rectangle; the other angles tilt
            // its edges.
            float turns = kind == 1 ? 0.0f : pick(rng, {0.25f, 0.5f, 0.75f, 0.1f, -0.3f, 0.013f});
            D3DXMATRIX a, s, z, back;
            D3DXMatrixTranslation(&a, -ax, -ay, 0);
            D3DXMatrixScaling(&s, sx, sy, 0);
            D3DXMatrixRotationZ(&z, turns * 6.2831855f);
            D3DXMatrixTranslation(&back, ax, ay, 0);
            // Points are row vectors, so the leftmost matrix acts first: move the pivot to the
            // origin, scale, turn, move back. Another order would shift the quad as well.
            D3DXMatrixMultiply(&m, &a, &s);
            D3DXMatrixMultiply(&m, &m, &z);
            D3DXMatrixMultiply(&m, &m, &back);
        }
        float x = static_cast<float>(static_cast<int>(rng() % 80) - 20);
        float y = static_cast<float>(static_cast<int>(rng() % 70) - 20);
        if (rng() % 5 == 0) x += 0.5f;

        // makeQuad fills four entries; the longest loose strip below, four triangles, needs all
        // six.
        RasterVertex v[6];
        // Taking l and t off the position cancels the corner offsets makeQuad adds, so the source
        // rectangle's top-left corner goes to (x, y) before the matrix acts, less the half pixel
        // when that is on.
        makeQuad(v, l, t, r, b, size[0], size[1], m, x - l, y - t, randomColour(rng), rng() % 4 != 0);
        if (rng() % 5 == 0) {
            for (auto& vertex : v) vertex.diffuse = randomColour(rng);
        }
        if (rng() % 8 == 0) {
            // An affine mapping that turns the texture inside an upright rectangle.
            float du = static_cast<float>(static_cast<int>(rng() % 17) - 8) / 8.0f;
            float dv = static_cast<float>(static_cast<int>(rng() % 17) - 8) / 8.0f;
            for (int k = 0; k < 4; ++k) {
                float cx = static_cast<float>(k & 1), cy = static_cast<float>(k >> 1);
                // The fourth corner equals the second plus the third minus the first, in u and in
                // v, so both triangles follow one affine mapping. With du = 0 and dv = 1, u falls
                // by 1 down the rectangle and v rises by 1 across it.
                v[k].u = 0.25f + cx * du - cy * dv;
                v[k].v = 0.125f + cx * dv + cy * du;
            }
        }
        unsigned primitives = 2;
        if (rng() % 6 == 0) {
            // A longer strip of loose vertices.
            primitives = 2 + rng() % 3;
            for (unsigned k = 0; k < primitives + 2; ++k) {
                // Tenths of a pixel from -15.0 to 74.9 put some corners outside the smaller target
                // and many between the 1/256 steps, where snapping matters.
                v[k].x = static_cast<float>(static_cast<int>(rng() % 900) - 150) / 10.0f;
                v[k].y = static_cast<float>(static_cast<int>(rng() % 700) - 100) / 10.0f;
                v[k].u = static_cast<float>(static_cast<int>(rng() % 300)) / 100.0f - 1.0f;
                v[k].v = static_cast<float>(static_cast<int>(rng() % 300)) / 100.0f - 1.0f;
                v[k].diffuse = randomColour(rng);
            }
        }

        raster.drawTriangleStrip(target.target(), textured ? &texture : nullptr, state, v, primitives);
        reference::drawTriangleStrip(expected.target(), textured ? &texture : nullptr, state, v, primitives);
        expectSame(target, expected, iteration);
        if (HasFailure()) break;
    }
    rectangles = raster.counters().rectangles;
    triangles = raster.counters().triangles;
    // Calls that draw nothing, for example through an empty viewport, have to be counted too.
    EXPECT_EQ(raster.counters().drawCalls, 1500u);
    // Both the rectangle path and the triangle walk were exercised.
    EXPECT_GT(rectangles, 250u);
    // A rectangle adds two to the triangle count, so what exceeds 2 * rectangles came from strips
    // drawn as separate triangles.
    EXPECT_GT(triangles, 2 * rectangles + 500);
}

INSTANTIATE_TEST_SUITE_P(Kernels, RandomQuads, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& testInfo) {
                             return std::string(testInfo.param ? "Baseline" : "Widest");
                         });

// Turned and sheared mappings whose texel coordinates fall on whole texels at
// many pixel centres, where a coordinate carried with too little precision
// would fetch the texel before: every pixel against the reference, both kernels.
TEST_P(RandomQuads, ShearedMappingsOnTexelEdgesMatchReference)
{
    std::mt19937 rng(99);
    SoftwareRasterizer raster;
    // One and two texels across leave no bits or one bit of texel above the fraction.
    const int sizes[][2] = {{256, 256}, {64, 16}, {8, 128}, {1, 32}, {2, 4}};
    const float slopes[] = {1.0f / 3, -2.0f / 7, 5.0f / 9, 1.15f, -0.87f, 3.0f / 11, 0.5f, -1.0f / 13};
    int draws = 0;
    // Five sizes by eight slopes by eight slopes make 320 draws. The number in a failure message
    // gives the case back: draw / 64 is the size, draw / 8 % 8 the `across` slope and draw % 8 the
    // `down` slope.
    for (const auto& size : sizes) {
        Pixels texels = randomTexture(rng, size[0], size[1]);
        platform::RasterTexture texture = texels.texture();
        for (float across : slopes) {
            for (float down : slopes) {
                RasterState state = layerState();
                state.addressU = RasterAddress::Wrap;
                state.addressV = RasterAddress::Wrap;
                // Texels per pixel: u moves by `across` along a row and by
                // `down` / 4 down a column, v the other way round.
                const float w = 300, h = 80, x0 = 3.5f, y0 = 2.5f;
                const float su = 1.0f / static_cast<float>(size[0]), sv = 1.0f / static_cast<float>(size[1]);
                // dx and dy are pixels from the quad's corner; su and sv turn texels into texture
                // coordinates. Both coordinates vary along a row, so a row runs diagonally through
                // the texture, and negative slopes run it backwards.
                auto vertex = [&](float dx, float dy) {
                    return RasterVertex{x0 + dx, y0 + dy, 0, 1, 0xFFFFFFFFu, (across * dx + down / 4 * dy) * su,
                                        (down * dx - across / 4 * dy) * sv};
                };
                RasterVertex v[4] = {vertex(0, 0), vertex(w, 0), vertex(0, h), vertex(w, h)};
                // The quad ends at 303.5 and 82.5, inside the 320 x 90 target, so the untouched
                // border is compared as well.
                expectQuadMatchesReference(rng, raster, 320, 90, texture, state, v, draws++);
                if (HasFailure()) return;
            }
        }
    }
}

// The same far from where a triangle's coordinates start: long rows, where a
// start carried to a row's pixels with too little precision drifts by a
// texel's fraction per pixel, and the pixels on whole texels show it.
TEST_P(RandomQuads, LongShearedRowsOnTexelEdgesMatchReference)
{
    std::mt19937 rng(5);
    SoftwareRasterizer raster;
    const float slopes[] = {1.0f / 3, -2.0f / 7, 1.15f, 3.0f / 11, -1.0f / 13};
    int draws = 0;
    Pixels texels = randomTexture(rng, 256, 64);
    platform::RasterTexture texture = texels.texture();
    for (float across : slopes) {
        for (float down : slopes) {
            // At across = 1.15 a row covers 1472 texels, 5.75 widths of the texture, so a small
            // error per pixel has 1280 pixels in which to grow.
            const float w = 1280, h = 32, x0 = 3.5f, y0 = 2.5f;
            auto vertex = [&](float dx, float dy) {
                return RasterVertex{x0 + dx, y0 + dy, 0, 1, 0xFFFFFFFFu, (across * dx + down * dy) / 256,
                                    (down / 8 * dx - across * dy) / 64};
            };
            RasterVertex v[4] = {vertex(0, 0), vertex(w, 0), vertex(0, h), vertex(w, h)};
            expectQuadMatchesReference(rng, raster, 1300, 40, texture, layerState(), v, draws++);
            if (HasFailure()) return;
        }
    }
}

// Rows shorter than eight pixels whose u falls on a whole texel at a pixel
// centre inside the row: what a row's last, partial group fetches is decided
// as exactly as the rest.
TEST_P(RandomQuads, NarrowShearedRowsOnTexelEdgesMatchReference)
{
    std::mt19937 rng(7);
    SoftwareRasterizer raster;
    // u moves by across texels a pixel and reaches a whole texel `across * width` at the right edge.
    const struct {
        float across;
        int width;
    } rows[] = {{1.0f / 3, 6}, {2.0f / 7, 7}, {1.0f / 5, 5}, {3.0f / 4, 4}, {2.0f / 3, 3}};
    const int sizes[][2] = {{256, 256}, {64, 16}};
    int draws = 0;
    for (const auto& size : sizes) {
        Pixels texels = randomTexture(rng, size[0], size[1]);
        platform::RasterTexture texture = texels.texture();
        for (const auto& row : rows) {
            for (const float down : {0.21f, -0.37f}) {
                // x0 is whole here, so pixel centres fall on whole dx. With across = 1/3 the pixel
                // at dx = 3 has u = 3 + 1 = 4 texels, a texel edge in the middle of a six-pixel
                // row.
                const float x0 = 5, y0 = 2.5f, w = static_cast<float>(row.width), h = 50;
                const float su = 1.0f / static_cast<float>(size[0]), sv = 1.0f / static_cast<float>(size[1]);
                // u depends on the column alone, v on both: the rows are sheared.
                auto vertex = [&](float dx, float dy) {
                    return RasterVertex{x0 + dx, y0 + dy, 0, 1, 0xFFFFFFFFu, (3 + row.across * dx) * su,
                                        (down * dx + 0.9f * dy) * sv};
                };
                RasterVertex v[4] = {vertex(0, 0), vertex(w, 0), vertex(0, h), vertex(w, h)};
                expectQuadMatchesReference(rng, raster, 40, 60, texture, layerState(), v, draws++);
                if (HasFailure()) return;
            }
        }
    }
}

// With opaque texels and a white colour, blending must change nothing, so one expectation serves
// both blend settings.
TEST(SoftwareRasterizer, IdentityDrawReproducesEveryTexel)
{
    std::mt19937 rng(7);
    Pixels texels = randomTexture(rng, 256, 256);
    for (auto& t : texels.data) t |= 0xFF000000u;
    platform::RasterTexture texture = texels.texture();
    for (bool blend : {false, true}) {
        Pixels target(300, 280, 0xFF123456u);
        RasterState state = layerState();
        state.alphaBlend = blend;
        RasterVertex v[4];
        // The half-pixel shift puts the left edge at 19.5, so the centre of column 20 samples u =
        // 0.5 texel, the middle of texel 0. The quad then fills columns 20 to 275 and rows 10 to
        // 265.
        makeQuad(v, 0, 0, 256, 256, 256, 256, identity(), 20, 10, 0xFFFFFFFFu);
        SoftwareRasterizer raster;
        raster.drawTriangleStrip(target.target(), &texture, state, v, 2);
        EXPECT_EQ(raster.counters().rectangles, 1u);
        EXPECT_EQ(raster.counters().pixels, 256u * 256u);
        for (int y = 0; y < 280; ++y) {
            for (int x = 0; x < 300; ++x) {
                bool inside = x >= 20 && x < 276 && y >= 10 && y < 266;
                std::uint32_t want = inside ? texels.at(x - 20, y - 10) : 0xFF123456u;
                ASSERT_EQ(hex(target.at(x, y)), hex(want)) << "at " << x << ", " << y << " blend " << blend;
            }
        }
    }
}

// Copies texel columns 37 to 86 and rows 91 to 150 to the pixels starting at (5, 7). Blending is
// off, so texels of low alpha must come through with their colours whole, and the target's alpha
// byte becomes 0xFF.
TEST(SoftwareRasterizer, IdentityDrawOfPartOfATileReproducesItsTexels)
{
    std::mt19937 rng(8);
    Pixels texels = randomTexture(rng, 256, 256);
    platform::RasterTexture texture = texels.texture();
    Pixels target(100, 100, 0);
    RasterState state = layerState();
    state.alphaBlend = false;
    RasterVertex v[4];
    makeQuad(v, 37, 91, 37 + 50, 91 + 60, 256, 256, identity(), 5 - 37, 7 - 91, 0xFFFFFFFFu);
    SoftwareRasterizer raster;
    raster.drawTriangleStrip(target.target(), &texture, state, v, 2);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(hex(target.at(5 + x, 7 + y)), hex(texels.at(37 + x, 91 + y) | 0xFF000000u));
    // The pixels just left, right and below the picture (5 + 50 = 55, 7 + 60 = 67) keep the
    // initial 0, a value a drawn pixel cannot have because its alpha byte is 0xFF.
    EXPECT_EQ(target.at(4, 7), 0u);
    EXPECT_EQ(target.at(55, 7), 0u);
    EXPECT_EQ(target.at(5, 67), 0u);
}

// Counts how often each pixel is written: additive blending of 1 per draw.
struct CoverageCase {
    const char* name;
    float x0, y0, x1, y1;  // rectangle corners in pixels (no half-pixel shift)
    // A last index below the first, as in 0 to -1, stands for no coverage.
    int firstColumn, lastColumn, firstRow, lastRow;  // inclusive covered range
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const CoverageCase& c, std::ostream* os) { *os << c.name; }

class FillRule : public ::testing::TestWithParam<CoverageCase> {};

// A pixel left out stays 0xFF000000, and one taken by both triangles, say on their shared
// diagonal, reads 0xFF020202; both fail the comparison.
TEST_P(FillRule, CoversExactlyThePixelCentresInsideTheHalfOpenRectangle)
{
    const CoverageCase& c = GetParam();
    Pixels target(40, 30, 0);
    RasterState state;
    // Culling must be off because the second loose triangle starts its own strip at v + 1: without
    // the swap that an odd triangle gets, it turns counter-clockwise.
    state.cull = RasterCull::None;
    state.alphaBlend = true;
    state.srcBlend = RasterBlend::One;
    state.destBlend = RasterBlend::One;
    state.colorOp = RasterTextureOp::SelectArg1;
    state.colorArg1 = RasterArg::Diffuse;
    state.alphaOp = RasterTextureOp::SelectArg1;
    state.alphaArg1 = RasterArg::Diffuse;
    const RasterVertex v[4] = {{c.x0, c.y0, 0, 1, 0xFF010101u, 0, 0},
                               {c.x1, c.y0, 0, 1, 0xFF010101u, 0, 0},
                               {c.x0, c.y1, 0, 1, 0xFF010101u, 0, 0},
                               {c.x1, c.y1, 0, 1, 0xFF010101u, 0, 0}};
    // The same rectangle through the fast path and as two loose triangles.
    for (bool asTriangles : {false, true}) {
        std::fill(target.data.begin(), target.data.end(), 0xFF000000u);
        SoftwareRasterizer raster;
        if (asTriangles) {
            raster.drawTriangleStrip(target.target(), nullptr, state, v, 1);
            raster.drawTriangleStrip(target.target(), nullptr, state, v + 1, 1);
            EXPECT_EQ(raster.counters().rectangles, 0u);
        } else {
            raster.drawTriangleStrip(target.target(), nullptr, state, v, 2);
            // A rectangle too narrow to hold a pixel centre, such as 3.2 to 3.9, is still expected
            // to count.
            EXPECT_EQ(raster.counters().rectangles, 1u);
        }
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                bool inside = x >= c.firstColumn && x <= c.lastColumn && y >= c.firstRow && y <= c.lastRow;
                ASSERT_EQ(target.at(x, y), inside ? 0xFF010101u : 0xFF000000u)
                    << c.name << " at " << x << ", " << y << (asTriangles ? " (triangles)" : "");
            }
        }
    }
}

// Centres lie on whole coordinates; one on the left or top edge is in, one on the right or bottom
// edge is out. So 10 to 20 and 9.5 to 19.5 both cover columns 10 to 19, while 10.01 loses column
// 10.
INSTANTIATE_TEST_SUITE_P(
    Edges, FillRule,
    ::testing::Values(CoverageCase{"integral edges", 10, 5, 20, 8, 10, 19, 5, 7},
                      CoverageCase{"half-pixel edges", 9.5f, 4.5f, 19.5f, 7.5f, 10, 19, 5, 7},
                      CoverageCase{"mirrored corners", 20, 8, 10, 5, 10, 19, 5, 7},
                      CoverageCase{"just short of a centre", 10.01f, 5, 19.99f, 8, 11, 19, 5, 7},
                      CoverageCase{"one column wide", 3, 2, 4, 3, 3, 3, 2, 2},
                      CoverageCase{"narrower than a pixel", 3.2f, 2, 3.9f, 9, 0, -1, 0, -1}),
    [](const ::testing::TestParamInfo<CoverageCase>& testInfo) {
        std::string n = testInfo.param.name;
        // GoogleTest accepts only letters, digits and underscores in these names, so spaces and
        // hyphens are replaced.
        for (auto& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// The rectangles span 2.5 to 7.5 and 7.5 to 12.5, giving columns 3 to 7 and 8 to 12. A column
// drawn twice would read 0xFF020202, and a gap between them would stay black.
TEST(SoftwareRasterizer, ARectangleTouchingAColumnOnlyAtItsEdgeDoesNotDrawIt)
{
    // Two rectangles side by side, the first ending where the second begins.
    Pixels target(20, 4, 0xFF000000u);
    RasterState state;
    state.cull = RasterCull::None;
    state.alphaBlend = true;
    state.srcBlend = RasterBlend::One;
    state.destBlend = RasterBlend::One;
    state.colorOp = RasterTextureOp::SelectArg1;
    state.colorArg1 = RasterArg::Diffuse;
    SoftwareRasterizer raster;
    for (float left : {2.5f, 7.5f}) {
        const RasterVertex v[4] = {{left, -0.5f, 0, 1, 0xFF010101u, 0, 0},
                                   {left + 5, -0.5f, 0, 1, 0xFF010101u, 0, 0},
                                   {left, 3.5f, 0, 1, 0xFF010101u, 0, 0},
                                   {left + 5, 3.5f, 0, 1, 0xFF010101u, 0, 0}};
        raster.drawTriangleStrip(target.target(), nullptr, state, v, 2);
    }
    for (int x = 0; x < 20; ++x) EXPECT_EQ(target.at(x, 1), (x >= 3 && x <= 12) ? 0xFF010101u : 0xFF000000u) << x;
}

TEST(SoftwareRasterizer, RotatedQuadsSharingEdgesCoverEachPixelOnce)
{
    // A 3 x 3 grid of 10-pixel cells turned by 0.1 turns: no gaps, no double writes.
    Pixels target(64, 64, 0xFF000000u);
    RasterState state;
    state.cull = RasterCull::None;
    state.alphaBlend = true;
    state.srcBlend = RasterBlend::One;
    state.destBlend = RasterBlend::One;
    state.colorOp = RasterTextureOp::SelectArg1;
    state.colorArg1 = RasterArg::Diffuse;
    D3DXMATRIX a, z, b, m;
    D3DXMatrixTranslation(&a, -32, -32, 0);
    D3DXMatrixRotationZ(&z, 0.1f * 6.2831855f);
    D3DXMatrixTranslation(&b, 32, 32, 0);
    D3DXMatrixMultiply(&m, &a, &z);
    D3DXMatrixMultiply(&m, &m, &b);
    SoftwareRasterizer raster;
    for (int gy = 0; gy < 3; ++gy) {
        for (int gx = 0; gx < 3; ++gx) {
            RasterVertex v[4];
            // Neighbouring cells must reach the same corner coordinates: the right edge of cell 0
            // is 17 + 10 - 0.5 and the left edge of cell 1 is 27 + 0 - 0.5, both 26.5. They
            // therefore share the transformed corners exactly, and the fill rule gives a centre on
            // the edge to one of them.
            makeQuad(v, 0, 0, 10, 10, 10, 10, m, 17.0f + gx * 10, 17.0f + gy * 10, 0xFF010101u);
            raster.drawTriangleStrip(target.target(), nullptr, state, v, 2);
        }
    }
    int covered = 0;
    for (auto p : target.data) {
        ASSERT_TRUE(p == 0xFF000000u || p == 0xFF010101u) << hex(p);
        // Coverage is counted as well, since the check above would also pass on a target left
        // black.
        covered += p == 0xFF010101u;
    }
    // The union is a 30 x 30 square: its area in pixels, give or take its outline.
    EXPECT_NEAR(covered, 900, 30);
}

struct ShadeCase {
    const char* name;
    std::uint32_t texel;
    std::uint32_t colour;
    std::uint32_t background;
    std::uint32_t expected;
};

void PrintTo(const ShadeCase& c, std::ostream* os) { *os << c.name; }

class LayerShading : public ::testing::TestWithParam<ShadeCase> {};

TEST_P(LayerShading, ModulatesAndBlendsAsDirect3D)
{
    const ShadeCase& c = GetParam();
    // The texture is a single colour, so the result depends on shading alone, not on which texel
    // is fetched. The quad covers pixels 2 to 9 both ways, which puts (5, 5) inside and (1, 1)
    // outside.
    Pixels texels(8, 8, c.texel);
    platform::RasterTexture texture = texels.texture();
    Pixels target(12, 12, c.background);
    RasterVertex v[4];
    makeQuad(v, 0, 0, 8, 8, 8, 8, identity(), 2, 2, c.colour);
    SoftwareRasterizer raster;
    raster.drawTriangleStrip(target.target(), &texture, layerState(), v, 2);
    EXPECT_EQ(hex(target.at(5, 5)), hex(c.expected));
    EXPECT_EQ(hex(target.at(1, 1)), hex(c.background | 0xFF000000u));
}

// Alpha is texel alpha times colour alpha over 255, and a channel becomes (source * alpha +
// background * (255 - alpha)) / 255. In half_white_half_texel 128 * 128 / 255 gives 64, and white
// at 64 over black gives 0x40. In window_at_three_quarters alpha is 191: blue is (128 * 191 + 255
// * 64) / 255 = 159.9, so 0xA0, and red is 64, so 0x40.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayerShading,
    ::testing::Values(
        // White at alpha 128 draws the picture at half opacity with its own colours.
        ShadeCase{"half_white_over_black", 0xFFFF0000u, 0x80FFFFFFu, 0xFF000000u, 0xFF800000u},
        ShadeCase{"half_white_over_white", 0xFF0000FFu, 0x80FFFFFFu, 0xFFFFFFFFu, 0xFF7F7FFFu},
        ShadeCase{"half_white_half_texel", 0x80FFFFFFu, 0x80FFFFFFu, 0xFF000000u, 0xFF404040u},
        // Opaque red keeps only the red channel of the picture.
        ShadeCase{"red_tint", 0xFF336699u, 0xFFFF0000u, 0xFF000000u, 0xFF330000u},
        ShadeCase{"red_tint_over_blue", 0xFF336699u, 0xFFFF0000u, 0xFF0000FFu, 0xFF330000u},
        ShadeCase{"opaque_white_is_exact", 0xFF336699u, 0xFFFFFFFFu, 0xFF000000u, 0xFF336699u},
        ShadeCase{"transparent_texel", 0x00336699u, 0xFFFFFFFFu, 0xFF445566u, 0xFF445566u},
        ShadeCase{"transparent_colour", 0xFF336699u, 0x00FFFFFFu, 0xFF445566u, 0xFF445566u},
        ShadeCase{"window_at_three_quarters", 0xFF000080u, 0xBFFFFFFFu, 0xFFFFFFFFu, 0xFF4040A0u}),
    [](const ::testing::TestParamInfo<ShadeCase>& testInfo) { return std::string(testInfo.param.name); });

// The quad reaches from -5.5 to 54.5 and so covers the whole 50 x 40 target; whatever stays black
// was cut by the viewport. The pixel counter must show the clipped number, 20 * 15 = 300.
TEST(SoftwareRasterizer, NothingOutsideTheViewportIsWritten)
{
    Pixels target(50, 40, 0xFF000000u);
    RasterState state = layerState();
    state.viewport = {10, 5, 20, 15};
    RasterVertex v[4];
    makeQuad(v, 0, 0, 60, 60, 1, 1, identity(), -5, -5, 0xFFFFFFFFu);
    SoftwareRasterizer raster;
    raster.drawTriangleStrip(target.target(), nullptr, state, v, 2);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(target.at(x, y), (x >= 10 && x < 30 && y >= 5 && y < 20) ? 0xFFFFFFFFu : 0xFF000000u);
    EXPECT_EQ(raster.counters().pixels, 300u);
}

TEST(SoftwareRasterizer, CullsCounterClockwiseTrianglesByDefault)
{
    Pixels target(10, 10, 0xFF000000u);
    platform::RasterState state;  // Direct3D's defaults
    state.colorOp = RasterTextureOp::SelectArg1;
    state.colorArg1 = RasterArg::Diffuse;
    // Clockwise on screen: right, then down-left.
    const RasterVertex cw[3] = {{1, 1, 0, 1, 0xFFFFFFFFu, 0, 0}, {8, 1, 0, 1, 0xFFFFFFFFu, 0, 0},
                                {1, 8, 0, 1, 0xFFFFFFFFu, 0, 0}};
    const RasterVertex ccw[3] = {cw[0], cw[2], cw[1]};
    SoftwareRasterizer raster;
    // The culled triangle goes first: the counter adds up over draws, so 0 could not be checked
    // after the visible one.
    raster.drawTriangleStrip(target.target(), nullptr, state, ccw, 1);
    EXPECT_EQ(raster.counters().pixels, 0u);
    raster.drawTriangleStrip(target.target(), nullptr, state, cw, 1);
    EXPECT_GT(raster.counters().pixels, 0u);
    EXPECT_EQ(target.at(2, 2), 0xFFFFFFFFu);
}

// An upright quad counts as one rectangle and two triangles; one turned by 0.3 radians adds two
// triangles and no rectangle, which makes 1 and 4.
TEST(SoftwareRasterizer, CountsDrawCallsAndPathsTaken)
{
    Pixels texels(16, 16, 0xFFFFFFFFu);
    platform::RasterTexture texture = texels.texture();
    Pixels target(64, 64);
    SoftwareRasterizer raster;
    RasterVertex v[4];
    makeQuad(v, 0, 0, 16, 16, 16, 16, identity(), 4, 4, 0xFFFFFFFFu);
    raster.drawTriangleStrip(target.target(), &texture, layerState(), v, 2);
    D3DXMATRIX turn;
    D3DXMatrixRotationZ(&turn, 0.3f);
    makeQuad(v, 0, 0, 16, 16, 16, 16, turn, 30, 4, 0xFFFFFFFFu);
    raster.drawTriangleStrip(target.target(), &texture, layerState(), v, 2);
    EXPECT_EQ(raster.counters().drawCalls, 2u);
    EXPECT_EQ(raster.counters().rectangles, 1u);
    EXPECT_EQ(raster.counters().triangles, 4u);
    raster.resetCounters();
    EXPECT_EQ(raster.counters().drawCalls, 0u);
}

TEST(SoftwareRasterizer, QuarterTurnIsDrawnAsARectangleWithColumnsFromRows)
{
    // 90 degrees maps texture rows to screen columns: still a rectangle.
    std::mt19937 rng(3);
    Pixels texels = randomTexture(rng, 16, 8);
    // Opaque texels under a white colour are stored unchanged, which lets the corners be compared
    // with the texture directly.
    for (auto& t : texels.data) t |= 0xFF000000u;
    platform::RasterTexture texture = texels.texture();
    Pixels target(40, 40, 0), expected(40, 40, 0);
    D3DXMATRIX a, z, b, m;
    D3DXMatrixTranslation(&a, -20, -20, 0);
    D3DXMatrixRotationZ(&z, 0.25f * 6.2831855f);
    D3DXMatrixTranslation(&b, 20, 20, 0);
    D3DXMatrixMultiply(&m, &a, &z);
    D3DXMatrixMultiply(&m, &m, &b);
    RasterVertex v[4];
    // The quad spans 11.5 to 27.5 by 15.5 to 23.5. A quarter turn about (20, 20) sends an offset
    // (x, y) to (-y, x), so it lands on 16.5 to 24.5 by 11.5 to 27.5: columns 17 to 24, rows 12 to
    // 27.
    makeQuad(v, 0, 0, 16, 8, 16, 8, m, 12, 16, 0xFFFFFFFFu);
    SoftwareRasterizer raster;
    raster.drawTriangleStrip(target.target(), &texture, layerState(), v, 2);
    reference::drawTriangleStrip(expected.target(), &texture, layerState(), v, 2);
    EXPECT_EQ(raster.counters().rectangles, 1u);
    EXPECT_EQ(target.data, expected.data);
    // The texture's top-left texel lands right of the turned picture's anchor: clockwise.
    EXPECT_EQ(hex(target.at(24, 12)), hex(texels.at(0, 0)));
    // Texture row 7 ends up in the leftmost column and texture column 15 in the bottom row. Pixels
    // (25, 12) and (17, 28) lie one step outside.
    EXPECT_EQ(hex(target.at(17, 12)), hex(texels.at(0, 7)));
    EXPECT_EQ(hex(target.at(17, 27)), hex(texels.at(15, 7)));
    EXPECT_EQ(target.at(25, 12), 0u);
    EXPECT_EQ(target.at(17, 28), 0u);
}

// Upright rectangles that map texel for pixel, in each corner order of the
// strip (the first side running left or right, the second down or up), under
// each culling and address mode, against the reference; some reach one texel
// past the texture's edge, where addressing takes part.
struct UprightCase {
    const char* name;
    bool mirrorX, mirrorY;  // the strip starts at the right / bottom edge
    float x, y;             // where the source rectangle's top-left corner goes
    int l, t, r, b;         // the source rectangle in texels
};

void PrintTo(const UprightCase& c, std::ostream* os) { *os << c.name; }

class UprightRectangles : public ::testing::TestWithParam<std::tuple<UprightCase, bool>> {
protected:
    void SetUp() override { SoftwareRasterizer::useBaselineKernels(std::get<1>(GetParam())); }
    void TearDown() override { SoftwareRasterizer::useBaselineKernels(false); }
};

// Runs one case through 3 cull modes, 3 address modes and 3 colours, 27 draws, with a fresh
// background and fresh counters for each.
TEST_P(UprightRectangles, MatchReferenceInEveryOrientationCullingAndAddressMode)
{
    const UprightCase& c = std::get<0>(GetParam());
    std::mt19937 rng(31);
    Pixels texels = randomTexture(rng, 32, 16);
    platform::RasterTexture texture = texels.texture();
    const RasterCull culls[] = {RasterCull::None, RasterCull::Clockwise, RasterCull::CounterClockwise};
    const RasterAddress modes[] = {RasterAddress::Wrap, RasterAddress::Mirror, RasterAddress::Clamp};
    int drawn = 0;
    for (RasterCull cull : culls) {
        for (RasterAddress mode : modes) {
            for (std::uint32_t colour : {0xFFFFFFFFu, 0x80FFFFFFu, 0xC0FF8040u}) {
                Pixels target(48, 40);
                for (auto& p : target.data) p = static_cast<std::uint32_t>(rng()) | 0xFF000000u;
                Pixels expected = target;
                RasterState state = layerState();
                state.cull = cull;
                state.addressU = mode;
                state.addressV = mode;
                const float xs[2] = {c.x - 0.5f, c.x - 0.5f + static_cast<float>(c.r - c.l)};
                const float ys[2] = {c.y - 0.5f, c.y - 0.5f + static_cast<float>(c.b - c.t)};
                const float us[2] = {static_cast<float>(c.l) / 32, static_cast<float>(c.r) / 32};
                const float vs[2] = {static_cast<float>(c.t) / 16, static_cast<float>(c.b) / 16};
                RasterVertex v[4];
                for (int k = 0; k < 4; ++k) {
                    // k & 1 picks the side and k >> 1 the row of the strip; the exclusive or
                    // reverses the order. With mirrorX the corners go right, left, right, left.
                    // Position and texture coordinate share the index, so the picture itself is
                    // not mirrored: only the corner order changes, and with just one flag set the
                    // winding.
                    int i = (k & 1) ^ (c.mirrorX ? 1 : 0), j = (k >> 1) ^ (c.mirrorY ? 1 : 0);
                    v[k] = {xs[i], ys[j], 0, 1, colour, us[i], vs[j]};
                }
                SoftwareRasterizer raster;
                raster.drawTriangleStrip(target.target(), &texture, state, v, 2);
                reference::drawTriangleStrip(expected.target(), &texture, state, v, 2);
                expectSame(target, expected, drawn);
                if (HasFailure()) return;
                // A culled draw writes nothing and is not counted; its comparison still shows that
                // the background was left alone.
                drawn += raster.counters().pixels > 0 ? 1 : 0;
            }
        }
    }
    // Each corner order is culled by one of the two culling modes only.
    EXPECT_EQ(drawn, 2 * 3 * 3);
}

// In the half-pixel case 5.5 - 0.5 puts the left edge on a pixel centre, so samples fall on texel
// edges. Past the right edge the last column asks for texel 32 of 32: wrapping fetches 0,
// mirroring and clamping 31. Before the left edge texel -1 becomes 31 when wrapped and 0
// otherwise. The clipped case would end at column 61 and row 45 of a 48 x 40 target.
INSTANTIATE_TEST_SUITE_P(
    Kernels, UprightRectangles,
    ::testing::Combine(
        ::testing::Values(UprightCase{"whole_texture", false, false, 5, 4, 0, 0, 32, 16},
                          UprightCase{"right_to_left", true, false, 5, 4, 0, 0, 32, 16},
                          UprightCase{"bottom_to_top", false, true, 5, 4, 3, 2, 20, 15},
                          UprightCase{"both_reversed", true, true, 7, 9, 3, 2, 20, 15},
                          UprightCase{"half_pixel_offset", false, false, 5.5f, 4.5f, 1, 1, 30, 14},
                          UprightCase{"one_column_past_the_right_edge", false, false, 2, 3, 10, 0, 33, 16},
                          UprightCase{"one_column_before_the_left_edge", true, false, 2, 3, -1, 2, 12, 9},
                          UprightCase{"one_row_past_the_bottom", false, true, 4, 1, 0, 4, 16, 17},
                          UprightCase{"one_row_before_the_top", false, false, 4, 1, 5, -1, 16, 7},
                          UprightCase{"clipped_by_the_target", false, false, 30, 30, 0, 0, 32, 16}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<UprightCase, bool>>& testInfo) {
        return std::string(std::get<0>(testInfo.param).name) + (std::get<1>(testInfo.param) ? "_Baseline" : "_Widest");
    });

// The first strip has NaN in its first triangle and infinity in its second; the other calls pass a
// collinear triangle, a null vertex pointer and a default-constructed target. Results are checked
// against the untouched background, not the reference, whose conversion to int64_t is undefined
// for non-finite coordinates.
TEST(SoftwareRasterizer, NonFiniteAndDegenerateTrianglesDrawNothing)
{
    Pixels target(16, 16, 0xFF000000u);
    RasterState state = layerState();
    float nan = std::nanf("");
    const RasterVertex bad[4] = {{nan, 0, 0, 1, 0xFFFFFFFFu, 0, 0},
                                 {10, 0, 0, 1, 0xFFFFFFFFu, 0, 0},
                                 {0, 10, 0, 1, 0xFFFFFFFFu, 0, 0},
                                 {INFINITY, 10, 0, 1, 0xFFFFFFFFu, 0, 0}};
    const RasterVertex line[3] = {{0, 0, 0, 1, 0xFFFFFFFFu, 0, 0},
                                  {5, 5, 0, 1, 0xFFFFFFFFu, 0, 0},
                                  {10, 10, 0, 1, 0xFFFFFFFFu, 0, 0}};
    SoftwareRasterizer raster;
    raster.drawTriangleStrip(target.target(), nullptr, state, bad, 2);
    raster.drawTriangleStrip(target.target(), nullptr, state, line, 1);
    raster.drawTriangleStrip(target.target(), nullptr, state, nullptr, 2);
    platform::RasterTarget none;
    raster.drawTriangleStrip(none, nullptr, state, line, 1);
    for (auto p : target.data) EXPECT_EQ(p, 0xFF000000u);
    EXPECT_EQ(raster.counters().drawCalls, 4u);
}

TEST(SoftwareRasterizer, HugeZoomIsClippedAndStillCoversTheTarget)
{
    Pixels texels(4, 4, 0xFF00FF00u);
    // One red texel next to the expected one makes a fetch that slips to texel (1, 1) visible.
    texels.at(1, 1) = 0xFFFF0000u;
    platform::RasterTexture texture = texels.texture();
    Pixels target(32, 32, 0);
    D3DXMATRIX a, s, z, b, m;
    D3DXMatrixTranslation(&a, -2, -2, 0);
    D3DXMatrixScaling(&s, 100000.0f, 100000.0f, 0);
    D3DXMatrixRotationZ(&z, 0.05f);
    D3DXMatrixTranslation(&b, 16, 16, 0);
    D3DXMatrixMultiply(&m, &a, &s);
    D3DXMatrixMultiply(&m, &m, &z);
    D3DXMatrixMultiply(&m, &m, &b);
    RasterVertex v[4];
    // Screen point (16, 16) maps back to 2 + 0.5 = 2.5 texels, the middle of texel (2, 2), and 32
    // pixels span only 0.00032 texel, so the whole target must be green. Before turning, the
    // corners lie 250000 pixels to one side of the pivot and 150000 to the other.
    makeQuad(v, 0, 0, 4, 4, 4, 4, m, 0, 0, 0xFFFFFFFFu);
    SoftwareRasterizer raster;
    raster.drawTriangleStrip(target.target(), &texture, layerState(), v, 2);
    // The centre of the picture (texel 2, 2 corner) is far larger than the target.
    for (auto p : target.data) EXPECT_EQ(hex(p), hex(0xFF00FF00u));
}

TEST(SoftwareRasterizer, DrawsWithoutATextureAsOpaqueWhiteTimesTheColour)
{
    Pixels target(8, 8, 0xFF000000u);
    RasterVertex v[4];
    // The 1 x 1 texture size has no effect on the pixels, as no texture is bound. White times the
    // colour is the colour, and being opaque it replaces the black background.
    makeQuad(v, 0, 0, 8, 8, 1, 1, identity(), 0, 0, 0xFF336699u);
    SoftwareRasterizer raster;
    raster.drawTriangleStrip(target.target(), nullptr, layerState(), v, 2);
    EXPECT_EQ(hex(target.at(3, 3)), "FF336699");
}

}  // namespace
