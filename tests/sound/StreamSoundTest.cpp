/*
 * Plays short Ogg files through a StreamSound on the null output, with the tests themselves moving
 * time forward. A stream is opened, its play fills the buffer and starts a refill thread, and
 * advanceFrames then plays output frames, whose segment-end notifications wake that thread for one
 * refill and one fade step. Most checks read the stream's fields, the captured samples or the
 * thread count straight after such an advance. Faults are armed after the calls they should spare,
 * because failNth counts from the moment it is set. Streams end with their test body, before the
 * fixture's TearDown counts leftover buffers and threads.
 */
#include "sound/StreamSound.h"

#include "platform/TimeServices.h"
#include "sound/OggFileReader.h"
#include "sound/SoundDevice.h"

#include "tests/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace soundtest;
namespace audio = platform::audio;

// One row of the layout table: the first four fields describe the file and the arguments of open,
// the last two the sizes expected from it. The buffer may be longer than its segments together: 32
// * 27,560 is 881,920, while that buffer has 881,936 bytes.
struct LayoutCase {
    int rate;
    int channels;
    int segments;
    int seconds;
    DWORD bufferBytes;  // 0: the layout cannot be played
    // Expected bytes of one segment, cut to whole frames; not read in a row whose open must fail.
    DWORD segmentSize;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of LayoutCase. Without it a failing row is shown as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.rate << " Hz, " << c.channels << " channels, " << c.segments << " segments over " << c.seconds << " s";
}

class StreamLayout : public SoundTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(StreamLayout, BufferAndSegmentsFollowTheFormat)
{
    const LayoutCase& c = GetParam();
    // A tenth of a second of tone is enough for all rows, as the sizes depend on the format and
    // the arguments and not on the file's length.
    writeOgg("s.ogg", testsupport::ogg::tone(c.rate, c.channels, c.rate / 10, 440.0), c.channels, c.rate);
    StreamSound stream;
    if (c.bufferBytes == 0) {
        // 2,000 seconds of 44,100 Hz stereo are 352,800,000 bytes, above DirectSound's DSBSIZE_MAX
        // of 268,435,455. The row has to end here, since the later checks take remainders by
        // bufferBytes, which is 0.
        EXPECT_EQ(stream.open("s.ogg", &device, 2, c.segments, c.seconds), 0);
        return;
    }
    ASSERT_EQ(stream.open("s.ogg", &device, 2, c.segments, c.seconds), 1);
    EXPECT_EQ(stream.format.nBlockAlign, c.channels * 2);
    EXPECT_EQ(stream.format.nAvgBytesPerSec, static_cast<DWORD>(c.rate * c.channels * 2));
    EXPECT_EQ(stream.bufferDesc.dwFlags, 0x181C8u);
    EXPECT_EQ(stream.bufferDesc.dwBufferBytes, c.bufferBytes);
    EXPECT_EQ(stream.segmentSize, c.segmentSize);
    EXPECT_EQ(stream.bufferDesc.dwBufferBytes % stream.format.nBlockAlign, 0u);
    EXPECT_EQ(stream.segmentSize % stream.format.nBlockAlign, 0u);
    // Without the loop the first fill would meet the end of the file and the stream would stop
    // after one segment, so the refill checked below would not take place.
    stream.setLoop(1);  // the short file fills the whole buffer
    ASSERT_EQ(stream.play(0, 0), 1);
    ASSERT_EQ(stream.positions.size(), static_cast<size_t>(c.segments));
    for (int k = 0; k < c.segments; ++k) {
        // The notification sits on the last byte of its segment, not on the first byte of the
        // next. In the row with one segment of 1,764,000 bytes that gives 1,763,999, while
        // 1,764,000 would already lie outside the buffer.
        EXPECT_EQ(stream.positions[k].dwOffset, (k + 1) * c.segmentSize - 1) << k;
        EXPECT_LT(stream.positions[k].dwOffset, stream.bufferDesc.dwBufferBytes) << k;
        EXPECT_EQ(stream.positions[k].hEventNotify, stream.notifyEvent);
    }
    // It plays: the first segment's end refills it.
    EXPECT_EQ(stream.writeCursor, c.segments * c.segmentSize % c.bufferBytes);
    // The segment's length in frames of the 44,100 Hz output, plus two to get past the rounding.
    // At 8,000 Hz stereo, 2,132 bytes are 533 frames; 533 * 44100 / 8000 gives 2,938, so 2,940 are
    // played. The ull suffix matters: 220,500 * 44,100 does not fit in 32 bits.
    ASSERT_TRUE(audio::advanceFrames(c.segmentSize / stream.format.nBlockAlign * 44100ull / c.rate + 2));
    // The cursor wraps at the buffer's size, not at the end of the last segment. In the first row
    // it goes from 881,920 to 909,480 - 881,936 = 27,544: the refill covers the last 16 bytes and
    // continues at the start.
    EXPECT_EQ(stream.writeCursor, (c.segments + 1) * c.segmentSize % c.bufferBytes);
    EXPECT_EQ(stream.playing, 1);
}

