/*
 * Turns UTF-8 text into coverage masks and paints those onto a canvas. The text is converted to
 * Shift-JIS and split into lines, then each character is rasterised by GDI with the font selected
 * into one shared device context. The advance widths measured on the way decide where each line
 * starts within the block. Drawing builds on the finished mask: a shadow and an outline are
 * derived from a padded copy and laid down first, and the plain mask goes on top.
 */
#include "tools/demo/TextPainter.h"

#include "platform/FontServices.h"
#include "platform/ShiftJis.h"

#include <map>
#include <tuple>
#include <vector>

namespace demo {

// The extern declarations in the header give these pointers external linkage; a const defined
// without them would be private to this file.
const char* const kGothic = "ＭＳ ゴシック";
const char* const kPGothic = "ＭＳ Ｐゴシック";
const char* const kMincho = "ＭＳ 明朝";
const char* const kPMincho = "ＭＳ Ｐ明朝";

namespace {

// Each FIXED is written fraction first, so {0, 1} is 1.0 and the matrix leaves glyphs unscaled and
// unrotated.
const MAT2 kIdentity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// One memory context and the fonts made so far, kept for the whole run.
class FontBox {
public:
    static FontBox& instance()
    {
        static FontBox box;
        return box;
    }
    // The returned context is shared, so it holds this font only until the next select; finish
    // with one style before selecting another.
    HDC select(const TextStyle& style)
    {
        // Only what shapes the font is in the key: styles differing in tracking or line gap share
        // one HFONT.
        auto key = std::make_tuple(std::string(style.face), style.height, style.bold);
        auto it = fonts_.find(key);
        if (it == fonts_.end()) {
            const std::string face = platform::utf8ToSjis(style.face);
            // A positive height is matched against the font's cell height; a negative one would be
            // matched against the character height.
            HFONT font = CreateFontA(style.height, 0, 0, 0, style.bold ? FW_BOLD : FW_NORMAL, 0, 0, 0,
                                     SHIFTJIS_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, face.c_str());
            it = fonts_.emplace(key, font).first;
        }
        SelectObject(dc_, it->second);
        return dc_;
    }

private:
    FontBox() : dc_(CreateCompatibleDC(nullptr)) {}
    HDC dc_;
    std::map<std::tuple<std::string, int, bool>, HFONT> fonts_;
};

// bits stays empty for a blank such as a space, which still has metrics and moves the pen.
struct Glyph {
    GLYPHMETRICS metrics{};
    std::vector<unsigned char> bits;
};

// Starts with one line, so empty text gives one empty line and "A\n" gives two. Double-byte
// characters are copied as pairs, which keeps a trail byte from being taken for the lead byte of
// the next character.
std::vector<std::string> splitLines(const std::string& sjis)
{
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < sjis.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(sjis[i]);
        if (platform::isSjisLeadByte(b) && i + 1 < sjis.size()) {
            lines.back() += sjis.substr(i, 2);
            ++i;
        } else if (b == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += static_cast<char>(b);
        }
    }
    return lines;
}

// The glyphs of one line and its advance width.
std::vector<Glyph> lineGlyphs(HDC dc, const std::string& line, const TextStyle& style, int& advance)
{
    std::vector<Glyph> glyphs;
    advance = 0;
    for (size_t i = 0; i < line.size();) {
        const unsigned char b = static_cast<unsigned char>(line[i]);
        UINT code = b;
        if (platform::isSjisLeadByte(b) && i + 1 < line.size()) {
            // GDI wants the lead byte in the high half: 0x82 followed by 0xA0 becomes 0x82A0.
            code = (static_cast<UINT>(b) << 8) | static_cast<unsigned char>(line[i + 1]);
            i += 2;
        } else {
            ++i;
        }
        Glyph g;
        // With no buffer the call returns the size needed, which is 0 for a blank glyph; the
        // second call fetches the pixels.
        const DWORD size = GetGlyphOutlineA(dc, code, GGO_GRAY8_BITMAP, &g.metrics, 0, nullptr, &kIdentity);
        // A failed glyph adds no width either. The index has already moved on, so the loop still
        // ends.
        if (size == GDI_ERROR) continue;
        if (size > 0) {
            g.bits.resize(size);
            GetGlyphOutlineA(dc, code, GGO_GRAY8_BITMAP, &g.metrics, size, g.bits.data(), &kIdentity);
        }
        advance += g.metrics.gmCellIncX + static_cast<int>(style.tracking);
        glyphs.push_back(std::move(g));
    }
    // Tracking belongs between characters: three 10-pixel glyphs with tracking 2 measure 36 - 2 =
    // 34.
    if (!glyphs.empty()) advance -= static_cast<int>(style.tracking);
    return glyphs;
}

}  // namespace

int textWidth(const std::string& utf8, const TextStyle& style)
{
    HDC dc = FontBox::instance().select(style);
    int widest = 0;
    for (const std::string& line : splitLines(platform::utf8ToSjis(utf8))) {
        int advance = 0;
        lineGlyphs(dc, line, style, advance);
        widest = std::max(widest, advance);
    }
    return widest;
}

