// The tree view with items: the model of its rows, expanding and
// collapsing, the first visible row with the scroll bar and the wheel, and
// what it draws (images, +/- buttons, the bar).
#include "platform/CommonControls.h"
#include "platform/GdiBitmaps.h"
#include "platform/ShiftJis.h"
#include "platform/WindowPainting.h"
#include "tests/window/ChildWindowTestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::controls::TreeRow;

constexpr WORD kRedIcon = 901;
constexpr WORD kBlueIcon = 902;
constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT;

platform::resources::Picture solidIcon(std::uint32_t colour)
{
    platform::resources::Picture picture;
    picture.width = 16;
    picture.height = 16;
    picture.pixels.assign(256, 0xFF000000 | colour);
    picture.pixels[0] = 0;  // a transparent corner
    return picture;
}

class TreeViewTest : public windowtest::ChildWindowFixture {
protected:
    void SetUp() override
    {
        ChildWindowFixture::SetUp();
        platform::resources::addIcon(kRedIcon, solidIcon(0xFF0000));
        platform::resources::addIcon(kBlueIcon, solidIcon(0x0000FF));
        // 16-pixel rows: 6 fit in the 100-pixel client area (102 with the border).
        tree = CreateWindowExA(0, WC_TREEVIEWA, "", kStyle, 60, 25, 200, 102, parent,
                               reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(8100)), nullptr, nullptr);
        ASSERT_NE(tree, nullptr);
        images = ImageList_Create(16, 16, ILC_COLOR8 | ILC_MASK, 2, 0);
        ASSERT_EQ(ImageList_AddIcon(images, LoadIconA(nullptr, MAKEINTRESOURCEA(kRedIcon))), 0);
        ASSERT_EQ(ImageList_AddIcon(images, LoadIconA(nullptr, MAKEINTRESOURCEA(kBlueIcon))), 1);
        EXPECT_EQ(ImageList_AddIcon(images, LoadIconA(nullptr, MAKEINTRESOURCEA(999))), -1);
        SendMessageA(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
    }
    void TearDown() override
    {
        DestroyWindow(tree);
        ImageList_Destroy(images);
        ChildWindowFixture::TearDown();
    }
    HTREEITEM add(HTREEITEM parentItem, const char* text, int image)
    {
        TVINSERTSTRUCTA insert{};
        insert.hParent = parentItem;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        insert.item.pszText = const_cast<LPSTR>(text);
        insert.item.iImage = image;
        insert.item.iSelectedImage = image;
        return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    }
    // Two roots of four lines each.
    void fill()
    {
        for (const char* root : {"first", "second"}) {
            HTREEITEM item = add(TVI_ROOT, root, 0);
            roots.push_back(item);
            for (int i = 0; i < 4; ++i) add(item, (std::string(root) + " line " + std::to_string(i)).c_str(), 1);
        }
    }
    std::vector<std::string> visibleTexts() const
    {
        std::vector<std::string> out;
        for (const TreeRow& row : platform::controls::treeRows(tree))
            if (row.visible) out.push_back(row.text);
        return out;
    }
    std::uint32_t pixel(int x, int y) const { return platform::windows::surfacePixel(parent, x, y); }
    static LPARAM at(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

    HWND tree = nullptr;
    HIMAGELIST images = nullptr;
    std::vector<HTREEITEM> roots;
};

TEST_F(TreeViewTest, ItemsFollowTheirParentsAndShowWhenExpanded)
{
    fill();
    EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 10);
    EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(platform::controls::treeHasScrollBar(tree));
    EXPECT_TRUE(SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(roots[0])));
    EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"first", "first line 0", "first line 1", "first line 2",
                                                        "first line 3", "second"}));
    auto rows = platform::controls::treeRows(tree);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0].depth, 0);
    EXPECT_TRUE(rows[0].expanded);
    EXPECT_TRUE(rows[0].hasChildren);
    EXPECT_EQ(rows[1].depth, 1);
    EXPECT_EQ(rows[1].image, 1);
    EXPECT_FALSE(rows[6].visible);  // under the collapsed second root
    // A line without children does not expand.
    HTREEITEM child = reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(roots[0])));
    EXPECT_FALSE(SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(child)));
    EXPECT_TRUE(SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(roots[0])));
    EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(TreeViewTest, TheFirstVisibleRowScrollsWithinTheRows)
{
    fill();
    for (HTREEITEM root : roots) SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    ASSERT_EQ(platform::controls::treeRowsPerPage(tree), 6);
    EXPECT_TRUE(platform::controls::treeHasScrollBar(tree));
    EXPECT_EQ(platform::controls::treeFirstVisible(tree), 0);
    // The second root: row 5, and 10 rows leave room for a first row of at most 4.
    EXPECT_TRUE(SendMessageA(tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(roots[1])));
    EXPECT_EQ(platform::controls::treeFirstVisible(tree), 4);
    EXPECT_TRUE(SendMessageA(tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(roots[0])));
    EXPECT_EQ(platform::controls::treeFirstVisible(tree), 0);
    // The wheel: three rows a notch, down with a negative delta.
    SendMessageA(tree, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_EQ(platform::controls::treeFirstVisible(tree), 3);
    SendMessageA(tree, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_EQ(platform::controls::treeFirstVisible(tree), 4);
    SendMessageA(tree, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA * 2), 0);
    EXPECT_EQ(platform::controls::treeFirstVisible(tree), 0);
    // The bar's arrows: the lower one a row down, the upper one a row up.
    SendMessageA(tree, WM_LBUTTONDOWN, MK_LBUTTON, at(190, 95));
    EXPECT_EQ(platform::controls::treeFirstVisible(tree), 1);
    SendMessageA(tree, WM_LBUTTONDOWN, MK_LBUTTON, at(190, 3));
    EXPECT_EQ(platform::controls::treeFirstVisible(tree), 0);
    // Collapsing near the end pulls the view back up.
    SendMessageA(tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(roots[1]));
    SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(roots[1]));
    EXPECT_EQ(platform::controls::treeFirstVisible(tree), 0);
    EXPECT_FALSE(platform::controls::treeHasScrollBar(tree));
}