// The rows fit one calculation. Take the bytes for the whole time, divide by the segment count,
// and subtract the remainder of that quotient by 4 once per segment; then cut buffer and segment
// to whole frames. For the first row 882,000 / 32 is 27,562, remainder 2, so the buffer is 882,000
// - 64 = 881,936 and the segment 27,560. The 4 applies to mono as well: at 8,000 Hz, 32,000 / 30
// is 1,066, remainder 2, which gives 32,000 - 60 = 31,940.
INSTANTIATE_TEST_SUITE_P(Table, StreamLayout,
                         ::testing::Values(LayoutCase{44100, 2, 32, 5, 881936, 27560},
                                           LayoutCase{44100, 2, 4, 20, 3528000, 882000},
                                           LayoutCase{44100, 2, 16, 10, 1763968, 110248},
                                           LayoutCase{44100, 2, 30, 2, 352800, 11760},
                                           LayoutCase{44100, 2, 1, 10, 1764000, 1764000},
                                           LayoutCase{22050, 1, 32, 5, 220436, 6888},
                                           // Sizes that end inside a frame lose the part of it:
                                           // 881,989, 255,970, 63,970 and 319,978 bytes.
                                           LayoutCase{44100, 2, 11, 5, 881988, 80180},
                                           LayoutCase{32000, 2, 30, 2, 255968, 8532},
                                           LayoutCase{8000, 2, 30, 2, 63968, 2132},
                                           LayoutCase{16000, 2, 11, 5, 319976, 29088},
                                           LayoutCase{8000, 1, 30, 2, 31940, 1064},
                                           LayoutCase{11025, 1, 32, 5, 110218, 3444},
                                           LayoutCase{22050, 2, 32, 5, 440968, 13780},
                                           LayoutCase{48000, 2, 30, 2, 384000, 12800},
                                           LayoutCase{96000, 1, 8, 1, 192000, 24000},
                                           // Larger than any DirectSound buffer: cannot be opened.
                                           LayoutCase{44100, 2, 32, 2000, 0, 0}));

// Pins two offsets as plain numbers, independent of the formula in the table test: one and two
// segments of 27,560 bytes, less one.
TEST_F(SoundTest, LayoutOfMusicGivesTheKnownOffsets)
{
    writeOgg("m.ogg", testsupport::ogg::tone(44100, 2, 4410, 440.0), 2, 44100);
    StreamSound stream;
    ASSERT_EQ(stream.open("m.ogg", &device, 2, 32, 5), 1);
    ASSERT_EQ(stream.play(0, 0), 1);
    EXPECT_EQ(stream.positions[0].dwOffset, 27559u);
    EXPECT_EQ(stream.positions[1].dwOffset, 55119u);
}

// Streams at 8,000 Hz mono with the output at the same rate: 8 segments of 1,000
// frames in one second, and the captured output equals the decoded file.
class StreamTest : public SoundTest {
protected:
    // Rate of both the files and the null output, so one output frame is one file frame and no
    // resampling alters the captured samples.
    static constexpr int kRate = 8000;
    // Holds for an open with 8 segments over 1 second: 16,000 bytes / 8 = 2,000 bytes, or 1,000
    // mono frames of 2 bytes. With other arguments segments(1) no longer plays exactly one
    // segment.
    static constexpr int kSegmentFrames = 1000;

    void SetUp() override
    {
        SoundTest::SetUp();
        // Has to follow the base SetUp, which sets the output to 44,100 Hz.
        audio::setNullOutputRate(kRate);
    }

    void TearDown() override
    {
        audio::setNullOutputRate(44100);
        SoundTest::TearDown();
    }

    // Writes a tone and returns its file name. The name comes from the frame count alone, so two
    // calls with the same count in one test share a name. Tests compare with decoded and not with
    // the tone, because Vorbis is lossy.
    std::string file(int frames, std::vector<std::int16_t>* decoded, double frequency = 250.0)
    {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "f%d.ogg", frames);
        const std::string name = buffer;
        writeOgg(name, testsupport::ogg::tone(kRate, 1, frames, frequency, 0.5, 0.3), 1, kRate, decoded);
        return name;
    }

    // Plays count segments. ASSERT_TRUE needs a function returning void, and its failure leaves
    // just this helper: the calling test goes on.
    static void segments(int count) { ASSERT_TRUE(audio::advanceFrames(static_cast<std::uint64_t>(count) * kSegmentFrames)); }

    static LONG bufferVolume(StreamSound& s)
    {
        // 1 is outside DirectSound's volume range, which ends at 0, so a GetVolume that fails
        // cannot pass for a real volume.
        LONG v = 1;
        s.buffer->GetVolume(&v);
        return v;
    }
};

// The 3,000 frames would fill three segments, but the first fill of the 8,000 frame buffer already
// meets the end of the file. Nothing is then queued behind the first segment, and the stream stops
// when that one has played: frames 1,000 to 2,999 are not heard.
TEST_F(StreamTest, AFileShorterThanTheBufferPlaysOneSegment)
{
    std::vector<std::int16_t> decoded;
    std::string name = file(3000, &decoded);
    ASSERT_EQ(decoded.size(), 3000u);
    StreamSound stream;
    ASSERT_EQ(stream.open(name.c_str(), &device, 1, 8, 1), 1);
    ASSERT_EQ(stream.segmentSize, 2000u);
    audio::startCapture();
    ASSERT_EQ(stream.play(0, 0), 1);
    EXPECT_EQ(stream.queued, 0);
    EXPECT_EQ(stream.playing, 1);
    segments(1);
    EXPECT_EQ(stream.playing, 0);
    // Two more segments show that the output is silent after the stop and that the buffer does not
    // loop on.
    segments(2);
    std::vector<std::int16_t> heard = left(audio::takeCapture());
    EXPECT_EQ(std::vector<std::int16_t>(heard.begin(), heard.begin() + kSegmentFrames),
              std::vector<std::int16_t>(decoded.begin(), decoded.begin() + kSegmentFrames));
    EXPECT_EQ(std::vector<std::int16_t>(heard.begin() + kSegmentFrames, heard.end()),
              std::vector<std::int16_t>(2 * kSegmentFrames, 0));
    EXPECT_EQ(stream.stop(), 1);
}

