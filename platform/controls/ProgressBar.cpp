// The progress bar of the "msctls_progress32" class.
#include "platform/CommonControls.h"
#include "platform/GdiDrawing.h"
#include "platform/WindowPainting.h"
#include "platform/controls/ControlProcedures.h"

#include <algorithm>

namespace platform::controls {
namespace {

// The position is kept within low and high; paint relies on this for a fill that is neither
// negative nor wider than the bar.
struct ProgressState {
    int low = 0;
    int high = 100;
    int position = 0;
    int step = 10;
};

ControlStates<ProgressState>& states()
{
    static auto* instance = new ControlStates<ProgressState>;
    return *instance;
}

void setPosition(HWND window, ProgressState* state, int position)
{
    // std::clamp needs its lower bound not to exceed the upper one. Taking the larger of low and
    // high ensures that, and a reversed range pins the position to low.
    position = std::clamp(position, state->low, std::max(state->low, state->high));
    if (position == state->position) return;
    state->position = position;
    InvalidateRect(window, nullptr, FALSE);
}

// A step past the top starts over from the bottom.
int stepped(const ProgressState& state)
{
    long next = static_cast<long>(state.position) + state.step;
    long span = static_cast<long>(state.high) - state.low;
    // An empty or reversed range has nowhere to step to, and a span of zero would make the
    // remainders below divide by zero.
    if (span <= 0) return state.low;
    // With range 0 to 100 and step 10, position 95 gives 105 and wraps to 5, while 90 gives
    // exactly 100 and stays there. A negative step wraps the other way: -5 becomes 95.
    if (next > state.high) next = state.low + (next - state.low) % span;
    if (next < state.low) next = state.high - (state.low - next) % span;
    return static_cast<int>(next);
}

void paint(HWND window, const ProgressState& state)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (dc == nullptr) return;
    RECT r{};
    GetClientRect(window, &r);
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    long span = static_cast<long>(state.high) - state.low;
    if (span > 0 && r.right > r.left) {
        // Multiplied in 64 bits before dividing, which keeps both range and precision: 200 pixels
        // at position 30 of 0 to 100 fill 60.
        LONG filled = static_cast<LONG>((static_cast<long long>(r.right - r.left) * (state.position - state.low)) / span);
        HBRUSH bar = GetSysColorBrush(COLOR_HIGHLIGHT);
        if ((GetWindowLongA(window, GWL_STYLE) & PBS_SMOOTH) != 0) {
            RECT part{r.left, r.top, r.left + filled, r.bottom};
            FillRect(dc, &part, bar);
        } else {
            // Whole blocks two thirds of the bar's height wide, two pixels apart, up to the position.
            LONG block = std::max<LONG>(1, (r.bottom - r.top) * 2 / 3);
            // A block is drawn once the fill covers about half of it. With an inner height of 18 a
            // block is 12 wide; for a fill of 60 from left edge 0, blocks start at 1, 15, 29 and
            // 43, and the one at 57 is left out because 69 exceeds 66.
            for (LONG x = r.left + 1; x + block <= r.left + filled + block / 2 && x < r.right; x += block + 2) {
                RECT part{x, r.top + 1, std::min(x + block, r.right - 1), r.bottom - 1};
                FillRect(dc, &part, bar);
            }
        }
    }
    EndPaint(window, &ps);
}

}  // namespace

LRESULT progressBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ProgressState* state = states().follow(window, message);
    if (state == nullptr || message == WM_NCCREATE) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        paint(window, *state);
        return 0;
    case WM_ERASEBKGND:
        // paint fills the whole client area, so erasing first would only add flicker.
        return 1;
    case PBM_SETRANGE: {
        // Packed before the fields change: the old low end in the low word and the old high end in
        // the high word.
        LRESULT previous = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(state->low), static_cast<WORD>(state->high)));
        state->low = LOWORD(static_cast<DWORD_PTR>(lParam));
        state->high = HIWORD(static_cast<DWORD_PTR>(lParam));
        // setPosition is not used here because it skips the repaint when the position stays the
        // same, yet a new range alters the filled share even then.
        int position = std::clamp(state->position, state->low, std::max(state->low, state->high));
        state->position = position;
        InvalidateRect(window, nullptr, FALSE);
        return previous;
    }
    case PBM_SETPOS: {
        int previous = state->position;
        setPosition(window, state, static_cast<int>(wParam));
        return previous;
    }
    case PBM_SETSTEP: {
        int previous = state->step;
        state->step = static_cast<int>(static_cast<INT_PTR>(wParam));
        return previous;
    }
    case PBM_STEPIT: {
        int previous = state->position;
        // stepped() wraps the value into the range first, so the clamp in setPosition does not
        // hold it at the top.
        setPosition(window, state, stepped(*state));
        return previous;
    }
    case PBM_GETPOS:
        return state->position;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace platform::controls
