/*
 * Provides the window part of the Win32 API on top of the display back end: classes, windows,
 * messages, update regions, key state, menus and accelerators. One State behind one lock holds the
 * shared data, and handles are ids looked up in it. Events enter the queue through the internal
 * functions or PostMessageA, PeekMessageA and GetMessageA take them out, and DispatchMessageA runs
 * the window procedure. Functions change records under the lock, let it go and then call window
 * procedures or the display, because both can call back in. SIGTERM and SIGINT are turned into
 * WM_QUIT.
 */
#include "platform/WindowServices.h"

#include "platform/FaultRegistry.h"
#include "platform/GdiBitmaps.h"
#include "platform/GdiDrawing.h"
#include "platform/Rectangles.h"
#include "platform/ShiftJis.h"
#include "platform/TimeServices.h"
#include "platform/WindowPainting.h"
#include "platform/core/BackEnd.h"
#include "platform/windows/WindowInternals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace {

// Fixed frame metrics, so that a client area set through them keeps its size.
// How long an empty PeekMessageA waits for a desktop event.
constexpr int kPeekWaitMs = 1;
// frameOf builds frames from the border, dialog frame, edge, caption and menu values, and
// GetSystemMetrics reports the same ones. Both sides have to agree, or a program that sizes its
// window from the metrics gets a different client area.
constexpr int kBorder = 1;
constexpr int kDialogFrame = 3;
constexpr int kEdge = 2;
constexpr int kCaption = 19;
constexpr int kSizingFrame = 4;
constexpr int kMenu = 19;

// Handles are plain numbers, not pointers. The desktop and the foreign window lie below the first
// id of a real window and are not in the window map, so ours() answers false for both.
constexpr std::uintptr_t kDesktopId = 0x100;
constexpr std::uintptr_t kForeignId = 0x200;
constexpr std::uintptr_t kFirstWindowId = 0x10000;

HWND toHandle(std::uintptr_t id) { return reinterpret_cast<HWND>(id); }
std::uintptr_t toId(HWND window) { return reinterpret_cast<std::uintptr_t>(window); }

// Makes the map key for class and property names, which compare without regard to case: "Button"
// and "BUTTON" both give "button". Only A to Z change, whatever the locale, and null gives an
// empty key.
std::string lowerAscii(const char* text)
{
    std::string s = text ? text : "";
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

struct ClassRecord {
    WNDCLASSEXA record{};
    // The copy in the caller's spelling; the map key is the lower-cased form.
    std::string name;
    ATOM atom = 0;
};

struct WindowRecord {
    std::uintptr_t id = 0;
    // Copied from the class at creation, so a message needs no class lookup.
    WNDPROC proc = nullptr;
    std::string className;
    std::string title;  // Shift-JIS
    // Kept without WS_VISIBLE: the visible flag holds that bit, and facts(), GetWindowLongA and
    // windowInfo() put it back. ShowWindow is the one place that changes it.
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};  // outer rectangle: screen coordinates, or the parent's client coordinates for a child
    HWND parent = nullptr;
    HMENU menu = nullptr;
    std::uintptr_t controlId = 0;  // a child's id (the menu argument of its creation)
    RECT update{};                 // bounding box of the invalid part, client coordinates
    bool erase = false;            // the invalid part wants WM_ERASEBKGND first
    bool visible = false;
    bool fullscreen = false;
    int titleChanges = 0;
    std::map<std::string, HANDLE> properties;  // lower-cased names
    // Null for a child, and for a top-level window until its creation gets that far. The record
    // does not delete it: destroyLocked hands it out, and DestroyWindow or reset() deletes it once
    // the lock is free.
    platform::backend::NativeWindow* native = nullptr;
};

// A pointer message from the desktop goes to the window under the pointer
// as things stand when it is taken (a capture set meanwhile counts).
struct QueuedMessage : MSG {
    bool pointer = false;
};

struct State {
    // Guards the fields below except the two atomic counters. It is not recursive, so code that
    // holds it works with the Locked helpers and must not call IsWindow, GetKeyState or anything
    // else that takes it.
    std::mutex lock;
    std::condition_variable posted;
    std::deque<QueuedMessage> queue;
    bool quitPosted = false;
    int quitCode = 0;
    std::map<std::string, ClassRecord> classes;  // lower-cased names
    ATOM nextAtom = 0xC000;
    // Ordered by id, and ids only grow, so a walk through the map follows the order of creation.
    // children() and the parent-first painting depend on that.
    std::map<std::uintptr_t, std::unique_ptr<WindowRecord>> windows;
    std::uintptr_t nextId = kFirstWindowId;
    // Can be a window of ours, the foreign handle or null; ours() tells the first case from the
    // others.
    HWND foreground = nullptr;
    int screenWidth = 1024;
    int screenHeight = 768;
    std::array<bool, 256> keys{};
    std::map<std::uintptr_t, std::vector<ACCEL>> accelerators;
    std::uintptr_t nextAccelerator = 0x20000;
    std::uintptr_t nextMenu = 0x30000;
    // Serves as a set: the value is not read, and a menu exists as long as its key does.
    std::map<std::uintptr_t, bool> menus;
    std::atomic<int> screenSaverStarts{0};
    std::atomic<int> monitorPowerDowns{0};
    HWND capture = nullptr;
};

State& state()
{
    // Never destroyed: the program's application object is a global whose
    // destructor still closes its window after the statics of this file are gone.
    static State* instance = new State;
    return *instance;
}

std::atomic<platform::windows::MessageObserver> messageObserver{nullptr};

// Sent and dispatched messages both pass through here, so the observer sees each one before the
// window's procedure does. The caller must not hold the State lock, as the procedure usually calls
// back into these functions.
LRESULT callProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (platform::windows::MessageObserver observer = messageObserver.load()) {
        observer(window, message, wParam, lParam);
    }
    return proc(window, message, wParam, lParam);
}

// A window without WS_CHILD that names one of our windows as its parent is not top-level either:
// it gets no native window and its rectangle is handled like a child's.
bool isTopLevel(const WindowRecord& w)
{
    return (w.style & WS_CHILD) == 0 && (w.parent == nullptr || toId(w.parent) == kDesktopId);
}

// Frame of a style on each side: left, top, right, bottom.
RECT frameOf(DWORD style, bool hasMenu)
{
    RECT f{0, 0, 0, 0};
    // WS_CAPTION is made of two bits and one of them is WS_BORDER, so both must be compared; a
    // non-zero test would give a merely bordered window a caption.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        // The window-rectangle arithmetic of the program adds edge, dialog
        // frame and border once and the caption: keep exactly that frame.
        int horizontal = kEdge + kDialogFrame + kBorder;
        int vertical = kEdge + kDialogFrame + kBorder + kCaption;
        // Horizontally 2 + 3 + 1 = 6 gives 3 on each side. Vertically 6 + 19 = 25 gives 3 at the
        // bottom and 22 at the top. A 640 by 480 client area therefore needs a 646 by 505 window.
        f.left = horizontal / 2;
        f.right = horizontal - f.left;
        f.bottom = (vertical - kCaption) / 2;
        f.top = vertical - f.bottom;
    } else if ((style & WS_BORDER) != 0) {
        f = RECT{kBorder, kBorder, kBorder, kBorder};
    }
    if (hasMenu) f.top += kMenu;
    return f;
}

