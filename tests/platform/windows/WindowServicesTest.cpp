// The window stand-ins: client areas, the queue, accelerators, properties,
// the named mutex, COM, the input method and the device's surfaces and states.
#include "platform/ComServices.h"
#include "platform/DirectInput8.h"
#include "platform/FaultRegistry.h"
#include "platform/InputMethod.h"
#include "platform/KernelObject.h"
#include "platform/NamedMutex.h"
#include "platform/ShiftJis.h"
#include "platform/raster/SoftwareDevice.h"
#include "platform/WindowServices.h"
#include "tests/support/HeadlessDevice.h"
#include "tests/support/WindowFixture.h"
#include "tests/frame/window/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

// Declared by hand, as POSIX asks of programs that use it; spawn passes it on so that the new
// program gets the same environment.
extern char** environ;

namespace {

// Holds what reached the window procedure, whether sent or dispatched. Messages that a test takes
// with PeekMessageA and does not dispatch stay out of it.
std::vector<MSG> received;

// The default handling must follow the logging: WM_NCCREATE has to be answered with a nonzero
// value or CreateWindowExA fails.
LRESULT recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    received.push_back(m);
    return DefWindowProcA(window, message, wParam, lParam);
}

// Each test starts with an empty log and the class registered, but with no window; the tests make
// their own and do not have to destroy them.
class WindowServicesTest : public testsupport::WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        received.clear();
        WNDCLASSEXA c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = recordingProc;
        c.lpszClassName = "servicesTestClass";
        ASSERT_NE(RegisterClassExA(&c), 0);
    }

    // The default outer size is made for an 800 x 600 client area under a caption: 800 + 6 for the
    // frame, and 600 + 6 + 19 for frame and caption.
    HWND make(DWORD style, int width = 806, int height = 625)
    {
        return CreateWindowExA(0, "servicesTestClass", "test", style, 5, 7, width, height, GetDesktopWindow(), nullptr,
                               nullptr, nullptr);
    }
};

TEST_F(WindowServicesTest, ClientAreaIsTheOuterSizeLessTheFixedFrame)
{
    HWND captioned = make(WS_CAPTION | WS_SYSMENU);
    HWND popup = make(WS_POPUP);
    RECT r{};
    ASSERT_TRUE(GetClientRect(captioned, &r));
    EXPECT_EQ(r.right, 800);
    EXPECT_EQ(r.bottom, 600);
    ASSERT_TRUE(GetClientRect(popup, &r));
    // A popup has no frame or caption here, so its client area is the whole 806 x 625.
    EXPECT_EQ(r.right, 806);
    EXPECT_EQ(r.bottom, 625);
    ASSERT_TRUE(GetWindowRect(captioned, &r));
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 7);
    // The window rectangle is in screen coordinates: 5 + 806 = 811 and 7 + 625 = 632. The client
    // rectangle above starts at zero, so its right and bottom are sizes.
    EXPECT_EQ(r.right, 811);
    EXPECT_EQ(r.bottom, 632);
    // Changing the style changes the client area, not the window rectangle.
    SetWindowLongA(captioned, GWL_STYLE, WS_POPUP);
    ASSERT_TRUE(GetClientRect(captioned, &r));
    EXPECT_EQ(r.right, 806);
    EXPECT_EQ(GetWindowLongA(captioned, GWL_STYLE), static_cast<LONG>(WS_POPUP));
    // The game's windowed switch: size 800 + frame, centred on the desktop.
    SetWindowLongA(captioned, GWL_STYLE, static_cast<LONG>(WS_CAPTION | WS_SYSMENU));
    // Centred on the 1024 x 768 desktop: (1024 - 806) / 2 = 109 and (768 - 625) / 2 = 71, rounded
    // down.
    ASSERT_TRUE(SetWindowPos(captioned, HWND_NOTOPMOST, 109, 71, 806, 625, SWP_SHOWWINDOW));
    ASSERT_TRUE(GetClientRect(captioned, &r));
    EXPECT_EQ(r.right, 800);
    EXPECT_EQ(r.bottom, 600);
    // The window was made without WS_VISIBLE; SWP_SHOWWINDOW is what shows it.
    EXPECT_TRUE(platform::windows::windowInfo(captioned).visible);
    ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &r));
    EXPECT_EQ(r.right, 1024);
    EXPECT_EQ(r.bottom, 768);
}

