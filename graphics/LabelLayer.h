// An image layer into whose texture a whole string is rendered at once
// (save-list labels, backlog lines, configuration samples). Updates and draws
// as an image layer.
#pragma once

#include "graphics/ImageLayer.h"
#include "graphics/TiledTexture.h"

#include <cstdint>

class LabelLayer : public ImageLayer {
public:
    LabelLayer(LayerSet* owner, const char* name, int width, int height);
    ~LabelLayer() override = default;

    // Renders the text into the layer's texture at (0, 0), unaligned, inside a
    // box of the given size (the text's measured extent when either is 0 or
    // less); only the box is copied into the texture.
    void renderString(const char* text, std::uint32_t colour, HFONT font, int boxWidth, int boxHeight);
};
