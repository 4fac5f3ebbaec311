/*
 * Checks wave files from their raw bytes up to the samples heard. Reader tests write RIFF files
 * into a scratch directory, open them and compare the format record, the data size and the bytes
 * read. Static sound tests load such a file into a device buffer, start a capture, play, advance
 * the output by an exact number of frames and compare what was heard. Multi-voice tests do the
 * same with voices that take turns. Failures come from injected faults, lost buffers and damaged
 * files, and a fault has to be armed before the call it is meant to hit.
 */
#include "sound/MultiVoiceSound.h"
#include "sound/SoundDevice.h"
#include "sound/StaticSound.h"
#include "sound/WaveFileReader.h"

#include "tests/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace soundtest;
namespace audio = platform::audio;

// One row of the reader table. The count and the tag are compared only when the file is expected
// to open, so failing rows put 0 in both.
struct ReaderCase {
    const char* what;
    std::string bytes;
    bool opens;
    int cbSize;
    std::uint16_t tag;
};

// GoogleTest finds this by argument lookup and prints the description instead of the raw bytes of
// the row.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.what; }

// A 16-byte format record for PCM, mono, 22050 Hz, 16 bits. It ends before the count of extra
// bytes, so the reader has to supply a count of 0.
std::string fmtPcm() { return chunk("fmt ", formatBytes(1, 1, 22050, 16)); }
std::string data600() { return chunk("data", std::string(600, '\x05')); }

// For PCM a stored count is ignored: the row with a stray 9 must still report 0. For other tags
// the count is believed and must fit in the chunk, so 30 with only 2 bytes behind it fails. The
// row cut at 12 + 8 + 10 bytes keeps the RIFF header, the chunk header and 10 of the 16 format
// bytes.
std::vector<ReaderCase> readerCases()
{
    return {
        {"PCM, 16-byte format", riff("WAVE", fmtPcm() + data600()), true, 0, 1},
        {"PCM, 18-byte format", riff("WAVE", chunk("fmt ", formatBytes(1, 1, 22050, 16) + le16(0)) + data600()), true, 0,
         1},
        {"PCM, 18-byte format with a stray count",
         riff("WAVE", chunk("fmt ", formatBytes(1, 1, 22050, 16) + le16(9)) + data600()), true, 0, 1},
        {"non-PCM with 2 extra bytes",
         riff("WAVE", chunk("fmt ", formatBytes(2, 1, 22050, 4) + le16(2) + "\x11\x22") + data600()), true, 2, 2},
        {"float, 16-byte format without a count",
         riff("WAVE", chunk("fmt ", formatBytes(3, 1, 22050, 32)) + data600()), true, 0, 3},
        {"extensible, 40-byte format",
         riff("WAVE", chunk("fmt ", formatBytes(0xFFFE, 2, 44100, 16) + le16(22) + std::string(22, '\x33')) +
                          data600()),
         true, 22, 0xFFFE},
        {"non-PCM whose count runs past its chunk",
         riff("WAVE", chunk("fmt ", formatBytes(2, 1, 22050, 4) + le16(30) + "\x11\x22") + data600()), false, 0, 0},
        {"data before format", riff("WAVE", data600() + fmtPcm()), true, 0, 1},
        {"other chunks around", riff("WAVE", chunk("LIST", "odd") + fmtPcm() + chunk("fact", "1234") + data600()), true,
         0, 1},
        {"first chunk is not RIFF", riff("WAVE", fmtPcm() + data600(), "RIFX"), false, 0, 0},
        {"form is not WAVE", riff("WAVX", fmtPcm() + data600()), false, 0, 0},
        {"no format chunk", riff("WAVE", data600()), false, 0, 0},
        {"format chunk too short", riff("WAVE", chunk("fmt ", formatBytes(1, 1, 22050, 16).substr(0, 14)) + data600()),
         false, 0, 0},
        {"no data chunk", riff("WAVE", fmtPcm()), false, 0, 0},
        {"file ends inside the format", riff("WAVE", fmtPcm()).substr(0, 12 + 8 + 10), false, 0, 0},
        {"non-PCM whose extra bytes are cut off",
         riff("WAVE", chunk("fmt ", formatBytes(2, 1, 22050, 4) + le16(40) + "\x11\x22")), false, 0, 0},
        {"empty file", "", false, 0, 0},
    };
}

