/*
 * Converts parameter names to indexes by a linear search of a table generated from the
 * enumeration's own list, and scales random draws into spreads.
 */
#include "graphics/MotionParameter.h"

#include "frame/RandomGenerator.h"

const char* const motionParameterNames[MOTION_PARAMETER_COUNT] = {
#define DRESMUL_MOTION_NAME(name) #name,
    DRESMUL_MOTION_PARAMETERS(DRESMUL_MOTION_NAME)
#undef DRESMUL_MOTION_NAME
};

int findMotionParameter(std::string_view name)
{
    for (int i = 0; i < MOTION_PARAMETER_COUNT; ++i) {
        if (name == motionParameterNames[i]) return i;
    }
    return -1;
}

double randomSpread()
{
    return randomNumber() / static_cast<double>(RandomGenerator::kMaximum) - 0.5;
}