// Takes the frame off the outer rectangle and stays in that rectangle's coordinates. A window
// smaller than its frame gets an empty area instead of a negative one: a captioned window 4 wide
// would have its edges cross by 2, so right is moved back to left.
RECT clientOf(const WindowRecord& w)
{
    RECT f = frameOf(w.style, w.menu != nullptr);
    RECT c{w.rect.left + f.left, w.rect.top + f.top, w.rect.right - f.right, w.rect.bottom - f.bottom};
    if (c.right < c.left) c.right = c.left;
    if (c.bottom < c.top) c.bottom = c.top;
    return c;
}

// The client area in the window's own client coordinates.
RECT ownClient(const WindowRecord& w)
{
    RECT c = clientOf(w);
    return RECT{0, 0, c.right - c.left, c.bottom - c.top};
}

// ---- quit signals ----------------------------------------------------------

volatile sig_atomic_t signalsSeen = 0;
// The handler leaves the signal's number here and takeSignal fetches it later, because a signal
// handler can neither take the State lock nor touch the queue.
std::atomic<int> pendingSignal{0};
std::atomic<long> modalWaiter{0};
pid_t mainProcess = 0;
bool signalsInstalled = false;
struct sigaction previousTerm;
struct sigaction previousInt;

// Sends the signal to the children of a thread (only async-signal-safe calls).
void signalChildren(long threadId, int number)
{
    // The path /proc/self/task/ID/children is put together by hand, since the printf family is not
    // async-signal-safe.
    char path[64] = "/proc/self/task/";
    char digits[24];
    int n = 0;
    // The digits come out last first, 407 as 7, 0, 4; the copy below runs backwards and puts them
    // in order.
    for (long v = threadId; v > 0 && n < 23; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
    size_t at = std::strlen(path);
    while (n > 0 && at < sizeof path - 10) path[at++] = digits[--n];
    // Ten bytes: the nine characters and the terminating zero, for which the copy above left room.
    std::memcpy(path + at, "/children", 10);
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char text[256];
    ssize_t length = read(fd, text, sizeof text - 1);
    close(fd);
    long pid = 0;
    // The text is a list of process ids with spaces between them. A number ends at the next
    // non-digit, and the kill after the loop serves one that ends with the text. A failed read
    // gives -1, so the loop does not run.
    for (ssize_t i = 0; i < length; ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            pid = pid * 10 + (text[i] - '0');
        } else {
            if (pid > 0) kill(static_cast<pid_t>(pid), number);
            pid = 0;
        }
    }
    if (pid > 0) kill(static_cast<pid_t>(pid), number);
}

// Runs in signal context. The first signal is only noted, so that the main loop can end through
// WM_QUIT; a second one ends the process by the default action.
extern "C" void onQuitSignal(int number)
{
    // A forked helper (the desktop message box runs in one) just ends.
    if (getpid() != mainProcess) _exit(128 + number);
    // An open desktop box would hold the program until answered: end it.
    int savedErrno = errno;
    if (long waiter = modalWaiter.load()) signalChildren(waiter, number);
    // The interrupted code may be about to read errno, which the calls in signalChildren can
    // change.
    errno = savedErrno;
    if (signalsSeen > 0) {
        // A second signal while the first is still unanswered ends the process.
        signal(number, SIG_DFL);
        // A signal is blocked while its own handler runs, so this one takes effect on return, by
        // then with the default action.
        raise(number);
        return;
    }
    // takeSignal leaves this set. Installing the handlers anew or reset() clears it.
    signalsSeen = 1;
    pendingSignal.store(number);
}

void installSignals()
{
    // Each new top-level window calls this. A second pass would save onQuitSignal itself as the
    // previous action, and restoreSignals could no longer bring back the real one.
    if (signalsInstalled) return;
    // Set before the handlers go in, because the handler compares its own process id with this to
    // recognise a forked child.
    mainProcess = getpid();
    signalsSeen = 0;
    pendingSignal.store(0);
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // System calls that a signal interrupts are resumed where possible instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &previousTerm);
    sigaction(SIGINT, &action, &previousInt);
    signalsInstalled = true;
}

void restoreSignals()
{
    if (!signalsInstalled) return;
    sigaction(SIGTERM, &previousTerm, nullptr);
    sigaction(SIGINT, &previousInt, nullptr);
    signalsInstalled = false;
}

// A quit signal becomes WM_QUIT with exit code 0: the main loop ends normally.
void takeSignal(State& s)
{
    // The exchange clears the number while reading it, so one signal gives one WM_QUIT.
    if (pendingSignal.exchange(0) != 0) {
        s.quitPosted = true;
        s.quitCode = 0;
    }
}

// ---- helpers under the lock ------------------------------------------------

WindowRecord* findLocked(State& s, HWND window)
{
    // The pointer may be used only while the lock is held, since the record can be erased as soon
    // as it is free.
    auto it = s.windows.find(toId(window));
    return it == s.windows.end() ? nullptr : it->second.get();
}

// The caller holds the lock and has checked the window. pointer marks a message whose final target
// is worked out when it is taken; the others stay with the window given here.
void postLocked(State& s, HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool pointer = false)
{
    QueuedMessage m{};
    m.pointer = pointer;
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = timeGetTime();
    s.queue.push_back(m);
    s.posted.notify_all();
}

bool ours(State& s, HWND window) { return window != nullptr && findLocked(s, window) != nullptr; }

