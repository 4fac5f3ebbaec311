/*
 * Supplies the Win32 timing calls from one nanosecond clock that is either the real steady clock
 * or a virtual one moved by hand. Counter, millisecond time and Sleep share it, so under the
 * virtual clock a sleep returns without waiting and moves time forward by its length. Sleeps are
 * counted in both modes, and the state is atomic.
 */
#include "platform/TimeServices.h"

#include "platform/FaultRegistry.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform::clock {
namespace {

std::atomic<bool> virtualOn{false};
std::atomic<std::int64_t> virtualNow{0};
std::atomic<SleepHook> sleepHook{nullptr};
std::atomic<std::uint64_t> sleeps{0};
std::atomic<std::uint64_t> sleptMs{0};

std::int64_t realNow()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void useVirtual(bool on, std::int64_t startNanoseconds)
{
    // The start time goes in before the switch, so a reader that sees the virtual clock newly on
    // does not get the value from before this call.
    virtualNow.store(startNanoseconds);
    virtualOn.store(on);
}

bool isVirtual() { return virtualOn.load(); }

void advanceNanoseconds(std::int64_t nanoseconds)
{
    // Ignores zero and negative steps, so advancing cannot turn the clock back; only useVirtual()
    // can set an earlier time.
    if (virtualOn.load() && nanoseconds > 0) virtualNow.fetch_add(nanoseconds);
}

void advanceMilliseconds(double milliseconds)
{
    // Fractions of a millisecond count: 16.5 becomes 16,500,000 ns.
    advanceNanoseconds(static_cast<std::int64_t>(milliseconds * 1e6));
}

std::int64_t nowNanoseconds()
{
    return virtualOn.load() ? virtualNow.load() : realNow();
}

std::uint64_t nowMilliseconds64()
{
    return static_cast<std::uint64_t>(nowNanoseconds() / 1000000);
}

void setSleepHook(SleepHook hook) { sleepHook.store(hook); }
std::uint64_t sleepCount() { return sleeps.load(); }
std::uint64_t sleptMilliseconds() { return sleptMs.load(); }

void resetSleepStatistics()
{
    sleeps.store(0);
    sleptMs.store(0);
}

}  // namespace platform::clock

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (platform::faults::hit("QueryPerformanceFrequency")) {
        // Leaves a defined 0 behind, which FrameTimer's ticksPerSecond() replaces with 1000.
        if (frequency != nullptr) frequency->QuadPart = 0;
        return FALSE;
    }
    if (frequency == nullptr) return FALSE;
    frequency->QuadPart = platform::clock::kTicksPerSecond;
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (count == nullptr) return FALSE;
    count->QuadPart = platform::clock::nowNanoseconds();
    return TRUE;
}

DWORD timeGetTime()
{
    // Keeps the low 32 bits, so the value wraps to 0 after about 49.7 days; differences should be
    // taken unsigned.
    return static_cast<DWORD>(platform::clock::nowMilliseconds64());
}

void Sleep(DWORD milliseconds)
{
    using namespace platform::clock;
    sleeps.fetch_add(1);
    sleptMs.fetch_add(milliseconds);
    // Runs before time moves, so the hook still sees the time at which the sleep began.
    if (SleepHook hook = sleepHook.load()) hook(milliseconds);
    if (isVirtual()) {
        advanceNanoseconds(static_cast<std::int64_t>(milliseconds) * 1000000);
        // Lets other threads run when a caller polls with Sleep(0).
        if (milliseconds == 0) std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
