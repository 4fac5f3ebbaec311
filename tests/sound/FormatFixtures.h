// Generated sample formats for the format tests: the "fmt " body of a PCM,
// float or extensible format, a short test signal coded in it, and the
// conversion the 16-bit stereo output should hear, worked out here on its own
// (in double precision) from the coding and speaker rules.
#pragma once

#include "platform/WaveFormat.h"
#include "tests/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace soundtest {

enum class Coding { Unsigned8, Signed16, Signed24, Signed32, Float32 };

struct SampleFormat {
    Coding coding = Coding::Signed16;
    std::uint16_t channels = 2;
    std::uint32_t rate = 44100;
    bool extensible = false;
    std::uint16_t validBits = 0;  // extensible only; 0 gives the container's bits
    std::uint32_t mask = 0;       // extensible only
};

inline int containerBits(Coding c)
{
    switch (c) {
    case Coding::Unsigned8: return 8;
    case Coding::Signed16: return 16;
    case Coding::Signed24: return 24;
    default: return 32;
    }
}

inline std::uint16_t blockAlignOf(const SampleFormat& f)
{
    return static_cast<std::uint16_t>(f.channels * containerBits(f.coding) / 8);
}

inline int validBitsOf(const SampleFormat& f)
{
    return f.extensible && f.validBits != 0 ? f.validBits : containerBits(f.coding);
}

inline std::string guidBytes(const GUID& g)
{
    std::string s(sizeof g, '\0');
    std::memcpy(s.data(), &g, sizeof g);
    return s;
}

// The extensible tail: cbSize, valid bits, channel mask and sub-format.
inline std::string extensionBytes(std::uint16_t validBits, std::uint32_t mask, const GUID& subFormat,
                                  std::uint16_t cbSize = 22)
{
    return le16(cbSize) + le16(validBits) + le32(mask) + guidBytes(subFormat);
}

// 16 bytes for PCM, 18 (cbSize 0) for float, 40 for an extensible format.
inline std::string formatBody(const SampleFormat& f)
{
    auto bits = static_cast<std::uint16_t>(containerBits(f.coding));
    bool isFloat = f.coding == Coding::Float32;
    if (f.extensible) {
        return formatBytes(WAVE_FORMAT_EXTENSIBLE, f.channels, f.rate, bits) +
               extensionBytes(static_cast<std::uint16_t>(validBitsOf(f)), f.mask,
                              isFloat ? KSDATAFORMAT_SUBTYPE_IEEE_FLOAT : KSDATAFORMAT_SUBTYPE_PCM);
    }
    if (isFloat) return formatBytes(WAVE_FORMAT_IEEE_FLOAT, f.channels, f.rate, bits) + le16(0);
    return formatBytes(WAVE_FORMAT_PCM, f.channels, f.rate, bits);
}

// A WAVE file of the format (float and extensible files carry a "fact" chunk, as writers add one).
inline std::string waveFile(const SampleFormat& f, const std::string& samples)
{
    std::string fact;
    if (f.extensible || f.coding == Coding::Float32) {
        fact = chunk("fact", le32(static_cast<std::uint32_t>(samples.size() / blockAlignOf(f))));
    }
    return riff("WAVE", chunk("fmt ", formatBody(f)) + fact + chunk("data", samples));
}

// Level of channel c at frame i, a different sine on every channel; float
// signals also carry values beyond full scale and a NaN on channel 0.
inline double signalAt(const SampleFormat& f, std::uint16_t c, size_t i)
{
    if (f.coding == Coding::Float32 && c == 0) {
        if (i == 1) return 1.5;
        if (i == 2) return -2.0;
        if (i == 3) return 1.0;
        if (i == 4) return std::numeric_limits<double>::quiet_NaN();
    }
    const double pi = 3.14159265358979323846;
    return 0.8 * std::sin(2.0 * pi * (static_cast<double>(i) * (c + 1) / 23.0 + c / 7.0));
}

// An integer sample left-justified in its container: the bits below the valid ones cleared.
inline std::int64_t justified(std::int64_t v, const SampleFormat& f)
{
    int unused = containerBits(f.coding) - validBitsOf(f);
    return unused > 0 ? v / (std::int64_t{1} << unused) * (std::int64_t{1} << unused) : v;
}

inline std::string sampleBytes(const SampleFormat& f, size_t frames)
{
    std::string out;
    for (size_t i = 0; i < frames; ++i) {
        for (std::uint16_t c = 0; c < f.channels; ++c) {
            double x = signalAt(f, c, i);
            switch (f.coding) {
            case Coding::Unsigned8:
                out.push_back(static_cast<char>(128 + std::lround(x * 127.0)));
                break;
            case Coding::Signed16:
                out += le16(static_cast<std::uint16_t>(justified(std::lround(x * 32767.0), f)));
                break;
            case Coding::Signed24: {
                auto v = static_cast<std::uint32_t>(justified(std::llround(x * 8388607.0), f));
                out += le16(static_cast<std::uint16_t>(v & 0xFFFF));
                out.push_back(static_cast<char>((v >> 16) & 0xFF));
                break;
            }
            case Coding::Signed32:
                out += le32(static_cast<std::uint32_t>(justified(std::llround(x * 2147483647.0), f)));
                break;
            case Coding::Float32: {
                float s = static_cast<float>(x);
                std::uint32_t u;
                std::memcpy(&u, &s, 4);
                out += le32(u);
                break;
            }
            }
        }
    }
    return out;
}

