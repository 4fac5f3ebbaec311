// Between the window surfaces and the GDI drawing calls. Not for own code.
#pragma once

#include "platform/WinTypes.h"

#include <cstdint>
#include <functional>

namespace platform::windows::surface {

// What a window context may draw on, under the surface lock.
struct Canvas {
    std::uint32_t* pixels = nullptr;  // the whole surface, 0x00RRGGBB
    int pitch = 0;                    // in pixels
    int width = 0;
    int height = 0;
    POINT origin{};  // the context's (0, 0) on the surface
    RECT clip{};     // surface pixels the context may change
};

// A context on a window: its client area (or its whole window rectangle),
// clipped by its ancestors and, when given, to the update box (client
// coordinates). Null for an unknown window.
HDC open(HWND window, bool wholeWindow, const RECT* update);
// Ends a window context; false for another context.
bool release(HDC dc);
// Runs the drawing on the canvas of a window context; false for another context.
bool withCanvas(HDC dc, const std::function<void(Canvas&)>& draw);

}  // namespace platform::windows::surface
