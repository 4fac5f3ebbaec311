// Text for the demo pictures, drawn glyph by glyph through the program's own
// glyph services (GetGlyphOutlineA over the installed IPA faces).
#pragma once

#include "tools/demo/Canvas.h"

#include <string>

namespace demo {

// Face names as the game asks for them (UTF-8 here).
extern const char* const kGothic;         // "ＭＳ ゴシック"
extern const char* const kPGothic;        // "ＭＳ Ｐゴシック"
extern const char* const kMincho;         // "ＭＳ 明朝"
extern const char* const kPMincho;        // "ＭＳ Ｐ明朝"

struct TextStyle {
    const char* face = kPGothic;
    int height = 20;         // cell height in pixels
    bool bold = false;
    float tracking = 0;      // extra pixels after each character
    int lineGap = 4;         // extra pixels between lines
};

enum class Align { Left, Centre, Right };

struct TextEffects {
    float shadowOpacity = 0;  // soft drop shadow
    int shadowBlur = 2;
    int shadowDx = 1, shadowDy = 2;
    Colour shadowColour = Colour{0, 0, 0, 1};
    int outline = 0;          // outline width in pixels, 0 for none
    Colour outlineColour = Colour{0, 0, 0, 1};
};

// The coverage of the text (lines split at '\n'); origin at the top-left of the
// first line's cell. Lines are aligned within the widest one.
Mask textMask(const std::string& utf8, const TextStyle& style, Align align = Align::Left);
int textWidth(const std::string& utf8, const TextStyle& style);

// Draws the text with its block's left edge, centre or right edge at x and its
// top at y.
void drawText(Canvas& canvas, const std::string& utf8, const TextStyle& style, float x, float y, const Paint& paint,
              Align align = Align::Left, const TextEffects& effects = TextEffects());

}  // namespace demo
