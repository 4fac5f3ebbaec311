#include "frame/Stopwatch.h"

#include "platform/TimeServices.h"

#include <atomic>

namespace {

// timeGetTime widened to 64 bits: each wrap of the 32-bit value (every 49.7
// days) adds 2^32. The last reading and the wrap count share one atomic word
// pair guarded by a compare-exchange loop, so every watch sees one timeline.
std::int64_t widenedMilliseconds()
{
    static std::atomic<std::uint64_t> last{0};  // high 32 bits: wraps, low 32 bits: last reading
    std::uint32_t value = timeGetTime();
    std::uint64_t seen = last.load(std::memory_order_relaxed);
    for (;;) {
        std::uint64_t wraps = seen >> 32;
        std::uint32_t previous = static_cast<std::uint32_t>(seen);
        // A reading far below the last one is a wrap; a slightly smaller one
        // (a racing reader) is not.
        if (value < previous && previous - value > 0x80000000u) ++wraps;
        std::uint64_t next = (wraps << 32) | value;
        if (next <= seen) return static_cast<std::int64_t>((wraps << 32) | value);
        if (last.compare_exchange_weak(seen, next, std::memory_order_relaxed)) {
            return static_cast<std::int64_t>(next);
        }
    }
}

}  // namespace

Stopwatch::Stopwatch()
{
    LARGE_INTEGER f;
    f.QuadPart = 0;
    usesPerformanceCounter = (QueryPerformanceFrequency(&f) && f.QuadPart > 0) ? 1 : 0;
    frequency = usesPerformanceCounter ? f.QuadPart : 1000;
    secondsPerTick = 1.0 / static_cast<double>(frequency);
    stopped = 1;
    stoppedAt = 0;
    mark = 0;
    startTime = 0;
    intervalStart = 0;
    repeatsLeft = -1;
}

std::int64_t Stopwatch::reading() const
{
    if (usesPerformanceCounter) {
        LARGE_INTEGER c;
        QueryPerformanceCounter(&c);
        return c.QuadPart;
    }
    return widenedMilliseconds();
}

double Stopwatch::sinceMark() const
{
    return static_cast<double>(reading() - mark) * secondsPerTick;
}

double Stopwatch::lap()
{
    std::int64_t n = reading();
    std::int64_t e = n - mark;
    mark = n;
    return static_cast<double>(e) * secondsPerTick;
}

double Stopwatch::sinceStart() const
{
    return static_cast<double>(reading() - startTime) * secondsPerTick;
}

double Stopwatch::now() const
{
    return static_cast<double>(reading()) * secondsPerTick;
}

bool Stopwatch::intervalElapsed(int count, double intervalSeconds, bool resultWhenExhausted)
{
    if (intervalStart == 0) {
        if (count <= 0) {
            repeatsLeft = 1;
        } else if (repeatsLeft == -1) {
            repeatsLeft = count;
        }
        intervalStart = reading();
    }
    if (repeatsLeft < 1) return resultWhenExhausted;
    std::int64_t t = reading();
    double a = static_cast<double>(t) * secondsPerTick;
    double b = static_cast<double>(intervalStart) * secondsPerTick;
    if (a - b < intervalSeconds) return false;
    --repeatsLeft;
    intervalStart = 0;
    return true;
}

void Stopwatch::start()
{
    std::int64_t n = reading();
    startTime = n;
    mark = n;
    stoppedAt = 0;
    stopped = 0;
}

void Stopwatch::resume()
{
    std::int64_t n = reading();
    if (stopped) startTime += n - stoppedAt;
    stoppedAt = 0;
    mark = n;
    stopped = 0;
}
