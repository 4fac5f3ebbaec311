/*
 * Keeps fonts and device contexts in tables and answers text and glyph queries from them. Creating
 * a font resolves a face in the font catalogue and obtains a FontInstance for the requested size;
 * SelectObject ties the font to a context, and the measuring calls go from context to font to
 * instance. One State with one mutex holds the tables, and helpers that take a State& expect that
 * lock to be held. Font and created context handles are object addresses used as table keys, so an
 * unknown handle is a failed lookup rather than a bad access. Bitmap and brush work is handed to
 * platform::gdi without the lock.
 */
#include "platform/FontServices.h"

#include "platform/FaultRegistry.h"
#include "platform/FileServices.h"
#include "platform/FontCatalog.h"
#include "platform/GdiDrawing.h"
#include "platform/GdiBitmaps.h"
#include "platform/GlyphRasterizer.h"
#include "platform/ShiftJis.h"
#include "platform/SystemQueries.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// Joins the request as given (logFont), the face chosen for it, and the instance that supplies
// metrics and glyphs.
struct FontObject {
    LOGFONTA logFont{};
    platform::fontcat::ResolvedFace face;
    std::shared_ptr<platform::glyphs::FontInstance> instance;
    // DeleteObject refuses the font while this is above zero. Stock fonts are not counted.
    int selections = 0;  // contexts it is selected into
    bool stock = false;
};

struct ContextObject {
    // Kept as a handle and looked up on use, not as a pointer to the font.
    HGDIOBJ font = nullptr;  // null: the stock system font, made on first use
};

// The maps hold unique_ptrs so that an object's address, which is its handle, stays the same when
// a map grows.
struct State {
    std::mutex lock;
    std::unordered_map<const void*, std::unique_ptr<FontObject>> fonts;
    std::unordered_map<const void*, std::unique_ptr<ContextObject>> contexts;
    // Maps a stock index to its handle in fonts, so a stock font is built once per index.
    std::unordered_map<int, HGDIOBJ> stock;
    // Held outside contexts, so DeleteDC cannot remove it and liveContexts does not count it.
    ContextObject screen;
};

State& state()
{
    static State* instance = new State;  // lives as long as the process: fonts may outlive static destructors
    return *instance;
}

HGDIOBJ handleOf(FontObject* font) { return reinterpret_cast<HGDIOBJ>(font); }
HDC handleOf(ContextObject* context) { return reinterpret_cast<HDC>(context); }

// The handle is compared as a key and not dereferenced, so null, a deleted font or another kind of
// object gives null.
FontObject* findFont(State& s, HGDIOBJ handle)
{
    auto it = s.fonts.find(handle);
    return it == s.fonts.end() ? nullptr : it->second.get();
}

ContextObject* findContext(State& s, HDC dc)
{
    if (dc == nullptr) return nullptr;
    // GetDC runs here while the lock is held, and std::mutex is not recursive, so it must not call
    // back into a function here that takes the lock.
    if (dc == GetDC(nullptr)) return &s.screen;
    auto it = s.contexts.find(dc);
    return it == s.contexts.end() ? nullptr : it->second.get();
}

void copyFaceName(CHAR (&target)[LF_FACESIZE], const char* source)
{
    // The array is zeroed first and at most LF_FACESIZE - 1 bytes are copied, so the name ends
    // with a zero; a null source leaves it empty.
    std::memset(target, 0, sizeof target);
    if (source == nullptr) return;
    std::memcpy(target, source, platform::sjisFitLength(source, LF_FACESIZE - 1));
}

platform::glyphs::SizeRequest requestOf(const LOGFONTA& lf)
{
    platform::glyphs::SizeRequest r;
    // The sign is passed on unchanged: in GDI a positive height means the cell, a negative one the
    // em size.
    r.height = lf.lfHeight;
    // A negative width counts as its magnitude; sizes beyond what can be drawn are cut.
    long width = lf.lfWidth;
    if (width < 0) width = -width;
    // -20 becomes 20, 5000 becomes 4096, and 0 stays 0.
    r.width = static_cast<LONG>(std::min(width, 4096L));
    r.weight = lf.lfWeight;
    r.italic = lf.lfItalic != 0;
    r.underline = lf.lfUnderline != 0;
    r.strikeOut = lf.lfStrikeOut != 0;
    r.charSet = lf.lfCharSet;
    r.pitchAndFamily = lf.lfPitchAndFamily;
    return r;
}