// Moves the foreground to a window; the windows involved learn it through the queue.
void activateLocked(State& s, HWND window)
{
    // A repeated report of the same foreground posts nothing, so windows do not see a second
    // activation.
    if (s.foreground == window) return;
    HWND old = s.foreground;
    s.foreground = window;
    // The program as a whole comes to the front or leaves it: every top-level window learns it first.
    bool wasOurs = ours(s, old);
    bool isOurs = ours(s, window);
    // Between two windows of ours the program stays in front and no WM_ACTIVATEAPP is posted. From
    // ours to the foreign window it goes out with FALSE, and then the old window gets WM_ACTIVATE
    // with WA_INACTIVE and WM_KILLFOCUS.
    if (wasOurs != isOurs) {
        for (auto& [id, w] : s.windows) {
            if (isTopLevel(*w)) postLocked(s, toHandle(id), WM_ACTIVATEAPP, isOurs ? TRUE : FALSE, 0);
        }
    }
    if (ours(s, old)) {
        postLocked(s, old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(window));
        postLocked(s, old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    }
    if (ours(s, window)) {
        postLocked(s, window, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
        postLocked(s, window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
}

// Copies the procedure out under the lock, so that the caller can run it with the lock released.
WNDPROC procOf(HWND window)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    WindowRecord* w = findLocked(s, window);
    return w ? w->proc : nullptr;
}

// Tries three sources in turn: the queue, the quit flag and the update regions. The last two count
// only when the queue is quite empty, not merely free of messages that fit the filter. WM_QUIT
// ignores both window and filter.
bool findMessageLocked(State& s, MSG* msg, HWND window, UINT filterMin, UINT filterMax, bool remove, bool* pointer)
{
    for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
        // A pointer message still carries the window the desktop reported it for; takeMessage
        // finds the window under the pointer only after this comparison.
        if (window != nullptr && it->hwnd != window) continue;
        if ((filterMin != 0 || filterMax != 0) && (it->message < filterMin || it->message > filterMax)) continue;
        *msg = *it;
        *pointer = it->pointer;
        if (remove) s.queue.erase(it);
        return true;
    }
    // The quit message comes when nothing else is waiting.
    if (s.quitPosted && s.queue.empty()) {
        std::memset(msg, 0, sizeof *msg);
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(s.quitCode);
        msg->time = timeGetTime();
        // A peek that does not remove leaves the quit message waiting.
        if (remove) s.quitPosted = false;
        return true;
    }
    // Then painting, parents before their children (a child is made after its parent).
    bool paintWanted = (filterMin == 0 && filterMax == 0) || (filterMin <= WM_PAINT && WM_PAINT <= filterMax);
    // WM_PAINT is not stored in the queue but made from a window's update region, so several
    // invalidations lead to one message.
    if (s.queue.empty() && paintWanted) {
        for (auto& [id, w] : s.windows) {
            if (platform::rects::empty(w->update) || !w->visible) continue;
            HWND handle = toHandle(id);
            if (window != nullptr && handle != window) continue;
            bool shown = true;
            // A visible child of a hidden ancestor is not on the screen and must not paint. The
            // walk goes up until it meets a hidden window, and ours() ends it at the desktop or at
            // a parent that no longer exists.
            for (HWND up = w->parent; shown && up != nullptr && ours(s, up); up = findLocked(s, up)->parent) {
                shown = findLocked(s, up)->visible;
            }
            if (!shown) continue;
            std::memset(msg, 0, sizeof *msg);
            msg->hwnd = handle;
            msg->message = WM_PAINT;
            msg->time = timeGetTime();
            return true;  // stays until the window is validated
        }
    }
    return false;
}

bool takeMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax, bool remove)
{
    // Comes before the lock is taken: the display delivers its events through post(),
    // focusChanged() and the like, which lock the same mutex.
    platform::backend::display().pumpEvents();
    bool found = false;
    bool pointer = false;
    {
        State& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        takeSignal(s);
        found = findMessageLocked(s, msg, window, filterMin, filterMax, remove, &pointer);
    }
    // Outside the lock, because helpers such as capture() take it themselves. Only the caller's
    // copy is changed, so a message that was merely peeked at keeps its window and point in the
    // queue and is routed afresh next time.
    if (pointer) msg->hwnd = platform::windows::internal::routeMouse(msg->hwnd, msg->message, &msg->lParam);
    // Nothing left to paint: what was painted is shown.
    if (!found) platform::windows::internal::presentSurfaces();
    return found;
}

// Removes a window together with what refers to it: foreground, capture and its queued messages.
// The caller holds the lock and gets the native window in the list, to delete it after the lock is
// released. An unknown id changes nothing.
void destroyLocked(State& s, std::uintptr_t id, std::vector<platform::backend::NativeWindow*>* natives)
{
    auto it = s.windows.find(id);
    if (it == s.windows.end()) return;
    if (it->second->native) natives->push_back(it->second->native);
    HWND handle = toHandle(id);
    s.windows.erase(it);
    if (s.foreground == handle) s.foreground = nullptr;
    if (s.capture == handle) s.capture = nullptr;
    s.queue.erase(std::remove_if(s.queue.begin(), s.queue.end(), [&](const MSG& m) { return m.hwnd == handle; }),
                  s.queue.end());
    bool anyTopLevel = false;
    for (auto& [key, w] : s.windows) {
        if (isTopLevel(*w)) anyTopLevel = true;
    }
    // Without a top-level window the former SIGTERM and SIGINT actions apply again; the next one
    // created installs ours anew.
    if (!anyTopLevel) restoreSignals();
}

}  // namespace

// ---- internals for the other stand-ins ---------------------------------------

namespace platform::windows::internal {

void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Pointer messages go to the window under the pointer (or the one holding the capture).
    bool pointer = window != nullptr && message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL;
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // An event for a window that has meanwhile been destroyed is dropped. Null passes, as a
    // message that belongs to no window.
    if (window != nullptr && !ours(s, window)) return;
    postLocked(s, window, message, wParam, lParam, pointer);
}

bool facts(HWND window, WindowFacts* out)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    WindowRecord* w = findLocked(s, window);
    if (w == nullptr) return false;
    out->parent = isTopLevel(*w) ? nullptr : w->parent;
    out->style = w->style | (w->visible ? WS_VISIBLE : 0);
    out->rect = w->rect;
    out->client = clientOf(*w);
    out->controlId = w->controlId;
    out->className = w->className;
    out->background = nullptr;
    // The brush is read from the class at each call, not kept in the window; it stays null when
    // the class is not found.
    auto c = s.classes.find(lowerAscii(w->className.c_str()));
    if (c != s.classes.end()) out->background = c->second.record.hbrBackground;
    return true;
}

std::vector<HWND> children(HWND parent)
{
    std::vector<HWND> out;
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    for (auto& [id, w] : s.windows) {
        if (parent != nullptr && w->parent == parent && !isTopLevel(*w)) out.push_back(toHandle(id));
    }
    return out;
}

void invalidate(HWND window, const RECT* rect, bool erase)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    WindowRecord* w = findLocked(s, window);
    if (w == nullptr) return;
    RECT area = ownClient(*w);
    if (rect != nullptr) area = platform::rects::intersect(area, *rect);
    // Nothing of the rectangle lies in the client area: the region and the erase flag both stay as
    // they are.
    if (platform::rects::empty(area)) return;
    w->update = platform::rects::unite(w->update, area);
    w->erase = w->erase || erase;
    // Without WS_CLIPCHILDREN the parent's painting covers its children: they paint again after it.
    if ((w->style & WS_CLIPCHILDREN) == 0) {
        for (auto& [id, child] : s.windows) {
            if (child->parent != window || isTopLevel(*child) || !child->visible) continue;
            RECT cover = platform::rects::intersect(child->rect, area);  // parent client coordinates
            if (platform::rects::empty(cover)) continue;
            RECT inner = clientOf(*child);
            // Moves the covered part into the child's client coordinates. A bordered child at
            // (10,10) has its client area start at (11,11); if the parent's (0,0)-(20,20) is
            // painted, the cover (10,10)-(20,20) becomes (-1,-1)-(9,9), and the clipping below
            // makes it (0,0)-(9,9).
            RECT local{cover.left - inner.left, cover.top - inner.top, cover.right - inner.left,
                       cover.bottom - inner.top};
            local = platform::rects::intersect(local, ownClient(*child));
            if (platform::rects::empty(local)) local = RECT{0, 0, 1, 1};  // only its frame is covered: it repaints that
            child->update = platform::rects::unite(child->update, local);
            child->erase = child->erase || erase;
        }
    }
    // Wakes a waiting GetMessageA, which can then hand out WM_PAINT for the new region.
    s.posted.notify_all();
}

