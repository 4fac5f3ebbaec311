/*
 * Checks the lookup of motion parameter names and the random numbers drawn from a linear
 * congruential generator. Names are read from the table by index and must come back from
 * findMotionParameter as the same index. The generator is stepped through local objects where
 * exact values matter, while randomNumber and randomSpread draw from one shared generator whose
 * state carries over between tests. Tests on the shared one therefore compare with a copy of its
 * earlier state rather than with fixed numbers.
 */
#include "frame/RandomGenerator.h"
#include "graphics/MotionParameter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>

namespace {

TEST(MotionParameterNames, EveryNameFindsItsOwnIndex)
{
    std::set<std::string> seen;
    for (int i = 0; i < MOTION_PARAMETER_COUNT; ++i) {
        const char* name = motionParameterNames[i];
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(findMotionParameter(name), i) << name;
        // insert reports false for a name that is already in the set, so a duplicate is named
        // here.
        EXPECT_TRUE(seen.insert(name).second) << "duplicate " << name;
        for (const char* c = name; *c; ++c) EXPECT_TRUE((*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')) << name;
    }
    EXPECT_EQ(seen.size(), 126u);
}

TEST(MotionParameterNames, KnownIndexes)
{
    struct Case {
        const char* name;
        int index;
    };
    // Many samples sit at the edges of groups, so a name added or removed in the middle shifts a
    // later index and is noticed. X to ZMAX is 0 to 8, VX starts at 9 and AX at 18: nine names
    // each.
    const Case cases[] = {
        {"X", 0},       {"ZMAX", 8},     {"VX", 9},      {"AX", 18},      {"RVZ", 26},
        {"W", 27},      {"VHMAX", 38},   {"AW", 39},     {"RVH", 44},     {"SX", 45},
        {"VSYMAX", 56}, {"ASX", 57},     {"RVSY", 62},   {"T", 63},       {"RVT", 71},
        {"A", 72},      {"BMAX", 83},    {"VA", 84},     {"VBMAX", 95},   {"AA", 96},
        {"RVB", 107},   {"INDEX", 108},  {"ALIGNX", 109}, {"ALIGNY", 110}, {"PLAY", 111},
        {"PLAY2", 112}, {"STOP", 113},   {"VOL", 114},   {"VVOL", 117},   {"TIME", 118},
        {"END", 119},   {"SKIP", 120},   {"REALTIME", 121}, {"STEPTIME", 122}, {"WAIT", 123},
        {"RWAIT", 124}, {"NONE", 125},
    };
    for (const Case& c : cases) EXPECT_EQ(findMotionParameter(c.name), c.index) << c.name;
    EXPECT_EQ(MOTION_VA, 84);
    EXPECT_EQ(MOTION_NONE, 125);
}

TEST(MotionParameterNames, NearMissesAreRejected)
{
    // Near misses by case, by a missing or extra character, and by surrounding spaces; the lookup
    // neither trims nor accepts prefixes.
    const char* misses[] = {"x", "XMI", "XMINX", "", " X", "X ", "Xmin", "none", "TIMEX", "ALIGN", "VOLUME", "PLAY3"};
    for (const char* m : misses) EXPECT_EQ(findMotionParameter(m), -1) << '"' << m << '"';
    // A name followed by a NUL and more bytes is compared over its full length.
    EXPECT_EQ(findMotionParameter(std::string_view("X\0Y", 3)), -1);
}

TEST(RandomGenerator, FirstDrawsFromSeedOne)
{
    RandomGenerator g;
    EXPECT_EQ(g.state, 1u);
    // The first value by hand: 1 x 214013 + 2531011 = 2745024, and bits 16 to 30 of that are 41.
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int e : expected) EXPECT_EQ(g.next(), e);
}

TEST(RandomGenerator, StateWrapsModulo32BitsAndValuesStayInRange)
{
    RandomGenerator g;
    // This state equals -1 modulo 2^32, so the next one is 2531011 - 214013 = 2316998 and the
    // value drawn is 35.
    g.state = 0xFFFFFFFFu;
    // (2^32 - 1) x 214013 + 2531011 modulo 2^32.
    const std::uint32_t expectedState = static_cast<std::uint32_t>(0xFFFFFFFFull * 214013ull + 2531011ull);
    const int value = g.next();
    EXPECT_EQ(g.state, expectedState);
    EXPECT_EQ(value, static_cast<int>((expectedState >> 16) & 0x7FFF));
    for (int i = 0; i < 100000; ++i) {
        int v = g.next();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
    }
}

TEST(RandomGenerator, SharedGeneratorFeedsRandomNumber)
{
    // Copied by value before the draw, so stepping the copy leaves the shared generator alone.
    RandomGenerator copy = sharedRandomGenerator();
    EXPECT_EQ(randomNumber(), copy.next());
    EXPECT_EQ(sharedRandomGenerator().state, copy.state);
}

// The state whose next step gives the wanted state (the multiplier is odd, so
// it has an inverse modulo 2^32).
std::uint32_t stateBefore(std::uint32_t wanted)
{
    std::uint32_t inverse = 214013u;
    // Newton's iteration doubles the correct low bits each round. An odd number is its own inverse
    // modulo 8, so 3 bits become 6, 12, 24 and 48; the fifth round is spare.
    for (int i = 0; i < 5; ++i) inverse *= 2u - 214013u * inverse;
    // Undoes the step in reverse order, increment first and then multiplier; unsigned wrap-around
    // does the modulo.
    return (wanted - 2531011u) * inverse;
}

TEST(RandomSpread, StaysWithinHalfOnEitherSideAndReachesBothEnds)
{
    RandomGenerator& shared = sharedRandomGenerator();
    const std::uint32_t saved = shared.state;
    for (int i = 0; i < 200000; ++i) {
        double s = randomSpread();
        ASSERT_GE(s, -0.5);
        ASSERT_LE(s, 0.5);
    }
    // The ends come from the extreme generator values 0 and 32767: put the
    // shared generator one step before a state that yields each.
    shared.state = stateBefore(0x00000000u);
    EXPECT_EQ(randomSpread(), -0.5);
    shared.state = stateBefore(0x7FFF0000u);
    // The upper half 0x7FFF is 32767, and 32767 / 32767 - 0.5 is exactly 0.5.
    EXPECT_EQ(randomSpread(), 0.5);
    RandomGenerator copy;
    copy.state = saved;
    shared.state = saved;
    EXPECT_DOUBLE_EQ(randomSpread(), copy.next() / 32767.0 - 0.5);
}

}  // namespace
