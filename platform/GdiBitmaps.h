// Bitmaps and icons of the program's resources, memory contexts holding a
// bitmap, and BitBlt onto window contexts.
//
// The program registers its resources (pictures made by its own code) under
// their ids before it loads them; LoadBitmapA and LoadIconA find them by id
// (MAKEINTRESOURCEA). An icon is 32-bit with an alpha mask.
#pragma once

#include "platform/FontServices.h"  // SelectObject, DeleteObject
#include "platform/WinTypes.h"
#include "platform/WindowServices.h"

#include <cstdint>
#include <vector>

struct HBITMAP__;
using HBITMAP = HBITMAP__*;

constexpr DWORD SRCCOPY = 0x00CC0020;

// Null when no bitmap of that id is registered.
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name);
// Copies from a memory context with a bitmap selected (SelectObject) onto a
// window context; parts outside the source bitmap are left alone. Only SRCCOPY.
BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);

// DrawIconEx flags.
constexpr UINT DI_NORMAL = 0x0003;
// Draws the icon at its own size (width and height 0) or scaled to the size, blended by its mask.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flicker, UINT flags);

namespace platform::resources {

// A picture of the resources, 0xAARRGGBB (alpha is used for icons only).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

void addBitmap(WORD id, Picture picture);
void addIcon(WORD id, Picture picture);
bool hasIcon(WORD id);
// The registered bitmap of that id; null when there is none.
const Picture* bitmapPicture(WORD id);
// The registered icon behind an icon handle (LoadIconA); null for others.
const Picture* iconPicture(HICON icon);

}  // namespace platform::resources

namespace platform::gdi {

bool isBitmap(HGDIOBJ object);
// Selects a bitmap into a memory context; returns the one it replaces (null at first).
HGDIOBJ selectBitmap(HDC dc, HGDIOBJ bitmap);
bool deleteBitmap(HGDIOBJ bitmap);
void forgetBitmapContext(HDC dc);
// Bitmaps loaded and not deleted (tests).
int liveBitmaps();
// Draws a picture blended by its alpha at (x, y) of a window context.
bool drawPicture(HDC dc, int x, int y, const platform::resources::Picture& picture, bool blend);

}  // namespace platform::gdi

// Bitmap handles convert to GDI objects as they do on Windows.
inline HGDIOBJ SelectObject(HDC dc, HBITMAP bitmap) { return SelectObject(dc, reinterpret_cast<HGDIOBJ>(bitmap)); }
inline BOOL DeleteObject(HBITMAP bitmap) { return DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap)); }
