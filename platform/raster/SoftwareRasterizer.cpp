#include "platform/raster/SoftwareRasterizer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#include <immintrin.h>
#endif

// The baseline span kernels are plain loops marked for the vectoriser. On
// x86-64 there are AVX2 kernels beside them (intrinsics, in 16-bit lanes,
// with the texel fetch of turned pictures in 32-bit fixed point), used where
// the processor has AVX2.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define RASTER_AVX2 1
#endif
#if defined(__GNUC__)
#define RASTER_INLINE inline __attribute__((always_inline))
#else
#define RASTER_INLINE inline
#endif

namespace platform {
namespace {

using i64 = std::int64_t;
using i128 = __int128;
using u32 = std::uint32_t;

constexpr int kChunk = 256;         // pixels fetched and shaded at a time
constexpr int kBlock = 16;          // pixels classified as transparent, opaque or mixed
constexpr int kShortSpan = 32;      // spans blended whole by the AVX2 kernels
constexpr int kMaxSize = 1 << 15;   // largest target or texture side
constexpr double kGuard = 65535.0;  // positions beyond this are clipped first
constexpr double kTexLimit = 8388608.0;  // texture coordinates are held to +-2^23 texels
constexpr u32 kOpaque = 0xFF000000u;
// Texels (and target pixels) are asked for this many rows ahead: a turned
// picture's texels are walked across its rows, which the hardware does not
// foresee, and picture rows lie far apart; cold tiles otherwise cost more
// than twice the drawing.
constexpr int kPrefetchRows = 3;

// ---------------------------------------------------------------------------
// Exact integer helpers (divisor > 0).

i64 floorDiv(i64 a, i64 b)
{
    i64 q = a / b;
    if ((a % b) != 0 && a < 0) --q;
    return q;
}

i64 ceilDiv(i64 a, i64 b) { return -floorDiv(-a, b); }

i128 floorDiv(i128 a, i128 b)
{
    // Most operands fit in 64 bits, where the division is one instruction.
    const i64 a64 = static_cast<i64>(a), b64 = static_cast<i64>(b);
    if (a64 == a && b64 == b && a64 != INT64_MIN) return floorDiv(a64, b64);
    i128 q = a / b;
    if ((a % b) != 0 && a < 0) --q;
    return q;
}

// A hint that the line at p will be read soon.
RASTER_INLINE void prefetch(const void* p)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p, 0, 3);
#else
    (void)p;
#endif
}

