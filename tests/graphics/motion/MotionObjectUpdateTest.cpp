// Frame-by-frame behaviour of MotionObject::update on the virtual clock.
#include "tests/graphics/motion/MotionTestSupport.h"

#include "frame/RandomGenerator.h"

#include <vector>

namespace {

using motiontest::frame;
using motiontest::makeTrack;
using motiontest::MotionFixture;

class MotionUpdate : public MotionFixture {};

struct FadeRow {
    double a;
    std::int32_t step;
    std::uint8_t finished;
};

TEST_F(MotionUpdate, FourFrameFadeIn)
{
    auto t = makeTrack({{0, "A", 0}, {0, "VA", 0.25}, {0, "AMAX", 1}, {1, "END", 1}});
    MotionObject o;
    o.attach(t.get());
    const FadeRow rows[] = {
        {0.25, 0, 0},  // step 0 applied, A moving
        {0.5, 0, 0},
        {0.75, 0, 0},
        {1.0, 1, 0},  // A held at AMAX counts as at rest: the step advances
        {1.0, 2, 1},  // step 1: END
        {1.0, 3, 1},  // finished objects go on stepping
    };
    int n = 0;
    for (const FadeRow& r : rows) {
        frame(o);
        ++n;
        EXPECT_EQ(o.A, r.a) << "frame " << n;
        EXPECT_EQ(o.step, r.step) << "frame " << n;
        EXPECT_EQ(o.isFinished(), r.finished) << "frame " << n;
    }
    EXPECT_EQ(o.packColour(), 0xFFFFFFFFu);
}

TEST_F(MotionUpdate, FadeInUnderSkipEndsInTheFirstFrameWithoutFading)
{
    auto t = makeTrack({{0, "A", 0}, {0, "VA", 0.25}, {0, "AMAX", 1}, {1, "END", 1}});
    MotionObject o;
    o.attach(t.get());
    o.skip = 1;
    frame(o);
    EXPECT_EQ(o.isFinished(), 1);
    EXPECT_EQ(o.A, 0.0);
    EXPECT_EQ(o.VA, 0.0);
    EXPECT_EQ(o.AMAX, 1.0);
    EXPECT_EQ(o.step, 3) << "steps 0 and 1 applied, then the frame's advance";
    frame(o);
    EXPECT_EQ(o.A, 0.0);
    EXPECT_EQ(o.isFinished(), 1);
}

TEST_F(MotionUpdate, SkipFlagFromAKeyEndsTheMotionNextFrame)
{
    auto t = makeTrack({{0, "SKIP", 1}, {0, "VA", 0.5}, {1, "A", 1}, {2, "VX", 3}, {3, "END", 1}});
    MotionObject o;
    o.attach(t.get());
    frame(o);
    EXPECT_EQ(o.skip, 1);
    EXPECT_EQ(o.VA, 0.0) << "VA comes after SKIP in the same step";
    EXPECT_EQ(o.finished, 0);
    frame(o);
    EXPECT_EQ(o.finished, 1);
    EXPECT_EQ(o.A, 1.0);
    EXPECT_EQ(o.VX, 3.0);
}

TEST_F(MotionUpdate, SpreadKeyInATrackDrawsOnceWhateverTheSpread)
{
    for (double spread : {0.0, 10.0}) {
        auto t = makeTrack({{0, "RX", spread}, {0, "X", 100}, {1, "END", 1}});
        MotionObject o;
        o.attach(t.get());
        RandomGenerator expected = sharedRandomGenerator();
        const double draw = expected.next() / 32767.0 - 0.5;
        frame(o);
        EXPECT_EQ(sharedRandomGenerator().state, expected.state) << "spread " << spread;
        EXPECT_EQ(o.X, 100 + draw * spread);
        EXPECT_GE(o.X, 95.0);
        EXPECT_LE(o.X, 105.0);
        frame(o);
        EXPECT_EQ(sharedRandomGenerator().state, expected.state) << "END draws nothing";
    }
}

TEST_F(MotionUpdate, WaitHoldsTheStepForItsSecondsOfVirtualTime)
{
    auto t = makeTrack({{0, "WAIT", 2}, {1, "X", 50}, {2, "END", 1}});
    MotionObject o;
    o.attach(t.get());
    o.update();  // the WAIT key marks the timer now
    EXPECT_EQ(o.WAIT, 2.0);
    EXPECT_EQ(o.step, 0);
    // 125 frames of 16 ms are exactly 2 seconds.
    for (int n = 1; n < 125; ++n) {
        frame(o);
        ASSERT_EQ(o.step, 0) << "frame " << n << " at " << n * 16 << " ms";
        ASSERT_EQ(o.X, 0.0);
    }
    frame(o);  // 2000 ms: the pause ends, step 1 applies in the same frame
    EXPECT_EQ(o.WAIT, 0.0);
    EXPECT_EQ(o.X, 50.0);
    EXPECT_EQ(o.step, 2);
    EXPECT_EQ(o.finished, 0);
    frame(o);
    EXPECT_EQ(o.finished, 1);
}

TEST_F(MotionUpdate, WaitIsMeasuredFromTheKeyNotFromTheFrame)
{
    auto t = makeTrack({{0, "WAIT", 0.5}, {1, "END", 1}});
    MotionObject o;
    platform::clock::advanceMilliseconds(10000);  // the timer's mark is long past
    o.attach(t.get());
    frame(o);
    EXPECT_EQ(o.step, 0);
    frame(o, 400);
    EXPECT_EQ(o.step, 0);
    frame(o, 100);
    EXPECT_EQ(o.step, 2) << "the pause ended (step 1) and END was applied and passed";
    EXPECT_EQ(o.finished, 1);
}

TEST_F(MotionUpdate, SkipCutsAWait)
{
    auto t = makeTrack({{0, "WAIT", 2}, {1, "X", 50}, {2, "END", 1}});
    // Skip set from the start: everything in the first update.
    {
        MotionObject o;
        o.attach(t.get());
        o.skip = 1;
        frame(o);
        EXPECT_EQ(o.X, 50.0);
        EXPECT_EQ(o.finished, 1);
    }
    // Skip set in the middle of the pause.
    {
        MotionObject o;
        o.attach(t.get());
        frame(o);
        frame(o, 500);
        EXPECT_EQ(o.step, 0);
        EXPECT_GT(o.WAIT, 0.0);
        o.skip = 1;
        frame(o);
        EXPECT_EQ(o.WAIT, 0.0);
        EXPECT_EQ(o.X, 50.0);
        EXPECT_EQ(o.finished, 1);
    }
}

TEST_F(MotionUpdate, TimeLoopNeverFinishesUnskipped)
{
    auto t = makeTrack({{0, "X", 0}, {0, "VX", 0}, {1, "TIME", 0}, {5, "END", 1}});
    MotionObject o;
    o.attach(t.get());
    std::vector<std::int32_t> steps;
    for (int n = 0; n < 6; ++n) {
        frame(o);
        steps.push_back(o.step);
    }
    EXPECT_EQ(steps, (std::vector<std::int32_t>{1, 0, 1, 0, 1, 0}));
    for (int n = 0; n < 10000; ++n) {
        frame(o);
        ASSERT_EQ(o.finished, 0);
        ASSERT_TRUE(o.step == 0 || o.step == 1);
    }
}

TEST_F(MotionUpdate, TimeTruncatesTowardZero)
{
    struct Case {
        double value;
        std::int32_t stepAfterFrame;
    };
    const Case cases[] = {{3.9, 3}, {-2.5, -2}, {0.99, 0}, {7, 7}};
    for (const Case& c : cases) {
        auto t = makeTrack({{0, "TIME", c.value}});
        MotionObject o;
        o.attach(t.get());
        frame(o);
        EXPECT_EQ(o.step, c.stepAfterFrame) << c.value;
    }
    auto t = makeTrack({{0, "INDEX", -1.7}, {0, "ALIGNX", 1.9}, {0, "ALIGNY", -2.2}});
    MotionObject o;
    o.attach(t.get());
    frame(o);
    EXPECT_EQ(o.INDEX, -1);
    EXPECT_EQ(o.ALIGNX, 1);
    EXPECT_EQ(o.ALIGNY, -2);
}

TEST_F(MotionUpdate, RealTimeClampsTheFadeRate)
{
    auto t = makeTrack({{0, "REALTIME", 1}, {0, "A", 1}, {0, "VA", -0.2}});
    MotionObject o;
    o.attach(t.get());
    frame(o);
    EXPECT_EQ(o.realTime, 1);
    EXPECT_EQ(o.stepTime, 0);
    EXPECT_DOUBLE_EQ(o.A, 0.8);
    EXPECT_EQ(o.VA, 0.0) << "VA + AA is held to 0..1";
    EXPECT_EQ(o.step, 1);
    for (int n = 2; n <= 5; ++n) {
        frame(o);
        EXPECT_DOUBLE_EQ(o.A, 0.8);
        EXPECT_EQ(o.step, n) << "the step advances every frame";
    }
}

TEST_F(MotionUpdate, RealTimeIntegratesWithoutBoundsExceptTheColours)
{
    MotionObject o;
    o.attach(nullptr);
    o.applyKey(MOTION_REALTIME, 1);
    o.X = 1000;
    o.VX = 100;
    o.AX = 1;
    o.W = 1.9;
    o.VW = 0.5;
    o.T = 0.9;
    o.VT = 0.5;
    o.A = 0.9;
    o.VA = 0.5;
    o.R = 0.1;
    o.VR = -0.5;
    o.VOL = 0.5;
    o.VVOL = 0.75;
    o.AA = 2;
    frame(o);
    EXPECT_EQ(o.X, 1100.0) << "no XMAX clamp in real-time mode";
    EXPECT_EQ(o.VX, 101.0);
    EXPECT_EQ(o.W, 2.4);
    EXPECT_EQ(o.T, 1.4);
    EXPECT_EQ(o.A, 1.0);
    EXPECT_EQ(o.R, 0.0);
    EXPECT_EQ(o.VA, 1.0) << "VA + AA held to 1";
    EXPECT_EQ(o.VOL, 1.0);
    frame(o);
    EXPECT_EQ(o.X, 1201.0) << "X moves by the VX of the previous frame";
}

TEST_F(MotionUpdate, RealTimeAppliesTheKeysOfEveryStepAndHonoursWait)
{
    auto t = makeTrack({{0, "REALTIME", 1}, {1, "X", 10}, {2, "X", 20}, {3, "WAIT", 0.1}, {4, "X", 40},
                        {5, "END", 1}});
    MotionObject o;
    o.attach(t.get());
    frame(o);
    frame(o);
    EXPECT_EQ(o.X, 10.0);
    frame(o);
    EXPECT_EQ(o.X, 20.0);
    frame(o);  // WAIT applied: the step stays at 3
    EXPECT_EQ(o.step, 3);
    frame(o, 50);
    EXPECT_EQ(o.step, 3);
    frame(o, 50);  // the pause ends: step 4 applies and the step advances
    EXPECT_EQ(o.X, 40.0);
    EXPECT_EQ(o.step, 5);
    frame(o);
    EXPECT_EQ(o.finished, 1);
    EXPECT_EQ(o.stepTime, 1) << "END returns to step-time mode";
    EXPECT_EQ(o.realTime, 0);
}

TEST_F(MotionUpdate, PositionBeyondTheBoundIsHeldThere)
{
    struct Case {
        const char* key;
        double value;
        double MotionObject::*field;
        double held;
    };
    const Case cases[] = {
        {"X", 2000, &MotionObject::X, 1024},   {"Y", -5000, &MotionObject::Y, -1024},
        {"W", 3, &MotionObject::W, 2},         {"H", -2, &MotionObject::H, -1},
        {"T", 1.5, &MotionObject::T, 1},       {"A", 1.5, &MotionObject::A, 1},
        {"A", -0.5, &MotionObject::A, 0},      {"VOL", 4, &MotionObject::VOL, 1},
        {"VX", 4000, &MotionObject::VX, 1024}, {"SX", 1500, &MotionObject::SX, 1024},
    };
    for (const Case& c : cases) {
        auto t = makeTrack({{0, c.key, c.value}});
        MotionObject o;
        o.attach(t.get());
        frame(o);
        EXPECT_EQ(o.*c.field, c.held) << c.key << " " << c.value;
    }
}

TEST_F(MotionUpdate, StepWaitsUntilEveryQuantityRestsAtItsBound)
{
    auto t = makeTrack({{0, "X", 0}, {0, "XMAX", 400}, {0, "VX", 8}, {1, "Y", 7}, {2, "END", 1}});
    MotionObject o;
    o.attach(t.get());
    for (int n = 1; n < 50; ++n) {
        frame(o);
        ASSERT_EQ(o.X, 8.0 * n);
        ASSERT_EQ(o.step, 0);
        ASSERT_EQ(o.allSettled, 0);
        ASSERT_EQ(o.settled[0], 0);
    }
    frame(o);
    EXPECT_EQ(o.X, 400.0);
    EXPECT_EQ(o.settled[0], 1) << "held at the bound with a non-zero rate counts as at rest";
    EXPECT_EQ(o.allSettled, 1);
    EXPECT_EQ(o.step, 1);
    frame(o);
    EXPECT_EQ(o.Y, 7.0);
    EXPECT_EQ(o.X, 400.0);
    frame(o);
    EXPECT_EQ(o.finished, 1);
}

TEST_F(MotionUpdate, EachQuantityMovesWithTheRateOfThePreviousFrame)
{
    auto t = makeTrack({{0, "AX", 1}, {0, "VW", 0.25}, {0, "AW", 5}});
    MotionObject o;
    o.attach(t.get());
    o.AW = 0.125;  // AW keys are inert; written directly it is read
    const double expectedX[] = {0, 1, 3, 6, 10};
    const double expectedVX[] = {1, 2, 3, 4, 5};
    for (int n = 0; n < 5; ++n) {
        frame(o);
        EXPECT_EQ(o.X, expectedX[n]) << "frame " << n + 1;
        EXPECT_EQ(o.VX, expectedVX[n]) << "frame " << n + 1;
    }
    // W: 1 + 0.25, then + 0.375, then held at WMAX 2 (VW still growing).
    MotionObject w;
    w.attach(t.get());
    w.AW = 0.125;
    frame(w);
    EXPECT_EQ(w.W, 1.25);
    EXPECT_EQ(w.VW, 0.375);
    frame(w);
    EXPECT_EQ(w.W, 1.625);
    frame(w);
    EXPECT_EQ(w.W, 2.0);
    EXPECT_EQ(w.settled[6], 1);
    EXPECT_EQ(w.settled[8], 0);
}

TEST_F(MotionUpdate, SettledFlagsFollowTheIntegrationList)
{
    struct Case {
        double MotionObject::*rate;
        int flag;
    };
    const Case cases[] = {
        {&MotionObject::VX, 0},  {&MotionObject::VY, 1},  {&MotionObject::VZ, 2},  {&MotionObject::AX, 3},
        {&MotionObject::AY, 4},  {&MotionObject::AZ, 5},  {&MotionObject::VW, 6},  {&MotionObject::VH, 7},
        {&MotionObject::AW, 8},  {&MotionObject::AH, 9},  {&MotionObject::VSX, 10}, {&MotionObject::VSY, 11},
        {&MotionObject::ASX, 12}, {&MotionObject::ASY, 13}, {&MotionObject::VT, 14}, {&MotionObject::AT, 15},
        {&MotionObject::VA, 16}, {&MotionObject::VR, 17}, {&MotionObject::VG, 18}, {&MotionObject::VB, 19},
        {&MotionObject::AA, 20}, {&MotionObject::AR, 21}, {&MotionObject::AG, 22}, {&MotionObject::AB, 23},
        {&MotionObject::VVOL, 24},
    };
    for (const Case& c : cases) {
        MotionObject o;
        o.attach(nullptr);
        o.R = o.G = o.B = o.VOL = 0.5;  // away from their bounds
        o.*c.rate = 0.001;
        o.update();
        for (int i = 0; i < MotionObject::kSettledCount; ++i) {
            EXPECT_EQ(o.settled[i], i == c.flag ? 0 : 1) << "rate " << c.flag << ", flag " << i;
        }
        EXPECT_EQ(o.allSettled, 0);
        EXPECT_EQ(o.step, 0);
    }
}

TEST_F(MotionUpdate, UpdateWithoutATrackOnlyIntegrates)
{
    MotionObject o;
    o.attach(nullptr);
    o.VY = 2;
    frame(o);
    frame(o);
    EXPECT_EQ(o.Y, 4.0);
    EXPECT_EQ(o.step, 0);
    o.VY = 0;
    frame(o);
    EXPECT_EQ(o.step, 1);
    EXPECT_EQ(o.finished, 0);
}

TEST_F(MotionUpdate, EmptyStepsLastOneFrameAndNegativeStepsDelayTheStart)
{
    auto t = makeTrack({{0, "A", 1}, {1, "END", 1}});
    MotionObject o;
    o.attach(t.get());
    o.step = -6;  // a text character six frames behind the first
    for (int n = 0; n < 6; ++n) {
        frame(o);
        ASSERT_EQ(o.A, 0.0);
    }
    frame(o);
    EXPECT_EQ(o.A, 1.0);
    frame(o);
    EXPECT_EQ(o.finished, 1);
}

TEST_F(MotionUpdate, ObjectsSharingATrackEachGetTheirOwnStep)
{
    auto t = makeTrack({{0, "X", 1}, {1, "X", 2}, {2, "X", 3}, {3, "END", 1}});
    MotionObject a, b;
    a.attach(t.get());
    b.attach(t.get());
    b.step = -1;
    for (int n = 0; n < 3; ++n) {
        a.update();
        b.update();
    }
    EXPECT_EQ(a.X, 3.0);
    EXPECT_EQ(b.X, 2.0);
}

TEST_F(MotionUpdate, FinishedObjectKeepsMovingUntilItRests)
{
    auto t = makeTrack({{0, "XMAX", 30}, {0, "END", 1}, {0, "VX", 10}});
    MotionObject o;
    o.attach(t.get());
    frame(o);
    EXPECT_EQ(o.finished, 1);
    EXPECT_EQ(o.X, 10.0);
    frame(o);
    frame(o);
    EXPECT_EQ(o.X, 30.0);
    EXPECT_EQ(o.allSettled, 1);
}

TEST_F(MotionUpdate, SkipAlwaysReturns)
{
    struct Case {
        const char* what;
        std::vector<motiontest::NamedKey> keys;
        bool withTrack;
        std::int32_t startStep;
        bool finishes;       // in the first update
        bool laterFinishes;  // within the next three
    };
    // A TIME loop holds the first update to the step bound; the frame's own
    // advance while skipping then carries the object past the TIME key, so an
    // END behind the loop is reached in a later update.
    const Case cases[] = {
        {"no END", {{0, "X", 10}, {1, "Y", 20}}, true, 0, false, false},
        {"no track", {}, false, 0, false, false},
        {"empty track", {}, true, 0, false, false},
        {"TIME loop", {{0, "X", 10}, {1, "TIME", 0}}, true, 0, false, false},
        {"TIME loop before END", {{0, "X", 10}, {1, "TIME", 0}, {2, "END", 1}}, true, 0, false, true},
        {"TIME loop onto itself", {{0, "TIME", 0}, {1, "END", 1}}, true, 0, false, true},
        {"step past every key", {{0, "X", 10}, {1, "END", 1}}, true, 5, false, false},
        {"long start delay", {{0, "X", 10}, {1, "END", 1}}, true, -100000, true, true},
        {"far END", {{0, "X", 10}, {2000000, "END", 1}}, true, 0, true, true},
    };
    for (const Case& c : cases) {
        auto t = std::make_unique<MotionTrack>("skip");
        for (const auto& k : c.keys) t->addKey(k.step, findMotionParameter(k.name), k.value);
        MotionObject o;
        o.attach(c.withTrack ? t.get() : nullptr);
        o.step = c.startStep;
        o.skip = 1;
        o.update();
        EXPECT_EQ(o.finished, c.finishes ? 1 : 0) << c.what;
        // Later updates return as well.
        for (int n = 0; n < 3; ++n) o.update();
        EXPECT_EQ(o.finished, c.laterFinishes ? 1 : 0) << c.what;
    }
}

TEST_F(MotionUpdate, SkipWithoutEndAppliesTheRemainingKeys)
{
    auto t = makeTrack({{0, "X", 10}, {1, "Y", 20}, {3, "Z", 30}});
    MotionObject o;
    o.attach(t.get());
    o.skip = 1;
    o.update();
    EXPECT_EQ(o.X, 10.0);
    EXPECT_EQ(o.Y, 20.0);
    EXPECT_EQ(o.Z, 30.0);
    EXPECT_EQ(o.finished, 0);
    EXPECT_EQ(o.step, 5) << "stops after the last keyed step, then the frame's advance";
}

TEST_F(MotionUpdate, SkipThroughATimeLoopStopsAtTheBound)
{
    auto t = makeTrack({{0, "VX", 1}, {1, "TIME", 0}});
    MotionObject o;
    o.attach(t.get());
    o.skip = 1;
    o.update();
    EXPECT_EQ(o.finished, 0);
    EXPECT_EQ(o.VX, 1.0);
    EXPECT_TRUE(o.step == 0 || o.step == 1);
}

TEST_F(MotionUpdate, SkipOnAFinishedObjectOnlyAdvances)
{
    auto t = makeTrack({{0, "END", 1}, {1, "X", 99}});
    MotionObject o;
    o.attach(t.get());
    frame(o);
    EXPECT_EQ(o.finished, 1);
    EXPECT_EQ(o.step, 1);
    o.skip = 1;
    frame(o);
    EXPECT_EQ(o.X, 0.0) << "a finished object does not run through its later keys while skipping";
    EXPECT_EQ(o.step, 2);
}

}  // namespace
