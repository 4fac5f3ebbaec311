/*
 * Builds a small bitmap font as BDF text and makes it available to the process. The text is
 * assembled in the order the format needs: names and sizes, properties, then one block per glyph.
 * Installing writes that text to a file first, because the font call takes a path.
 */
#include "tests/support/BdfFace.h"

#include "platform/FontServices.h"

#include <cctype>

namespace testsupport {

std::string bdfFace(const BdfFaceMetrics& metrics, const std::vector<BdfGlyph>& glyphs)
{
    std::string xlfdFamily = metrics.family;
    // The cast matters because tolower is undefined for negative char values.
    for (char& c : xlfdFamily) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string size = std::to_string(metrics.pixelSize);
    std::string s = "STARTFONT 2.1\n";
    // The size appears in pixels and then in tenths of a point: 12 gives "-12-120-".
    s += "FONT -dresmul-" + xlfdFamily + "-medium-r-normal--" + size + "-" + std::to_string(metrics.pixelSize * 10) +
         "-75-75-c-" + std::to_string(metrics.averageWidth) + "-iso10646-1\n";
    s += "SIZE " + size + " 75 75\n";
    s += "FONTBOUNDINGBOX " + size + " " + size + " 0 -" + std::to_string(metrics.descent) + "\n";
    // This count must equal the number of property lines that follow.
    s += "STARTPROPERTIES 7\n";
    s += std::string("FAMILY_NAME \"") + metrics.family + "\"\n";
    s += "WEIGHT_NAME \"Medium\"\n";
    s += "PIXEL_SIZE " + size + "\n";
    s += "FONT_ASCENT " + std::to_string(metrics.ascent) + "\n";
    s += "FONT_DESCENT " + std::to_string(metrics.descent) + "\n";
    s += "CHARSET_REGISTRY \"ISO10646\"\n";
    s += "CHARSET_ENCODING \"1\"\n";
    s += "ENDPROPERTIES\n";
    s += "CHARS " + std::to_string(glyphs.size()) + "\n";
    for (const BdfGlyph& g : glyphs) {
        s += std::string("STARTCHAR ") + g.name + "\n";
        s += "ENCODING " + std::to_string(g.unicode) + "\n";
        // Scalable width is in thousandths of the size: an advance of 6 at 12 pixels gives 500.
        // The pixel size must not be 0.
        s += "SWIDTH " + std::to_string(g.advance * 1000 / metrics.pixelSize) + " 0\n";
        s += "DWIDTH " + std::to_string(g.advance) + " 0\n";
        s += "BBX " + std::to_string(g.width) + " " + std::to_string(g.height) + " " + std::to_string(g.x) + " " +
             std::to_string(g.y) + "\n";
        s += "BITMAP\n";
        for (const std::string& row : g.rows) s += row + "\n";
        s += "ENDCHAR\n";
    }
    s += "ENDFONT\n";
    return s;
}

int installBdfFace(const ScratchDirectory& directory, const std::string& fileName, const std::string& bdf)
{
    directory.write(fileName, bdf);
    std::string path = directory.path() + "/" + fileName;
    return AddFontResourceExA(path.c_str(), FR_PRIVATE, nullptr);
}

}  // namespace testsupport
