/*
 * Draws solid fills, bevelled edges and Shift-JIS text into 32-bit pixel surfaces, and keeps the
 * brushes and text attributes this needs. Brush handles are plain numbers that brushColour turns
 * into colours; fills and edges then go through fillDc, while TextOutA collects its glyphs from
 * the font services and blends them itself. All pixel access happens inside withCanvas, which
 * supplies the origin and clip. Solid brushes and per-context attributes share one State behind
 * one mutex, which is released before drawing starts.
 */
#include "platform/GdiDrawing.h"

#include "platform/Rectangles.h"
#include "platform/ShiftJis.h"
#include "platform/windows/WindowSurface.h"

#include <map>
#include <mutex>
#include <vector>

namespace {

// Handles: stock brushes are 0x70000 | index (FontServices), system-colour
// brushes 0x71000 | index, solid brushes count up from 0x72000000.
constexpr std::uintptr_t kStockBrushes = 0x70000;
constexpr std::uintptr_t kSystemBrushes = 0x71000;
constexpr std::uintptr_t kFirstSolidBrush = 0x72000000;
// Leaves 16,777,216 handles, up to but not including 0x73000000. Handles are not reused, so this
// limits the brushes created in a process, not those alive at once.
constexpr std::uintptr_t kSolidBrushSpan = 0x01000000;

// The defaults are those of a new GDI context; a context absent from the map counts as having
// them.
struct Attributes {
    COLORREF text = RGB(0, 0, 0);
    COLORREF back = RGB(255, 255, 255);
    int mode = OPAQUE;
};

// The lock guards every other member. It is not recursive, so a function holding it must not call
// brushColour, isBrush or attributesOf.
struct State {
    std::mutex lock;
    std::map<std::uintptr_t, COLORREF> solid;
    std::uintptr_t nextSolid = kFirstSolidBrush;
    std::map<HDC, Attributes> attributes;
};

State& state()
{
    static State* instance = new State;
    return *instance;
}

std::uintptr_t idOf(const void* handle) { return reinterpret_cast<std::uintptr_t>(handle); }

// Returns a copy so the caller can draw without the lock. A plain lookup is used because reading
// should not add an entry for the context.
Attributes attributesOf(HDC dc)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.attributes.find(dc);
    return it == s.attributes.end() ? Attributes{} : it->second;
}

// Sets one attribute of a context and returns what it was.
template <typename V>
V exchangeAttribute(HDC dc, V Attributes::*field, V value)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // Creates the entry with defaults on first use, so the first SetTextColor on a context returns
    // black.
    Attributes& a = s.attributes[dc];
    V previous = a.*field;
    a.*field = value;
    return previous;
}

// A COLORREF has red in its low byte, a pixel has blue there: RGB(10, 36, 106) is 0x006A240A and
// becomes 0x000A246A.
std::uint32_t pixelOf(COLORREF c)
{
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
           GetBValue(c);
}

using platform::windows::surface::Canvas;

// Fills a rectangle given in context coordinates, clipped.
void fill(Canvas& canvas, const RECT& r, std::uint32_t pixel)
{
    // The clip is the one bound on the writes below. An empty intersection leaves the loops
    // without a pass.
    RECT area = platform::rects::intersect(platform::rects::offset(r, canvas.origin.x, canvas.origin.y), canvas.clip);
    for (LONG y = area.top; y < area.bottom; ++y) {
        // The pitch counts pixels, not bytes, because it is added to a 32-bit pointer.
        std::uint32_t* row = canvas.pixels + static_cast<size_t>(y) * static_cast<size_t>(canvas.pitch);
        for (LONG x = area.left; x < area.right; ++x) row[x] = pixel;
    }
}

bool fillDc(HDC dc, const RECT& r, COLORREF colour)
{
    std::uint32_t pixel = pixelOf(colour);
    platform::windows::surface::withCanvas(dc, [&](Canvas& canvas) { fill(canvas, r, pixel); });
    return true;
}