TEST_F(WindowServicesTest, CreationSendsNcCreateAndCreate)
{
    HWND w = make(WS_CAPTION);
    // Both messages are sent while CreateWindowExA runs, so they are in the log without any
    // pumping.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].message, static_cast<UINT>(WM_NCCREATE));
    EXPECT_EQ(received[1].message, static_cast<UINT>(WM_CREATE));
    EXPECT_EQ(received[1].hwnd, w);
    EXPECT_EQ(CreateWindowExA(0, "noSuchClass", "x", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(WindowServicesTest, QuitComesAfterThePostedMessages)
{
    HWND w = make(WS_CAPTION);
    PostMessageA(w, WM_USER, 1, 2);
    // Asked for between the two posts but delivered after both: quitting waits until the posted
    // messages are gone and does not take a place among them.
    PostQuitMessage(3);
    PostMessageA(w, WM_USER + 1, 0, 0);
    MSG m{};
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
    EXPECT_EQ(m.wParam, 1u);
    EXPECT_EQ(m.lParam, 2);
    // PM_NOREMOVE leaves the message in the queue, so the next call takes the same one out.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    // GetMessageA returns FALSE for WM_QUIT, which is how a message loop ends; the exit code 3
    // arrives in wParam.
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), FALSE);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 3u);
    // The quit message is handed out once; after that the queue is empty again.
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x999)), WM_USER, 0, 0));
}

TEST_F(WindowServicesTest, DestroyingAWindowDropsItsMessagesAndSendsDestroy)
{
    HWND w = make(WS_CAPTION);
    PostMessageA(w, WM_USER, 0, 0);
    // Drops the creation messages. The posted WM_USER is still waiting in the queue and must not
    // show up in the log below.
    received.clear();
    EXPECT_TRUE(DestroyWindow(w));
    EXPECT_FALSE(IsWindow(w));
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].message, static_cast<UINT>(WM_DESTROY));
    EXPECT_EQ(received[1].message, static_cast<UINT>(WM_NCDESTROY));
    EXPECT_EQ(platform::windows::messagesPending(), 0);
    EXPECT_FALSE(UnregisterClassA("noSuchClass", nullptr));
    // Works because the one window of the class is already destroyed.
    EXPECT_TRUE(UnregisterClassA("servicesTestClass", nullptr));
}

TEST_F(WindowServicesTest, DefaultHandlingOfCloseDestroysTheWindow)
{
    HWND w = make(WS_CAPTION);
    // Calls the default handler directly, so the result does not depend on the recording procedure
    // or on the queue.
    EXPECT_EQ(DefWindowProcA(w, WM_CLOSE, 0, 0), 0);
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(WindowServicesTest, ClassOfTheSameNameIsRefusedUntilUnregistered)
{
    WNDCLASSEXA c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = DefWindowProcA;
    c.lpszClassName = "SERVICESTESTCLASS";  // class names ignore case
    // SetUp registered the same name in other letters, so this one counts as taken.
    EXPECT_EQ(RegisterClassExA(&c), 0);
    HWND w = make(WS_CAPTION);
    EXPECT_FALSE(UnregisterClassA("servicesTestClass", nullptr));  // a window of it exists
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClassA("servicesTestClass", nullptr));
    // The very record that was refused above is accepted now that the name is free.
    EXPECT_NE(RegisterClassExA(&c), 0);
    c.cbSize = 48;
    c.lpszClassName = "other";
    EXPECT_EQ(RegisterClassExA(&c), 0);  // the record's size must be the record's
}

TEST_F(WindowServicesTest, PropertiesByName)
{
    HWND w = make(WS_CAPTION);
    int value = 0;
    EXPECT_EQ(GetPropA(w, "winprop"), nullptr);
    EXPECT_TRUE(SetPropA(w, "winprop", &value));
    // Set in small letters and found in capitals: property names ignore case too.
    EXPECT_EQ(GetPropA(w, "WINPROP"), &value);
    // Removing hands back the stored pointer. The property holds just the address, so the memory
    // stays the caller's.
    EXPECT_EQ(RemovePropA(w, "winprop"), &value);
    EXPECT_EQ(GetPropA(w, "winprop"), nullptr);
    EXPECT_FALSE(SetPropA(nullptr, "winprop", &value));
}

