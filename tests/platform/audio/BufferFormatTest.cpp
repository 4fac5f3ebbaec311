// The sample formats of secondary buffers: every accepted format plays through
// the null output as its conversion to 16-bit stereo, with volume, pan,
// frequency, positions and notifications the same for all; every refused one
// gets its code.
#include "platform/audio/AudioMixer.h"
#include "platform/headless/NullAudio.h"
#include "platform/DirectSound.h"

#include "tests/sound/FormatFixtures.h"
#include "tests/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace soundtest;
namespace audio = platform::audio;

// Frames in each table-driven test buffer. The position test stops at frames 10 and 11 and then
// advances by kFrames - 11, which is unsigned, so this must stay above 11.
constexpr size_t kFrames = 48;

// One row of the table. The name becomes the suffix of the generated test name, so it must be
// unique and made of letters and digits.
struct AcceptedCase {
    const char* name;
    SampleFormat format;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failure would print the raw bytes of the row.
void PrintTo(const AcceptedCase& c, std::ostream* os) { *os << c.name; }

SampleFormat plain(Coding coding, std::uint16_t channels)
{
    SampleFormat f;
    f.coding = coding;
    f.channels = channels;
    return f;
}

// Builds on plain and turns on the extensible part. Rows that leave validBits out pass 0; those
// with fewer valid bits than their container name them, such as 20 in a 24-bit one.
SampleFormat extensible(Coding coding, std::uint16_t channels, std::uint32_t mask, std::uint16_t validBits = 0)
{
    SampleFormat f = plain(coding, channels);
    f.extensible = true;
    f.mask = mask;
    f.validBits = validBits;
    return f;
}

// Each row runs through all three AcceptedFormats tests, so a new format needs a row here and no
// new test. Speaker masks need not agree with the channel count: three channels with the two-bit
// mask 0x3 and two channels with the three-bit mask 0x7 are both accepted.
std::vector<AcceptedCase> acceptedCases()
{
    return {
        {"Pcm8Mono", plain(Coding::Unsigned8, 1)},
        {"Pcm8Stereo", plain(Coding::Unsigned8, 2)},
        {"Pcm16Mono", plain(Coding::Signed16, 1)},
        {"Pcm16Stereo", plain(Coding::Signed16, 2)},
        {"Pcm24Mono", plain(Coding::Signed24, 1)},
        {"Pcm24Stereo", plain(Coding::Signed24, 2)},
        {"Pcm32Mono", plain(Coding::Signed32, 1)},
        {"Pcm32Stereo", plain(Coding::Signed32, 2)},
        {"Float32Mono", plain(Coding::Float32, 1)},
        {"Float32Stereo", plain(Coding::Float32, 2)},
        {"Pcm16ThreeChannels", plain(Coding::Signed16, 3)},
        {"Pcm16Quad", plain(Coding::Signed16, 4)},
        {"Pcm16FiveChannels", plain(Coding::Signed16, 5)},
        {"Pcm24FivePointOne", plain(Coding::Signed24, 6)},
        {"Pcm16SixPointOne", plain(Coding::Signed16, 7)},
        {"Float32SevenPointOne", plain(Coding::Float32, 8)},
        {"Extensible8Stereo", extensible(Coding::Unsigned8, 2, 0x3)},
        {"Extensible16Stereo", extensible(Coding::Signed16, 2, 0x3)},
        {"Extensible16MaskZero", extensible(Coding::Signed16, 2, 0)},
        {"Extensible20In24", extensible(Coding::Signed24, 2, 0x3, 20)},
        {"Extensible24In32", extensible(Coding::Signed32, 2, 0x3, 24)},
        {"ExtensibleFloatStereo", extensible(Coding::Float32, 2, 0x3)},
        {"ExtensibleFloatFivePointOneSide", extensible(Coding::Float32, 6, 0x60F)},
        {"Extensible16QuadMaskZero", extensible(Coding::Signed16, 4, 0)},
        {"ExtensibleMonoOnTheLeft", extensible(Coding::Signed16, 1, SPEAKER_FRONT_LEFT)},
        {"ExtensibleMonoOnTheCentre", extensible(Coding::Signed16, 1, SPEAKER_FRONT_CENTER)},
        {"ExtensibleCentreAndLowFrequency", extensible(Coding::Signed16, 2, 0xC)},
        {"ExtensibleBackPairOnly", extensible(Coding::Signed24, 2, 0x30)},
        {"ExtensibleChannelBeyondTheMask", extensible(Coding::Signed16, 3, 0x3)},
        {"ExtensibleMaskBeyondTheChannels", extensible(Coding::Signed16, 2, 0x7)},
        {"ExtensibleHeightChannels", extensible(Coding::Signed16, 4, 0x3000 | 0x4000 | 0x800)},
        {"ExtensibleEightWide", extensible(Coding::Signed32, 8, 0xFF, 32)},
    };
}

class BufferFormatTest : public SoundTest {
protected:
    // Takes the format as raw bytes because an extensible record is longer than a WAVEFORMATEX and
    // a refused one may be malformed. The result code goes into last, and b starts as null so that
    // a refused call which leaves it alone still returns null. The caller releases the buffer.
    IDirectSoundBuffer* create(const std::string& record, DWORD bytes,
                               DWORD flags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY |
                                             DSBCAPS_CTRLPOSITIONNOTIFY)
    {
        formatRecord = record;
        DSBUFFERDESC d{};
        d.dwSize = sizeof d;
        d.dwFlags = flags;
        d.dwBufferBytes = bytes;
        d.lpwfxFormat = reinterpret_cast<WAVEFORMATEX*>(formatRecord.data());
        IDirectSoundBuffer* b = nullptr;
        last = device.directSound->CreateSoundBuffer(&d, &b, nullptr);
        return b;
    }