class WaveReaderCases : public SoundTest, public ::testing::WithParamInterface<ReaderCase> {};

TEST_P(WaveReaderCases, OpensOrFailsAsTheFileIs)
{
    const ReaderCase& c = GetParam();
    scratch->write("a.wav", c.bytes);
    WaveFileReader reader;
    ASSERT_EQ(reader.open("a.wav"), c.opens ? 1 : 0) << c.what;
    if (!c.opens) {
        // A failed open must leave neither a format record nor an open file behind, at whatever
        // step it gave up.
        EXPECT_EQ(reader.format, nullptr);
        EXPECT_EQ(reader.file, nullptr);
        return;
    }
    ASSERT_NE(reader.format, nullptr);
    EXPECT_EQ(reader.format->wFormatTag, c.tag);
    EXPECT_EQ(reader.format->cbSize, c.cbSize);
    EXPECT_EQ(reader.dataChunk.cksize, 600u);
    if (c.cbSize == 2) {
        // The extra bytes follow the fixed structure directly, at offset 18, just after the count.
        const auto* extra = reinterpret_cast<const unsigned char*>(reader.format) + sizeof(WAVEFORMATEX);
        EXPECT_EQ(extra[0], 0x11);
        EXPECT_EQ(extra[1], 0x22);
    }
}

// Test names may hold only letters, digits and underscores, so rows are named by index; the
// descriptions contain spaces and commas.
INSTANTIATE_TEST_SUITE_P(Table, WaveReaderCases, ::testing::ValuesIn(readerCases()),
                         [](const auto& testInfo) { return "case" + std::to_string(testInfo.index); });

using WaveReaderTest = SoundTest;

TEST_F(WaveReaderTest, ReadStopsAtTheEndOfTheDataChunk)
{
    // The chunk after the data would show up in the output if the read were limited by the file's
    // end instead of the chunk's. Asking for 1000 bytes gives 600, and the next read gives 0.
    scratch->write("a.wav", riff("WAVE", fmtPcm() + data600() + chunk("tail", "zzzz")));
    WaveFileReader reader;
    ASSERT_EQ(reader.open("a.wav"), 1);
    std::vector<char> out(1000, 0);
    EXPECT_EQ(reader.read(out.data(), 1000), 600);
    EXPECT_EQ(out[599], '\x05');
    EXPECT_EQ(out[600], '\0');
    EXPECT_EQ(reader.read(out.data(), 1000), 0);
}

TEST_F(WaveReaderTest, ReadAcrossManyBufferFillsKeepsEveryByte)
{
    std::vector<std::int16_t> samples = ramp(20000);  // 40,000 bytes: several 8 KB buffer fills
    scratch->write("a.wav", wave(1, 22050, samples));
    WaveFileReader reader;
    ASSERT_EQ(reader.open("a.wav"), 1);
    std::vector<std::int16_t> out(samples.size());
    // An odd length splits a sample: 1001 bytes are 500 whole samples and one byte of the next.
    // The second read must continue at exactly that byte for the samples to match.
    EXPECT_EQ(reader.read(out.data(), 1001), 1001);
    EXPECT_EQ(reader.read(reinterpret_cast<char*>(out.data()) + 1001, 40000 - 1001), 40000 - 1001);
    EXPECT_EQ(out, samples);
}

TEST_F(WaveReaderTest, DataChunkLongerThanTheFileFailsTheRead)
{
    // The chunk header is written by hand to claim 10000 bytes where 600 follow. Opening still
    // succeeds because the header is complete; the read reports -1, not a short count.
    scratch->write("a.wav", riff("WAVE", fmtPcm() + "data" + le32(10000) + std::string(600, '\x05')));
    WaveFileReader reader;
    ASSERT_EQ(reader.open("a.wav"), 1);
    std::vector<char> out(10000);
    EXPECT_EQ(reader.read(out.data(), 10000), -1);
}