// One coded sample in units of the 16-bit output.
inline double decoded(const SampleFormat& f, const unsigned char* p)
{
    switch (f.coding) {
    case Coding::Unsigned8: return (p[0] - 128) * 256.0;
    case Coding::Signed16: return static_cast<std::int16_t>(p[0] | p[1] << 8);
    case Coding::Signed24: {
        std::int32_t v = p[0] | p[1] << 8 | p[2] << 16;
        if (v >= 0x800000) v -= 0x1000000;
        return v / 256.0;
    }
    case Coding::Signed32: {
        std::int32_t v;
        std::memcpy(&v, p, 4);
        return v / 65536.0;
    }
    case Coding::Float32: {
        float s;
        std::memcpy(&s, p, 4);
        if (std::isnan(s)) return 0.0;
        return std::fmax(-1.0, std::fmin(1.0, static_cast<double>(s))) * 32768.0;
    }
    }
    return 0.0;
}

// The stereo weights of each channel: the n-th set bit of the mask (or of the
// default mask for the count) is channel n's speaker.
inline void channelWeights(const SampleFormat& f, std::vector<double>& toLeft, std::vector<double>& toRight)
{
    const double h = std::sqrt(0.5);
    struct Speaker {
        std::uint32_t bit;
        double left, right;
    };
    const Speaker speakers[] = {
        {SPEAKER_FRONT_LEFT, 1, 0},         {SPEAKER_FRONT_RIGHT, 0, 1},
        {SPEAKER_FRONT_CENTER, h, h},       {SPEAKER_LOW_FREQUENCY, 0, 0},
        {SPEAKER_BACK_LEFT, h, 0},          {SPEAKER_BACK_RIGHT, 0, h},
        {SPEAKER_FRONT_LEFT_OF_CENTER, 1, 0}, {SPEAKER_FRONT_RIGHT_OF_CENTER, 0, 1},
        {SPEAKER_BACK_CENTER, h, h},        {SPEAKER_SIDE_LEFT, h, 0},
        {SPEAKER_SIDE_RIGHT, 0, h},         {SPEAKER_TOP_CENTER, h, h},
        {SPEAKER_TOP_FRONT_LEFT, 1, 0},     {SPEAKER_TOP_FRONT_CENTER, h, h},
        {SPEAKER_TOP_FRONT_RIGHT, 0, 1},    {SPEAKER_TOP_BACK_LEFT, h, 0},
        {SPEAKER_TOP_BACK_CENTER, h, h},    {SPEAKER_TOP_BACK_RIGHT, 0, h},
    };
    const std::uint32_t defaults[8] = {0x4, 0x3, 0x7, 0x33, 0x37, 0x3F, 0x70F, 0x63F};
    std::uint32_t mask = f.extensible && f.mask != 0 ? f.mask : defaults[f.channels - 1];
    toLeft.assign(f.channels, 0.0);
    toRight.assign(f.channels, 0.0);
    std::uint16_t c = 0;
    for (int bit = 0; bit < 32 && c < f.channels; ++bit) {
        if ((mask >> bit & 1) == 0) continue;
        for (const Speaker& s : speakers) {
            if (s.bit == std::uint32_t{1} << bit) {
                toLeft[c] = s.left;
                toRight[c] = s.right;
            }
        }
        ++c;
    }
    if (f.channels == 1 && toLeft[0] == toRight[0]) toLeft[0] = toRight[0] = 1.0;
}

// The frames as the stereo output should hear them (left, right interleaved), before clipping.
inline std::vector<double> referenceStereo(const SampleFormat& f, const std::string& bytes)
{
    std::vector<double> toLeft, toRight;
    channelWeights(f, toLeft, toRight);
    const int bytesPerSample = containerBits(f.coding) / 8;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::vector<double> out;
    for (size_t frame = 0; frame < bytes.size() / blockAlignOf(f); ++frame) {
        double l = 0, r = 0;
        for (std::uint16_t c = 0; c < f.channels; ++c) {
            double x = decoded(f, p + frame * blockAlignOf(f) + c * bytesPerSample);
            l += x * toLeft[c];
            r += x * toRight[c];
        }
        out.push_back(l);
        out.push_back(r);
    }
    return out;
}

// The output rounds to the nearest 16-bit value and clips. The mixer sums in
// single precision, so within 1/64 of a tie either neighbour is right.
inline void expectHeard(const std::vector<std::int16_t>& heard, const std::vector<double>& expected)
{
    ASSERT_EQ(heard.size(), expected.size());
    int reported = 0;
    for (size_t i = 0; i < heard.size() && reported < 5; ++i) {
        double x = std::fmax(-32768.0, std::fmin(32767.0, expected[i]));
        double fraction = x - std::floor(x);
        bool nearTie = std::fabs(fraction - 0.5) < 1.0 / 64;
        bool right = nearTie ? std::fabs(heard[i] - x) <= 0.5 + 1.0 / 64 : heard[i] == std::lrint(x);
        if (!right) {
            ++reported;
            ADD_FAILURE() << "sample " << i << " (frame " << i / 2 << (i % 2 == 0 ? ", left" : ", right")
                          << "): heard " << heard[i] << ", expected " << x;
        }
    }
}

}  // namespace soundtest
