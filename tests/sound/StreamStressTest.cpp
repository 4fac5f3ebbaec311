// The window's thread changes a stream in every way it can while the refill
// thread works and the output plays on from a third thread.
#include "sound/StreamSound.h"

#include "sound/SoundDevice.h"

#include "tests/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace {

using namespace soundtest;
namespace audio = platform::audio;

using StreamStressTest = SoundTest;

TEST_F(StreamStressTest, OperationsFromTheWindowThreadWhileTheRefillThreadRuns)
{
    // The null output's rate is set to match the 8000 Hz file. It outlives this test's objects, so
    // the last line sets 44100 again.
    audio::setNullOutputRate(8000);
    writeOgg("s.ogg", testsupport::ogg::tone(8000, 1, 3000, 300.0), 1, 8000);
    device.setCategoryVolume(1, 0.9f);
    StreamSound stream;
    ASSERT_EQ(stream.open("s.ogg", &device, 1, 8, 1), 1);

    std::atomic<bool> done{false};
    std::atomic<std::uint64_t> advanced{0};
    std::thread output([&] {
        while (!done.load()) {
            audio::advanceFrames(250);
            advanced.fetch_add(250);
        }
    });

    // With a fixed seed the same program draws the same operations in each run; only the
    // interleaving of the threads differs.
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        // The lowest bit of this generator merely alternates, since multiplier and increment are
        // both odd, so the low eight bits are dropped before the remainder. The result lies in [0,
        // range).
        return (seed >> 8) % range;
    };
    int plays = 0;
    for (int i = 0; i < 3000; ++i) {
        switch (next(10)) {
        case 0:
            // The volume runs from 0 down to -3999 and the pan from -1000 to 1000. A play may fail
            // here, so only successes are counted; about 300 attempts are expected.
            if (stream.play(-static_cast<int>(next(4000)), static_cast<int>(next(2001)) - 1000) == 1) ++plays;
            break;
        case 1:
            EXPECT_EQ(stream.stop(), 1);
            break;
        case 2:
            EXPECT_EQ(stream.setVolume(-static_cast<int>(next(9600))), 1);
            break;
        case 3:
            EXPECT_EQ(stream.setPan(static_cast<int>(next(20001)) - 10000), 1);
            break;
        case 4:
            EXPECT_EQ(stream.fadeOut(-static_cast<int>(100 + next(400))), 1);
            break;
        case 5:
            stream.fadeVolumeTo(0, 500);
            break;
        case 6:
            stream.setLoop(static_cast<BYTE>(next(2)));
            break;
        case 7:
            EXPECT_EQ(stream.setLinearVolume(static_cast<float>(next(101)) / 100.0f), 1);
            break;
        case 8:
            device.setCategoryVolume(1, static_cast<float>(next(11)) / 10.0f);
            break;
        default:
            std::this_thread::yield();
            break;
        }
        ASSERT_TRUE(stream.usable());
    }
    // The output thread must be joined before the final stop, so that nothing advances the output
    // while the check for leftover threads is made.
    done.store(true);
    output.join();
    EXPECT_EQ(stream.stop(), 1);
    EXPECT_EQ(platform::threads::runningThreads(), 0);
    EXPECT_GT(plays, 100);
    EXPECT_GT(advanced.load(), 0u);
    audio::setNullOutputRate(44100);
}

}  // namespace