void validate(HWND window, const RECT* rect)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    WindowRecord* w = findLocked(s, window);
    if (w == nullptr) return;
    // The region is kept as one box: a part of it stays invalid as the whole box.
    if (rect != nullptr && !(rect->left <= w->update.left && rect->top <= w->update.top &&
                             rect->right >= w->update.right && rect->bottom >= w->update.bottom)) {
        // If (0,0)-(100,100) is invalid and (0,0)-(100,50) is validated, the whole box still gets
        // painted.
        return;
    }
    w->update = RECT{0, 0, 0, 0};
    w->erase = false;
}

bool takeUpdate(HWND window, RECT* update, bool* erase)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    WindowRecord* w = findLocked(s, window);
    if (w == nullptr) return false;
    *update = w->update;
    *erase = w->erase;
    // Read and cleared under one lock, so an invalidation that arrives during painting starts a
    // new region and leads to another WM_PAINT.
    w->update = RECT{0, 0, 0, 0};
    w->erase = false;
    return true;
}

bool updateRect(HWND window, RECT* update)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    WindowRecord* w = findLocked(s, window);
    if (w == nullptr) return false;
    *update = w->update;
    // The caller's rectangle is filled in even when the answer is false for an empty region; only
    // an unknown window leaves it untouched.
    return !platform::rects::empty(w->update);
}

HWND capture()
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.capture;
}

void focusChanged(HWND window, bool gained)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (gained) {
        activateLocked(s, window);
    } else if (s.foreground == window) {
        // Reached only if the window is still in front: when another window of ours has already
        // reported its gain, the late loss of the old one is ignored. foreignWindow() takes no
        // lock and so can be called here.
        activateLocked(s, platform::windows::foreignWindow());
    }
}

void bringToFront(HWND window)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (ours(s, window)) activateLocked(s, window);
}

void leaveFront(HWND window)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.foreground == window) activateLocked(s, nullptr);
}

void keyChanged(int virtualKey, bool down)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // The array has an entry for each value from 0 to 255; 0 and anything outside are ignored.
    if (virtualKey > 0 && virtualKey < 256) s.keys[static_cast<size_t>(virtualKey)] = down;
}

backend::NativeWindow* nativeWindow(HWND window)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    WindowRecord* w = findLocked(s, window);
    // The caller uses the pointer without the lock; it is valid until DestroyWindow or reset()
    // deletes the native window.
    return w ? w->native : nullptr;
}

bool clientSize(HWND window, int* width, int* height)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    WindowRecord* w = findLocked(s, window);
    if (w == nullptr) return false;
    RECT c = clientOf(*w);
    *width = c.right - c.left;
    *height = c.bottom - c.top;
    return true;
}

void setFullscreen(HWND window, bool on)
{
    backend::NativeWindow* native = nullptr;
    {
        State& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        WindowRecord* w = findLocked(s, window);
        // An unchanged mode does not reach the display. While the flag is set, SetWindowPos
        // records new bounds without passing them on.
        if (w == nullptr || w->fullscreen == on) return;
        w->fullscreen = on;
        native = w->native;
    }
    if (native) native->setFullscreen(on);
}

bool isFullscreen(HWND window)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    WindowRecord* w = findLocked(s, window);
    return w != nullptr && w->fullscreen;
}

void setModalWaiter(long threadId) { modalWaiter.store(threadId); }

}  // namespace platform::windows::internal

// ---- classes and resources ---------------------------------------------------

HMODULE GetModuleHandleA(LPCSTR /*moduleName*/)
{
    return reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x400000));
}

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass)
{
    // When hit() answers true, the call fails before it has changed anything; CreateWindowExA and
    // CreateAcceleratorTableA begin the same way.
    if (platform::faults::hit("RegisterClassExA")) return 0;
    if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXA) || windowClass->lpfnWndProc == nullptr ||
        windowClass->lpszClassName == nullptr || windowClass->lpszClassName[0] == '\0') {
        return 0;
    }
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    std::string key = lowerAscii(windowClass->lpszClassName);
    // Names that differ only in case are one class. A system control class counts as existing once
    // CreateWindowExA has entered it.
    if (s.classes.count(key) != 0) return 0;  // the class exists already
    ClassRecord& c = s.classes[key];
    c.record = *windowClass;
    c.name = windowClass->lpszClassName;
    c.record.lpszClassName = nullptr;  // not kept: the caller's storage
    c.record.lpszMenuName = nullptr;
    c.atom = s.nextAtom++;
    return c.atom;
}

// Refused while a window of the class exists, because facts() still looks up the background brush
// there. A null name gives the empty key, which RegisterClassExA does not accept, and so normally
// FALSE.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE /*instance*/)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    std::string key = lowerAscii(className);
    auto it = s.classes.find(key);
    if (it == s.classes.end()) return FALSE;
    for (auto& [id, w] : s.windows) {
        if (lowerAscii(w->className.c_str()) == key) return FALSE;  // windows of the class still exist
    }
    s.classes.erase(it);
    return TRUE;
}

HICON LoadIconA(HINSTANCE /*instance*/, LPCSTR name)
{
    // The resource number goes into the low 16 bits above a fixed base: 101, which is 0x65, gives
    // 0x50065. The other base in LoadCursorA keeps the two kinds of handle apart.
    return reinterpret_cast<HICON>(0x50000 | (reinterpret_cast<std::uintptr_t>(name) & 0xFFFF));
}

HCURSOR LoadCursorA(HINSTANCE /*instance*/, LPCSTR name)
{
    return reinterpret_cast<HCURSOR>(0x60000 | (reinterpret_cast<std::uintptr_t>(name) & 0xFFFF));
}

