// A small Direct3D application for tests: configured like a game window
// (800 x 600 client area centred, caption style, close question), it clears
// the back buffer, presents every frame and records what the frame calls.
// Hooks let a test change each result.
#pragma once

#include "frame/Direct3DApplication.h"

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

class TestApplication : public Direct3DApplication {
public:
    TestApplication();
    ~TestApplication() override;

    // Runs the application as the entry function would.
    int runProgram();

    // Settings applied by configureWindow (after the window settings of a game window).
    int configureResult = 0;
    int pauseSetting = 1;
    int closeModeSetting = CLOSE_ASK;
    int showFpsSetting = 0;
    std::string classNameSetting = "dresmulTestClass";
    std::string titleSetting = "dresmul test";
    std::string propertySetting = "testprop";
    std::function<void(TestApplication&)> configure;  // runs last in configureWindow

    // Results and hooks.
    int onCreateResult = 0;
    int onStartResult = 0;
    int restoreResult = 0;
    std::function<int(TestApplication&)> onUpdate;  // the update result (0 when unset)
    std::function<void(TestApplication&)> onRender;  // draws between BeginScene and EndScene
    D3DCOLOR clearColor = D3DCOLOR_XRGB(0, 0, 0);

    // What happened.
    std::vector<std::string> calls;      // onCreate, onStart, release, restore, onExit
    std::vector<UINT> handledMessages;   // every message that reached handleMessage
    std::vector<WORD> commands;          // the command ids of WM_COMMAND messages
    std::vector<UINT> dispatched;        // every message the loop dispatched
    std::vector<double> updateTimes;     // clock time of each update, in milliseconds
    int updates = 0;
    int renders = 0;
    int exits = 0;
    HRESULT lastPresent = 0;
    int resetsBeforeRelease = -1;
    int resetsAtRestore = -1;

    int configureWindow() override;
    int onCreate() override;
    int onStart() override;
    int updateFrame() override;
    int renderFrame() override;
    int onExit() override;
    int releaseResources() override;
    int restoreResources() override;
    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    int dispatchMessage(MSG* msg) override;

    int count(const std::string& call) const;
};

}  // namespace testsupport
