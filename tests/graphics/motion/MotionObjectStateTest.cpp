// Construction, reset, attach defaults, restart, colour packing and the effect
// of every kind of key.
#include "tests/graphics/motion/MotionTestSupport.h"

#include "frame/RandomGenerator.h"

#include <cmath>
#include <limits>

namespace {

using motiontest::makeTrack;
using motiontest::MotionFixture;

class MotionObjectState : public MotionFixture {};

TEST_F(MotionObjectState, ConstructedResetAndInvisible)
{
    MotionObject o;
    EXPECT_EQ(o.track, nullptr);
    EXPECT_EQ(o.finished, 1);
    EXPECT_EQ(o.isFinished(), 1);
    EXPECT_EQ(o.A, 0.0);
    EXPECT_EQ(o.W, 1.0);
    EXPECT_EQ(o.H, 1.0);
    EXPECT_EQ(o.R, 1.0);
    EXPECT_EQ(o.G, 1.0);
    EXPECT_EQ(o.B, 1.0);
    EXPECT_EQ(o.VOL, 1.0);
    EXPECT_EQ(o.XMAX, 0.0);
    EXPECT_EQ(o.step, 0);
    EXPECT_EQ(o.allSettled, 0);
    EXPECT_EQ(o.skip, 0);
    EXPECT_EQ(o.realTime, 0);
    EXPECT_EQ(o.stepTime, 0);
    EXPECT_EQ(o.hitWidth, 0);
    EXPECT_EQ(o.hitHeight, 0);
    EXPECT_EQ(o.timer.stopped, 0) << "the timer runs from construction";
}

TEST_F(MotionObjectState, ResetClearsEveryParameterBackToTheDefaults)
{
    MotionObject o;
    for (int p = 0; p < MOTION_PARAMETER_COUNT; ++p) {
        if (double* slot = o.parameterSlot(p)) *slot = 7.5;
    }
    o.INDEX = o.ALIGNX = o.ALIGNY = 3;
    o.hitWidth = o.hitHeight = 40;
    o.skip = o.realTime = o.stepTime = 1;
    o.step = 12;
    o.allSettled = 1;
    for (auto& s : o.settled) s = 1;
    auto t = makeTrack({{0, "X", 1}});
    o.track = t.get();
    o.reset();
    for (int p = 0; p < MOTION_PARAMETER_COUNT; ++p) {
        double* slot = o.parameterSlot(p);
        if (!slot) continue;
        const bool one = p == MOTION_W || p == MOTION_H || p == MOTION_R || p == MOTION_G || p == MOTION_B ||
                         p == MOTION_VOL;
        EXPECT_EQ(*slot, one ? 1.0 : 0.0) << motionParameterNames[p];
    }
    EXPECT_EQ(o.INDEX, 0);
    EXPECT_EQ(o.ALIGNX, 0);
    EXPECT_EQ(o.ALIGNY, 0);
    EXPECT_EQ(o.hitWidth, 0);
    EXPECT_EQ(o.hitHeight, 0);
    EXPECT_EQ(o.skip, 0);
    EXPECT_EQ(o.finished, 1);
    EXPECT_EQ(o.step, 0);
    EXPECT_EQ(o.allSettled, 0);
    for (auto s : o.settled) EXPECT_EQ(s, 0);
    EXPECT_EQ(o.track, t.get()) << "reset keeps the track";
}

TEST_F(MotionObjectState, ParameterSlotsCoverTheStoredParametersOnly)
{
    MotionObject o;
    int stored = 0;
    for (int p = 0; p < MOTION_PARAMETER_COUNT; ++p) {
        if (o.parameterSlot(p)) ++stored;
    }
    EXPECT_EQ(stored, 108 + 4 + 2);
    EXPECT_EQ(o.parameterSlot(MOTION_X), &o.X);
    EXPECT_EQ(o.parameterSlot(MOTION_RVB), &o.RVB);
    EXPECT_EQ(o.parameterSlot(MOTION_VVOL), &o.VVOL);
    EXPECT_EQ(o.parameterSlot(MOTION_WAIT), &o.WAIT);
    EXPECT_EQ(o.parameterSlot(MOTION_RWAIT), &o.RWAIT);
    const int none[] = {MOTION_INDEX, MOTION_ALIGNX, MOTION_ALIGNY, MOTION_PLAY, MOTION_PLAY2, MOTION_STOP,
                        MOTION_TIME, MOTION_END, MOTION_SKIP, MOTION_REALTIME, MOTION_STEPTIME, MOTION_NONE,
                        -1, 126, 1000};
    for (int p : none) EXPECT_EQ(o.parameterSlot(p), nullptr) << p;
}

TEST_F(MotionObjectState, AttachDefaults)
{
    MotionObject o;
    o.X = 33;
    o.A = 0.5;
    o.WAIT = 4;
    o.skip = 1;
    o.hitWidth = 10;
    auto t = makeTrack({});
    o.attach(t.get());
    EXPECT_EQ(o.track, t.get());

    struct Case {
        const char* names;
        double value;
    };
    const Case cases[] = {
        {"XMIN YMIN ZMIN VXMIN VYMIN VZMIN SXMIN SYMIN VSXMIN VSYMIN", -1024},
        {"XMAX YMAX ZMAX VXMAX VYMAX VZMAX SXMAX SYMAX VSXMAX VSYMAX", 1024},
        {"WMIN HMIN VWMIN VHMIN", -1},
        {"WMAX HMAX VWMAX VHMAX", 2},
        {"TMIN VTMIN VAMIN VRMIN VGMIN VBMIN VOLMIN", -1},
        {"TMAX VTMAX AMAX RMAX GMAX BMAX VAMAX VRMAX VGMAX VBMAX VOLMAX", 1},
        {"AMIN RMIN GMIN BMIN WAIT", 0},
        // Everything else keeps its value.
        {"X", 33},
        {"A", 0.5},
        {"W H R G B VOL", 1},
    };
    for (const Case& c : cases) {
        std::string names = c.names;
        std::size_t pos = 0;
        while (pos < names.size()) {
            std::size_t end = names.find(' ', pos);
            if (end == std::string::npos) end = names.size();
            std::string name = names.substr(pos, end - pos);
            pos = end + 1;
            double* slot = o.parameterSlot(findMotionParameter(name));
            ASSERT_NE(slot, nullptr) << name;
            EXPECT_EQ(*slot, c.value) << name;
        }
    }
    EXPECT_EQ(o.step, 0);
    EXPECT_EQ(o.stepTime, 1);
    EXPECT_EQ(o.realTime, 0);
    EXPECT_EQ(o.finished, 0);
    EXPECT_EQ(o.allSettled, 1);
    for (auto s : o.settled) EXPECT_EQ(s, 0);
    EXPECT_EQ(o.skip, 1) << "attach leaves skip alone";
    EXPECT_EQ(o.hitWidth, 10);

    o.attach(nullptr);
    EXPECT_EQ(o.track, nullptr);
    EXPECT_EQ(o.finished, 0);
}

TEST_F(MotionObjectState, RestartKeepsTrackAndSkipButResetsTheRest)
{
    MotionObject o;
    auto t = makeTrack({{0, "X", 5}});
    o.attach(t.get());
    o.X = 300;
    o.A = 1;
    o.hitWidth = 32;
    o.hitHeight = 29;
    o.step = 7;
    o.finished = 1;
    o.skip = 1;
    o.restart();
    EXPECT_EQ(o.track, t.get());
    EXPECT_EQ(o.skip, 1);
    EXPECT_EQ(o.X, 0.0);
    EXPECT_EQ(o.A, 0.0);
    EXPECT_EQ(o.W, 1.0);
    EXPECT_EQ(o.XMAX, 1024.0);
    EXPECT_EQ(o.hitWidth, 0);
    EXPECT_EQ(o.hitHeight, 0);
    EXPECT_EQ(o.step, 0);
    EXPECT_EQ(o.finished, 0);
    EXPECT_EQ(o.allSettled, 1);
    EXPECT_EQ(o.stepTime, 1);

    o.skip = 0;
    o.restart();
    EXPECT_EQ(o.skip, 0);
}

TEST_F(MotionObjectState, DetachOnlyDropsTheTrack)
{
    MotionObject o;
    auto t = makeTrack({{0, "X", 5}});
    o.attach(t.get());
    o.X = 12;
    o.step = 3;
    o.detach();
    EXPECT_EQ(o.track, nullptr);
    EXPECT_EQ(o.X, 12.0);
    EXPECT_EQ(o.step, 3);
    EXPECT_EQ(o.finished, 0);
}

TEST_F(MotionObjectState, RestartTimerStartsTheWatchAgain)
{
    MotionObject o;
    platform::clock::advanceMilliseconds(500);
    EXPECT_NEAR(o.timer.sinceStart(), 0.5, 1e-9);
    o.restartTimer();
    EXPECT_NEAR(o.timer.sinceStart(), 0.0, 1e-9);
    EXPECT_NEAR(o.timer.sinceMark(), 0.0, 1e-9);
}

TEST_F(MotionObjectState, PackColour)
{
    struct Case {
        double a, r, g, b;
        std::uint32_t packed;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {1, 1, 1, 1, 0xFFFFFFFFu},
        {0, 0, 0, 0, 0x00000000u},
        {0, 1, 1, 1, 0x00FFFFFFu},
        {0.5, 0.25, 0.75, 0.01, 0x7F3FBF02u},  // 127.5, 63.75, 191.25, 2.55 truncated
        {0.999, 0.004, 0.0039, 1, 0xFE0100FFu},
        // Outside 0..1 every channel is held to 0..255.
        {2, -1, 1.5, -0.001, 0xFF00FF00u},
        {nan, 1, nan, 0.5, 0x00FF007Fu},
    };
    MotionObject o;
    for (const Case& c : cases) {
        o.A = c.a;
        o.R = c.r;
        o.G = c.g;
        o.B = c.b;
        EXPECT_EQ(o.packColour(), c.packed) << std::hex << c.packed;
    }
}

// Keys that set their parameter to the value exactly.
TEST_F(MotionObjectState, PlainKeysSetTheirParameter)
{
    const char* names[] = {
        "XMIN", "YMIN", "ZMIN", "XMAX", "YMAX", "ZMAX", "VXMIN", "VYMIN", "VZMIN", "VXMAX", "VYMAX", "VZMAX",
        "AX", "AY", "AZ", "RX", "RY", "RZ", "RVX", "RVY", "RVZ", "WMIN", "HMIN", "WMAX", "HMAX",
        "VWMIN", "VHMIN", "VWMAX", "VHMAX", "RW", "RH", "RVW", "RVH", "SXMIN", "SYMIN", "SXMAX", "SYMAX",
        "VSXMIN", "VSYMIN", "VSXMAX", "VSYMAX", "TMIN", "TMAX", "VTMIN", "VTMAX", "RT", "RVT",
        "A", "R", "G", "B", "AMIN", "RMIN", "GMIN", "BMIN", "AMAX", "RMAX", "GMAX", "BMAX",
        "VR", "VG", "VB", "VAMIN", "VRMIN", "VGMIN", "VBMIN", "VAMAX", "VRMAX", "VGMAX", "VBMAX",
        "VOL", "VOLMIN", "VOLMAX", "VVOL", "VA",
    };
    for (const char* name : names) {
        MotionObject o;
        const std::uint32_t before = sharedRandomGenerator().state;
        const int p = findMotionParameter(name);
        o.applyKey(p, -3.25);
        EXPECT_EQ(*o.parameterSlot(p), -3.25) << name;
        EXPECT_EQ(sharedRandomGenerator().state, before) << name << " draws no random number";
    }
}

// Keys left without effect: the parameter keeps what was written into it.
TEST_F(MotionObjectState, InertKeysChangeNothing)
{
    const char* names[] = {"AW", "AH", "ASX", "ASY", "AT", "AA", "AR", "AG", "AB", "RSX", "RSY",
                           "RVSX", "RVSY", "RA", "RR", "RG", "RB", "RVA", "RVR", "RVG", "RVB"};
    for (const char* name : names) {
        MotionObject o;
        const int p = findMotionParameter(name);
        *o.parameterSlot(p) = 0.125;
        const std::uint32_t before = sharedRandomGenerator().state;
        o.applyKey(p, 9);
        EXPECT_EQ(*o.parameterSlot(p), 0.125) << name;
        EXPECT_EQ(sharedRandomGenerator().state, before) << name;
    }
    // Sound names, NONE and indexes outside the vocabulary leave the whole object alone.
    const int others[] = {MOTION_PLAY, MOTION_PLAY2, MOTION_STOP, MOTION_NONE, -1, 126, 5000};
    for (int p : others) {
        MotionObject o;
        o.attach(nullptr);
        o.applyKey(p, 1);
        EXPECT_EQ(o.finished, 0);
        EXPECT_EQ(o.step, 0);
        EXPECT_EQ(o.skip, 0);
        EXPECT_EQ(o.stepTime, 1);
        EXPECT_EQ(o.A, 0.0);
        EXPECT_EQ(o.X, 0.0);
    }
}

// A key of a spread quantity draws exactly one random number, whether its
// spread is 0 or not, and lands within half the spread of the value.
TEST_F(MotionObjectState, SpreadKeysDrawOneRandomNumberEach)
{
    struct Pair {
        const char* key;
        const char* spread;
    };
    const Pair pairs[] = {
        {"X", "RX"},   {"Y", "RY"},   {"Z", "RZ"},    {"VX", "RVX"},  {"VY", "RVY"},  {"VZ", "RVZ"},
        {"W", "RW"},   {"H", "RH"},   {"VW", "RVW"},  {"VH", "RVH"},  {"SX", "RSX"},  {"SY", "RSY"},
        {"VSX", "RVSX"}, {"VSY", "RVSY"}, {"T", "RT"}, {"VT", "RVT"},
    };
    for (const Pair& pair : pairs) {
        for (double spread : {0.0, 10.0}) {
            MotionObject o;
            *o.parameterSlot(findMotionParameter(pair.spread)) = spread;
            RandomGenerator expected = sharedRandomGenerator();
            const double draw = expected.next() / 32767.0 - 0.5;
            o.applyKey(findMotionParameter(pair.key), 100);
            const double value = *o.parameterSlot(findMotionParameter(pair.key));
            EXPECT_EQ(sharedRandomGenerator().state, expected.state) << pair.key << " spread " << spread;
            EXPECT_EQ(value, 100 + draw * spread) << pair.key;
            EXPECT_GE(value, 100 - spread / 2);
            EXPECT_LE(value, 100 + spread / 2);
            if (spread == 0.0) {
                EXPECT_EQ(value, 100.0);
            }
        }
    }
}

TEST_F(MotionObjectState, SpreadKeysStayWithinTheirRangeOverManyDraws)
{
    MotionObject o;
    o.RX = 10;
    double low = 1e9, high = -1e9;
    for (int i = 0; i < 20000; ++i) {
        o.applyKey(MOTION_X, 100);
        low = std::min(low, o.X);
        high = std::max(high, o.X);
    }
    EXPECT_GE(low, 95.0);
    EXPECT_LE(high, 105.0);
    EXPECT_LT(low, 95.1);
    EXPECT_GT(high, 104.9);
}

TEST_F(MotionObjectState, IntegerKeysTruncateTowardZero)
{
    struct Case {
        double value;
        std::int32_t stored;
    };
    const Case cases[] = {
        {-1.7, -1}, {2.9, 2}, {-0.5, 0}, {0.0, 0}, {3.0, 3},
        {1e12, 2147483647}, {-1e12, -2147483647 - 1}, {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        MotionObject o;
        o.applyKey(MOTION_INDEX, c.value);
        o.applyKey(MOTION_ALIGNX, c.value);
        o.applyKey(MOTION_ALIGNY, c.value);
        EXPECT_EQ(o.INDEX, c.stored) << c.value;
        EXPECT_EQ(o.ALIGNX, c.stored) << c.value;
        EXPECT_EQ(o.ALIGNY, c.stored) << c.value;
    }
}

TEST_F(MotionObjectState, ModeKeys)
{
    MotionObject o;
    o.attach(nullptr);
    o.applyKey(MOTION_REALTIME, 1);
    EXPECT_EQ(o.realTime, 1);
    EXPECT_EQ(o.stepTime, 0);
    o.applyKey(MOTION_STEPTIME, 1);
    EXPECT_EQ(o.realTime, 0);
    EXPECT_EQ(o.stepTime, 1);
    o.applyKey(MOTION_REALTIME, 0);  // the value does not matter
    EXPECT_EQ(o.realTime, 1);
    o.applyKey(MOTION_END, 0);
    EXPECT_EQ(o.finished, 1);
    EXPECT_EQ(o.realTime, 0);
    EXPECT_EQ(o.stepTime, 1);
    o.applyKey(MOTION_SKIP, 0);
    EXPECT_EQ(o.skip, 1);
    // While skipping a VA key sets 0 whatever its value.
    o.applyKey(MOTION_VA, 0.5);
    EXPECT_EQ(o.VA, 0.0);
    o.skip = 0;
    o.applyKey(MOTION_VA, 0.5);
    EXPECT_EQ(o.VA, 0.5);
}

TEST_F(MotionObjectState, WaitKeysDrawTheirSpreadAndMarkTheTimer)
{
    MotionObject o;
    platform::clock::advanceMilliseconds(300);
    EXPECT_NEAR(o.timer.sinceMark(), 0.3, 1e-9);
    o.applyKey(MOTION_RWAIT, 1);
    EXPECT_EQ(o.RWAIT, 1.0);
    EXPECT_NEAR(o.timer.sinceMark(), 0.0, 1e-9);

    platform::clock::advanceMilliseconds(300);
    RandomGenerator expected = sharedRandomGenerator();
    const double draw = expected.next() / 32767.0 - 0.5;
    o.applyKey(MOTION_WAIT, 2);
    EXPECT_EQ(sharedRandomGenerator().state, expected.state);
    EXPECT_EQ(o.WAIT, 2 + draw);
    EXPECT_GE(o.WAIT, 1.5);
    EXPECT_LE(o.WAIT, 2.5);
    EXPECT_NEAR(o.timer.sinceMark(), 0.0, 1e-9);
}

TEST_F(MotionObjectState, TimeKeySetsTheStepBeforeTheTarget)
{
    struct Case {
        double value;
        std::int32_t step;
    };
    const Case cases[] = {{3.9, 2}, {0, -1}, {-2.5, -3}, {10, 9}, {1e12, 2147483646}};
    for (const Case& c : cases) {
        MotionObject o;
        o.applyKey(MOTION_TIME, c.value);
        EXPECT_EQ(o.step, c.step) << c.value;
    }
}

}  // namespace
