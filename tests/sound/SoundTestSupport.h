// Shared pieces of the sound tests: a fixture with a DirectSound device on the
// null output in a scratch directory, and a builder of RIFF WAVE bytes.
#pragma once

#include "platform/audio/AudioMixer.h"
#include "platform/headless/NullAudio.h"
#include "platform/DirectSound.h"
#include "platform/FaultRegistry.h"
#include "platform/Threads.h"
#include "sound/SoundDevice.h"
#include "tests/support/OggFixture.h"
#include "tests/support/PlatformFixture.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace soundtest {

inline std::string le16(std::uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

inline std::string le32(std::uint32_t v)
{
    return le16(static_cast<std::uint16_t>(v & 0xFFFF)) + le16(static_cast<std::uint16_t>(v >> 16));
}

// A chunk: id, size (the body's unless declared), body and pad byte.
inline std::string chunk(const std::string& id, const std::string& body,
                         std::optional<std::uint32_t> declared = std::nullopt)
{
    std::string c = id + le32(declared ? *declared : static_cast<std::uint32_t>(body.size())) + body;
    if (body.size() % 2 != 0) c.push_back('\0');
    return c;
}

inline std::string riff(const std::string& form, const std::string& chunks, const std::string& tag = "RIFF")
{
    return tag + le32(static_cast<std::uint32_t>(4 + chunks.size())) + form + chunks;
}

// The 16 common format bytes.
inline std::string formatBytes(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
    return le16(tag) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits);
}

inline std::string pcmBytes(const std::vector<std::int16_t>& samples)
{
    std::string s(samples.size() * 2, '\0');
    std::memcpy(s.data(), samples.data(), s.size());
    return s;
}

// A plain PCM WAVE file.
inline std::string wave(std::uint16_t channels, std::uint32_t rate, const std::vector<std::int16_t>& samples)
{
    return riff("WAVE", chunk("fmt ", formatBytes(1, channels, rate, 16)) + chunk("data", pcmBytes(samples)));
}

// A ramp of distinct sample values, easy to recognise in captured output.
inline std::vector<std::int16_t> ramp(size_t count, int start = 1, int stride = 7)
{
    std::vector<std::int16_t> v(count);
    for (size_t i = 0; i < count; ++i) v[i] = static_cast<std::int16_t>((start + static_cast<int>(i) * stride) % 30000);
    return v;
}

// Stereo frames of the captured output as one channel (left).
inline std::vector<std::int16_t> left(const std::vector<std::int16_t>& stereo)
{
    std::vector<std::int16_t> l(stereo.size() / 2);
    for (size_t i = 0; i < l.size(); ++i) l[i] = stereo[i * 2];
    return l;
}

class SoundTest : public testsupport::PlatformFixture {
protected:
    void SetUp() override
    {
        PlatformFixture::SetUp();
        scratch = std::make_unique<testsupport::ScratchDirectory>();
        platform::audio::setNullOutputRate(44100);
        ASSERT_EQ(DirectSoundCreate8(nullptr, &device.directSound, nullptr), DS_OK);
        ASSERT_EQ(device.directSound->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
        platform::audio::stopCapture();
        platform::audio::takeCapture();
    }

    void TearDown() override
    {
        device.releaseAll();
        platform::audio::stopCapture();
        platform::audio::takeCapture();
        EXPECT_EQ(platform::audio::bufferCount(), 0) << "a buffer outlived its test";
        EXPECT_EQ(platform::threads::runningThreads(), 0) << "a refill thread outlived its test";
        scratch.reset();
        PlatformFixture::TearDown();
    }

    // Writes an Ogg file of the PCM and returns its name.
    std::string writeOgg(const std::string& name, const std::vector<std::int16_t>& pcm, int channels, int rate,
                         std::vector<std::int16_t>* decoded = nullptr)
    {
        std::string bytes = testsupport::ogg::encode(pcm, channels, rate);
        scratch->write(name, bytes);
        if (decoded != nullptr) *decoded = testsupport::ogg::decode(bytes);
        return name;
    }

    SoundDevice device;
    std::unique_ptr<testsupport::ScratchDirectory> scratch;
};

}  // namespace soundtest