// A width and height of 0 stand for a glyph that draws nothing, such as a space.
struct GlyphImage {
    LONG x = 0;  // black box top-left relative to the pen on the cell top
    LONG y = 0;
    int width = 0;
    int height = 0;
    int pitch = 0;
    std::vector<BYTE> levels;  // 0..64
};

}  // namespace

// Fixed colours, not read from the host system; an index not listed gives black.
DWORD GetSysColor(int index)
{
    switch (index) {
    case COLOR_WINDOW:
    case COLOR_BTNHIGHLIGHT:
    case COLOR_HIGHLIGHTTEXT:
        return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME:
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT:
        return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT:
        return RGB(10, 36, 106);
    case COLOR_BTNFACE:
    case COLOR_3DLIGHT:
        return RGB(212, 208, 200);
    case COLOR_BTNSHADOW:
    case COLOR_GRAYTEXT:
        return RGB(128, 128, 128);
    case COLOR_3DDKSHADOW:
        return RGB(64, 64, 64);
    default:
        return RGB(0, 0, 0);
    }
}

HBRUSH GetSysColorBrush(int index)
{
    // The handle stores just the index, such as 0x71005 for 5, and the colour is looked up when
    // the brush is used. The index must fit in the low byte to stay inside the range brushColour
    // checks.
    if (index < 0 || index > 0xFF) return nullptr;
    return reinterpret_cast<HBRUSH>(kSystemBrushes | static_cast<std::uintptr_t>(index));
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.nextSolid >= kFirstSolidBrush + kSolidBrushSpan) return nullptr;
    std::uintptr_t id = s.nextSolid++;
    // The top byte of a COLORREF is not part of the colour, so it is dropped here and in the two
    // setters below.
    s.solid[id] = colour & 0x00FFFFFF;
    return reinterpret_cast<HBRUSH>(id);
}

COLORREF SetTextColor(HDC dc, COLORREF colour)
{
    return dc == nullptr ? CLR_INVALID : exchangeAttribute(dc, &Attributes::text, colour & 0x00FFFFFF);
}

COLORREF SetBkColor(HDC dc, COLORREF colour)
{
    return dc == nullptr ? CLR_INVALID : exchangeAttribute(dc, &Attributes::back, colour & 0x00FFFFFF);
}

