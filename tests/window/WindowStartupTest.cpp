// Start-up of the window application: the single-instance guard, the
// configuration hook, class registration and window creation, and the setters.
#include "platform/FaultRegistry.h"
#include "platform/FontServices.h"
#include "platform/NamedMutex.h"
#include "platform/KernelObject.h"
#include "platform/ShiftJis.h"
#include "platform/WindowServices.h"
#include "tests/support/FrameDriver.h"
#include "tests/support/TestApplication.h"
#include "tests/support/WindowFixture.h"
#include "tests/window/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

namespace {

using testsupport::TestApplication;
using windowtest::boxes;

// Checks how the window application starts, what it leaves behind, and how its setters store their
// values. Failing start-ups call runProgram() directly, since it returns by itself, and compare
// its result and the message box log. Successful ones go through a FrameDriver, which keeps the
// loop running while the window, class, property and mutex are inspected. The inner scopes matter:
// the application's destructor gives these resources up, so the checks after them see what is
// left. The setter tests never start the loop and read the fields directly.
class WindowStartupTest : public testsupport::WindowFixture {};

// One early end of start-up. A null text means that no box may appear at all, which is a different
// expectation from an empty one.
struct StartupFailure {
    const char* name;
    int configureResult;
    const char* fault;  // stand-in call to fail, or null
    const char* text;   // expected box text, or null for none
    int result;
};

void PrintTo(const StartupFailure& c, std::ostream* os) { *os << c.name; }

class StartupFailureTest : public WindowStartupTest, public ::testing::WithParamInterface<StartupFailure> {};

TEST_P(StartupFailureTest, ShowsItsMessageAndReturnsWithoutExit)
{
    const StartupFailure& c = GetParam();
    // The fault must be armed before the run, as class registration and window creation both
    // happen inside it.
    if (c.fault) platform::faults::failAlways(c.fault);
    TestApplication app;
    app.configureResult = c.configureResult;
    EXPECT_EQ(app.runProgram(), c.result);
    auto log = boxes();
    if (c.text == nullptr) {
        EXPECT_TRUE(log.empty());
    } else {
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].text, c.text);
        EXPECT_EQ(log[0].caption, "エラー");
        EXPECT_EQ(log[0].flags, MB_ICONERROR);
    }
    EXPECT_EQ(app.exits, 0);
    // No start-up hook has run yet at this point, which is why onExit is not owed either. A
    // failure in onCreate or onStart comes later and does go through onExit.
    EXPECT_TRUE(app.calls.empty());
    EXPECT_TRUE(platform::windows::topLevelWindows().empty());
    EXPECT_EQ(app.device, nullptr);
}

// Configuration results 1 and 2 both stop the program with result 0, but only 1 shows a box. The
// two failing Windows calls each have their own text.
INSTANTIATE_TEST_SUITE_P(
    Paths, StartupFailureTest,
    ::testing::Values(StartupFailure{"ConfigurationFails", 1, nullptr, "初期化に失敗しました", 0},
                      StartupFailure{"ConfigurationStopsQuietly", 2, nullptr, nullptr, 0},
                      StartupFailure{"ClassRegistrationFails", 0, "RegisterClassExA", "ウィンドウの登録に失敗しました", 0},
                      StartupFailure{"WindowCreationFails", 0, "CreateWindowExA", "ウィンドウの作成に失敗しました", 0}),
    [](const ::testing::TestParamInfo<StartupFailure>& info) { return std::string(info.param.name); });

TEST_F(WindowStartupTest, SecondInstanceIsRefused)
{
    std::string name = windowtest::uniqueMutexName("second");
    // The test itself plays the first instance by holding the named mutex. ERROR_SUCCESS proves
    // that the name was new, so the refusal below is due to this handle alone.
    HANDLE first = CreateMutexA(nullptr, TRUE, name.c_str());
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(GetLastError(), ERROR_SUCCESS);

    TestApplication app;
    app.setMutexName(name.c_str());
    EXPECT_EQ(app.runProgram(), -1);
    auto log = boxes();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "二重起動できません");
    EXPECT_EQ(log[0].caption, "エラー");
    EXPECT_EQ(log[0].flags, MB_ICONERROR);
    // The refused instance must not keep a handle, or the name would stay taken after the first
    // instance has gone.
    EXPECT_EQ(app.mutex, nullptr);
    EXPECT_TRUE(platform::windows::topLevelWindows().empty());
    EXPECT_EQ(app.exits, 0);
    CloseHandle(first);
}