RASTER_INLINE u32 div255(u32 x)
{
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// ---------------------------------------------------------------------------
// Vertices.

// A vertex in double precision (the input floats convert exactly); clipping
// makes new ones with interpolated attributes.
struct ClipVertex {
    double x, y, u, v;
    double c[4];  // blue, green, red, alpha
};

ClipVertex toClip(const RasterVertex& r)
{
    ClipVertex v;
    v.x = r.x;
    v.y = r.y;
    v.u = r.u;
    v.v = r.v;
    for (int k = 0; k < 4; ++k) v.c[k] = static_cast<double>((r.diffuse >> (8 * k)) & 0xFF);
    return v;
}

struct SnapVertex {
    i64 X, Y;  // 1/256 pixel
    i64 U, V;  // 1/256 texel
    u32 colour;
};

// floor(t) for |t| < 2^62, without the library call.
RASTER_INLINE i64 floorToInt(double t)
{
    i64 f = static_cast<i64>(t);  // toward zero
    return f - static_cast<i64>(static_cast<double>(f) > t);
}

i64 quantise(double value, double scale, double limit)
{
    double t = value * scale;
    if (!(t >= -limit)) t = -limit;  // also catches NaN
    if (t > limit) t = limit;
    return floorToInt(t * 256.0 + 0.5);
}

SnapVertex snap(const ClipVertex& c, int texWidth, int texHeight)
{
    SnapVertex s;
    s.X = floorToInt(c.x * 256.0 + 0.5);
    s.Y = floorToInt(c.y * 256.0 + 0.5);
    s.U = quantise(c.u, texWidth, kTexLimit);
    s.V = quantise(c.v, texHeight, kTexLimit);
    s.colour = 0;
    for (int k = 0; k < 4; ++k) {
        double ch = std::floor(c.c[k] + 0.5);
        ch = std::min(255.0, std::max(0.0, ch));
        s.colour |= static_cast<u32>(ch) << (8 * k);
    }
    return s;
}

// snap(toClip(v)) for a vertex inside the guard band: its colour channels
// are whole numbers already, so the colour is the vertex's own.
SnapVertex snapVertex(const RasterVertex& v, int texWidth, int texHeight)
{
    SnapVertex s;
    s.X = floorToInt(static_cast<double>(v.x) * 256.0 + 0.5);
    s.Y = floorToInt(static_cast<double>(v.y) * 256.0 + 0.5);
    s.U = quantise(v.u, texWidth, kTexLimit);
    s.V = quantise(v.v, texHeight, kTexLimit);
    s.colour = v.diffuse;
    return s;
}

bool finite(const RasterVertex& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

bool insideGuard(const RasterVertex& v)
{
    return std::fabs(v.x) <= kGuard && std::fabs(v.y) <= kGuard;
}

// ---------------------------------------------------------------------------
// Triangle setup.

// value(px, py) = floor((a px + b py + c) / d), d > 0.
struct Plane {
    i128 a = 0, b = 0, c = 0;
    i64 d = 1;
};

// Steps floor(n / d) along a row exactly: quotient and remainder.
struct Dda {
    i64 q = 0, r = 0, qa = 0, ra = 0, d = 1;

    void start(const Plane& p, i64 px, i64 py)
    {
        d = p.d;
        i128 n = p.a * px + p.b * py + p.c;
        i128 q128 = floorDiv(n, static_cast<i128>(d));
        q = static_cast<i64>(q128);
        r = static_cast<i64>(n - q128 * d);
        i128 qa128 = floorDiv(p.a, static_cast<i128>(d));
        qa = static_cast<i64>(qa128);
        ra = static_cast<i64>(p.a - qa128 * d);
    }
    // Without a branch: the carries of a turned mapping are irregular.
    RASTER_INLINE void step()
    {
        i64 t = r + ra;
        i64 over = t - d;
        bool carry = over >= 0;
        r = carry ? over : t;
        q += qa + static_cast<i64>(carry);
    }
};

struct Triangle {
    // Edge k is inside where ea[k] px + eb[k] py + ec[k] >= bias[k].
    i64 ea[3], eb[3], ec[3], bias[3];
    i64 area2;
    i64 minX, maxX, minY, maxY;  // 1/256 pixel
    Plane u, v;
    bool flat;
    u32 colour;     // when flat
    Plane col[4];   // per channel otherwise
};

// False when the triangle is degenerate or culled.
// The vertices come by reference: copies of them passed by value cost more
// than the rest of a small draw's set-up.
bool setUp(const SnapVertex& a, const SnapVertex& b0, const SnapVertex& c0, RasterCull cull, Triangle& t)
{
    i64 area2 = (b0.X - a.X) * (c0.Y - a.Y) - (b0.Y - a.Y) * (c0.X - a.X);
    if (area2 == 0) return false;
    if (cull == RasterCull::Clockwise && area2 > 0) return false;
    if (cull == RasterCull::CounterClockwise && area2 < 0) return false;
    const bool swapped = area2 < 0;
    if (swapped) area2 = -area2;
    const SnapVertex& b = swapped ? c0 : b0;
    const SnapVertex& c = swapped ? b0 : c0;
    const SnapVertex* const p[3] = {&a, &b, &c};
    t.area2 = area2;
    for (int k = 0; k < 3; ++k) {
        const SnapVertex& s = *p[k];
        const SnapVertex& e = *p[(k + 1) % 3];
        i64 dx = e.X - s.X;
        i64 dy = e.Y - s.Y;
        t.ea[k] = -dy * 256;
        t.eb[k] = dx * 256;
        t.ec[k] = dy * s.X - dx * s.Y;
        t.bias[k] = (dy < 0 || (dy == 0 && dx > 0)) ? 0 : 1;
    }
    t.minX = std::min({a.X, b.X, c.X});
    t.maxX = std::max({a.X, b.X, c.X});
    t.minY = std::min({a.Y, b.Y, c.Y});
    t.maxY = std::max({a.Y, b.Y, c.Y});

    // The weight of vertex (k + 2) % 3 is edge k's function over the area.
    t.u = Plane();
    t.v = Plane();
    for (int k = 0; k < 3; ++k) {
        const SnapVertex& o = *p[(k + 2) % 3];
        t.u.a += static_cast<i128>(o.U) * t.ea[k];
        t.u.b += static_cast<i128>(o.U) * t.eb[k];
        t.u.c += static_cast<i128>(o.U) * t.ec[k];
        t.v.a += static_cast<i128>(o.V) * t.ea[k];
        t.v.b += static_cast<i128>(o.V) * t.eb[k];
        t.v.c += static_cast<i128>(o.V) * t.ec[k];
    }
    t.u.d = t.v.d = area2 * 256;

    t.flat = a.colour == b.colour && b.colour == c.colour;
    t.colour = a.colour;
    if (!t.flat) {
        // Rounded to nearest, ties upward: floor((2 n + area2) / (2 area2)).
        for (int ch = 0; ch < 4; ++ch) {
            Plane& q = t.col[ch];
            q = Plane();
            for (int k = 0; k < 3; ++k) {
                i64 value = (p[(k + 2) % 3]->colour >> (8 * ch)) & 0xFF;
                q.a += static_cast<i128>(2 * value) * t.ea[k];
                q.b += static_cast<i128>(2 * value) * t.eb[k];
                q.c += static_cast<i128>(2 * value) * t.ec[k];
            }
            q.c += area2;
            q.d = 2 * area2;
        }
    }
    return true;
}

// The inside columns [x0, x1) of successive rows, within [lo, hi), stepped
// from row to row without a division. With N = e - bias of edge k (e its
// function at the row's first column 0), the edge bounds the row at
// floor(N / |a|): from the left (-floor) where a > 0, from the right where
// a < 0; where a = 0 the row is inside while N >= 0. N moves by eb a row.
struct RowWalk {
    i64 q[3], r[3], qb[3], rb[3], d[3];
    int sign[3];

    void start(const Triangle& t, i64 py)
    {
        for (int k = 0; k < 3; ++k) {
            const i64 a = t.ea[k];
            sign[k] = (a > 0) - (a < 0);
            d[k] = a > 0 ? a : (a < 0 ? -a : 1);
            const i64 n = t.eb[k] * py + t.ec[k] - t.bias[k];
            q[k] = floorDiv(n, d[k]);
            r[k] = n - q[k] * d[k];
            qb[k] = floorDiv(t.eb[k], d[k]);
            rb[k] = t.eb[k] - qb[k] * d[k];
        }
    }

    bool span(i64 lo, i64 hi, int& x0, int& x1) const
    {
        hi -= 1;
        for (int k = 0; k < 3; ++k) {
            if (sign[k] > 0) {
                lo = std::max(lo, -q[k]);
            } else if (sign[k] < 0) {
                hi = std::min(hi, q[k]);
            } else if (q[k] < 0) {
                return false;
            }
        }
        if (lo > hi) return false;
        x0 = static_cast<int>(lo);
        x1 = static_cast<int>(hi + 1);
        return true;
    }

    RASTER_INLINE void step()
    {
        for (int k = 0; k < 3; ++k) {
            i64 t = r[k] + rb[k];
            const bool carry = t >= d[k];
            r[k] = carry ? t - d[k] : t;
            q[k] += qb[k] + static_cast<i64>(carry);
        }
    }
};

// ---------------------------------------------------------------------------
// Texture addressing.

struct Axis {
    int size = 1;
    int mask = 0;  // size - 1 for a power-of-two size with wrapping, else -1
    RasterAddress mode = RasterAddress::Wrap;
};

Axis makeAxis(int size, RasterAddress mode)
{
    Axis a;
    a.size = size;
    if (mode != RasterAddress::Mirror && mode != RasterAddress::Clamp) mode = RasterAddress::Wrap;
    a.mode = mode;
    a.mask = (mode == RasterAddress::Wrap && (size & (size - 1)) == 0) ? size - 1 : -1;
    return a;
}

RASTER_INLINE int mapTexel(i64 q, const Axis& ax)
{
    if (ax.mask >= 0) return static_cast<int>(q & ax.mask);
    i64 n = ax.size;
    switch (ax.mode) {
    case RasterAddress::Clamp:
        return static_cast<int>(q < 0 ? 0 : (q >= n ? n - 1 : q));
    case RasterAddress::Mirror: {
        i64 m = q % (2 * n);
        if (m < 0) m += 2 * n;
        return static_cast<int>(m < n ? m : 2 * n - 1 - m);
    }
    default: {
        i64 m = q % n;
        if (m < 0) m += n;
        return static_cast<int>(m);
    }
    }
}

// ---------------------------------------------------------------------------
// Shading and blending, per pixel (the general rules).

RASTER_INLINE u32 channel(u32 c, int k) { return (c >> (8 * k)) & 0xFF; }

RASTER_INLINE u32 modulate(u32 x, u32 y)
{
    u32 out = 0;
    for (int k = 0; k < 4; ++k) out |= div255(channel(x, k) * channel(y, k)) << (8 * k);
    return out;
}

RasterTextureOp normalOp(RasterTextureOp op)
{
    switch (op) {
    case RasterTextureOp::Disable:
    case RasterTextureOp::SelectArg1:
    case RasterTextureOp::SelectArg2:
        return op;
    default:
        return RasterTextureOp::Modulate;
    }
}

bool isTexture(RasterArg a) { return a == RasterArg::Texture; }

u32 combine(RasterTextureOp op, RasterArg arg1, RasterArg arg2, u32 texel, u32 diffuse)
{
    u32 x = isTexture(arg1) ? texel : diffuse;
    u32 y = isTexture(arg2) ? texel : diffuse;
    switch (normalOp(op)) {
    case RasterTextureOp::Disable:
        return diffuse;
    case RasterTextureOp::SelectArg1:
        return x;
    case RasterTextureOp::SelectArg2:
        return y;
    default:
        return modulate(x, y);
    }
}

u32 shadePixel(const RasterState& s, u32 texel, u32 diffuse)
{
    u32 rgb = combine(s.colorOp, s.colorArg1, s.colorArg2, texel, diffuse);
    u32 alpha = combine(s.alphaOp, s.alphaArg1, s.alphaArg2, texel, diffuse);
    return (rgb & 0x00FFFFFFu) | (alpha & kOpaque);
}

enum class BlendKind { Replace, SrcOver, Generic };

struct Blend {
    BlendKind kind = BlendKind::Replace;
    RasterBlend src = RasterBlend::One;
    RasterBlend dest = RasterBlend::Zero;
};

RasterBlend normalFactor(RasterBlend f, RasterBlend fallback)
{
    switch (f) {
    case RasterBlend::Zero:
    case RasterBlend::One:
    case RasterBlend::SrcAlpha:
    case RasterBlend::InvSrcAlpha:
        return f;
    default:
        return fallback;
    }
}

Blend makeBlend(const RasterState& s)
{
    Blend b;
    if (!s.alphaBlend) return b;
    b.src = normalFactor(s.srcBlend, RasterBlend::One);
    b.dest = normalFactor(s.destBlend, RasterBlend::Zero);
    if (b.src == RasterBlend::One && b.dest == RasterBlend::Zero) {
        b.kind = BlendKind::Replace;
    } else if (b.src == RasterBlend::SrcAlpha && b.dest == RasterBlend::InvSrcAlpha) {
        b.kind = BlendKind::SrcOver;
    } else {
        b.kind = BlendKind::Generic;
    }
    return b;
}

u32 factor(RasterBlend f, u32 alpha)
{
    switch (f) {
    case RasterBlend::Zero:
        return 0;
    case RasterBlend::SrcAlpha:
        return alpha;
    case RasterBlend::InvSrcAlpha:
        return 255 - alpha;
    default:
        return 255;
    }
}

u32 blendPixel(const Blend& b, u32 src, u32 dst)
{
    if (b.kind == BlendKind::Replace) return src | kOpaque;
    u32 a = src >> 24;
    u32 fs = factor(b.src, a);
    u32 fd = factor(b.dest, a);
    u32 out = kOpaque;
    for (int k = 0; k < 3; ++k) {
        u32 v = (channel(src, k) * fs + channel(dst, k) * fd + 127) / 255;
        out |= std::min(v, 255u) << (8 * k);
    }
    return out;
}

// ---------------------------------------------------------------------------
// Span kernels for a flat vertex colour.
//
// Shading by a constant colour reduces per channel to either round(T * m / 255)
// (texture, or texture times diffuse) or a constant k (diffuse alone): with
// m = 0 for the constant channels, S = modulate(T, m) | k.

enum class ShadeKind { Const, Identity, AlphaOnly, Full, Generic };

struct Shade {
    ShadeKind kind = ShadeKind::Identity;
    u32 mul = 0xFFFFFFFFu;
    u32 add = 0;
};

// Per channel: 0 constant k, 1 texel times m (m = 255 for the texel itself),
// 2 texel times texel (only the general path does that).
void channelRule(RasterTextureOp op, RasterArg arg1, RasterArg arg2, u32 diffuse, bool textured, int ch, u32& mul,
                 u32& add, bool& generic)
{
    u32 d = channel(diffuse, ch);
    bool t1 = isTexture(arg1) && textured;
    bool t2 = isTexture(arg2) && textured;
    // Without a texture the texel is opaque white.
    u32 v1 = isTexture(arg1) ? 255 : d;
    u32 v2 = isTexture(arg2) ? 255 : d;
    u32 m = 0, k = 0;
    switch (normalOp(op)) {
    case RasterTextureOp::Disable:
        k = d;
        break;
    case RasterTextureOp::SelectArg1:
        if (t1) m = 255; else k = v1;
        break;
    case RasterTextureOp::SelectArg2:
        if (t2) m = 255; else k = v2;
        break;
    default:
        if (t1 && t2) {
            generic = true;
        } else if (t1) {
            m = v2;
        } else if (t2) {
            m = v1;
        } else {
            k = div255(v1 * v2);
        }
        break;
    }
    mul |= m << (8 * ch);
    add |= k << (8 * ch);
}

Shade makeShade(const RasterState& s, u32 diffuse, bool textured)
{
    Shade sh;
    sh.mul = 0;
    sh.add = 0;
    bool generic = false;
    for (int ch = 0; ch < 3; ++ch) channelRule(s.colorOp, s.colorArg1, s.colorArg2, diffuse, textured, ch, sh.mul, sh.add, generic);
    channelRule(s.alphaOp, s.alphaArg1, s.alphaArg2, diffuse, textured, 3, sh.mul, sh.add, generic);
    if (generic) {
        sh.kind = ShadeKind::Generic;
    } else if (sh.mul == 0) {
        sh.kind = ShadeKind::Const;
    } else if (sh.mul == 0xFFFFFFFFu && sh.add == 0) {
        sh.kind = ShadeKind::Identity;
    } else if ((sh.mul & 0x00FFFFFFu) == 0x00FFFFFFu && (sh.add & 0x00FFFFFFu) == 0) {
        sh.kind = ShadeKind::AlphaOnly;
    } else {
        sh.kind = ShadeKind::Full;
    }
    return sh;
}

template <ShadeKind K>
RASTER_INLINE u32 shadeTexel(u32 t, u32 m, u32 k)
{
    if constexpr (K == ShadeKind::Identity) {
        return t;
    } else if constexpr (K == ShadeKind::AlphaOnly) {
        return (t & 0x00FFFFFFu) | (div255((t >> 24) * (m >> 24)) << 24) | k;
    } else {
        u32 b = div255((t & 0xFF) * (m & 0xFF));
        u32 g = div255(((t >> 8) & 0xFF) * ((m >> 8) & 0xFF));
        u32 r = div255(((t >> 16) & 0xFF) * ((m >> 16) & 0xFF));
        u32 a = div255((t >> 24) * (m >> 24));
        return (b | (g << 8) | (r << 16) | (a << 24)) | k;
    }
}

// round((s * a + d * (255 - a)) / 255) per channel, two channels per multiply.
RASTER_INLINE u32 over(u32 s, u32 d)
{
    u32 a = s >> 24;
    u32 ia = 255 - a;
    u32 rb = (s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * ia + 0x00800080u;
    u32 ag = ((s >> 8) & 0x00FF00FFu) * a + ((d >> 8) & 0x00FF00FFu) * ia + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag | kOpaque;
}

template <ShadeKind K>
RASTER_INLINE void replaceSpan(u32* __restrict dst, const u32* __restrict src, int n, u32 m, u32 k)
{
#pragma omp simd
    for (int i = 0; i < n; ++i) dst[i] = shadeTexel<K>(src[i], m, k) | kOpaque;
}

template <ShadeKind K>
RASTER_INLINE void blendGroup(u32* __restrict dst, const u32* __restrict src, int n, u32 m, u32 k)
{
#pragma omp simd
    for (int j = 0; j < n; ++j) dst[j] = over(shadeTexel<K>(src[j], m, k), dst[j]);
}

// n pixels that end up fully transparent are skipped, fully opaque ones
// copied, others blended.
template <ShadeKind K>
RASTER_INLINE void classifiedGroup(u32* __restrict dst, const u32* __restrict src, int n, u32 m, u32 k)
{
    u32 all = 0xFFFFFFFFu, any = 0;
#pragma omp simd reduction(& : all) reduction(| : any)
    for (int j = 0; j < n; ++j) {
        u32 s = shadeTexel<K>(src[j], m, k);
        all &= s;
        any |= s;
    }
    if ((any >> 24) == 0) return;
    if ((all >> 24) == 0xFF) {
#pragma omp simd
        for (int j = 0; j < n; ++j) dst[j] = shadeTexel<K>(src[j], m, k);
        return;
    }
    blendGroup<K>(dst, src, n, m, k);
}

// Blocks that end up fully transparent are skipped and fully opaque ones
// copied, which makes opaque pictures and empty margins cheap. The last
// pixels, fewer than a block (a glyph's row ends in one), are classified the
// same way.
template <ShadeKind K>
RASTER_INLINE void overSpan(u32* __restrict dst, const u32* __restrict src, int n, u32 m, u32 k)
{
    int i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        // A block whose first pixel is translucent is blended without looking further.
        u32 first = shadeTexel<K>(src[i], m, k) >> 24;
        if (first == 0 || first == 0xFF) {
            classifiedGroup<K>(dst + i, src + i, kBlock, m, k);
        } else {
            blendGroup<K>(dst + i, src + i, kBlock, m, k);
        }
    }
    if (i < n) classifiedGroup<K>(dst + i, src + i, n - i, m, k);
}

RASTER_INLINE void fillSpan(u32* __restrict dst, int n, u32 s, BlendKind blend)
{
    u32 a = s >> 24;
    if (blend == BlendKind::Replace || a == 255) {
        s |= kOpaque;
#pragma omp simd
        for (int i = 0; i < n; ++i) dst[i] = s;
        return;
    }
    if (a == 0) return;
#pragma omp simd
    for (int i = 0; i < n; ++i) dst[i] = over(s, dst[i]);
}

// The span kernel of a flat-coloured draw: shade the texels (or the
// constant) and write or blend them into dst. Only Replace and SrcOver come
// here. It is chosen once per draw, for the instruction set, the shading and
// the blend.
// A block is h such spans, the rows of dst and of src `dstPitch` and
// `srcPitch` bytes apart (an upright picture drawn texel for pixel); its
// loop asks for the rows kPrefetchRows below ahead, a line at a time, as
// picture rows lie far apart in memory.
using SpanFn = void (*)(u32* dst, const u32* src, int n, u32 m, u32 k);
using BlockFn = void (*)(u32* dst, std::ptrdiff_t dstPitch, const u32* src, std::ptrdiff_t srcPitch, int w, int h,
                         u32 m, u32 k);

struct SpanKernel {
    SpanFn fn = nullptr;
    BlockFn block = nullptr;
    u32 m = 0, k = 0;
    RASTER_INLINE void operator()(u32* dst, const u32* src, int n) const { fn(dst, src, n, m, k); }
};

// Asks for the row `kPrefetchRows` below the block's row y, when there is one.
RASTER_INLINE void prefetchBelow(const u32* dst, std::ptrdiff_t dstPitch, const u32* src, std::ptrdiff_t srcPitch,
                                 int w, int y, int h)
{
    if (y + kPrefetchRows >= h) return;
    const auto* d = reinterpret_cast<const std::uint8_t*>(dst) + kPrefetchRows * dstPitch;
    const auto* t = reinterpret_cast<const std::uint8_t*>(src) + kPrefetchRows * srcPitch;
    for (int b = 0; b < w * 4; b += 64) {
        if (src != nullptr) prefetch(t + b);
        prefetch(d + b);
    }
}

template <typename P>
RASTER_INLINE P* advance(P* p, std::ptrdiff_t bytes)
{
    return p == nullptr ? p : reinterpret_cast<P*>(reinterpret_cast<std::uintptr_t>(p) + bytes);
}

template <ShadeKind K, BlendKind B>
void baselineSpan(u32* dst, const u32* src, int n, u32 m, u32 k)
{
    if constexpr (K == ShadeKind::Const) {
        fillSpan(dst, n, k, B);
    } else if constexpr (B == BlendKind::Replace) {
        replaceSpan<K>(dst, src, n, m, k);
    } else {
        overSpan<K>(dst, src, n, m, k);
    }
}

template <ShadeKind K, BlendKind B>
void baselineBlock(u32* dst, std::ptrdiff_t dstPitch, const u32* src, std::ptrdiff_t srcPitch, int w, int h, u32 m,
                   u32 k)
{
    for (int y = 0; y < h; ++y, dst = advance(dst, dstPitch), src = advance(src, srcPitch)) {
        prefetchBelow(dst, dstPitch, src, srcPitch, w, y, h);
        baselineSpan<K, B>(dst, src, w, m, k);
    }
}

#ifdef RASTER_AVX2
// AVX2 kernels, eight pixels a step. Channels are widened to 16 bits, where
// every product of two bytes plus the rounding term fits, and round(x / 255)
// for x <= 65152 is (x + 128) * 257 >> 16, one high-half multiply.
#define RASTER_AVX2_INLINE inline __attribute__((always_inline, target("avx2")))

struct Avx2Shade {
    __m256i alphaMul;  // AlphaOnly: the alpha factor in each pixel's low word
    __m256i mul16;     // Full: the four factors as words, twice per lane
    __m256i add;       // the constant channels
    // AlphaOnly: the alpha every shaded pixel has where the texels are opaque
    // (or always, when the alpha is the constant's alone) and 255 minus it,
    // as avx2Mix's byte pairs; used where that alpha is neither 0 nor 255.
    __m256i flatWeights;
    bool flatUsable;
    bool flatAlways;
};

RASTER_AVX2_INLINE __m256i div255x16(__m256i x)
{
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

RASTER_AVX2_INLINE Avx2Shade avx2Shade(u32 m, u32 k)
{
    const u32 alphaFactor = m >> 24;
    Avx2Shade s;
    s.alphaMul = _mm256_set1_epi32(static_cast<int>(alphaFactor));
    s.mul16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(m)), _mm256_setzero_si256());
    s.add = _mm256_set1_epi32(static_cast<int>(k));
    const u32 flat = alphaFactor != 0 ? alphaFactor : k >> 24;
    s.flatWeights = _mm256_set1_epi16(static_cast<short>(flat | (255 - flat) << 8));
    s.flatUsable = flat != 0 && flat != 255;
    s.flatAlways = alphaFactor == 0;
    return s;
}

template <ShadeKind K>
RASTER_AVX2_INLINE __m256i avx2ShadeTexels(__m256i t, const Avx2Shade& s)
{
    if constexpr (K == ShadeKind::Identity) {
        return t;
    } else if constexpr (K == ShadeKind::AlphaOnly) {
        // The alpha byte times its factor, in each pixel's low word (the high one stays 0).
        const __m256i a = _mm256_mullo_epi16(_mm256_srli_epi32(t, 24), s.alphaMul);
        const __m256i rgb = _mm256_and_si256(t, _mm256_set1_epi32(0x00FFFFFF));
        return _mm256_or_si256(_mm256_or_si256(rgb, _mm256_slli_epi32(div255x16(a), 24)), s.add);
    } else {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i lo = div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(t, zero), s.mul16));
        const __m256i hi = div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(t, zero), s.mul16));
        return _mm256_or_si256(_mm256_packus_epi16(lo, hi), s.add);
    }
}

