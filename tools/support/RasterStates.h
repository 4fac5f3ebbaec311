// Raster states the tests and the scene benchmark give the software rasteriser.
#pragma once

#include "platform/raster/SoftwareRasterizer.h"

namespace toolsupport {

// The state the texture manager sets for all layer drawing: no culling, source
// alpha blending, texture times vertex colour for colour and alpha.
inline platform::RasterState layerRasterState()
{
    platform::RasterState s;
    s.cull = platform::RasterCull::None;
    s.alphaBlend = true;
    s.srcBlend = platform::RasterBlend::SrcAlpha;
    s.destBlend = platform::RasterBlend::InvSrcAlpha;
    s.colorOp = platform::RasterTextureOp::Modulate;
    s.colorArg1 = platform::RasterArg::Texture;
    s.colorArg2 = platform::RasterArg::Diffuse;
    s.alphaOp = platform::RasterTextureOp::Modulate;
    s.alphaArg1 = platform::RasterArg::Texture;
    s.alphaArg2 = platform::RasterArg::Diffuse;
    return s;
}

}  // namespace toolsupport
