// BeginPaint, EndPaint, the update regions and UpdateWindow.
#include "platform/GdiDrawing.h"
#include "platform/windows/WindowInternals.h"
#include "platform/WindowPainting.h"
#include "platform/WindowServices.h"
#include "platform/windows/WindowSurface.h"

#include <cstring>

namespace {

// The one-pixel frame of a bordered child, drawn as the system draws its non-client area.
void paintChildFrame(HWND window)
{
    platform::windows::internal::WindowFacts f;
    if (!platform::windows::internal::facts(window, &f) || f.parent == nullptr) return;
    // WS_CAPTION contains the WS_BORDER bit, so a test of the border bit alone would also pick
    // captioned windows.
    if ((f.style & WS_BORDER) == 0 || (f.style & WS_CAPTION) == WS_CAPTION) return;
    HDC dc = GetWindowDC(window);
    if (dc == nullptr) return;
    LONG width = f.rect.right - f.rect.left;
    LONG height = f.rect.bottom - f.rect.top;
    HBRUSH frame = GetSysColorBrush(COLOR_WINDOWFRAME);
    // For a 100 by 50 child these are rows 0 and 49 and columns 0 and 99, as FillRect leaves out
    // the right and bottom edges.
    RECT edges[4] = {{0, 0, width, 1}, {0, height - 1, width, height}, {0, 0, 1, height}, {width - 1, 0, width, height}};
    for (const RECT& r : edges) FillRect(dc, &r, frame);
    ReleaseDC(window, dc);
}

}  // namespace

HDC BeginPaint(HWND window, PAINTSTRUCT* paint)
{
    if (paint == nullptr) return nullptr;
    RECT update{};
    bool erase = false;
    // The region is gone from here on, even if no drawing context can be opened below, so the same
    // WM_PAINT does not come back for ever.
    if (!platform::windows::internal::takeUpdate(window, &update, &erase)) return nullptr;
    paintChildFrame(window);
    HDC dc = platform::windows::surface::open(window, false, &update);
    if (dc == nullptr) return nullptr;
    std::memset(paint, 0, sizeof *paint);
    paint->hdc = dc;
    paint->rcPaint = update;
    // A handler that answers 0 has not erased the background, and fErase passes that on to the
    // caller. The message carries the context, so it has to be open by now.
    if (erase) paint->fErase = SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
    return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint)
{
    if (paint == nullptr) return FALSE;
    ReleaseDC(window, paint->hdc);
    return TRUE;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase)
{
    // Null means all top-level windows; rect is ignored then and their whole client areas become
    // invalid.
    if (window == nullptr) {
        for (HWND top : platform::windows::topLevelWindows()) {
            platform::windows::internal::invalidate(top, nullptr, erase != FALSE);
        }
        return TRUE;
    }
    if (!IsWindow(window)) return FALSE;
    platform::windows::internal::invalidate(window, rect, erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect)
{
    if (!IsWindow(window)) return FALSE;
    platform::windows::internal::validate(window, rect);
    return TRUE;
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL /*erase*/)
{
    RECT update{};
    bool any = platform::windows::internal::updateRect(window, &update);
    if (rect != nullptr) *rect = any ? update : RECT{0, 0, 0, 0};
    return any ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window)
{
    if (!IsWindow(window)) return FALSE;
    RECT update{};
    // WM_PAINT goes straight to the procedure, past the queue. A window that is hidden or has
    // nothing invalid gets none, and the call still succeeds.
    if (platform::windows::internal::updateRect(window, &update) && IsWindowVisible(window)) {
        SendMessageA(window, WM_PAINT, 0, 0);
    }
    return TRUE;
}
