// Painting of windows: update regions, WM_PAINT and the window surface.
//
// Every top-level window that is painted with GDI calls has a surface: an
// X8R8G8B8 picture of its client area. Device contexts of the window and of
// its children draw into it, clipped to the window (and, inside BeginPaint,
// to the update region); once no message is waiting any more, what was
// painted is presented through the same display code a Direct3D device
// presents through (not over a window a device presents to). Headless, the
// surface is the same picture without a display; tests read it here.
//
// An update region is kept as one bounding box. Invalidating a window
// without WS_CLIPCHILDREN invalidates the covered parts of its visible
// children too, so they paint after it. BeginPaint sends WM_ERASEBKGND when
// the region asks for erasing (DefWindowProcA fills the client area with the
// class background brush) and paints the one-pixel frame of a child with
// WS_BORDER. A new top-level window is not invalid until told so.
#pragma once

#include "platform/SystemQueries.h"  // GetDC, ReleaseDC
#include "platform/WinTypes.h"

#include <cstdint>
#include <vector>

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;  // TRUE when WM_ERASEBKGND did not erase
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

// Null for an unknown window.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// A null window invalidates every top-level window; a null rectangle the whole client area.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
// The bounding box of the update region; FALSE when it is empty.
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
// A context for the whole window rectangle of a child (its frame included);
// for a top-level window the same as GetDC.
HDC GetWindowDC(HWND window);

namespace platform::windows {

// The surface of a top-level window, 0x00RRGGBB; 0 outside it or without one.
std::uint32_t surfacePixel(HWND window, int x, int y);
// A copy of the whole surface; false when the window has none.
bool surfaceCopy(HWND window, std::vector<std::uint32_t>* pixels, int* width, int* height);
// Paint rounds shown since the last reset (headless ones counted too).
std::uint64_t surfacePresents();

}  // namespace platform::windows