// avx2Mix's constants. Made once ahead of a loop, they are held in
// registers there: left to itself the compiler makes two of them afresh on
// every pass.
struct Avx2MixConstants {
    __m256i offset, back, scale, opaque;
};

RASTER_AVX2_INLINE Avx2MixConstants avx2HeldMixConstants()
{
    Avx2MixConstants k{_mm256_set1_epi8(static_cast<char>(0x80)),
                       _mm256_set1_epi16(static_cast<short>(0x8000)),  // 128 * 255 + 128
                       _mm256_set1_epi16(257), _mm256_set1_epi32(static_cast<int>(kOpaque))};
    __asm__("" : "+x"(k.offset), "+x"(k.back), "+x"(k.scale), "+x"(k.opaque));
    return k;
}

// round((s * a + d * (255 - a)) / 255) per colour channel, the fourth byte
// 0xFF, with the weights a and 255 - a as byte pairs per channel (for the
// channels of the unpacked low and high halves). One multiply-add of unsigned
// weights and signed bytes does a channel: with the colours offset by -128,
// a (s - 128) + (255 - a) (d - 128) lies in [-32640, 32385], and adding
// 128 * 255 back (and 128 more, the rounding term of div255x16) gives
// s a + d (255 - a) + 128 as a word.
RASTER_AVX2_INLINE __m256i avx2Mix(__m256i s, __m256i d, __m256i weightsLo, __m256i weightsHi,
                                   const Avx2MixConstants& k)
{
    const __m256i sb = _mm256_xor_si256(s, k.offset);
    const __m256i db = _mm256_xor_si256(d, k.offset);
    __m256i lo = _mm256_add_epi16(_mm256_maddubs_epi16(weightsLo, _mm256_unpacklo_epi8(sb, db)), k.back);
    __m256i hi = _mm256_add_epi16(_mm256_maddubs_epi16(weightsHi, _mm256_unpackhi_epi8(sb, db)), k.back);
    lo = _mm256_mulhi_epu16(lo, k.scale);
    hi = _mm256_mulhi_epu16(hi, k.scale);
    return _mm256_or_si256(_mm256_packus_epi16(lo, hi), k.opaque);
}

