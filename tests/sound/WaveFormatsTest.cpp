// WAVE files beyond 8- and 16-bit PCM through the program's reader and static
// sounds: the format record reaches the buffer whole and the sound plays as
// its conversion.
#include "sound/MultiVoiceSound.h"
#include "sound/StaticSound.h"
#include "sound/WaveFileReader.h"

#include "tests/sound/FormatFixtures.h"
#include "tests/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace soundtest;
namespace audio = platform::audio;

struct FileCase {
    const char* name;
    SampleFormat format;
    size_t frames;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

SampleFormat fileFormat(Coding coding, std::uint16_t channels, std::uint32_t rate, bool extensible = false,
                        std::uint32_t mask = 0)
{
    SampleFormat f;
    f.coding = coding;
    f.channels = channels;
    f.rate = rate;
    f.extensible = extensible;
    f.mask = mask;
    return f;
}

std::vector<FileCase> fileCases()
{
    return {
        // A desktop sound theme's event sound: 24-bit stereo PCM at 48 kHz, 16-byte format.
        {"Pcm24Stereo48k", fileFormat(Coding::Signed24, 2, 48000), 4800},
        // An editor's float export: 32-bit IEEE float stereo, 18-byte format and a "fact" chunk.
        {"Float32Stereo", fileFormat(Coding::Float32, 2, 44100), 4410},
        // An editor's 16-bit stereo written as WAVE_FORMAT_EXTENSIBLE (40-byte format, front pair).
        {"Extensible16Stereo", fileFormat(Coding::Signed16, 2, 44100, true, 0x3), 4410},
        // More than two channels: 5.1 in 24 bits, extensible.
        {"Extensible24FivePointOne", fileFormat(Coding::Signed24, 6, 48000, true, 0x3F), 2400},
    };
}

class WaveFormatFiles : public SoundTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(WaveFormatFiles, ReadWholeAndPlayAsTheirConversion)
{
    const FileCase& c = GetParam();
    const SampleFormat& f = c.format;
    const std::string samples = sampleBytes(f, c.frames);
    const std::string body = formatBody(f);
    scratch->write("f.wav", waveFile(f, samples));
    audio::setNullOutputRate(f.rate);

    WaveFileReader reader;
    ASSERT_EQ(reader.open("f.wav"), 1);
    // A PCM record gains its count of 0; the others stand as written.
    const size_t recordSize = !f.extensible && f.coding != Coding::Float32 ? 18 : body.size();
    ASSERT_EQ(sizeof(WAVEFORMATEX) + reader.format->cbSize, recordSize);
    EXPECT_EQ(std::memcmp(reader.format, body.data(), 16), 0);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(reader.format) + 16, body.data() + 16, body.size() - 16), 0)
        << "the extension as it stands in the file";
    EXPECT_EQ(reader.dataChunk.cksize, samples.size());

    StaticSound sound;
    ASSERT_EQ(sound.load("f.wav", &device, 1), 1);
    audio::startCapture();
    ASSERT_EQ(sound.play(0, 0), 1);
    audio::advanceFrames(c.frames + 10);
    std::vector<double> expected = referenceStereo(f, samples);
    expected.insert(expected.end(), 20, 0.0);
    expectHeard(audio::takeCapture(), expected);

    // A lost buffer reloads from the file in its format.
    audio::loseBuffers();
    audio::startCapture();
    ASSERT_EQ(sound.play(0, 0), 1);
    audio::advanceFrames(c.frames);
    expectHeard(audio::takeCapture(), referenceStereo(f, samples));
    sound.release();

    // Voices duplicated from it overlap as one sound.
    MultiVoiceSound voices;
    ASSERT_EQ(voices.create(2, &device, "f.wav"), 1);
    audio::startCapture();
    voices.play(0, 0);
    voices.play(0, 0);
    audio::advanceFrames(c.frames);
    std::vector<double> twice = referenceStereo(f, samples);
    for (double& x : twice) x *= 2;
    expectHeard(audio::takeCapture(), twice);
}

INSTANTIATE_TEST_SUITE_P(Table, WaveFormatFiles, ::testing::ValuesIn(fileCases()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

using WaveFormatFileTest = SoundTest;

TEST_F(WaveFormatFileTest, TheExtensibleSixteenBitFileIsHeardSampleForSample)
{
    SampleFormat f = fileFormat(Coding::Signed16, 2, 44100, true, 0x3);
    std::vector<std::int16_t> pcm = ramp(2000, -9000, 13);
    scratch->write("e.wav", waveFile(f, pcmBytes(pcm)));
    StaticSound sound;
    ASSERT_EQ(sound.load("e.wav", &device, 0), 1);
    audio::startCapture();
    ASSERT_EQ(sound.play(0, 0), 1);
    audio::advanceFrames(1000);
    EXPECT_EQ(audio::takeCapture(), pcm);
}

TEST_F(WaveFormatFileTest, CompressedFilesStayUnloaded)
{
    for (std::uint16_t tag : {std::uint16_t{2}, std::uint16_t{6}, std::uint16_t{7}}) {
        scratch->write("c.wav", riff("WAVE", chunk("fmt ", formatBytes(tag, 1, 8000, 8) + le16(0)) +
                                                  chunk("data", std::string(800, '\x55'))));
        StaticSound sound;
        EXPECT_EQ(sound.load("c.wav", &device, 0), 0) << "tag " << tag;
    }
    EXPECT_TRUE(device.sounds.empty());
    EXPECT_EQ(audio::bufferCount(), 0);
}

}  // namespace
