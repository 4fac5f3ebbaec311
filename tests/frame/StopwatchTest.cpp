/*
 * Moves the platform clock by known amounts and compares the seconds a Stopwatch reports. Tests
 * build the watch, start or resume it, advance the clock and then read it, so the expected values
 * are plain sums of the advances. A test that needs the millisecond timer makes
 * QueryPerformanceFrequency fail before it builds the watch, because the watch has chosen its time
 * source by the end of construction.
 */
#include "frame/Stopwatch.h"

#include "platform/FaultRegistry.h"
#include "platform/TimeServices.h"
#include "tests/support/PlatformFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace {

using platform::clock::advanceMilliseconds;

class StopwatchTest : public testsupport::PlatformFixture {};

TEST_F(StopwatchTest, LapMeasuresFromStartAndThenFromTheLastLap)
{
    Stopwatch watch;
    EXPECT_EQ(watch.stopped, 1);
    watch.start();
    EXPECT_EQ(watch.stopped, 0);
    advanceMilliseconds(250);
    EXPECT_DOUBLE_EQ(watch.sinceMark(), 0.25);
    EXPECT_DOUBLE_EQ(watch.lap(), 0.25);
    // The lap just taken moved the mark, so with no time passing the next one is zero. The start
    // stays put: 0.25 + 0.5 gives the 0.75 s below.
    EXPECT_DOUBLE_EQ(watch.lap(), 0.0);
    advanceMilliseconds(500);
    EXPECT_DOUBLE_EQ(watch.sinceStart(), 0.75);
}

TEST_F(StopwatchTest, WithoutPerformanceCounterCountsWholeMilliseconds)
{
    platform::faults::failAlways("QueryPerformanceFrequency");
    Stopwatch watch;
    EXPECT_EQ(watch.usesPerformanceCounter, 0);
    EXPECT_EQ(watch.frequency, 1000);
    watch.start();
    advanceMilliseconds(12.7);  // the millisecond timer sees 12
    EXPECT_DOUBLE_EQ(watch.sinceStart(), 0.012);
}

TEST_F(StopwatchTest, MillisecondTimerWidenedAcrossItsWrap)
{
    // The 32-bit millisecond timer wraps after 2^32 ms (49.7 days): a watch
    // running across the wrap goes on counting forward.
    platform::faults::failAlways("QueryPerformanceFrequency");
    const std::int64_t wrap = std::int64_t{1} << 32;
    // The clock is set in nanoseconds, 100 ms short of the wrap, so the 250 ms below end 150 ms
    // past it.
    platform::clock::useVirtual(true, (wrap - 100) * 1000000);
    Stopwatch watch;
    watch.start();
    EXPECT_GT(timeGetTime(), 0xFFFFFF00u);
    advanceMilliseconds(250);
    EXPECT_LT(timeGetTime(), 1000u) << "the timer itself has wrapped";
    EXPECT_DOUBLE_EQ(watch.sinceStart(), 0.25);
    EXPECT_DOUBLE_EQ(watch.lap(), 0.25);
    advanceMilliseconds(10);
    EXPECT_DOUBLE_EQ(watch.sinceMark(), 0.01);
    // A 32-bit subtraction would also give the right differences above. A widened reading is what
    // puts now() past 2^32 ms, here by 160 ms.
    EXPECT_GE(watch.now(), static_cast<double>(wrap) / 1000.0);
}

TEST_F(StopwatchTest, ResumeOfANewWatchStartsAtTheCurrentReading)
{
    Stopwatch watch;
    advanceMilliseconds(3000);
    watch.resume();
    EXPECT_EQ(watch.stopped, 0);
    EXPECT_DOUBLE_EQ(watch.sinceStart(), 0.0);
    // startTime is kept in ticks, so it needs secondsPerTick before it compares with now().
    EXPECT_DOUBLE_EQ(watch.startTime * watch.secondsPerTick, watch.now());
}

struct IntervalCase {
    const char* name;
    bool performanceCounter;
    int count;
    bool whenExhausted;
    // Expected result of each call, one call every 250 ms.
    std::vector<bool> expected;
};

void PrintTo(const IntervalCase& c, std::ostream* os) { *os << c.name; }

class StopwatchIntervalTest : public testsupport::PlatformFixture,
                              public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(StopwatchIntervalTest, FiresByCount)
{
    const IntervalCase& c = GetParam();
    if (!c.performanceCounter) platform::faults::failAlways("QueryPerformanceFrequency");
    Stopwatch watch;
    watch.start();
    std::vector<bool> got;
    for (size_t i = 0; i < c.expected.size(); ++i) {
        // The call comes before the advance, so result i belongs to i * 0.25 s.
        got.push_back(watch.intervalElapsed(c.count, 1.0, c.whenExhausted));
        advanceMilliseconds(250);
    }
    EXPECT_EQ(got, c.expected);
}

// Interval 1.0 s, calls at 0, 0.25, 0.5 ... s. An interval begins at the first
// call after a firing, so firings come at 1.0, 2.25 and 3.5 s.
const bool F = false;
const bool T = true;
// With count 2 the firings are calls 4 and 9, counted from 0; from call 10 on, the result is
// whenExhausted.
INSTANTIATE_TEST_SUITE_P(
    Table, StopwatchIntervalTest,
    ::testing::Values(
        IntervalCase{"CountZeroForEver", true, 0, false, {F, F, F, F, T, F, F, F, F, T, F, F, F, F, T, F}},
        IntervalCase{"CountTwoThenTrue", true, 2, true, {F, F, F, F, T, F, F, F, F, T, T, T, T}},
        IntervalCase{"CountTwoThenFalse", true, 2, false, {F, F, F, F, T, F, F, F, F, T, F, F, F, F, F, F, F}},
        IntervalCase{"NoPerformanceCounter", false, 0, false, {F, F, F, F, T, F, F, F, F, T}}),
    [](const ::testing::TestParamInfo<IntervalCase>& info) { return std::string(info.param.name); });

TEST_F(StopwatchTest, LaterCountIsIgnoredOnceSet)
{
    Stopwatch watch;
    watch.start();
    int fired = 0;
    for (int i = 0; i < 40; ++i) {
        // 40 calls span 1.95 s, enough for five firings at 0.1 s, so a total of one shows that the
        // first call's count holds.
        if (watch.intervalElapsed(i == 0 ? 1 : 5, 0.1, false)) ++fired;
        advanceMilliseconds(50);
    }
    EXPECT_EQ(fired, 1);
}

}  // namespace