// Makes a font object (not yet registered); null when no face can serve it.
std::unique_ptr<FontObject> makeFont(const LOGFONTA& lf)
{
    auto font = std::make_unique<FontObject>();
    font->logFont = lf;
    // A caller may fill the whole array without a terminator. It has to be forced before resolve
    // reads the name as a string.
    font->logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    if (!platform::fontcat::resolve(font->logFont.lfFaceName, lf.lfCharSet, lf.lfWeight, lf.lfItalic != 0,
                                    lf.lfPitchAndFamily, &font->face)) {
        return nullptr;
    }
    font->instance = platform::glyphs::FontInstance::obtain(font->face, requestOf(lf));
    // The unfinished object is released by its unique_ptr; nothing has entered the tables yet.
    if (font->instance == nullptr) return nullptr;
    return font;
}

HGDIOBJ registerFont(State& s, std::unique_ptr<FontObject> font)
{
    // The handle must be taken before the move, after which font no longer points to the object.
    HGDIOBJ handle = handleOf(font.get());
    s.fonts.emplace(handle, std::move(font));
    return handle;
}

LOGFONTA logFontOf(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                   DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                   DWORD quality, DWORD pitchAndFamily, const char* faceName)
{
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    // The comparison keeps any nonzero flag: a plain cast to BYTE would turn 256 into 0, while
    // this gives 1. The numeric fields below are simply cut to their low byte.
    lf.lfItalic = static_cast<BYTE>(italic != 0);
    lf.lfUnderline = static_cast<BYTE>(underline != 0);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    copyFaceName(lf.lfFaceName, faceName);
    return lf;
}

// The stock fonts stand in for the Japanese system's own: Gothic faces.
HGDIOBJ stockFont(State& s, int index)
{
    // Expects the lock. The first request for an index builds the font, later ones return the same
    // handle.
    auto it = s.stock.find(index);
    if (it != s.stock.end()) return it->second;
    // The literals are UTF-8, but face names in a LOGFONTA are Shift-JIS, so they are converted
    // first.
    const std::string gothic = platform::utf8ToSjis("ＭＳ ゴシック");
    const std::string proportional = platform::utf8ToSjis("ＭＳ Ｐゴシック");
    LOGFONTA lf{};
    switch (index) {
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case ANSI_VAR_FONT:
        lf = logFontOf(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS,
                       gothic.c_str());
        break;
    case SYSTEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case OEM_FIXED_FONT:
        lf = logFontOf(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, FIXED_PITCH | FF_MODERN,
                       gothic.c_str());
        break;
    case DEFAULT_GUI_FONT:
        // The negative height asks for a 12 pixel em, where the 16 of the other stock fonts is a
        // cell height.
        lf = logFontOf(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS,
                       proportional.c_str());
        break;
    default:
        return nullptr;
    }
    std::unique_ptr<FontObject> font = makeFont(lf);
    // A failure is not remembered, so the next request tries again.
    if (font == nullptr) return nullptr;
    // The mark keeps the font out of selection counting, deletion and liveFonts.
    font->stock = true;
    HGDIOBJ handle = registerFont(s, std::move(font));
    s.stock[index] = handle;
    return handle;
}

// The font a context draws with; null when there is none at all.
FontObject* contextFont(State& s, ContextObject* context)
{
    // The default is filled in on first use and then stays with the context. No selection is
    // counted, since the font is stock.
    if (context->font == nullptr) context->font = stockFont(s, SYSTEM_FONT);
    return context->font == nullptr ? nullptr : findFont(s, context->font);
}

FontObject* fontOfContext(State& s, HDC dc)
{
    ContextObject* context = findContext(s, dc);
    return context == nullptr ? nullptr : contextFont(s, context);
}

