// The kit's frame: the worker thread and its window, the hook list, the
// frame's own listener, the pump, close and the frame flag.
#include "platform/FaultRegistry.h"
#include "platform/GameKit.h"
#include "platform/Threads.h"
#include "platform/WindowPainting.h"
#include "tests/checker/CheckerTestKit.h"
#include "tests/support/WindowFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Runs frames through gamekit::run and examines them from inside, with the test's own code as the
// body of runApplication. Listener notes the messages that reach it and answers one chosen
// message, TestFrame supplies the window options and counts its deletions, and CountingApplication
// puts a loop on top of the frame's pump. Results leave a body through captured locals, because
// the frame and its window are gone once run has returned. A listener lives on the body's stack
// and must be removed before the body ends.
struct Listener : gamekit::WindowListener {
    explicit Listener(LRESULT reply, UINT replyTo = WM_USER) : answer(reply), answered(replyTo) {}
    LRESULT onMessage(HWND, UINT message, WPARAM, LPARAM) override
    {
        seen.push_back(message);
        return message == answered ? answer : 0;
    }
    LRESULT answer;
    UINT answered;
    std::vector<UINT> seen;
};

// Atomic because a frame may be deleted on another thread than the one that reads the count.
std::atomic<int> framesDeleted{0};

// A frame whose thread body is the test's.
class TestFrame : public gamekit::ApplicationFrame {
public:
    // An optionsAnswer of 0 lets the run go on to make the window; the refusal test passes 1.
    TestFrame(std::function<int(TestFrame&)> body, int optionsAnswer = 0)
        : body_(std::move(body)), optionsAnswer_(optionsAnswer)
    {
    }
    ~TestFrame() override { framesDeleted.fetch_add(1); }
    int runApplication() override
    {
        ran = true;
        return body_(*this);
    }
    int setWindowOptions(gamekit::WindowOptions* options) override
    {
        std::strcpy(options->caption, "kit test");
        std::strcpy(options->className, "kitTestClass");
        options->clientWidth = 320;
        options->clientHeight = 200;
        options->style = WS_CAPTION | WS_SYSMENU;
        options->background = 0x00204060;  // blue 0x20, green 0x40, red 0x60
        return optionsAnswer_;
    }
    bool ran = false;

private:
    std::function<int(TestFrame&)> body_;
    int optionsAnswer_;
};

class KitFrameTest : public testsupport::WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // The counter is shared by all tests of the program, so each starts it from 0.
        framesDeleted.store(0);
    }
};

TEST_F(KitFrameTest, TheWindowComesFromTheOptionsAndGoesWithTheThread)
{
    HWND seenWindow = nullptr;
    platform::windows::WindowInfo info;
    std::uint32_t background = 0;
    bool otherThread = false;
    DWORD mainThread = GetCurrentThreadId();
    int result = gamekit::run(new TestFrame([&](TestFrame& frame) {
        seenWindow = frame.window();
        otherThread = GetCurrentThreadId() != mainThread;
        // Copied while the window exists, since the checks on it come after run has destroyed it.
        info = platform::windows::windowInfo(seenWindow);
        background = platform::windows::surfacePixel(seenWindow, 10, 10);  // painted when shown
        // EXPECT and not ASSERT inside a body: a fatal assertion returns without a value, which
        // does not compile in a lambda that returns int.
        EXPECT_EQ(gamekit::currentWindow(), seenWindow);
        EXPECT_EQ(gamekit::currentFrame(), &frame);
        return 7;
    }));
    EXPECT_EQ(result, 7);
    EXPECT_TRUE(otherThread);
    ASSERT_NE(seenWindow, nullptr);
    EXPECT_EQ(info.title, "kit test");
    EXPECT_EQ(info.clientRect.right - info.clientRect.left, 320);
    EXPECT_EQ(info.clientRect.bottom - info.clientRect.top, 200);
    EXPECT_TRUE(info.visible);
    // Centred on the 1024 x 768 headless screen.
    EXPECT_EQ((info.windowRect.left + info.windowRect.right) / 2, 512);
    // A COLORREF keeps red in its lowest byte and the surface pixel keeps it in the highest, so
    // 0x00204060 reads back as 0x604020.
    EXPECT_EQ(background, 0x604020u);
    EXPECT_FALSE(IsWindow(seenWindow));
    EXPECT_EQ(framesDeleted.load(), 1);
    EXPECT_EQ(gamekit::currentFrame(), nullptr);
    EXPECT_EQ(platform::windows::messagesPending(), 0);  // the window's end left no quit behind
}