TEST_F(WindowServicesTest, AcceleratorsMatchKeyAndModifiersExactly)
{
    HWND w = make(WS_CAPTION);
    // With FVIRTKEY the keys are virtual key codes. Escape alone gives command 0, Alt with Return
    // gives 1 and Ctrl with S gives 9.
    ACCEL entries[] = {{FVIRTKEY, VK_ESCAPE, 0}, {FVIRTKEY | FALT, VK_RETURN, 1}, {FVIRTKEY | FCONTROL, 'S', 9}};
    HACCEL table = CreateAcceleratorTableA(entries, 3);
    ASSERT_NE(table, nullptr);
    // One key message with the modifiers held. Ctrl comes from the key state, Alt from bit 29 of
    // lParam, as in a real WM_SYSKEYDOWN.
    struct Case {
        UINT message;
        WPARAM key;
        LPARAM lParam;
        bool control;
        int command;  // -1 for no translation
    } cases[] = {
        {WM_KEYDOWN, VK_ESCAPE, 0, false, 0},         {WM_KEYUP, VK_ESCAPE, 0, false, -1},
        {WM_KEYDOWN, VK_ESCAPE, 0, true, -1},         {WM_SYSKEYDOWN, VK_RETURN, 1 << 29, false, 1},
        {WM_KEYDOWN, VK_RETURN, 0, false, -1},        {WM_KEYDOWN, 'S', 0, true, 9},
        {WM_KEYDOWN, 'S', 0, false, -1},              {WM_KEYDOWN, 'H', 0, false, -1},
    };
    for (const Case& c : cases) {
        received.clear();
        // Must be set before translating, since the message itself does not say whether Ctrl is
        // down. Escape with Ctrl finds no match, because a modifier the entry does not name rules
        // it out.
        platform::windows::setKeyState(VK_CONTROL, c.control);
        MSG m{w, c.message, c.key, c.lParam, 0, {0, 0}};
        int translated = TranslateAcceleratorA(w, table, &m);
        // Command 0 is a real command, so the test for a translation is "not negative", not
        // "nonzero".
        EXPECT_EQ(translated != 0, c.command >= 0) << c.key;
        if (c.command >= 0) {
            // The command is sent straight to the window procedure, so it is in the log without
            // pumping.
            ASSERT_EQ(received.size(), 1u);
            EXPECT_EQ(received[0].message, static_cast<UINT>(WM_COMMAND));
            // The high word 1 marks a command from an accelerator; one from a menu has 0 there.
            EXPECT_EQ(received[0].wParam, MAKELONG(static_cast<WORD>(c.command), 1));
        } else {
            EXPECT_TRUE(received.empty());
        }
    }
    // Makes the next creation fail. The table made earlier is unaffected and can still be
    // destroyed.
    platform::faults::failNth("CreateAcceleratorTableA", 1);
    EXPECT_EQ(CreateAcceleratorTableA(entries, 3), nullptr);
    EXPECT_TRUE(DestroyAcceleratorTable(table));
}

TEST_F(WindowServicesTest, TranslateMessagePostsCharacters)
{
    HWND w = make(WS_CAPTION);
    // The virtual key code is the capital letter whatever the Shift state; with Shift up it
    // becomes the character 'a'.
    MSG key{w, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
    TranslateMessage(&key);
    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(m.wParam, static_cast<WPARAM>('a'));
}

TEST_F(WindowServicesTest, ForegroundFollowsShowAndTheTestControl)
{
    HWND first = make(WS_CAPTION);
    EXPECT_EQ(GetForegroundWindow(), nullptr);  // not shown yet
    ShowWindow(first, SW_SHOW);
    EXPECT_EQ(GetForegroundWindow(), first);
    // WS_VISIBLE shows the window during creation, which takes the foreground from the first one
    // without a ShowWindow call.
    HWND second = make(WS_CAPTION | WS_VISIBLE);
    EXPECT_EQ(GetForegroundWindow(), second);
    MSG m{};
    // Activation messages wait in the queue here, so they are collected by peeking. They are not
    // dispatched, and just the kinds are kept, in order.
    std::vector<UINT> seen;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) seen.push_back(m.message);
    // The program comes to the front (first), then first: activated, then deactivated; second: activated.
    EXPECT_EQ(seen, (std::vector<UINT>{WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS, WM_ACTIVATE, WM_KILLFOCUS,
                                       WM_ACTIVATE, WM_SETFOCUS}));
    seen.clear();
    std::vector<HWND> told;
    // Stands for another program coming to the front. From here on the windows of this program are
    // told in two ways, which the loop keeps apart.
    platform::windows::setForeground(platform::windows::foreignWindow());
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_ACTIVATEAPP) {
            EXPECT_EQ(m.wParam, static_cast<WPARAM>(FALSE));
            told.push_back(m.hwnd);
            continue;
        }
        // Apart from WM_ACTIVATEAPP, the messages go to the window that was in front and to no
        // other.
        EXPECT_EQ(m.hwnd, second);
        seen.push_back(m.message);
    }
    EXPECT_EQ(seen, (std::vector<UINT>{WM_ACTIVATE, WM_KILLFOCUS}));
    // Another program's window in front: every top-level window of this one learns it.
    EXPECT_EQ(told, (std::vector<HWND>{first, second}));
    EXPECT_TRUE(SetForegroundWindow(first));
    EXPECT_EQ(GetForegroundWindow(), first);
    ShowWindow(first, SW_HIDE);
    // The second window is still shown but does not move up: hiding the front window leaves none
    // in front.
    EXPECT_EQ(GetForegroundWindow(), nullptr);
}

