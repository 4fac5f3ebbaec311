// The clocks the benchmarks read, and the median their figures are.
#pragma once

#include <time.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace bench {

inline double clockSeconds(clockid_t id)
{
    timespec ts;
    clock_gettime(id, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// CPU seconds of the whole process (all threads).
inline double processSeconds() { return clockSeconds(CLOCK_PROCESS_CPUTIME_ID); }
inline double wallSeconds() { return clockSeconds(CLOCK_MONOTONIC); }

// 0 for no values.
inline double median(std::vector<double> v)
{
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

}  // namespace bench
