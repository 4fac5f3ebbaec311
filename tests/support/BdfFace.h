// Tiny bitmap faces (BDF text) written by the tests, so that layout and glyph
// drawing can be checked against exact advances, boxes and bits whatever
// faces the machine has installed.
#pragma once

#include "tests/support/ScratchDirectory.h"

#include <string>
#include <vector>

namespace testsupport {

struct BdfGlyph {
    const char* name;
    unsigned unicode;
    int advance;
    int width, height, x, y;        // ink box: size and offset from the pen on the baseline
    std::vector<std::string> rows;  // hex, top row first
};

struct BdfFaceMetrics {
    const char* family;  // FAMILY_NAME; lower-cased in the XLFD name
    int pixelSize;       // also the bounding box's width and height
    int ascent;
    int descent;
    int averageWidth;  // the XLFD average width, in tenths of a pixel
};

// The BDF text of a medium, upright, ISO 10646 face holding the glyphs.
std::string bdfFace(const BdfFaceMetrics& metrics, const std::vector<BdfGlyph>& glyphs);

// Writes the face into the directory and makes it available to this process
// (FR_PRIVATE); returns what AddFontResourceExA returned (1 when it was added).
int installBdfFace(const ScratchDirectory& directory, const std::string& fileName, const std::string& bdf);

}  // namespace testsupport