// Source over destination by the source's alpha a.
RASTER_AVX2_INLINE __m256i avx2Over(__m256i s, __m256i d, const Avx2MixConstants& k)
{
    // Each pixel's alpha in both bytes of each of its channel pairs, then 255
    // minus it in the second.
    const __m256i alphaLo = _mm256_setr_epi8(3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7,  //
                                             3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7);
    const __m256i alphaHi = _mm256_setr_epi8(11, 11, 11, 11, 11, 11, 11, 11, 15, 15, 15, 15, 15, 15, 15, 15,  //
                                             11, 11, 11, 11, 11, 11, 11, 11, 15, 15, 15, 15, 15, 15, 15, 15);
    const __m256i inverse = _mm256_set1_epi16(static_cast<short>(0xFF00));
    return avx2Mix(s, d, _mm256_xor_si256(_mm256_shuffle_epi8(s, alphaLo), inverse),
                   _mm256_xor_si256(_mm256_shuffle_epi8(s, alphaHi), inverse), k);
}

// The lanes of the last n < 8 pixels.
RASTER_AVX2_INLINE __m256i avx2Live(int n)
{
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// Eight shaded pixels s written or blended into dst; `alpha` selects the
// alpha bytes of the lanes that count. Groups that end up fully transparent
// are skipped and fully opaque ones stored as they are.
template <BlendKind B, bool Tail>
RASTER_AVX2_INLINE void avx2Put(u32* dst, __m256i s, __m256i alpha, __m256i live, const Avx2MixConstants& k)
{
    __m256i out;
    if constexpr (B == BlendKind::Replace) {
        out = _mm256_or_si256(s, _mm256_set1_epi32(static_cast<int>(kOpaque)));
    } else {
        if (_mm256_testz_si256(s, alpha)) return;
        if (_mm256_testc_si256(s, alpha)) {
            out = s;
        } else {
            const __m256i d = Tail ? _mm256_maskload_epi32(reinterpret_cast<const int*>(dst), live)
                                   : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
            out = avx2Over(s, d, k);
        }
    }
    if constexpr (Tail) {
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst), live, out);
    } else {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), out);
    }
}

// A picture's inside: eight opaque texels at a partial alpha blend by
// constant factors, with no shading of their alpha (nor a look at it when that
// alpha is the constant's alone).
template <ShadeKind K, BlendKind B>
constexpr bool kFlatGroups = K == ShadeKind::AlphaOnly && B == BlendKind::SrcOver;

// The whole groups of eight from i on; returns where the last, partial one
// starts. Shading keeps a texel's alpha of 0 at 0 unless it adds a constant
// alpha: then eight transparent texels are passed over unshaded.
template <ShadeKind K, BlendKind B, bool Flat>
RASTER_AVX2_INLINE int avx2Groups(u32* dst, const u32* src, int i, int n, u32 k, const Avx2Shade& shade,
                                  const Avx2MixConstants& mixing)
{
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(kOpaque));
    const __m256i none = _mm256_setzero_si256();
    const bool clearStaysClear = B == BlendKind::SrcOver && K != ShadeKind::Identity && (k >> 24) == 0;
    const __m256i flatMask = shade.flatAlways ? none : alpha;
    for (; i + 8 <= n; i += 8) {
        const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        if constexpr (Flat) {
            if (_mm256_testc_si256(t, flatMask)) {
                const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                                    avx2Mix(t, d, shade.flatWeights, shade.flatWeights, mixing));
                continue;
            }
        }
        if (clearStaysClear && _mm256_testz_si256(t, alpha)) continue;
        avx2Put<B, false>(dst + i, avx2ShadeTexels<K>(t, shade), alpha, none, mixing);
    }
    return i;
}

template <ShadeKind K, BlendKind B>
RASTER_AVX2_INLINE void avx2SpanBody(u32* dst, const u32* src, int n, u32 k, const Avx2Shade& shade,
                                     const Avx2MixConstants& mixing)
{
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(kOpaque));
    const __m256i none = _mm256_setzero_si256();
    int i = 0;
    if constexpr (K == ShadeKind::Const) {
        const __m256i s = shade.add;
        if (B == BlendKind::SrcOver && (k >> 24) == 0) return;
        for (; i + 8 <= n; i += 8) avx2Put<B, false>(dst + i, s, alpha, none, mixing);
        if (i < n) {
            const __m256i live = avx2Live(n - i);
            avx2Put<B, true>(dst + i, s, _mm256_and_si256(alpha, live), live, mixing);
        }
    } else {
        if (B == BlendKind::SrcOver && n <= kShortSpan) {
            // A short span (a glyph's row) mixes transparent and opaque
            // groups in no order a branch foresees: each is blended.
            for (; i + 8 <= n; i += 8) {
                const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
                const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                                    avx2Over(avx2ShadeTexels<K>(t, shade), d, mixing));
            }
        }
        if (kFlatGroups<K, B> && shade.flatUsable) {
            i = avx2Groups<K, B, true>(dst, src, i, n, k, shade, mixing);
        } else {
            i = avx2Groups<K, B, false>(dst, src, i, n, k, shade, mixing);
        }
        if (i < n) {
            const __m256i live = avx2Live(n - i);
            const __m256i t = _mm256_maskload_epi32(reinterpret_cast<const int*>(src + i), live);
            avx2Put<B, true>(dst + i, avx2ShadeTexels<K>(t, shade), _mm256_and_si256(alpha, live), live, mixing);
        }
    }
}
template <ShadeKind K, BlendKind B>
__attribute__((target("avx2"))) void avx2Span(u32* dst, const u32* src, int n, u32 m, u32 k)
{
    avx2SpanBody<K, B>(dst, src, n, k, avx2Shade(m, k), avx2HeldMixConstants());
}

