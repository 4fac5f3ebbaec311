/*
 * Loads font files through FreeType, works out GDI-style text metrics for a requested size, and
 * renders glyphs as tight bitmaps of grey levels. FontInstance::obtain and measureFace both go
 * through loadFace and applySize; obtain keeps the result as a shared instance, measureFace throws
 * the size away. Loaded faces, live instances and the hit and miss counters sit in one
 * process-wide Library without a lock of its own. One FT_Face serves several instances, each with
 * its own FT_Size, so a size must be activated before the face is scaled or a glyph is loaded.
 */
#include "platform/fonts/GlyphRasterizer.h"

#include "platform/text/Cp932Table.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace platform::glyphs {

// The face is borrowed from Library, which keeps it for later instances; the size belongs to this
// instance and is released in its destructor.
struct FontInstance::Impl {
    FT_Face face = nullptr;
    FT_Size size = nullptr;
    bool scalable = true;
};

namespace {

// A font instance's glyph cache is emptied when its bitmaps pass this size.
constexpr size_t kCacheBudget = size_t{4} << 20;
// Instances no font uses any more are kept for reuse up to this count.
constexpr size_t kIdleInstances = 16;
// Sizes beyond this are cut to it: a glyph of that size is already 2 MB of levels.
constexpr long kLargestPixels = 1024;
// Cell height of a font created with height 0.
constexpr long kDefaultCellHeight = 16;

// The instances map holds strong references, so an instance outlives its last font until obtain
// prunes it.
struct Library {
    FT_Library library = nullptr;
    bool tried = false;
    std::map<std::string, FT_Face> faces;  // by file and index; null when loading failed
    std::map<std::string, std::shared_ptr<FontInstance>> instances;
    platform::fonts::GlyphCacheStatistics statistics;
};

Library& library()
{
    static Library* instance = new Library;  // lives as long as the process
    return *instance;
}

FT_Face loadFace(const fontcat::FaceFile& file)
{
    // The result is borrowed and must not be freed by the caller. A file that failed to load is
    // remembered as null and is not opened again.
    Library& l = library();
    // Set before the attempt, so a failed FreeType start is not repeated; each later call then
    // returns null.
    if (!l.tried) {
        l.tried = true;
        if (FT_Init_FreeType(&l.library) != 0) l.library = nullptr;
    }
    if (l.library == nullptr) return nullptr;
    std::string key = file.file + '#' + std::to_string(file.index);
    auto it = l.faces.find(key);
    if (it != l.faces.end()) return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(l.library, file.file.c_str(), file.index, &face) != 0) face = nullptr;
    l.faces[key] = face;
    return face;
}

// Grey level 0..64 of an 8-bit coverage value.
const std::array<std::uint8_t, 256>& levelTable()
{
    // Rounded scaling: 255 becomes 64, 128 becomes 32, 2 becomes 1, and 1 becomes 0. The faintest
    // coverage therefore counts as no ink when the black box is measured.
    static const std::array<std::uint8_t, 256> table = [] {
        std::array<std::uint8_t, 256> t{};
        for (int v = 0; v < 256; ++v) t[v] = static_cast<std::uint8_t>((v * 64 + 127) / 255);
        return t;
    }();
    return table;
}

// What applySize works out. Here bold and italic mean that the style has to be simulated, not that
// it was asked for.
struct Layout {
    TEXTMETRICA metrics{};
    DesignSizes design;
    double pixelsX = 0;
    double pixelsY = 0;
    bool bold = false;
    bool italic = false;
};

// The lower bound of 1 keeps FreeType from being asked for a zero size when a tiny height rounds
// down.
long clampPixels(long v) { return std::clamp(v, 1L, kLargestPixels); }

BYTE pitchAndFamilyBits(const fontcat::ResolvedFace& face, bool vector)
{
    BYTE bits = 0;
    if (vector) bits |= TMPF_VECTOR | TMPF_TRUETYPE;
    if (!face.fixedPitch) bits |= TMPF_FIXED_PITCH;  // the bit is set for variable pitch
    // Serif is tested first, so a fixed-pitch serif face reports FF_ROMAN, not FF_MODERN.
    bits |= face.serif ? FF_ROMAN : (face.fixedPitch ? FF_MODERN : FF_SWISS);
    return bits;
}

