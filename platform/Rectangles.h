// Rectangle arithmetic of the window layer (right and bottom edges outside).
#pragma once

#include "platform/WinTypes.h"

#include <algorithm>

namespace platform::rects {

inline bool empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

inline bool contains(const RECT& r, LONG x, LONG y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

inline RECT offset(const RECT& r, LONG dx, LONG dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// The common part; an empty result is {0, 0, 0, 0}.
inline RECT intersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return empty(r) ? RECT{0, 0, 0, 0} : r;
}

// The bounding box of both; an empty rectangle adds nothing.
inline RECT unite(const RECT& a, const RECT& b)
{
    if (empty(a)) return b;
    if (empty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

}  // namespace platform::rects