template <ShadeKind K, BlendKind B>
__attribute__((target("avx2"))) void avx2Block(u32* dst, std::ptrdiff_t dstPitch, const u32* src,
                                               std::ptrdiff_t srcPitch, int w, int h, u32 m, u32 k)
{
    const Avx2Shade shade = avx2Shade(m, k);
    const Avx2MixConstants mixing = avx2HeldMixConstants();
    for (int y = 0; y < h; ++y, dst = advance(dst, dstPitch), src = advance(src, srcPitch)) {
        prefetchBelow(dst, dstPitch, src, srcPitch, w, y, h);
        avx2SpanBody<K, B>(dst, src, w, k, shade, mixing);
    }
}
#endif

std::atomic<bool> baselineOnly{false};

template <ShadeKind K, BlendKind B>
SpanKernel kernelOf(bool wide)
{
    SpanKernel s;
#ifdef RASTER_AVX2
    if (wide) {
        s.fn = avx2Span<K, B>;
        s.block = avx2Block<K, B>;
        return s;
    }
#else
    (void)wide;
#endif
    s.fn = baselineSpan<K, B>;
    s.block = baselineBlock<K, B>;
    return s;
}

template <BlendKind B>
SpanKernel kernelFor(ShadeKind kind, bool wide)
{
    switch (kind) {
    case ShadeKind::Const:
        return kernelOf<ShadeKind::Const, B>(wide);
    case ShadeKind::Identity:
        return kernelOf<ShadeKind::Identity, B>(wide);
    case ShadeKind::AlphaOnly:
        return kernelOf<ShadeKind::AlphaOnly, B>(wide);
    default:
        return kernelOf<ShadeKind::Full, B>(wide);
    }
}

bool wideKernels()
{
    static const bool wide = SoftwareRasterizer::hasWideKernels();
    return wide && !baselineOnly.load(std::memory_order_relaxed);
}

SpanKernel spanKernel(const Shade& shade, BlendKind blend)
{
    const bool wide = wideKernels();
    SpanKernel s = blend == BlendKind::Replace ? kernelFor<BlendKind::Replace>(shade.kind, wide)
                                               : kernelFor<BlendKind::SrcOver>(shade.kind, wide);
    s.m = shade.mul;
    s.k = shade.add;
    return s;
}

// ---------------------------------------------------------------------------
// One draw.

struct Context {
    const RasterState* state;
    Blend blend;
    std::uint8_t* pixels;
    int pitch;
    const std::uint8_t* texels;  // null without a texture
    int texPitch;
    Axis ax, ay;
    int clipX0, clipY0, clipX1, clipY1;  // the writable rectangle [x0, x1) x [y0, y1)
    u32* source;                          // kChunk texels
    RasterCounters* counters;
};

RASTER_INLINE u32 texelAt(const Context& c, int tx, int ty)
{
    u32 t;
    std::memcpy(&t, c.texels + static_cast<std::size_t>(ty) * c.texPitch + static_cast<std::size_t>(tx) * 4, 4);
    return t;
}

u32* rowAt(const Context& c, int y) { return reinterpret_cast<u32*>(c.pixels + static_cast<std::size_t>(y) * c.pitch); }

bool usesTexture(const RasterState& s)
{
    RasterTextureOp c = normalOp(s.colorOp);
    RasterTextureOp a = normalOp(s.alphaOp);
    bool colour = (c == RasterTextureOp::SelectArg1 && isTexture(s.colorArg1)) ||
                  (c == RasterTextureOp::SelectArg2 && isTexture(s.colorArg2)) ||
                  (c == RasterTextureOp::Modulate && (isTexture(s.colorArg1) || isTexture(s.colorArg2)));
    bool alpha = (a == RasterTextureOp::SelectArg1 && isTexture(s.alphaArg1)) ||
                 (a == RasterTextureOp::SelectArg2 && isTexture(s.alphaArg2)) ||
                 (a == RasterTextureOp::Modulate && (isTexture(s.alphaArg1) || isTexture(s.alphaArg2)));
    return colour || alpha;
}

// The general per-pixel path for one span: any shading, any blend, Gouraud colour.
void genericSpan(const Context& c, const Triangle& t, int py, int x0, int x1)
{
    u32* row = rowAt(c, py);
    Dda du, dv, dc[4];
    bool textured = c.texels != nullptr;
    if (textured) {
        du.start(t.u, x0, py);
        dv.start(t.v, x0, py);
    }
    if (!t.flat) {
        for (int ch = 0; ch < 4; ++ch) dc[ch].start(t.col[ch], x0, py);
    }
    for (int px = x0; px < x1; ++px) {
        u32 texel = 0xFFFFFFFFu;
        if (textured) {
            texel = texelAt(c, mapTexel(du.q, c.ax), mapTexel(dv.q, c.ay));
            du.step();
            dv.step();
        }
        u32 diffuse = t.colour;
        if (!t.flat) {
            diffuse = 0;
            for (int ch = 0; ch < 4; ++ch) {
                i64 v = std::min<i64>(255, std::max<i64>(0, dc[ch].q));
                diffuse |= static_cast<u32>(v) << (8 * ch);
                dc[ch].step();
            }
        }
        row[px] = blendPixel(c.blend, shadePixel(*c.state, texel, diffuse), row[px]);
    }
}

RASTER_INLINE u32 load32(const std::uint8_t* p)
{
    u32 t;
    std::memcpy(&t, p, 4);
    return t;
}

// Fetches n texels along a row of a triangle into out and moves the steppers on.
void gather(const Context& c, Dda& du, Dda& dv, u32* __restrict out, int n)
{
    // Local copies keep the steppers in registers.
    Dda u = du, v = dv;
    const std::uint8_t* base = c.texels;
    if (c.ax.mask >= 0 && c.ay.mask >= 0) {
        const std::size_t pitch = static_cast<std::size_t>(c.texPitch);
        const i64 mx = c.ax.mask, my = c.ay.mask;
        for (int i = 0; i < n; ++i) {
            out[i] = load32(base + static_cast<std::size_t>(v.q & my) * pitch + static_cast<std::size_t>(u.q & mx) * 4);
            u.step();
            v.step();
        }
    } else {
        for (int i = 0; i < n; ++i) {
            out[i] = texelAt(c, mapTexel(u.q, c.ax), mapTexel(v.q, c.ay));
            u.step();
            v.step();
        }
    }
    du = u;
    dv = v;
}

// Texel coordinates along a row in 32-bit fixed point, for wrapped
// power-of-two sizes. With s = 32 - log2(size) fraction bits, a coordinate
// u(k) = (a (x + k) + b y + c) / d is carried as G(k) = G0 + k Ga, where
// Ga = floor(2^s a / d) and G0 lies at most 2 below 2^s u(0) (FixedLine). Then
// 0 <= 2^s u(k) - G(k) < k + 2, so floor(u(k)) = floor(G(k) / 2^s) wherever the
// fraction bits of G(k) are at most 2^s - (k + 2); the top log2(size) bits are
// the texel modulo the size, which is what wrapping takes, and arithmetic
// modulo 2^32 keeps them. A chunk holds at most kChunk pixels, so a chunk in
// which some fraction exceeds 2^s - kChunk - 1 is fetched by the exact stepper
// instead (about one chunk in 250 for 256-texel tiles).

// G0 anywhere in a triangle's box without a division: 2^32 times the value,
// modulo 2^64 (the top 32 bits are G0), from the box's corner (x0, y0), with
// the corner's value and both steps rounded down. For x >= x0 and y >= y0 it
// is then at most (x - x0) + (y - y0) + 1 < 2^32 below the exact value, less
// than one unit of G0, so G0 falls short of 2^s u by less than 2.
struct FixedLine {
    std::uint64_t corner = 0, stepX = 0, stepY = 0;

    // floor(2^32 2^shift n / d) modulo 2^64.
    static std::uint64_t scaled(i128 n, int shift, i64 d)
    {
        const i128 v = n * (static_cast<i128>(1) << shift);
        const i128 q = floorDiv(v, static_cast<i128>(d));
        const i128 r = v - q * d;  // 0 <= r < d
        const i128 low = (r << 32) / d;
        return (static_cast<std::uint64_t>(q) << 32) + static_cast<std::uint64_t>(low);
    }

    void start(const Plane& p, int shift, i64 x0, i64 y0)
    {
        corner = scaled(p.a * x0 + p.b * y0 + p.c, shift, p.d);
        stepX = scaled(p.a, shift, p.d);
        stepY = scaled(p.b, shift, p.d);
    }

    // G0 at (x0 + dx, y) from the value at (x0, y).
    RASTER_INLINE u32 at(std::uint64_t row, i64 dx) const
    {
        return static_cast<u32>((row + static_cast<std::uint64_t>(dx) * stepX) >> 32);
    }

