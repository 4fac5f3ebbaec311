/*
 * Mixes the playing voices into 16-bit stereo and signals their position and stop events. Voices
 * sit in one shared state under one mutex; functions ending in Locked expect the caller to hold
 * it, and the mutex is not recursive. A mixing pass resamples each active voice from its 32.32
 * fixed-point cursor, adds it to a float accumulator, moves the cursor, fires the notifications it
 * passed, and finally clamps the sum. A companion function tells how many output frames may be
 * mixed before the next such event. The output itself is counted: the first open starts it and the
 * last close shuts it.
 */
#include "platform/audio/AudioMixer.h"

#include "platform/Threads.h"
#include "platform/core/BackEnd.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::audio {
namespace {

// The lock guards the other fields. devices counts successful openOutput calls not yet closed. The
// shared pointers keep a voice alive until removeVoiceLocked drops it. accumulator is kept between
// passes so its memory can be reused.
struct MixerState {
    std::mutex lock;
    std::vector<std::shared_ptr<Voice>> voices;
    int devices = 0;
    backend::AudioOutput* output = nullptr;  // the open output
    DWORD rate = 44100;
    std::vector<float> accumulator;
};

// Never destroyed: an audio device's thread may still call in while the program exits.
MixerState& state()
{
    static MixerState* instance = new MixerState;
    return *instance;
}

// One sample in units of the 16-bit output.
template <SampleCoding C>
inline float sampleAt(const BYTE* p)
{
    if constexpr (C == SampleCoding::Unsigned8) {
        // Unsigned 8-bit audio is centred on 128: 128 becomes 0, 0 becomes -32768 and 255 becomes
        // 32512.
        return static_cast<float>((static_cast<int>(p[0]) - 128) * 256);
    } else if constexpr (C == SampleCoding::Signed16) {
        std::int16_t s;
        std::memcpy(&s, p, 2);
        return static_cast<float>(s);
    } else if constexpr (C == SampleCoding::Signed24) {
        // The three bytes go into the top of a 32-bit word so that the sample's sign bit lands in
        // bit 31. Bytes 00 01 00 give 0x00010000, which scales to 1.0.
        std::uint32_t u = static_cast<std::uint32_t>(p[0]) << 8 | static_cast<std::uint32_t>(p[1]) << 16 |
                          static_cast<std::uint32_t>(p[2]) << 24;
        return static_cast<float>(static_cast<std::int32_t>(u)) * (1.0f / 65536.0f);
    } else if constexpr (C == SampleCoding::Signed32) {
        std::int32_t s;
        std::memcpy(&s, p, 4);
        return static_cast<float>(s) * (1.0f / 65536.0f);
    } else {
        float s;
        std::memcpy(&s, p, 4);
        // The negated test also catches NaN, for which every comparison is false; s == s then
        // tells NaN from a value at or below -1.
        if (!(s > -1.0f)) return s == s ? -32768.0f : 0.0f;  // NaN is silence
        if (s > 1.0f) return 32768.0f;
        return s * 32768.0f;
    }
}

// The frame's left and right after the mix-down.
template <SampleCoding C>
inline void frameAt(const FrameFormat& f, const BYTE* data, DWORD frame, float& left, float& right)
{
    const BYTE* p = data + static_cast<size_t>(frame) * f.blockAlign;
    if (f.layout == FrameLayout::Mono) {
        left = right = sampleAt<C>(p);
        return;
    }
    if (f.layout == FrameLayout::Stereo) {
        left = sampleAt<C>(p);
        right = sampleAt<C>(p + f.bytesPerSample);
        return;
    }
    // Other layouts are folded down with a left and a right weight for each channel. The sum may
    // exceed the 16-bit range, as clamping waits until all voices are added.
    left = 0.0f;
    right = 0.0f;
    for (WORD c = 0; c < f.channels; ++c) {
        float s = sampleAt<C>(p + c * f.bytesPerSample);
        left += s * f.toLeft[c];
        right += s * f.toRight[c];
    }
}

// Source frames per output frame in 32.32 fixed point: a 22050 Hz voice at a 44100 Hz output gives
// 0x80000000, half a frame. A voice frequency of 0 means the format's own rate. The result is at
// least 1, because outputFramesToPass divides by it.
std::uint64_t stepOf(const Voice& v, DWORD outRate)
{
    DWORD f = v.frequency != 0 ? v.frequency : v.format.rate;
    std::uint64_t step = (static_cast<std::uint64_t>(f) << 32) / (outRate == 0 ? 1 : outRate);
    return step == 0 ? 1 : step;
}

// Frames from the voice's cursor to the frame that holds the offset (0 when the cursor is on it).
inline DWORD distanceTo(const Voice& v, DWORD offset, DWORD startFrame)
{
    DWORD target = offset / v.format.blockAlign;
    // A target behind the cursor is reached after the wrap: with 100 frames, a cursor at 90 and a
    // target of 5, the distance is 15.
    return target >= startFrame ? target - startFrame : target + v.frames - startFrame;
}

// Output frames until the voice's cursor has passed the frame `distance` frames ahead.
inline std::uint64_t outputFramesToPass(std::uint64_t position, std::uint64_t step, std::uint64_t startFrame,
                                        std::uint64_t distance)
{
    // The + 1 asks for the end of the target frame, not its start. From position 10.0 with a step
    // of 0.5 and a distance of 2, the cursor must reach 13.0, which takes 6 output frames. The
    // division rounds up, so the count is never one short.
    std::uint64_t target = (startFrame + distance + 1) << 32;
    std::uint64_t need = target - position;
    return (need + step - 1) / step;
}

// Signals the events registered for stopping, which carry DSBPN_OFFSETSTOP instead of a byte
// offset. Position checks skip that value, as it is no place in the buffer.
bool fireStopNotificationsLocked(const Voice& v)
{
    bool fired = false;
    for (const DSBPOSITIONNOTIFY& n : v.notifications) {
        if (n.dwOffset == DSBPN_OFFSETSTOP) {
            SetEvent(n.hEventNotify);
            fired = true;
        }
    }
    return fired;
}

// Mixes up to `frames` frames of the voice from pos into the accumulator, moving
// pos; the frames mixed. ended: a voice that does not loop ran out.
template <SampleCoding C>
std::uint64_t mixFramesLocked(const Voice& v, float* acc, std::uint64_t frames, std::uint64_t step,
                              std::uint64_t& pos, bool& ended)
{
    const BYTE* data = v.memory->data();
    const FrameFormat& f = v.format;
    // Buffer length in the cursor's fixed-point units. On entry the cursor must lie below it,
    // since its upper 32 bits index the sample memory directly.
    const std::uint64_t wrap = static_cast<std::uint64_t>(v.frames) << 32;
    const float gl = v.gainLeft;
    const float gr = v.gainRight;
    std::uint64_t mixed = 0;
    while (mixed < frames) {
        DWORD index = static_cast<DWORD>(pos >> 32);
        DWORD fraction = static_cast<DWORD>(pos & 0xFFFFFFFF);
        float left, right;
        frameAt<C>(f, data, index, left, right);
        if (fraction != 0) {
            DWORD next = index + 1;
            // Past the last frame a looping voice blends towards frame 0, so the seam is smooth.
            // One that does not loop holds its last frame rather than read beyond the buffer.
            if (next >= v.frames) next = v.looping ? 0 : index;
            float t = static_cast<float>(fraction) * (1.0f / 4294967296.0f);
            float nextLeft, nextRight;
            frameAt<C>(f, data, next, nextLeft, nextRight);
            left += (nextLeft - left) * t;
            right += (nextRight - right) * t;
        }
        acc[mixed * 2] += left * gl;
        acc[mixed * 2 + 1] += right * gr;
        ++mixed;
        pos += step;
        if (pos >= wrap) {
            if (v.looping) {
                // Subtracting the length, rather than setting 0, keeps the fraction, so looping
                // does not shift the timing.
                pos -= wrap;
            } else {
                ended = true;
                break;
            }
        }
    }
    return mixed;
}

// Mixes frames of one voice into the accumulator; true when a notification fired.
bool mixVoiceLocked(Voice& v, float* acc, std::uint64_t frames, DWORD outRate)
{
    const std::uint64_t step = stepOf(v, outRate);
    const std::uint64_t start = v.position;
    const DWORD startFrame = static_cast<DWORD>(start >> 32);
    std::uint64_t pos = start;
    std::uint64_t mixed = 0;
    bool ended = false;
    // The coding is chosen once per voice and pass, so the inner loop is compiled for one sample
    // format and does not branch on it for each sample.
    switch (v.format.coding) {
    case SampleCoding::Unsigned8:
        mixed = mixFramesLocked<SampleCoding::Unsigned8>(v, acc, frames, step, pos, ended);
        break;
    case SampleCoding::Signed16:
        mixed = mixFramesLocked<SampleCoding::Signed16>(v, acc, frames, step, pos, ended);
        break;
    case SampleCoding::Signed24:
        mixed = mixFramesLocked<SampleCoding::Signed24>(v, acc, frames, step, pos, ended);
        break;
    case SampleCoding::Signed32:
        mixed = mixFramesLocked<SampleCoding::Signed32>(v, acc, frames, step, pos, ended);
        break;
    case SampleCoding::Float32:
        mixed = mixFramesLocked<SampleCoding::Float32>(v, acc, frames, step, pos, ended);
        break;
    }
    // Frames whose bytes have been played, counted without wrapping.
    std::uint64_t consumed =
        ended ? v.frames - startFrame : ((start + mixed * step) >> 32) - startFrame;
    bool fired = false;
    for (const DSBPOSITIONNOTIFY& n : v.notifications) {
        if (n.dwOffset == DSBPN_OFFSETSTOP) continue;
        if (distanceTo(v, n.dwOffset, startFrame) < consumed) {
            SetEvent(n.hEventNotify);
            fired = true;
        }
    }
    if (ended) {
        v.playing = false;
        v.position = 0;
        // The call stands first so that || cannot skip it when a position notification has already
        // fired.
        fired = fireStopNotificationsLocked(v) || fired;
    } else {
        v.position = pos;
    }
    return fired;
}

}  // namespace