// The first fill takes 8,000 frames and the next two refills bring it to 10,000. The third finds
// 500 frames, less than a segment, and meets the end. The segments already queued still play, so
// the sound ends after ten, and the last 500 frames are dropped.
TEST_F(StreamTest, ANonLoopingFileStopsAfterItsLastFullSegment)
{
    std::vector<std::int16_t> decoded;
    std::string name = file(10500, &decoded);
    StreamSound stream;
    ASSERT_EQ(stream.open(name.c_str(), &device, 1, 8, 1), 1);
    audio::startCapture();
    ASSERT_EQ(stream.play(0, 0), 1);
    segments(9);
    EXPECT_EQ(stream.playing, 1);
    segments(1);
    EXPECT_EQ(stream.playing, 0);
    // Starts as DSBSTATUS_PLAYING, so a GetStatus that fails does not look like a stopped buffer.
    DWORD status = 1;
    stream.buffer->GetStatus(&status);
    EXPECT_EQ(status & DSBSTATUS_PLAYING, 0u);
    segments(3);
    std::vector<std::int16_t> heard = left(audio::takeCapture());
    ASSERT_EQ(heard.size(), 13000u);
    EXPECT_EQ(std::vector<std::int16_t>(heard.begin(), heard.begin() + 10000),
              std::vector<std::int16_t>(decoded.begin(), decoded.begin() + 10000));
    EXPECT_EQ(std::vector<std::int16_t>(heard.begin() + 10000, heard.end()), std::vector<std::int16_t>(3000, 0));
}

TEST_F(SoundTest, ALoopingStreamRepeatsTheFileWithNoGapAtTheSeam)
{
    // 44,100 Hz stereo: 8 segments of 5,512 frames; the file is 13,230 frames.
    std::vector<std::int16_t> decoded;
    writeOgg("loop.ogg", testsupport::ogg::music(44100, 2, 13230, 3), 2, 44100, &decoded);
    ASSERT_EQ(decoded.size(), 13230u * 2);
    StreamSound stream;
    ASSERT_EQ(stream.open("loop.ogg", &device, 2, 8, 1), 1);
    stream.setLoop(1);
    audio::startCapture();
    ASSERT_EQ(stream.play(0, 0), 1);
    // Three seconds are 132,300 frames, exactly ten passes of the file. As 13,230 is no multiple
    // of 5,512, the seams fall inside segments, where a refill has to join the end of the file to
    // its start.
    ASSERT_TRUE(audio::advanceFrames(3 * 44100));
    EXPECT_EQ(stream.playing, 1);
    std::vector<std::int16_t> heard = audio::takeCapture();
    ASSERT_EQ(heard.size(), 3u * 44100 * 2);
    size_t mismatches = 0;
    // The size of the capture stands for no difference; the first mismatch lowers it to its index.
    size_t first = heard.size();
    for (size_t i = 0; i < heard.size(); ++i) {
        if (heard[i] != decoded[i % decoded.size()]) {
            ++mismatches;
            first = std::min(first, i);
        }
    }
    EXPECT_EQ(mismatches, 0u) << "first difference at sample " << first;
    EXPECT_EQ(stream.stop(), 1);
    EXPECT_EQ(platform::threads::runningThreads(), 0);
}

// After 20 played segments 28 have been written, 28,000 frames, which is 1,000 frames into a pass.
// With the loop off, the 2,000 frames left give at most two more segments, so the stream ends by
// segment 30, within the 32 played here.
TEST_F(StreamTest, LoopChangedWhilePlayingDecidesTheNextEnd)
{
    std::vector<std::int16_t> decoded;
    std::string name = file(3000, &decoded);
    StreamSound stream;
    ASSERT_EQ(stream.open(name.c_str(), &device, 1, 8, 1), 1);
    stream.setLoop(1);
    ASSERT_EQ(stream.play(0, 0), 1);
    EXPECT_EQ(stream.queued, 8);
    segments(20);
    EXPECT_EQ(stream.playing, 1);
    stream.setLoop(0);
    segments(12);
    EXPECT_EQ(stream.playing, 0);
}

TEST_F(StreamTest, FadeOutStopsAtSilenceAfterThirtyTwoSegments)
{
    std::string name = file(3000, nullptr);
    StreamSound stream;
    ASSERT_EQ(stream.open(name.c_str(), &device, 1, 8, 1), 1);
    stream.setLoop(1);
    ASSERT_EQ(stream.play(0, 0), 1);
    // A step of 0 is refused and leaves the fade flags untouched.
    EXPECT_EQ(stream.fadeOut(0), 0);
    EXPECT_EQ(stream.fade.flags, 0u);
    ASSERT_EQ(stream.fadeOut(-300), 1);
    // One step per played segment: 31 * -300 = -9,300, still above the silence level of -9,600.
    // The 32nd step reaches it and ends the stream from within the refill thread.
    segments(31);
    EXPECT_EQ(stream.playing, 1);
    EXPECT_EQ(stream.volume, -9300);
    EXPECT_EQ(bufferVolume(stream), -9300);
    segments(1);
    EXPECT_EQ(stream.playing, 0);
    EXPECT_EQ(stream.volume, -9600);
    EXPECT_EQ(stream.stop(), 1);
}

