// One character of a text layer: a motion object of its own (so characters
// fade and move one after another) and its box in the layer's glyph texture.
#pragma once

#include "graphics/MotionObject.h"

#include <cstdint>

class TextCharacter : public MotionObject {
public:
    // Reset (invisible, finished), timer started, no track; the code is the
    // character's one or two bytes (second 0 for a one-byte character).
    TextCharacter(char first, char second);

    char code[3] = {};  // first byte, second byte or 0, terminating 0
    std::int32_t glyphX = 0;
    std::int32_t glyphY = 0;
    std::int32_t glyphWidth = 0;
    std::int32_t glyphHeight = 0;
};