bool isIdentity(const MAT2& m)
{
    // MAT2 holds fixed point numbers with a whole part and a fraction, so 1.0 is value 1 with
    // fract 0. The diagonal must be exactly 1 and the rest exactly 0.
    return m.eM11.value == 1 && m.eM11.fract == 0 && m.eM12.value == 0 && m.eM12.fract == 0 && m.eM21.value == 0 &&
           m.eM21.fract == 0 && m.eM22.value == 1 && m.eM22.fract == 0;
}

// Bytes a glyph takes in a bitmap format.
DWORD bitmapSize(const platform::glyphs::Glyph& g, UINT format)
{
    if (g.blank()) return 0;
    // One bit per pixel, with rows padded to 4 bytes: a box 33 wide and 20 high takes (33 + 31) /
    // 32 * 4 = 8 bytes a row, 160 in all.
    if (format == GGO_BITMAP) return static_cast<DWORD>((g.blackBoxX + 31) / 32 * 4 * g.blackBoxY);
    return static_cast<DWORD>(g.pitch() * g.blackBoxY);
}

// The glyph's levels are already in the 0 to 64 scale of GGO_GRAY8_BITMAP; the other formats are
// scaled down from it. The output must have room for bitmapSize bytes of the same format.
void writeBitmap(const platform::glyphs::Glyph& g, UINT format, BYTE* out)
{
    const size_t pitch = static_cast<size_t>(g.pitch());
    const size_t count = pitch * static_cast<size_t>(g.blackBoxY);
    const std::uint8_t* in = g.levels.data();
    switch (format) {
    case GGO_GRAY8_BITMAP:
        std::memcpy(out, in, count);
        break;
    case GGO_GRAY4_BITMAP:
        // Rounds to the 0 to 16 scale: 64 gives 66 >> 2 = 16, 2 gives 1, and 1 gives 0.
        for (size_t i = 0; i < count; ++i) out[i] = static_cast<BYTE>((in[i] + 2) >> 2);
        break;
    case GGO_GRAY2_BITMAP:
        // Rounds to the 0 to 4 scale: 64 gives 72 >> 4 = 4, 8 gives 1, and 7 gives 0.
        for (size_t i = 0; i < count; ++i) out[i] = static_cast<BYTE>((in[i] + 8) >> 4);
        break;
    case GGO_BITMAP: {
        const size_t outPitch = static_cast<size_t>((g.blackBoxX + 31) / 32 * 4);
        // Pixels below are only ORed in, so old buffer contents and the row padding must be
        // cleared first.
        std::memset(out, 0, outPitch * static_cast<size_t>(g.blackBoxY));
        for (int y = 0; y < g.blackBoxY; ++y) {
            const std::uint8_t* row = in + y * pitch;
            BYTE* target = out + y * outPitch;
            for (int x = 0; x < g.blackBoxX; ++x) {
                // Half coverage (32 of 64) sets the pixel. The leftmost pixel is the highest bit:
                // x = 10 goes to byte 1 with mask 0x80 >> 2 = 0x20.
                if (row[x] >= 32) target[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
            }
        }
        break;
    }
    default:
        break;
    }
}

// The code of the character at text[i] (one or two bytes) and its length.
size_t nextCharacter(const char* text, size_t i, size_t count, std::uint32_t* code, bool* complete)
{
    // Needs i < count. The bytes 0x82 0xA0 give code 0x82A0 and length 2; a single byte such as
    // 0x41 gives 0x41 and length 1.
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (platform::isSjisLeadByte(b)) {
        if (i + 1 < count) {
            *code = (static_cast<std::uint32_t>(b) << 8) | static_cast<unsigned char>(text[i + 1]);
            *complete = true;
            return 2;
        }
        *code = b;
        *complete = false;
        // A lead byte at the very end is marked incomplete, but still has length 1 so that the
        // caller's loop moves on.
        return 1;
    }
    *code = b;
    *complete = true;
    return 1;
}

}  // namespace

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR faceName)
{
    LOGFONTA lf = logFontOf(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                            outPrecision, clipPrecision, quality, pitchAndFamily, faceName);
    // The lock is taken in there, not here; holding it across this call would deadlock.
    return CreateFontIndirectA(&lf);
}

