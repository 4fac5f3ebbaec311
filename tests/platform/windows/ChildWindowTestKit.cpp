/*
 * Builds the window setting that the child-window tests run in and logs what its window procedure
 * receives. SetUp registers one class whose procedure appends to a process-wide log before default
 * handling, creates the parent, pumps messages so that it paints, and then empties the log. A test
 * thus starts with a painted surface and no recorded messages; it makes children in the same
 * class, pumps, and filters the log by message kind.
 */
#include "tests/platform/windows/ChildWindowTestKit.h"

#include "platform/GdiDrawing.h"
#include "platform/WindowPainting.h"

#include <gtest/gtest.h>

namespace windowtest {
namespace {

LRESULT recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Logged before default handling, so messages sent from inside DefWindowProcA come after the
    // one that caused them.
    seenMessages().push_back(Seen{window, message, wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

std::vector<Seen>& seenMessages()
{
    static std::vector<Seen> seen;
    return seen;
}

void ChildWindowFixture::SetUp()
{
    WindowFixture::SetUp();
    seenMessages().clear();
    WNDCLASSEXA c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = recordingProc;
    c.lpszClassName = "childTestClass";
    c.hbrBackground = CreateSolidBrush(kBackground);
    ASSERT_NE(RegisterClassExA(&c), 0);
    RECT outer{0, 0, 300, 200};
    // Grows the client rectangle to the outer one; left and top can go negative, so the sizes
    // passed below are differences.
    AdjustWindowRectEx(&outer, WS_CAPTION, FALSE, 0);
    parent = CreateWindowExA(0, "childTestClass", "parent", WS_CAPTION | WS_VISIBLE, 10, 10, outer.right - outer.left,
                             outer.bottom - outer.top, GetDesktopWindow(), nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    InvalidateRect(parent, nullptr, TRUE);  // the surface starts in the background colour
    pumpAll();
    seenMessages().clear();
}

void ChildWindowFixture::TearDown()
{
    platform::windows::reset();
    WindowFixture::TearDown();
}

HWND ChildWindowFixture::makeChild(int x, int y, int width, int height, int id, DWORD style, HWND owner)
{
    return CreateWindowExA(0, "childTestClass", "child", style, x, y, width, height, owner ? owner : parent,
                           reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
}

void ChildWindowFixture::pumpAll()
{
    MSG m{};
    // A window that is not validated gets WM_PAINT again and again; the limit of 1000 messages
    // ends the loop then.
    for (int guard = 0; guard < 1000 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++guard) DispatchMessageA(&m);
}

std::vector<Seen> ChildWindowFixture::seenOf(UINT message) const
{
    std::vector<Seen> out;
    for (const Seen& s : seenMessages()) {
        if (s.message == message) out.push_back(s);
    }
    return out;
}

}  // namespace windowtest