TEST_F(WaveReaderTest, FailuresOfTheFileFunctionsFailTheRead)
{
    // 40,000 bytes of data: reading them all needs the I/O buffer refilled.
    scratch->write("a.wav", wave(1, 22050, ramp(20000)));
    std::vector<char> out(40000);
    for (const char* point : {"mmioGetInfo", "mmioAdvance", "mmioSetInfo"}) {
        // Each fault gets a newly opened reader, so a failed read cannot influence the next round.
        WaveFileReader reader;
        ASSERT_EQ(reader.open("a.wav"), 1);
        platform::faults::failNth(point, 1);
        EXPECT_EQ(reader.read(out.data(), 40000), -1) << point;
        platform::faults::clearAll();
    }
    platform::faults::failNth("mmioOpenA", 1);
    WaveFileReader reader;
    EXPECT_EQ(reader.open("a.wav"), 0);
    platform::faults::failNth("allocate", 1);
    EXPECT_EQ(reader.open("a.wav"), 0);
    EXPECT_EQ(reader.open("missing.wav"), 0);
}

// Supplies a mono 16-bit ramp of 1000 frames, 2 bytes each. The file is written on request, not in
// the set-up, so a test can delete it and write it again.
class StaticSoundTest : public SoundTest {
protected:
    std::vector<std::int16_t> samples = ramp(1000);
    void writeWave() { scratch->write("s.wav", wave(1, 44100, samples)); }
};

TEST_F(StaticSoundTest, LoadRegistersAndPlaysTheFileOnce)
{
    writeWave();
    StaticSound sound;
    ASSERT_EQ(sound.load("s.wav", &device, 1), 1);
    EXPECT_TRUE(device.isRegistered(&sound));
    EXPECT_EQ(sound.name, "s.wav");
    EXPECT_EQ(sound.category, 1);
    audio::startCapture();
    ASSERT_EQ(sound.play(0, 0), 1);
    // Running 500 frames past the end shows that the sound does not loop: silence follows sample
    // 999 and the status falls to 0.
    audio::advanceFrames(1500);
    std::vector<std::int16_t> heard = left(audio::takeCapture());
    ASSERT_EQ(heard.size(), 1500u);
    EXPECT_EQ(std::vector<std::int16_t>(heard.begin(), heard.begin() + 1000), samples);
    EXPECT_EQ(heard[1000], 0);
    DWORD status = 1;
    sound.buffer->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    sound.release();
    // A second release must do no harm.
    sound.release();
    EXPECT_FALSE(device.isRegistered(&sound));
    EXPECT_TRUE(sound.name.empty());
}

TEST_F(StaticSoundTest, PlayMapsTheVolumeAndRestartsAVoiceStillPlaying)
{
    writeWave();
    device.setCategoryVolume(0, 0.9f);
    StaticSound sound;
    ASSERT_EQ(sound.load("s.wav", &device, 0), 1);
    ASSERT_EQ(sound.play(0, 300), 1);
    // Both start values differ from the expected ones, so a getter that wrote nothing would be
    // noticed.
    LONG v = 1, p = 0;
    sound.buffer->GetVolume(&v);
    sound.buffer->GetPan(&p);
    EXPECT_EQ(v, -961);
    EXPECT_EQ(p, 300);
    audio::advanceFrames(400);
    DWORD cursor = 0;
    sound.buffer->GetCurrentPosition(&cursor, nullptr);
    // The cursor counts bytes: 400 frames of 16-bit mono are 800. Playing again while the voice
    // still runs must send it back to 0.
    EXPECT_EQ(cursor, 800u);
    ASSERT_EQ(sound.play(0, 0), 1);
    sound.buffer->GetCurrentPosition(&cursor, nullptr);
    EXPECT_EQ(cursor, 0u);
}

TEST_F(StaticSoundTest, LoadFailuresLeaveNothingRegistered)
{
    writeWave();
    scratch->write("adpcm.wav", riff("WAVE", chunk("fmt ", formatBytes(2, 1, 22050, 4) + le16(2) + "ab") + data600()));
    scratch->write("cut.wav", riff("WAVE", fmtPcm() + "data" + le32(10000) + std::string(600, '\x05')));
    // One object goes through all the failures, so each load also starts from what the previous
    // failure left. The faults strike at buffer creation and then at the lock, when a buffer
    // already exists; the final buffer count shows that it was released.
    StaticSound sound;
    EXPECT_EQ(sound.load("missing.wav", &device, 0), 0);
    EXPECT_EQ(sound.load("adpcm.wav", &device, 0), 0) << "the device plays PCM only";
    EXPECT_EQ(sound.load("cut.wav", &device, 0), 0) << "a data chunk longer than the file";
    platform::faults::failNth("IDirectSound8::CreateSoundBuffer", 1);
    EXPECT_EQ(sound.load("s.wav", &device, 0), 0);
    platform::faults::failNth("IDirectSoundBuffer::Lock", 1);
    EXPECT_EQ(sound.load("s.wav", &device, 0), 0);
    SoundDevice noInterface;
    EXPECT_EQ(sound.load("s.wav", &noInterface, 0), 0);
    EXPECT_TRUE(device.sounds.empty());
    EXPECT_EQ(audio::bufferCount(), 0);
    EXPECT_EQ(sound.play(0, 0), 0) << "nothing loaded";
}

