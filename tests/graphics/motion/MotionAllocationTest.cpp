// MotionObject::update allocates nothing, counted by the allocation counter
// of tests/support.
#include "tests/graphics/motion/MotionTestSupport.h"
#include "tests/support/AllocationCounter.h"

#include <new>
#include <vector>

namespace {

using motiontest::makeTrack;

class MotionAllocation : public motiontest::MotionFixture {};

TEST_F(MotionAllocation, ProbeCountsAllocations)
{
    // Three allocations are expected: the vector object, its buffer of three ints and the nothrow
    // int. Without this check, the zero in the next test could come from a counter that sees
    // nothing.
    testsupport::startCountingAllocations();
    std::vector<int>* v = new std::vector<int>(3);
    int* spare = new (std::nothrow) int(7);
    EXPECT_EQ(testsupport::stopCountingAllocations(), 3);
    delete spare;
    delete v;
}

TEST_F(MotionAllocation, UpdateAllocatesNothing)
{
    auto fade = makeTrack({{0, "STEPTIME", 1}, {0, "A", 0}, {0, "AMAX", 1}, {0, "AMIN", 0}, {0, "VA", 0},
                           {10, "VA", 0.03}, {20, "END", 1}});
    auto busy = makeTrack({{0, "X", 5}, {0, "RX", 4}, {0, "VX", 3}, {0, "WAIT", 0.05}, {1, "REALTIME", 1},
                           {2, "INDEX", 2}, {3, "STEPTIME", 1}, {4, "TIME", 0}});
    // Each track runs on two objects, one with skip 0 and one with skip 1, so both settings are
    // counted.
    MotionObject objects[4];
    objects[0].attach(fade.get());
    objects[1].attach(busy.get());
    objects[2].attach(fade.get());
    objects[2].skip = 1;
    objects[3].attach(busy.get());
    objects[3].skip = 1;

    // Tracks are built and attached before counting starts, so only update and packColour are
    // measured.
    testsupport::startCountingAllocations();
    for (int n = 0; n < 300; ++n) {
        platform::clock::advanceMilliseconds(16);
        for (MotionObject& o : objects) o.update();
        for (MotionObject& o : objects) (void)o.packColour();
    }
    EXPECT_EQ(testsupport::stopCountingAllocations(), 0);
    // fade ends at step 20 and has finished within the 300 frames, so its END key was handled
    // while allocations were counted.
    EXPECT_EQ(objects[0].finished, 1);
    EXPECT_EQ(objects[2].finished, 1);
}

}  // namespace
