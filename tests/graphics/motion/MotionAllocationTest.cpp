// MotionObject::update allocates nothing: the global allocation functions of
// this test program count their calls while a probe is armed.
#include "tests/graphics/motion/MotionTestSupport.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<bool> armed{false};
std::atomic<long> allocations{0};

}  // namespace

// Kept out of line: inlined into callers, the pairing of this operator new
// with free() in the matching operator delete trips GCC's mismatch check.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    if (armed.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

[[gnu::noinline]] void operator delete(void* p) noexcept
{
    std::free(p);
}

[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using motiontest::makeTrack;

class MotionAllocation : public motiontest::MotionFixture {};

TEST_F(MotionAllocation, ProbeCountsAllocations)
{
    allocations = 0;
    armed = true;
    std::vector<int>* v = new std::vector<int>(3);
    armed = false;
    delete v;
    EXPECT_EQ(allocations.load(), 2);
    allocations = 0;
}

TEST_F(MotionAllocation, UpdateAllocatesNothing)
{
    auto fade = makeTrack({{0, "STEPTIME", 1}, {0, "A", 0}, {0, "AMAX", 1}, {0, "AMIN", 0}, {0, "VA", 0},
                           {10, "VA", 0.03}, {20, "END", 1}});
    auto busy = makeTrack({{0, "X", 5}, {0, "RX", 4}, {0, "VX", 3}, {0, "WAIT", 0.05}, {1, "REALTIME", 1},
                           {2, "INDEX", 2}, {3, "STEPTIME", 1}, {4, "TIME", 0}});
    MotionObject objects[4];
    objects[0].attach(fade.get());
    objects[1].attach(busy.get());
    objects[2].attach(fade.get());
    objects[2].skip = 1;
    objects[3].attach(busy.get());
    objects[3].skip = 1;

    allocations = 0;
    armed = true;
    for (int n = 0; n < 300; ++n) {
        platform::clock::advanceMilliseconds(16);
        for (MotionObject& o : objects) o.update();
        for (MotionObject& o : objects) (void)o.packColour();
    }
    armed = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(objects[0].finished, 1);
    EXPECT_EQ(objects[2].finished, 1);
}

}  // namespace
