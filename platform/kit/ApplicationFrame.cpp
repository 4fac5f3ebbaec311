// The application frame, its worker thread and window, and the hook list.
#include "platform/GameKit.h"

#include "platform/GdiDrawing.h"
#include "platform/Threads.h"
#include "platform/WindowPainting.h"
#include "platform/kit/KitInternals.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

namespace gamekit {

// State shared between the frame's thread and others. The atomics allow reading without the lock;
// lock and stopped serve the waiting in waitUntilStopped().
struct ApplicationFrame::Inner {
    std::atomic<bool> stopping{false};
    std::atomic<int> flag{0};
    std::atomic<HWND> window{nullptr};
    mutable std::mutex lock;
    mutable std::condition_variable stopped;
};

namespace {

// The frame run() is serving, null at other times. currentFrame() and currentWindow() read it from
// any thread.
std::atomic<ApplicationFrame*> runningFrame{nullptr};

// Guards the map below and the lists in it. It is not recursive, so it must not be held while a
// listener is called.
std::mutex listenersLock;
std::map<HWND, std::vector<WindowListener*>>& listenersByWindow()
{
    static auto* instance = new std::map<HWND, std::vector<WindowListener*>>;
    return *instance;
}

// Returns a copy, so that kitWindowProc can walk it without the lock while listeners call
// addListener or removeListener.
std::vector<WindowListener*> listenersOf(HWND window)
{
    std::lock_guard<std::mutex> guard(listenersLock);
    auto it = listenersByWindow().find(window);
    return it == listenersByWindow().end() ? std::vector<WindowListener*>{} : it->second;
}

bool stillListening(HWND window, WindowListener* listener)
{
    std::lock_guard<std::mutex> guard(listenersLock);
    auto it = listenersByWindow().find(window);
    return it != listenersByWindow().end() &&
           std::find(it->second.begin(), it->second.end(), listener) != it->second.end();
}

// Listeners are asked in the order they were added, the frame first. The first nonzero answer ends
// the round and becomes the result; only if all answer 0 does the default handling run.
LRESULT kitWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A listener may leave (or another come) while one is served: each is asked whether it still listens.
    for (WindowListener* listener : listenersOf(window)) {
        if (!stillListening(window, listener)) continue;
        LRESULT answer = listener->onMessage(window, message, wParam, lParam);
        if (answer != 0) return answer;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The kit's default resource id, standing for the "-1" of the options.
LPCSTR resourceName(int id) { return MAKEINTRESOURCEA(static_cast<WORD>(id)); }

// When makeWindow succeeds, both handles pass to frameThread, which releases them. When it fails,
// makeWindow has already released what it made.
struct WindowMade {
    HWND window = nullptr;
    HBRUSH background = nullptr;
};

bool makeWindow(const WindowOptions& options, WindowMade* made)
{
    HINSTANCE instance = moduleInstance();
    made->background = CreateSolidBrush(options.background);
    WNDCLASSEXA record{};
    record.cbSize = sizeof record;
    record.style = CS_HREDRAW | CS_VREDRAW;
    record.lpfnWndProc = kitWindowProc;
    record.hInstance = instance;
    record.hIcon = LoadIconA(instance, resourceName(options.largeIconResource));
    record.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    record.hbrBackground = made->background;
    record.lpszMenuName = nullptr;  // no menu resources exist here
    record.lpszClassName = options.className;
    record.hIconSm = LoadIconA(instance, resourceName(options.smallIconResource));
    if (RegisterClassExA(&record) == 0) {
        std::fprintf(stderr, "gamekit: the window class \"%s\" cannot be registered\n", options.className);
        DeleteObject(made->background);
        return false;
    }
    // The options give the size of the client area, so the rectangle is grown by the frame and
    // caption before the window is centred. An outer width of 816 on a screen 1920 wide gives x =
    // 552; a window larger than the screen starts at 0, keeping its caption in reach.
    RECT outer{0, 0, options.clientWidth, options.clientHeight};
    AdjustWindowRectEx(&outer, options.style, FALSE, 0);
    int width = outer.right - outer.left;
    int height = outer.bottom - outer.top;
    int x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    int y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    // WS_VISIBLE is held back so that nothing shows before the frame listens; frameThread shows
    // the window afterwards.
    made->window = CreateWindowExA(0, options.className, options.caption, options.style & ~WS_VISIBLE, x, y, width,
                                   height, nullptr, nullptr, instance, nullptr);
    if (made->window == nullptr) {
        std::fprintf(stderr, "gamekit: the window cannot be made\n");
        UnregisterClassA(options.className, instance);
        DeleteObject(made->background);
        return false;
    }
    return true;
}

// Makes the window, runs the application and takes the window down, all on one thread, because
// Windows delivers a window's messages to the thread that created it. Its return value becomes the
// result of run().
DWORD frameThread(LPVOID parameter)
{
    auto* frame = static_cast<ApplicationFrame*>(parameter);
    WindowOptions options;
    // A nonzero answer calls the start off without an error: no window is made and the exit code
    // is 0. stop() is still needed to release anyone in waitUntilStopped().
    if (frame->setWindowOptions(&options) != 0) {
        frame->stop();
        return 0;
    }
    WindowMade made;
    if (!makeWindow(options, &made)) {
        frame->stop();
        return static_cast<DWORD>(-1);
    }
    {
        std::lock_guard<std::mutex> guard(listenersLock);
        // Messages sent during creation found no listener and got the default handling. From here
        // on the frame hears them, in time for those that showing the window brings.
        listenersByWindow()[made.window] = {frame};
    }
    // From now on currentWindow() returns this window, which addListener() depends on.
    internal::setFrameWindow(frame, made.window);
    ShowWindow(made.window, startShowCommand());
    InvalidateRect(made.window, nullptr, TRUE);  // a shown window paints itself whole
    UpdateWindow(made.window);

    int result = frame->runApplication();

    // The window goes with the frame's thread, and the quit its end may post with it.
    if (IsWindow(made.window)) DestroyWindow(made.window);
    MSG leftover{};
    PeekMessageA(&leftover, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    {
        std::lock_guard<std::mutex> guard(listenersLock);
        // Done only after the window is destroyed, so that the listeners still receive WM_DESTROY.
        listenersByWindow().erase(made.window);
    }
    internal::setFrameWindow(frame, nullptr);
    // A class can be unregistered only once its windows are gone. Doing so lets a later frame
    // register the same name again.
    UnregisterClassA(options.className, moduleInstance());
    DeleteObject(made.background);
    // Covers a runApplication() that returned without stopping the frame; waiting threads would
    // otherwise never wake.
    frame->stop();
    return static_cast<DWORD>(result);
}

}  // namespace

namespace internal {

void setFrameWindow(ApplicationFrame* frame, HWND window) { frame->inner_->window.store(window); }

}  // namespace internal

ApplicationFrame::ApplicationFrame() : inner_(new Inner) {}

ApplicationFrame::~ApplicationFrame() { delete inner_; }

int ApplicationFrame::setWindowOptions(WindowOptions* /*options*/) { return 0; }

// Answering WM_CLOSE with 1 keeps DefWindowProcA from destroying the window at once; the frame
// only stops, and frameThread destroys the window after runApplication() returns. WM_DESTROY posts
// a quit only if the flag is set.
LRESULT ApplicationFrame::onMessage(HWND /*window*/, UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    switch (message) {
    case WM_CLOSE:
        stop();
        return 1;
    case WM_DESTROY:
        if (flag() != 0) PostQuitMessage(0);
        return 0;
    default:
        return 0;
    }
}

// Empties the message queue without waiting and returns false once the frame is stopping. The
// state is checked before each message, so those left when a handler calls stop() are not taken
// out here.
bool ApplicationFrame::pump()
{
    if (stopping()) return false;
    internal::answerRaiseRequests();
    MSG msg{};
    while (!stopping() && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            stop();
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return !stopping();
}

void ApplicationFrame::close()
{
    // The window may not exist yet or any more, so stop() is also called directly and does not
    // depend on the message.
    if (HWND w = window()) PostMessageA(w, WM_CLOSE, 0, 0);
    stop();
}

// The flag changes under the lock so that a waiter cannot miss the notification between testing
// the flag and falling asleep.
void ApplicationFrame::stop()
{
    std::lock_guard<std::mutex> guard(inner_->lock);
    inner_->stopping.store(true);
    inner_->stopped.notify_all();
}

bool ApplicationFrame::stopping() const { return inner_->stopping.load(); }

void ApplicationFrame::waitUntilStopped() const
{
    std::unique_lock<std::mutex> guard(inner_->lock);
    // The condition covers a stop() that came before the wait, and wakeups without cause.
    inner_->stopped.wait(guard, [&] { return inner_->stopping.load(); });
}

int ApplicationFrame::flag() const { return inner_->flag.load(); }

void ApplicationFrame::setFlag(int flag) { inner_->flag.store(flag); }

HWND ApplicationFrame::window() const { return inner_->window.load(); }

// Blocks until the frame's thread has ended, then deletes the frame, so the caller must pass one
// made with new and not touch it afterwards. The exit code travels as a DWORD: -1 becomes
// 0xFFFFFFFF and turns back into -1 here.
int run(ApplicationFrame* frame)
{
    if (frame == nullptr) return -1;
    runningFrame.store(frame);
    int result = -1;
    HANDLE thread = CreateThread(nullptr, 0, frameThread, frame, 0, nullptr);
    if (thread != nullptr) {
        WaitForSingleObject(thread, INFINITE);
        DWORD code = 0;
        GetExitCodeThread(thread, &code);
        result = static_cast<int>(code);
        CloseHandle(thread);
    } else {
        std::fprintf(stderr, "gamekit: the frame's thread cannot be started\n");
    }
    // Cleared before the delete, so that currentFrame() no longer hands out the frame when it
    // goes.
    runningFrame.store(nullptr);
    delete frame;
    return result;
}

ApplicationFrame* currentFrame() { return runningFrame.load(); }

HWND currentWindow()
{
    ApplicationFrame* frame = currentFrame();
    return frame != nullptr ? frame->window() : nullptr;
}

// Works only while the current frame has a window. Returns false for a null or already listed
// listener, so no listener is called twice for one message. The list keeps a bare pointer, so a
// listener must be removed before it is destroyed.
bool addListener(WindowListener* listener)
{
    HWND window = currentWindow();
    if (window == nullptr || listener == nullptr) return false;
    std::lock_guard<std::mutex> guard(listenersLock);
    auto& list = listenersByWindow()[window];
    if (std::find(list.begin(), list.end(), listener) != list.end()) return false;
    list.push_back(listener);
    return true;
}

bool removeListener(WindowListener* listener)
{
    HWND window = currentWindow();
    if (window == nullptr) return false;
    std::lock_guard<std::mutex> guard(listenersLock);
    // Looked up with find(), since operator[] would leave an empty list behind for an unknown
    // window.
    auto it = listenersByWindow().find(window);
    if (it == listenersByWindow().end()) return false;
    auto at = std::find(it->second.begin(), it->second.end(), listener);
    if (at == it->second.end()) return false;
    it->second.erase(at);
    return true;
}

}  // namespace gamekit
