// Helpers of the motion tests: tracks built from parameter names, and a frame
// driver on the virtual clock.
#pragma once

#include "graphics/MotionObject.h"
#include "graphics/MotionParameter.h"
#include "graphics/MotionTrack.h"
#include "platform/TimeServices.h"
#include "tests/support/PlatformFixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace motiontest {

struct NamedKey {
    int step;
    const char* name;
    double value;
};

inline std::unique_ptr<MotionTrack> makeTrack(std::initializer_list<NamedKey> keys)
{
    auto t = std::make_unique<MotionTrack>("test");
    for (const NamedKey& k : keys) {
        int p = findMotionParameter(k.name);
        EXPECT_GE(p, 0) << k.name;
        t->addKey(k.step, p, k.value);
    }
    return t;
}

// One frame of 16 ms of virtual time, then the object's update.
inline void frame(MotionObject& o, double milliseconds = 16.0)
{
    platform::clock::advanceMilliseconds(milliseconds);
    o.update();
}

class MotionFixture : public testsupport::PlatformFixture {};

}  // namespace motiontest
