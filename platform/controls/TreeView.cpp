// The tree view of the "SysTreeView32" class: for now an empty list on the
// window colour inside the frame its WS_BORDER gives it.
#include "platform/CommonControls.h"
#include "platform/GdiDrawing.h"
#include "platform/WindowPainting.h"
#include "platform/controls/ControlProcedures.h"

namespace platform::controls {

LRESULT treeViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        if (dc == nullptr) return 0;
        RECT r{};
        GetClientRect(window, &r);
        FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
        EndPaint(window, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace platform::controls