TEST_F(WindowServicesTest, TitleAndMetrics)
{
    HWND w = make(WS_CAPTION);
    EXPECT_TRUE(SetWindowTextA(w, platform::sjisText("体験版")));
    char text[64];
    // The length is in bytes without the terminating zero: three characters of two bytes each in
    // Shift-JIS make 6.
    EXPECT_EQ(GetWindowTextA(w, text, sizeof text), 6);
    auto info = platform::windows::windowInfo(w);
    EXPECT_EQ(info.title, "体験版");
    // The title given at creation does not count as a change; the one SetWindowTextA call does.
    EXPECT_EQ(info.titleChanges, 1);
    // The sum is the 6 pixels by which an 806-wide captioned window exceeds its 800-wide client
    // area; with the caption's 19 it makes the 25 between 625 and 600.
    EXPECT_EQ(GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXDLGFRAME) + GetSystemMetrics(SM_CXBORDER), 6);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
    platform::windows::setScreenSize(1920, 1080);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
}

TEST_F(WindowServicesTest, MenuAndScreenSaver)
{
    EXPECT_FALSE(platform::windows::screenSaverInhibited());
    HWND w = make(WS_CAPTION);
    // Inhibited as soon as a window exists, even though this one is not shown, and released when
    // it is destroyed.
    EXPECT_TRUE(platform::windows::screenSaverInhibited());
    HMENU menu = CreateMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(SetMenu(w, menu));
    RECT r{};
    GetClientRect(w, &r);
    EXPECT_EQ(r.bottom, 600 - 19);  // the menu bar takes its height
    DestroyWindow(w);
    EXPECT_FALSE(platform::windows::screenSaverInhibited());
    EXPECT_TRUE(DestroyMenu(menu));
}

// ---- named mutex -----------------------------------------------------------------------

TEST_F(WindowServicesTest, NamedMutexExistsWhileHeld)
{
    std::string name = windowtest::uniqueMutexName("held");
    // OpenMutexA finds existing names but does not create one, so it fails before the first
    // CreateMutexA.
    EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    HANDLE first = CreateMutexA(nullptr, TRUE, name.c_str());
    ASSERT_NE(first, nullptr);
    // CreateMutexA returns a usable handle whether or not the name existed; the last error alone
    // tells the two apart, so it has to be read before another call can change it.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    HANDLE opened = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name.c_str());
    EXPECT_NE(opened, nullptr);
    // Each open handle keeps the name alive. This one must be closed, or the check that the name
    // is free at the end would fail.
    CloseHandle(opened);
    // Asking for ownership has no effect when the mutex already exists, which is why the release
    // below is refused.
    HANDLE second = CreateMutexA(nullptr, TRUE, name.c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(ReleaseMutex(second));  // it does not own it
    CloseHandle(second);
    EXPECT_TRUE(ReleaseMutex(first));
    // Released but still open: the name still exists.
    HANDLE third = CreateMutexA(nullptr, TRUE, name.c_str());
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(third);
    CloseHandle(first);
    // All handles are closed by now, so the name is gone and the mutex is made anew.
    HANDLE fourth = CreateMutexA(nullptr, TRUE, name.c_str());
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(fourth);
    platform::faults::failNth("CreateMutexA", 1);
    EXPECT_EQ(CreateMutexA(nullptr, TRUE, name.c_str()), nullptr);
}

TEST_F(WindowServicesTest, NamedMutexBelongsToTheDisplaySession)
{
    std::string name = windowtest::uniqueMutexName("session");
    const char* saved = std::getenv("DISPLAY");
    // Copied before the first setenv, which may change or free the text that getenv pointed to.
    std::string display = saved == nullptr ? "" : saved;
    setenv("DISPLAY", ":71", 1);
    HANDLE first = CreateMutexA(nullptr, TRUE, name.c_str());
    ASSERT_NE(first, nullptr);
    setenv("DISPLAY", ":72", 1);
    // The first mutex is still open under the same name, so success here is due to the other
    // display alone.
    HANDLE other = CreateMutexA(nullptr, TRUE, name.c_str());
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);  // another session: another name
    CloseHandle(other);
    setenv("DISPLAY", ":71", 1);
    HANDLE again = CreateMutexA(nullptr, TRUE, name.c_str());
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);  // the same session sees it
    CloseHandle(again);
    CloseHandle(first);
    // An unset variable and an empty one are different, so an unset DISPLAY is removed again and
    // not set to an empty text.
    if (saved == nullptr)
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", display.c_str(), 1);
}

