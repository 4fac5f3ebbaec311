// Ogg Vorbis fixtures made on the spot: generated tones and "music", encoded
// with libvorbisenc, and the reference decoding of such a file with
// libvorbisfile. Header-only so that benchmarks can use it too.
#pragma once

#include "tools/support/OggEncoder.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testsupport::ogg {

// Interleaved 16-bit PCM of a sine tone (the same on every channel).
inline std::vector<std::int16_t> tone(int rate, int channels, int frames, double frequency, double amplitude = 0.5,
                                      double phase = 0.0)
{
    std::vector<std::int16_t> pcm(static_cast<size_t>(frames) * channels);
    const double twoPi = 6.283185307179586;
    for (int i = 0; i < frames; ++i) {
        double v = amplitude * std::sin(twoPi * frequency * i / rate + phase);
        auto s = static_cast<std::int16_t>(std::lround(v * 32767.0));
        for (int c = 0; c < channels; ++c) pcm[static_cast<size_t>(i) * channels + c] = s;
    }
    return pcm;
}

// Something closer to music for the codec: a few drifting partials per channel and some noise.
inline std::vector<std::int16_t> music(int rate, int channels, int frames, unsigned seed = 1)
{
    std::vector<std::int16_t> pcm(static_cast<size_t>(frames) * channels);
    const double twoPi = 6.283185307179586;
    std::uint32_t noise = seed * 2654435761u + 1;
    for (int i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / rate;
        for (int c = 0; c < channels; ++c) {
            double base = 110.0 * (c + 1) * (1.0 + 0.5 * std::sin(twoPi * 0.25 * t));
            double v = 0.0;
            for (int h = 1; h <= 5; ++h) v += std::sin(twoPi * base * h * t + h) / (h * 2.5);
            noise = noise * 1664525u + 1013904223u;
            v += (static_cast<double>(noise >> 8) / 16777216.0 - 0.5) * 0.05;
            pcm[static_cast<size_t>(i) * channels + c] =
                static_cast<std::int16_t>(std::lround(std::clamp(v * 0.4, -1.0, 1.0) * 32767.0));
        }
    }
    return pcm;
}

// Encodes interleaved PCM (any number of frames, 0 included) as one Ogg Vorbis stream.
inline std::string encode(const std::vector<std::int16_t>& pcm, int channels, int rate, float quality = 0.2f)
{
    return toolsupport::encodeOggVorbis(pcm, channels, rate, quality);
}

namespace detail {

struct Memory {
    const std::string* bytes;
    size_t at;
};

inline size_t readMemory(void* destination, size_t size, size_t count, void* source)
{
    auto* m = static_cast<Memory*>(source);
    size_t want = size * count;
    size_t n = std::min(want, m->bytes->size() - m->at);
    std::memcpy(destination, m->bytes->data() + m->at, n);
    m->at += n;
    return size == 0 ? 0 : n / size;
}

inline int seekMemory(void* source, ogg_int64_t offset, int origin)
{
    auto* m = static_cast<Memory*>(source);
    ogg_int64_t base = origin == SEEK_CUR ? static_cast<ogg_int64_t>(m->at)
                                          : (origin == SEEK_END ? static_cast<ogg_int64_t>(m->bytes->size()) : 0);
    ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(m->bytes->size())) return -1;
    m->at = static_cast<size_t>(target);
    return 0;
}

inline long tellMemory(void* source) { return static_cast<long>(static_cast<Memory*>(source)->at); }

}  // namespace detail

// The whole file decoded as libvorbisfile gives it (16-bit little-endian, interleaved).
inline std::vector<std::int16_t> decode(const std::string& bytes, int* channels = nullptr, long* rate = nullptr)
{
    std::vector<std::int16_t> pcm;
    detail::Memory memory{&bytes, 0};
    ov_callbacks callbacks = {detail::readMemory, detail::seekMemory, nullptr, detail::tellMemory};
    OggVorbis_File vf;
    if (ov_open_callbacks(&memory, &vf, nullptr, 0, callbacks) != 0) return pcm;
    vorbis_info* vi = ov_info(&vf, -1);
    if (channels != nullptr) *channels = vi->channels;
    if (rate != nullptr) *rate = vi->rate;
    char block[8192];
    int link = 0;
    for (;;) {
        long got = ov_read(&vf, block, sizeof block, 0, 2, 1, &link);
        if (got <= 0) break;
        size_t old = pcm.size();
        pcm.resize(old + static_cast<size_t>(got) / 2);
        std::memcpy(pcm.data() + old, block, static_cast<size_t>(got));
    }
    ov_clear(&vf);
    return pcm;
}

}  // namespace testsupport::ogg