    // Ga = floor(2^s a / d) modulo 2^32.
    u32 step() const { return static_cast<u32>(stepX >> 32); }
};

// One axis of a triangle's fixed-point fetch.
struct FixedAxis {
    int shift = 0;   // s
    int ahead = 0;   // about the change of the texel kPrefetchRows rows down
    u32 limit = 0;   // largest fraction that is decided exactly: 2^s - kChunk - 1
    FixedLine line;  // G0 from the box's corner (x0, y0)
};

int log2Of(int size)
{
    int n = 0;
    while ((1 << n) < size) ++n;
    return n;
}

FixedAxis fixedAxis(const Plane& p, const Axis& axis, i64 x0, i64 y0)
{
    FixedAxis f;
    f.shift = 32 - log2Of(axis.size);
    f.line.start(p, f.shift, x0, y0);
    f.limit = static_cast<u32>((static_cast<std::uint64_t>(1) << f.shift) - kChunk - 1);
    const i128 ahead = floorDiv(p.b * kPrefetchRows, static_cast<i128>(p.d));
    f.ahead = static_cast<int>(std::max<i128>(-(1 << 20), std::min<i128>(1 << 20, ahead)));
    return f;
}

#ifdef RASTER_AVX2
// The fixed-point fetch of one triangle: what every chunk of it shares.
struct FixedGather {
    const u32* base;
    __m256i laneStepU, laneStepV;  // lane k's offset from G0: k Ga
    __m256i stepU, stepV;          // eight pixels' step
    __m128i shiftU, shiftV;
    __m256i fracU, fracV;          // the fraction bits
    __m256i rowStride;
    u32 limitU, limitV;
    // About where a texel lies kPrefetchRows rows below, as an offset: a hint
    // only, which may point outside the texture (a prefetch never faults).
    std::ptrdiff_t ahead;
};

__attribute__((target("avx2"))) FixedGather fixedGather(const u32* tex, u32 stride, const FixedAxis& fu,
                                                         const FixedAxis& fv)
{
    FixedGather g;
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    g.base = tex;
    g.laneStepU = _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int>(fu.line.step())));
    g.laneStepV = _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int>(fv.line.step())));
    g.stepU = _mm256_set1_epi32(static_cast<int>(fu.line.step() * 8u));
    g.stepV = _mm256_set1_epi32(static_cast<int>(fv.line.step() * 8u));
    g.shiftU = _mm_cvtsi32_si128(fu.shift);
    g.shiftV = _mm_cvtsi32_si128(fv.shift);
    g.fracU = _mm256_set1_epi32(static_cast<int>((static_cast<std::uint64_t>(1) << fu.shift) - 1));
    g.fracV = _mm256_set1_epi32(static_cast<int>((static_cast<std::uint64_t>(1) << fv.shift) - 1));
    g.rowStride = _mm256_set1_epi32(static_cast<int>(stride));
    g.limitU = fu.limit;
    g.limitV = fv.limit;
    g.ahead = static_cast<std::ptrdiff_t>(fv.ahead) * stride + fu.ahead;
    return g;
}

// The largest of eight unsigned values.
RASTER_AVX2_INLINE u32 largestLane(__m256i v)
{
    __m128i m = _mm_max_epu32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    m = _mm_max_epu32(m, _mm_shuffle_epi32(m, 0x4E));
    m = _mm_max_epu32(m, _mm_shuffle_epi32(m, 0xB1));
    return static_cast<u32>(_mm_cvtsi128_si32(m));
}

// The texels of eight pixels at G, into out. Their indices are worked out
// together; the texels are then read one by one, which costs fewer cycles
// than a gather on the processors at hand.
RASTER_AVX2_INLINE void fixedTexels(const FixedGather& g, __m256i gu, __m256i gv, u32* out)
{
    // The top log2(size) bits are the texel (a shift by 32 leaves 0, the one texel).
    const __m256i tu = _mm256_srl_epi32(gu, g.shiftU);
    const __m256i tv = _mm256_srl_epi32(gv, g.shiftV);
    const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(tv, g.rowStride), tu);
    // Two indices (below 2^31) to a 64-bit word.
    const __m128i low = _mm256_castsi256_si128(index), high = _mm256_extracti128_si256(index, 1);
    const std::uint64_t at[4] = {static_cast<std::uint64_t>(_mm_cvtsi128_si64(low)),
                                 static_cast<std::uint64_t>(_mm_extract_epi64(low, 1)),
                                 static_cast<std::uint64_t>(_mm_cvtsi128_si64(high)),
                                 static_cast<std::uint64_t>(_mm_extract_epi64(high, 1))};
    // Where lane 4's texel is a few rows down (eight pixels' texels lie on a
    // line or two of a row or two).
    const std::ptrdiff_t below = static_cast<std::ptrdiff_t>(static_cast<u32>(at[2])) + g.ahead;
    _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(g.base) + 4 * below), _MM_HINT_T0);
    for (int k = 0; k < 4; ++k) {
        out[2 * k] = g.base[static_cast<u32>(at[k])];
        out[2 * k + 1] = g.base[at[k] >> 32];
    }
}

// Texels of n <= kChunk pixels from G0 along both axes; false (and the texels
// not to be used) when some fraction is too close to call. The fractions are
// only gathered into their largest per lane on the way and looked at once.
RASTER_AVX2_INLINE bool fixedGatherAvx2(const FixedGather& g, u32 g0u, u32 g0v, int n, u32* out)
{
    __m256i gu = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(g0u)), g.laneStepU);
    __m256i gv = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(g0v)), g.laneStepV);
    __m256i worstU = _mm256_setzero_si256();
    __m256i worstV = _mm256_setzero_si256();
    // A last, partial group is fetched whole: `out` holds kChunk texels, its
    // lanes past the end address texels of the texture too, and their
    // fractions can only send the chunk to the exact stepper more often.
    for (int i = 0; i < n; i += 8) {
        worstU = _mm256_max_epu32(worstU, _mm256_and_si256(gu, g.fracU));
        worstV = _mm256_max_epu32(worstV, _mm256_and_si256(gv, g.fracV));
        fixedTexels(g, gu, gv, out + i);
        gu = _mm256_add_epi32(gu, g.stepU);
        gv = _mm256_add_epi32(gv, g.stepV);
    }
    return largestLane(worstU) <= g.limitU && largestLane(worstV) <= g.limitV;
}
#endif

#ifdef RASTER_AVX2
// The rows [y0, y1) of a triangle through the fixed-point fetch, in one
// function for the shading and the blend: nothing is called per row but the
// exact stepper, where a chunk is too close to call.
template <ShadeKind K, BlendKind B>
__attribute__((target("avx2"))) void fixedRowsAvx2(const Context& c, const Triangle& t, u32 m, u32 k, i64 lo, i64 hi,
                                                   i64 y0, i64 y1)
{
    const FixedAxis fu = fixedAxis(t.u, c.ax, lo, y0);
    const FixedAxis fv = fixedAxis(t.v, c.ay, lo, y0);
    const FixedLine& lineU = fu.line;
    const FixedLine& lineV = fv.line;
    std::uint64_t rowU = lineU.corner, rowV = lineV.corner;
    const Avx2Shade shade = avx2Shade(m, k);
    const Avx2MixConstants mixing = avx2HeldMixConstants();
    const FixedGather fetch =
        fixedGather(reinterpret_cast<const u32*>(c.texels), static_cast<u32>(c.texPitch / 4), fu, fv);
    u32* const source = c.source;
    std::uint64_t pixels = 0;
    RowWalk rows;
    rows.start(t, y0);
    for (i64 py = y0; py < y1; ++py, rows.step(), rowU += lineU.stepY, rowV += lineV.stepY) {
        int x0, x1;
        if (!rows.span(lo, hi, x0, x1)) continue;
        pixels += static_cast<std::uint64_t>(x1 - x0);
        u32* row = rowAt(c, static_cast<int>(py));
        for (int x = x0; x < x1; x += kChunk) {
            const int n = std::min(kChunk, x1 - x);
            if (!fixedGatherAvx2(fetch, lineU.at(rowU, x - lo), lineV.at(rowV, x - lo), n, source)) {
                Dda eu, ev;
                eu.start(t.u, x, py);
                ev.start(t.v, x, py);
                gather(c, eu, ev, source, n);
            }
            avx2SpanBody<K, B>(row + x, source, n, k, shade, mixing);
        }
    }
    c.counters->pixels += pixels;
}

using FixedRowsFn = void (*)(const Context&, const Triangle&, u32, u32, i64, i64, i64, i64);

template <BlendKind B>
FixedRowsFn fixedRowsFor(ShadeKind kind)
{
    switch (kind) {
    case ShadeKind::Identity:
        return fixedRowsAvx2<ShadeKind::Identity, B>;
    case ShadeKind::AlphaOnly:
        return fixedRowsAvx2<ShadeKind::AlphaOnly, B>;
    default:
        return fixedRowsAvx2<ShadeKind::Full, B>;
    }
}
#endif

