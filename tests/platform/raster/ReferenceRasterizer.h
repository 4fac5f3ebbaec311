// A per-pixel rasteriser written for clarity: every pixel of the viewport is
// tested against every triangle and shaded from first principles. The real
// rasteriser must give exactly the same pixels.
#pragma once

#include "platform/raster/SoftwareRasterizer.h"

namespace reference {

void drawTriangleStrip(const platform::RasterTarget& target, const platform::RasterTexture* texture,
                       const platform::RasterState& state, const platform::RasterVertex* vertices,
                       unsigned primitiveCount);

}  // namespace reference