TEST_F(StreamTest, FadeToFullFromMinus4000TakesEightSegments)
{
    std::string name = file(3000, nullptr);
    device.setCategoryVolume(1, 0.9f);
    StreamSound stream;
    ASSERT_EQ(stream.open(name.c_str(), &device, 1, 8, 1), 1);
    stream.setLoop(1);
    // The fade is set up before the play. The play gives it the starting volume, and the steps
    // begin with the first segment played.
    stream.fadeVolumeTo(0, 500);
    ASSERT_EQ(stream.play(-4000, 0), 1);
    // The stream keeps -4,000 while the buffer gets the volume mapped by its category. The values
    // here fit a scaling of the distance from -9,600: 5,600 * 0.9f is just under 5,040, cut to
    // 5,039, and 5,039 - 9,600 = -4,561. Volume 0 gives -961 in the same way.
    EXPECT_EQ(bufferVolume(stream), -4561);
    // From -4,000 in steps of 500, seven segments reach -500; the eighth lands on 0 and clears the
    // active flag. The three after it show that the volume does not run past its target.
    segments(7);
    EXPECT_EQ(stream.volume, -500);
    EXPECT_NE(stream.fade.flags & StreamSound::kVolumeFadeActive, 0u);
    segments(1);
    EXPECT_EQ(stream.volume, 0);
    EXPECT_EQ(bufferVolume(stream), -961);
    EXPECT_EQ(stream.fade.flags & StreamSound::kVolumeFadeActive, 0u);
    segments(3);
    EXPECT_EQ(stream.volume, 0);
    EXPECT_EQ(stream.playing, 1);
}

TEST_F(StreamTest, FadeQuirksAreKept)
{
    std::string name = file(3000, nullptr);
    StreamSound stream;
    ASSERT_EQ(stream.open(name.c_str(), &device, 1, 8, 1), 1);
    stream.setLoop(1);
    ASSERT_EQ(stream.fadeOut(-300), 1);
    stream.fadeVolumeTo(-2000, 0);  // keeps stop-at-silence; a step of 0 never finishes
    // Compared as a whole value: the new fade adds its own flag and does not clear the one left by
    // fadeOut.
    EXPECT_EQ(stream.fade.flags, StreamSound::kVolumeFadeActive | StreamSound::kStopAtSilence);
    ASSERT_EQ(stream.play(-100, 0), 1);
    segments(5);
    EXPECT_EQ(stream.volume, -100);
    EXPECT_NE(stream.fade.flags & StreamSound::kVolumeFadeActive, 0u);
}

// A stop ends the thread but keeps the fade's step and flags, while the next play replaces the
// volume. From -4,000, 18 steps of -300 give -9,400. The next would be -9,700, is held at -9,600,
// and stops the stream.
TEST_F(StreamTest, AnInterruptedFadeOutContinuesAfterTheNextPlay)
{
    std::string name = file(3000, nullptr);
    StreamSound stream;
    ASSERT_EQ(stream.open(name.c_str(), &device, 1, 8, 1), 1);
    stream.setLoop(1);
    ASSERT_EQ(stream.play(0, 0), 1);
    ASSERT_EQ(stream.fadeOut(-300), 1);
    segments(3);
    EXPECT_EQ(stream.volume, -900);
    EXPECT_EQ(stream.stop(), 1);
    EXPECT_EQ(platform::threads::runningThreads(), 0);
    ASSERT_EQ(stream.play(-4000, 0), 1);
    segments(18);
    EXPECT_EQ(stream.volume, -9400);
    EXPECT_EQ(stream.playing, 1);
    segments(1);
    EXPECT_EQ(stream.volume, -9600);
    EXPECT_EQ(stream.playing, 0);
}

TEST_F(StreamTest, PlayEndByItselfAndPlayAgain)
{
    std::vector<std::int16_t> decoded;
    std::string name = file(3000, &decoded);
    StreamSound stream;
    ASSERT_EQ(stream.open(name.c_str(), &device, 1, 8, 1), 1);
    // Each round is compared with the same first 1,000 frames, so a play has to rewind the file
    // that the round before ran to its end.
    for (int round = 0; round < 3; ++round) {
        audio::startCapture();
        ASSERT_EQ(stream.play(0, 0), 1) << round;
        segments(2);
        EXPECT_EQ(stream.playing, 0) << round;
        EXPECT_EQ(platform::threads::runningThreads(), 0) << "the thread ended by itself";
        std::vector<std::int16_t> heard = left(audio::takeCapture());
        EXPECT_EQ(std::vector<std::int16_t>(heard.begin(), heard.begin() + 1000),
                  std::vector<std::int16_t>(decoded.begin(), decoded.begin() + 1000));
    }
    EXPECT_EQ(stream.stop(), 1) << "ended by itself: nothing else to do";
    EXPECT_EQ(stream.notify, nullptr);
    EXPECT_EQ(stream.thread, nullptr);
}

// A linear gain and the volume expected for it, in hundredths of a decibel.
struct LinearCase {
    float gain;
    int volume;
};

void PrintTo(const LinearCase& c, std::ostream* os) { *os << "gain " << c.gain; }

class LinearVolume : public StreamTest, public ::testing::WithParamInterface<LinearCase> {};

