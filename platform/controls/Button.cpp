// The push button of the "BUTTON" class.
#include "platform/CommonControls.h"
#include "platform/GdiDrawing.h"
#include "platform/WindowPainting.h"
#include "platform/controls/ControlProcedures.h"

namespace platform::controls {
namespace {

struct ButtonState {
    bool pressed = false;   // drawn pushed in
    bool tracking = false;  // the left button went down on it and is still down
    HFONT font = nullptr;   // null: the system font
};

ControlStates<ButtonState>& states()
{
    // The object is never deleted, so its destructor does not run at exit while windows may still
    // use their states.
    static auto* instance = new ControlStates<ButtonState>;
    return *instance;
}

void notifyParent(HWND window)
{
    HWND parent = GetParent(window);
    if (parent == nullptr) return;
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(window)), BN_CLICKED),
                 reinterpret_cast<LPARAM>(window));
}

bool inside(HWND window, LPARAM point)
{
    RECT client{};
    GetClientRect(window, &client);
    // The coordinates are signed 16-bit values. With the mouse captured they can lie left of or
    // above the button: 0xFFFF must become -1, not 65535.
    LONG x = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(point)));
    LONG y = static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(point)));
    return x >= client.left && x < client.right && y >= client.top && y < client.bottom;
}

void setPressed(HWND window, ButtonState* state, bool pressed)
{
    // Mouse moves call this again and again while the button is held, so only a real change causes
    // a repaint.
    if (state->pressed == pressed) return;
    state->pressed = pressed;
    InvalidateRect(window, nullptr, FALSE);
}

void paint(HWND window, const ButtonState& state)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (dc == nullptr) return;
    RECT r{};
    GetClientRect(window, &r);
    int shift = 0;
    if (state.pressed) {
        // Pushed: a dark frame and a shadow line inside it, the label one pixel down and right.
        DrawEdge(dc, &r, BDR_SUNKENOUTER | BDR_SUNKENINNER, BF_RECT | BF_ADJUST);
        // The sunken edge is drawn without BF_MIDDLE and leaves the inside untouched, so the face
        // is filled here. The raised edge below fills it itself.
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        shift = 1;
    } else {
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST | BF_MIDDLE);
    }
    char text[256];
    int length = GetWindowTextA(window, text, sizeof text);
    if (length > 0) {
        HGDIOBJ font = state.font != nullptr ? state.font : GetStockObject(SYSTEM_FONT);
        HGDIOBJ previous = font != nullptr ? SelectObject(dc, font) : nullptr;
        SIZE extent{};
        GetTextExtentPoint32A(dc, text, length, &extent);
        // r has been shrunk by DrawEdge, so the whole client area is fetched again for centring.
        // In a client 80 wide, a label of 40 starts at x 20, or at 21 when pushed.
        RECT client{};
        GetClientRect(window, &client);
        int x = (client.right - extent.cx) / 2 + shift;
        int y = (client.bottom - extent.cy) / 2 + shift;
        SetBkMode(dc, TRANSPARENT);
        bool disabled = (GetWindowLongA(window, GWL_STYLE) & WS_DISABLED) != 0;
        SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
        TextOutA(dc, x, y, text, length);
        if (previous != nullptr) SelectObject(dc, previous);
    }
    EndPaint(window, &ps);
}

}  // namespace

LRESULT buttonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // follow() creates the state on WM_NCCREATE and drops it on WM_NCDESTROY. Both messages still
    // go to DefWindowProcA, which the window's creation and destruction need.
    ButtonState* state = states().follow(window, message);
    if (state == nullptr || message == WM_NCCREATE) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        paint(window, *state);
        return 0;
    case WM_ERASEBKGND:
        return 1;  // the painting covers the whole button
    // In a window class that reports double clicks, the second press of a fast pair arrives as
    // WM_LBUTTONDBLCLK. Treating it as a press lets both clicks count.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // With the capture, moves and the release reach this window even outside it, so tracking
        // cannot be left set by a release elsewhere.
        SetCapture(window);
        state->tracking = true;
        setPressed(window, state, true);
        return 0;
    case WM_MOUSEMOVE:
        // Dragging off the button draws it raised and dragging back pushes it in again, while
        // tracking stays set throughout.
        if (state->tracking) setPressed(window, state, inside(window, lParam));
        return 0;
    case WM_LBUTTONUP: {
        if (!state->tracking) return 0;
        state->tracking = false;
        ReleaseCapture();
        // Must be worked out before setPressed clears pressed. The parent is told last, since its
        // handler may destroy this window and state with it; nothing touches state afterwards.
        bool click = state->pressed && inside(window, lParam);
        setPressed(window, state, false);
        if (click) notifyParent(window);
        return 0;
    }
    case BM_CLICK:
        notifyParent(window);
        return 0;
    case BM_GETSTATE:
        return state->pressed ? BST_PUSHED : 0;
    case BM_SETSTATE:
        setPressed(window, state, wParam != 0);
        return 0;
    case WM_SETFONT:
        // Only the handle is kept, and it is never deleted here, so the font has to outlive its
        // use by the button.
        state->font = reinterpret_cast<HFONT>(wParam);
        if (lParam != 0) InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace platform::controls
