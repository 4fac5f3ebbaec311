#include "platform/audio/FrameFormat.h"

#include "platform/DirectSound.h"

#include <cstring>

namespace platform::audio {
namespace {

constexpr float kMinus3dB = 0.70710678f;

struct SpeakerWeights {
    DWORD speaker;
    float left;
    float right;
};

constexpr SpeakerWeights kSpeakers[] = {
    {SPEAKER_FRONT_LEFT, 1.0f, 0.0f},
    {SPEAKER_FRONT_RIGHT, 0.0f, 1.0f},
    {SPEAKER_FRONT_CENTER, kMinus3dB, kMinus3dB},
    {SPEAKER_LOW_FREQUENCY, 0.0f, 0.0f},
    {SPEAKER_BACK_LEFT, kMinus3dB, 0.0f},
    {SPEAKER_BACK_RIGHT, 0.0f, kMinus3dB},
    {SPEAKER_FRONT_LEFT_OF_CENTER, 1.0f, 0.0f},
    {SPEAKER_FRONT_RIGHT_OF_CENTER, 0.0f, 1.0f},
    {SPEAKER_BACK_CENTER, kMinus3dB, kMinus3dB},
    {SPEAKER_SIDE_LEFT, kMinus3dB, 0.0f},
    {SPEAKER_SIDE_RIGHT, 0.0f, kMinus3dB},
    {SPEAKER_TOP_CENTER, kMinus3dB, kMinus3dB},
    {SPEAKER_TOP_FRONT_LEFT, 1.0f, 0.0f},
    {SPEAKER_TOP_FRONT_CENTER, kMinus3dB, kMinus3dB},
    {SPEAKER_TOP_FRONT_RIGHT, 0.0f, 1.0f},
    {SPEAKER_TOP_BACK_LEFT, kMinus3dB, 0.0f},
    {SPEAKER_TOP_BACK_CENTER, kMinus3dB, kMinus3dB},
    {SPEAKER_TOP_BACK_RIGHT, 0.0f, kMinus3dB},
};

// The speakers of 1 to 8 channels without a mask of their own.
constexpr DWORD kDefaultMasks[kMaxChannels] = {
    SPEAKER_FRONT_CENTER,
    SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT,
    SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT | SPEAKER_FRONT_CENTER,
    SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT | SPEAKER_BACK_LEFT | SPEAKER_BACK_RIGHT,
    SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT | SPEAKER_FRONT_CENTER | SPEAKER_BACK_LEFT | SPEAKER_BACK_RIGHT,
    SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT | SPEAKER_FRONT_CENTER | SPEAKER_LOW_FREQUENCY | SPEAKER_BACK_LEFT |
        SPEAKER_BACK_RIGHT,
    SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT | SPEAKER_FRONT_CENTER | SPEAKER_LOW_FREQUENCY | SPEAKER_BACK_CENTER |
        SPEAKER_SIDE_LEFT | SPEAKER_SIDE_RIGHT,
    SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT | SPEAKER_FRONT_CENTER | SPEAKER_LOW_FREQUENCY | SPEAKER_BACK_LEFT |
        SPEAKER_BACK_RIGHT | SPEAKER_SIDE_LEFT | SPEAKER_SIDE_RIGHT,
};

// Channel n takes the n-th set bit of the mask; channels without a bit (or on
// a bit that names no speaker) keep weights of 0.
void placeChannels(DWORD mask, FrameFormat& f)
{
    WORD channel = 0;
    for (int bit = 0; bit < 32 && channel < f.channels; ++bit) {
        DWORD speaker = DWORD{1} << bit;
        if ((mask & speaker) == 0) continue;
        for (const SpeakerWeights& s : kSpeakers) {
            if (s.speaker == speaker) {
                f.toLeft[channel] = s.left;
                f.toRight[channel] = s.right;
            }
        }
        ++channel;
    }
    bool lone = f.channels == 1 && f.toLeft[0] == f.toRight[0];
    if (lone) {
        f.layout = FrameLayout::Mono;
    } else if (f.channels == 2 && f.toLeft[0] == 1.0f && f.toRight[0] == 0.0f && f.toLeft[1] == 0.0f &&
               f.toRight[1] == 1.0f) {
        f.layout = FrameLayout::Stereo;
    } else {
        f.layout = FrameLayout::Weighted;
    }
}

bool pcmCoding(WORD bits, SampleCoding* coding)
{
    switch (bits) {
    case 8: *coding = SampleCoding::Unsigned8; return true;
    case 16: *coding = SampleCoding::Signed16; return true;
    case 24: *coding = SampleCoding::Signed24; return true;
    case 32: *coding = SampleCoding::Signed32; return true;
    default: return false;
    }
}

}  // namespace

HRESULT describeFormat(const WAVEFORMATEX* format, FrameFormat* described)
{
    if (format == nullptr) return DSERR_INVALIDPARAM;
    const WAVEFORMATEX& f = *format;
    DWORD mask = 0;
    bool isFloat = false;
    switch (f.wFormatTag) {
    case WAVE_FORMAT_PCM: break;
    case WAVE_FORMAT_IEEE_FLOAT: isFloat = true; break;
    case WAVE_FORMAT_EXTENSIBLE: {
        if (f.cbSize < sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX)) return DSERR_INVALIDPARAM;
        WAVEFORMATEXTENSIBLE x;
        std::memcpy(&x, format, sizeof x);
        if (x.SubFormat == KSDATAFORMAT_SUBTYPE_IEEE_FLOAT) {
            isFloat = true;
        } else if (!(x.SubFormat == KSDATAFORMAT_SUBTYPE_PCM)) {
            return DSERR_BADFORMAT;
        }
        if (x.Samples.wValidBitsPerSample > f.wBitsPerSample) return DSERR_INVALIDPARAM;
        mask = x.dwChannelMask;
        break;
    }
    default: return DSERR_BADFORMAT;
    }
    if (f.nChannels < 1 || f.nChannels > kMaxChannels) return DSERR_BADFORMAT;
    FrameFormat d;
    if (isFloat) {
        if (f.wBitsPerSample != 32) return DSERR_BADFORMAT;
        d.coding = SampleCoding::Float32;
    } else if (!pcmCoding(f.wBitsPerSample, &d.coding)) {
        return DSERR_BADFORMAT;
    }
    if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8) return DSERR_INVALIDPARAM;
    if (f.nSamplesPerSec < DSBFREQUENCY_MIN || f.nSamplesPerSec > DSBFREQUENCY_MAX) return DSERR_BADFORMAT;
    d.channels = f.nChannels;
    d.bytesPerSample = static_cast<WORD>(f.wBitsPerSample / 8);
    d.blockAlign = f.nBlockAlign;
    d.rate = f.nSamplesPerSec;
    placeChannels(mask != 0 ? mask : kDefaultMasks[f.nChannels - 1], d);
    *described = d;
    return DS_OK;
}

}  // namespace platform::audio