// The setter needs an open buffer and refuses before that. Afterwards stream and buffer hold the
// same number, as no category volume is set here.
TEST_P(LinearVolume, GainBecomesHundredthsOfADecibel)
{
    std::string name = file(800, nullptr);
    StreamSound stream;
    EXPECT_EQ(stream.setLinearVolume(GetParam().gain), 0) << "no buffer";
    ASSERT_EQ(stream.open(name.c_str(), &device, 3, 1, 1), 1);
    ASSERT_EQ(stream.setLinearVolume(GetParam().gain), 1);
    EXPECT_EQ(stream.volume, GetParam().volume);
    EXPECT_EQ(bufferVolume(stream), GetParam().volume);
}

// The volume is 2000 * log10(gain), held between -9,600 and 0. Gain 0.5 gives -602, and 2.0 would
// give +602 but is held at 0. 1e-6 would give -12,000 and is held at -9,600, where zero, negative
// and NaN gains end up as well.
INSTANTIATE_TEST_SUITE_P(Table, LinearVolume,
                         ::testing::Values(LinearCase{1.0f, 0}, LinearCase{0.5f, -602}, LinearCase{0.0f, -9600},
                                           LinearCase{2.0f, 0}, LinearCase{0.1f, -2000},
                                           LinearCase{1e-6f, -9600}, LinearCase{-1.0f, -9600},
                                           LinearCase{std::numeric_limits<float>::quiet_NaN(), -9600}));

// Before a successful open, stop still returns 1, as there is nothing to stop, while the other
// calls that return a result give 0. The fade and loop setters return nothing, so the fields show
// that they changed nothing.
TEST_F(StreamTest, VolumePanAndLoopOnAStreamWithoutBuffer)
{
    StreamSound stream;
    EXPECT_EQ(stream.play(0, 0), 0);
    EXPECT_EQ(stream.stop(), 1);
    EXPECT_EQ(stream.setVolume(-100), 0);
    EXPECT_EQ(stream.setPan(100), 0);
    EXPECT_EQ(stream.fadeOut(-300), 0);
    stream.fadeVolumeTo(0, 500);
    stream.setLoop(1);
    EXPECT_EQ(stream.fade.flags, 0u);
    EXPECT_EQ(stream.reader.loop, 0);
    EXPECT_EQ(stream.open("missing.ogg", &device, 1, 8, 1), 0);
    EXPECT_EQ(stream.setVolume(-100), 0);
    stream.release();
}

TEST_F(StreamTest, SetVolumeAndPanReachTheBuffer)
{
    std::string name = file(3000, nullptr);
    device.setCategoryVolume(2, 0.9f);
    StreamSound stream;
    ASSERT_EQ(stream.open(name.c_str(), &device, 2, 8, 1), 1);
    EXPECT_TRUE(device.isRegistered(&stream));
    EXPECT_EQ(stream.name, name);
    ASSERT_EQ(stream.play(-1000, 500), 1);
    // The volume given to play passes through the category too, so the buffer holds the mapped
    // value and not -1,000.
    EXPECT_EQ(bufferVolume(stream), device.mapVolume(2, -1000));
    ASSERT_EQ(stream.setVolume(0), 1);
    EXPECT_EQ(bufferVolume(stream), -961);
    ASSERT_EQ(stream.setPan(-700), 1);
    LONG p = 0;
    stream.buffer->GetPan(&p);
    EXPECT_EQ(p, -700);
    EXPECT_EQ(stream.pan, -700);
    stream.release();
    EXPECT_FALSE(device.isRegistered(&stream));
    EXPECT_TRUE(stream.name.empty());
    EXPECT_EQ(stream.buffer, nullptr);
    // A second release must do nothing, since the destructor follows an explicit release in the
    // same way.
    stream.release();
}

// The same stream is reused for every attempt, so a failed open has to leave it ready for the
// next. The device pointer is checked each time because a stream that kept it would still refer to
// a device it is not registered with.
TEST_F(StreamTest, OpenFailures)
{
    std::string name = file(800, nullptr);
    scratch->write("text.ogg", "this is not an Ogg Vorbis file at all, not even close to one");
    StreamSound stream;
    EXPECT_EQ(stream.open("missing.ogg", &device, 1, 8, 1), 0);
    EXPECT_EQ(stream.device, nullptr);
    EXPECT_EQ(stream.open("text.ogg", &device, 1, 8, 1), 0);
    EXPECT_EQ(stream.device, nullptr);
    EXPECT_EQ(stream.open(name.c_str(), &device, 1, 0, 1), 0) << "no segments";
    EXPECT_EQ(stream.device, nullptr);
    EXPECT_EQ(stream.open(name.c_str(), &device, 1, 8, 0), 0) << "no time";
    EXPECT_EQ(stream.device, nullptr);
    // No DirectSound object was created for this device, so the open fails for want of one.
    SoundDevice silent;
    EXPECT_EQ(stream.open(name.c_str(), &silent, 1, 8, 1), 0);
    EXPECT_EQ(stream.device, nullptr);
    // Fails the next call of this function; the faults after it let the open get a different
    // distance before it fails.
    platform::faults::failNth("IDirectSound8::CreateSoundBuffer", 1);
    EXPECT_EQ(stream.open(name.c_str(), &device, 1, 8, 1), 0);
    EXPECT_EQ(stream.device, nullptr);
    platform::faults::failNth("IDirectSoundBuffer::QueryInterface", 1);
    EXPECT_EQ(stream.open(name.c_str(), &device, 1, 8, 1), 0);
    EXPECT_EQ(stream.device, nullptr);
    platform::faults::failNth("fopen", 1);
    EXPECT_EQ(stream.open(name.c_str(), &device, 1, 8, 1), 0);
    EXPECT_EQ(stream.device, nullptr);
    // Checked once for all attempts: a buffer left behind by any of them would still be counted
    // here.
    EXPECT_EQ(audio::bufferCount(), 0);
    EXPECT_TRUE(device.sounds.empty());
    EXPECT_FALSE(stream.reader.isOpen);
    EXPECT_EQ(stream.play(0, 0), 0);
}