// Starts a program and returns its process id, or -1 on failure. The first argument must be a full
// path, since posix_spawn does not search PATH. The caller has to wait for the process.
pid_t spawn(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    // Borrows the text of the arguments, which has to live until posix_spawn returns; the null
    // pointer added below ends the list.
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns the error number itself, so anything but 0 is a failure.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid = -1;
    return pid;
}

TEST_F(WindowServicesTest, NamedMutexSurvivesACrashedHolder)
{
    std::string name = windowtest::uniqueMutexName("crash");
    // Lets the child say that it holds the mutex; without that signal the parent could try the
    // name before the child has created it.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The first instance: holds the mutex until it is killed.
        close(ready[0]);
        HANDLE held = CreateMutexA(nullptr, TRUE, name.c_str());
        // 'y' means that the child was the first to create the name, not just that it got a
        // handle.
        char answer = (held != nullptr && GetLastError() == ERROR_SUCCESS) ? 'y' : 'n';
        ssize_t written = write(ready[1], &answer, 1);
        (void)written;
        // The child is a copy of the test program and must not return from here, or it would go on
        // running tests. It sleeps until the parent kills it.
        for (;;) pause();
    }
    // With the parent's write end closed, a child that dies early ends the read with 0 bytes;
    // otherwise the read would wait for ever.
    close(ready[1]);
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    close(ready[0]);
    ASSERT_EQ(answer, 'y');

    HANDLE other = CreateMutexA(nullptr, TRUE, name.c_str());
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);  // a second instance
    CloseHandle(other);

    // SIGKILL cannot be caught, so no cleanup code runs in the child and its handle is not closed
    // by CloseHandle.
    kill(child, SIGKILL);  // the first instance crashes
    int status = 0;
    // Waits until the child has really ended, because the name may still be held until then; it
    // also clears away the ended process.
    waitpid(child, &status, 0);
    HANDLE after = CreateMutexA(nullptr, TRUE, name.c_str());
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(after);
}

TEST_F(WindowServicesTest, NamedMutexIsNotInheritedByChildPrograms)
{
    std::string name = windowtest::uniqueMutexName("inherit");
    HANDLE held = CreateMutexA(nullptr, TRUE, name.c_str());
    ASSERT_EQ(GetLastError(), ERROR_SUCCESS);
    // Started while the mutex is held and still running during the check below, so a handle passed
    // on to it would keep the name in use.
    pid_t child = spawn({"/bin/sleep", "30"});
    ASSERT_GT(child, 0);
    CloseHandle(held);
    // Only the parent held it: with the parent's handle closed the name is free.
    HANDLE again = CreateMutexA(nullptr, TRUE, name.c_str());
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(again);
    // Ends the sleeping program at once instead of waiting out its 30 seconds, then collects it.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
}

// ---- COM and the input method --------------------------------------------------------------

TEST_F(WindowServicesTest, ComIsCounted)
{
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    // S_FALSE is a success too: the call counts and needs its own CoUninitialize.
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    EXPECT_EQ(platform::com::initialisations(), 2);
    platform::faults::failNth("CoInitialize", 1, E_OUTOFMEMORY);
    EXPECT_EQ(CoInitialize(nullptr), E_OUTOFMEMORY);
    // A failed initialisation is not counted, so it needs no matching CoUninitialize.
    EXPECT_EQ(platform::com::initialisations(), 2);
    CoUninitialize();
    CoUninitialize();
    CoUninitialize();  // one too many does nothing
    EXPECT_EQ(platform::com::initialisations(), 0);
}