TEST_F(WindowStartupTest, FirstInstanceHoldsTheGuardUntilItIsDestroyed)
{
    std::string name = windowtest::uniqueMutexName("first");
    {
        TestApplication app;
        app.setMutexName(name.c_str());
        testsupport::FrameDriver driver;
        driver.start(app);
        ASSERT_NE(app.mutex, nullptr);
        // CreateMutexA returns a valid handle even if the name exists, and only GetLastError tells
        // the cases apart. This handle is closed at once, because a named mutex lives as long as
        // any handle to it is open.
        HANDLE other = CreateMutexA(nullptr, TRUE, name.c_str());
        EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
        CloseHandle(other);
        EXPECT_EQ(driver.finish(), 0);
    }
    // The application went out of scope above, so a newly created mutex here shows that its
    // destructor closed the handle.
    HANDLE later = CreateMutexA(nullptr, TRUE, name.c_str());
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(later);
}

TEST_F(WindowStartupTest, EmptyMutexNameMakesNoGuard)
{
    TestApplication first;
    TestApplication second;
    // first is still alive when second starts, and its window class stays registered until it is
    // destroyed, so second needs a class name of its own.
    second.classNameSetting = "dresmulSecondClass";
    testsupport::FrameDriver driver;
    driver.start(first);
    EXPECT_EQ(first.mutex, nullptr);
    EXPECT_EQ(driver.finish(), 0);
    testsupport::FrameDriver again;
    again.start(second);
    // A refused instance would have ended during the start; this one is still in its loop.
    EXPECT_FALSE(again.finished());
    EXPECT_EQ(again.finish(), 0);
    EXPECT_TRUE(platform::msgbox::log().empty());
}

