// The tree view of the "SysTreeView32" class: rows of 16 pixels, each with
// its +/- button, dotted lines to its parent and siblings, its 16 x 16
// image and its text in the 12-pixel gothic face; a vertical scroll bar on
// the right when the rows do not fit. The view scrolls by whole rows (the
// first visible row), with the bar, the wheel (three rows a notch) or
// TVM_SELECTITEM with TVGN_FIRSTVISIBLE.
#include "platform/CommonControls.h"
#include "platform/GdiDrawing.h"
#include "platform/ShiftJis.h"
#include "platform/WindowPainting.h"
#include "platform/controls/ControlProcedures.h"

#include <algorithm>
#include <cstring>

namespace platform::controls {
namespace {

constexpr int kRowHeight = 16;
constexpr int kIndent = 19;
constexpr int kImageSize = 16;
constexpr int kScrollBarWidth = 16;
constexpr int kWheelRows = 3;

// Links between nodes are plain pointers that own nothing; TreeState::nodes owns the nodes. A
// node's address is also the item handle given to callers.
struct Node {
    Node* parent = nullptr;
    std::vector<Node*> children;
    std::string text;
    int image = 0;
    int selectedImage = 0;
    LPARAM param = 0;
    bool expanded = false;
};

// The nodes are allocated one by one, so their addresses stay valid when the nodes vector grows.
// Top-level items point to root as their parent, so a TreeState must not be copied or moved once
// it has items.
struct TreeState {
    Node root;  // the invisible parent of the roots
    std::vector<std::unique_ptr<Node>> nodes;
    HIMAGELIST images = nullptr;
    HFONT font = nullptr;
    Node* caret = nullptr;
    int first = 0;  // index of the first shown row among the visible rows
};

ControlStates<TreeState>& states()
{
    static auto* instance = new ControlStates<TreeState>;
    return *instance;
}

// Lists each item before its children and enters expanded ones only, which gives the rows from top
// to bottom as they are shown.
void collectVisible(const Node& parent, std::vector<Node*>* rows)
{
    for (Node* child : parent.children) {
        rows->push_back(child);
        if (child->expanded) collectVisible(*child, rows);
    }
}

// Built afresh on each call, so nothing has to be kept in step when items are added or folded.
// TreeState::first is an index into this list.
std::vector<Node*> visibleRows(TreeState& state)
{
    std::vector<Node*> rows;
    collectVisible(state.root, &rows);
    return rows;
}

// Counts ancestors without the invisible root, the one node whose parent is null. A top-level item
// has depth 0 and its child has depth 1.
int depthOf(const Node* node)
{
    int depth = 0;
    for (const Node* p = node->parent; p != nullptr && p->parent != nullptr; p = p->parent) ++depth;
    return depth;
}

bool hasLaterSibling(const Node* node)
{
    // The node must have a parent, so this may not be asked of the invisible root.
    const std::vector<Node*>& siblings = node->parent->children;
    return !siblings.empty() && siblings.back() != node;
}

// Turns a handle from a message into a node by comparing addresses. An unknown handle gives null
// without being dereferenced, at the cost of a search through all nodes.
Node* nodeOf(TreeState& state, LPARAM item)
{
    for (auto& node : state.nodes) {
        if (reinterpret_cast<LPARAM>(node.get()) == item) return node.get();
    }
    return nullptr;
}

int pageRows(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    // Counts whole rows only: a height of 100 gives 6. At least 1 is returned, so paging always
    // moves and a very low window still has a page.
    return std::max(1, static_cast<int>(client.bottom / kRowHeight));
}

bool needsScrollBar(HWND window, TreeState& state)
{
    return static_cast<int>(visibleRows(state).size()) > pageRows(window);
}

void scrollTo(HWND window, TreeState& state, int first)
{
    int count = static_cast<int>(visibleRows(state).size());
    // The last allowed first row puts the final row at the bottom of the page: 30 rows with a page
    // of 10 allow 0 to 20. When all rows fit, only 0 remains.
    int top = std::max(0, count - pageRows(window));
    first = std::clamp(first, 0, top);
    if (first == state.first) return;
    state.first = first;
    InvalidateRect(window, nullptr, FALSE);
}

void dottedLine(HDC dc, int x1, int y1, int x2, int y2)
{
    // Created once and shared by all tree views, so it must not be deleted after drawing.
    static HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    // Sets every second pixel from the start, with both ends inclusive: 0 to 15 gives dots at 0, 2
    // and so on up to 14. Callers pass equal x or equal y values, since anything else would fill a
    // grid.
    for (int y = y1; y <= y2; y += 2) {
        for (int x = x1; x <= x2; x += 2) {
            RECT dot{x, y, x + 1, y + 1};
            FillRect(dc, &dot, grey);
            if (x1 == x2) break;
        }
        if (y1 == y2) break;
    }
}

void drawExpander(HDC dc, int cx, int cy, bool expanded)
{
    // RECT excludes its right and bottom edges, so this is a 9 by 9 square centred on cx, cy. The
    // inner fill leaves a one-pixel frame, and the vertical bar turns the minus into a plus for a
    // collapsed item.
    RECT box{cx - 4, cy - 4, cx + 5, cy + 5};
    FillRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
    RECT inner{cx - 3, cy - 3, cx + 4, cy + 4};
    FillRect(dc, &inner, GetSysColorBrush(COLOR_WINDOW));
    RECT minus{cx - 2, cy, cx + 3, cy + 1};
    FillRect(dc, &minus, GetSysColorBrush(COLOR_WINDOWTEXT));
    if (!expanded) {
        RECT bar{cx, cy - 2, cx + 1, cy + 3};
        FillRect(dc, &bar, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
}

void drawArrow(HDC dc, const RECT& box, bool up)
{
    RECT face = box;
    DrawEdge(dc, &face, EDGE_RAISED, BF_RECT | BF_ADJUST | BF_MIDDLE);
    int cx = (box.left + box.right) / 2;
    int cy = (box.top + box.bottom) / 2;
    // Four lines of 1, 3, 5 and 7 pixels form the triangle. It grows downwards from its tip for
    // the up arrow and upwards for the down arrow.
    for (int i = 0; i < 4; ++i) {
        int y = up ? cy - 2 + i : cy + 1 - i;
        RECT line{cx - i, y, cx + i + 1, y + 1};
        FillRect(dc, &line, GetSysColorBrush(COLOR_BTNTEXT));
    }
}

// The thumb of the scroll bar between the arrows.
RECT thumbRect(const RECT& client, int count, int page, int first)
{
    // For a client 160 high, 40 rows and a page of 10, the track is 128 high and the thumb 128 *
    // 10 / 40 = 32. First row 15 of at most 30 puts its top at 16 + 96 * 15 / 30 = 64, and row 30
    // puts its bottom at 144, right against the lower arrow. click() uses the same rectangle, so
    // drawing and hit testing agree.
    int trackTop = kScrollBarWidth;
    int trackHeight = std::max(0, static_cast<int>(client.bottom) - 2 * kScrollBarWidth);
    int size = std::max(8, trackHeight * page / std::max(1, count));
    int range = std::max(1, count - page);
    int top = trackTop + (trackHeight - size) * first / range;
    return RECT{client.right - kScrollBarWidth, top, client.right, top + size};
}

void drawScrollBar(HDC dc, const RECT& client, int count, int page, int first)
{
    RECT track{client.right - kScrollBarWidth, 0, client.right, client.bottom};
    FillRect(dc, &track, GetSysColorBrush(COLOR_3DLIGHT));
    drawArrow(dc, RECT{track.left, 0, track.right, kScrollBarWidth}, true);
    drawArrow(dc, RECT{track.left, client.bottom - kScrollBarWidth, track.right, client.bottom}, false);
    RECT thumb = thumbRect(client, count, page, first);
    DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT | BF_ADJUST | BF_MIDDLE);
}

void paint(HWND window, TreeState& state)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (dc == nullptr) return;
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    std::vector<Node*> rows = visibleRows(state);
    int page = pageRows(window);
    bool bar = static_cast<int>(rows.size()) > page;
    bool lines = (GetWindowLongA(window, GWL_STYLE) & TVS_HASLINES) != 0;
    bool buttons = (GetWindowLongA(window, GWL_STYLE) & TVS_HASBUTTONS) != 0;
    bool atRoot = (GetWindowLongA(window, GWL_STYLE) & TVS_LINESATROOT) != 0;
    HGDIOBJ previousFont = state.font != nullptr ? SelectObject(dc, state.font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    // Runs until a row would start below the client area, so a partly visible last row is drawn
    // although pageRows does not count it.
    for (int i = state.first; i < static_cast<int>(rows.size()) && (i - state.first) * kRowHeight < client.bottom;
         ++i) {
        const Node* node = rows[static_cast<size_t>(i)];
        int y = (i - state.first) * kRowHeight;
        int cy = y + kRowHeight / 2;
        // With TVS_LINESATROOT everything moves one column right, which gives top-level items room
        // for a line and a button. click() computes the same offset and has to be changed together
        // with this.
        int depth = depthOf(node) + (atRoot ? 1 : 0);
        int left = depth * kIndent;  // the image's left edge
        if (lines) {
            // Lines of the ancestors that have siblings further down.
            int level = depth - 1;
            // Walks from the parent outwards, one column to the left each time. At depth 3 the
            // node's own line is at x 47, its parent's at 28 and its grandparent's at 9. Without
            // lines at the root, the top-level ancestor reaches level -1 and has no column to draw
            // in.
            for (const Node* a = node->parent; a != nullptr && a->parent != nullptr; a = a->parent) {
                --level;
                if (hasLaterSibling(a) && level >= 0) {
                    int ax = level * kIndent + kIndent / 2;
                    dottedLine(dc, ax, y, ax, y + kRowHeight - 1);
                }
            }
            if (depth > 0) {
                int cx = left - kIndent / 2 - 1;
                // Only the very first top-level item has nothing above it, so its line starts at
                // the middle of the row. Likewise the line of a last sibling ends at the middle.
                bool above = node->parent->parent != nullptr || node != node->parent->children.front();
                dottedLine(dc, cx, above ? y : cy, cx, hasLaterSibling(node) ? y + kRowHeight - 1 : cy);
                dottedLine(dc, cx, cy, left - 2, cy);
            }
        }
        // At depth 0 there is no column left of the item, so no button can be drawn there.
        if (buttons && depth > 0 && !node->children.empty()) drawExpander(dc, left - kIndent / 2 - 1, cy, node->expanded);
        int textLeft = left;
        if (state.images != nullptr) {
            ImageList_Draw(state.images, node == state.caret ? node->selectedImage : node->image, dc, left, y, ILD_NORMAL);
            // The text moves right whenever a list is set, even if the image itself could not be
            // drawn, so the texts of one level stay aligned.
            textLeft += kImageSize + 3;
        }
        SIZE extent{};
        GetTextExtentPoint32A(dc, node->text.c_str(), static_cast<int>(node->text.size()), &extent);
        if (node == state.caret) {
            // The text is measured first because the highlight covers only the text plus one pixel
            // on each side, not the whole row.
            RECT highlight{textLeft - 1, y, textLeft + extent.cx + 1, y + kRowHeight};
            FillRect(dc, &highlight, GetSysColorBrush(COLOR_HIGHLIGHT));
        }
        SetTextColor(dc, GetSysColor(node == state.caret ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        TextOutA(dc, textLeft, y + (kRowHeight - extent.cy) / 2, node->text.c_str(), static_cast<int>(node->text.size()));
    }
    if (previousFont != nullptr) SelectObject(dc, previousFont);
    // Drawn after the rows, so it covers any long text that runs under it.
    if (bar) drawScrollBar(dc, client, static_cast<int>(rows.size()), page, state.first);
    EndPaint(window, &ps);
}

LRESULT insertItem(HWND window, TreeState& state, const TVINSERTSTRUCTA* insert)
{
    if (insert == nullptr) return 0;
    // A null parent and TVI_ROOT both mean the top level. Any other handle must belong to this
    // tree, or nothing is inserted and 0 is returned.
    Node* parent = insert->hParent == nullptr || insert->hParent == TVI_ROOT
                       ? &state.root
                       : nodeOf(state, reinterpret_cast<LPARAM>(insert->hParent));
    if (parent == nullptr) return 0;
    auto node = std::make_unique<Node>();
    node->parent = parent;
    const TVITEMA& item = insert->item;
    if ((item.mask & TVIF_TEXT) != 0 && item.pszText != nullptr) node->text = item.pszText;
    if ((item.mask & TVIF_IMAGE) != 0) node->image = item.iImage;
    if ((item.mask & TVIF_SELECTEDIMAGE) != 0) node->selectedImage = item.iSelectedImage;
    if ((item.mask & TVIF_PARAM) != 0) node->param = item.lParam;
    // Taken before the unique_ptr moves into state.nodes; the node stays at the same address, so
    // the pointer remains valid as child link and handle.
    Node* raw = node.get();
    if (insert->hInsertAfter == TVI_FIRST) {
        parent->children.insert(parent->children.begin(), raw);
    } else {
        // hInsertAfter is only compared with the children's addresses. A match inserts right after
        // that sibling; a value that matches none, such as TVI_LAST, appends at the end.
        auto after = std::find(parent->children.begin(), parent->children.end(),
                               reinterpret_cast<Node*>(insert->hInsertAfter));
        parent->children.insert(after == parent->children.end() ? parent->children.end() : after + 1, raw);
    }
    state.nodes.push_back(std::move(node));
    InvalidateRect(window, nullptr, FALSE);
    return reinterpret_cast<LRESULT>(raw);
}

LRESULT expand(HWND window, TreeState& state, WPARAM how, LPARAM item)
{
    Node* node = nodeOf(state, item);
    if (node == nullptr || node->children.empty()) return FALSE;
    // The low two bits select the action. Values other than expand and collapse flip the current
    // state, as TVE_TOGGLE does.
    bool open = (how & 0x3) == TVE_EXPAND ? true : (how & 0x3) == TVE_COLLAPSE ? false : !node->expanded;
    node->expanded = open;
    // Collapsing can leave fewer rows than the current first row needs, so it is clamped again.
    // scrollTo repaints only when it moves, hence the separate invalidation.
    scrollTo(window, state, state.first);
    InvalidateRect(window, nullptr, FALSE);
    return TRUE;
}

LRESULT selectItem(HWND window, TreeState& state, WPARAM how, LPARAM item)
{
    Node* node = nodeOf(state, item);
    if (how == TVGN_CARET) {
        // A null or unknown item finds no node, so this clears the selection.
        state.caret = node;
        InvalidateRect(window, nullptr, FALSE);
        return TRUE;
    }
    if (how != TVGN_FIRSTVISIBLE || node == nullptr) return FALSE;
    std::vector<Node*> rows = visibleRows(state);
    auto at = std::find(rows.begin(), rows.end(), node);
    // An item under a collapsed parent has no row; the view stays where it is and nothing gets
    // expanded.
    if (at == rows.end()) return FALSE;
    state.first = -1;  // always repaint
    // The item becomes the top row only if a full page follows it. With 30 rows and a page of 10,
    // row 25 leaves the view at row 20.
    scrollTo(window, state, static_cast<int>(at - rows.begin()));
    return TRUE;
}

void click(HWND window, TreeState& state, LPARAM point, bool twice)
{
    int x = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(point)));
    int y = static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(point)));
    RECT client{};
    GetClientRect(window, &client);
    std::vector<Node*> rows = visibleRows(state);
    int page = pageRows(window);
    // Tested before the rows, because the bar lies over their right end. The arrows move by one
    // row and the track above or below the thumb by a page, while a press on the thumb itself does
    // nothing.
    if (static_cast<int>(rows.size()) > page && x >= client.right - kScrollBarWidth) {
        RECT thumb = thumbRect(client, static_cast<int>(rows.size()), page, state.first);
        if (y < kScrollBarWidth) scrollTo(window, state, state.first - 1);
        else if (y >= client.bottom - kScrollBarWidth) scrollTo(window, state, state.first + 1);
        else if (y < thumb.top) scrollTo(window, state, state.first - page);
        else if (y >= thumb.bottom) scrollTo(window, state, state.first + page);
        return;
    }
    // With first row 5, y 40 falls on row 5 + 2 = 7. A negative y needs its own test below, since
    // -5 / 16 rounds to 0 and would hit the first row.
    int index = state.first + y / kRowHeight;
    if (y < 0 || index >= static_cast<int>(rows.size())) return;
    Node* node = rows[static_cast<size_t>(index)];
    bool atRoot = (GetWindowLongA(window, GWL_STYLE) & TVS_LINESATROOT) != 0;
    int left = (depthOf(node) + (atRoot ? 1 : 0)) * kIndent;
    // A double click toggles anywhere on the row, a single click only in the button's column, the
    // kIndent pixels left of the image. For an item without children expand() changes nothing.
    if (twice || (x >= left - kIndent && x < left)) {
        expand(window, state, TVE_TOGGLE, reinterpret_cast<LPARAM>(node));
        return;
    }
    selectItem(window, state, TVGN_CARET, reinterpret_cast<LPARAM>(node));
}

}  // namespace