TEST_F(WindowServicesTest, InputMethodCanBeClosed)
{
    HWND w = make(WS_CAPTION);
    HIMC context = ImmGetContext(w);
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(ImmSetOpenStatus(context, FALSE));
    // Reading the status back through the same context shows that the change was kept, first
    // closed and then open.
    EXPECT_FALSE(ImmGetOpenStatus(context));
    EXPECT_TRUE(ImmSetOpenStatus(context, TRUE));
    EXPECT_TRUE(ImmGetOpenStatus(context));
    EXPECT_TRUE(ImmReleaseContext(w, context));
    EXPECT_EQ(ImmGetContext(nullptr), nullptr);
}

// ---- Direct3D device --------------------------------------------------------------------------

class DeviceTest : public WindowServicesTest {
protected:
    // The base has to run first, because make needs the registered class.
    void SetUp() override
    {
        WindowServicesTest::SetUp();
        window = make(WS_CAPTION | WS_VISIBLE);
        // A failed ASSERT inside the helper leaves just the helper; this wrapper makes SetUp stop
        // as well.
        ASSERT_NO_FATAL_FAILURE(testsupport::createHeadlessDevice(window, &direct3D, &device, &parameters));
    }
    // Released in the reverse order of creation, and before the base tears down the window that
    // the device draws to. The null checks cover a SetUp that stopped half way.
    void TearDown() override
    {
        if (device) device->Release();
        if (direct3D) direct3D->Release();
        WindowServicesTest::TearDown();
    }

    // Starts from the windowed set, so size and format stay as they are, and changes what a
    // full-screen device needs: a refresh rate and a presentation interval of its own.
    D3DPRESENT_PARAMETERS fullscreenParameters() const
    {
        D3DPRESENT_PARAMETERS p = parameters;
        p.Windowed = FALSE;
        p.SwapEffect = D3DSWAPEFFECT_COPY;
        p.FullScreen_RefreshRateInHz = 60;
        p.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        return p;
    }

    HWND window = nullptr;
    IDirect3D8* direct3D = nullptr;
    IDirect3DDevice8* device = nullptr;
    // The valid windowed set that the device was created with; tests change copies of it and use
    // it to bring the device back.
    D3DPRESENT_PARAMETERS parameters{};
};

TEST_F(DeviceTest, InterfaceOnlyForTheRightVersion)
{
    EXPECT_EQ(Direct3DCreate8(120), nullptr);
    D3DDISPLAYMODE mode{};
    EXPECT_EQ(direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 1024u);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    // The default adapter is number 0 and the only one, so 1 is out of range.
    EXPECT_EQ(direct3D->GetAdapterDisplayMode(1, &mode), D3DERR_INVALIDCALL);
    D3DCAPS8 caps{};
    EXPECT_EQ(direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_REF, &caps), D3D_OK);
    EXPECT_EQ(caps.DeviceType, D3DDEVTYPE_REF);
    EXPECT_GT(caps.MaxStreams, 0u);
    EXPECT_EQ(direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_SW, &caps), D3DERR_NOTAVAILABLE);
}

TEST_F(DeviceTest, BackBufferIsLockableWithItsPitch)
{
    // Gives the surface a known colour to read back through the lock. D3DCOLOR_XRGB sets alpha to
    // 0xFF, hence 0xFF010203 below.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(1, 2, 3), 1.0f, 0), D3D_OK);
    IDirect3DSurface8* surface = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(surface->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, 800u);
    EXPECT_EQ(desc.Height, 600u);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    D3DLOCKED_RECT locked{};
    RECT part{10, 20, 30, 40};
    ASSERT_EQ(surface->LockRect(&locked, &part, D3DLOCK_READONLY), D3D_OK);
    // The pitch is that of the whole surface, 800 pixels of 4 bytes, even for a lock 20 pixels
    // wide; pBits points at the part's first pixel.
    EXPECT_EQ(locked.Pitch, 3200);
    EXPECT_EQ(*static_cast<std::uint32_t*>(locked.pBits), 0xFF010203u);
    EXPECT_EQ(surface->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);  // already locked
    EXPECT_EQ(surface->UnlockRect(), D3D_OK);
    EXPECT_EQ(surface->UnlockRect(), D3DERR_INVALIDCALL);
    // One column too wide for a surface of 800. It is unlocked at this point, so the rectangle
    // alone is the reason for the refusal.
    RECT outside{790, 590, 801, 600};
    EXPECT_EQ(surface->LockRect(&locked, &outside, 0), D3DERR_INVALIDCALL);
    // A held back buffer blocks a reset.
    EXPECT_EQ(device->Reset(&parameters), D3DERR_INVALIDCALL);
    // GetBackBuffer added a reference that the test has to give back before a reset can succeed.
    surface->Release();
    // The refused reset has consequences: the device asks for a reset until one succeeds.
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device->Reset(&parameters), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(platform::d3d::currentDevice()->backBuffer()->pixel(0, 0), 0u);  // a reset clears it
}