int SetBkMode(HDC dc, int mode)
{
    // 0 can signal failure because neither of the two modes has that value.
    if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    return exchangeAttribute(dc, &Attributes::mode, mode);
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    COLORREF colour = 0;
    // A null brush matches no handle range and no solid brush, so it fails here.
    if (dc == nullptr || rect == nullptr || !platform::gdi::brushColour(brush, &colour)) return 0;
    // brushColour reports black for the null brush, so without this test it would paint instead of
    // leaving the area alone.
    if (brush == reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH))) return 1;
    fillDc(dc, *rect, colour);
    return 1;
}

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags)
{
    if (dc == nullptr || rect == nullptr) return FALSE;
    // Work on a copy; the caller's rectangle changes only with BF_ADJUST.
    RECT r = *rect;
    // Outer ring, then inner ring: top-left and bottom-right colours of each kind.
    struct Ring {
        UINT raised;
        UINT sunken;
        int raisedTopLeft, raisedBottomRight, sunkenTopLeft, sunkenBottomRight;
    } rings[2] = {
        {BDR_RAISEDOUTER, BDR_SUNKENOUTER, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT},
        {BDR_RAISEDINNER, BDR_SUNKENINNER, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT},
    };
    // Each ring drawn shrinks r by a pixel per requested side, so the inner one lands inside the
    // outer. With both rings on 0,0,10,10 and all four sides, the lines fall at 0 and 9, then 1
    // and 8, and the interior is 2,2,8,8.
    for (const Ring& ring : rings) {
        if (platform::rects::empty(r)) break;
        int topLeft = -1, bottomRight = -1;
        // Raised wins if both bits of a ring are set.
        if (edge & ring.raised) {
            topLeft = ring.raisedTopLeft;
            bottomRight = ring.raisedBottomRight;
        } else if (edge & ring.sunken) {
            topLeft = ring.sunkenTopLeft;
            bottomRight = ring.sunkenBottomRight;
        } else {
            // A ring that is not requested takes no space, so the inner ring can sit at the very
            // edge.
            continue;
        }
        if (flags & BF_TOP) fillDc(dc, RECT{r.left, r.top, r.right, r.top + 1}, GetSysColor(topLeft));
        if (flags & BF_LEFT) fillDc(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, GetSysColor(topLeft));
        // Bottom and right are drawn after top and left, so the two corners they share get the
        // bottom-right colour.
        if (flags & BF_BOTTOM) fillDc(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, GetSysColor(bottomRight));
        if (flags & BF_RIGHT) fillDc(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, GetSysColor(bottomRight));
        // Shrinking waits until all four lines are drawn, since each is placed from the ring's
        // full rectangle. Sides not requested keep their position, so the middle fill reaches
        // them.
        if (flags & BF_TOP) ++r.top;
        if (flags & BF_LEFT) ++r.left;
        if (flags & BF_BOTTOM) --r.bottom;
        if (flags & BF_RIGHT) --r.right;
    }
    if (flags & BF_MIDDLE) fillDc(dc, r, GetSysColor(COLOR_BTNFACE));
    if (flags & BF_ADJUST) *rect = r;
    return TRUE;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count)
{
    // A null text is accepted with a count of 0, which draws nothing.
    if (dc == nullptr || count < 0 || (text == nullptr && count > 0)) return FALSE;
    TEXTMETRICA metrics{};
    if (!GetTextMetricsA(dc, &metrics)) return FALSE;
    // The glyphs first (the font services have their own lock), then the drawing.
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    std::vector<GlyphImage> glyphs;
    // Distance from x to the next glyph; at the end it is the width of the opaque background.
    LONG pen = 0;
    const size_t n = static_cast<size_t>(count);
    for (size_t i = 0; i < n;) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        UINT code = b;
        if (sjis::isCharacterLead(b)) {
            if (i + 1 >= n) break;  // a lone lead byte at the end draws nothing
            // A lead byte and its follower make one code: 0x82 then 0xA0 gives 0x82A0. The index
            // moves on before the glyph is requested, so skipping a failed one cannot stall the
            // loop.
            code = (static_cast<UINT>(b) << 8) | static_cast<unsigned char>(text[i + 1]);
            i += 2;
        } else {
            i += 1;
        }
        GLYPHMETRICS gm{};
        // Without a buffer the call returns the bytes needed. The result is 0 for a glyph without
        // ink, which still moves the pen; a glyph that fails is skipped without any advance.
        DWORD size = GetGlyphOutlineA(dc, code, GGO_GRAY8_BITMAP, &gm, 0, nullptr, &identity);
        if (size == GDI_ERROR) continue;
        GlyphImage g;
        g.x = pen + gm.gmptGlyphOrigin.x;
        // Turns a height above the baseline into a distance below the cell top: ascent 13 and
        // origin 10 start the glyph on row 3.
        g.y = metrics.tmAscent - gm.gmptGlyphOrigin.y;
        if (size > 0) {
            g.levels.resize(size);
            if (GetGlyphOutlineA(dc, code, GGO_GRAY8_BITMAP, &gm, size, g.levels.data(), &identity) == GDI_ERROR) {
                // Width and height stay 0, so the drawing loops pass over this glyph.
                g.levels.clear();
            } else {
                g.width = static_cast<int>(gm.gmBlackBoxX);
                g.height = static_cast<int>(gm.gmBlackBoxY);
                // GetGlyphOutlineA pads rows to 4 bytes, so a width of 5 is stored with a pitch of
                // 8.
                g.pitch = (g.width + 3) & ~3;
            }
        }
        pen += gm.gmCellIncX;
        glyphs.push_back(std::move(g));
    }
    Attributes a = attributesOf(dc);
    const std::uint32_t ink = pixelOf(a.text);
    platform::windows::surface::withCanvas(dc, [&](Canvas& canvas) {
        // The background goes down once for the whole run, before any glyph. Filling cell by cell
        // would erase parts of a glyph that reach into the next cell.
        if (a.mode == OPAQUE) fill(canvas, RECT{x, y, x + pen, y + metrics.tmHeight}, pixelOf(a.back));
        for (const GlyphImage& g : glyphs) {
            for (int row = 0; row < g.height; ++row) {
                LONG sy = canvas.origin.y + y + g.y + row;
                // Has to come before the row pointer is formed, since sy may be negative or past
                // the surface.
                if (sy < canvas.clip.top || sy >= canvas.clip.bottom) continue;
                std::uint32_t* target = canvas.pixels + static_cast<size_t>(sy) * static_cast<size_t>(canvas.pitch);
                const BYTE* levels = g.levels.data() + static_cast<size_t>(row) * static_cast<size_t>(g.pitch);
                for (int column = 0; column < g.width; ++column) {
                    LONG sx = canvas.origin.x + x + g.x + column;
                    if (sx < canvas.clip.left || sx >= canvas.clip.right || levels[column] == 0) continue;
                    // Keeps 64 - level from wrapping around in unsigned arithmetic below.
                    unsigned level = std::min<unsigned>(levels[column], 64);
                    std::uint32_t old = target[sx];
                    std::uint32_t mixed = 0;
                    for (int shift = 0; shift <= 16; shift += 8) {
                        unsigned from = (old >> shift) & 0xFF;
                        unsigned to = (ink >> shift) & 0xFF;
                        // Rounded mix of each channel: 255 towards 0 at level 32 gives (255 * 32 +
                        // 32) / 64 = 128, and level 64 gives exactly the ink. The top byte of the
                        // pixel ends up 0.
                        mixed |= ((from * (64 - level) + to * level + 32) / 64) << shift;
                    }
                    target[sx] = mixed;
                }
            }
        }
    });
    return TRUE;
}

