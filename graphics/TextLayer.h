// Message text animated character by character: an image layer (its own
// picture, typically the message window, is drawn first) that holds one
// TextCharacter per character of its text. All glyphs are rendered once into a
// glyph texture; every character draws its own box from it, moved, scaled,
// turned and faded by its own motion, and the whole text follows the layer's
// transform.
#pragma once

#include "graphics/ImageLayer.h"
#include "graphics/TextCharacter.h"

#include <cstdint>
#include <vector>

class MotionTrack;

class TextLayer : public ImageLayer {
public:
    // Extra pixels between lines, on top of the measured line height.
    static constexpr int kLineGap = 5;

    // An image layer of the canvas size; no characters; the glyph texture of
    // the given size (the canvas size when either is 0 or less).
    TextLayer(LayerSet* owner, const char* name, int textOffsetX, int textOffsetY, int glyphWidth, int glyphHeight);
    ~TextLayer() override = default;

    // Replaces the characters by those of the Shift-JIS text (a lead byte and
    // the byte after it form one character; a lead byte just before the end
    // stands alone), each attached to the layer's own track at step 0.
    void setText(const char* text);
    // Attaches every character to the track; with delay >= 0 the track's
    // characterDelay becomes the delay and character i starts i x delay steps
    // after the first; with delay < 0 all start together.
    void applyTrack(MotionTrack* track, int delay);
    // Renders every character into the cleared glyph texture with the font of
    // its track (the default font without one) and records its box; a newline
    // starts a line one line height plus 5 pixels lower.
    void layoutGlyphs(std::uint32_t colour);
    // Frees the characters.
    void freeCharacters();

    // The layer's own update, then every character's in order.
    void update() override;
    // 0 while any character is unfinished; otherwise the layer's own flag.
    std::uint8_t isFinished() override;
    // The layer's own picture, then every character.
    void draw() override;
    // One character about its own centre, through its motion and the layer transform.
    void drawCharacter(TextCharacter& character, TiledTexture* glyphs, int baseX, int baseY,
                       const D3DXMATRIX& layerTransform);

    std::vector<TextCharacter> characters;
    std::int32_t textOffsetX = 0;
    std::int32_t textOffsetY = 0;
    TiledTexture* glyphTexture = nullptr;  // owned by the set's texture manager
};