HFONT CreateFontIndirectA(const LOGFONTA* logFont)
{
    // Both creation calls answer to the one fault point "CreateFontA", and it is asked once for
    // either of them.
    if (logFont == nullptr || platform::faults::hit("CreateFontA")) return nullptr;
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // Face lookup and glyph work run under the same lock as the tables.
    std::unique_ptr<FontObject> font = makeFont(*logFont);
    if (font == nullptr) return nullptr;
    return registerFont(s, std::move(font));
}

HDC CreateCompatibleDC(HDC dc)
{
    if (platform::faults::hit("CreateCompatibleDC")) return nullptr;
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // Null is accepted, an unknown context is refused. Nothing is taken over from dc: the new
    // context starts with the default font.
    if (dc != nullptr && findContext(s, dc) == nullptr) return nullptr;
    auto context = std::make_unique<ContextObject>();
    HDC handle = handleOf(context.get());
    s.contexts.emplace(handle, std::move(context));
    return handle;
}

BOOL DeleteDC(HDC dc)
{
    // Runs before the lock is taken, and for handles not found in the table as well.
    platform::gdi::forgetBitmapContext(dc);
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.contexts.find(dc);
    // The screen context ends up here too, as it is not in the table.
    if (it == s.contexts.end()) return FALSE;
    // Gives back the selection, or the font could not be deleted afterwards. A context that never
    // used a font has a null handle, which finds nothing.
    if (FontObject* font = findFont(s, it->second->font)) {
        if (!font->stock) --font->selections;
    }
    s.contexts.erase(it);
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    if (platform::gdi::isBitmap(object)) {
        bool known = false;
        {
            // The inner block drops the lock before selectBitmap is called; the context is only
            // checked for existence here.
            State& s = state();
            std::lock_guard<std::mutex> guard(s.lock);
            known = findContext(s, dc) != nullptr;
        }
        return known ? platform::gdi::selectBitmap(dc, object) : nullptr;
    }
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    ContextObject* context = findContext(s, dc);
    FontObject* font = findFont(s, object);
    // Both handles are checked before anything changes, so a failed call leaves the old selection
    // in place.
    if (context == nullptr || font == nullptr) return nullptr;
    // The caller expects the previous font back in order to restore it later, so a fresh context
    // gets its default now.
    if (context->font == nullptr) context->font = stockFont(s, SYSTEM_FONT);
    HGDIOBJ previous = context->font;
    // Selecting the same font again must leave the count alone.
    if (previous == object) return previous;
    if (FontObject* old = findFont(s, previous)) {
        if (!old->stock) --old->selections;
    }
    // With A selected and B chosen, A drops from 1 to 0, B rises from 0 to 1, and A is returned. A
    // may then be deleted.
    if (!font->stock) ++font->selections;
    context->font = object;
    return previous;
}

BOOL DeleteObject(HGDIOBJ object)
{
    if (platform::gdi::isBrush(object)) return platform::gdi::deleteBrush(object) ? TRUE : FALSE;
    if (platform::gdi::isBitmap(object)) return platform::gdi::deleteBitmap(object) ? TRUE : FALSE;
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    FontObject* font = findFont(s, object);
    if (font == nullptr) return FALSE;
    // Deleting a stock font reports success and does nothing, as in GDI.
    if (font->stock) return TRUE;
    // A font still selected into a context is refused; the caller has to select another one or
    // delete the context first.
    if (font->selections > 0) return FALSE;
    // Removes this object and its hold on the instance; an instance with other owners lives on
    // through its shared_ptr.
    s.fonts.erase(object);
    return TRUE;
}

HGDIOBJ GetStockObject(int index)
{
    if (index >= WHITE_BRUSH && index <= NULL_BRUSH) {
        // Stock brushes have no object behind them; the handle is a number made from the index, so
        // index 5 gives 0x70005.
        return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(0x70000 | index));
    }
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return stockFont(s, index);
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics)
{
    if (metrics == nullptr || platform::faults::hit("GetTextMetricsA")) return FALSE;
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    FontObject* font = fontOfContext(s, dc);
    if (font == nullptr) return FALSE;
    *metrics = font->instance->textMetrics();
    return TRUE;
}