namespace platform::gdi {

// The handle's range decides where the colour comes from. On false, colour is left unwritten.
bool brushColour(HBRUSH brush, COLORREF* colour)
{
    std::uintptr_t id = idOf(brush);
    // The table is indexed by the stock brush number, 0 to 5. Its last entry, for NULL_BRUSH, is a
    // filler that makes the handle count as a brush.
    if (id >= kStockBrushes && id <= (kStockBrushes | NULL_BRUSH)) {
        static const COLORREF stock[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                         RGB(64, 64, 64),    RGB(0, 0, 0),       RGB(0, 0, 0)};
        *colour = stock[id - kStockBrushes];
        return true;
    }
    if (id >= kSystemBrushes && id <= (kSystemBrushes | 0xFF)) {
        *colour = GetSysColor(static_cast<int>(id - kSystemBrushes));
        return true;
    }
    // Stock and system brushes have returned by now, so the lock is needed just for the solid
    // ones.
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.solid.find(id);
    if (it == s.solid.end()) return false;
    *colour = it->second;
    return true;
}

bool isBrush(HGDIOBJ object)
{
    COLORREF colour = 0;
    return brushColour(reinterpret_cast<HBRUSH>(object), &colour);
}

bool deleteBrush(HGDIOBJ object)
{
    // isBrush takes and releases the same lock, so it must run before the guard below; calling it
    // afterwards would deadlock.
    if (!isBrush(object)) return false;
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.solid.erase(idOf(object));  // stock and system brushes stay
    return true;
}

// Counts solid brushes not yet deleted; stock and system brushes have no entries.
int liveBrushes()
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return static_cast<int>(s.solid.size());
}

// Without this, a new context that gets the same handle value would inherit the old colours and
// mode.
void forgetContext(HDC dc)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.attributes.erase(dc);
}

}  // namespace platform::gdi
