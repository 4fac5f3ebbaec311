// The running checker in tests: a log of the messages the window procedures
// get, each with the kit's frame number, and the checker started through
// WinMain on the frame driver (headless, virtual clock) on the fake machine
// of CheckerFixture, under a program path of its own, so that test programs
// running side by side never meet.
#pragma once

#include "checker/CheckerApplication.h"
#include "platform/CommonControls.h"
#include "platform/GameKit.h"
#include "platform/WindowServices.h"
#include "tests/checker/CheckerTestSupport.h"
#include "tests/support/FrameDriver.h"

#include <string>
#include <vector>

namespace checkertest {

struct SeenMessage {
    long frame;  // gamekit::currentFrameNumber() when it came
    HWND window;
    int controlId;  // GetDlgCtrlID of the window (0 for a top-level window)
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Starts logging every message a window procedure gets (until reset()).
void startTrafficLog();
std::vector<SeenMessage> traffic();
// Frames in which a message came to a window with this control id (0: top-level windows),
// with a command id in the low word of WPARAM when given.
std::vector<long> framesOf(UINT message, int controlId, int command = -1);

// The rows of the check list when the built list repainted the window (WM_ACTIVATEAPP).
std::vector<platform::controls::TreeRow> listAtRepaint();

// A unique program path for the single-instance rule of this test.
std::string testProgramPath();

// The checker's application object while its loop runs (on the program's thread), or null.
CheckerApplication* runningChecker();

class RunningCheckerFixture : public CheckerFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // WinMain on the driver; returns once the checker waits in its first frame.
    void startChecker();

    testsupport::FrameDriver driver;
};

// Lets the checker run until its frame counter reaches the frame (at the
// start of that frame's message pump); false when it ended first.
bool runToFrame(testsupport::FrameDriver& driver, long frame);

}  // namespace checkertest
