#include "frame/RandomGenerator.h"

namespace {

// Constant-initialised, so it is ready before any static constructor runs.
constinit RandomGenerator generator;

}  // namespace

RandomGenerator& sharedRandomGenerator()
{
    return generator;
}

int randomNumber()
{
    return generator.next();
}