// ---- windows -------------------------------------------------------------------

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE /*instance*/, LPVOID /*param*/)
{
    if (platform::faults::hit("CreateWindowExA")) return nullptr;
    State& s = state();
    HWND handle = nullptr;
    RECT client{};
    std::string title;
    bool topLevel = false;
    HICON icon = nullptr;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        auto c = s.classes.find(lowerAscii(className));
        if (c == s.classes.end()) {
            // The system's control classes exist without registration.
            WNDPROC builtIn = platform::windows::internal::builtInClass(className);
            if (builtIn == nullptr) return nullptr;
            // Entered at first use, so later windows find it like any other class. A class the
            // program registered under the same name before is found first and wins.
            ClassRecord& record = s.classes[lowerAscii(className)];
            record.record.cbSize = sizeof(WNDCLASSEXA);
            record.record.lpfnWndProc = builtIn;
            record.name = className;
            record.atom = s.nextAtom++;
            c = s.classes.find(lowerAscii(className));
        }
        bool child = (style & WS_CHILD) != 0;
        if (child && !ours(s, parent)) return nullptr;  // a child needs a window of ours as its parent
        if (width < 0) width = 0;
        if (height < 0) height = 0;
        auto w = std::make_unique<WindowRecord>();
        w->id = s.nextId++;
        w->proc = c->second.record.lpfnWndProc;
        // The small icon comes first and the large one stands in when there is none. It is
        // remembered here because the picture is set later, outside the lock.
        icon = c->second.record.hIconSm != nullptr ? c->second.record.hIconSm : c->second.record.hIcon;
        w->className = c->second.name;
        w->title = windowName ? windowName : "";
        w->style = style & ~WS_VISIBLE;
        w->exStyle = exStyle;
        w->rect = RECT{x, y, x + width, y + height};
        w->parent = parent;
        // The menu argument has two meanings: a child's id, or the menu of any other window, which
        // makes the frame taller.
        if (child) {
            w->controlId = reinterpret_cast<std::uintptr_t>(menu);
        } else {
            w->menu = menu;
        }
        handle = toHandle(w->id);
        client = clientOf(*w);
        title = w->title;
        topLevel = isTopLevel(*w);
        // The record goes in before the native window is made, so that events the display reports
        // for the handle find a window.
        s.windows[w->id] = std::move(w);
        if (topLevel) installSignals();
    }
    if (topLevel) {
        // The display gets the client rectangle, not the outer one: a captioned window of 646 by
        // 505 at (100,100) becomes a 640 by 480 area at (103,122).
        platform::backend::NativeWindow* native = platform::backend::display().createWindow(
            handle, platform::sjisToUtf8(title), client.left, client.top, client.right - client.left,
            client.bottom - client.top, (style & WS_CAPTION) == WS_CAPTION);
        if (native == nullptr) {
            // No native window was made, so this list stays empty. destroyLocked takes the record
            // out again and restores the signal actions if no other top-level window is left.
            std::vector<platform::backend::NativeWindow*> none;
            std::lock_guard<std::mutex> guard(s.lock);
            destroyLocked(s, toId(handle), &none);
            return nullptr;
        }
        if (const platform::resources::Picture* picture = platform::resources::iconPicture(icon))
            native->setIcon(picture->pixels.data(), picture->width, picture->height);
        std::lock_guard<std::mutex> guard(s.lock);
        // Looked up again, because the lock was free in between and the window may be gone.
        if (WindowRecord* w = findLocked(s, handle)) w->native = native;
    }
    // The window can refuse its creation by answering FALSE to the first message or -1 to the
    // second. DefWindowProcA answers TRUE and 0, which lets it go on. After a refusal
    // DestroyWindow sends the usual closing messages.
    if (SendMessageA(handle, WM_NCCREATE, 0, 0) == FALSE || SendMessageA(handle, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    // Shown only now, so the procedure has handled WM_CREATE before the window appears.
    if ((style & WS_VISIBLE) != 0) ShowWindow(handle, SW_SHOW);
    return handle;
}

// Sends WM_DESTROY to the window, then destroys its children, then sends WM_NCDESTROY. The record
// has to stay until after that, since SendMessageA finds the procedure through it.
BOOL DestroyWindow(HWND window)
{
    if (!IsWindow(window)) return FALSE;
    platform::windows::internal::WindowFacts facts;
    // Taken at the start, because the parent and the rectangle are needed after the record has
    // gone.
    platform::windows::internal::facts(window, &facts);
    SendMessageA(window, WM_DESTROY, 0, 0);
    // children() returns a copy, so each call can erase its window from the map during the loop.
    for (HWND child : platform::windows::internal::children(window)) DestroyWindow(child);
    SendMessageA(window, WM_NCDESTROY, 0, 0);
    std::vector<platform::backend::NativeWindow*> natives;
    {
        State& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        destroyLocked(s, toId(window), &natives);
    }
    // Deleted without the lock, as the display's functions that report back take it.
    for (auto* native : natives) delete native;
    if (facts.parent == nullptr) {
        platform::windows::internal::surfaceGone(window);
    } else if ((facts.style & WS_VISIBLE) != 0) {
        // What the child covered shows its parent again.
        platform::windows::internal::invalidate(facts.parent, &facts.rect, true);
    }
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return ours(s, window) ? TRUE : FALSE;
}

HWND GetDesktopWindow() { return toHandle(kDesktopId); }

// Records the new visibility under the lock and then tells the display, or the parent in the case
// of a child. The answer is whether the window was visible before, not whether the call worked.
BOOL ShowWindow(HWND window, int command)
{
    State& s = state();
    platform::backend::NativeWindow* native = nullptr;
    bool wasVisible = false;
    bool show = command != SW_HIDE && command != SW_MINIMIZE && command != SW_SHOWMINIMIZED;
    bool activate = command == SW_SHOW || command == SW_SHOWNORMAL || command == SW_RESTORE ||
                    command == SW_SHOWMAXIMIZED;
    RECT childRect{};
    HWND childParent = nullptr;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        WindowRecord* w = findLocked(s, window);
        if (w == nullptr) return FALSE;
        wasVisible = w->visible;
        // A minimised window still counts as visible; only SW_HIDE clears the flag.
        w->visible = command != SW_HIDE;
        native = w->native;
        if (!isTopLevel(*w) && wasVisible != w->visible) {
            childRect = w->rect;
            childParent = w->parent;
            if (w->visible) {
                // A child that appears has no valid pixels yet, so its whole client area is
                // marked, background included.
                w->update = ownClient(*w);
                w->erase = true;
            }
        }
    }
    if (native) {
        if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED) {
            native->minimize();
        } else {
            // Called with the lock released, because showing with activation can come back through
            // bringToFront() or focusChanged(), which take it.
            native->setVisible(show, activate);
        }
    }
    // A hidden child uncovers its parent.
    if (childParent != nullptr && wasVisible && command == SW_HIDE) {
        platform::windows::internal::invalidate(childParent, &childRect, true);
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL SetWindowTextA(HWND window, LPCSTR text)
{
    State& s = state();
    platform::backend::NativeWindow* native = nullptr;
    std::string title = text ? text : "";
    {
        std::lock_guard<std::mutex> guard(s.lock);
        WindowRecord* w = findLocked(s, window);
        if (w == nullptr) return FALSE;
        w->title = title;
        // Counts each call, even one that sets the same text again.
        ++w->titleChanges;
        native = w->native;
    }
    if (native) native->setTitle(platform::sjisToUtf8(title));
    return TRUE;
}

int GetWindowTextA(HWND window, LPSTR text, int capacity)
{
    if (text == nullptr || capacity <= 0) return 0;
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    WindowRecord* w = findLocked(s, window);
    if (w == nullptr) {
        text[0] = '\0';
        return 0;
    }
    // Sizes are in bytes of Shift-JIS. With capacity 8 at most 7 bytes are copied and the eighth
    // holds the terminator, which the returned length leaves out.
    size_t n = std::min(w->title.size(), static_cast<size_t>(capacity - 1));
    std::memcpy(text, w->title.data(), n);
    text[n] = '\0';
    return static_cast<int>(n);
}

LONG SetWindowLongA(HWND window, int index, LONG value)
{
    State& s = state();
    platform::backend::NativeWindow* native = nullptr;
    LONG previous = 0;
    DWORD style = 0;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        WindowRecord* w = findLocked(s, window);
        if (w == nullptr) return 0;
        if (index == GWL_STYLE) {
            previous = static_cast<LONG>(w->style | (w->visible ? WS_VISIBLE : 0));
            // WS_VISIBLE in the new value is dropped: this call does not show or hide a window.
            // The outer rectangle also stays, so with another frame the client area changes size:
            // 646 by 505 gives 640 by 480 with a caption and the full 646 by 505 without frame.
            w->style = static_cast<DWORD>(value) & ~WS_VISIBLE;
            style = w->style;
            native = w->native;
        } else if (index == GWL_EXSTYLE) {
            previous = static_cast<LONG>(w->exStyle);
            w->exStyle = static_cast<DWORD>(value);
        } else {
            return 0;
        }
    }
    // Only GWL_STYLE sets native, so a new extended style does not reach the display.
    if (native) native->setBordered((style & WS_CAPTION) == WS_CAPTION);
    return previous;
}