int GetTextFaceA(HDC dc, int capacity, LPSTR faceName)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    FontObject* font = fontOfContext(s, dc);
    if (font == nullptr) return 0;
    // This is the name the font was requested with, even if another face was chosen for it.
    const char* name = font->logFont.lfFaceName;
    int length = static_cast<int>(std::strlen(name));
    // A null buffer asks for the size, terminator included: "Arial" gives 6. A copy returns the
    // length without it, so capacity 4 stores "Ari" and returns 3.
    if (faceName == nullptr) return length + 1;
    if (capacity <= 0) return 0;
    int n = std::min(length, capacity - 1);
    std::memcpy(faceName, name, static_cast<size_t>(n));
    faceName[n] = '\0';
    return n;
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size)
{
    // Null text is allowed with a count of 0, which gives width 0 and the normal font height.
    if (size == nullptr || count < 0 || (text == nullptr && count > 0)) return FALSE;
    if (platform::faults::hit("GetTextExtentPoint32A")) return FALSE;
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    FontObject* font = fontOfContext(s, dc);
    if (font == nullptr) return FALSE;
    LONG width = 0;
    const size_t n = static_cast<size_t>(count);
    for (size_t i = 0; i < n;) {
        std::uint32_t code = 0;
        bool complete = true;
        i += nextCharacter(text, i, n, &code, &complete);
        // A lone lead byte at the end adds no width. The index has already moved past it, so the
        // loop still ends.
        if (!complete) continue;
        const platform::glyphs::Glyph* g = font->instance->glyph(code, false);
        // A character without a usable glyph adds nothing and does not fail the call.
        if (g != nullptr && g->ok) width += g->cellIncX;
    }
    size->cx = width;
    size->cy = font->instance->textMetrics().tmHeight;
    return TRUE;
}

DWORD GetGlyphOutlineA(HDC dc, UINT code, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize, LPVOID buffer,
                       const MAT2* matrix)
{
    if (metrics == nullptr || matrix == nullptr || !isIdentity(*matrix)) return GDI_ERROR;
    const bool byIndex = (format & GGO_GLYPH_INDEX) != 0;
    // The two modifier flags are removed so that the rest can be compared with the plain formats;
    // GGO_UNHINTED has no further effect.
    const UINT kind = format & ~(GGO_GLYPH_INDEX | GGO_UNHINTED);
    if (kind != GGO_METRICS && kind != GGO_BITMAP && kind != GGO_GRAY2_BITMAP && kind != GGO_GRAY4_BITMAP &&
        kind != GGO_GRAY8_BITMAP) {
        return GDI_ERROR;
    }
    // Asked after the argument checks, so a rejected call does not use up an armed failure.
    if (platform::faults::hit("GetGlyphOutlineA")) return GDI_ERROR;
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    FontObject* font = fontOfContext(s, dc);
    if (font == nullptr) return GDI_ERROR;
    const platform::glyphs::Glyph* g = font->instance->glyph(code, byIndex);
    if (g == nullptr || !g->ok) return GDI_ERROR;
    // A blank glyph such as a space reports a 1 by 1 box, as GDI does, although its bitmap size is
    // 0.
    if (g->blank()) {
        metrics->gmBlackBoxX = 1;
        metrics->gmBlackBoxY = 1;
    } else {
        metrics->gmBlackBoxX = static_cast<UINT>(g->blackBoxX);
        metrics->gmBlackBoxY = static_cast<UINT>(g->blackBoxY);
    }
    metrics->gmptGlyphOrigin.x = g->originX;
    metrics->gmptGlyphOrigin.y = g->originY;
    metrics->gmCellIncX = static_cast<SHORT>(g->cellIncX);
    metrics->gmCellIncY = 0;
    if (kind == GGO_METRICS) return 1;
    const DWORD needed = bitmapSize(*g, kind);
    // Callers usually ask twice: without a buffer they learn the size, then they pass one of at
    // least that many bytes. A blank glyph returns 0 both times.
    if (buffer == nullptr || bufferSize == 0 || needed == 0) return needed;
    if (bufferSize < needed) return GDI_ERROR;
    writeBitmap(*g, kind, static_cast<BYTE*>(buffer));
    return needed;
}

