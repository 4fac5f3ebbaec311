// Software rasteriser of pre-transformed triangles for the Direct3D stand-in.
//
// It draws triangle strips of XYZRHW | DIFFUSE | TEX1 vertices into an X8R8G8B8
// target with one optional A8R8G8B8 texture, under the few states the game
// uses: culling, alpha blending, the texture stage 0 colour and alpha
// operations, point sampling with wrap/mirror/clamp addressing, and the viewport.
//
// The arithmetic is exact and follows Direct3D's rules; every path (the
// rectangle fast path, the general triangle walk, the scalar fallback) gives
// the same result as evaluating these rules pixel by pixel:
//
//  1. Positions are snapped to 1/256 pixel: X = floor(x * 256 + 0.5), likewise Y
//     (in double). z and rhw are ignored (no depth test, affine mapping).
//  2. Pixel (px, py) has its centre at (px, py). With the edge function
//     E(a, b) = (Xb - Xa) * (Py - Ya) - (Yb - Ya) * (Px - Xa) of the edge a -> b of a
//     triangle ordered so that its doubled area is positive (clockwise on the
//     y-down screen), the centre P = (256 px, 256 py) is inside when every E > 0,
//     or E == 0 on a top edge (Yb == Ya, Xb > Xa) or a left edge (Yb < Ya).
//     A triangle of area 0 draws nothing.
//  3. Barycentric weights are the edge functions of the opposite edges over the
//     doubled area. Texture coordinates are quantised to 1/256 texel,
//     U = floor(u * width * 256 + 0.5) (likewise V with the height), and the
//     texel column is floor(sum(U_i * weight_i) / 256) computed exactly as a
//     rational; then the address mode maps it into [0, width). The row likewise.
//  4. The vertex colour is interpolated per channel (Gouraud) and rounded to
//     the nearest integer, ties upward; equal vertex colours give that colour.
//  5. Texture stage 0: each colour channel is op(arg1, arg2), and alpha is
//     alphaOp(alphaArg1, alphaArg2). TEXTURE is the texel (opaque white without
//     a texture), DIFFUSE and CURRENT the interpolated vertex colour. MODULATE
//     is round(a * b / 255); DISABLE passes the vertex colour through.
//  6. Blending: out = round((src * srcFactor + dst * destFactor) / 255) per
//     channel, clamped to 255; without blending out = src. The target's fourth
//     byte is no part of the colour: it is written as 0xFF, and a pixel that
//     blending leaves unchanged (source alpha 0) may be skipped.
//  7. Only pixels inside the viewport and the target are written.
//
// Vertices beyond +-65535 pixels are clipped in double precision before the
// rules apply; a triangle with a non-finite position draws nothing.
//
// Pixels, texels and pitches are multiples of 4 bytes; targets and textures are
// at most 32768 pixels wide and high (a draw into anything else does nothing).
// The rasteriser keeps scratch rows that grow to the widest target seen and
// does not allocate once they have.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// One vertex of the pre-transformed format 0x144, 28 bytes.
struct RasterVertex {
    float x;
    float y;
    float z;
    float rhw;
    DWORD diffuse;  // ARGB
    float u;
    float v;
};
static_assert(sizeof(RasterVertex) == 28, "the vertex layout is fixed by its format");

constexpr DWORD kRasterVertexFormat = 0x144;  // XYZRHW | DIFFUSE | TEX1

// X8R8G8B8 pixels, `pitch` bytes from one row to the next.
struct RasterTarget {
    std::uint8_t* pixels = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
};

// A8R8G8B8 texels.
struct RasterTexture {
    const std::uint8_t* texels = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
};

// The enumerations carry Direct3D 8's values, so a device can store the values
// of its render-state and texture-stage-state calls unchanged.
enum class RasterCull : DWORD { None = 1, Clockwise = 2, CounterClockwise = 3 };
// Other factors act as One for the source and Zero for the destination.
enum class RasterBlend : DWORD { Zero = 1, One = 2, SrcAlpha = 5, InvSrcAlpha = 6 };
// Other operations act as Modulate.
enum class RasterTextureOp : DWORD { Disable = 1, SelectArg1 = 2, SelectArg2 = 3, Modulate = 4 };
// Other arguments act as Diffuse.
enum class RasterArg : DWORD { Diffuse = 0, Current = 1, Texture = 2 };
// Other modes act as Wrap.
enum class RasterAddress : DWORD { Wrap = 1, Mirror = 2, Clamp = 3 };

// A pixel rectangle; the default covers any target whole.
struct RasterViewport {
    int x = 0;
    int y = 0;
    int width = 0x7FFFFFFF;
    int height = 0x7FFFFFFF;
};

// The state of one draw, with Direct3D's defaults.
struct RasterState {
    RasterCull cull = RasterCull::CounterClockwise;
    bool alphaBlend = false;
    RasterBlend srcBlend = RasterBlend::One;
    RasterBlend destBlend = RasterBlend::Zero;
    RasterTextureOp colorOp = RasterTextureOp::Modulate;
    RasterArg colorArg1 = RasterArg::Texture;
    RasterArg colorArg2 = RasterArg::Current;
    RasterTextureOp alphaOp = RasterTextureOp::SelectArg1;
    RasterArg alphaArg1 = RasterArg::Texture;
    RasterArg alphaArg2 = RasterArg::Current;
    RasterAddress addressU = RasterAddress::Wrap;
    RasterAddress addressV = RasterAddress::Wrap;
    RasterViewport viewport;
};

struct RasterCounters {
    std::uint64_t drawCalls = 0;   // calls of drawTriangleStrip
    std::uint64_t triangles = 0;   // triangles set up (after culling and clipping)
    std::uint64_t rectangles = 0;  // strips of two triangles drawn as one rectangle
    std::uint64_t pixels = 0;      // pixels written
};

class SoftwareRasterizer {
public:
    SoftwareRasterizer();

    // Draws the `primitiveCount` triangles of a strip of primitiveCount + 2
    // vertices. `texture` may be null. A strip of two triangles that forms an
    // axis-aligned rectangle takes the rectangle path.
    void drawTriangleStrip(const RasterTarget& target, const RasterTexture* texture, const RasterState& state,
                           const RasterVertex* vertices, unsigned primitiveCount);

    // The span loops exist for the baseline instruction set and, on x86-64, for
    // AVX2 (used where the processor has it). Tests and benchmarks may force the
    // baseline ones for every rasteriser of the process.
    static void useBaselineKernels(bool on);
    static bool hasWideKernels();

    const RasterCounters& counters() const { return counters_; }
    void resetCounters() { counters_ = RasterCounters(); }

private:
    RasterCounters counters_;
    std::vector<std::uint32_t> source_;  // one chunk of fetched texels
    std::vector<std::ptrdiff_t> columns_;  // texel byte offsets per column of a rectangle
};

}  // namespace platform