LONG GetWindowLongA(HWND window, int index)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    WindowRecord* w = findLocked(s, window);
    if (w == nullptr) return 0;
    if (index == GWL_STYLE) return static_cast<LONG>(w->style | (w->visible ? WS_VISIBLE : 0));
    if (index == GWL_EXSTYLE) return static_cast<LONG>(w->exStyle);
    return 0;
}

BOOL SetWindowPos(HWND window, HWND /*insertAfter*/, int x, int y, int width, int height, UINT flags)
{
    State& s = state();
    platform::backend::NativeWindow* native = nullptr;
    RECT client{};
    bool fullscreen = false;
    HWND movedChildParent = nullptr;
    RECT oldChildRect{};
    {
        std::lock_guard<std::mutex> guard(s.lock);
        WindowRecord* w = findLocked(s, window);
        if (w == nullptr) return FALSE;
        RECT r = w->rect;
        // The old place is noted before the rectangle changes, because the parent has to be
        // painted there afterwards.
        if (!isTopLevel(*w) && w->visible) {
            movedChildParent = w->parent;
            oldChildRect = w->rect;
        }
        // The move comes first and keeps the size; the new size is then measured from the moved
        // corner. Negative sizes become 0.
        if ((flags & SWP_NOMOVE) == 0) {
            LONG wdt = r.right - r.left;
            LONG hgt = r.bottom - r.top;
            r = RECT{x, y, x + wdt, y + hgt};
        }
        if ((flags & SWP_NOSIZE) == 0) {
            r.right = r.left + std::max(width, 0);
            r.bottom = r.top + std::max(height, 0);
        }
        w->rect = r;
        client = clientOf(*w);
        native = w->native;
        fullscreen = w->fullscreen;
    }
    // In full screen the new bounds are recorded but not handed to the display.
    if (native && !fullscreen) {
        native->setBounds(client.left, client.top, client.right - client.left, client.bottom - client.top);
    }
    if (movedChildParent != nullptr) {
        platform::windows::internal::invalidate(movedChildParent, &oldChildRect, true);
        // The child is marked as a whole, since the call above reaches it only where its new place
        // overlaps the old one.
        platform::windows::internal::invalidate(window, nullptr, true);
    }
    if ((flags & SWP_SHOWWINDOW) != 0) {
        ShowWindow(window, (flags & SWP_NOACTIVATE) ? SW_SHOWNOACTIVATE : SW_SHOW);
    } else if ((flags & SWP_HIDEWINDOW) != 0) {
        ShowWindow(window, SW_HIDE);
    }
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
    if (rect == nullptr) return FALSE;
    // Answered before the lock is taken, because GetSystemMetrics may take it for the screen size.
    if (toId(window) == kDesktopId) {
        *rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        return TRUE;
    }
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    WindowRecord* w = findLocked(s, window);
    if (w == nullptr) return FALSE;
    *rect = w->rect;
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    if (rect == nullptr) return FALSE;
    if (toId(window) == kDesktopId) {
        *rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        return TRUE;
    }
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    WindowRecord* w = findLocked(s, window);
    if (w == nullptr) return FALSE;
    RECT c = clientOf(*w);
    *rect = RECT{0, 0, c.right - c.left, c.bottom - c.top};
    return TRUE;
}

namespace {

// The screen position of the client area's origin.
bool clientOrigin(HWND window, POINT* origin)
{
    if (toId(window) == kDesktopId) {
        *origin = POINT{0, 0};
        return true;
    }
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    WindowRecord* w = findLocked(s, window);
    if (w == nullptr) return false;
    RECT c = clientOf(*w);
    *origin = POINT{c.left, c.top};
    return true;
}

}  // namespace

// Subtracts the position of the client area's origin; ClientToScreen adds it. With an origin of
// (103,122) the point (110,130) becomes (7,8). Null or an unknown window gives FALSE and leaves
// the point alone.
BOOL ScreenToClient(HWND window, POINT* point)
{
    POINT origin{};
    if (point == nullptr || !clientOrigin(window, &origin)) return FALSE;
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point)
{
    POINT origin{};
    if (point == nullptr || !clientOrigin(window, &origin)) return FALSE;
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

HWND GetForegroundWindow()
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.foreground;
}

BOOL SetForegroundWindow(HWND window)
{
    State& s = state();
    platform::backend::NativeWindow* native = nullptr;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        WindowRecord* w = findLocked(s, window);
        if (w == nullptr) return FALSE;
        native = w->native;
    }
    // Does not write the foreground itself: the display reports the change back, and
    // activateLocked then posts the messages. TRUE therefore means that the window exists, not
    // that it is in front already.
    if (native) native->setVisible(true, true);
    return TRUE;
}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        int width = 0, height = 0, refresh = 0;
        // The display's mode takes precedence; the size from setScreenSize() serves only when the
        // display has none to give.
        if (!platform::backend::display().screenMode(&width, &height, &refresh)) {
            State& s = state();
            std::lock_guard<std::mutex> guard(s.lock);
            width = s.screenWidth;
            height = s.screenHeight;
        }
        return index == SM_CXSCREEN ? width : height;
    }
    case SM_CYCAPTION:
        return kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return kBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return kDialogFrame;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return kEdge;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return kSizingFrame;
    case SM_CYMENU:
        return kMenu;
    default:
        return 0;
    }
}

SHORT GetKeyState(int virtualKey)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (virtualKey <= 0 || virtualKey >= 256) return 0;
    bool down = s.keys[static_cast<size_t>(virtualKey)];
    // The general codes count as down when either side's key is down, so a report for the left or
    // right key alone is enough.
    if (virtualKey == VK_SHIFT) down = down || s.keys[VK_LSHIFT] || s.keys[VK_RSHIFT];
    if (virtualKey == VK_CONTROL) down = down || s.keys[VK_LCONTROL] || s.keys[VK_RCONTROL];
    if (virtualKey == VK_MENU) down = down || s.keys[VK_LMENU] || s.keys[VK_RMENU];
    // The top bit makes the SHORT negative, which is what callers here test with "< 0". The toggle
    // bit is not set.
    return down ? static_cast<SHORT>(0x8000) : 0;
}

