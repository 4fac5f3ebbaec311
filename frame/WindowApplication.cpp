/*
 * Runs a program's main window from start-up to exit. The setters only record settings, which run
 * then uses as it guards against a second instance, registers the class, creates the window and
 * enters the main loop. Messages reach the object through a window property: windowProc looks it
 * up and passes them to handleMessage. The loop empties the message queue, then updates and
 * renders one frame, until a quit message arrives. The destructor undoes the set-up.
 */
#include "frame/WindowApplication.h"

#include "frame/ShiftJisText.h"
#include "platform/FileServices.h"
#include "platform/FontServices.h"
#include "platform/KernelObject.h"
#include "platform/MessageBox.h"
#include "platform/NamedMutex.h"
#include "platform/ShiftJis.h"

#include <cstring>

namespace {

// The property name the window procedure looks up (one application object per process).
char processPropertyName[WindowApplication::kNameCapacity] = {};

// The box has no owner, as start-up can fail before there is a window.
void showStartupError(const char* text)
{
    MessageBoxA(nullptr, text, platform::sjisText("エラー"), MB_ICONERROR);
}

}  // namespace

// Until run attaches the property, and again after the destructor removes it, messages get default
// handling. Those sent during window creation therefore never reach handleMessage.
LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* application = static_cast<WindowApplication*>(GetPropA(window, processPropertyName));
    if (application == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    return application->handleMessage(window, message, wParam, lParam);
}

int askYesNo(HWND owner, const char* text, const char* caption)
{
    return MessageBoxA(owner, text, caption, MB_YESNO | MB_ICONQUESTION);
}

// clearState and setDefaults between them give the handles, names and options their starting
// values; the facts about the PC are gathered once, here.
WindowApplication::WindowApplication()
{
    systemInfo = SystemInfo{};
    systemInfo.gather();
    WindowApplication::clearState();
    WindowApplication::setDefaults();
}

WindowApplication::~WindowApplication()
{
    if (mutex != nullptr) {
        // Closed as well as released: the guard must not outlive the object.
        ReleaseMutex(mutex);
        CloseHandle(mutex);
        mutex = nullptr;
    }
    if (window != nullptr) {
        // The property goes first, so the WM_DESTROY that DestroyWindow sends no longer calls into
        // an object being destroyed, nor posts a quit message.
        RemovePropA(window, propertyName);
        // The window closes with its object (its messages reach DefWindowProcA now).
        DestroyWindow(window);
        window = nullptr;
    }
    if (menu != nullptr) {
        DestroyMenu(menu);
        menu = nullptr;
    }
    // hInstance is filled in by registerWindowClass, so it tells whether registration was tried.
    // The window must be gone by now, because a class with a living window cannot be unregistered.
    if (windowClass.hInstance != nullptr) UnregisterClassA(className, windowClass.hInstance);
    systemInfo.release();
}

// Overwrites the handles without releasing them, so it must not be called while the object owns a
// window, menu or mutex.
int WindowApplication::clearState()
{
    window = nullptr;
    dialogWindow = nullptr;
    instance = nullptr;
    accelerators = nullptr;
    mutex = nullptr;
    menu = nullptr;
    previousInstance = nullptr;
    commandLine = nullptr;
    showCommand = 0;
    windowClass = WNDCLASSEXA{};
    std::memset(mutexName, 0, sizeof mutexName);
    std::memset(propertyName, 0, sizeof propertyName);
    std::memset(className, 0, sizeof className);
    std::memset(title, 0, sizeof title);
    runResult = 0;
    pauseWhenInactive = 0;
    idleTurns = 0;
    lastIdleTurns = 0;
    return 0;
}

int WindowApplication::setDefaults()
{
    windowRect = WindowRectangle{0, 0, 0, 0};
    windowedStyle = 0;
    fullscreenStyle = 0;
    fullscreenState = 0;
    displayModeChanged = 0;
    hasMenu = 0;
    hasDialog = 0;
    hasFocus = 0;
    showFps = 0;
    closeConfirmMode = 0;
    framesPerSecond = 0;
    displayedFps = 0;
    std::memset(quitCaption, 0, sizeof quitCaption);
    std::memset(quitQuestion, 0, sizeof quitQuestion);

    framesPerSecond = 60;
    closeConfirmMode = CLOSE_ASK;
    // Focus is assumed until the first WM_KILLFOCUS says otherwise.
    hasFocus = 1;
    copyFixedName(quitCaption, platform::sjisText("終了確認"));
    copyFixedName(quitQuestion, platform::sjisText("終了しますか？"));
    return 0;
}

int WindowApplication::configureWindow() { return 0; }

