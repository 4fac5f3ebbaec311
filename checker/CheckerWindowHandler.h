// The checker's window listener: every message of the checker's window but
// WM_CLOSE (which the kit's frame takes first) comes here; it answers 0 to
// all, so the default processing always follows. It paints the background
// and the status texts, makes the progress bar, builds the check list and
// serves the exit and start buttons.
#pragma once

#include "platform/CommonControls.h"
#include "platform/FontServices.h"
#include "platform/GameKit.h"

class CheckerApplication;

// Commands (WM_COMMAND, low word of WPARAM) and control ids.
constexpr WORD CMD_SHOW_PROGRESS = 8000;
constexpr WORD CMD_BUILD_CHECKLIST = 8001;
constexpr WORD ID_TREE_VIEW = 8100;
constexpr WORD ID_PROGRESS_BAR = 8101;
constexpr WORD ID_EXIT_BUTTON = 8201;
constexpr WORD ID_START_BUTTON = 8203;

// The verdict of a line, also its image in the tree's image list.
enum Verdict : int {
    VERDICT_CATEGORY = 0,
    VERDICT_NORMAL = 1,
    VERDICT_WARNING = 2,
    VERDICT_ERROR = 3,
};

class CheckerWindowHandler : public gamekit::WindowListener {
public:
    // Adds itself to the window's hook list.
    explicit CheckerWindowHandler(CheckerApplication* application);
    LRESULT onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    // Leaves the hook list.
    ~CheckerWindowHandler() override;
    CheckerWindowHandler(const CheckerWindowHandler&) = delete;
    CheckerWindowHandler& operator=(const CheckerWindowHandler&) = delete;

    // The gothic face at that height (the caller deletes it).
    static HFONT makeFont(int height);
    // The bitmap of the module copied to (0, 0) at its own size.
    void drawBackground(HDC dc, int bitmapId);

    CheckerApplication* application;

private:
    void paint(HWND window);
    // The progress bar: 400 x 30 at (125, 180), range 0 to 100, step 1.
    void showProgress(HWND window);
    void buildChecklist(HWND window);
    void askToExit();
    void startGame();

    // Appends a line (Shift-JIS text) as the last child of the parent (null: a root).
    HTREEITEM addLine(HTREEITEM parent, const char* text, int image);
    void expand(HTREEITEM item);
    void addOs(HTREEITEM root);
    void addCpu(HTREEITEM root);
    void addMemory(HTREEITEM root);
    void addDirectX(HTREEITEM root);
};

namespace checker {

// The path the start button starts: the checker program's directory
// followed by "dresmul.exe" (Shift-JIS).
std::string gamePath();

}  // namespace checker