bool mixLocked(std::int16_t* out, std::uint64_t frames)
{
    MixerState& s = state();
    // Two floats per frame, left then right, cleared because voices add to what is there.
    s.accumulator.assign(frames * 2, 0.0f);
    bool fired = false;
    for (const auto& voice : s.voices) {
        Voice& v = *voice;
        if (!v.playing || v.lost || v.frames == 0) continue;
        // mixVoiceLocked comes before fired for the same reason: the voice must be mixed even if
        // an earlier one already fired.
        fired = mixVoiceLocked(v, s.accumulator.data(), frames, s.rate) || fired;
    }
    for (std::uint64_t i = 0; i < frames * 2; ++i) {
        float x = s.accumulator[i];
        // Clamped before the conversion, since loud voices can add up to more than a 16-bit sample
        // holds; wrapping would turn a peak into a loud click.
        if (x > 32767.0f) x = 32767.0f;
        if (x < -32768.0f) x = -32768.0f;
        out[i] = static_cast<std::int16_t>(std::lrintf(x));
    }
    return fired;
}

// Output frames until the next notification or end of any playing voice.
std::uint64_t framesUntilNextEventLocked(std::uint64_t limit)
{
    const MixerState& s = state();
    std::uint64_t best = limit;
    for (const auto& voice : s.voices) {
        const Voice& v = *voice;
        if (!v.playing || v.lost || v.frames == 0) continue;
        std::uint64_t step = stepOf(v, s.rate);
        std::uint64_t startFrame = v.position >> 32;
        for (const DSBPOSITIONNOTIFY& n : v.notifications) {
            if (n.dwOffset == DSBPN_OFFSETSTOP) continue;
            std::uint64_t d = distanceTo(v, n.dwOffset, static_cast<DWORD>(startFrame));
            best = std::min(best, outputFramesToPass(v.position, step, startFrame, d));
        }
        if (!v.looping) {
            // The end of the voice is treated as passing its last frame, which is when
            // mixFramesLocked reports it as ended.
            std::uint64_t d = v.frames - 1 - startFrame;
            best = std::min(best, outputFramesToPass(v.position, step, startFrame, d));
        }
    }
    // At least one frame, so a caller that loops on this count makes progress even with a limit of
    // 0.
    return best == 0 ? 1 : best;
}

