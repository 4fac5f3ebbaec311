// How the mixer reads the frames of a secondary buffer: the sample coding,
// the frame's layout and the weights that carry each channel to the output's
// left and right.
//
// Accepted: WAVE_FORMAT_PCM of 8 (unsigned), 16, 24 and 32 bits (signed,
// little-endian), WAVE_FORMAT_IEEE_FLOAT of 32 bits, and WAVE_FORMAT_EXTENSIBLE
// with a PCM or IEEE float sub-format in those containers; one to eight
// channels; 100 to 200,000 frames per second. An extensible format's valid bits
// are the high bits of its container, which is read whole.
//
// Channels reach the stereo output by the usual downmix: front left and right
// (and their inner neighbours) at full on their side, the centre at -3 dB on
// both, back and side channels at -3 dB on their side, the back centre at
// -3 dB on both, the low-frequency channel dropped; height channels count as
// the positions below them. A single channel plays at full on both sides
// unless its mask puts it on one side. Channel n sits at the n-th set bit of an extensible format's
// channel mask; channels beyond the mask's bits are not heard, bits beyond the
// channels are ignored, and a mask of 0 (as every other format) takes the
// default order for the channel count: 1 centre; 2 FL FR; 3 FL FR FC; 4 FL FR
// BL BR; 5 FL FR FC BL BR; 6 FL FR FC LFE BL BR; 7 FL FR FC LFE BC SL SR;
// 8 FL FR FC LFE BL BR SL SR.
#pragma once

#include "platform/WaveFormat.h"
#include "platform/WinTypes.h"

#include <cstdint>

namespace platform::audio {

enum class SampleCoding : std::uint8_t { Unsigned8, Signed16, Signed24, Signed32, Float32 };
// Mono: channel 0 on both sides; Stereo: channels 0 and 1 as they stand; Weighted: by the weights.
enum class FrameLayout : std::uint8_t { Mono, Stereo, Weighted };

constexpr WORD kMaxChannels = 8;

struct FrameFormat {
    SampleCoding coding = SampleCoding::Signed16;
    FrameLayout layout = FrameLayout::Stereo;
    WORD channels = 2;
    WORD bytesPerSample = 2;
    WORD blockAlign = 4;
    DWORD rate = 44100;
    float toLeft[kMaxChannels] = {};
    float toRight[kMaxChannels] = {};
};

// Checks a secondary buffer's format as DirectSound does and describes it:
// DS_OK; DSERR_INVALIDPARAM for no format, a block size that does not match
// the channels and bits, an extensible record shorter than its 22 extra bytes
// or more valid bits than the container; DSERR_BADFORMAT for every other tag
// (compressed ones included), other sub-formats, sample sizes, channel counts
// and rates. nAvgBytesPerSec is not checked: the rate and block size rule.
HRESULT describeFormat(const WAVEFORMATEX* format, FrameFormat* described);

// The byte that fills a silent buffer of the format.
inline BYTE silenceOf(const FrameFormat& f) { return f.coding == SampleCoding::Unsigned8 ? 0x80 : 0; }

}  // namespace platform::audio