TEST_F(WindowStartupTest, RunCreatesTheConfiguredWindowAndAttachesTheObject)
{
    TestApplication app;
    testsupport::FrameDriver driver;
    driver.start(app);
    ASSERT_NE(app.window, nullptr);
    auto info = platform::windows::windowInfo(app.window);
    EXPECT_TRUE(info.visible);
    EXPECT_EQ(info.title, "dresmul test");
    // The configured size is that of the client area, so the frame and the caption must have been
    // added on top.
    EXPECT_EQ(info.clientRect.right - info.clientRect.left, 800);
    EXPECT_EQ(info.clientRect.bottom - info.clientRect.top, 600);
    // The window property holds the address of the object, and windowProc relies on it to pass
    // messages on to the right instance.
    EXPECT_EQ(GetPropA(app.window, "testprop"), &app);
    EXPECT_EQ(app.windowClass.cbSize, sizeof(WNDCLASSEXA));
    EXPECT_EQ(app.windowClass.style, CS_HREDRAW | CS_VREDRAW);
    EXPECT_EQ(app.windowClass.lpfnWndProc, &windowProc);
    EXPECT_EQ(app.windowClass.hInstance, GetModuleHandleA(nullptr));
    EXPECT_EQ(app.windowClass.hbrBackground, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(app.windowClass.lpszClassName, app.className);
    EXPECT_EQ(app.frameClock.stopped, 0);
    EXPECT_EQ(driver.finish(), 0);
}

TEST_F(WindowStartupTest, MessagesBeforeThePropertyGoToTheDefaultHandler)
{
    TestApplication app;
    testsupport::FrameDriver driver;
    driver.start(app);
    // WM_NCCREATE and WM_CREATE came during CreateWindowExA, before SetPropA.
    for (UINT m : app.handledMessages) {
        EXPECT_NE(m, static_cast<UINT>(WM_NCCREATE));
        EXPECT_NE(m, static_cast<UINT>(WM_CREATE));
    }
    // A message for a window without the property reaches DefWindowProcA.
    HWND bare = CreateWindowExA(0, app.className, "bare", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(bare, nullptr);
    size_t before = app.handledMessages.size();
    // The bare window shares the class and so the window procedure, but has no property.
    // DefWindowProcA answers WM_NCCREATE with TRUE, and the unchanged count shows that the message
    // did not reach the application.
    EXPECT_EQ(SendMessageA(bare, WM_NCCREATE, 0, 0), TRUE);
    EXPECT_EQ(app.handledMessages.size(), before);
    // A class cannot be unregistered while one of its windows exists, so the bare window has to go
    // before the application does.
    DestroyWindow(bare);
    EXPECT_EQ(driver.finish(), 0);
}

TEST_F(WindowStartupTest, DestructionReleasesPropertyWindowAndClass)
{
    // Kept outside the scope, since the handle is needed after the object that held it is gone.
    HWND window = nullptr;
    {
        TestApplication app;
        testsupport::FrameDriver driver;
        driver.start(app);
        window = app.window;
        EXPECT_EQ(driver.finish(), 0);
        // The end of the loop does not destroy the window; that is left to the destructor.
        EXPECT_TRUE(IsWindow(window));
    }
    EXPECT_FALSE(IsWindow(window));
    WNDCLASSEXA again{};
    again.cbSize = sizeof again;
    again.lpfnWndProc = DefWindowProcA;
    again.lpszClassName = "dresmulTestClass";
    // RegisterClassExA returns 0 for a class name that is still registered.
    EXPECT_NE(RegisterClassExA(&again), 0);  // the class was unregistered
}

TEST_F(WindowStartupTest, SetWindowNamesKeepsEarlierValuesForEmptyOnes)
{
    TestApplication app;
    app.setWindowNames("classA", "Title A", "propA");
    // The class name can be replaced and an empty title is skipped, while the property name keeps
    // its first value.
    app.setWindowNames("classB", "", "propB");
    EXPECT_STREQ(app.className, "classB");
    EXPECT_STREQ(app.title, "Title A");
    EXPECT_STREQ(app.propertyName, "propA");  // a second property name is ignored
    app.setWindowNames(nullptr, nullptr, nullptr);
    EXPECT_STREQ(app.className, "classB");
    app.setMutexName("");
    EXPECT_STREQ(app.mutexName, "");
    app.setMutexName("guard");
    EXPECT_STREQ(app.mutexName, "guard");
}

TEST_F(WindowStartupTest, LongNamesAreCutAtAWholeCharacter)
{
    TestApplication app;
    std::string ascii(100, 'x');
    app.setWindowNames(ascii.c_str(), nullptr, nullptr);
    // 100 characters are cut to 63 bytes.
    EXPECT_EQ(std::strlen(app.className), 63u);
    // 62 ASCII bytes and a two-byte character: the character does not fit.
    std::string mixed = std::string(62, 'y') + platform::sjisText("終");
    // 62 + 2 = 64 bytes exceed the limit of 63. Cutting at 63 would leave the first half of a
    // Shift_JIS character, so the whole character is dropped and 62 bytes remain.
    app.setWindowNames(nullptr, mixed.c_str(), nullptr);
    EXPECT_EQ(std::string(app.title), std::string(62, 'y'));
}

TEST_F(WindowStartupTest, CloseConfirmModeSetterTable)
{
    struct Case {
        int given;
        // 0, 1 and 2 are stored as they are; the other given values, negative ones included, end
        // up as CLOSE_CONFIRMED.
        int stored;
    } cases[] = {{0, CLOSE_NO_QUESTION}, {1, CLOSE_ASK},       {2, CLOSE_ASKING},
                 {3, CLOSE_CONFIRMED},   {7, CLOSE_CONFIRMED}, {-1, CLOSE_CONFIRMED}};
    TestApplication app;
    for (const Case& c : cases) {
        app.setCloseConfirmMode(c.given);
        EXPECT_EQ(app.closeConfirmMode, c.stored) << c.given;
    }
}

TEST_F(WindowStartupTest, OtherSetters)
{
    TestApplication app;
    // A null table is refused with 1, and a valid one is accepted with 0.
    EXPECT_EQ(app.setAccelerators(nullptr), 1);
    EXPECT_EQ(app.accelerators, nullptr);
    ACCEL entry{FVIRTKEY, VK_ESCAPE, 0};
    HACCEL table = CreateAcceleratorTableA(&entry, 1);
    EXPECT_EQ(app.setAccelerators(table), 0);
    EXPECT_EQ(app.accelerators, table);
    // A nonzero setting is stored as 1.
    app.setPauseWhenInactive(5);
    EXPECT_EQ(app.pauseWhenInactive, 1);
    app.setPauseWhenInactive(0);
    EXPECT_EQ(app.pauseWhenInactive, 0);
    // A made-up value will do, because the setter only stores the handle; hasDialog follows from
    // whether it is null.
    HWND dialog = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1234));
    app.setDialogWindow(dialog);
    EXPECT_EQ(app.dialogWindow, dialog);
    EXPECT_EQ(app.hasDialog, 1);
    app.setDialogWindow(nullptr);
    EXPECT_EQ(app.dialogWindow, nullptr);
    EXPECT_EQ(app.hasDialog, 0);
    DestroyAcceleratorTable(table);
}

