// The base of the program's one application object: the single-instance
// guard, the window class and the main window, message dispatch with an
// accelerator table, default message handling (focus, close confirmation,
// quit commands, no screen saver), the window settings, the frame stopwatch
// and the system information. Derived classes take over through the virtual
// operations. Everything runs on the window's thread.
#pragma once

#include "frame/Stopwatch.h"
#include "frame/SystemInfo.h"
#include "platform/WindowServices.h"

// How a close request is confirmed.
enum CloseConfirmMode : int {
    CLOSE_NO_QUESTION = 0,  // quit without a question
    CLOSE_ASK = 1,          // ask the quit question first
    CLOSE_ASKING = 2,       // a question is open: quit without another
    CLOSE_CONFIRMED = 3,    // the user has answered Yes
};

// The quit command (besides command 0).
constexpr WORD ID_QUIT = 40001;

class WindowApplication {
public:
    // Text capacities of the names, the title and the quit texts (terminator included).
    static constexpr int kNameCapacity = 64;
    static constexpr int kQuitTextCapacity = 128;

    struct WindowRectangle {
        int x;
        int y;
        int width;
        int height;
    };

    WindowApplication();
    WindowApplication(const WindowApplication&) = delete;
    WindowApplication& operator=(const WindowApplication&) = delete;

    virtual ~WindowApplication();
    // Zeroes the handles, start arguments, class record, names and loop counters.
    virtual int clearState();
    // Zeroes the settings, then 60 frames per second, CLOSE_ASK, focus, the quit texts.
    virtual int setDefaults();
    // Before the class is registered: 0 go on, 1 fail with a message, 2 stop quietly.
    virtual int configureWindow();
    // The class atom, 0 on failure.
    virtual ATOM registerWindowClass();
    // 1, or 0 on failure.
    virtual int createWindow();
    // The whole life of the window; the entry function returns its result.
    virtual int run(HINSTANCE instance, HINSTANCE previousInstance, char* commandLine, int showCommand);
    virtual LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual int dispatchMessage(MSG* msg);
    virtual int runMainLoop();
    virtual int onCreate();
    virtual int onStart();
    virtual int showWindow(int command, bool update);
    virtual int onIdle();
    // Non-zero ends the main loop as an error.
    virtual int updateFrame();
    // A Direct3D result.
    virtual int renderFrame();
    virtual int onExit();
    virtual int setMutexName(const char* name);
    virtual int setWindowNames(const char* className, const char* title, const char* propertyName);
    virtual int setWindowedStyle(DWORD style);
    virtual int setFullscreenStyle(DWORD style);
    virtual int setFullscreenFlag(int fullscreen);
    // 1 and nothing stored for a null table.
    virtual int setAccelerators(HACCEL table);
    // Window rectangle for a client area; a negative position centres the window on the screen.
    virtual int setClientSize(int x, int y, int clientWidth, int clientHeight);
    virtual int setPauseWhenInactive(int pause);
    // 0, 1 and 2 are stored; any other value stores CLOSE_CONFIRMED.
    virtual int setCloseConfirmMode(int mode);
    virtual int setHasMenu(int hasMenu);
    virtual int setDialogWindow(HWND dialog);
    virtual int setShowFps(int show);

    // First group: zeroed by clearState.
    HWND window;
    HWND dialogWindow;
    HINSTANCE instance;
    HACCEL accelerators;
    HANDLE mutex;
    HMENU menu;
    HINSTANCE previousInstance;
    char* commandLine;
    int showCommand;
    WNDCLASSEXA windowClass;
    char mutexName[kNameCapacity];
    char propertyName[kNameCapacity];
    char className[kNameCapacity];
    char title[kNameCapacity];
    int runResult;
    int pauseWhenInactive;
    int idleTurns;
    int lastIdleTurns;

    // Second group: zeroed by setDefaults.
    WindowRectangle windowRect;
    DWORD windowedStyle;
    DWORD fullscreenStyle;
    int fullscreenState;
    int displayModeChanged;
    int hasMenu;
    int hasDialog;
    int hasFocus;
    int showFps;
    int closeConfirmMode;
    int framesPerSecond;
    int displayedFps;
    char quitCaption[kQuitTextCapacity];
    char quitQuestion[kQuitTextCapacity];

    SystemInfo systemInfo;
    Stopwatch frameClock;
};

// The window procedure of the class: forwards every message to the object
// attached to the window as a property, or to DefWindowProcA before that.
LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A Yes/No question with the question icon; returns the button (IDYES 6).
int askYesNo(HWND owner, const char* text, const char* caption);