    // Replaces the content from offset 0. The data fits without wrapping, so the check on n1
    // demands one piece and the second can be ignored. A failed ASSERT leaves this helper only,
    // and the calling test carries on.
    static void write(IDirectSoundBuffer* b, const std::string& bytes)
    {
        LPVOID p1, p2;
        DWORD n1, n2;
        ASSERT_EQ(b->Lock(0, static_cast<DWORD>(bytes.size()), &p1, &n1, &p2, &n2, 0), DS_OK);
        ASSERT_EQ(n1, bytes.size());
        std::memcpy(p1, bytes.data(), n1);
        ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    }

    // Backs the lpwfxFormat pointer handed over in create, so the bytes outlive that call. The
    // next create overwrites it.
    std::string formatRecord;
    // Result of the latest create, read by tests when the returned pointer is null or is expected
    // to be.
    HRESULT last = DS_OK;
};

class AcceptedFormats : public BufferFormatTest, public ::testing::WithParamInterface<AcceptedCase> {};

// Amplitude factor for an attenuation. Twenty decibels are a factor of ten, hence 100 * 20 = 2000
// in the divisor: -602 gives about 0.5 and -1000 about 0.316.
double gainOf(LONG hundredthsOfDecibel) { return std::pow(10.0, hundredthsOfDecibel / 2000.0); }

// Plays one buffer three times and compares each capture with a reference worked out independently
// of the mixer. A one-shot play rewinds at its end, so each Play starts at frame 0 again. The
// first pass relies on the buffer's initial volume, pan and frequency, so it has to come before
// the setters.
TEST_P(AcceptedFormats, PlayAsTheirConversionWithVolumePanAndFrequency)
{
    const SampleFormat& f = GetParam().format;
    const std::string samples = sampleBytes(f, kFrames);
    IDirectSoundBuffer* b = create(formatBody(f), static_cast<DWORD>(samples.size()));
    ASSERT_NE(b, nullptr) << std::hex << last;
    write(b, samples);
    // Two values a frame, left then right, whatever the channel count of the source. The later
    // passes scale and interpolate these doubles, so the expectation itself gathers no rounding to
    // 16 bits between steps.
    const std::vector<double> expected = referenceStereo(f, samples);

    // As it stands, then silence after the end.
    audio::startCapture();
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    // Runs two frames past the end; the four zeros added to want are those two frames on both
    // sides.
    audio::advanceFrames(kFrames + 2);
    std::vector<std::int16_t> heard = audio::takeCapture();
    std::vector<double> want = expected;
    want.insert(want.end(), 4, 0.0);
    expectHeard(heard, want);

    // Volume and pan scale the mixed-down sides.
    ASSERT_EQ(b->SetVolume(-602), DS_OK);
    ASSERT_EQ(b->SetPan(-1000), DS_OK);
    audio::startCapture();
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    audio::advanceFrames(kFrames);
    want = expected;
    // Odd indices are the right side. A negative pan turns down the right and leaves the left, so
    // the left is scaled by about 0.5 and the right by about 0.5 * 0.316 = 0.158.
    for (size_t i = 0; i < want.size(); ++i) want[i] *= gainOf(-602) * (i % 2 == 1 ? gainOf(-1000) : 1.0);
    expectHeard(audio::takeCapture(), want);

    // Half the frequency: every frame twice as long, the frames between
    // interpolated half-way, the last one held.
    ASSERT_EQ(b->SetVolume(0), DS_OK);
    ASSERT_EQ(b->SetPan(0), DS_OK);
    ASSERT_EQ(b->SetFrequency(22050), DS_OK);
    audio::startCapture();
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    audio::advanceFrames(2 * kFrames);
    want.clear();
    for (size_t k = 0; k < 2 * kFrames; ++k) {
        size_t frame = k / 2;
        // Output frame k lies at source position k / 2. For k = 4 both indices are 2 and the
        // average is frame 2 itself; for k = 5 they are 2 and 3, giving the midpoint; for k = 95
        // there is no frame 48, so frame 47 is held.
        size_t next = k % 2 == 0 || frame + 1 == kFrames ? frame : frame + 1;
        for (int side = 0; side < 2; ++side) {
            want.push_back((expected[frame * 2 + side] + expected[next * 2 + side]) / 2);
        }
    }
    expectHeard(audio::takeCapture(), want);
    b->Release();
}

// Checks that offsets are counted in bytes of the source format and not of the 16-bit stereo
// output. Each expectation is therefore a multiple of align, which for six channels of 24 bits is
// 18.
TEST_P(AcceptedFormats, PositionsAndNotificationsCountBytesOfTheOwnFormat)
{
    const SampleFormat& f = GetParam().format;
    const DWORD align = blockAlignOf(f);
    const std::string samples = sampleBytes(f, kFrames);
    IDirectSoundBuffer* b = create(formatBody(f), static_cast<DWORD>(samples.size()));
    ASSERT_NE(b, nullptr) << std::hex << last;
    write(b, samples);
    // Aims at the last byte of frame 3, where rounding down and rounding up differ. With 18-byte
    // frames, offset 71 must read back as 54.
    ASSERT_EQ(b->SetCurrentPosition(3 * align + align - 1), DS_OK);
    DWORD play = 1, writeCursor = 1;
    b->GetCurrentPosition(&play, &writeCursor);
    EXPECT_EQ(play, 3 * align) << "whole frames";
    EXPECT_EQ(writeCursor % align, 0u);
    ASSERT_EQ(b->SetCurrentPosition(0), DS_OK);

    void* object = nullptr;
    ASSERT_EQ(b->QueryInterface(IID_IDirectSoundNotify, &object), DS_OK);
    auto* notify = static_cast<IDirectSoundNotify*>(object);
    // Both events reset themselves, so a successful poll also clears them for the next check.
    HANDLE inside = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE stopped = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    // The first position lies inside frame 10, or on its only byte when a frame is one byte. The
    // second fires when playback stops.
    DSBPOSITIONNOTIFY positions[2] = {{10 * align + align / 2, inside}, {DSBPN_OFFSETSTOP, stopped}};
    // An offset equal to the buffer size is one past the last byte and must be refused.
    DSBPOSITIONNOTIFY beyond[1] = {{static_cast<DWORD>(samples.size()), inside}};
    EXPECT_EQ(notify->SetNotificationPositions(1, beyond), DSERR_INVALIDPARAM);
    ASSERT_EQ(notify->SetNotificationPositions(2, positions), DS_OK);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    // Frames 0 to 9 have now played and the cursor stands at the start of frame 10, so the byte
    // inside that frame has not been reached.
    audio::advanceFrames(10);
    EXPECT_EQ(WaitForSingleObject(inside, 0), WAIT_TIMEOUT);
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 10 * align);
    audio::advanceFrames(1);
    EXPECT_EQ(WaitForSingleObject(inside, 0), WAIT_OBJECT_0) << "once the frame holding the byte has played";
    // Plays the remaining 37 of the 48 frames. Reaching the end of a one-shot play counts as a
    // stop, which is why the stop event fires without a call to Stop.
    audio::advanceFrames(kFrames - 11);
    DWORD status = 1;
    b->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(WaitForSingleObject(stopped, 0), WAIT_OBJECT_0);