// Works in two passes: the entries are collected under the lock, then reported after it is
// released.
int EnumFontFamiliesExA(HDC dc, LOGFONTA* logFont, FONTENUMPROCA callback, LPARAM data, DWORD /*flags*/)
{
    if (logFont == nullptr || callback == nullptr) return 0;
    struct Line {
        ENUMLOGFONTEXA font;
        NEWTEXTMETRICEXA metrics;
    };
    std::vector<Line> lines;
    {
        State& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        if (findContext(s, dc) == nullptr) return 0;
        char wanted[LF_FACESIZE];
        // The whole array is copied and then terminated, since the caller's name may lack a
        // terminator.
        std::memcpy(wanted, logFont->lfFaceName, sizeof wanted);
        wanted[LF_FACESIZE - 1] = '\0';
        const std::string script = platform::utf8ToSjis("日本語");
        for (const platform::fontcat::EnumEntry& e : platform::fontcat::enumerate(logFont->lfCharSet, wanted)) {
            // An entry without a face has nothing to measure, and front() needs a non-empty list.
            if (e.family == nullptr || e.family->faces.empty()) continue;
            platform::fontcat::ResolvedFace face;
            face.face = e.family->faces.front();
            face.family = e.family->name;
            face.japanese = e.family->japanese;
            face.fixedPitch = e.family->fixedPitch;
            face.serif = e.family->serif;
            platform::glyphs::SizeRequest request;
            // All families are measured at the same cell height of 16, which the reported sizes
            // refer to.
            request.height = 16;
            request.weight = FW_NORMAL;
            request.charSet = e.charSet;
            TEXTMETRICA tm{};
            platform::glyphs::DesignSizes design;
            // A face that cannot be measured is left out of the listing.
            if (!platform::glyphs::measureFace(face, request, &tm, &design)) continue;

            // Starts zeroed, so the strings copied in below are terminated and unset fields read
            // as 0.
            Line line{};
            LOGFONTA& lf = line.font.elfLogFont;
            lf.lfHeight = tm.tmHeight;
            lf.lfWidth = tm.tmAveCharWidth;
            lf.lfWeight = FW_NORMAL;
            lf.lfCharSet = e.charSet;
            lf.lfOutPrecision = OUT_STROKE_PRECIS;
            lf.lfClipPrecision = CLIP_STROKE_PRECIS;
            lf.lfQuality = DRAFT_QUALITY;
            // The low bits come from the catalogue's pitch, the high four bits (the family) from
            // the measured metrics.
            lf.lfPitchAndFamily = static_cast<BYTE>((face.fixedPitch ? FIXED_PITCH : VARIABLE_PITCH) |
                                                    (tm.tmPitchAndFamily & 0xF0));
            copyFaceName(lf.lfFaceName, e.face.c_str());
            std::memcpy(line.font.elfFullName, lf.lfFaceName, sizeof lf.lfFaceName);
            std::memcpy(line.font.elfStyle, "Regular", 8);
            // Binding to a const reference keeps the string alive to the end of the block, also
            // when it is a temporary.
            const std::string& scriptName = e.charSet == SHIFTJIS_CHARSET ? script : std::string("Western");
            std::memcpy(line.font.elfScript, scriptName.c_str(), std::min<size_t>(scriptName.size(), LF_FACESIZE - 1));

            // Copied field by field because the two structures are different types. The cast at
            // the callback relies on both starting with the same fields.
            NEWTEXTMETRICA& n = line.metrics.ntmTm;
            n.tmHeight = tm.tmHeight;
            n.tmAscent = tm.tmAscent;
            n.tmDescent = tm.tmDescent;
            n.tmInternalLeading = tm.tmInternalLeading;
            n.tmExternalLeading = tm.tmExternalLeading;
            n.tmAveCharWidth = tm.tmAveCharWidth;
            n.tmMaxCharWidth = tm.tmMaxCharWidth;
            n.tmWeight = tm.tmWeight;
            n.tmOverhang = tm.tmOverhang;
            n.tmDigitizedAspectX = tm.tmDigitizedAspectX;
            n.tmDigitizedAspectY = tm.tmDigitizedAspectY;
            n.tmFirstChar = tm.tmFirstChar;
            n.tmLastChar = tm.tmLastChar;
            n.tmDefaultChar = tm.tmDefaultChar;
            n.tmBreakChar = tm.tmBreakChar;
            n.tmPitchAndFamily = tm.tmPitchAndFamily;
            n.tmCharSet = e.charSet;
            n.ntmFlags = NTM_REGULAR;
            n.ntmSizeEM = design.emSize;
            n.ntmCellHeight = design.cellHeight;
            n.ntmAvgWidth = design.averageWidth;
            // Bit 0 stands for Latin 1 and bit 17 (0x20000) for JIS.
            line.metrics.ntmFontSig.fsCsb[0] = e.japanese ? 0x00020001u : 0x00000001u;  // Latin 1, JIS
            lines.push_back(line);
        }
    }
    // The callback runs without the lock: it may create and select fonts.
    int result = 1;
    for (const Line& line : lines) {
        DWORD type = (line.metrics.ntmTm.tmPitchAndFamily & TMPF_TRUETYPE) != 0 ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE;
        // The pointers lead into lines and are valid only during the enumeration, so a callback
        // must copy what it wants to keep.
        result = callback(&line.font.elfLogFont, reinterpret_cast<const TEXTMETRICA*>(&line.metrics), type, data);
        // A callback stops the listing by returning 0, which then becomes the result.
        if (result == 0) break;
    }
    // The last callback's value, or 1 when nothing matched.
    return result;
}

