// FreeType faces at the size of a logical font: text metrics as GDI reports
// them and glyph bitmaps with 65 grey levels, cached per font instance.
// Used by the font services, under their lock.
#pragma once

#include "platform/fonts/FontCatalog.h"
#include "platform/FontServices.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::glyphs {

// One rendered glyph. The bitmap is tight around the ink: blackBoxX x
// blackBoxY levels 0..64, rows padded to 4 bytes, top row first; empty for a
// glyph without ink.
struct Glyph {
    bool ok = false;  // false: the face could not supply it
    int blackBoxX = 0;
    int blackBoxY = 0;
    int originX = 0;  // black box left relative to the pen
    int originY = 0;  // black box top above the baseline
    int cellIncX = 0;
    std::vector<std::uint8_t> levels;
    int pitch() const { return (blackBoxX + 3) & ~3; }
    bool blank() const { return levels.empty(); }
};

struct SizeRequest {
    LONG height = 0;
    LONG width = 0;
    LONG weight = 0;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    BYTE charSet = 0;
    BYTE pitchAndFamily = 0;
};

class FontInstance {
public:
    // The instance for a face at a size: shared between fonts asking for the
    // same; null when the face file cannot be loaded.
    static std::shared_ptr<FontInstance> obtain(const fontcat::ResolvedFace& face, const SizeRequest& request);

    ~FontInstance();
    FontInstance(const FontInstance&) = delete;
    FontInstance& operator=(const FontInstance&) = delete;

    const TEXTMETRICA& textMetrics() const { return metrics_; }
    // The glyph of a code-page-932 code (or of a glyph index); null when the
    // code is no character. A glyph the face cannot render has ok false.
    const Glyph* glyph(std::uint32_t code, bool glyphIndex);

    double pixelsX() const { return pixelsX_; }
    double pixelsY() const { return pixelsY_; }
    bool syntheticBold() const { return bold_; }
    bool syntheticItalic() const { return italic_; }

    struct Impl;

private:
    FontInstance() = default;
    Glyph render(std::uint32_t glyphIndex);

    Impl* impl_ = nullptr;
    TEXTMETRICA metrics_{};
    double pixelsX_ = 0;
    double pixelsY_ = 0;
    bool bold_ = false;
    bool italic_ = false;
    std::unordered_map<std::uint32_t, Glyph> cache_;
    size_t cacheBytes_ = 0;
};

// The text metrics and the face's design sizes of a face at a size, without
// making an instance (for enumeration). False when the face cannot be loaded.
struct DesignSizes {
    UINT emSize = 0;
    UINT cellHeight = 0;
    UINT averageWidth = 0;
};
bool measureFace(const fontcat::ResolvedFace& face, const SizeRequest& request, TEXTMETRICA* metrics,
                 DesignSizes* design);

// Cache counters over every instance.
platform::fonts::GlyphCacheStatistics statistics();
void resetStatistics();

}  // namespace platform::glyphs
