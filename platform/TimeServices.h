// The performance counter, the millisecond timer and Sleep, over one monotonic
// clock; in tests a virtual clock that only moves when told to.
#pragma once

#include "platform/WinTypes.h"

#include <cstdint>

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
DWORD timeGetTime();
void Sleep(DWORD milliseconds);

namespace platform::clock {

// Counter ticks per second (nanoseconds).
constexpr std::int64_t kTicksPerSecond = 1000000000;

// Switch to the virtual clock (starting at the given time) or back to the real one.
void useVirtual(bool on, std::int64_t startNanoseconds = 1000000000);
bool isVirtual();
// Move the virtual clock forward; ignored on the real clock.
void advanceNanoseconds(std::int64_t nanoseconds);
void advanceMilliseconds(double milliseconds);
// Current reading of the clock in nanoseconds (virtual or real).
std::int64_t nowNanoseconds();
// Full-width milliseconds since the clock's origin (no 32-bit wrap).
std::uint64_t nowMilliseconds64();

// On the virtual clock Sleep advances the clock by its argument; a hook may
// observe each Sleep (the frame driver of the tests uses it).
using SleepHook = void (*)(DWORD milliseconds);
void setSleepHook(SleepHook hook);
// Sleeps performed since the last reset, and their total in milliseconds.
std::uint64_t sleepCount();
std::uint64_t sleptMilliseconds();
void resetSleepStatistics();

}  // namespace platform::clock