TEST_F(DeviceTest, ScenesAndClearRules)
{
    EXPECT_EQ(device->EndScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->BeginScene(), D3D_OK);
    // Scenes do not nest; a second BeginScene needs an EndScene first.
    EXPECT_EQ(device->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->EndScene(), D3D_OK);
    // The device has no depth buffer, so asking to clear one fails the call.
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    // Cut to the surface it becomes (0, 0)-(5, 5): pixel (4, 4) is the last one filled and (5, 5)
    // stays as it was.
    D3DRECT clipped{-10, -10, 5, 5};
    EXPECT_EQ(device->Clear(1, &clipped, D3DCLEAR_TARGET, D3DCOLOR_XRGB(9, 9, 9), 1.0f, 0), D3D_OK);
    auto* back = platform::d3d::currentDevice()->backBuffer();
    EXPECT_EQ(back->pixel(4, 4), 0xFF090909u);
    EXPECT_EQ(back->pixel(5, 5), 0u);
}

TEST_F(DeviceTest, LostDeviceStates)
{
    // The same device as the fixture's, reached through the class that lets a test lose it and
    // allow it to be reset.
    platform::SoftwareDevice* soft = platform::d3d::currentDevice();
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    soft->lose();
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    // While the device is lost a reset is refused even with valid parameters; allowReset has to
    // come first.
    EXPECT_EQ(device->Reset(&parameters), D3DERR_DEVICELOST);
    soft->allowReset();
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // Being ready for a reset is not enough to present: the result stays "lost" until the reset is
    // done.
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Reset(&parameters), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // Of the four calls to Present the two that succeeded are counted.
    EXPECT_EQ(soft->presents(), 2);
}

TEST_F(DeviceTest, FullScreenDeviceIsLostByFocusAndResettableInFront)
{
    D3DPRESENT_PARAMETERS full = fullscreenParameters();
    ASSERT_EQ(device->Reset(&full), D3D_OK);
    EXPECT_TRUE(platform::windows::windowInfo(window).fullscreen);
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(device->GetDisplayMode(&mode), D3D_OK);
    EXPECT_EQ(mode.Width, 800u);
    EXPECT_EQ(mode.RefreshRate, 60u);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // Losing the front is enough to lose a full-screen device; the test does not call lose() here.
    platform::windows::setForeground(platform::windows::foreignWindow());
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    platform::windows::setForeground(window);
    // Coming back to the front does not restore the device, it just makes a reset possible.
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device->Reset(&full), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // Resetting with the windowed set takes the window out of full screen again.
    ASSERT_EQ(device->Reset(&parameters), D3D_OK);
    EXPECT_FALSE(platform::windows::windowInfo(window).fullscreen);
}

TEST_F(DeviceTest, ParametersAreChecked)
{
    // Each bad set is a valid one with one field changed, so the refusal can be put down to that
    // field.
    D3DPRESENT_PARAMETERS bad = parameters;
    bad.FullScreen_RefreshRateInHz = 60;  // not for a windowed device
    EXPECT_EQ(device->Reset(&bad), D3DERR_INVALIDCALL);
    bad = fullscreenParameters();
    // A full-screen device needs an explicit size; falling back to the client area, as shown
    // below, is for windowed ones.
    bad.BackBufferWidth = 0;
    EXPECT_EQ(device->Reset(&bad), D3DERR_INVALIDCALL);
    bad = parameters;
    bad.EnableAutoDepthStencil = TRUE;
    EXPECT_EQ(device->Reset(&bad), D3DERR_NOTAVAILABLE);
    // A windowed device of size 0 takes the client area.
    D3DPRESENT_PARAMETERS sized = parameters;
    sized.BackBufferWidth = 0;
    sized.BackBufferHeight = 0;
    sized.BackBufferFormat = D3DFMT_UNKNOWN;
    EXPECT_EQ(device->Reset(&sized), D3D_OK);
    auto* back = platform::d3d::currentDevice()->backBuffer();
    // The window's outer size is 806 x 625, and its client area gives 800 x 600.
    EXPECT_EQ(back->width(), 800u);
    EXPECT_EQ(back->height(), 600u);
    IDirect3DDevice8* none = nullptr;
    EXPECT_EQ(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, 0, &parameters, &none),
              D3DERR_INVALIDCALL);  // no vertex processing chosen
    EXPECT_EQ(none, nullptr);
}

