// The game-application kit: start arguments, the single-instance guard, the
// application frame with its worker thread and window, the window-message
// hook list, the application base, the frame-rate timer and the current
// directory.
//
// A program makes an Initializer with its start arguments, checks that it
// is the only instance and hands a frame (made with new) to run(). run()
// starts the frame's worker thread, which asks the frame for its window
// options, registers the window class, makes the window from the options
// (the client area of the size asked for, centred on the screen), shows it,
// and calls the frame's runApplication(); when that returns the window is
// destroyed and the thread ends, run() deletes the frame and returns. The
// window procedure hands each message to the window's listeners in the
// order they were added, the frame's own listener first: the first non-zero
// answer is the result, and when every listener answers 0 DefWindowProcA
// runs. The frame's listener takes WM_CLOSE (the frame stops; the window
// stays until the application has ended) and posts the quit message on
// WM_DESTROY while the frame flag is set.
#pragma once

#include "platform/WindowServices.h"

#include <atomic>
#include <string>

namespace gamekit {

class ApplicationFrame;
namespace internal {
void setFrameWindow(ApplicationFrame* frame, HWND window);
}

// ---- start arguments ------------------------------------------------------------

// Keeps the start arguments for as long as it lives.
class Initializer {
public:
    Initializer(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);
    ~Initializer();
    Initializer(const Initializer&) = delete;
    Initializer& operator=(const Initializer&) = delete;
};

// The module instance and show command of the start (GetModuleHandleA(nullptr)
// and SW_SHOWNORMAL while no initializer lives).
HINSTANCE moduleInstance();
int startShowCommand();

// ---- single instance ----------------------------------------------------------------

// Holds the instance name while this instance runs: an abstract-namespace
// socket bound to the name (per user, close-on-exec, freed by the kernel when
// the process ends however it ends). The holder listens: a later start of the
// same program that finds the name taken sends "raise", and this instance's
// frame brings its window to the front the next time it pumps messages.
class MutexHolder {
public:
    MutexHolder();
    ~MutexHolder();  // releases the name
    MutexHolder(const MutexHolder&) = delete;
    MutexHolder& operator=(const MutexHolder&) = delete;

    bool holds() const { return socket_ >= 0; }
    void release();

private:
    friend bool checkSingleInstance(const char* name, MutexHolder* holder);
    int socket_ = -1;
};

// The name used for an empty name: the program's full path with every '\'
// character (never the second byte of a two-byte character) replaced by '?'.
std::string instanceNameForPath(const char* programPath);

// True when no other instance holds the name: the holder now holds it.
// Otherwise the running instance is asked to come to the front and false is
// returned. An empty or null name stands for instanceNameForPath of the
// program's path. Also false when the name can be neither taken nor reached.
bool checkSingleInstance(const char* name, MutexHolder* holder);

// Raise requests this instance has answered.
int raisesAnswered();

// ---- frame, listeners, run ----------------------------------------------------------

// What the frame asks for its window. Resource ids of -1 name the kit's own
// default resources (there are no menu resources here: no window gets a menu).
struct WindowOptions {
    char caption[256] = {};  // Shift-JIS
    char className[64] = "GameKitWindow";
    int menuResource = -1;
    int largeIconResource = -1;
    int smallIconResource = -1;
    int clientWidth = 640;
    int clientHeight = 480;
    DWORD style = WS_OVERLAPPEDWINDOW;
    COLORREF background = 0x00FFFFFF;  // 0x00BBGGRR
};

// The body of the frame's worker thread.
class ApplicationThread {
public:
    virtual int runApplication() = 0;
    virtual ~ApplicationThread() = default;
};

// Fills the options before the window is made; 0 goes on, anything else ends the frame.
class WindowOptionsSource {
public:
    virtual int setWindowOptions(WindowOptions* options) = 0;
    virtual ~WindowOptionsSource() = default;
};

class WindowListener {
public:
    // Non-zero: the message is answered (with this result) and the later listeners do not see it.
    virtual LRESULT onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual ~WindowListener() = default;
};

class ApplicationFrame : public ApplicationThread, public WindowOptionsSource, public WindowListener {
public:
    ApplicationFrame();
    ~ApplicationFrame() override;
    ApplicationFrame(const ApplicationFrame&) = delete;
    ApplicationFrame& operator=(const ApplicationFrame&) = delete;