TEST_F(StreamTest, AStreamThatFailedToOpenOutlivesItsDevice)
{
    std::string name = file(800, nullptr);
    StreamSound stream;
    {
        // A device without DirectSound: the open fails after the file is read.
        auto gone = std::make_unique<SoundDevice>();
        EXPECT_EQ(stream.open(name.c_str(), gone.get(), 1, 8, 1), 0);
    }
    // Neither a release nor a new open calls the device that is gone.
    stream.release();
    // A successful open sets the pointer to the new device, whatever the failed attempt was given.
    EXPECT_EQ(stream.open(name.c_str(), &device, 1, 8, 1), 1);
    EXPECT_EQ(stream.device, &device);
}

TEST_F(StreamTest, PlayFailuresLeaveNoThread)
{
    std::string name = file(3000, nullptr);
    StreamSound stream;
    ASSERT_EQ(stream.open(name.c_str(), &device, 1, 8, 1), 1);
    // The calls that can fail within a play. Whichever one does, the play has to undo what it had
    // set up so far.
    const char* points[] = {"IDirectSoundBuffer::Lock", "IDirectSoundBuffer::QueryInterface", "CreateEventA",
                            "IDirectSoundNotify::SetNotificationPositions", "CreateThread",
                            "IDirectSoundBuffer::Play"};
    for (const char* point : points) {
        platform::faults::failNth(point, 1);
        EXPECT_EQ(stream.play(0, 0), 0) << point;
        // Cleared in each round so that a fault which was not reached cannot hit the next one.
        platform::faults::clearAll();
        EXPECT_EQ(stream.notify, nullptr) << point;
        EXPECT_EQ(stream.thread, nullptr) << point;
        EXPECT_EQ(stream.playing, 0) << point;
        EXPECT_EQ(platform::threads::runningThreads(), 0) << point;
    }
    // The same stream still plays, so none of the six failures harmed it.
    EXPECT_EQ(stream.play(0, 0), 1);
}

TEST_F(StreamTest, ALostBufferIsRestoredByThePrefill)
{
    std::vector<std::int16_t> decoded;
    std::string name = file(3000, &decoded);
    StreamSound stream;
    ASSERT_EQ(stream.open(name.c_str(), &device, 1, 8, 1), 1);
    // Lost between open and play, so the first fill is what meets the lost buffer and has to write
    // it again.
    audio::loseBuffers();
    audio::startCapture();
    ASSERT_EQ(stream.play(0, 0), 1);
    segments(1);
    std::vector<std::int16_t> heard = left(audio::takeCapture());
    EXPECT_EQ(heard, std::vector<std::int16_t>(decoded.begin(), decoded.begin() + 1000));
}

TEST_F(StreamTest, ALockThatFindsTheBufferLostInTheThreadRestoresIt)
{
    std::string name = file(20000, nullptr);
    StreamSound stream;
    ASSERT_EQ(stream.open(name.c_str(), &device, 1, 8, 1), 1);
    ASSERT_EQ(stream.play(0, 0), 1);
    // Armed after the play, whose own fill has already used Lock; the next Lock is the refill
    // thread's.
    platform::faults::failNth("IDirectSoundBuffer::Lock", 1, DSERR_BUFFERLOST);
    segments(1);
    EXPECT_EQ(stream.queued, 8);
    // The first fill ended at 16,000 % 16,000 = 0, so 2,000 means that the refill was written once
    // and not skipped. The 20,000 frame file is far from its end after nine segments, which keeps
    // queued at 8.
    EXPECT_EQ(stream.writeCursor, 2000u);
    EXPECT_EQ(platform::threads::runningThreads(), 1);
}

TEST_F(StreamTest, AFailedRefillEndsTheThreadAndLeavesTheLockFree)
{
    std::vector<std::int16_t> decoded;
    std::string name = file(20000, &decoded);
    StreamSound stream;
    ASSERT_EQ(stream.open(name.c_str(), &device, 1, 8, 1), 1);
    ASSERT_EQ(stream.play(0, 0), 1);
    platform::faults::failAlways("IDirectSoundBuffer::Lock");
    audio::startCapture();
    segments(1);
    EXPECT_EQ(platform::threads::runningThreads(), 0);
    // The thread is gone but the stream still counts as playing, as it did not reach an end; it
    // takes a stop to clear that up.
    EXPECT_EQ(stream.playing, 1);
    EXPECT_EQ(stream.setVolume(-100), 1) << "the lock is free";
    // Back to full volume before more frames are played, or the captured samples would be scaled
    // and differ from the decoded ones.
    stream.setVolume(0);
    segments(8);  // the buffer goes on looping what it holds
    std::vector<std::int16_t> heard = left(audio::takeCapture());
    ASSERT_EQ(heard.size(), 9000u);
    // The buffer holds 8,000 frames, so captured frame 8,500 is frame 500 of the first fill heard
    // again.
    EXPECT_EQ(heard[8500], decoded[500]);
    platform::faults::clearAll();
    EXPECT_EQ(stream.stop(), 1);
    EXPECT_EQ(stream.notify, nullptr);
}