void mixInto(std::int16_t* out, std::uint64_t frames)
{
    std::lock_guard<std::mutex> guard(state().lock);
    mixLocked(out, frames);
}

std::mutex& mixerLock() { return state().lock; }

void addVoiceLocked(const std::shared_ptr<Voice>& voice) { state().voices.push_back(voice); }

void removeVoiceLocked(const Voice* voice)
{
    auto& voices = state().voices;
    voices.erase(std::remove_if(voices.begin(), voices.end(), [voice](const auto& v) { return v.get() == voice; }),
                 voices.end());
}

// Stops without moving the cursor, unlike a voice that runs out, which goes back to 0. A voice
// that is already stopped signals nothing, so stopping twice does not fire the events again.
void stopVoiceLocked(Voice& voice)
{
    if (!voice.playing) return;
    voice.playing = false;
    fireStopNotificationsLocked(voice);
}

void updateGainsLocked(Voice& voice)
{
    auto attenuation = [](LONG hundredthsOfDecibel) -> float {
        if (hundredthsOfDecibel <= DSBVOLUME_MIN) return 0.0f;
        if (hundredthsOfDecibel >= 0) return 1.0f;
        // Hundredths of a decibel to an amplitude factor: -600 is -6 dB, 10 to the power -0.3,
        // about 0.5. At DSBVOLUME_MIN the branch above gives full silence instead of a tiny
        // remainder.
        return static_cast<float>(std::pow(10.0, hundredthsOfDecibel / 2000.0));
    };
    float gain = attenuation(voice.volume);
    // Pan attenuates the side opposite to it.
    voice.gainLeft = gain * (voice.pan > 0 ? attenuation(-voice.pan) : 1.0f);
    voice.gainRight = gain * (voice.pan < 0 ? attenuation(voice.pan) : 1.0f);
}

