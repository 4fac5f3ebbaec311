// The kit's frame-rate timer on the virtual clock: frames of equal length
// from its making, and a fresh count after a long stall.
#include "platform/GameKit.h"
#include "platform/TimeServices.h"
#include "tests/support/PlatformFixture.h"

#include <gtest/gtest.h>

namespace {

class KitTimerTest : public testsupport::PlatformFixture {
protected:
    static double nowMs() { return static_cast<double>(platform::clock::nowNanoseconds()) / 1e6; }
};

TEST_F(KitTimerTest, EachWaitEndsAtTheStartOfTheNextFrame)
{
    gamekit::FrameTimer timer;
    timer.setRate(60);
    const double start = nowMs();
    EXPECT_EQ(timer.frameNumber(), 1);
    EXPECT_EQ(gamekit::currentFrameNumber(), 1);
    for (int frame = 1; frame <= 120; ++frame) {
        platform::clock::advanceMilliseconds(3.0);  // the frame's own work
        timer.wait();
        double boundary = start + frame * 1000.0 / 60.0;
        EXPECT_GE(nowMs(), boundary) << "frame " << frame;
        EXPECT_LT(nowMs(), boundary + 1.0) << "frame " << frame;  // Sleep rounds up to a millisecond
    }
    EXPECT_EQ(timer.frameNumber(), 121);
    EXPECT_EQ(gamekit::currentFrameNumber(), 121);
}

TEST_F(KitTimerTest, AStallLongerThanAFrameStartsTheCountAfresh)
{
    gamekit::FrameTimer timer;
    timer.setRate(50);  // 20 ms
    const double start = nowMs();
    timer.wait();
    EXPECT_GE(nowMs(), start + 20.0);
    platform::clock::advanceMilliseconds(100.0);  // five frames late
    const double late = nowMs();
    timer.wait();
    EXPECT_EQ(nowMs(), late);  // no catching up: it returns at once
    timer.wait();
    EXPECT_GE(nowMs(), late + 20.0);
    EXPECT_LT(nowMs(), late + 21.0);
    // A frame that ran a little long is not a stall: the next one is short, the count goes on.
    platform::clock::advanceMilliseconds(25.0);
    timer.wait();
    EXPECT_EQ(nowMs(), late + 45.0);
    timer.wait();
    EXPECT_GE(nowMs(), late + 60.0);
    EXPECT_LT(nowMs(), late + 61.0);
    EXPECT_EQ(timer.frameNumber(), 6);
}

TEST_F(KitTimerTest, TheNewestLiveTimerIsTheFrameCounter)
{
    EXPECT_EQ(gamekit::currentFrameNumber(), 0);
    {
        gamekit::FrameTimer timer;
        timer.wait();
        EXPECT_EQ(gamekit::currentFrameNumber(), 2);
    }
    EXPECT_EQ(gamekit::currentFrameNumber(), 0);
}

}  // namespace
