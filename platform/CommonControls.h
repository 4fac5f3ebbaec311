// The system's control classes as child windows: push buttons ("BUTTON"),
// the progress bar and the tree view. They need no registration, paint
// themselves on the window surface in the classic look and report to their
// parent with WM_COMMAND.
#pragma once

#include "platform/WindowServices.h"

#include <cstdint>
#include <string>
#include <vector>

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

// Image lists: pictures of one size, added from icons.
constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR8 = 0x0008;
HIMAGELIST ImageList_Create(int width, int height, UINT flags, int initial, int grow);
// The index of the new image; -1 for an unknown list or icon.
int ImageList_AddIcon(HIMAGELIST list, HICON icon);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
BOOL ImageList_Destroy(HIMAGELIST list);
constexpr UINT ILD_NORMAL = 0;

// Tree view.
struct _TREEITEM;
using HTREEITEM = _TREEITEM*;
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFE));

constexpr DWORD TVS_HASBUTTONS = 0x0001;
constexpr DWORD TVS_HASLINES = 0x0002;
constexpr DWORD TVS_LINESATROOT = 0x0004;
constexpr DWORD TVS_DISABLEDRAGDROP = 0x0010;

constexpr UINT TVIF_TEXT = 0x0001;
constexpr UINT TVIF_IMAGE = 0x0002;
constexpr UINT TVIF_PARAM = 0x0004;
constexpr UINT TVIF_STATE = 0x0008;
constexpr UINT TVIF_HANDLE = 0x0010;
constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;

struct TVITEMA {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
};

struct TVINSERTSTRUCTA {
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;
    TVITEMA item;
};

constexpr UINT TV_FIRST = 0x1100;
constexpr UINT TVM_INSERTITEMA = TV_FIRST + 0;   // LPARAM: TVINSERTSTRUCTA*; returns the item
constexpr UINT TVM_EXPAND = TV_FIRST + 2;        // WPARAM: TVE_*, LPARAM: the item
constexpr UINT TVM_GETCOUNT = TV_FIRST + 5;
constexpr UINT TVM_SETIMAGELIST = TV_FIRST + 9;  // WPARAM: TVSIL_NORMAL, LPARAM: the list; returns the old one
constexpr UINT TVM_GETNEXTITEM = TV_FIRST + 10;  // WPARAM: TVGN_*, LPARAM: the item
constexpr UINT TVM_SELECTITEM = TV_FIRST + 11;   // WPARAM: TVGN_CARET or TVGN_FIRSTVISIBLE, LPARAM: the item
constexpr UINT TVM_GETITEMA = TV_FIRST + 12;
constexpr UINT TVM_GETVISIBLECOUNT = TV_FIRST + 16;

constexpr WPARAM TVE_COLLAPSE = 0x0001;
constexpr WPARAM TVE_EXPAND = 0x0002;
constexpr WPARAM TVE_TOGGLE = 0x0003;
constexpr WPARAM TVSIL_NORMAL = 0;
constexpr WPARAM TVGN_ROOT = 0x0000;
constexpr WPARAM TVGN_NEXT = 0x0001;
constexpr WPARAM TVGN_CHILD = 0x0004;
constexpr WPARAM TVGN_FIRSTVISIBLE = 0x0005;
constexpr WPARAM TVGN_CARET = 0x0009;

constexpr UINT TVIS_EXPANDED = 0x0020;
constexpr UINT TVIS_SELECTED = 0x0002;

namespace platform::controls {

// What a tree view holds, for tests: every item in display order (children
// after their parent, collapsed ones included).
struct TreeRow {
    int depth = 0;      // 0 for a root
    std::string text;   // Shift-JIS
    int image = -1;
    int selectedImage = -1;
    bool expanded = false;
    bool hasChildren = false;
    bool visible = false;  // every ancestor expanded
};
std::vector<TreeRow> treeRows(HWND tree);
// Index in the visible rows of the first row shown; -1 for another window.
int treeFirstVisible(HWND tree);
// Whether the vertical scroll bar is shown, and the rows the view has room for.
bool treeHasScrollBar(HWND tree);
int treeRowsPerPage(HWND tree);
// The images of an image list.
int imageCount(HIMAGELIST list);

}  // namespace platform::controls