int AddFontResourceExA(LPCSTR fileName, DWORD flags, void* /*reserved*/)
{
    if (fileName == nullptr || fileName[0] == '\0') return 0;
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // FR_NOT_ENUM turns the second argument to false. The lock is held because makeFont and the
    // enumeration read the catalogue under it.
    return platform::fontcat::addFontFile(platform::hostPath(fileName), (flags & FR_NOT_ENUM) == 0);
}

namespace platform::fonts {

// Shows how a request was served: requested is the name asked for, while family and file describe
// the face in use.
bool describeFont(HFONT font, FontDescription* out)
{
    if (out == nullptr) return false;
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    FontObject* f = findFont(s, font);
    if (f == nullptr) return false;
    out->file = f->face.face.file;
    out->faceIndex = f->face.face.index;
    out->family = f->face.family;
    out->requested = f->logFont.lfFaceName;
    out->substituted = f->face.substituted;
    out->fellBack = f->face.fellBack;
    out->pixelsX = f->instance->pixelsX();
    out->pixelsY = f->instance->pixelsY();
    out->syntheticBold = f->instance->syntheticBold();
    out->syntheticItalic = f->instance->syntheticItalic();
    return true;
}

int liveFonts()
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // Stock fonts are left out, since they are never freed; creating and deleting the same number
    // of fonts brings the count back to where it was.
    return static_cast<int>(std::count_if(s.fonts.begin(), s.fonts.end(),
                                          [](const auto& entry) { return !entry.second->stock; }));
}

int liveContexts()
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // Counts what CreateCompatibleDC made and DeleteDC has not yet removed.
    return static_cast<int>(s.contexts.size());
}

GlyphCacheStatistics glyphCacheStatistics()
{
    State& s = state();
    // Glyphs are fetched under this lock, so the numbers are not read in the middle of a lookup
    // made here.
    std::lock_guard<std::mutex> guard(s.lock);
    return platform::glyphs::statistics();
}

void resetGlyphCacheStatistics()
{
    State& s = state();
    // The same lock keeps a reset from falling into a running text or glyph query.
    std::lock_guard<std::mutex> guard(s.lock);
    platform::glyphs::resetStatistics();
}

}  // namespace platform::fonts
