/*
 * Paces a loop to a fixed frame rate against the performance counter and publishes the frame
 * number of the most recently constructed timer. Each wait() aims at a deadline computed from a
 * common origin instead of from the previous wake-up, so sleeping a little too long does not add
 * up. setRate() restarts that schedule but leaves the frame number alone.
 */
#include "platform/GameKit.h"

#include "platform/TimeServices.h"

#include <atomic>

namespace gamekit {
namespace {

std::atomic<const FrameTimer*> newestTimer{nullptr};
std::atomic<long> newestFrame{0};

long long counterNow()
{
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

long long ticksPerSecond()
{
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart > 0 ? frequency.QuadPart : 1000;
}

}  // namespace

FrameTimer::FrameTimer()
{
    setRate(60);
    newestTimer.store(this);
    newestFrame.store(frame_.load());
}

FrameTimer::~FrameTimer()
{
    // A failed exchange overwrites its first argument, hence the local copy. Destroying an older
    // timer leaves the newest one's number in place.
    const FrameTimer* self = this;
    if (newestTimer.compare_exchange_strong(self, nullptr)) newestFrame.store(0);
}

void FrameTimer::setRate(int framesPerSecond)
{
    if (framesPerSecond < 1) framesPerSecond = 1;
    // Kept in thousandths of a tick so the division loses less: with 1,000,000 ticks a second at
    // 60 frames this is 16,666,666, and 60 waits end at tick 999,999, where whole ticks would give
    // 999,960.
    period_ = ticksPerSecond() * 1000 / framesPerSecond;
    origin_ = counterNow();
    waits_ = 0;
}

void FrameTimer::wait()
{
    const long long frequency = ticksPerSecond();
    const long long ticksPerMillisecond = frequency >= 1000 ? frequency / 1000 : 1;
    ++waits_;
    long frame = frame_.fetch_add(1) + 1;
    if (newestTimer.load() == this) newestFrame.store(frame);
    long long target = origin_ + waits_ * period_ / 1000;
    long long now = counterNow();
    if (now - target > period_ / 1000) {
        // More than a frame late: the next frames count from now.
        origin_ = now;
        waits_ = 0;
        return;
    }
    while (now < target) {
        // Rounded up, so a remainder below one millisecond still sleeps: 2,500 ticks at 1,000 per
        // millisecond give 3.
        long long milliseconds = (target - now + ticksPerMillisecond - 1) / ticksPerMillisecond;
        Sleep(static_cast<DWORD>(milliseconds));
        now = counterNow();
    }
}

long currentFrameNumber() { return newestFrame.load(); }

}  // namespace gamekit