Mask textMask(const std::string& utf8, const TextStyle& style, Align align)
{
    HDC dc = FontBox::instance().select(style);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    const std::vector<std::string> lines = splitLines(platform::utf8ToSjis(utf8));
    std::vector<std::vector<Glyph>> glyphs;
    std::vector<int> advances;
    int widest = 0;
    for (const std::string& line : lines) {
        int advance = 0;
        glyphs.push_back(lineGlyphs(dc, line, style, advance));
        advances.push_back(advance);
        widest = std::max(widest, advance);
    }
    const int lineHeight = tm.tmHeight + style.lineGap;
    // Two spare pixels on each side catch ink that leans out of its cell. The minimum of 1 keeps
    // the mask from having an empty dimension.
    Mask mask(std::max(1, widest + 4), std::max(1, lineHeight * static_cast<int>(lines.size())));
    for (size_t l = 0; l < lines.size(); ++l) {
        int pen = 2;
        if (align == Align::Centre) pen += (widest - advances[l]) / 2;
        if (align == Align::Right) pen += widest - advances[l];
        const int top = static_cast<int>(l) * lineHeight;
        for (const Glyph& g : glyphs[l]) {
            // GDI pads glyph rows to a multiple of four bytes, so a box 5 pixels wide has a pitch
            // of 8.
            const UINT pitch = (g.metrics.gmBlackBoxX + 3) & ~3u;
            for (UINT r = 0; !g.bits.empty() && r < g.metrics.gmBlackBoxY; ++r) {
                for (UINT c = 0; c < g.metrics.gmBlackBoxX; ++c) {
                    const int px = pen + g.metrics.gmptGlyphOrigin.x + static_cast<int>(c);
                    // The glyph origin's y is the height of the box's top above the baseline,
                    // hence ascent minus origin.
                    const int py = top + tm.tmAscent - g.metrics.gmptGlyphOrigin.y + static_cast<int>(r);
                    if (px < 0 || py < 0 || px >= mask.width() || py >= mask.height()) continue;
                    // GGO_GRAY8_BITMAP has 65 levels, 0 to 64, so 64 is full coverage.
                    const float v = g.bits[r * pitch + c] / 64.0f;
                    mask.at(px, py) = std::min(1.0f, mask.at(px, py) + v);
                }
            }
            pen += g.metrics.gmCellIncX + static_cast<int>(style.tracking);
        }
    }
    if (style.bold) {
        // A light embolden on top of the face's own weight keeps small labels crisp.
        Mask out(mask.width() + 1, mask.height());
        // Each pixel takes the larger of its own coverage and 60% of its left neighbour's, so
        // strokes thicken to the right only; the extra column holds the last one's spill.
        for (int y = 0; y < mask.height(); ++y) {
            for (int x = 0; x < out.width(); ++x) out.at(x, y) = std::max(mask.sample(x, y), mask.sample(x - 1, y) * 0.6f);
        }
        return out;
    }
    return mask;
}

void drawText(Canvas& canvas, const std::string& utf8, const TextStyle& style, float x, float y, const Paint& paint,
              Align align, const TextEffects& effects)
{
    const Mask mask = textMask(utf8, style, align);
    // Subtracting 2 cancels the mask's left margin, so the pen origin rather than the mask edge
    // lands on x.
    int left = static_cast<int>(std::lround(x)) - 2;
    if (align == Align::Centre) left = static_cast<int>(std::lround(x - (mask.width() - 4) / 2.0f)) - 2;
    if (align == Align::Right) left = static_cast<int>(std::lround(x - (mask.width() - 4))) - 2;
    const int top = static_cast<int>(std::lround(y));
    // Room for the blur and the outline to spread without being cut at the mask edge: blur 2 and
    // outline 3 give max(6, 3) + 4 = 10.
    const int pad = std::max(effects.shadowBlur * 3, effects.outline) + 4;
    if (effects.shadowOpacity > 0 || effects.outline > 0) {
        Mask padded(mask.width() + 2 * pad, mask.height() + 2 * pad);
        for (int yy = 0; yy < mask.height(); ++yy) {
            for (int xx = 0; xx < mask.width(); ++xx) padded.at(xx + pad, yy + pad) = mask.at(xx, yy);
        }
        if (effects.shadowOpacity > 0) {
            // An outlined text casts the shadow of its outlined shape.
            Mask shadow = effects.outline > 0 ? padded.dilated(effects.outline) : padded;
            shadow.blur(effects.shadowBlur);
            drawMask(canvas, shadow, left - pad + effects.shadowDx, top - pad + effects.shadowDy,
                     solid(effects.shadowColour), effects.shadowOpacity);
        }
        if (effects.outline > 0) {
            drawMask(canvas, padded.dilated(effects.outline), left - pad, top - pad, solid(effects.outlineColour));
        }
    }
    drawMask(canvas, mask, left, top, paint);
}

}  // namespace demo