TEST_F(StaticSoundTest, ALostBufferIsRestoredAndReloadedBeforeItPlays)
{
    writeWave();
    StaticSound sound;
    ASSERT_EQ(sound.load("s.wav", &device, 0), 1);
    // Restoring a DirectSound buffer brings back its memory but not its contents. Hearing the
    // exact ramp afterwards therefore proves that play read the file again.
    audio::loseBuffers();
    DWORD status = 0;
    sound.buffer->GetStatus(&status);
    EXPECT_NE(status & DSBSTATUS_BUFFERLOST, 0u);
    audio::startCapture();
    ASSERT_EQ(sound.play(0, 0), 1);
    audio::advanceFrames(1000);
    EXPECT_EQ(left(audio::takeCapture()), samples);
    sound.buffer->GetStatus(&status);
    EXPECT_EQ(status & DSBSTATUS_BUFFERLOST, 0u);
}

TEST_F(StaticSoundTest, ALockThatFindsTheBufferLostRestoresAndLocksAgain)
{
    writeWave();
    StaticSound sound;
    platform::faults::setCounting(true);
    // The error code matters: a lost buffer is restored and locked once more, hence two calls,
    // whereas the plain lock failure in the load test above makes the load fail.
    platform::faults::failNth("IDirectSoundBuffer::Lock", 1, DSERR_BUFFERLOST);
    ASSERT_EQ(sound.load("s.wav", &device, 0), 1);
    EXPECT_EQ(platform::faults::calls("IDirectSoundBuffer::Lock"), 2);
    platform::faults::setCounting(false);
}

TEST_F(StaticSoundTest, PlayFailsWhenTheBufferCannotBeRecovered)
{
    writeWave();
    StaticSound sound;
    ASSERT_EQ(sound.load("s.wav", &device, 0), 1);
    platform::faults::failNth("IDirectSoundBuffer::GetStatus", 1);
    EXPECT_EQ(sound.play(0, 0), 0);
    // The buffer is lost once, and the following plays fail in turn on the restore and on the
    // missing file.
    audio::loseBuffers();
    platform::faults::failNth("IDirectSoundBuffer::Restore", 1);
    EXPECT_EQ(sound.play(0, 0), 0);
    std::remove((scratch->path() + "/s.wav").c_str());
    EXPECT_EQ(sound.play(0, 0), 0) << "the file to reload from is gone";
    platform::faults::failNth("IDirectSoundBuffer::Play", 1);
    writeWave();
    EXPECT_EQ(sound.play(0, 0), 0);
    // With the file back and the faults used up, the same object plays again, so the earlier
    // failures did no lasting damage.
    EXPECT_EQ(sound.play(0, 0), 1);
}

class MultiVoiceSoundTest : public StaticSoundTest {};

TEST_F(MultiVoiceSoundTest, CountZeroFailsAndCountOneNeverDuplicates)
{
    writeWave();
    MultiVoiceSound sound;
    EXPECT_EQ(sound.create(0, &device, "s.wav"), 0);
    platform::faults::setCounting(true);
    ASSERT_EQ(sound.create(1, &device, "s.wav"), 1);
    EXPECT_EQ(platform::faults::calls("IDirectSound8::DuplicateSoundBuffer"), 0);
    EXPECT_EQ(device.sounds.size(), 1u);
    EXPECT_EQ(sound.play(0, 0), 1);
    // The turn wraps at the number of voices, so with a single voice it stays at 0.
    EXPECT_EQ(sound.next, 0u);
    platform::faults::setCounting(false);
}

