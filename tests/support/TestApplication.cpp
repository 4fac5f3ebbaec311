/*
 * Answers the callbacks of Direct3DApplication with counters, an ordered call list and results set
 * beforehand, so a test can drive a whole run and then check what happened and in which order.
 * Window messages are recorded first and then passed to the base class, whose own handling still
 * takes place.
 */
#include "tests/support/TestApplication.h"

#include "platform/raster/SoftwareDevice.h"
#include "platform/TimeServices.h"

#include <algorithm>

namespace testsupport {

TestApplication::TestApplication() = default;

TestApplication::~TestApplication() = default;

int TestApplication::runProgram() { return run(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWNORMAL); }

int TestApplication::configureWindow()
{
    setClientSize(-1, -1, 800, 600);
    setWindowNames(classNameSetting.c_str(), titleSetting.c_str(), propertySetting.c_str());
    setFullscreenFlag(0);
    setFullscreenStyle(WS_POPUP | WS_VISIBLE);
    setWindowedStyle(WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    setShowFps(showFpsSetting);
    setPauseWhenInactive(pauseSetting);
    setCloseConfirmMode(closeModeSetting);
    setHasMenu(0);
    // The hook comes after the settings so that it can override them, and before configureResult
    // is read so that it can change that too.
    if (configure) configure(*this);
    return configureResult;
}

int TestApplication::onCreate()
{
    calls.push_back("onCreate");
    if (onCreateResult == 0) showWindow(SW_SHOW, true);
    return onCreateResult;
}

int TestApplication::onStart()
{
    calls.push_back("onStart");
    return onStartResult;
}

int TestApplication::updateFrame()
{
    ++updates;
    // Nanoseconds divided by 1e6 give milliseconds: 16,000,000 is stored as 16.0.
    updateTimes.push_back(static_cast<double>(platform::clock::nowNanoseconds()) / 1e6);
    return onUpdate ? onUpdate(*this) : 0;
}

int TestApplication::renderFrame()
{
    ++renders;
    // The call is counted even without a device, but onRender is then skipped, so the hook can
    // rely on device being set.
    if (device == nullptr) return 0;
    device->Clear(0, nullptr, D3DCLEAR_TARGET, clearColor, 1.0f, 0);
    device->BeginScene();
    if (onRender) onRender(*this);
    device->EndScene();
    lastPresent = device->Present(nullptr, nullptr, nullptr, nullptr);
    return lastPresent;
}

int TestApplication::onExit()
{
    ++exits;
    calls.push_back("onExit");
    return 0;
}

int TestApplication::releaseResources()
{
    calls.push_back("release");
    // Read here and again in restoreResources: a higher second number shows that a reset fell
    // between the two calls. Without a device the field keeps its -1.
    if (auto* d = platform::d3d::currentDevice()) resetsBeforeRelease = d->resets();
    return 0;
}

int TestApplication::restoreResources()
{
    calls.push_back("restore");
    if (auto* d = platform::d3d::currentDevice()) resetsAtRestore = d->resets();
    return restoreResult;
}

LRESULT TestApplication::handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    handledMessages.push_back(message);
    if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
    return Direct3DApplication::handleMessage(hwnd, message, wParam, lParam);
}

int TestApplication::dispatchMessage(MSG* msg)
{
    dispatched.push_back(msg->message);
    return Direct3DApplication::dispatchMessage(msg);
}

int TestApplication::count(const std::string& call) const
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

}  // namespace testsupport
