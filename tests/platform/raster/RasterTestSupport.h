// Pixel buffers and quad builders shared by the rasteriser tests.
#pragma once

#include "platform/D3DXMath.h"
#include "platform/raster/SoftwareRasterizer.h"
#include "tools/support/RasterStates.h"

#include <cstdint>
#include <random>
#include <vector>

namespace rastertest {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> data;

    Pixels() = default;
    Pixels(int w, int h, std::uint32_t fill = 0) : width(w), height(h), data(static_cast<size_t>(w) * h, fill) {}
    std::uint32_t& at(int x, int y) { return data[static_cast<size_t>(y) * width + x]; }
    std::uint32_t at(int x, int y) const { return data[static_cast<size_t>(y) * width + x]; }

    platform::RasterTarget target()
    {
        return {reinterpret_cast<std::uint8_t*>(data.data()), width * 4, width, height};
    }
    platform::RasterTexture texture() const
    {
        return {reinterpret_cast<const std::uint8_t*>(data.data()), width * 4, width, height};
    }
};

// The strip of a source rectangle [l, r) x [t, b) of a texture drawn through a
// matrix the way tiled textures are blitted: corners (l, t), (r, t), (l, b),
// (r, b) at position + corner - 0.5 (when `halfPixel`), transformed as 2-D points.
inline void makeQuad(platform::RasterVertex out[4], float l, float t, float r, float b, int texWidth, int texHeight,
                     const D3DXMATRIX& m, float x, float y, std::uint32_t colour, bool halfPixel = true)
{
    const float cx[4] = {l, r, l, r};
    const float cy[4] = {t, t, b, b};
    float shift = halfPixel ? 0.5f : 0.0f;
    for (int k = 0; k < 4; ++k) {
        D3DXVECTOR2 p{x + cx[k] - shift, y + cy[k] - shift};
        D3DXVECTOR2 q;
        D3DXVec2TransformCoord(&q, &p, &m);
        out[k] = {q.x, q.y, 0.0f, 1.0f, colour, cx[k] / static_cast<float>(texWidth), cy[k] / static_cast<float>(texHeight)};
    }
}

inline D3DXMATRIX identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// The state the texture manager sets for all layer drawing.
inline platform::RasterState layerState() { return toolsupport::layerRasterState(); }

}  // namespace rastertest