// ---- properties and menus ------------------------------------------------------

BOOL SetPropA(HWND window, LPCSTR name, HANDLE data)
{
    if (name == nullptr) return FALSE;
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    WindowRecord* w = findLocked(s, window);
    if (w == nullptr) return FALSE;
    // Replaces an earlier value of the same name. The handle is only stored: it is not freed here
    // or when the window goes, so it remains the caller's.
    w->properties[lowerAscii(name)] = data;
    return TRUE;
}

HANDLE GetPropA(HWND window, LPCSTR name)
{
    if (name == nullptr) return nullptr;
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    WindowRecord* w = findLocked(s, window);
    if (w == nullptr) return nullptr;
    auto it = w->properties.find(lowerAscii(name));
    return it == w->properties.end() ? nullptr : it->second;
}

HANDLE RemovePropA(HWND window, LPCSTR name)
{
    if (name == nullptr) return nullptr;
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    WindowRecord* w = findLocked(s, window);
    if (w == nullptr) return nullptr;
    auto it = w->properties.find(lowerAscii(name));
    if (it == w->properties.end()) return nullptr;
    HANDLE data = it->second;
    w->properties.erase(it);
    return data;
}

HMENU CreateMenu()
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    std::uintptr_t id = s.nextMenu++;
    s.menus[id] = true;
    return reinterpret_cast<HMENU>(id);
}

BOOL SetMenu(HWND window, HMENU menu)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    WindowRecord* w = findLocked(s, window);
    if (w == nullptr) return FALSE;
    // Null takes the menu away, while a handle that CreateMenu did not give out, or that was
    // destroyed, is refused. A menu adds 19 to the top of the frame, so the client area shrinks
    // within the same outer rectangle.
    if (menu != nullptr && s.menus.count(reinterpret_cast<std::uintptr_t>(menu)) == 0) return FALSE;
    w->menu = menu;
    return TRUE;
}

BOOL DestroyMenu(HMENU menu)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.menus.erase(reinterpret_cast<std::uintptr_t>(menu)) != 0 ? TRUE : FALSE;
}

// ---- messages --------------------------------------------------------------------

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (window != nullptr && !ours(s, window)) return FALSE;
    // Not marked as a pointer message: a posted WM_MOUSEMOVE goes to exactly this window, unlike
    // one from the desktop.
    postLocked(s, window, message, wParam, lParam);
    return TRUE;
}

// Runs the procedure at once on the calling thread, ahead of anything in the queue. An unknown
// window gives 0, which can also be a procedure's real answer.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC proc = procOf(window);
    if (proc == nullptr) return 0;
    return callProc(proc, window, message, wParam, lParam);
}

BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT remove)
{
    if (msg == nullptr) return FALSE;
    bool take = (remove & PM_REMOVE) != 0;
    // Up to three looks at the queue: at once, after idle() answered true, and after awaitEvent()
    // answered true. Without PM_REMOVE a message found in the queue stays there.
    if (takeMessage(msg, window, filterMin, filterMax, take)) return TRUE;
    platform::backend::Display& display = platform::backend::display();
    if (display.idle() && takeMessage(msg, window, filterMin, filterMax, take)) return TRUE;
    // An empty queue on the desktop waits a little for the next event before
    // it answers, so a loop polling for messages between frames sleeps instead
    // of spinning; a millisecond keeps the frames on time. Headless answers at once.
    if (display.awaitEvent(kPeekWaitMs) && takeMessage(msg, window, filterMin, filterMax, take)) return TRUE;
    return FALSE;
}

BOOL GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax)
{
    if (msg == nullptr) return -1;
    for (;;) {
        if (takeMessage(msg, window, filterMin, filterMax, true)) return msg->message == WM_QUIT ? FALSE : TRUE;
        platform::backend::Display& display = platform::backend::display();
        if (display.idle() || display.waitForEvents(20)) continue;
        State& s = state();
        std::unique_lock<std::mutex> guard(s.lock);
        // Checked under the lock, so a message posted since the last look is not slept through.
        // The wait is short because the signal handler cannot notify the condition variable; a
        // signal is noticed at the latest on the next round.
        if (s.queue.empty() && !s.quitPosted && pendingSignal.load() == 0) {
            s.posted.wait_for(guard, std::chrono::milliseconds(20));
        }
    }
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (msg == nullptr || msg->hwnd == nullptr) return 0;
    WNDPROC proc = procOf(msg->hwnd);
    // The window may have been destroyed after the message was taken.
    if (proc == nullptr) return 0;
    return callProc(proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Turns a key press into a character message at the end of the queue; the key message itself is
// still to be dispatched. TRUE comes back for each key press, even one that has no character.
BOOL TranslateMessage(const MSG* msg)
{
    if (msg == nullptr) return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
    int vk = static_cast<int>(msg->wParam);
    bool shift = GetKeyState(VK_SHIFT) < 0;
    int ch = 0;
    if (vk >= 'A' && vk <= 'Z') {
        // Virtual key codes of letters equal their capitals: 0x41 gives "a" (0x61) without Shift
        // and "A" with it.
        ch = shift ? vk : vk - 'A' + 'a';
    } else if (vk >= '0' && vk <= '9') {
        ch = vk;
    } else if (vk == VK_SPACE || vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_BACK || vk == VK_TAB) {
        ch = vk;
    }
    if (ch != 0) {
        PostMessageA(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, static_cast<WPARAM>(ch),
                     msg->lParam);
    }
    return TRUE;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // BeginPaint takes the update region away and has the background erased. Without it the
        // region would stay and WM_PAINT would come again and again.
        if (BeginPaint(window, &paint) != nullptr) EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND: {
        platform::windows::internal::WindowFacts facts;
        // Without a brush the answer 0 says that nothing was erased, and BeginPaint reports it in
        // fErase.
        if (!platform::windows::internal::facts(window, &facts) || facts.background == nullptr) return 0;
        RECT client{0, 0, facts.client.right - facts.client.left, facts.client.bottom - facts.client.top};
        return FillRect(reinterpret_cast<HDC>(wParam), &client, facts.background) ? 1 : 0;
    }
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are for the system's own use and must be masked out: 0xF063 is still
        // SC_CLOSE, 0xF060.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            SendMessageA(window, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(window, SW_MINIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(window, SW_RESTORE);
            break;
        case SC_SCREENSAVE:
            // There is no screen saver to start here; the request is recorded.
            ++state().screenSaverStarts;
            break;
        case SC_MONITORPOWER:
            // lParam -1 powers the monitor on, 1 and 2 put it into low power or off.
            if (lParam != -1) ++state().monitorPowerDowns;
            break;
        default:
            break;  // the windows have a fixed size
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Bit 29 of lParam says that Alt was held. Alt+F4 then goes through WM_SYSCOMMAND and
        // WM_CLOSE to DestroyWindow, and each step passes the window's own procedure, which can
        // stop it.
        if (wParam == static_cast<WPARAM>(VK_F4) && (lParam & (1 << 29)) != 0) {
            SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    default:
        return 0;
    }
}

void PostQuitMessage(int exitCode)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // A flag and not a queue entry, so messages already waiting are handed out first. A second
    // call before delivery only replaces the exit code.
    s.quitPosted = true;
    s.quitCode = exitCode;
    s.posted.notify_all();
}

HWND SetCapture(HWND window)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    HWND previous = s.capture;
    // Null or an unknown window leaves the present capture in place; ReleaseCapture is the way to
    // end it.
    if (ours(s, window)) s.capture = window;
    return previous;
}

