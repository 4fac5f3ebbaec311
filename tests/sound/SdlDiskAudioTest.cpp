// A looping stream played through SDL's audio device in real time. Run by the
// registration in tests.cmake with SDL's disk driver, which writes the output
// to a file; elsewhere it skips. The file must hold the decoded Ogg file over
// and over, sample for sample, with nothing lost or repeated at the seam.
#include "platform/audio/AudioMixer.h"
#include "platform/DirectSound.h"
#include "platform/Headless.h"
#include "platform/Threads.h"
#include "platform/TimeServices.h"
#include "sound/SoundDevice.h"
#include "sound/StreamSound.h"

#include "tests/support/OggFixture.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

TEST(SdlDiskAudio, ALoopingStreamPlaysThroughSdlWithNoSeam)
{
    const char* capture = std::getenv("DRESMUL_SEAM_CAPTURE");
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (capture == nullptr || driver == nullptr) GTEST_SKIP() << "run with SDL's disk driver (tests.cmake)";
    std::remove(capture);
    platform::setHeadless(false);
    platform::clock::useVirtual(false);

    // 440 Hz over exactly half a second: 220 whole periods, so the file's end meets its start.
    const int rate = 44100;
    const int frames = rate / 2;
    testsupport::ScratchDirectory scratch;
    std::string bytes = testsupport::ogg::encode(testsupport::ogg::tone(rate, 2, frames, 440.0, 0.5, 0.5), 2, rate);
    scratch.write("loop.ogg", bytes);
    std::vector<std::int16_t> decoded = testsupport::ogg::decode(bytes);
    ASSERT_EQ(decoded.size(), static_cast<size_t>(frames) * 2);

    {
        SoundDevice device;
        ASSERT_EQ(DirectSoundCreate8(nullptr, &device.directSound, nullptr), DS_OK);
        ASSERT_TRUE(platform::audio::usesSdl());
        ASSERT_EQ(platform::audio::outputRate(), static_cast<DWORD>(rate));
        device.directSound->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
        StreamSound stream;
        ASSERT_EQ(stream.open("loop.ogg", &device, 2, 8, 1), 1);
        stream.setLoop(1);
        ASSERT_EQ(stream.play(0, 0), 1);
        Sleep(2300);
        EXPECT_EQ(stream.playing, 1);
        stream.stop();
        stream.release();
        device.releaseAll();
    }
    platform::setHeadless(true);
    EXPECT_EQ(platform::threads::runningThreads(), 0);

    std::ifstream in(capture, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> out(raw.size() / 2);
    std::memcpy(out.data(), raw.data(), out.size() * 2);
    ASSERT_GT(out.size(), static_cast<size_t>(rate) * 2 * 2) << "SDL wrote too little";

    // Where the stream starts in the output: the first 256 frames of the file.
    const size_t probe = 512;
    size_t start = out.size();
    for (size_t s = 0; s + probe < out.size(); s += 2) {
        if (std::equal(decoded.begin(), decoded.begin() + probe, out.begin() + static_cast<std::ptrdiff_t>(s))) {
            start = s;
            break;
        }
    }
    ASSERT_LT(start, out.size()) << "the stream's start is not in the output";

    size_t matched = 0;
    while (start + matched < out.size() && out[start + matched] == decoded[matched % decoded.size()]) ++matched;
    size_t loops = matched / decoded.size();
    EXPECT_GE(loops, 3u) << "only " << matched / 2 << " frames matched the file repeated";

    // The step between neighbouring samples across each seam, beside the largest step anywhere.
    int largest = 0;
    int largestAtSeam = 0;
    for (size_t i = 2; i < matched; i += 2) {
        int step = std::abs(out[start + i] - out[start + i - 2]);
        largest = std::max(largest, step);
        if (i % decoded.size() == 0) largestAtSeam = std::max(largestAtSeam, step);
    }
    // The file's own step from its last frame to its first: what a perfect loop shows.
    int ownSeam = std::abs(decoded[0] - decoded[decoded.size() - 2]);
    EXPECT_LE(largestAtSeam, ownSeam);
    std::printf("seam check: %zu frames (%zu loops of %d frames) equal the file repeated; "
                "largest step at a seam %d (the file's own end-to-start step %d), anywhere %d; "
                "stream started at frame %zu of %zu\n",
                matched / 2, loops, frames, largestAtSeam, ownSeam, largest, start / 2, out.size() / 2);
}

}  // namespace
