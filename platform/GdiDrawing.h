// GDI drawing on window contexts: brushes, rectangles, 3-D edges and text.
//
// The drawing lands on the window surface (platform/WindowPainting.h); on a
// memory context, which holds no picture here, it succeeds and draws
// nothing. Text is drawn with the context's font (platform/FontServices.h),
// anti-aliased from its 8-bit glyphs, the top of the character cell at y.
// The system colours are those of the classic Windows scheme.
#pragma once

#include "platform/FontServices.h"
#include "platform/WindowServices.h"  // HBRUSH
#include "platform/WinTypes.h"

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b)
{
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// System colours.
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;

// DrawEdge.
constexpr UINT BDR_RAISEDOUTER = 0x0001;
constexpr UINT BDR_SUNKENOUTER = 0x0002;
constexpr UINT BDR_RAISEDINNER = 0x0004;
constexpr UINT BDR_SUNKENINNER = 0x0008;
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x0001;
constexpr UINT BF_TOP = 0x0002;
constexpr UINT BF_RIGHT = 0x0004;
constexpr UINT BF_BOTTOM = 0x0008;
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr UINT BF_MIDDLE = 0x0800;
constexpr UINT BF_ADJUST = 0x2000;

DWORD GetSysColor(int index);
// Brushes of the system colours; they are never deleted.
HBRUSH GetSysColorBrush(int index);
HBRUSH CreateSolidBrush(COLORREF colour);
// A brush handle converts to a GDI object as it does on Windows.
inline BOOL DeleteObject(HBRUSH brush) { return DeleteObject(reinterpret_cast<HGDIOBJ>(brush)); }

COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF SetBkColor(HDC dc, COLORREF colour);
int SetBkMode(HDC dc, int mode);

// The right and bottom edges are outside the rectangle.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// The edges drawn inside the rectangle; BF_ADJUST moves the rectangle inside them.
BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags);
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count);

namespace platform::gdi {

// The colour of a stock, system-colour or solid brush; false for any other handle.
bool brushColour(HBRUSH brush, COLORREF* colour);
// Deletes a solid brush (DeleteObject); true for every brush handle.
bool deleteBrush(HGDIOBJ object);
bool isBrush(HGDIOBJ object);
// Solid brushes alive (tests).
int liveBrushes();
// Forgets the drawing attributes of a context (its colours and mode).
void forgetContext(HDC dc);

}  // namespace platform::gdi