// Sets the active size of the face for the request and works out the metrics.
bool applySize(FT_Face face, const fontcat::ResolvedFace& resolved, const SizeRequest& request, Layout* out)
{
    // The caller must have activated a fresh FT_Size, since the calls below change whichever size
    // is active on the face. After a false return the layout may be partly filled and must not be
    // used.
    TEXTMETRICA& tm = out->metrics;
    tm = TEXTMETRICA{};
    // The sign carries meaning: a positive height is the whole cell, ascent plus descent, and a
    // negative one is the em height. Both are cut to the largest size with their sign kept.
    long height = request.height == 0 ? kDefaultCellHeight : request.height;
    if (height < -kLargestPixels) height = -kLargestPixels;
    if (height > kLargestPixels) height = kLargestPixels;
    if (FT_IS_SCALABLE(face)) {
        const double upem = face->units_per_EM > 0 ? face->units_per_EM : 1000;
        const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        const TT_HoriHeader* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
        double ascender = 0;
        double descender = 0;
        // FreeType marks a missing OS/2 table with version 0xFFFF. The Windows ascent and descent
        // are preferred because GDI builds its cell from them.
        if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
            ascender = os2->usWinAscent;
            descender = os2->usWinDescent;
        } else {
            ascender = face->ascender;
            // FreeType's descender is negative below the baseline, while the code below expects a
            // positive distance.
            descender = -face->descender;
        }
        // The cell height is a divisor below, so a face without usable vertical metrics gets an
        // 80/20 split of the em.
        if (ascender + descender <= 0) {
            ascender = upem * 0.8;
            descender = upem * 0.2;
        }
        const double cell = ascender + descender;
        double average = os2 != nullptr && os2->version != 0xFFFF && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth
                                                                                             : upem / 2;
        long ppem = 0;
        if (height > 0) {
            // With 2048 units per em, ascent 1854 and descent 434, the cell is 2288 units. Height
            // 16 gives round(16 * 2048 / 2288) = 14 pixels per em and an ascent of 13.
            ppem = clampPixels(std::lround(height * upem / cell));
            tm.tmAscent = std::lround(height * ascender / cell);
            // Taken as the remainder, not rounded by itself, so that ascent and descent add up to
            // exactly the height asked for.
            tm.tmDescent = height - tm.tmAscent;
        } else {
            // With the same face, height -16 gives 16 pixels per em, ascent 14 and descent 3, so
            // the cell comes to 17.
            ppem = clampPixels(-height);
            tm.tmAscent = std::lround(ppem * ascender / upem);
            tm.tmDescent = std::lround(ppem * descender / upem);
        }
        // A requested width is the average character width, so it is scaled up to a horizontal em:
        // width 8 with an average of 1024 in 2048 units gives 16 pixels. Without one, both
        // directions use the same scale.
        double pixelsX = request.width > 0 ? std::min<double>(request.width * upem / average, kLargestPixels)
                                           : static_cast<double>(ppem);
        // FreeType takes 26.6 fixed point, where 64 is one pixel; the maximum keeps the width at
        // one pixel or more.
        FT_F26Dot6 charWidth = std::max<FT_F26Dot6>(64, std::lround(pixelsX * 64));
        // At 72 dpi a point equals a pixel, so the pixel sizes can be passed as they are.
        if (FT_Set_Char_Size(face, charWidth, ppem * 64, 72, 72) != 0) return false;
        tm.tmHeight = tm.tmAscent + tm.tmDescent;
        tm.tmInternalLeading = std::max(0L, static_cast<long>(tm.tmHeight - ppem));
        if (hhea != nullptr) {
            // The line gap counts only as far as the Windows cell has not already used it up: the
            // part by which that cell exceeds the hhea ascent plus descent is taken off. The hhea
            // descender is negative, hence the subtraction.
            double gap = hhea->Line_Gap - (cell - (hhea->Ascender - hhea->Descender));
            tm.tmExternalLeading = gap > 0 ? std::lround(gap * ppem / upem) : 0;
        }
        tm.tmAveCharWidth = request.width > 0 ? request.width : std::lround(average * ppem / upem);
        // Uses the horizontal scale, which differs from ppem when a width was requested.
        tm.tmMaxCharWidth = std::lround(face->max_advance_width * (charWidth / 64.0) / upem);
        out->pixelsX = charWidth / 64.0;
        out->pixelsY = static_cast<double>(ppem);
        // The two weights are on different scales, GDI's for the request and fontconfig's for the
        // face. A face that is already demibold or heavier is not thickened again.
        out->bold = request.weight >= FW_SEMIBOLD && resolved.face.weight < FC_WEIGHT_DEMIBOLD;
        // An italic or oblique face already slants, so it is not sheared a second time.
        out->italic = request.italic && resolved.face.slant == FC_SLANT_ROMAN;
        // Matches the extra pixel of advance that render adds to each emboldened outline.
        if (out->bold) {
            tm.tmAveCharWidth += 1;
            tm.tmMaxCharWidth += 1;
        }
        out->design.emSize = static_cast<UINT>(upem);
        out->design.cellHeight = static_cast<UINT>(cell);
        out->design.averageWidth = static_cast<UINT>(average);
        tm.tmPitchAndFamily = pitchAndFamilyBits(resolved, true);
    } else {
        if (face->num_fixed_sizes <= 0) return false;
        // Strikes have fixed sizes, so the sign is dropped and the nearest height wins. On a tie
        // the earlier strike stays: for 14, a 12 listed before a 16 is kept.
        long wanted = height > 0 ? height : -height;
        int best = 0;
        for (int i = 1; i < face->num_fixed_sizes; ++i) {
            if (std::labs(face->available_sizes[i].height - wanted) <
                std::labs(face->available_sizes[best].height - wanted)) {
                best = i;
            }
        }
        if (FT_Select_Size(face, best) != 0) return false;
        const FT_Size_Metrics& m = face->size->metrics;
        // Rounds 26.6 values to whole pixels: 840 becomes (840 + 32) >> 6 = 13.
        tm.tmAscent = (m.ascender + 32) >> 6;
        tm.tmDescent = (-m.descender + 32) >> 6;
        tm.tmHeight = tm.tmAscent + tm.tmDescent;
        long ppem = (m.y_ppem + 0) > 0 ? m.y_ppem : tm.tmHeight;
        tm.tmInternalLeading = std::max(0L, static_cast<long>(tm.tmHeight - ppem));
        tm.tmAveCharWidth = face->available_sizes[best].width > 0 ? face->available_sizes[best].width
                                                                  : static_cast<LONG>((m.max_advance + 32) >> 6);
        tm.tmMaxCharWidth = static_cast<LONG>((m.max_advance + 32) >> 6);
        // Bold and italic stay false on this branch, so bitmap strikes are used without simulated
        // styles.
        out->pixelsX = m.x_ppem;
        out->pixelsY = m.y_ppem;
        out->design.emSize = static_cast<UINT>(ppem);
        out->design.cellHeight = static_cast<UINT>(tm.tmHeight);
        out->design.averageWidth = static_cast<UINT>(tm.tmAveCharWidth);
        tm.tmPitchAndFamily = pitchAndFamilyBits(resolved, false);
    }
    tm.tmWeight = request.weight <= 0 ? FW_NORMAL : request.weight;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    // Style fields report what was requested, whether the face has the style itself or it is
    // simulated.
    tm.tmItalic = request.italic ? 1 : 0;
    tm.tmUnderlined = request.underline ? 1 : 0;
    tm.tmStruckOut = request.strikeOut ? 1 : 0;
    // Shift-JIS is reported when the request allows it and the face is Japanese; otherwise the
    // answer is ANSI.
    bool japaneseSet = request.charSet == SHIFTJIS_CHARSET || request.charSet == DEFAULT_CHARSET;
    tm.tmCharSet = japaneseSet && resolved.japanese ? SHIFTJIS_CHARSET : ANSI_CHARSET;
    return true;
}

