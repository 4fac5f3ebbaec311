// The checker's frame and loop, headless on the virtual frame clock: the
// window it asks for, the progress schedule, the list and the start button,
// and a close from the title bar.
#include "checker/CheckerApplication.h"
#include "checker/CheckerResources.h"
#include "platform/GdiBitmaps.h"
#include "platform/CommonControls.h"
#include "platform/FileServices.h"
#include "platform/MessageBox.h"
#include "platform/WindowPainting.h"
#include "tests/checker/CheckerTestKit.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using checkertest::RunningCheckerFixture;
using checkertest::framesOf;
using checkertest::runToFrame;

// Runs the checker on a virtual frame clock and ties its behaviour to frame numbers. Progress is
// shown from frame 1, the bar takes its hundred steps up to frame 128, the list replaces it in 129
// and the start button is created in 130. The tests read this from logged window messages, from
// the state sampled at the pump and from pixels of the window surface. A close in the middle of
// the progress must end the run and leave neither window nor instance name behind.
class CheckerFrameTest : public RunningCheckerFixture {};

// The frames the bar steps in: the accumulator starts at 0 and passes 10 in
// frame 12; after the step to position p it grows by p + 1 a frame, so the
// next step comes 10 / (p + 1) + 1 frames later.
std::vector<long> expectedSteps()
{
    // The integer division counts the frames that reach at most 10, and the added 1 is the frame
    // that passes it. Position 1 grows by 2 a frame, so 10 / 2 + 1 = 6 frames lead from 12 to 18;
    // position 2 needs 10 / 3 + 1 = 4 and leads to 22. From position 10 on the division gives 0
    // and the bar steps in each frame, which ends the list at 128 with 100 entries.
    std::vector<long> frames{12};
    for (int position = 1; position < 100; ++position) frames.push_back(frames.back() + 10 / (position + 1) + 1);
    return frames;
}

TEST_F(CheckerFrameTest, TheWindowIsTheCheckersOwn)
{
    startChecker();
    HWND window = gamekit::currentWindow();
    ASSERT_NE(window, nullptr);
    auto info = platform::windows::windowInfo(window);
    EXPECT_EQ(info.title, "Velmora　＜動作環境チェッカー＞");
    EXPECT_EQ(info.style, static_cast<DWORD>(WS_CAPTION | WS_SYSMENU | WS_VISIBLE));
    EXPECT_EQ(info.clientRect.right - info.clientRect.left, 640);
    EXPECT_EQ(info.clientRect.bottom - info.clientRect.top, 480);
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    EXPECT_STREQ(className, "GOMVARELDINE_APPLI");
    EXPECT_EQ(GetForegroundWindow(), window);
    // Painted with the background bitmap over the class's mid grey.
    ASSERT_TRUE(runToFrame(driver, 2));
    const platform::resources::Picture* background = platform::resources::bitmapPicture(checker::kBackgroundBitmap);
    ASSERT_NE(background, nullptr);
    // The pixel index used below assumes rows of 640, so the size is asserted before the loop
    // reads from the picture.
    ASSERT_EQ(background->width, 640);
    ASSERT_EQ(background->height, 480);
    for (POINT p : {POINT{3, 3}, POINT{639, 479}, POINT{100, 300}}) {
        // Rows are stored one after another from the top: the corner 639, 479 is pixel 479 * 640 +
        // 639 = 307199, the last one. The mask drops the upper byte, which is not part of the
        // colour compared.
        std::uint32_t bitmap = background->pixels[static_cast<size_t>(p.y * 640 + p.x)] & 0xFFFFFF;
        EXPECT_EQ(platform::windows::surfacePixel(window, p.x, p.y), bitmap) << p.x << ", " << p.y;
        // A sample that happened to be the grey of the class would match even without the bitmap,
        // so such a point is refused.
        EXPECT_NE(bitmap, 0x808080u);
    }
}