    // A duplicate plays the same memory in the same format.
    IDirectSoundBuffer* copy = nullptr;
    ASSERT_EQ(device.directSound->DuplicateSoundBuffer(b, &copy), DS_OK);
    // The original has finished by now, so what is captured comes from the duplicate alone.
    audio::startCapture();
    copy->Play(0, 0, 0);
    audio::advanceFrames(kFrames);
    expectHeard(audio::takeCapture(), referenceStereo(f, samples));
    copy->Release();
    notify->Release();
    b->Release();
    CloseHandle(inside);
    CloseHandle(stopped);
}

// Silence depends on the coding: unsigned 8-bit samples rest at 0x80, and zero bytes would play as
// -32768. The test plays straight after Restore without writing anything, so the refilled memory
// itself is heard. The comparison is exact because silence leaves nothing to round.
TEST_P(AcceptedFormats, ALostBufferIsSilentInItsOwnCoding)
{
    const SampleFormat& f = GetParam().format;
    const std::string samples = sampleBytes(f, kFrames);
    IDirectSoundBuffer* b = create(formatBody(f), static_cast<DWORD>(samples.size()));
    ASSERT_NE(b, nullptr) << std::hex << last;
    write(b, samples);
    audio::loseBuffers();
    ASSERT_EQ(b->Restore(), DS_OK);
    audio::startCapture();
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    audio::advanceFrames(kFrames);
    EXPECT_EQ(audio::takeCapture(), std::vector<std::int16_t>(2 * kFrames, 0));
    b->Release();
}