    int setWindowOptions(WindowOptions* options) override;
    // The frame's own listener.
    LRESULT onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    // Dispatches the messages waiting (and answers raise requests); false once
    // the frame is stopping (WM_CLOSE, WM_QUIT, close() or stop()).
    bool pump();
    // Posts WM_CLOSE to the window and stops the frame.
    void close();
    void stop();
    bool stopping() const;
    // Returns once the frame is stopping.
    void waitUntilStopped() const;
    int flag() const;
    void setFlag(int flag);
    HWND window() const;

private:
    friend void internal::setFrameWindow(ApplicationFrame* frame, HWND window);
    struct Inner;
    Inner* inner_;
};

// Runs the frame (made with new; run deletes it) and returns when its
// application has ended: 0, or -1 when the thread, the class or the window
// could not be made.
int run(ApplicationFrame* frame);

// The running frame and its window (null when none runs).
ApplicationFrame* currentFrame();
HWND currentWindow();
// The current window's listeners, called in the order they were added;
// false when no window exists or for a listener already there / not there.
bool addListener(WindowListener* listener);
bool removeListener(WindowListener* listener);

// ---- application base -----------------------------------------------------------------

class Application {
public:
    Application();
    // Remembers the current frame and runs runLoop on the calling thread.
    virtual int start();
    // Waits until the frame has stopped (from another thread than the loop's).
    virtual int wait();
    virtual int close() = 0;
    virtual ApplicationFrame* frame();
    virtual bool pumpMessages() = 0;
    virtual int runLoop() = 0;
    virtual int frameFlag() = 0;
    virtual int setFrameFlag(int flag) = 0;
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

protected:
    ApplicationFrame* frame_ = nullptr;
};

// The application whose start() is running (null when none).
Application* currentApplication();

// ---- frame-rate timer -------------------------------------------------------------------

// Frames of equal length counted from the timer's making (on the virtual
// clock in tests). A caller far behind (more than a frame) starts counting
// afresh from now instead of catching up.
class FrameTimer {
public:
    FrameTimer();
    ~FrameTimer();
    FrameTimer(const FrameTimer&) = delete;
    FrameTimer& operator=(const FrameTimer&) = delete;

    // Frames per second (at least 1); counting starts again from now.
    void setRate(int framesPerSecond);
    // Returns at the start of the next frame.
    void wait();
    // 1 in the frame the timer was made in, one more after each wait.
    long frameNumber() const { return frame_.load(); }

private:
    long long origin_ = 0;  // counter ticks
    long long period_ = 0;  // counter ticks per frame, times 1000 (exact for every rate)
    long long waits_ = 0;
    std::atomic<long> frame_{1};
};

// The frame number of the timer made last that still lives (0 when none).
long currentFrameNumber();

// ---- current directory ------------------------------------------------------------------

class CurrentDirectory {
public:
    // Reads the process's current directory again.
    void refresh();
    // The directory with a separator at its end.
    const char* path() const { return path_.c_str(); }

private:
    std::string path_;
};
CurrentDirectory& currentDirectory();

// The directory with '/' appended unless it already ends in '/' or '\'
// (a whole character: a two-byte character's second byte is no '\').
std::string withTrailingSeparator(const std::string& directory);

// ---- test controls ----------------------------------------------------------------------

// The program path the empty-name rule reads (the real one when null), so
// that test programs started side by side do not take each other's name.
void useProgramPath(const char* path);
// The program's full path (Shift-JIS), or the one set by useProgramPath.
std::string programFilePath();

}  // namespace gamekit
