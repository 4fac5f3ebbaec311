// Quantities at rest are left out of the step-time pass. An object updated
// that way must stay identical, frame by frame, to one that is woken before
// every update and so moves all its quantities each time.
#include "tests/graphics/motion/MotionTestSupport.h"

#include "frame/RandomGenerator.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using motiontest::frame;
using motiontest::makeTrack;
using motiontest::MotionFixture;

class MotionRest : public MotionFixture {};

// Parameters a random track may key: values, rates, accelerations and
// bounds of every kind of quantity, with the mode and step keys.
const char* const kKeyed[] = {
    "X",    "VX",    "AX",    "XMIN",  "XMAX", "VXMIN", "VXMAX", "Y",    "VY",    "Z",   "VZ",   "AZ",
    "W",    "VW",    "AW",    "WMAX",  "WMIN", "H",     "VH",    "VHMAX", "SX",   "VSX", "ASX",  "SXMAX",
    "SY",   "VSY",   "T",     "VT",    "AT",   "TMAX",  "A",     "VA",    "AA",   "AMAX", "AMIN", "VAMAX",
    "VAMIN", "R",    "VR",    "AR",    "RMAX", "G",     "VG",    "B",     "VB",   "AB",   "VOL",  "VVOL",
    "VOLMIN", "VOLMAX",
};
const char* const kControls[] = {"REALTIME", "STEPTIME", "TIME", "WAIT", "END"};

double randomValue(std::mt19937& rng)
{
    // Plenty of zeros and of values that hit the default bounds.
    switch (rng() % 6) {
    case 0:
    case 1: return 0.0;
    case 2: return -0.0;
    case 3: return static_cast<double>(static_cast<int>(rng() % 5) - 2);
    default: return (static_cast<double>(rng() % 4001) - 2000.0) / 1000.0;
    }
}

std::unique_ptr<MotionTrack> randomTrack(std::mt19937& rng)
{
    auto t = std::make_unique<MotionTrack>("random");
    const int keys = 4 + static_cast<int>(rng() % 24);
    for (int k = 0; k < keys; ++k) {
        const int step = static_cast<int>(rng() % 40);
        if (rng() % 8 == 0) {
            const std::string control = kControls[rng() % std::size(kControls)];
            double value = 1.0;
            if (control == "TIME") value = static_cast<double>(rng() % 8);  // a loop back
            if (control == "WAIT") value = static_cast<double>(rng() % 4) * 0.01;
            t->addKey(step, findMotionParameter(control.c_str()), value);
        } else {
            t->addKey(step, findMotionParameter(kKeyed[rng() % std::size(kKeyed)]), randomValue(rng));
        }
    }
    return t;
}

// The stored parameters whose bits differ between two objects, by name.
// Read from copies, so that reading does not wake the objects themselves.
std::string differingParameters(const MotionObject& a, const MotionObject& b)
{
    MotionObject ca = a;
    MotionObject cb = b;
    std::string names;
    for (int p = 0; p < MOTION_PARAMETER_COUNT; ++p) {
        const double* x = ca.parameterSlot(p);
        const double* y = cb.parameterSlot(p);
        if (x == nullptr || std::memcmp(x, y, sizeof *x) == 0) continue;
        names += std::string(motionParameterNames[p]) + "=" + std::to_string(*x) + "/" + std::to_string(*y) + " ";
    }
    return names;
}

void expectSame(const MotionObject& lazy, const MotionObject& eager, int seed, int n)
{
    ASSERT_EQ(differingParameters(lazy, eager), "") << "seed " << seed << ", frame " << n;
    ASSERT_EQ(0, std::memcmp(lazy.settled, eager.settled, sizeof lazy.settled)) << "seed " << seed << ", frame " << n;
    ASSERT_EQ(lazy.allSettled, eager.allSettled) << "seed " << seed << ", frame " << n;
    ASSERT_EQ(lazy.step, eager.step) << "seed " << seed << ", frame " << n;
    ASSERT_EQ(lazy.finished, eager.finished) << "seed " << seed << ", frame " << n;
    ASSERT_EQ(lazy.stepTime, eager.stepTime) << "seed " << seed << ", frame " << n;
}

TEST_F(MotionRest, ObjectsLeftToRestMoveExactlyLikeObjectsMovedEveryFrame)
{
    for (int seed = 1; seed <= 400; ++seed) {
        std::mt19937 rng(static_cast<std::uint32_t>(seed));
        auto track = randomTrack(rng);
        MotionObject lazy;
        MotionObject eager;
        lazy.attach(track.get());
        eager.attach(track.get());
        for (int n = 1; n <= 160; ++n) {
            // Now and then a screen writes a parameter directly.
            if (rng() % 23 == 0) {
                const int p = findMotionParameter(kKeyed[rng() % std::size(kKeyed)]);
                const double v = randomValue(rng) * 700.0;
                *lazy.parameterSlot(p) = v;
                *eager.parameterSlot(p) = v;
            }
            if (rng() % 97 == 0) {
                lazy.restart();
                eager.restart();
            }
            platform::clock::advanceMilliseconds(16.0);
            // Both draw the same random spreads.
            const std::uint32_t draws = sharedRandomGenerator().state;
            eager.wake();
            eager.update();
            sharedRandomGenerator().state = draws;
            lazy.update();
            expectSame(lazy, eager, seed, n);
            if (HasFatalFailure()) return;
        }
    }
}

TEST_F(MotionRest, AnObjectAtRestMovesAgainAfterADirectWriteAndWake)
{
    auto t = makeTrack({{0, "A", 1}, {1, "END", 1}});
    MotionObject o;
    o.attach(t.get());
    for (int n = 0; n < 5; ++n) frame(o);
    ASSERT_EQ(o.allSettled, 1);

    o.X = 5000.0;  // beyond XMAX
    o.VY = 3.0;
    o.wake();
    frame(o);
    EXPECT_EQ(o.X, 1024.0);
    EXPECT_EQ(o.Y, 3.0);
    EXPECT_EQ(o.settled[1], 0);
    EXPECT_EQ(o.allSettled, 0);
    frame(o);
    EXPECT_EQ(o.Y, 6.0) << "a quantity with a rate keeps moving";
}

TEST_F(MotionRest, ARateTooSmallToMoveItsQuantityKeepsItUnsettled)
{
    // 1e17 + 1 is 1e17 again: the quantity does not change, yet it has a rate.
    auto t = makeTrack({{0, "XMIN", -1e18}, {0, "XMAX", 1e18}, {0, "X", 1e17}, {0, "VX", 1}});
    MotionObject o;
    o.attach(t.get());
    for (int n = 0; n < 4; ++n) {
        frame(o);
        EXPECT_EQ(o.X, 1e17);
        EXPECT_EQ(o.settled[0], 0) << "frame " << n;
        EXPECT_EQ(o.allSettled, 0) << "frame " << n;
    }
}

TEST_F(MotionRest, AttachingAgainBringsBackTheDefaultBounds)
{
    auto wide = makeTrack({{0, "XMAX", 10000}, {0, "X", 5000}, {1, "END", 1}});
    auto plain = makeTrack({{1, "END", 1}});
    MotionObject o;
    o.attach(wide.get());
    for (int n = 0; n < 5; ++n) frame(o);
    ASSERT_EQ(o.X, 5000.0);
    ASSERT_EQ(o.allSettled, 1);
    o.attach(plain.get());  // XMAX back to 1024
    frame(o);
    EXPECT_EQ(o.X, 1024.0);
}

}  // namespace
