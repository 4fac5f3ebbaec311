/*
 * Keeps the registered bitmaps and icons in one locked State and copies their pixels onto window
 * canvases. Loading a bitmap gives out a handle tied to the registered picture, selecting records
 * that handle under a memory context, and BitBlt goes from context to handle to picture. Icons
 * skip these steps: their handle carries the id, and they are blended by alpha. Pictures must be
 * registered before they are loaded, and both routes end in copyPicture, which does the clipping.
 */
#include "platform/GdiBitmaps.h"

#include "platform/FontServices.h"
#include "platform/Rectangles.h"
#include "platform/WindowSurface.h"

#include <map>
#include <mutex>

namespace {

// Bitmap handles count up from 0x73000000.
constexpr std::uintptr_t kFirstBitmap = 0x73000000;
constexpr std::uintptr_t kBitmapSpan = 0x01000000;
constexpr std::uintptr_t kIconTag = 0x50000;

using platform::resources::Picture;

// The pointers in loaded aim into bitmaps; a std::map keeps its nodes in place, so registering
// more pictures leaves them valid. The mutex is not recursive, so code that holds it must not call
// another function that takes it.
struct State {
    std::mutex lock;
    std::map<WORD, Picture> bitmaps;
    std::map<WORD, Picture> icons;
    std::map<std::uintptr_t, const Picture*> loaded;  // live bitmap handles
    std::uintptr_t nextBitmap = kFirstBitmap;
    std::map<HDC, HGDIOBJ> selected;  // memory contexts and their bitmaps
};

State& state()
{
    // Allocated once and never deleted, so it can still be used by destructors that run at exit.
    static State* instance = new State;
    return *instance;
}

std::uintptr_t idOf(const void* handle) { return reinterpret_cast<std::uintptr_t>(handle); }

// The caller must hold the lock. Null covers both a context with nothing selected and a selected
// handle that is not a loaded bitmap.
const Picture* selectedPicture(State& s, HDC dc)
{
    auto it = s.selected.find(dc);
    if (it == s.selected.end()) return nullptr;
    auto found = s.loaded.find(idOf(it->second));
    return found == s.loaded.end() ? nullptr : found->second;
}

// Mixes each 8-bit channel by the alpha of the upper pixel; the added 127 makes the division round
// to nearest. Drawing 0x80FF0000 over 0x000000FF gives red 32767 / 255 = 128 and blue 32512 / 255
// = 127, so 0x80007F.
std::uint32_t blendPixel(std::uint32_t under, std::uint32_t over)
{
    std::uint32_t alpha = over >> 24;
    if (alpha == 255) return over & 0xFFFFFF;
    if (alpha == 0) return under;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        std::uint32_t a = (over >> shift) & 0xFF;
        std::uint32_t b = (under >> shift) & 0xFF;
        out |= ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
    }
    return out;
}

// Copies a part of a picture to (x, y) of a window context.
bool copyPicture(HDC dc, int x, int y, const Picture& picture, int sourceX, int sourceY, int width, int height,
                 bool blend)
{
    return platform::windows::surface::withCanvas(dc, [&](platform::windows::surface::Canvas& canvas) {
        for (int row = 0; row < height; ++row) {
            int sy = sourceY + row;
            int ty = canvas.origin.y + y + row;
            // Rows and columns outside the source or the clip are skipped one by one, so their
            // target pixels keep their colour.
            if (sy < 0 || sy >= picture.height || ty < canvas.clip.top || ty >= canvas.clip.bottom) continue;
            for (int column = 0; column < width; ++column) {
                int sx = sourceX + column;
                int tx = canvas.origin.x + x + column;
                if (sx < 0 || sx >= picture.width || tx < canvas.clip.left || tx >= canvas.clip.right) continue;
                std::uint32_t source = picture.pixels[static_cast<size_t>(sy) * static_cast<size_t>(picture.width) +
                                                      static_cast<size_t>(sx)];
                std::uint32_t& target =
                    canvas.pixels[static_cast<size_t>(ty) * static_cast<size_t>(canvas.pitch) + static_cast<size_t>(tx)];
                target = blend ? blendPixel(target, source) : (source & 0xFFFFFF);
            }
        }
    });
}

}  // namespace