TEST_F(WindowStartupTest, DefaultsAfterConstruction)
{
    TestApplication app;
    EXPECT_EQ(app.framesPerSecond, 60);
    EXPECT_EQ(app.closeConfirmMode, CLOSE_ASK);
    EXPECT_EQ(app.hasFocus, 1);
    EXPECT_EQ(app.showFps, 0);
    // The texts are held in Shift_JIS and converted here to match the UTF-8 literals.
    EXPECT_EQ(platform::sjisToUtf8(app.quitCaption), "終了確認");
    EXPECT_EQ(platform::sjisToUtf8(app.quitQuestion), "終了しますか？");
    EXPECT_EQ(app.window, nullptr);
    EXPECT_EQ(app.idleTurns, 0);
    // The clock stands still until the program runs; a started application reads 0 here.
    EXPECT_EQ(app.frameClock.stopped, 1);
}

struct ClientSizeCase {
    int x;
    int y;
    int width;
    int height;
    WindowApplication::WindowRectangle expected;
};

TEST_F(WindowStartupTest, SetClientSizeTable)
{
    // Frame: edge 2 + dialog frame 3 + border 1 across, and a caption of 19 more down.
    platform::windows::setScreenSize(1024, 768);
    // A position of -1 centres that axis, while 0 is an ordinary coordinate. For 800 x 600 the
    // window is 806 x 625, and halves are rounded down: 625 / 2 = 312 gives y = 72. For 640 x 480,
    // 505 / 2 = 252 gives y = 132.
    ClientSizeCase cases[] = {
        {-1, -1, 800, 600, {109, 72, 806, 625}},  // 512 - 403, 384 - 312
        {10, 20, 800, 600, {10, 20, 806, 625}},
        {0, -1, 640, 480, {0, 132, 646, 505}},
        {-1, 0, 1, 1, {509, 0, 7, 26}},
    };
    TestApplication app;
    for (const auto& c : cases) {
        app.setClientSize(c.x, c.y, c.width, c.height);
        EXPECT_EQ(app.windowRect.x, c.expected.x);
        EXPECT_EQ(app.windowRect.y, c.expected.y);
        EXPECT_EQ(app.windowRect.width, c.expected.width);
        EXPECT_EQ(app.windowRect.height, c.expected.height);
    }
}

TEST_F(WindowStartupTest, CentredClientAreaStaysEightHundredBySixHundred)
{
    TestApplication app;
    testsupport::FrameDriver driver;
    driver.start(app);
    RECT client{};
    ASSERT_TRUE(GetClientRect(app.window, &client));
    // A client rectangle starts at (0, 0), so right and bottom are the size itself.
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    RECT outer{};
    ASSERT_TRUE(GetWindowRect(app.window, &outer));
    EXPECT_EQ(outer.left, 109);
    EXPECT_EQ(outer.top, 72);
    EXPECT_EQ(driver.finish(), 0);
}

TEST_F(WindowStartupTest, AskYesNoIsAQuestionWithYesAndNo)
{
    // The answer is queued first, since the box returns it at once.
    platform::msgbox::queueAnswer(IDNO);
    EXPECT_EQ(askYesNo(nullptr, platform::sjisText("よろしいですか？"), platform::sjisText("確認")), IDNO);
    auto log = boxes();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "よろしいですか？");
    EXPECT_EQ(log[0].caption, "確認");
    EXPECT_EQ(log[0].flags, MB_YESNO | MB_ICONQUESTION);
}

}  // namespace