TEST_F(TreeViewTest, AClickOnTheButtonTogglesARoot)
{
    fill();
    // The first root's button is in the first 19 pixels of its row.
    SendMessageA(tree, WM_LBUTTONDOWN, MK_LBUTTON, at(9, 8));
    EXPECT_EQ(visibleTexts().size(), 6u);
    SendMessageA(tree, WM_LBUTTONDOWN, MK_LBUTTON, at(9, 8));
    EXPECT_EQ(visibleTexts().size(), 2u);
    // A double click on the text toggles too.
    SendMessageA(tree, WM_LBUTTONDBLCLK, MK_LBUTTON, at(60, 24));
    EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"first", "second", "second line 0", "second line 1",
                                                        "second line 2", "second line 3"}));
}

TEST_F(TreeViewTest, RowsDrawTheirButtonsImagesAndTheBar)
{
    fill();
    for (HTREEITEM root : roots) SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    pumpAll();
    // Inside the border (61, 26): row 0's button centred at (9, 8), its image at x 19, a line's image at x 38.
    const int ox = 61, oy = 26;
    EXPECT_EQ(pixel(ox + 9 - 4, oy + 8), 0x808080u);   // the button's frame
    EXPECT_EQ(pixel(ox + 9 - 1, oy + 8), 0x000000u);   // its minus
    EXPECT_EQ(pixel(ox + 9, oy + 8 - 2), 0xFFFFFFu);   // no plus bar: expanded
    EXPECT_EQ(pixel(ox + 19 + 8, oy + 8), 0xFF0000u);  // the root's image
    EXPECT_EQ(pixel(ox + 19, oy), 0xFFFFFFu);          // the image's transparent corner
    EXPECT_EQ(pixel(ox + 38 + 8, oy + 16 + 8), 0x0000FFu);
    // The bar at the right edge: the face of the upper arrow.
    EXPECT_EQ(pixel(ox + 198 - 8, oy + 2), 0xD4D0C8u);
    // Collapsed: the plus shows its bar.
    SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(roots[0]));
    pumpAll();
    EXPECT_EQ(pixel(ox + 9, oy + 8 - 2), 0x000000u);
}

}  // namespace
