// The checker's window listener: every message of the checker's window but
// WM_CLOSE (which the kit's frame takes first) comes here; it answers 0 to
// all, so the default processing always follows.
#pragma once

#include "platform/GameKit.h"

class CheckerApplication;

// Commands (WM_COMMAND, low word of WPARAM) and control ids.
constexpr WORD CMD_SHOW_PROGRESS = 8000;
constexpr WORD CMD_BUILD_CHECKLIST = 8001;
constexpr WORD ID_TREE_VIEW = 8100;
constexpr WORD ID_PROGRESS_BAR = 8101;
constexpr WORD ID_EXIT_BUTTON = 8201;
constexpr WORD ID_START_BUTTON = 8203;

class CheckerWindowHandler : public gamekit::WindowListener {
public:
    // Adds itself to the window's hook list.
    explicit CheckerWindowHandler(CheckerApplication* application);
    LRESULT onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    // Leaves the hook list.
    ~CheckerWindowHandler() override;
    CheckerWindowHandler(const CheckerWindowHandler&) = delete;
    CheckerWindowHandler& operator=(const CheckerWindowHandler&) = delete;

    CheckerApplication* application;

private:
    // The progress bar: 400 x 30 at (125, 180), range 0 to 100, step 1.
    void showProgress(HWND window);
};
