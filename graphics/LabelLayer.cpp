/*
 * Draws a whole string into the layer's own texture in one call, and does nothing when texture or
 * text is null.
 */
#include "graphics/LabelLayer.h"

LabelLayer::LabelLayer(LayerSet* ownerSet, const char* layerName, int layerWidth, int layerHeight)
    : ImageLayer(ownerSet, layerName, layerWidth, layerHeight)
{
}

void LabelLayer::renderString(const char* text, std::uint32_t colour, HFONT font, int boxWidth, int boxHeight)
{
    if (texture == nullptr || text == nullptr) return;
    texture->drawText(text, 0, 0, colour, font, 0, 0, nullptr, boxWidth, boxHeight);
}
