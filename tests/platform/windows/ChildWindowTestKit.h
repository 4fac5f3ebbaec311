// A parent window for the tests of child windows, painting and controls: a
// 300 x 200 client area on a captioned window of a class with a recording
// procedure and a solid background brush; every message a window procedure
// gets is recorded.
#pragma once

#include "platform/WindowServices.h"
#include "tests/support/WindowFixture.h"

#include <vector>

namespace windowtest {

struct Seen {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class ChildWindowFixture : public testsupport::WindowFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A child of the parent (or of another window) in the recording class.
    HWND makeChild(int x, int y, int width, int height, int id, DWORD style = WS_CHILD | WS_VISIBLE,
                   HWND parent = nullptr);
    // Takes and dispatches every waiting message (paints included).
    void pumpAll();
    // The messages seen so far of one kind.
    std::vector<Seen> seenOf(UINT message) const;

    HWND parent = nullptr;
    static constexpr COLORREF kBackground = 0x00336699;  // red 0x99, green 0x66, blue 0x33
    static constexpr std::uint32_t kBackgroundPixel = 0x996633;
};

// Everything the window procedures got, for all tests in the program.
std::vector<Seen>& seenMessages();

inline LPARAM point(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

}  // namespace windowtest