TEST_F(StreamTest, InputMessagesOnlyRestartTheWait)
{
    std::string name = file(20000, nullptr);
    StreamSound stream;
    ASSERT_EQ(stream.open(name.c_str(), &device, 1, 8, 1), 1);
    // Armed before the play so that the thread's very first wait returns for input and not for a
    // segment end.
    platform::faults::failNth("MsgWaitForMultipleObjects", 1, platform::threads::kWaitInput);
    ASSERT_EQ(stream.play(0, 0), 1);
    segments(2);
    // Two segments played, two refills of 2,000 bytes. Had the input wake-up counted as a segment
    // end, the cursor would be at 6,000.
    EXPECT_EQ(stream.writeCursor, 4000u);
    EXPECT_EQ(stream.queued, 8);
}

TEST_F(StreamTest, AThreadThatDoesNotEndIsGivenUpAndTheStreamWaitsForIt)
{
    std::string name = file(20000, nullptr);
    StreamSound stream;
    ASSERT_EQ(stream.open(name.c_str(), &device, 1, 8, 1), 1);
    platform::faults::failNth("MsgWaitForMultipleObjects", 1, platform::threads::kWaitStall);
    ASSERT_EQ(stream.play(0, 0), 1);
    segments(1);
    platform::clock::resetSleepStatistics();
    // The exact comparison below relies on the virtual clock, which advances by precisely the time
    // waited.
    const std::int64_t before = platform::clock::nowNanoseconds();
    EXPECT_EQ(stream.stop(), 1);
    EXPECT_EQ(platform::clock::nowNanoseconds() - before, 5000 * 1000000ll) << "ten waits of 500 ms";
    EXPECT_EQ(platform::clock::sleepCount(), 0u) << "it waits on the thread, it does not sleep";
    EXPECT_FALSE(stream.usable());
    EXPECT_EQ(stream.play(0, 0), 0);
    EXPECT_EQ(stream.setVolume(-100), 0);
    EXPECT_EQ(stream.setPan(100), 0);
    EXPECT_EQ(stream.fadeOut(-300), 0);
    EXPECT_EQ(stream.stop(), 1);
    EXPECT_NE(stream.notify, nullptr) << "left to the thread";
    EXPECT_EQ(platform::threads::runningThreads(), 1);

    platform::threads::releaseStalls();
    // This call comes before the check of notify: the stream is usable again once the thread it
    // gave up has ended.
    EXPECT_TRUE(stream.usable());
    EXPECT_EQ(platform::threads::runningThreads(), 0);
    EXPECT_EQ(stream.notify, nullptr);
    ASSERT_EQ(stream.play(0, 0), 1);
    segments(1);
    EXPECT_EQ(stream.playing, 1);
    EXPECT_EQ(stream.stop(), 1);
}

// On the real clock: a stop waits on the thread itself and returns once it has
// ended, with no fixed pause. The refill thread is held inside its refill when
// the stop begins and let go once the stop has stopped the buffer.
TEST_F(StreamTest, AStopWaitsOnTheThreadInsteadOfSleeping)
{
    platform::clock::useVirtual(false);
    std::string name = file(20000, nullptr);
    StreamSound stream;
    ASSERT_EQ(stream.open(name.c_str(), &device, 1, 8, 1), 1);
    ASSERT_EQ(stream.play(0, 0), 1);
    // Holds the thread inside its next Lock, so the stop meets a refill in progress and not an
    // idle wait.
    platform::faults::failNth("IDirectSoundBuffer::Lock.hold", 1);
    segments(1);  // the refill thread now sits inside its refill
    ASSERT_EQ(platform::threads::runningThreads(), 1);

    std::thread release([&stream] {
        // Starts as playing so that the loop runs until GetStatus reports otherwise. It ends
        // because the stop halts the buffer before waiting for the thread.
        DWORD status = DSBSTATUS_PLAYING;
        while ((status & DSBSTATUS_PLAYING) != 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            stream.buffer->GetStatus(&status);
        }
        // Well after the stop has asked the thread to end.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        platform::threads::releaseStalls();
    });
    platform::clock::resetSleepStatistics();
    EXPECT_EQ(stream.stop(), 1);
    // The helper reads the stream's buffer through a reference, so it has to end before the stream
    // does. Its own pauses use the standard library and are not part of the platform's sleep
    // count.
    release.join();
    EXPECT_EQ(platform::clock::sleepCount(), 0u) << "the stop slept instead of waiting on the thread";
    EXPECT_TRUE(stream.usable());
    EXPECT_EQ(stream.thread, nullptr);
    EXPECT_EQ(stream.notify, nullptr);
    EXPECT_EQ(platform::threads::runningThreads(), 0);
}

