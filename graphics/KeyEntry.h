// One key of a motion track: at the given step, the given parameter takes the value.
#pragma once

#include <cstdint>

struct KeyEntry {
    std::int32_t step;
    std::int32_t parameter;  // a MotionParameter index
    double value;
};

static_assert(sizeof(KeyEntry) == 16);