TEST_F(KitFrameTest, OptionsThatRefuseOrAWindowThatCannotBeMadeEndTheRun)
{
    auto* refusing = new TestFrame([](TestFrame&) { return 0; }, 1);
    // Refused options end the run with 0, a window that cannot be made with -1. The frame is
    // deleted in both cases, so refusing must not be used after this call.
    EXPECT_EQ(gamekit::run(refusing), 0);
    EXPECT_EQ(framesDeleted.load(), 1);

    platform::faults::failAlways("CreateWindowExA");
    // A local, because the frame with its own ran field is already deleted when run returns.
    bool ran = false;
    EXPECT_EQ(gamekit::run(new TestFrame([&](TestFrame&) {
                  ran = true;
                  return 0;
              })),
              -1);
    EXPECT_FALSE(ran);
    EXPECT_EQ(framesDeleted.load(), 2);
    // The class went with the failed window: a later run registers it again.
    platform::faults::clearAll();
    EXPECT_EQ(gamekit::run(new TestFrame([](TestFrame&) { return 3; })), 3);
}

TEST_F(KitFrameTest, ListenersAreAskedInOrderUntilOneAnswers)
{
    gamekit::run(new TestFrame([](TestFrame& frame) {
        HWND w = frame.window();
        // An answer of 0 passes the message on. The differing 5 and 9 show which listener ended
        // the search.
        Listener first(0), second(5), third(9);
        EXPECT_TRUE(gamekit::addListener(&first));
        EXPECT_TRUE(gamekit::addListener(&second));
        EXPECT_TRUE(gamekit::addListener(&third));
        EXPECT_FALSE(gamekit::addListener(&second));  // once only
        // The first gives 0, the second answers 5 and ends the search, so the third never sees the
        // message.
        EXPECT_EQ(SendMessageA(w, WM_USER, 0, 0), 5);
        EXPECT_EQ(first.seen, (std::vector<UINT>{WM_USER}));
        EXPECT_EQ(second.seen, (std::vector<UINT>{WM_USER}));
        EXPECT_TRUE(third.seen.empty());
        // Every listener answers 0: the default procedure's answer.
        EXPECT_EQ(SendMessageA(w, WM_USER + 1, 0, 0), 0);
        EXPECT_EQ(third.seen, (std::vector<UINT>{WM_USER + 1}));
        EXPECT_TRUE(gamekit::removeListener(&second));
        EXPECT_FALSE(gamekit::removeListener(&second));
        // With the second removed the search goes on to the third, which answers 9.
        EXPECT_EQ(SendMessageA(w, WM_USER, 0, 0), 9);
        gamekit::removeListener(&first);
        gamekit::removeListener(&third);
        return 0;
    }));
    EXPECT_FALSE(gamekit::addListener(nullptr));
}

TEST_F(KitFrameTest, TheFrameTakesCloseFirstAndStops)
{
    gamekit::run(new TestFrame([](TestFrame& frame) {
        HWND w = frame.window();
        // Would answer the close with 1 if it were asked, so its empty list below proves that the
        // frame took the message first.
        Listener later(1, WM_CLOSE);
        gamekit::addListener(&later);
        EXPECT_TRUE(frame.pump());  // what showing the window brought
        // Forgets the messages from showing the window, so that anything seen later comes from the
        // two posts.
        later.seen.clear();
        PostMessageA(w, WM_CLOSE, 0, 0);
        PostMessageA(w, WM_USER, 0, 0);
        EXPECT_FALSE(frame.pump());
        EXPECT_TRUE(frame.stopping());
        EXPECT_TRUE(IsWindow(w));  // the window stays until the application has ended
        EXPECT_TRUE(later.seen.empty());  // neither the close nor what came after it
        // Stopping is final: another pump does not bring the frame back.
        EXPECT_FALSE(frame.pump());
        gamekit::removeListener(&later);
        return 0;
    }));
    EXPECT_TRUE(platform::windows::topLevelWindows().empty());
}

