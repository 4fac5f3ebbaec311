/*
 * Computes the pixels of a triangle strip directly from the geometry, in integers up to the blend,
 * so that the result can serve as the expected one. The strip loop snaps vertices to 1/256 units
 * and passes three points at a time to the triangle routine, which culls, orients the triangle and
 * takes the viewport's pixels through coverage, texel fetch, texture stages and blending. The edge
 * values found for coverage are used again as interpolation weights. Triangles are drawn in strip
 * order, because blending reads what earlier ones left.
 */
#include "tests/platform/raster/ReferenceRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace reference {
namespace {

using platform::RasterAddress;
using platform::RasterArg;
using platform::RasterBlend;
using platform::RasterCull;
using platform::RasterTextureOp;
using platform::RasterVertex;
using std::int64_t;
using std::uint32_t;

struct Point {
    int64_t x, y;  // 1/256 pixel
    int64_t u, v;  // 1/256 texel
    int colour[4];
};

// Rounds to the nearest 1/256 pixel, halves upwards: 9.5 becomes 2432. f must be finite, since
// converting NaN or infinity to int64_t is undefined.
int64_t snapPosition(float f) { return static_cast<int64_t>(std::floor(static_cast<double>(f) * 256.0 + 0.5)); }

int64_t snapTexCoord(float f, int size)
{
    double t = static_cast<double>(f) * size;
    return static_cast<int64_t>(std::floor(t * 256.0 + 0.5));
}

// floor(n / d) for d > 0.
__int128 floorDivide(__int128 n, __int128 d)
{
    __int128 q = n / d;
    // C++ division truncates towards zero, so a negative quotient with a remainder is one too
    // high: -1 / 256 gives 0 and must become -1, the texel left of the texture.
    if (q * d > n) q -= 1;
    return q;
}

// Twice the signed area of a, b and the point. With y pointing down it is positive for a clockwise
// turn: (1, 1), (8, 1), (1, 8) gives 49.
int64_t edge(const Point& a, const Point& b, int64_t px, int64_t py)
{
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// Tells whether an edge owns the pixel centres lying exactly on it, in a triangle of positive
// area: edges going up the screen are left edges, level ones going right are top edges. Two
// adjoining triangles run their common edge in opposite directions, so one of them takes the
// centre.
bool topLeft(const Point& a, const Point& b)
{
    return b.y < a.y || (b.y == a.y && b.x > a.x);
}

// For size 4, t = -1 gives 0 under Clamp, 0 under Mirror (m = 7, then 8 - 1 - 7) and 3 when
// wrapped; t = 4 gives 3, 3 and 0. Adding the period before the second % is needed because % keeps
// the sign of a negative t.
int address(int64_t t, int size, RasterAddress mode)
{
    if (mode == RasterAddress::Clamp) return static_cast<int>(std::clamp<int64_t>(t, 0, size - 1));
    if (mode == RasterAddress::Mirror) {
        int64_t period = 2 * static_cast<int64_t>(size);
        int64_t m = ((t % period) + period) % period;
        return static_cast<int>(m < size ? m : period - 1 - m);
    }
    return static_cast<int>(((t % size) + size) % size);
}

int byteOf(uint32_t c, int k) { return static_cast<int>((c >> (8 * k)) & 0xFF); }

int roundedProduct(int a, int b)
{
    // round(a * b / 255) with exact integers.
    int p = a * b;
    // Adding half the divisor rounds to nearest: 128 * 128 = 16384 gives 33023 / 510 = 64.
    return (2 * p + 255) / 510;
}

int select(RasterTextureOp op, RasterArg a1, RasterArg a2, int texel, int diffuse)
{
    int x = a1 == RasterArg::Texture ? texel : diffuse;
    int y = a2 == RasterArg::Texture ? texel : diffuse;
    switch (op) {
    case RasterTextureOp::Disable:
        return diffuse;
    case RasterTextureOp::SelectArg1:
        return x;
    case RasterTextureOp::SelectArg2:
        return y;
    default:
        return roundedProduct(x, y);
    }
}

int blendFactor(RasterBlend f, int alpha, bool source)
{
    switch (f) {
    case RasterBlend::Zero:
        return 0;
    case RasterBlend::One:
        return 255;
    case RasterBlend::SrcAlpha:
        return alpha;
    case RasterBlend::InvSrcAlpha:
        return 255 - alpha;
    }
    return source ? 255 : 0;
}

void drawTriangle(const platform::RasterTarget& target, const platform::RasterTexture* texture,
                  const platform::RasterState& state, Point p0, Point p1, Point p2)
{
    int64_t area = edge(p0, p1, p2.x, p2.y);
    if (area == 0) return;
    if (state.cull == RasterCull::Clockwise && area > 0) return;
    if (state.cull == RasterCull::CounterClockwise && area < 0) return;
    // Swapping two corners makes the edge values positive inside, whichever way the triangle
    // turned. Culling has to come first because it needs the original sign.
    if (area < 0) {
        std::swap(p1, p2);
        area = -area;
    }
    int x0 = std::max(0, state.viewport.x);
    int y0 = std::max(0, state.viewport.y);
    int x1 = static_cast<int>(std::min<int64_t>(target.width, static_cast<int64_t>(state.viewport.x) + state.viewport.width));
    int y1 = static_cast<int>(std::min<int64_t>(target.height, static_cast<int64_t>(state.viewport.y) + state.viewport.height));
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
            // Pixel centres lie on whole coordinates, so pixel px is sampled at exactly 256 * px.
            int64_t cx = 256 * static_cast<int64_t>(px);
            int64_t cy = 256 * static_cast<int64_t>(py);
            int64_t w0 = edge(p1, p2, cx, cy);  // weight of p0
            int64_t w1 = edge(p2, p0, cx, cy);  // weight of p1
            int64_t w2 = edge(p0, p1, cx, cy);  // weight of p2
            bool in = (w2 > 0 || (w2 == 0 && topLeft(p0, p1))) && (w0 > 0 || (w0 == 0 && topLeft(p1, p2))) &&
                      (w1 > 0 || (w1 == 0 && topLeft(p2, p0)));
            if (!in) continue;

            uint32_t texel = 0xFFFFFFFFu;
            if (texture != nullptr) {
                __int128 nu = static_cast<__int128>(p0.u) * w0 + static_cast<__int128>(p1.u) * w1 +
                              static_cast<__int128>(p2.u) * w2;
                __int128 nv = static_cast<__int128>(p0.v) * w0 + static_cast<__int128>(p1.v) * w1 +
                              static_cast<__int128>(p2.v) * w2;
                // The weights sum to area and u is in 1/256 texel, so one floor division by area *
                // 256 yields the texel with no rounding in between.
                int64_t tu = static_cast<int64_t>(floorDivide(nu, static_cast<__int128>(area) * 256));
                int64_t tv = static_cast<int64_t>(floorDivide(nv, static_cast<__int128>(area) * 256));
                int col = address(tu, texture->width, state.addressU);
                int row = address(tv, texture->height, state.addressV);
                std::memcpy(&texel, texture->texels + row * texture->pitch + col * 4, 4);
            }
            int diffuse[4];
            for (int k = 0; k < 4; ++k) {
                int64_t n = p0.colour[k] * w0 + p1.colour[k] * w1 + p2.colour[k] * w2;
                diffuse[k] = static_cast<int>(floorDivide(2 * static_cast<__int128>(n) + area, 2 * static_cast<__int128>(area)));
            }
            int src[4];
            for (int k = 0; k < 3; ++k)
                src[k] = select(state.colorOp, state.colorArg1, state.colorArg2, byteOf(texel, k), diffuse[k]);
            src[3] = select(state.alphaOp, state.alphaArg1, state.alphaArg2, byteOf(texel, 3), diffuse[3]);

            uint32_t* pixel = reinterpret_cast<uint32_t*>(target.pixels + py * target.pitch) + px;
            uint32_t out = 0xFF000000u;
            for (int k = 0; k < 3; ++k) {
                int value = src[k];
                if (state.alphaBlend) {
                    int fs = blendFactor(state.srcBlend, src[3], true);
                    int fd = blendFactor(state.destBlend, src[3], false);
                    double exact = (src[k] * fs + byteOf(*pixel, k) * fd) / 255.0;
                    // Two One factors can sum past 255, hence the limit.
                    value = std::min(255, static_cast<int>(std::floor(exact + 0.5)));
                }
                out |= static_cast<uint32_t>(value) << (8 * k);
            }
            *pixel = out;
        }
    }
}

}  // namespace

void drawTriangleStrip(const platform::RasterTarget& target, const platform::RasterTexture* texture,
                       const platform::RasterState& state, const RasterVertex* vertices, unsigned primitiveCount)
{
    for (unsigned i = 0; i < primitiveCount; ++i) {
        Point p[3];
        for (int k = 0; k < 3; ++k) {
            // Odd triangles of a strip swap their first two vertices.
            unsigned index = i + static_cast<unsigned>(k);
            // Triangle 1 takes vertices 2, 1, 3, which keeps the winding of triangle 0, so culling
            // treats the strip as one surface.
            if (i % 2 == 1 && k < 2) index = i + 1 - static_cast<unsigned>(k);
            const RasterVertex& v = vertices[index];
            p[k].x = snapPosition(v.x);
            p[k].y = snapPosition(v.y);
            p[k].u = texture != nullptr ? snapTexCoord(v.u, texture->width) : 0;
            p[k].v = texture != nullptr ? snapTexCoord(v.v, texture->height) : 0;
            for (int c = 0; c < 4; ++c) p[k].colour[c] = byteOf(v.diffuse, c);
        }
        drawTriangle(target, texture, state, p[0], p[1], p[2]);
    }
}

}  // namespace reference