BOOL ReleaseCapture()
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.capture = nullptr;
    return TRUE;
}

HWND GetCapture()
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.capture;
}

// The reverse of clientOf, with the same frame: (0,0)-(640,480) with a caption becomes
// (-3,-22)-(643,483), and with a menu as well the top is -41.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL hasMenu, DWORD /*exStyle*/)
{
    if (rect == nullptr) return FALSE;
    RECT f = frameOf(style, hasMenu != FALSE);
    rect->left -= f.left;
    rect->top -= f.top;
    rect->right += f.right;
    rect->bottom += f.bottom;
    return TRUE;
}

BOOL IsDialogMessageA(HWND dialog, MSG* msg)
{
    // Dialog navigation keys are not served; the dialog gets no message first.
    (void)dialog;
    (void)msg;
    return FALSE;
}

// ---- accelerators ------------------------------------------------------------------

HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count)
{
    if (platform::faults::hit("CreateAcceleratorTableA")) return nullptr;
    if (entries == nullptr || count <= 0) return nullptr;
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    std::uintptr_t id = s.nextAccelerator++;
    // A copy, so the caller can free its array right after the call.
    s.accelerators[id] = std::vector<ACCEL>(entries, entries + count);
    return reinterpret_cast<HACCEL>(id);
}

BOOL DestroyAcceleratorTable(HACCEL table)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.accelerators.erase(reinterpret_cast<std::uintptr_t>(table)) != 0 ? TRUE : FALSE;
}

int TranslateAcceleratorA(HWND window, HACCEL table, MSG* msg)
{
    if (table == nullptr || msg == nullptr) return 0;
    bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    bool character = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!keyDown && !character) return 0;
    std::vector<ACCEL> entries;
    {
        State& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        auto it = s.accelerators.find(reinterpret_cast<std::uintptr_t>(table));
        if (it == s.accelerators.end()) return 0;
        // Copied so that the lock is free below: GetKeyState and the procedure called by
        // SendMessageA both need it.
        entries = it->second;
    }
    bool alt = (msg->message == WM_SYSKEYDOWN || msg->message == WM_SYSCHAR) && (msg->lParam & (1 << 29)) != 0;
    alt = alt || GetKeyState(VK_MENU) < 0;
    bool control = GetKeyState(VK_CONTROL) < 0;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    for (const ACCEL& a : entries) {
        bool match = false;
        if ((a.fVirt & FVIRTKEY) != 0) {
            // The modifiers must match exactly: an entry for Ctrl+S does not fire while Shift is
            // held too.
            match = keyDown && a.key == msg->wParam && ((a.fVirt & FALT) != 0) == alt &&
                    ((a.fVirt & FCONTROL) != 0) == control && ((a.fVirt & FSHIFT) != 0) == shift;
        } else {
            // Control and Shift are not compared for a character entry, since they already shaped
            // the character.
            match = character && a.key == msg->wParam && ((a.fVirt & FALT) != 0) == alt;
        }
        if (match) {
            // The 1 in the high word marks the command as coming from an accelerator: command
            // 40001 (0x9C41) is sent as 0x19C41. The first match wins, and the result 1 tells the
            // caller that the message has been used up.
            SendMessageA(window, WM_COMMAND, MAKELONG(a.cmd, 1), 0);
            return 1;
        }
    }
    return 0;
}

// ---- test controls ----------------------------------------------------------------------

namespace platform::windows {

void setMessageObserver(MessageObserver observer) { messageObserver.store(observer); }

HWND foreignWindow() { return toHandle(kForeignId); }

void setForeground(HWND window)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    activateLocked(s, window);
}

void setScreenSize(int width, int height)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.screenWidth = width;
    s.screenHeight = height;
}

void setKeyState(int virtualKey, bool down) { internal::keyChanged(virtualKey, down); }

WindowInfo windowInfo(HWND window)
{
    WindowInfo info;
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    WindowRecord* w = findLocked(s, window);
    // An unknown window gives the info as it was constructed, without an error.
    if (w == nullptr) return info;
    info.exists = true;
    info.title = platform::sjisToUtf8(w->title);
    info.style = w->style | (w->visible ? WS_VISIBLE : 0);
    info.windowRect = w->rect;
    // In the same coordinates as windowRect, unlike GetClientRect, which starts at (0,0).
    info.clientRect = clientOf(*w);
    info.visible = w->visible;
    info.fullscreen = w->fullscreen;
    info.titleChanges = w->titleChanges;
    return info;
}

std::vector<HWND> topLevelWindows()
{
    // The list is a copy, so a caller can change or destroy windows while going through it.
    std::vector<HWND> out;
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    for (auto& [id, w] : s.windows) {
        if (isTopLevel(*w)) out.push_back(toHandle(id));
    }
    return out;
}

int messagesPending()
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // A waiting WM_QUIT counts as one; windows that need painting are not counted.
    return static_cast<int>(s.queue.size()) + (s.quitPosted ? 1 : 0);
}

bool screenSaverInhibited()
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    for (auto& [id, w] : s.windows) {
        if (isTopLevel(*w)) return true;
    }
    return false;
}

int screenSaverStartRequests() { return state().screenSaverStarts.load(); }

int monitorPowerDownRequests() { return state().monitorPowerDowns.load(); }

// Drops all windows without sending WM_DESTROY or calling a procedure. The id counters keep
// running, so a handle from before does not match a window made later.
void reset()
{
    std::vector<platform::backend::NativeWindow*> natives;
    {
        State& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        // The ids are collected first, because destroyLocked erases entries from the map being
        // walked.
        std::vector<std::uintptr_t> ids;
        for (auto& [id, w] : s.windows) ids.push_back(id);
        for (auto id : ids) destroyLocked(s, id, &natives);
        s.classes.clear();
        s.queue.clear();
        s.quitPosted = false;
        s.quitCode = 0;
        s.foreground = nullptr;
        s.capture = nullptr;
        s.keys.fill(false);
        s.accelerators.clear();
        s.menus.clear();
        s.screenWidth = 1024;
        s.screenHeight = 768;
        s.screenSaverStarts.store(0);
        s.monitorPowerDowns.store(0);
        // A signal noted earlier must not turn into WM_QUIT in the next run, nor count as the
        // first of two.
        pendingSignal.store(0);
        signalsSeen = 0;
    }
    for (auto* native : natives) delete native;
    platform::windows::internal::surfaceGone(nullptr);
    setIdleHook(nullptr);
    messageObserver.store(nullptr);
}

}  // namespace platform::windows