// Covers the request fields that applySize reads, so fonts differing just in underline or
// character set get separate instances with their own metrics. The commas keep neighbouring
// numbers apart: 1,12 and 11,2 would otherwise read the same.
std::string instanceKey(const fontcat::ResolvedFace& face, const SizeRequest& r)
{
    std::string key = face.face.file;
    key += '#';
    for (long v : {static_cast<long>(face.face.index), static_cast<long>(r.height), static_cast<long>(r.width),
                   static_cast<long>(r.weight), static_cast<long>(r.italic), static_cast<long>(r.underline),
                   static_cast<long>(r.strikeOut), static_cast<long>(r.charSet),
                   static_cast<long>(face.face.weight), static_cast<long>(face.face.slant)}) {
        key += std::to_string(v);
        key += ',';
    }
    return key;
}

}  // namespace

std::shared_ptr<FontInstance> FontInstance::obtain(const fontcat::ResolvedFace& face, const SizeRequest& request)
{
    // A found instance comes back with its glyph cache already filled. Failures store no instance,
    // though loadFace remembers a file it could not open.
    Library& l = library();
    std::string key = instanceKey(face, request);
    auto it = l.instances.find(key);
    if (it != l.instances.end()) return it->second;

    FT_Face ftFace = loadFace(face.face);
    if (ftFace == nullptr) return nullptr;
    FT_Size size = nullptr;
    if (FT_New_Size(ftFace, &size) != 0) return nullptr;
    // applySize works on the active size, so this has to come first.
    FT_Activate_Size(size);
    Layout layout;
    if (!applySize(ftFace, face, request, &layout)) {
        FT_Done_Size(size);
        return nullptr;
    }
    std::shared_ptr<FontInstance> instance(new FontInstance);
    // From here the instance owns the size and its destructor releases it; the failure path above
    // has to do so by hand.
    instance->impl_ = new Impl{ftFace, size, FT_IS_SCALABLE(ftFace) != 0};
    instance->metrics_ = layout.metrics;
    instance->pixelsX_ = layout.pixelsX;
    instance->pixelsY_ = layout.pixelsY;
    instance->bold_ = layout.bold;
    instance->italic_ = layout.italic;

    // A use count of 1 means the map is the last holder. All such instances go at once, not just
    // the surplus, and if every one is in use the map grows past the limit. Pruning before the
    // insertion keeps the new instance out of it.
    if (l.instances.size() >= kIdleInstances) {
        for (auto i = l.instances.begin(); i != l.instances.end();) {
            i = i->second.use_count() == 1 ? l.instances.erase(i) : std::next(i);
        }
    }
    l.instances[key] = instance;
    return instance;
}