INSTANTIATE_TEST_SUITE_P(Table, AcceptedFormats, ::testing::ValuesIn(acceptedCases()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A format that must be refused, with the code expected. It holds the record as bytes because
// several rows contradict themselves in ways the accepted table has no need to express.
struct RefusedCase {
    const char* name;
    std::string record;
    HRESULT code;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

// 16 bytes of a format whose block size follows from channels and bits.
std::string common(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    return formatBytes(tag, channels, rate, bits);
}

// Fixes the rate at 44100 and the mask at 0x3 so that the rows vary only in channels, widths,
// subformat and extension size. The full extension is 22 bytes; a row passing 21 declares it one
// byte short.
std::string extensibleRecord(std::uint16_t channels, std::uint16_t bits, std::uint16_t validBits, const GUID& sub,
                             std::uint16_t cbSize = 22)
{
    return common(WAVE_FORMAT_EXTENSIBLE, channels, 44100, bits) + extensionBytes(validBits, 0x3, sub, cbSize);
}

// The wave subformat GUIDs differ only in Data1, which carries the format tag, so a subformat for
// another tag can be made from the PCM one.
GUID subFormat(std::uint32_t tag)
{
    GUID g = KSDATAFORMAT_SUBTYPE_PCM;
    g.Data1 = tag;
    return g;
}

// The rows fall into two groups. DSERR_BADFORMAT answers a coding, width, channel count or rate
// outside what is supported; DSERR_INVALIDPARAM answers a record at odds with itself, such as a
// wrong block size, an absent or short extension, or more valid bits than the container has.
std::vector<RefusedCase> refusedCases()
{
    std::string badAlign = common(WAVE_FORMAT_PCM, 2, 44100, 16);
    // Offset 12 follows the tag, channel count, rate and byte rate (2 + 2 + 4 + 4 bytes). It is
    // the low byte of a little-endian field whose right value is 4.
    badAlign[12] = 2;  // nBlockAlign of one channel
    return {
        {"Adpcm", common(2, 1, 22050, 4) + le16(2) + le16(1017), DSERR_BADFORMAT},
        {"ALaw", common(6, 1, 8000, 8) + le16(0), DSERR_BADFORMAT},
        {"MuLaw", common(7, 1, 8000, 8) + le16(0), DSERR_BADFORMAT},
        {"UnknownTag", common(0x1234, 2, 44100, 16) + le16(0), DSERR_BADFORMAT},
        {"Pcm12Bits", common(WAVE_FORMAT_PCM, 1, 44100, 12), DSERR_BADFORMAT},
        {"Pcm20Bits", common(WAVE_FORMAT_PCM, 2, 44100, 20), DSERR_BADFORMAT},
        {"Pcm64Bits", common(WAVE_FORMAT_PCM, 1, 44100, 64), DSERR_BADFORMAT},
        {"NoChannels", common(WAVE_FORMAT_PCM, 0, 44100, 16), DSERR_BADFORMAT},
        {"NineChannels", common(WAVE_FORMAT_PCM, 9, 44100, 16), DSERR_BADFORMAT},
        {"Float16Bits", common(WAVE_FORMAT_IEEE_FLOAT, 2, 44100, 16) + le16(0), DSERR_BADFORMAT},
        {"Float64Bits", common(WAVE_FORMAT_IEEE_FLOAT, 2, 44100, 64) + le16(0), DSERR_BADFORMAT},
        {"RateBelowTheRange", common(WAVE_FORMAT_PCM, 1, 99, 16), DSERR_BADFORMAT},
        {"RateAboveTheRange", common(WAVE_FORMAT_PCM, 1, 200001, 16), DSERR_BADFORMAT},
        {"BlockAlignNotChannelsTimesBits", badAlign, DSERR_INVALIDPARAM},
        {"ExtensibleWithoutItsExtension", common(WAVE_FORMAT_EXTENSIBLE, 2, 44100, 16) + le16(0),
         DSERR_INVALIDPARAM},
        {"ExtensibleExtensionCutShort", extensibleRecord(2, 16, 16, KSDATAFORMAT_SUBTYPE_PCM, 21),
         DSERR_INVALIDPARAM},
        {"ExtensibleMoreValidBitsThanTheContainer", extensibleRecord(2, 16, 24, KSDATAFORMAT_SUBTYPE_PCM),
         DSERR_INVALIDPARAM},
        {"ExtensibleAdpcm", extensibleRecord(1, 4, 4, subFormat(2)), DSERR_BADFORMAT},
        {"ExtensibleALaw", extensibleRecord(2, 8, 8, subFormat(6)), DSERR_BADFORMAT},
        {"ExtensibleMuLaw", extensibleRecord(2, 8, 8, subFormat(7)), DSERR_BADFORMAT},
        {"ExtensiblePcm20BitContainer", extensibleRecord(2, 20, 20, KSDATAFORMAT_SUBTYPE_PCM), DSERR_BADFORMAT},
        {"ExtensibleFloat24BitContainer", extensibleRecord(2, 24, 24, KSDATAFORMAT_SUBTYPE_IEEE_FLOAT),
         DSERR_BADFORMAT},
        {"ExtensibleNineChannels", extensibleRecord(9, 16, 16, KSDATAFORMAT_SUBTYPE_PCM), DSERR_BADFORMAT},
    };
}

class RefusedFormats : public BufferFormatTest, public ::testing::WithParamInterface<RefusedCase> {};

// A size that is not a whole number of frames is itself refused with DSERR_INVALIDPARAM and could
// mask the code under test. The product is 120960 bytes, which for nine 16-bit channels is 6720
// frames of 18 bytes.
TEST_P(RefusedFormats, GetTheirCode)
{
    const RefusedCase& c = GetParam();
    // A size that suits the block size of every case.
    IDirectSoundBuffer* b = create(c.record, 2 * 3 * 4 * 5 * 7 * 9 * 16);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(last, c.code) << std::hex << last;
    // Reached only when a format was accepted against expectation; the buffer is still given back.
    if (b != nullptr) b->Release();
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedFormats, ::testing::ValuesIn(refusedCases()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Accepts the two end values 100 and 200000, the neighbours of the 99 and 200001 in the refused
// table. The 64 bytes are eight frames of two 32-bit floats.
TEST_F(BufferFormatTest, TheRateRangeIsInclusiveAndTheByteRateIsNotChecked)
{
    for (std::uint32_t rate : {100u, 200000u}) {
        IDirectSoundBuffer* b = create(common(WAVE_FORMAT_IEEE_FLOAT, 2, rate, 32) + le16(0), 64);
        ASSERT_NE(b, nullptr) << rate << " Hz";
        b->Release();
    }
    // DirectSound works the byte rate out from the block size and the rate.
    std::string record = formatBytes(WAVE_FORMAT_PCM, 2, 48000, 24);
    // Overwrites nAvgBytesPerSec at offset 8. The consistent value would be 48000 * 6 = 288000,
    // yet the buffer must still be created, unlike with a wrong block size.
    record.replace(8, 4, le32(12345));
    IDirectSoundBuffer* b = create(record, 600);
    ASSERT_NE(b, nullptr) << std::hex << last;
    b->Release();
}

TEST_F(BufferFormatTest, NoFormatAndAWrongBufferSizeAreInvalid)
{
    DSBUFFERDESC d{};
    d.dwSize = sizeof d;
    d.dwBufferBytes = 64;
    IDirectSoundBuffer* b = nullptr;
    // The description is complete except for its format pointer, which stays null.
    EXPECT_EQ(device.directSound->CreateSoundBuffer(&d, &b, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(b, nullptr);
    SampleFormat six = plain(Coding::Signed24, 2);
    // 604 bytes are 100 frames and 4 bytes over.
    EXPECT_EQ(create(formatBody(six), 604), nullptr) << "not a whole number of 6-byte frames";
    EXPECT_EQ(last, DSERR_INVALIDPARAM);
    // Six bytes are exactly one frame, so the size is valid here and the refusal comes from asking
    // for 3-D with two channels.
    EXPECT_EQ(create(formatBody(six), 6, DSBCAPS_CTRL3D), nullptr) << "3-D needs one channel";
    EXPECT_EQ(last, DSERR_INVALIDPARAM);
}

}  // namespace