LRESULT treeViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    TreeState* state = states().follow(window, message);
    if (message == WM_NCCREATE && state != nullptr) {
        state->font = CreateFontA(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FIXED_PITCH | FF_MODERN,
                                  platform::sjisText("ＭＳ ゴシック"));
    }
    if (state == nullptr || message == WM_NCCREATE) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        paint(window, *state);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_DESTROY:
        // The font is freed on WM_DESTROY because on the later WM_NCDESTROY follow() has already
        // dropped the state. The handle is cleared so that nothing selects the deleted font.
        if (state->font != nullptr) DeleteObject(state->font);
        state->font = nullptr;
        return 0;
    case TVM_INSERTITEMA:
        return insertItem(window, *state, reinterpret_cast<const TVINSERTSTRUCTA*>(lParam));
    case TVM_EXPAND:
        return expand(window, *state, wParam, lParam);
    case TVM_GETCOUNT:
        // Counts every item, including those hidden under collapsed parents.
        return static_cast<LRESULT>(state->nodes.size());
    case TVM_GETVISIBLECOUNT:
        // Gives the number of rows that fit in the window, even when the tree has fewer.
        return pageRows(window);
    case TVM_SETIMAGELIST: {
        // The former list is handed back to the caller and not destroyed; the control only borrows
        // its image list.
        HIMAGELIST old = state->images;
        if (wParam == TVSIL_NORMAL) state->images = reinterpret_cast<HIMAGELIST>(lParam);
        InvalidateRect(window, nullptr, FALSE);
        return reinterpret_cast<LRESULT>(old);
    }
    case TVM_SELECTITEM:
        return selectItem(window, *state, wParam, lParam);
    case TVM_GETNEXTITEM: {
        // The root, caret and first-visible queries ignore lParam, so they are answered before the
        // item is looked up.
        if (wParam == TVGN_ROOT) return state->root.children.empty() ? 0 : reinterpret_cast<LRESULT>(state->root.children.front());
        if (wParam == TVGN_CARET) return reinterpret_cast<LRESULT>(state->caret);
        if (wParam == TVGN_FIRSTVISIBLE) {
            std::vector<Node*> rows = visibleRows(*state);
            return state->first < static_cast<int>(rows.size()) ? reinterpret_cast<LRESULT>(rows[static_cast<size_t>(state->first)]) : 0;
        }
        Node* node = nodeOf(*state, lParam);
        if (node == nullptr) return 0;
        if (wParam == TVGN_CHILD) return node->children.empty() ? 0 : reinterpret_cast<LRESULT>(node->children.front());
        if (wParam == TVGN_NEXT) {
            auto& siblings = node->parent->children;
            // The node is in its parent's list, as insertItem puts it there, so at is never the
            // end and at + 1 is valid.
            auto at = std::find(siblings.begin(), siblings.end(), node);
            return at + 1 == siblings.end() ? 0 : reinterpret_cast<LRESULT>(*(at + 1));
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
        click(window, *state, lParam, false);
        return 0;
    case WM_LBUTTONDBLCLK:
        click(window, *state, lParam, true);
        return 0;
    case WM_MOUSEWHEEL: {
        // The high word is signed, and turning the wheel forward is positive and scrolls up: 240
        // makes two notches and moves the first row back by 6.
        int notches = static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(wParam))) / WHEEL_DELTA;
        scrollTo(window, *state, state->first - notches * kWheelRows);
        return 0;
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

namespace {

// Visits every node, unlike collectVisible, and marks those under a collapsed ancestor as not
// visible. The scroll position plays no part in that flag.
void describe(const Node& parent, int depth, bool visible, std::vector<TreeRow>* rows)
{
    for (const Node* child : parent.children) {
        TreeRow row;
        row.depth = depth;
        row.text = child->text;
        row.image = child->image;
        row.selectedImage = child->selectedImage;
        row.expanded = child->expanded;
        row.hasChildren = !child->children.empty();
        row.visible = visible;
        rows->push_back(row);
        describe(*child, depth + 1, visible && child->expanded, rows);
    }
}

}  // namespace

std::vector<TreeRow> treeRows(HWND tree)
{
    std::vector<TreeRow> rows;
    // find() creates no state, so a window that is not a live tree view gives an empty list.
    if (TreeState* state = states().find(tree)) describe(state->root, 0, true, &rows);
    return rows;
}

int treeFirstVisible(HWND tree)
{
    TreeState* state = states().find(tree);
    // Gives -1 for a window without tree state, a value scrollTo never leaves in first.
    return state == nullptr ? -1 : state->first;
}

bool treeHasScrollBar(HWND tree)
{
    TreeState* state = states().find(tree);
    return state != nullptr && needsScrollBar(tree, *state);
}

int treeRowsPerPage(HWND tree) { return pageRows(tree); }

}  // namespace platform::controls
