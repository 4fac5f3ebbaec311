/*
 * Records the messages that window procedures get while the checker runs in a test, and starts and
 * stops that checker. observe() is installed as the message observer and appends to shared lists
 * under logLock, while the readers return copies taken under the same lock. The fixture sets the
 * program path and empties the log before a test starts the checker.
 */
#include "tests/checker/CheckerTestKit.h"

#include "checker/WinMain.h"
#include "tests/support/WindowFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <mutex>

namespace checkertest {
namespace {

std::mutex logLock;
std::vector<SeenMessage> logged;
std::vector<platform::controls::TreeRow> repainted;

void observe(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    SeenMessage m{gamekit::currentFrameNumber(), window, GetDlgCtrlID(window), message, wParam, lParam};
    std::vector<platform::controls::TreeRow> rows;
    bool list = message == WM_ACTIVATEAPP && m.controlId == 0;
    // The rows are read before the lock is taken: std::mutex is not recursive, so a message
    // observed during this call would lock up if logLock were already held.
    if (list) rows = platform::controls::treeRows(GetDlgItem(window, ID_TREE_VIEW));
    std::lock_guard<std::mutex> guard(logLock);
    logged.push_back(m);
    if (list) repainted = std::move(rows);
}

}  // namespace

void startTrafficLog()
{
    {
        std::lock_guard<std::mutex> guard(logLock);
        logged.clear();
        repainted.clear();
    }
    platform::windows::setMessageObserver(&observe);
}

std::vector<SeenMessage> traffic()
{
    std::lock_guard<std::mutex> guard(logLock);
    return logged;
}

std::vector<platform::controls::TreeRow> listAtRepaint()
{
    std::lock_guard<std::mutex> guard(logLock);
    return repainted;
}

std::vector<long> framesOf(UINT message, int controlId, int command)
{
    std::vector<long> frames;
    for (const SeenMessage& m : traffic()) {
        if (m.message != message || m.controlId != controlId) continue;
        // A negative command accepts any WPARAM. Otherwise the low word alone counts, so
        // 0x00010005 matches command 5.
        if (command >= 0 && LOWORD(m.wParam) != command) continue;
        frames.push_back(m.frame);
    }
    return frames;
}

std::string testProgramPath()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "outside";
    return "/checker-tests/" + std::to_string(::getpid()) + "/" + name;
}

CheckerApplication* runningChecker() { return dynamic_cast<CheckerApplication*>(gamekit::currentApplication()); }

void RunningCheckerFixture::SetUp()
{
    CheckerFixture::SetUp();
    testsupport::resetWindowControls();
    gamekit::useProgramPath(testProgramPath().c_str());
    startTrafficLog();
}

void RunningCheckerFixture::TearDown()
{
    // The checker must end first, because it still uses the program path, the controls and the
    // fakes that the next steps take away.
    driver.finish();
    gamekit::useProgramPath(nullptr);
    testsupport::resetWindowControls();
    CheckerFixture::TearDown();
}

void RunningCheckerFixture::startChecker()
{
    driver.start([] {
        char noArguments[] = "";
        return checker::WinMain(GetModuleHandleA(nullptr), nullptr, noArguments, SW_SHOWNORMAL);
    });
}

bool runToFrame(testsupport::FrameDriver& driver, long frame)
{
    return driver.runUntil([frame] { return gamekit::currentFrameNumber() >= frame; });
}

}  // namespace checkertest
