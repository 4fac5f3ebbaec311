// Writes lines of text, rendered glyph by glyph through GetGlyphOutlineA, to a
// PNG (grey levels): a quick look at the glyphs the game's text will be made of.
// Usage: glyph_sheet out.png [height]
#include "platform/FontServices.h"
#include "platform/ShiftJis.h"
#include "tools/support/PngFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A FIXED holds its fraction first and its whole part second, so {0, 1} is 1.0 and the glyphs come
// out unscaled and unturned.
const MAT2 kIdentity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// One grey byte per pixel, row after row without padding, starting out white (255).
struct Canvas {
    int width;
    int height;
    std::vector<unsigned char> pixels;
    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 255) {}
};

// Draws one Shift-JIS line with its top-left at (x, y), black on white.
void drawLine(Canvas& canvas, HDC dc, const std::string& text, int x, int y)
{
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    int pen = x;
    for (size_t i = 0; i < text.size();) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        UINT code = b;
        // A lead byte takes the next byte with it as one code, high byte first. A lead byte that
        // ends the text has no partner and is looked up alone.
        if (sjis::isCharacterLead(b) && i + 1 < text.size()) {
            code = (static_cast<UINT>(b) << 8) | static_cast<unsigned char>(text[i + 1]);
            i += 2;
        } else {
            ++i;
        }
        GLYPHMETRICS gm{};
        // The call without a buffer returns the size needed. A blank glyph such as a space gives 0
        // and still moves the pen; a failed one is skipped without moving it, and the index has
        // already advanced, so the loop goes on.
        DWORD size = GetGlyphOutlineA(dc, code, GGO_GRAY8_BITMAP, &gm, 0, nullptr, &kIdentity);
        if (size == GDI_ERROR) continue;
        std::vector<unsigned char> bits(size);
        if (size > 0) GetGlyphOutlineA(dc, code, GGO_GRAY8_BITMAP, &gm, size, bits.data(), &kIdentity);
        // Bitmap rows are padded to four bytes: a box 13 pixels wide has rows of 16.
        const UINT pitch = (gm.gmBlackBoxX + 3) & ~3u;
        for (UINT r = 0; size > 0 && r < gm.gmBlackBoxY; ++r) {
            for (UINT c = 0; c < gm.gmBlackBoxX; ++c) {
                int px = pen + gm.gmptGlyphOrigin.x + static_cast<int>(c);
                // The glyph origin counts upwards from the baseline: with an ascent of 20 and an
                // origin of 18 the box starts 2 pixels below y.
                int py = y + tm.tmAscent - gm.gmptGlyphOrigin.y + static_cast<int>(r);
                if (px < 0 || py < 0 || px >= canvas.width || py >= canvas.height) continue;
                int v = bits[r * pitch + c];
                // Coverage runs from 0 to 64, so 0 gives 255 (white), 32 gives 128 and 64 gives 0
                // (black).
                canvas.pixels[static_cast<size_t>(py) * canvas.width + px] = static_cast<unsigned char>(255 - v * 255 / 64);
            }
        }
        pen += gm.gmCellIncX;
    }
}

// Grey levels as opaque RGB words for the PNG writer.
std::vector<std::uint32_t> toRgb(const Canvas& canvas)
{
    std::vector<std::uint32_t> rgb(canvas.pixels.size());
    // The multiplication copies the level into all three colours: 0x80 becomes 0x808080.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = 0xFF000000u | canvas.pixels[i] * 0x010101u;
    return rgb;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s out.png [height]\n", argv[0]);
        return 2;
    }
    int height = argc > 2 ? std::atoi(argv[2]) : 24;
    const char* lines[] = {
        "今日は朝から静かな雨が降っている。",
        "窓の外で猫が丸くなって眠っていた。",
        "ABCxyz 0123 ｶﾀｶﾅ、「全角」と半角。",
    };
    // Two faces of three lines fill the height exactly: at 24, a start of 12 plus six steps of 30
    // is 192, or 8 * 24.
    Canvas canvas(height * 18, height * 8);
    HDC dc = CreateCompatibleDC(nullptr);
    int y = height / 2;
    for (const char* face : {"ＭＳ ゴシック", "ＭＳ 明朝"}) {
        std::string name = platform::utf8ToSjis(face);
        HFONT font = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0,
                                 name.c_str());
        HGDIOBJ old = SelectObject(dc, font);
        for (const char* line : lines) {
            drawLine(canvas, dc, platform::utf8ToSjis(line), height / 2, y);
            y += height + height / 4;
        }
        // The font has to leave the device context before it can be deleted.
        SelectObject(dc, old);
        DeleteObject(font);
    }
    DeleteDC(dc);
    if (!toolsupport::writePngFile(argv[1], canvas.width, canvas.height, toRgb(canvas).data(), canvas.width, false)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
