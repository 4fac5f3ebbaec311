// The checker's application object: it lives on the kit's worker thread for
// the whole run, holds the gathered facts and drives the progress animation
// that leads to the check list, one step of its loop per frame at 60 frames
// per second.
#pragma once

#include "checker/CheckerWindowHandler.h"
#include "checker/SystemInfo.h"
#include "platform/CommonControls.h"
#include "platform/GameKit.h"

#include <string>

enum CheckerUiState : int {
    UI_GATHERING = 1,   // the progress bar runs
    UI_SWITCHING = 2,   // the list is being built
    UI_LIST_READY = 4,  // the list is built, the start button is due
    UI_IDLE = 5,        // the start button is there
};

class CheckerApplication : public gamekit::Application {
public:
    // Joins the window's hook list and gathers the facts (this takes about a
    // second; no message is handled meanwhile).
    CheckerApplication();
    int close() override;
    bool pumpMessages() override;
    int runLoop() override;
    int frameFlag() override;
    int setFrameFlag(int flag) override;
    ~CheckerApplication() override;

    HWND treeView = nullptr;
    HWND progressBar = nullptr;
    HIMAGELIST imageList = nullptr;
    HWND exitButton = nullptr;
    HWND startButton = nullptr;
    int uiState = 0;
    int progressAccumulator = 0;
    int progressPosition = 0;  // 0 to 100
    std::string baseDirectory;
    HINSTANCE moduleInstance = nullptr;
    HWND mainWindow = nullptr;
    CheckerWindowHandler handler;
    checker::SystemInfo systemInfo;
};