TEST_F(MultiVoiceSoundTest, ElevenPlaysOfTenVoicesRotateAndRestartTheFirst)
{
    writeWave();
    MultiVoiceSound sound;
    ASSERT_EQ(sound.create(10, &device, "s.wav"), 1);
    EXPECT_EQ(device.sounds.size(), 10u);
    // Only voice 0 is loaded from the file and keeps its name; the others are duplicates of its
    // buffer.
    EXPECT_EQ(sound.voices[0].name, "s.wav");
    EXPECT_TRUE(sound.voices[1].name.empty());
    EXPECT_EQ(sound.voices[1].category, 0);
    std::vector<std::uint32_t> order;
    for (int i = 0; i < 11; ++i) {
        if (i > 0) audio::advanceFrames(10);
        order.push_back(sound.next);
        ASSERT_EQ(sound.play(0, 0), 1);
    }
    EXPECT_EQ(order, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
    EXPECT_EQ(sound.next, 1u);
    for (std::uint32_t k = 0; k < 10; ++k) {
        DWORD cursor = 1;
        sound.voices[k].buffer->GetCurrentPosition(&cursor, nullptr);
        // Voice k starts after 10 * k frames and 100 frames pass in all. Voice 3, for example, has
        // played 70 frames, or 140 bytes. Voice 0 was restarted by the eleventh play and stands at
        // 0.
        DWORD expected = k == 0 ? 0 : (100 - 10 * k) * 2;
        EXPECT_EQ(cursor, expected) << "voice " << k;
    }
    sound.release();
    EXPECT_TRUE(device.sounds.empty());
    EXPECT_EQ(sound.play(0, 0), 0) << "no voices";
}

TEST_F(MultiVoiceSoundTest, VoicesShareTheSoundAndOverlap)
{
    writeWave();
    MultiVoiceSound sound;
    ASSERT_EQ(sound.create(2, &device, "s.wav"), 1);
    audio::startCapture();
    sound.play(0, 0);
    audio::advanceFrames(500);
    sound.play(0, 0);
    audio::advanceFrames(1000);
    std::vector<std::int16_t> heard = left(audio::takeCapture());
    EXPECT_EQ(heard[100], samples[100]);
    // The second voice starts 500 frames after the first, so frame 600 mixes samples 600 and 100.
    // By frame 1200 the first has ended and only sample 700 of the second remains.
    EXPECT_EQ(heard[600], samples[600] + samples[100]);
    EXPECT_EQ(heard[1200], samples[700]);
}

TEST_F(MultiVoiceSoundTest, AFailedPlayKeepsTheTurnAndALostDuplicateCannotReload)
{
    writeWave();
    MultiVoiceSound sound;
    ASSERT_EQ(sound.create(3, &device, "s.wav"), 1);
    platform::faults::failNth("IDirectSoundBuffer::Play", 1);
    EXPECT_EQ(sound.play(0, 0), 0);
    // The turn moves on only after a successful play, so the next call tries the same voice again.
    EXPECT_EQ(sound.next, 0u);
    audio::loseBuffers();
    EXPECT_EQ(sound.play(0, 0), 1) << "voice 0 reloads from its file";
    EXPECT_EQ(sound.next, 1u);
    EXPECT_EQ(sound.play(0, 0), 0) << "a duplicate has no file to reload from";
    EXPECT_EQ(sound.next, 1u);
}

TEST_F(MultiVoiceSoundTest, CreateFailsWhenTheFileOrADuplicateFails)
{
    writeWave();
    MultiVoiceSound sound;
    EXPECT_EQ(sound.create(4, &device, "missing.wav"), 0);
    EXPECT_TRUE(device.sounds.empty());
    EXPECT_EQ(sound.play(0, 0), 0);
    // The second duplication fails, so create gives up with two voices already registered. They
    // stay until release, yet play refuses to use the incomplete set.
    platform::faults::failNth("IDirectSound8::DuplicateSoundBuffer", 2);
    EXPECT_EQ(sound.create(4, &device, "s.wav"), 0);
    EXPECT_EQ(device.sounds.size(), 2u) << "voice 0 and the first duplicate";
    EXPECT_EQ(sound.play(0, 0), 0);
    sound.release();
    EXPECT_TRUE(device.sounds.empty());
}

}  // namespace