void drawTriangle(const Context& c, const Triangle& t)
{
    c.counters->triangles += 1;
    i64 y0 = std::max<i64>(c.clipY0, ceilDiv(t.minY, 256));
    i64 y1 = std::min<i64>(c.clipY1, floorDiv(t.maxY, 256) + 1);
    if (y0 >= y1) return;
    i64 lo = std::max<i64>(c.clipX0, ceilDiv(t.minX, 256));
    i64 hi = std::min<i64>(c.clipX1, floorDiv(t.maxX, 256) + 1);
    if (lo >= hi) return;

    bool textured = c.texels != nullptr && usesTexture(*c.state);
    Shade shade;
    bool generic = !t.flat || c.blend.kind == BlendKind::Generic;
    if (!generic) {
        shade = makeShade(*c.state, t.colour, textured);
        generic = shade.kind == ShadeKind::Generic;
    }
#ifdef RASTER_AVX2
    // Wrapped power-of-two textures take the fixed-point fetch (only worth it
    // with AVX2, eight pixels' texels a step; elsewhere the exact stepper
    // alone is faster).
    if (!generic && textured && shade.kind != ShadeKind::Const && c.ax.mask >= 0 && c.ay.mask >= 0 &&
        wideKernels()) {
        const FixedRowsFn rows = c.blend.kind == BlendKind::Replace ? fixedRowsFor<BlendKind::Replace>(shade.kind)
                                                                    : fixedRowsFor<BlendKind::SrcOver>(shade.kind);
        rows(c, t, shade.mul, shade.add, lo, hi, y0, y1);
        return;
    }
#endif
    SpanKernel span;
    if (!generic) span = spanKernel(shade, c.blend.kind);
    RowWalk rows;
    rows.start(t, y0);
    for (i64 py = y0; py < y1; ++py, rows.step()) {
        int x0, x1;
        if (!rows.span(lo, hi, x0, x1)) continue;
        c.counters->pixels += static_cast<std::uint64_t>(x1 - x0);
        if (generic) {
            genericSpan(c, t, static_cast<int>(py), x0, x1);
            continue;
        }
        u32* row = rowAt(c, static_cast<int>(py));
        if (shade.kind == ShadeKind::Const) {
            span(row + x0, nullptr, x1 - x0);
            continue;
        }
        Dda du, dv;
        du.start(t.u, x0, py);
        dv.start(t.v, x0, py);
        for (int x = x0; x < x1; x += kChunk) {
            int n = std::min(kChunk, x1 - x);
            gather(c, du, dv, c.source, n);
            span(row + x, c.source, n);
        }
    }
}

// ---------------------------------------------------------------------------
// Clipping far triangles (rare: extreme zooms).

ClipVertex lerp(const ClipVertex& a, const ClipVertex& b, double s)
{
    ClipVertex r;
    r.x = a.x + (b.x - a.x) * s;
    r.y = a.y + (b.y - a.y) * s;
    r.u = a.u + (b.u - a.u) * s;
    r.v = a.v + (b.v - a.v) * s;
    for (int k = 0; k < 4; ++k) r.c[k] = a.c[k] + (b.c[k] - a.c[k]) * s;
    return r;
}

// Keeps the part of the polygon where sign * coordinate <= limit.
int clipPolygon(const ClipVertex* in, int n, ClipVertex* out, bool useX, double sign, double limit)
{
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const ClipVertex& a = in[i];
        const ClipVertex& b = in[(i + 1) % n];
        double da = sign * (useX ? a.x : a.y) - limit;
        double db = sign * (useX ? b.x : b.y) - limit;
        if (da <= 0) out[m++] = a;
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) out[m++] = lerp(a, b, da / (da - db));
    }
    return m;
}

bool validTarget(const RasterTarget& t)
{
    return t.pixels != nullptr && t.width > 0 && t.height > 0 && t.width <= kMaxSize && t.height <= kMaxSize &&
           t.pitch >= t.width * 4 && t.pitch % 4 == 0 && reinterpret_cast<std::uintptr_t>(t.pixels) % 4 == 0;
}

bool validTexture(const RasterTexture* t)
{
    return t != nullptr && t->texels != nullptr && t->width > 0 && t->height > 0 && t->width <= kMaxSize &&
           t->height <= kMaxSize && t->pitch >= t->width * 4 && t->pitch % 4 == 0 &&
           reinterpret_cast<std::uintptr_t>(t->texels) % 4 == 0;
}

// ---------------------------------------------------------------------------
// Rectangles: a strip of two triangles that forms an axis-aligned rectangle
// with one affine texture mapping and one colour. The union of the two
// triangles under the fill rule is the half-open rectangle, and both share the
// same exact mapping, so it is drawn row by row with per-column texel offsets.

bool samePlane(const Plane& p, const Plane& q)
{
    return p.a * q.d == q.a * p.d && p.b * q.d == q.b * p.d && p.c * q.d == q.c * p.d;
}

// Steps a plane down the rows (its value does not depend on the column).
Dda rowStepper(const Plane& p, i64 y0)
{
    Plane q;
    q.a = p.b;
    q.c = p.c;
    q.d = p.d;
    Dda d;
    d.start(q, y0, 0);
    return d;
}

// The pixel bounds [x0, x1) x [y0, y1) of a rectangle from corner a to corner d.
struct PixelBox {
    int x0, x1, y0, y1;
};

PixelBox rectangleBox(const Context& c, const SnapVertex& a, const SnapVertex& d)
{
    i64 minX = std::min(a.X, d.X), maxX = std::max(a.X, d.X);
    i64 minY = std::min(a.Y, d.Y), maxY = std::max(a.Y, d.Y);
    PixelBox b;
    b.x0 = static_cast<int>(std::max<i64>(c.clipX0, ceilDiv(minX, 256)));
    b.x1 = static_cast<int>(std::min<i64>(c.clipX1, ceilDiv(maxX, 256)));
    b.y0 = static_cast<int>(std::max<i64>(c.clipY0, ceilDiv(minY, 256)));
    b.y1 = static_cast<int>(std::min<i64>(c.clipY1, ceilDiv(maxY, 256)));
    return b;
}

// The texels [column, column + w) x [row, row + h), inside the texture, drawn
// texel for pixel at (x0, y0).
void drawTexelBlock(const Context& c, const SpanKernel& span, int x0, int y0, int w, int h, i64 column, i64 row)
{
    const std::uint8_t* first = c.texels + static_cast<std::ptrdiff_t>(row) * c.texPitch + column * 4;
    span.block(rowAt(c, y0) + x0, c.pitch, reinterpret_cast<const u32*>(first), c.texPitch, w, h, span.m, span.k);
}

// A rectangle whose first side is horizontal that maps texel for pixel, the
// mapping and its bounds found from the corners alone (small pictures such as
// glyphs are mostly set-up otherwise). There u = U0 + (256 px - X0) exactly,
// so the column is px + floor((U0 - X0) / 256); the row likewise. False (and
// nothing done) where the general rectangle path is needed: a culled,
// degenerate or other mapping, a general shading or blend, or texels beyond
// the texture, where addressing takes part.
bool drawUpright(const Context& c, const SnapVertex* s)
{
    if (c.texels == nullptr || c.blend.kind == BlendKind::Generic || !usesTexture(*c.state)) return false;
    const i64 dx = s[1].X - s[0].X, dy = s[2].Y - s[0].Y;
    if (dx == 0 || dy == 0) return false;
    if (s[1].U - s[0].U != dx || s[2].U != s[0].U || s[3].U != s[1].U) return false;
    if (s[2].V - s[0].V != dy || s[1].V != s[0].V || s[3].V != s[2].V) return false;
    // Both triangles have the doubled area dx * dy.
    const RasterCull cull = c.state->cull;
    if ((cull == RasterCull::Clockwise && (dx > 0) == (dy > 0)) ||
        (cull == RasterCull::CounterClockwise && (dx > 0) != (dy > 0))) {
        return false;
    }
    const Shade shade = makeShade(*c.state, s[0].colour, true);
    if (shade.kind == ShadeKind::Generic) return false;
    const PixelBox b = rectangleBox(c, s[0], s[3]);
    const int w = b.x1 - b.x0, h = b.y1 - b.y0;
    if (w > 0 && h > 0) {
        const i64 column = b.x0 + floorDiv(s[0].U - s[0].X, static_cast<i64>(256));
        const i64 row = b.y0 + floorDiv(s[0].V - s[0].Y, static_cast<i64>(256));
        if (column < 0 || column + w > c.ax.size || row < 0 || row + h > c.ay.size) return false;
        drawTexelBlock(c, spanKernel(shade, c.blend.kind), b.x0, b.y0, w, h, column, row);
        c.counters->pixels += static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h);
    }
    c.counters->rectangles += 1;
    c.counters->triangles += 2;
    return true;
}