ATOM WindowApplication::registerWindowClass()
{
    WNDCLASSEXA record{};
    record.cbSize = sizeof(WNDCLASSEXA);
    record.style = CS_HREDRAW | CS_VREDRAW;
    record.lpfnWndProc = windowProc;
    record.cbClsExtra = 0;
    record.cbWndExtra = 0;
    record.hInstance = instance;
    record.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(101));
    record.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    record.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    record.lpszMenuName = nullptr;
    // This points into the object's own buffer, so the class name has to be set before
    // registration.
    record.lpszClassName = className;
    record.hIconSm = LoadIconA(instance, MAKEINTRESOURCEA(102));
    // The copy is kept because the destructor needs its instance handle.
    windowClass = record;
    return RegisterClassExA(&windowClass);
}

int WindowApplication::createWindow()
{
    // The rectangle gives the outer size, frame and caption included, as setClientSize works it
    // out.
    window = CreateWindowExA(0, className, title, windowedStyle, windowRect.x, windowRect.y, windowRect.width,
                             windowRect.height, GetDesktopWindow(), nullptr, instance, nullptr);
    if (window == nullptr) return 0;
    // The flag is read only here, so setting it after creation adds no menu.
    if (hasMenu) {
        menu = CreateMenu();
        SetMenu(window, menu);
    }
    return 1;
}

// Returns -1 when another instance is running, 0 when set-up stops early, and otherwise the exit
// code of the main loop. Handles taken before an early return are left to the destructor.
int WindowApplication::run(HINSTANCE instanceHandle, HINSTANCE previous, char* arguments, int show)
{
    instance = instanceHandle;
    previousInstance = previous;
    commandLine = arguments;
    showCommand = show;

    // Tested before configureWindow runs, so a mutex name set in there comes too late for this
    // check.
    if (mutexName[0] != '\0') {
        // Taken in one step: creating the mutex tells whether another instance holds it.
        HANDLE guard = CreateMutexA(nullptr, TRUE, mutexName);
        // The error code must be read straight after the creation, before another call can replace
        // it. If no mutex could be created at all, the program starts without the guard.
        if (guard != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
            CloseHandle(guard);
            showStartupError(platform::sjisText("二重起動できません"));
            return -1;
        }
        mutex = guard;
    }

    // A result of 1 stops with an error message, 2 stops silently, and other values go on.
    int configured = configureWindow();
    if (configured == 1) {
        showStartupError(platform::sjisText("初期化に失敗しました"));
        return 0;
    }
    if (configured == 2) return 0;
    if (registerWindowClass() == 0) {
        showStartupError(platform::sjisText("ウィンドウの登録に失敗しました"));
        return 0;
    }
    if (createWindow() == 0) {
        showStartupError(platform::sjisText("ウィンドウの作成に失敗しました"));
        return 0;
    }

    // From here on windowProc can find this object, so messages arrive at handleMessage.
    SetPropA(window, propertyName, this);
    std::memcpy(processPropertyName, propertyName, sizeof processPropertyName);

    frameClock.start();
    frameClock.resume();
    runResult = runMainLoop();
    return runResult;
}

LRESULT WindowApplication::handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFOCUS:
        hasFocus = 1;
        return 0;
    case WM_KILLFOCUS:
        hasFocus = 0;
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_CLOSE:
        if (closeConfirmMode == CLOSE_ASK) {
            // Answering anything but Yes swallows the message, and the mode stays CLOSE_ASK, so
            // the next attempt asks again.
            if (MessageBoxA(hwnd, quitQuestion, quitCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) return 0;
            closeConfirmMode = CLOSE_CONFIRMED;
        }
        // The window stays; the quit message ends the main loop.
        PostQuitMessage(0);
        return 0;
    case WM_COMMAND: {
        WORD command = LOWORD(wParam);
        if (command != 0 && command != ID_QUIT) return 0;
        if (closeConfirmMode == CLOSE_ASK) {
            if (MessageBoxA(hwnd, quitQuestion, quitCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) return 0;
            // Recorded before WM_CLOSE is posted, so that its handler does not put the same
            // question a second time.
            closeConfirmMode = CLOSE_CONFIRMED;
        }
        PostMessageA(hwnd, WM_CLOSE, 0, 0);
        return 0;
    }
    case WM_SYSCOMMAND:
        // Neither the screen saver nor monitor power-off starts while the program runs.
        if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) return 0;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

int WindowApplication::dispatchMessage(MSG* msg)
{
    // The dialog gets the first chance at a message, then the accelerators. A message that either
    // one consumes must not be dispatched again.
    if (dialogWindow != nullptr && IsDialogMessageA(dialogWindow, msg)) return 0;
    if (TranslateAcceleratorA(window, accelerators, msg)) return 0;
    // Posts the character messages for key presses; it has to come before the dispatch.
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return 0;
}

// Peeking instead of waiting lets frames go on while the queue is empty. The loop itself does not
// pause between passes, so any pacing has to come from the methods it calls.
int WindowApplication::runMainLoop()
{
    onCreate();
    onStart();
    MSG msg{};
    for (;;) {
        bool quit = false;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            dispatchMessage(&msg);
            if (msg.message == WM_QUIT) {
                // The break leaves only the inner loop; the flag carries the decision to the outer
                // one, so no further frame runs after a quit message.
                quit = true;
                break;
            }
        }
        if (quit) break;
        onIdle();
        // While paused, onIdle still runs on each pass; only the update and the rendering are
        // skipped.
        if (!pauseWhenInactive || GetForegroundWindow() == window) {
            updateFrame();
            renderFrame();
        }
    }
    onExit();
    // For WM_QUIT, wParam holds the code given to PostQuitMessage, which is 0 in handleMessage.
    return static_cast<int>(msg.wParam);
}