HRESULT openOutput()
{
    MixerState& s = state();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.devices > 0) {
            ++s.devices;
            return DS_OK;
        }
    }
    // The lock is not held across open and start: anything they run that takes it, such as
    // mixInto, would otherwise block. A failed open leaves the device count unchanged.
    backend::AudioOutput& output = backend::audioOutput();
    DWORD rate = 0;
    HRESULT result = output.open(&rate);
    if (result != DS_OK) return result;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.output = &output;
        // The rate is stored before start, so the first mix already computes its steps from it.
        s.rate = rate;
        ++s.devices;
    }
    output.start();
    return DS_OK;
}

void closeOutput()
{
    MixerState& s = state();
    backend::AudioOutput* output = nullptr;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.devices == 0) return;
        if (--s.devices > 0) return;
        // The pointer is taken and cleared under the lock, but close runs after it is released, so
        // a mix still waiting for the lock can finish.
        output = s.output;
        s.output = nullptr;
    }
    if (output != nullptr) output->close();
}

DWORD outputRateLocked() { return state().rate; }

// Changes the mixing rate if the offer comes from the open output or if none is open; an offer
// from another output is ignored. Cursors are in source frames, so playing voices keep their place
// and just take a new step.
void offerRateLocked(const backend::AudioOutput* output, DWORD framesPerSecond)
{
    MixerState& s = state();
    if (s.output == nullptr || s.output == output) s.rate = framesPerSecond;
}

DWORD outputRate()
{
    std::lock_guard<std::mutex> guard(state().lock);
    return state().rate;
}

bool advanceFrames(std::uint64_t frames) { return backend::audioOutput().advance(frames); }

bool advanceMilliseconds(double milliseconds)
{
    DWORD rate = outputRate();
    if (milliseconds <= 0) return advanceFrames(0);
    // Rounded to the nearest frame: 10 ms at 44100 Hz is 441 frames. Each call rounds on its own,
    // so many tiny steps can drift from one long one.
    return advanceFrames(static_cast<std::uint64_t>(std::llround(milliseconds * rate / 1000.0)));
}

// Marks each voice as lost, stops it with its stop events and overwrites its samples with silence.
// Mixing skips a voice while lost is set, even if playing is turned on again.
void loseBuffers()
{
    std::lock_guard<std::mutex> guard(state().lock);
    for (const auto& voice : state().voices) {
        voice->lost = true;
        stopVoiceLocked(*voice);
        std::fill(voice->memory->begin(), voice->memory->end(), silenceOf(voice->format));
    }
}

int bufferCount()
{
    std::lock_guard<std::mutex> guard(state().lock);
    return static_cast<int>(state().voices.size());
}

}  // namespace platform::audio