bool drawRectangle(const Context& c, const RasterVertex* v, int texWidth, int texHeight,
                   std::vector<std::ptrdiff_t>& columns)
{
    SnapVertex s[4];
    for (int k = 0; k < 4; ++k) {
        if (!finite(v[k]) || !insideGuard(v[k])) return false;
        s[k] = snapVertex(v[k], texWidth, texHeight);
    }
    // A parallelogram whose diagonal is v1-v2, with axis-parallel sides.
    if (s[0].X + s[3].X != s[1].X + s[2].X || s[0].Y + s[3].Y != s[1].Y + s[2].Y) return false;
    bool horizontalFirst = s[0].Y == s[1].Y && s[0].X == s[2].X;
    bool verticalFirst = s[0].X == s[1].X && s[0].Y == s[2].Y;
    if (!horizontalFirst && !verticalFirst) return false;
    if (s[1].colour != s[0].colour || s[2].colour != s[0].colour || s[3].colour != s[0].colour) return false;
    if (horizontalFirst && drawUpright(c, s)) return true;
    Triangle t0, t1;
    if (!setUp(s[0], s[1], s[2], c.state->cull, t0) || !setUp(s[2], s[1], s[3], c.state->cull, t1)) return false;

    bool textured = c.texels != nullptr && usesTexture(*c.state);
    bool transposed = false;
    if (textured) {
        if (!samePlane(t0.u, t1.u) || !samePlane(t0.v, t1.v)) return false;
        if (t0.u.b == 0 && t0.v.a == 0) {
            transposed = false;
        } else if (t0.u.a == 0 && t0.v.b == 0) {
            transposed = true;
        } else {
            return false;
        }
    }

    c.counters->rectangles += 1;
    c.counters->triangles += 2;
    const PixelBox box = rectangleBox(c, s[0], s[3]);
    const int x0 = box.x0, x1 = box.x1, y0 = box.y0, y1 = box.y1;
    if (x0 >= x1 || y0 >= y1) return true;
    int w = x1 - x0;
    c.counters->pixels += static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(y1 - y0);

    Shade shade;
    bool generic = c.blend.kind == BlendKind::Generic;
    if (!generic) {
        shade = makeShade(*c.state, t0.colour, textured);
        generic = shade.kind == ShadeKind::Generic;
    }
    if (generic) {
        for (int py = y0; py < y1; ++py) genericSpan(c, t0, py, x0, x1);
        return true;
    }
    const SpanKernel span = spanKernel(shade, c.blend.kind);
    if (shade.kind == ShadeKind::Const) {
        span.block(rowAt(c, y0) + x0, c.pitch, nullptr, 0, w, y1 - y0, span.m, span.k);
        return true;
    }
    if (!transposed) {
        // Texel for pixel, inside the texture (where every address mode
        // leaves the coordinates as they are): the rows of the picture as they lie.
        Dda across, down = rowStepper(t0.v, y0);
        across.start(t0.u, x0, 0);
        const int h = y1 - y0;
        if (across.qa == 1 && across.ra == 0 && down.qa == 1 && down.ra == 0 && across.q >= 0 &&
            across.q + w <= c.ax.size && down.q >= 0 && down.q + h <= c.ay.size) {
            drawTexelBlock(c, span, x0, y0, w, h, across.q, down.q);
            return true;
        }
    }

    // Byte offsets of the texels of each column, and the stepper of the rows.
    if (columns.size() < static_cast<std::size_t>(w)) columns.resize(static_cast<std::size_t>(w));
    std::ptrdiff_t* cols = columns.data();
    const Plane& across = transposed ? t0.v : t0.u;
    const Axis& acrossAxis = transposed ? c.ay : c.ax;
    std::ptrdiff_t acrossScale = transposed ? c.texPitch : 4;
    const Plane& down = transposed ? t0.u : t0.v;
    const Axis& downAxis = transposed ? c.ax : c.ay;
    std::ptrdiff_t downScale = transposed ? 4 : c.texPitch;
    {
        Dda d;
        d.start(across, x0, 0);
        for (int i = 0; i < w; ++i) {
            cols[i] = static_cast<std::ptrdiff_t>(mapTexel(d.q, acrossAxis)) * acrossScale;
            d.step();
        }
    }
    bool contiguous = true;
    for (int i = 1; i < w && contiguous; ++i) contiguous = cols[i] == cols[0] + 4 * static_cast<std::ptrdiff_t>(i);

    Dda rows = rowStepper(down, y0);
    // The texel row and the target row kPrefetchRows below are asked for
    // ahead, a line at a time: picture rows are far apart in memory.
    Dda rowsAhead = rowStepper(down, y0 + kPrefetchRows);
    for (int py = y0; py < y1; ++py) {
        const std::uint8_t* texRow = c.texels + static_cast<std::ptrdiff_t>(mapTexel(rows.q, downAxis)) * downScale;
        rows.step();
        u32* out = rowAt(c, py) + x0;
        if (contiguous && py + kPrefetchRows < y1) {
            const std::uint8_t* next =
                c.texels + static_cast<std::ptrdiff_t>(mapTexel(rowsAhead.q, downAxis)) * downScale + cols[0];
            const std::uint8_t* target = reinterpret_cast<const std::uint8_t*>(rowAt(c, py + kPrefetchRows) + x0);
            for (int b = 0; b < w * 4; b += 64) {
                prefetch(next + b);
                prefetch(target + b);
            }
        }
        rowsAhead.step();
        if (contiguous) {
            span(out, reinterpret_cast<const u32*>(texRow + cols[0]), w);
            continue;
        }
        for (int x = 0; x < w; x += kChunk) {
            int n = std::min(kChunk, w - x);
            for (int i = 0; i < n; ++i) std::memcpy(&c.source[i], texRow + cols[x + i], 4);
            span(out + x, c.source, n);
        }
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------

SoftwareRasterizer::SoftwareRasterizer() : source_(kChunk), columns_(1024) {}

void SoftwareRasterizer::useBaselineKernels(bool on) { baselineOnly.store(on, std::memory_order_relaxed); }

bool SoftwareRasterizer::hasWideKernels()
{
#ifdef RASTER_AVX2
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

void SoftwareRasterizer::drawTriangleStrip(const RasterTarget& target, const RasterTexture* texture,
                                           const RasterState& state, const RasterVertex* vertices,
                                           unsigned primitiveCount)
{
    counters_.drawCalls += 1;
    if (vertices == nullptr || primitiveCount == 0 || !validTarget(target)) return;

    Context c;
    c.state = &state;
    c.blend = makeBlend(state);
    c.pixels = target.pixels;
    c.pitch = target.pitch;
    bool haveTexture = validTexture(texture);
    c.texels = haveTexture ? texture->texels : nullptr;
    c.texPitch = haveTexture ? texture->pitch : 0;
    int texWidth = haveTexture ? texture->width : 1;
    int texHeight = haveTexture ? texture->height : 1;
    c.ax = makeAxis(texWidth, state.addressU);
    c.ay = makeAxis(texHeight, state.addressV);
    i64 vx0 = std::max(0, state.viewport.x);
    i64 vy0 = std::max(0, state.viewport.y);
    i64 vx1 = static_cast<i64>(state.viewport.x) + std::max(0, state.viewport.width);
    i64 vy1 = static_cast<i64>(state.viewport.y) + std::max(0, state.viewport.height);
    c.clipX0 = static_cast<int>(vx0);
    c.clipY0 = static_cast<int>(vy0);
    c.clipX1 = static_cast<int>(std::min<i64>(vx1, target.width));
    c.clipY1 = static_cast<int>(std::min<i64>(vy1, target.height));
    if (c.clipX0 >= c.clipX1 || c.clipY0 >= c.clipY1) return;
    c.source = source_.data();
    c.counters = &counters_;

    if (primitiveCount == 2 && drawRectangle(c, vertices, texWidth, texHeight, columns_)) return;

    for (unsigned i = 0; i < primitiveCount; ++i) {
        // Odd triangles of a strip keep the winding of the even ones.
        const RasterVertex* v[3] = {&vertices[i], &vertices[i + 1], &vertices[i + 2]};
        if (i % 2 == 1) std::swap(v[0], v[1]);
        if (!finite(*v[0]) || !finite(*v[1]) || !finite(*v[2])) continue;
        if (insideGuard(*v[0]) && insideGuard(*v[1]) && insideGuard(*v[2])) {
            Triangle t;
            if (setUp(snapVertex(*v[0], texWidth, texHeight), snapVertex(*v[1], texWidth, texHeight),
                      snapVertex(*v[2], texWidth, texHeight), state.cull, t)) {
                drawTriangle(c, t);
            }
            continue;
        }
        ClipVertex a[8], b[8];
        a[0] = toClip(*v[0]);
        a[1] = toClip(*v[1]);
        a[2] = toClip(*v[2]);
        int n = 3;
        n = clipPolygon(a, n, b, true, 1.0, kGuard);
        n = clipPolygon(b, n, a, true, -1.0, kGuard);
        n = clipPolygon(a, n, b, false, 1.0, kGuard);
        n = clipPolygon(b, n, a, false, -1.0, kGuard);
        for (int k = 1; k + 1 < n; ++k) {
            Triangle t;
            if (setUp(snap(a[0], texWidth, texHeight), snap(a[k], texWidth, texHeight),
                      snap(a[k + 1], texWidth, texHeight), state.cull, t)) {
                drawTriangle(c, t);
            }
        }
    }
}

}  // namespace platform
