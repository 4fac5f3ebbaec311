// The program's one timer: seconds as doubles from the performance counter,
// or from the millisecond timer when the machine has none.
#pragma once

#include <cstdint>

class Stopwatch {
public:
    Stopwatch();

    // Seconds since the frame mark; changes nothing.
    double sinceMark() const;
    // Seconds since the frame mark, and moves the mark to now.
    double lap();
    // Seconds since the start.
    double sinceStart() const;
    // The absolute counter time in seconds.
    double now() const;
    // Repeat-counted interval test: true once each time intervalSeconds have passed
    // since the interval began, at most count times (for ever when count <= 0);
    // resultWhenExhausted once the count is used up.
    bool intervalElapsed(int count, double intervalSeconds, bool resultWhenExhausted);
    void start();
    void resume();

    std::int32_t usesPerformanceCounter;
    std::int32_t stopped;
    std::int64_t stoppedAt;
    std::int64_t frequency;
    std::int64_t mark;
    std::int64_t startTime;
    std::int64_t intervalStart;
    std::int32_t repeatsLeft;
    double secondsPerTick;

private:
    std::int64_t reading() const;
};
