// The system's control classes as child windows: push buttons ("BUTTON"),
// the progress bar and the tree view. They need no registration, paint
// themselves on the window surface in the classic look and report to their
// parent with WM_COMMAND.
#pragma once

#include "platform/WindowServices.h"

inline constexpr char WC_BUTTONA[] = "Button";
inline constexpr char PROGRESS_CLASSA[] = "msctls_progress32";
inline constexpr char WC_TREEVIEWA[] = "SysTreeView32";

struct HIMAGELIST__;
using HIMAGELIST = HIMAGELIST__*;

// The classes are there from the start; kept for the call's shape.
void InitCommonControls();

// Push buttons: a click (left button pressed and released over the button)
// sends WM_COMMAND (low word the control id, high word BN_CLICKED, LPARAM the
// button) to the parent; BM_CLICK does the same at once.
constexpr DWORD BS_PUSHBUTTON = 0x00000000;
constexpr WORD BN_CLICKED = 0;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_CLICK = 0x00F5;
constexpr LRESULT BST_PUSHED = 0x0004;

// Progress bar: range 0 to 100, step 10 and position 0 to begin with. The
// position stays inside the range; a step beyond the top starts over from
// the bottom. PBS_SMOOTH fills continuously instead of in blocks.
constexpr DWORD PBS_SMOOTH = 0x01;
constexpr UINT PBM_SETRANGE = WM_USER + 1;  // LPARAM: low word minimum, high word maximum; returns the old pair
constexpr UINT PBM_SETPOS = WM_USER + 2;    // returns the old position
constexpr UINT PBM_SETSTEP = WM_USER + 4;   // returns the old step
constexpr UINT PBM_STEPIT = WM_USER + 5;    // returns the old position
constexpr UINT PBM_GETPOS = WM_USER + 8;