TEST_F(CheckerFrameTest, ProgressStepsThenTheListThenTheStartButton)
{
    startChecker();
    std::map<long, int> stateAtPump;
    std::map<long, bool> buttonAtPump;
    ASSERT_TRUE(driver.runUntil([&] {
        long frame = gamekit::currentFrameNumber();
        CheckerApplication* checker = checkertest::runningChecker();
        // The condition can be called more than once in a frame; the count test keeps the first
        // sample of each frame and ignores later ones.
        if (checker != nullptr && stateAtPump.count(frame) == 0) {
            stateAtPump[frame] = checker->uiState;
            buttonAtPump[frame] = checker->startButton != nullptr;
        }
        return frame >= 140;
    }));

    std::vector<long> steps = framesOf(PBM_STEPIT, ID_PROGRESS_BAR);
    EXPECT_EQ(steps, expectedSteps());
    ASSERT_EQ(steps.size(), 100u);
    // The literal frames guard the helper itself: a mistake in its formula that matched the
    // program would still show here.
    EXPECT_EQ(std::vector<long>(steps.begin(), steps.begin() + 6), (std::vector<long>{12, 18, 22, 25, 28, 30}));
    EXPECT_EQ(std::vector<long>(steps.end() - 3, steps.end()), (std::vector<long>{126, 127, 128}));
    EXPECT_EQ(framesOf(WM_COMMAND, 0, CMD_SHOW_PROGRESS), (std::vector<long>{1}));
    EXPECT_EQ(framesOf(WM_COMMAND, 0, CMD_BUILD_CHECKLIST), (std::vector<long>{129}));
    EXPECT_EQ(framesOf(WM_NCCREATE, ID_PROGRESS_BAR), (std::vector<long>{1}));
    // The bar is destroyed in the same frame that handles the command to build the list.
    EXPECT_EQ(framesOf(WM_DESTROY, ID_PROGRESS_BAR), (std::vector<long>{129}));
    EXPECT_EQ(framesOf(WM_NCCREATE, ID_START_BUTTON), (std::vector<long>{130}));

    // Read at each frame's pump: gathering up to the list, the button from frame 130 on and not before.
    for (const auto& [frame, state] : stateAtPump) {
        // The sample is taken before the frame does its work, so frame 129 still reads as
        // gathering although the list is built in it.
        if (frame <= 129) {
            EXPECT_EQ(state, UI_GATHERING) << "frame " << frame;
        } else if (frame == 130) {
            EXPECT_EQ(state, UI_LIST_READY);
        } else {
            EXPECT_EQ(state, UI_IDLE) << "frame " << frame;
        }
        // The button is created during frame 130, after that frame was sampled, so it is first
        // seen in frame 131.
        EXPECT_EQ(buttonAtPump[frame], frame > 130) << "frame " << frame;
    }
    // Frame 1 waits in the driver's first hold, before the sampling starts.
    ASSERT_EQ(stateAtPump.size(), 139u);
    EXPECT_EQ(stateAtPump.begin()->first, 2);
    EXPECT_EQ(stateAtPump.rbegin()->first, 140);

    CheckerApplication* checker = nullptr;
    // The checker may be out of reach at the moment the driver stops, so the test waits until the
    // pointer can be used.
    ASSERT_TRUE(driver.runUntil([&] { return (checker = checkertest::runningChecker()) != nullptr; }));
    EXPECT_EQ(checker->progressPosition, 100);
    EXPECT_EQ(checker->progressBar, nullptr);
    ASSERT_NE(checker->startButton, nullptr);
    auto button = platform::windows::windowInfo(checker->startButton);
    EXPECT_EQ(button.title, "ゲームを開始");
    EXPECT_EQ(button.style, static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
    EXPECT_EQ(button.windowRect.left, 415);
    EXPECT_EQ(button.windowRect.top, 391);
    EXPECT_EQ(button.windowRect.right - button.windowRect.left, 180);
    EXPECT_EQ(button.windowRect.bottom - button.windowRect.top, 30);
    EXPECT_TRUE(platform::msgbox::log().empty());
    EXPECT_EQ(driver.finish(), 0);
}

TEST_F(CheckerFrameTest, TheBarShowsItsPositionOnTheSurface)
{
    startChecker();
    HWND window = gamekit::currentWindow();
    ASSERT_TRUE(runToFrame(driver, 2));
    CheckerApplication* checker = checkertest::runningChecker();
    ASSERT_NE(checker, nullptr);
    ASSERT_NE(checker->progressBar, nullptr);
    auto bar = platform::windows::windowInfo(checker->progressBar);
    EXPECT_EQ(bar.windowRect.left, 125);
    EXPECT_EQ(bar.windowRect.top, 180);
    EXPECT_EQ(bar.windowRect.right - bar.windowRect.left, 400);
    EXPECT_EQ(bar.windowRect.bottom - bar.windowRect.top, 30);
    EXPECT_EQ(bar.style, static_cast<DWORD>(WS_CHILD | WS_VISIBLE | PBS_SMOOTH));
    const std::uint32_t face = 0xD4D0C8, highlight = 0x0A246A;
    // Shortly after the start no step has been taken, so the inside of the bar shows its empty
    // colour.
    EXPECT_EQ(platform::windows::surfacePixel(window, 130, 195), face);

    // Half way: the bar is filled to the middle of its inside (398 pixels for 100 steps).
    ASSERT_TRUE(runToFrame(driver, 60));
    ASSERT_TRUE(driver.runUntil([] { return checkertest::runningChecker() != nullptr; }));
    // Asks the control itself, so the position drawn and the one counted by the checker are known
    // to agree.
    int position = static_cast<int>(SendMessageA(checker->progressBar, PBM_GETPOS, 0, 0));
    EXPECT_EQ(position, checker->progressPosition);
    // The limits keep both a filled and an empty part in the bar, so that the pixels on either
    // side of the edge can be tested.
    ASSERT_GT(position, 10);
    ASSERT_LT(position, 90);
    // The bar starts at 125 and has a border of 1 pixel, so its inside starts at 126 and is 400 -
    // 2 = 398 wide. At position 50 the fill would be 199 pixels and the first empty pixel 325.
    int filledTo = 126 + 398 * position / 100;  // first pixel past the fill
    EXPECT_EQ(platform::windows::surfacePixel(window, 127, 195), highlight);
    EXPECT_EQ(platform::windows::surfacePixel(window, filledTo - 1, 195), highlight);
    EXPECT_EQ(platform::windows::surfacePixel(window, filledTo, 195), face);
    const platform::resources::Picture* backdrop = platform::resources::bitmapPicture(checker::kBackgroundBitmap);
    ASSERT_NE(backdrop, nullptr);
    // Column 100 lies left of the bar, which starts at 125, so the background must be untouched
    // there.
    EXPECT_EQ(platform::windows::surfacePixel(window, 100, 195), backdrop->pixels[195 * 640 + 100] & 0xFFFFFF);

    // Once the list is built the bar's place shows the background again, outside the tree.
    ASSERT_TRUE(runToFrame(driver, 131));
    const platform::resources::Picture* background = platform::resources::bitmapPicture(checker::kBackgroundBitmap);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(platform::windows::surfacePixel(window, 126, 342), background->pixels[342 * 640 + 126] & 0xFFFFFF);
}

TEST_F(CheckerFrameTest, ATitleBarCloseEndsTheCheckerWithoutAQuestion)
{
    startChecker();
    ASSERT_TRUE(runToFrame(driver, 50));
    HWND window = gamekit::currentWindow();
    ASSERT_NE(window, nullptr);
    // The title bar's close button: the desktop posts WM_CLOSE.
    PostMessageA(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(driver.runToEnd());
    EXPECT_EQ(driver.result(), 0);

    EXPECT_TRUE(platform::msgbox::log().empty());
    // The message is handled in the frame it was posted in, and it ends the loop without the
    // question that the exit button asks.
    EXPECT_EQ(framesOf(WM_CLOSE, 0), (std::vector<long>{50}));
    EXPECT_TRUE(framesOf(WM_COMMAND, 0, CMD_BUILD_CHECKLIST).empty());
    EXPECT_TRUE(framesOf(WM_NCCREATE, ID_START_BUTTON).empty());
    EXPECT_TRUE(framesOf(WM_COMMAND, 0, ID_START_BUTTON).empty());
    // The bar would have stepped in frame 50 too, so this shows that the close comes before the
    // progress of its frame.
    for (long frame : framesOf(PBM_STEPIT, ID_PROGRESS_BAR)) EXPECT_LT(frame, 50);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(platform::windows::topLevelWindows().empty());
    // The frame and its counter are global; they must be cleared so that a later start counts from
    // the beginning again.
    EXPECT_EQ(gamekit::currentFrame(), nullptr);
    EXPECT_EQ(gamekit::currentFrameNumber(), 0);
    // The instance name is free again.
    gamekit::MutexHolder holder;
    // This can succeed only if the finished checker has released its instance mutex.
    EXPECT_TRUE(gamekit::checkSingleInstance("", &holder));
}

TEST_F(CheckerFrameTest, TheBaseDirectoryEndsInASeparator)
{
    startChecker();
    ASSERT_TRUE(runToFrame(driver, 2));
    CheckerApplication* checker = checkertest::runningChecker();
    ASSERT_NE(checker, nullptr);
    char directory[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof directory, directory);
    EXPECT_EQ(checker->baseDirectory, gamekit::withTrailingSeparator(directory));
    // The expected value above is built with withTrailingSeparator, so the last character is also
    // checked without its help.
    EXPECT_EQ(checker->baseDirectory.back(), '/');
    EXPECT_EQ(checker->moduleInstance, GetModuleHandleA(nullptr));
    EXPECT_EQ(checker->mainWindow, gamekit::currentWindow());
    EXPECT_EQ(checker->frameFlag(), 1);
}

}  // namespace