// ---- DirectInput -------------------------------------------------------------------------------------

TEST_F(WindowServicesTest, ForegroundDevicesNeedTheWindowInFront)
{
    HWND w = make(WS_CAPTION | WS_VISIBLE);
    void* created = nullptr;
    ASSERT_EQ(DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8A, &created, nullptr),
              DI_OK);
    auto* input = static_cast<IDirectInput8A*>(created);
    IDirectInputDevice8A* keyboard = nullptr;
    ASSERT_EQ(input->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr), DI_OK);
    EXPECT_EQ(keyboard->Acquire(), DIERR_INVALIDPARAM);  // no data format yet
    ASSERT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
    // A device is set up in steps: data format, then cooperative level, then Acquire. The state
    // can be read after the last of them.
    ASSERT_EQ(keyboard->SetCooperativeLevel(w, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    // The two flags exclude each other. The refused call leaves the level set above in force, so
    // Acquire works below.
    EXPECT_EQ(keyboard->SetCooperativeLevel(w, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND),
              DIERR_INVALIDPARAM);
    BYTE keys[256];
    EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DIERR_NOTACQUIRED);
    EXPECT_EQ(keyboard->Acquire(), DI_OK);
    // DI_NOEFFECT is a success code: the keyboard was already acquired.
    EXPECT_EQ(keyboard->Acquire(), DI_NOEFFECT);
    platform::input::setKey(DIK_SPACE, true);
    ASSERT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
    // A pressed key has the high bit of its byte set, so test for 0x80 and not for 1.
    EXPECT_EQ(keys[DIK_SPACE], 0x80);
    EXPECT_EQ(keys[DIK_A], 0);
    // The size must match the data format set above, which is 256 bytes for the keyboard.
    EXPECT_EQ(keyboard->GetDeviceState(16, keys), DIERR_INVALIDPARAM);

    platform::windows::setForeground(platform::windows::foreignWindow());
    EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DIERR_INPUTLOST);
    // The loss is reported once; that same read leaves the device unacquired, so the next read
    // gives a different error.
    EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DIERR_NOTACQUIRED);
    EXPECT_EQ(keyboard->Acquire(), DIERR_OTHERAPPHASPRIO);
    platform::windows::setForeground(w);
    // Coming back to the front does not acquire the keyboard by itself; the program has to ask
    // again.
    EXPECT_EQ(keyboard->Acquire(), DI_OK);
    keyboard->Release();

    // Controllers are listed by the enumeration only.
    int enumerated = 0;
    platform::input::addController("pad one");
    platform::input::addController("pad two");
    // Controllers are numbered from 0, so this unplugs "pad two".
    platform::input::setControllerConnected(1, false);
    // Counts through the context pointer, as the callback captures nothing, and goes on after each
    // device so that the total is complete.
    auto count = [](const DIDEVICEINSTANCEA* instance, LPVOID context) -> BOOL {
        EXPECT_EQ(instance->dwDevType, DI8DEVTYPE_GAMEPAD);
        ++*static_cast<int*>(context);
        return DIENUM_CONTINUE;
    };
    ASSERT_EQ(input->EnumDevices(DI8DEVCLASS_GAMECTRL, count, &enumerated, DIEDFL_ATTACHEDONLY), DI_OK);
    EXPECT_EQ(enumerated, 1);  // the unplugged one is not attached
    input->Release();
    // 0x0700 is below the version this interface needs, and the refusal has an error code of its
    // own.
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0700, IID_IDirectInput8A, &created, nullptr), DIERR_OLDDIRECTINPUTVERSION);
}

}  // namespace