HBITMAP LoadBitmapA(HINSTANCE /*instance*/, LPCSTR name)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.bitmaps.find(static_cast<WORD>(idOf(name) & 0xFFFF));
    // A pointer to a real name is above 0xFFFF and is refused even if its low 16 bits match an id.
    if (idOf(name) > 0xFFFF || it == s.bitmaps.end()) return nullptr;
    std::uintptr_t handle = s.nextBitmap;
    // Wraps within the span: after 0x73FFFFFF the remainder is 0, so the count starts again at
    // 0x73000000.
    s.nextBitmap = kFirstBitmap + (s.nextBitmap + 1 - kFirstBitmap) % kBitmapSpan;
    s.loaded[handle] = &it->second;
    return reinterpret_cast<HBITMAP>(handle);
}

BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop)
{
    if (rop != SRCCOPY) return FALSE;
    // Copied under the lock and drawn after its release, so registering the id again meanwhile
    // cannot change the pixels being drawn.
    Picture copy;
    {
        State& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        const Picture* picture = selectedPicture(s, source);
        if (picture == nullptr) return FALSE;
        copy = *picture;
    }
    return copyPicture(target, x, y, copy, sourceX, sourceY, width, height, false) ? TRUE : FALSE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT /*step*/, HBRUSH /*flicker*/,
                UINT /*flags*/)
{
    const Picture* picture = platform::resources::iconPicture(icon);
    if (picture == nullptr) return FALSE;
    if ((width == 0 || width == picture->width) && (height == 0 || height == picture->height))
        return platform::gdi::drawPicture(dc, x, y, *picture, true) ? TRUE : FALSE;
    Picture scaled;
    scaled.width = width;
    scaled.height = height;
    scaled.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            // Picks one source pixel by integer division: from 32 to 16 pixels wide, column 5
            // reads source column 5 * 32 / 16 = 10.
            int sx = column * picture->width / width;
            int sy = row * picture->height / height;
            scaled.pixels[static_cast<size_t>(row * width + column)] =
                picture->pixels[static_cast<size_t>(sy * picture->width + sx)];
        }
    }
    return platform::gdi::drawPicture(dc, x, y, scaled, true) ? TRUE : FALSE;
}

namespace platform::resources {

void addBitmap(WORD id, Picture picture)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // Registering an id again replaces the picture in place, so handles already loaded show the
    // new one.
    s.bitmaps[id] = std::move(picture);
}

void addIcon(WORD id, Picture picture)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.icons[id] = std::move(picture);
}

bool hasIcon(WORD id)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.icons.count(id) != 0;
}

const Picture* bitmapPicture(WORD id)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.bitmaps.find(id);
    return it == s.bitmaps.end() ? nullptr : &it->second;  // entries are never removed
}

const Picture* iconPicture(HICON icon)
{
    std::uintptr_t handle = idOf(icon);
    // The bits above the low 16 must equal the tag: 0x50065 means icon 0x65, while 0x65 alone
    // gives null.
    if ((handle & ~std::uintptr_t{0xFFFF}) != kIconTag) return nullptr;
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.icons.find(static_cast<WORD>(handle & 0xFFFF));
    return it == s.icons.end() ? nullptr : &it->second;  // entries are never removed
}

}  // namespace platform::resources

namespace platform::gdi {

bool isBitmap(HGDIOBJ object)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.loaded.count(idOf(object)) != 0;
}

HGDIOBJ selectBitmap(HDC dc, HGDIOBJ bitmap)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    HGDIOBJ& slot = s.selected[dc];
    HGDIOBJ previous = slot;
    slot = bitmap;
    return previous;
}

bool deleteBitmap(HGDIOBJ bitmap)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    for (const auto& [dc, selected] : s.selected) {
        if (selected == bitmap) return false;  // still selected into a context
    }
    // Drops only the handle; the picture stays registered and can be loaded again.
    return s.loaded.erase(idOf(bitmap)) != 0;
}

void forgetBitmapContext(HDC dc)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.selected.erase(dc);
}

int liveBitmaps()
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return static_cast<int>(s.loaded.size());
}

bool drawPicture(HDC dc, int x, int y, const platform::resources::Picture& picture, bool blend)
{
    return copyPicture(dc, x, y, picture, 0, 0, picture.width, picture.height, blend);
}

}  // namespace platform::gdi