int WindowApplication::onCreate()
{
    showWindow(SW_SHOW, true);
    return 0;
}

int WindowApplication::onStart() { return 0; }

int WindowApplication::showWindow(int command, bool update)
{
    ShowWindow(window, command);
    if (update) UpdateWindow(window);
    return 0;
}

int WindowApplication::onIdle() { return 0; }

int WindowApplication::updateFrame() { return 0; }

int WindowApplication::renderFrame() { return 0; }

int WindowApplication::onExit() { return 0; }

// A null or empty name keeps the earlier one.
int WindowApplication::setMutexName(const char* name)
{
    if (name != nullptr && name[0] != '\0') copyFixedName(mutexName, name);
    return 0;
}

// Null or empty arguments leave their field alone, so names can be set separately. The class name
// must stay fixed once registered, since the destructor unregisters by it.
int WindowApplication::setWindowNames(const char* classNameText, const char* titleText, const char* propertyText)
{
    if (classNameText != nullptr && classNameText[0] != '\0') copyFixedName(className, classNameText);
    if (titleText != nullptr && titleText[0] != '\0') copyFixedName(title, titleText);
    // The first property name stays for good, because the destructor removes the property by this
    // name.
    if (propertyText != nullptr && propertyText[0] != '\0' && propertyName[0] == '\0') {
        copyFixedName(propertyName, propertyText);
    }
    return 0;
}

int WindowApplication::setWindowedStyle(DWORD style)
{
    windowedStyle = style;
    return 0;
}

int WindowApplication::setFullscreenStyle(DWORD style)
{
    fullscreenStyle = style;
    return 0;
}

int WindowApplication::setFullscreenFlag(int fullscreen)
{
    fullscreenState = fullscreen;
    return 0;
}

int WindowApplication::setAccelerators(HACCEL table)
{
    // A null table is refused with 1 and the current one stays in use.
    if (table == nullptr) return 1;
    accelerators = table;
    return 0;
}

int WindowApplication::setClientSize(int x, int y, int clientWidth, int clientHeight)
{
    // Frame metrics are added to turn the client size into an outer size: with metrics of 2, 3 and
    // 1, a client width of 640 gives 646.
    int width = clientWidth + GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXDLGFRAME) +
                GetSystemMetrics(SM_CXBORDER);
    int height = clientHeight + GetSystemMetrics(SM_CYEDGE) + GetSystemMetrics(SM_CYDLGFRAME) +
                 GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYCAPTION);
    // A negative coordinate asks for centring, separately for each axis: a width of 646 on a 1024
    // screen gives 512 - 323 = 189.
    int left = x >= 0 ? x : GetSystemMetrics(SM_CXSCREEN) / 2 - width / 2;
    int top = y >= 0 ? y : GetSystemMetrics(SM_CYSCREEN) / 2 - height / 2;
    windowRect = WindowRectangle{left, top, width, height};
    return 0;
}

int WindowApplication::setPauseWhenInactive(int pause)
{
    pauseWhenInactive = pause != 0 ? 1 : 0;
    return 0;
}

int WindowApplication::setCloseConfirmMode(int mode)
{
    // A mode outside the range counts as CLOSE_CONFIRMED, so closing then asks no question.
    closeConfirmMode = (mode >= CLOSE_NO_QUESTION && mode <= CLOSE_ASKING) ? mode : CLOSE_CONFIRMED;
    return 0;
}

int WindowApplication::setHasMenu(int value)
{
    hasMenu = value;
    return 0;
}

// While a dialog is set, dispatchMessage offers it each message first; passing null ends that.
int WindowApplication::setDialogWindow(HWND dialog)
{
    dialogWindow = dialog;
    hasDialog = dialog != nullptr ? 1 : 0;
    return 0;
}

int WindowApplication::setShowFps(int show)
{
    showFps = show;
    return 0;
}