TEST_F(KitFrameTest, CloseAndQuitStopThePump)
{
    gamekit::run(new TestFrame([](TestFrame& frame) {
        Listener watcher(0);
        gamekit::addListener(&watcher);
        // Empties the queue, so that the single message counted below can only be the one from
        // close.
        EXPECT_TRUE(frame.pump());
        // Takes effect at once: stopping is true before any pump, and the next pump returns false
        // without fetching the posted message.
        frame.close();
        EXPECT_TRUE(frame.stopping());
        EXPECT_FALSE(frame.pump());
        EXPECT_EQ(platform::windows::messagesPending(), 1);  // the WM_CLOSE it posted
        gamekit::removeListener(&watcher);
        return 0;
    }));
    gamekit::run(new TestFrame([](TestFrame& frame) {
        // A quit posted by other code ends the pump as well, without a call of close.
        PostQuitMessage(0);
        EXPECT_FALSE(frame.pump());
        return 0;
    }));
}

TEST_F(KitFrameTest, WithTheFlagSetDestroyingTheWindowPostsTheQuit)
{
    gamekit::run(new TestFrame([](TestFrame& frame) {
        EXPECT_EQ(frame.flag(), 0);
        // With the flag at 0 the destruction leaves the queue empty, so no stray quit can stop a
        // later loop.
        DestroyWindow(frame.window());
        EXPECT_EQ(platform::windows::messagesPending(), 0);
        return 0;
    }));
    gamekit::run(new TestFrame([](TestFrame& frame) {
        frame.setFlag(1);
        EXPECT_EQ(frame.flag(), 1);
        DestroyWindow(frame.window());
        EXPECT_EQ(platform::windows::messagesPending(), 1);
        // This pump also takes the quit out of the queue.
        EXPECT_FALSE(frame.pump());  // the quit stops the frame
        return 0;
    }));
    EXPECT_EQ(platform::windows::messagesPending(), 0);
}

// Passes closing, pumping and the flag on to the frame. Without a frame the pump reports false, so
// the loop ends at once instead of spinning.
struct CountingApplication : gamekit::Application {
    int close() override
    {
        if (frame_) frame_->close();
        return 0;
    }
    bool pumpMessages() override { return frame_ && frame_->pump(); }
    int runLoop() override
    {
        // Noted inside the loop, because currentApplication is null again once start has returned.
        sawItself = gamekit::currentApplication() == this;
        while (pumpMessages()) {
            // The third turn closes the frame, the next pump returns false, and the loop ends with
            // turns at 3.
            if (++turns == 3) close();
        }
        return turns;
    }
    int frameFlag() override { return frame_ ? frame_->flag() : 0; }
    int setFrameFlag(int flag) override
    {
        if (frame_) frame_->setFlag(flag);
        return 0;
    }
    int turns = 0;
    bool sawItself = false;
};

TEST_F(KitFrameTest, StartRunsTheLoopOnTheFramesThread)
{
    int turns = 0;
    gamekit::run(new TestFrame([&](TestFrame& frame) {
        CountingApplication application;
        // The application was given no frame; it has found the one whose body is running.
        EXPECT_EQ(application.frame(), &frame);
        EXPECT_EQ(application.start(), 3);
        EXPECT_TRUE(application.sawItself);
        EXPECT_EQ(gamekit::currentApplication(), nullptr);
        EXPECT_EQ(application.wait(), 0);  // the frame has stopped: no wait
        // Copied out because the application ends with this body.
        turns = application.turns;
        return 0;
    }));
    EXPECT_EQ(turns, 3);
}

}  // namespace