FontInstance::~FontInstance()
{
    if (impl_ != nullptr) {
        if (impl_->size != nullptr) FT_Done_Size(impl_->size);
        delete impl_;
    }
}

// The pointer refers into the cache, so it holds until a later call empties the cache or the
// instance dies. Copy what is needed before asking for another glyph.
const Glyph* FontInstance::glyph(std::uint32_t code, bool glyphIndex)
{
    static const Glyph failed{};
    Library& l = library();
    if (code > 0xFFFF) {
        if (!glyphIndex) return nullptr;
        ++l.statistics.misses;
        return &failed;
    }
    // Codes fit in 16 bits here, so bit 16 can tell the two kinds apart: character 0x41 has key
    // 0x41, glyph index 0x41 has key 0x10041.
    std::uint32_t key = code | (glyphIndex ? 0x10000u : 0u);
    auto it = cache_.find(key);
    if (it != cache_.end()) {
        ++l.statistics.hits;
        return &it->second;
    }
    ++l.statistics.misses;
    FT_UInt index = 0;
    if (glyphIndex) {
        // Not cached, so each repeat of an index past the end counts as another miss.
        if (code >= static_cast<std::uint32_t>(impl_->face->num_glyphs)) return &failed;
        index = code;
    } else {
        // A conversion result of 0 means no character, so code 0 itself has to bypass the table. A
        // character the face does not map gets index 0, the face's missing-glyph shape.
        char32_t unicode = code == 0 ? 0 : cp932ToUnicode(code);
        if (code != 0 && unicode == 0) return nullptr;
        index = FT_Get_Char_Index(impl_->face, unicode);
    }
    Glyph g = render(index);
    // An estimate that charges for bookkeeping too, so glyphs without ink also count towards the
    // budget.
    size_t bytes = g.levels.size() + sizeof(Glyph) + 32;
    // The whole cache is dropped before the new glyph goes in, so the pointer returned below stays
    // good.
    if (cacheBytes_ + bytes > kCacheBudget) {
        cache_.clear();
        cacheBytes_ = 0;
    }
    cacheBytes_ += bytes;
    return &cache_.emplace(key, std::move(g)).first->second;
}

