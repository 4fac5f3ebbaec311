/*
 * Splits a Shift-JIS string into characters with a motion each, renders them side by side into one
 * glyph texture and draws each box through its character's transform and then the layer's. setText
 * builds the characters, and applyTrack can then swap their track and stagger their starts.
 * layoutGlyphs follows both, since it takes the font from each character's track and fills in the
 * boxes that draw reads. Until it has run, new characters have 0 x 0 boxes and show nothing.
 */
#include "graphics/TextLayer.h"

#include "graphics/LayerSet.h"
#include "graphics/MotionTrack.h"
#include "graphics/TextureManager.h"
#include "graphics/TiledTexture.h"
#include "graphics/TurnMatrix.h"
#include "platform/ShiftJis.h"

#include <limits>

namespace {

// Steps of -i x delay, held to the 32-bit range.
std::int32_t startStep(std::size_t index, int delay)
{
    // Character 3 with a delay of 10 starts at step -30. The product is formed in 64 bits so that
    // a long text with a large delay cannot wrap before it is clamped.
    long long s = -static_cast<long long>(index) * delay;
    if (s < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(s);
}

}  // namespace

TextLayer::TextLayer(LayerSet* ownerSet, const char* layerName, int offsetX, int offsetY, int glyphWidth,
                     int glyphHeight)
    : ImageLayer(ownerSet, layerName, 0, 0)
{
    textOffsetX = offsetX;
    textOffsetY = offsetY;
    TextureManager* manager = ownerSet ? ownerSet->manager : nullptr;
    // One unusable side replaces both, so the texture never mixes a given side with a canvas side.
    if (glyphWidth <= 0 || glyphHeight <= 0) {
        glyphWidth = manager ? manager->canvasWidth : 0;
        glyphHeight = manager ? manager->canvasHeight : 0;
    }
    if (manager != nullptr && glyphWidth > 0 && glyphHeight > 0) {
        glyphTexture = manager->createTiledTexture(glyphWidth, glyphHeight);
    }
}

void TextLayer::freeCharacters()
{
    std::vector<TextCharacter>().swap(characters);
}

void TextLayer::setText(const char* text)
{
    freeCharacters();
    if (text == nullptr) return;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    std::size_t count = 0;
    // Counts with the same pairing rule as the loop below, so the reserve fits exactly and no
    // character is moved while the vector fills.
    for (std::size_t i = 0; p[i] != 0; ++count) i += sjis::isCharacterLead(p[i]) && p[i + 1] != 0 ? 2 : 1;
    characters.reserve(count);
    for (std::size_t i = 0; p[i] != 0;) {
        if (sjis::isCharacterLead(p[i]) && p[i + 1] != 0) {
            characters.emplace_back(static_cast<char>(p[i]), static_cast<char>(p[i + 1]));
            i += 2;
        } else {
            // A lead byte just before the end stands alone.
            characters.emplace_back(static_cast<char>(p[i]), '\0');
            i += 1;
        }
    }
    for (TextCharacter& c : characters) c.attach(track);
}

void TextLayer::applyTrack(MotionTrack* newTrack, int delay)
{
    // A negative delay leaves the delay already stored in the track as it was.
    if (delay >= 0 && newTrack != nullptr) newTrack->characterDelay = delay;
    std::size_t i = 0;
    for (TextCharacter& c : characters) {
        c.attach(newTrack);
        // Set after attach, which puts the step back to 0.
        c.step = delay >= 0 ? startStep(i, delay) : 0;
        ++i;
    }
}

void TextLayer::layoutGlyphs(std::uint32_t colour)
{
    if (glyphTexture == nullptr) return;
    glyphTexture->fill(0);
    int penX = 0;
    int penY = 0;
    int line = 1;
    int lastLine = 1;
    for (TextCharacter& c : characters) {
        SIZE extent{0, 0};
        HFONT font = c.track ? c.track->font : nullptr;
        // drawText copies its whole box over the texture instead of blending, so each character
        // needs a place of its own; the measured extent supplies the next pen position.
        glyphTexture->drawText(c.code, penX, penY, colour, font, 0, 0, &extent, 0, 0);
        c.glyphX = penX;
        c.glyphWidth = extent.cx;
        c.glyphY = penY;
        c.glyphHeight = extent.cy;
        penX += extent.cx;
        // The newline's own extent gives the line height: with 24 pixels and the gap of 5, the
        // next line starts 29 lower.
        if (c.code[0] == '\n') {
            penX = 0;
            penY += extent.cy;
            ++line;
        }
        if (line != lastLine) {
            penY += kLineGap;
            lastLine = line;
        }
    }
}

void TextLayer::update()
{
    ImageLayer::update();
    for (TextCharacter& c : characters) c.update();
}

std::uint8_t TextLayer::isFinished()
{
    // The layer's own flag counts only once no character is still moving.
    for (TextCharacter& c : characters) {
        if (!c.isFinished()) return 0;
    }
    return finished;
}

void TextLayer::draw()
{
    ImageLayer::draw();
    const double pictureWidth = texture ? texture->imageWidth : 0;
    const double pictureHeight = texture ? texture->imageHeight : 0;
    // The text follows the alignment of the layer's picture, not its own width: a centred picture
    // 640 wide shifts it left by 320.
    const double ax = ALIGNX == 0 ? 0.0 : ALIGNX == 1 ? -pictureWidth / 2.0 : -pictureWidth;
    const double ay = ALIGNY == 0 ? 0.0 : ALIGNY == 1 ? -pictureHeight / 2.0 : -pictureHeight;
    const int bx = truncateToInt32(textOffsetX + ax + X);
    const int by = truncateToInt32(textOffsetY + Y + ay);
    for (TextCharacter& c : characters) drawCharacter(c, glyphTexture, bx, by, transform);
}

void TextLayer::drawCharacter(TextCharacter& c, TiledTexture* glyphs, int bx, int by, const D3DXMATRIX& layerTransform)
{
    if (glyphs == nullptr) return;
    // Control bytes (newlines among them) have no glyph to show.
    if (static_cast<unsigned char>(c.code[0]) < 32) return;
    const float cx = static_cast<float>(c.glyphWidth / 2 + c.glyphX + c.X + bx);
    const float cy = static_cast<float>(c.glyphHeight / 2 + c.glyphY + c.Y + by);
    D3DXMATRIX m = scaleAndTurnAbout(cx, cy, static_cast<float>(c.W), static_cast<float>(c.H), static_cast<float>(c.T));
    // The character's own scale and turn come first, then the layer's transform, so the text moves
    // as one body with the layer.
    D3DXMatrixMultiply(&m, &m, &layerTransform);
    glyphs->blit(c.glyphX, c.glyphY, c.glyphWidth, c.glyphHeight, c.packColour(), m, 0, 0, c.glyphX + c.X + bx,
                 c.glyphY + c.Y + by);
}