// A refill thread given up on while it hangs inside its locked refill, and the
// stream destroyed before it goes on: what the thread touches (buffer, write
// cursor, decoder, lock) stays alive with the thread, which frees it when it ends.
TEST_F(StreamTest, AStreamDestroyedWhileItsAbandonedThreadIsInsideItsRefill)
{
    std::string name = file(20000, nullptr);
    auto stream = std::make_unique<StreamSound>();
    ASSERT_EQ(stream->open(name.c_str(), &device, 1, 8, 1), 1);
    ASSERT_EQ(stream->play(0, 0), 1);
    platform::faults::failNth("IDirectSoundBuffer::Lock.hold", 1);
    segments(1);  // the refill thread is held inside the buffer's Lock, under the stream's lock
    // Watches the block without owning it; a shared_ptr here would keep it alive and make the
    // expired checks meaningless.
    std::weak_ptr<StreamSound::Shared> block = stream->shared;
    const std::int64_t before = platform::clock::nowNanoseconds();
    EXPECT_EQ(stream->stop(), 1);
    EXPECT_EQ(platform::clock::nowNanoseconds() - before, 5000 * 1000000ll) << "ten waits of 500 ms";
    EXPECT_FALSE(stream->usable());
    stream.reset();
    EXPECT_TRUE(device.sounds.empty()) << "unregistered all the same";
    EXPECT_FALSE(block.expired()) << "the thread keeps the block";
    EXPECT_EQ(audio::bufferCount(), 1) << "and the buffer in it";
    EXPECT_EQ(platform::threads::runningThreads(), 1);

    // Let go: the thread finishes its refill on the block, sees the stop and ends.
    platform::threads::releaseStalls();
    // The thread frees the block as it ends, so the checks below have to wait for that.
    ASSERT_TRUE(platform::threads::waitUntilSettled());
    EXPECT_EQ(platform::threads::runningThreads(), 0);
    EXPECT_TRUE(block.expired());
    EXPECT_EQ(audio::bufferCount(), 0);
}

TEST_F(StreamTest, ReleaseWhileTheThreadRunsStopsAndJoinsIt)
{
    std::string name = file(20000, nullptr);
    {
        StreamSound stream;
        ASSERT_EQ(stream.open(name.c_str(), &device, 1, 8, 1), 1);
        ASSERT_EQ(stream.play(0, 0), 1);
        segments(2);
        EXPECT_EQ(platform::threads::runningThreads(), 1);
    }
    // The destructor at the end of the block did the stop: no call to stop or release precedes it.
    EXPECT_EQ(platform::threads::runningThreads(), 0);
    EXPECT_TRUE(device.sounds.empty());
}

TEST_F(StreamTest, ReleaseAllOfTheDeviceReleasesStreams)
{
    std::string name = file(20000, nullptr);
    StreamSound a, b;
    ASSERT_EQ(a.open(name.c_str(), &device, 1, 8, 1), 1);
    ASSERT_EQ(b.open(name.c_str(), &device, 2, 4, 1), 1);
    ASSERT_EQ(a.play(0, 0), 1);
    // One stream is playing and the other was never played; both lose their buffer, and the
    // playing one its thread. The stream objects remain and are destroyed later with nothing left
    // to free.
    device.releaseAll();
    EXPECT_TRUE(device.sounds.empty());
    EXPECT_EQ(a.buffer, nullptr);
    EXPECT_EQ(b.buffer, nullptr);
    EXPECT_EQ(platform::threads::runningThreads(), 0);
}

class OggReaderTest : public StreamTest {};

// The file has 5,000 mono frames, 10,000 bytes. The first read fills its 8,000 bytes and returns
// 0; the second finds 2,000 and returns 1 for the end.
TEST_F(OggReaderTest, ReadsTheFileAndReportsItsEnd)
{
    std::vector<std::int16_t> decoded;
    std::string name = file(5000, &decoded);
    OggFileReader reader;
    ASSERT_EQ(reader.open(name.c_str()), 1);
    EXPECT_EQ(reader.info->channels, 1);
    EXPECT_EQ(reader.info->rate, kRate);
    std::vector<std::int16_t> out(4000);
    EXPECT_EQ(reader.read(reinterpret_cast<char*>(out.data()), 8000), 0);
    EXPECT_EQ(out, std::vector<std::int16_t>(decoded.begin(), decoded.begin() + 4000));
    EXPECT_EQ(reader.read(reinterpret_cast<char*>(out.data()), 8000), 1);
    EXPECT_EQ(reader.decodedBytes, 10000u);
    reader.loop = 1;
    ASSERT_TRUE(reader.rewind());
    std::vector<std::int16_t> twice(10000);
    // With the loop on, one read of 20,000 bytes spans two whole passes and does not report an
    // end.
    EXPECT_EQ(reader.read(reinterpret_cast<char*>(twice.data()), 20000), 0);
    for (size_t i = 0; i < twice.size(); ++i) ASSERT_EQ(twice[i], decoded[i % 5000]) << i;
}

// A loop over a file without samples would rewind for ever, so a pass that yields nothing has to
// count as the end. The stream then stops after one segment even with its loop on.
TEST_F(OggReaderTest, ALoopingFileThatDecodesToNothingEnds)
{
    writeOgg("empty.ogg", {}, 1, kRate);
    OggFileReader reader;
    ASSERT_EQ(reader.open("empty.ogg"), 1);
    reader.loop = 1;
    std::vector<char> out(4000);
    EXPECT_EQ(reader.read(out.data(), 4000), 1);

    StreamSound stream;
    ASSERT_EQ(stream.open("empty.ogg", &device, 1, 8, 1), 1);
    stream.setLoop(1);
    ASSERT_EQ(stream.play(0, 0), 1);
    segments(1);
    EXPECT_EQ(stream.playing, 0);
}

TEST_F(OggReaderTest, OpenFailsCleanly)
{
    scratch->write("bad.ogg", std::string(5000, 'x'));
    OggFileReader reader;
    EXPECT_EQ(reader.open("bad.ogg"), 0);
    EXPECT_EQ(reader.open("missing.ogg"), 0);
    EXPECT_FALSE(reader.isOpen);
    EXPECT_EQ(reader.file, nullptr);
    char byte;
    // A reader that is not open reports the end, so a caller that reads until the end stops at
    // once.
    EXPECT_EQ(reader.read(&byte, 1), 1);
}

}  // namespace