Glyph FontInstance::render(std::uint32_t glyphIndex)
{
    Glyph g;
    FT_Face face = impl_->face;
    // Another instance or measureFace may have left its own size active on the shared face;
    // without this the glyph could come out at the wrong size.
    FT_Activate_Size(impl_->size);
    // Outline faces skip embedded bitmaps so that the simulated styles have an outline to work on.
    FT_Int32 flags = impl_->scalable ? (FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) : FT_LOAD_DEFAULT;
    if (FT_Load_Glyph(face, glyphIndex, flags) != 0) return g;
    FT_GlyphSlot slot = face->glyph;
    FT_Pos advance = slot->advance.x;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (bold_) {
            // Simulated bold as GDI does it: one pixel wider, one pixel more advance.
            FT_Outline_EmboldenXY(&slot->outline, 64, 0);
            advance += 64;
        }
        if (italic_) {
            // In 16.16 fixed point 0x366A is about 0.2126, so a point 10 pixels above the baseline
            // moves about 2.1 pixels right. The advance is left alone.
            FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
            FT_Outline_Transform(&slot->outline, &shear);
        }
    }
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& bitmap = slot->bitmap;
    g.cellIncX = static_cast<int>((advance + 32) >> 6);
    // Set before the bitmap is examined, so a space counts as supplied and keeps its advance with
    // an empty bitmap.
    g.ok = true;

    const int width = static_cast<int>(bitmap.width);
    const int rows = static_cast<int>(bitmap.rows);
    const int stride = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
    if (width <= 0 || rows <= 0 || bitmap.buffer == nullptr) return g;
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    // Other pixel modes, such as colour bitmaps, cannot be read as one coverage value per pixel.
    if (!mono && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
        g.ok = false;
        return g;
    }
    const auto& table = levelTable();
    const int grays = bitmap.num_grays > 1 ? bitmap.num_grays : 256;
    auto rowStart = [&](int y) {
        // A negative pitch means the bottom row is stored first: with 3 rows, row 0 from the top
        // is the third in memory.
        return bitmap.pitch < 0 ? bitmap.buffer + static_cast<ptrdiff_t>(rows - 1 - y) * stride
                                : bitmap.buffer + static_cast<ptrdiff_t>(y) * stride;
    };
    auto level = [&](const unsigned char* row, int x) -> std::uint8_t {
        // Pixels are packed eight to a byte, leftmost in the highest bit: x = 10 is bit 5 of byte
        // 1.
        if (mono) return (row[x >> 3] >> (7 - (x & 7))) & 1 ? 64 : 0;
        if (grays == 256) return table[row[x]];
        // Scales other grey ranges with rounding: with 16 greys, 15 becomes 64 and 8 becomes 34.
        return static_cast<std::uint8_t>((row[x] * 64 + (grays - 1) / 2) / (grays - 1));
    };
    // Tight box around the ink.
    int minX = width, maxX = -1, minY = rows, maxY = -1;
    for (int y = 0; y < rows; ++y) {
        const unsigned char* row = rowStart(y);
        for (int x = 0; x < width; ++x) {
            // Tests the converted level, not the raw coverage, so the box fits what is actually
            // stored.
            if (level(row, x) != 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = y;
            }
        }
    }
    if (maxX < 0) return g;  // no ink
    g.blackBoxX = maxX - minX + 1;
    g.blackBoxY = maxY - minY + 1;
    // Trimming moves the origin: with a bitmap top of 12 and two empty rows above the ink, originY
    // becomes 10.
    g.originX = slot->bitmap_left + minX;
    g.originY = slot->bitmap_top - minY;
    // Depends on blackBoxX, which must be set by now. A width of 5 gives a pitch of 8, and the
    // three padding bytes stay 0.
    const int pitch = g.pitch();
    g.levels.assign(static_cast<size_t>(pitch) * g.blackBoxY, 0);
    for (int y = 0; y < g.blackBoxY; ++y) {
        const unsigned char* row = rowStart(minY + y);
        std::uint8_t* out = g.levels.data() + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < g.blackBoxX; ++x) out[x] = level(row, minX + x);
    }
    return g;
}

bool measureFace(const fontcat::ResolvedFace& face, const SizeRequest& request, TEXTMETRICA* metrics,
                 DesignSizes* design)
{
    // Uses a temporary size, so existing instances keep theirs, but the loaded face stays in
    // Library for reuse. The outputs are written on success and left untouched on failure.
    FT_Face ftFace = loadFace(face.face);
    if (ftFace == nullptr) return false;
    FT_Size size = nullptr;
    if (FT_New_Size(ftFace, &size) != 0) return false;
    FT_Activate_Size(size);
    Layout layout;
    bool ok = applySize(ftFace, face, request, &layout);
    FT_Done_Size(size);
    if (!ok) return false;
    *metrics = layout.metrics;
    *design = layout.design;
    return true;
}

platform::fonts::GlyphCacheStatistics statistics() { return library().statistics; }

// Clears the counters but keeps the cached glyphs, so text drawn before can still score hits
// afterwards.
void resetStatistics() { library().statistics = {}; }

}  // namespace platform::glyphs
