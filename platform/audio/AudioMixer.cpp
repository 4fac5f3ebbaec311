#include "platform/audio/AudioMixer.h"

#include "platform/Threads.h"
#include "platform/core/BackEnd.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::audio {
namespace {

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

inline float sampleAt(const Voice& v, const BYTE* data, DWORD frame, int channel)
{
    int c = v.channels == 1 ? 0 : channel;
    if (v.bitsPerSample == 8) {
        return static_cast<float>((static_cast<int>(data[frame * v.blockAlign + c]) - 128) * 256);
    }
    std::int16_t s;
    std::memcpy(&s, data + frame * v.blockAlign + c * 2, 2);
    return static_cast<float>(s);
}

std::uint64_t stepOf(const Voice& v, DWORD outRate)
{
    DWORD f = v.frequency != 0 ? v.frequency : v.rate;
    std::uint64_t step = (static_cast<std::uint64_t>(f) << 32) / (outRate == 0 ? 1 : outRate);
    return step == 0 ? 1 : step;
}

// Frames from the voice's cursor to the frame that holds the offset (0 when the cursor is on it).
inline DWORD distanceTo(const Voice& v, DWORD offset, DWORD startFrame)
{
    DWORD target = offset / v.blockAlign;
    return target >= startFrame ? target - startFrame : target + v.frames - startFrame;
}

// Output frames until the voice's cursor has passed the frame `distance` frames ahead.
inline std::uint64_t outputFramesToPass(std::uint64_t position, std::uint64_t step, std::uint64_t startFrame,
                                        std::uint64_t distance)
{
    std::uint64_t target = (startFrame + distance + 1) << 32;
    std::uint64_t need = target - position;
    return (need + step - 1) / step;
}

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

// Mixes frames of one voice into the accumulator; true when a notification fired.
bool mixVoiceLocked(Voice& v, float* acc, std::uint64_t frames, DWORD outRate)
{
    const BYTE* data = v.memory->data();
    const std::uint64_t step = stepOf(v, outRate);
    const std::uint64_t start = v.position;
    const DWORD startFrame = static_cast<DWORD>(start >> 32);
    const std::uint64_t wrap = static_cast<std::uint64_t>(v.frames) << 32;
    std::uint64_t pos = start;
    std::uint64_t mixed = 0;
    bool ended = false;
    const float gl = v.gainLeft;
    const float gr = v.gainRight;
    while (mixed < frames) {
        DWORD index = static_cast<DWORD>(pos >> 32);
        DWORD fraction = static_cast<DWORD>(pos & 0xFFFFFFFF);
        float left = sampleAt(v, data, index, 0);
        float right = sampleAt(v, data, index, 1);
        if (fraction != 0) {
            DWORD next = index + 1;
            if (next >= v.frames) next = v.looping ? 0 : index;
            float t = static_cast<float>(fraction) * (1.0f / 4294967296.0f);
            left += (sampleAt(v, data, next, 0) - left) * t;
            right += (sampleAt(v, data, next, 1) - right) * t;
        }
        acc[mixed * 2] += left * gl;
        acc[mixed * 2 + 1] += right * gr;
        ++mixed;
        pos += step;
        if (pos >= wrap) {
            if (v.looping) {
                pos -= wrap;
            } else {
                ended = true;
                break;
            }
        }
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
    s.accumulator.assign(frames * 2, 0.0f);
    bool fired = false;
    for (const auto& voice : s.voices) {
        Voice& v = *voice;
        if (!v.playing || v.lost || v.frames == 0) continue;
        fired = mixVoiceLocked(v, s.accumulator.data(), frames, s.rate) || fired;
    }
    for (std::uint64_t i = 0; i < frames * 2; ++i) {
        float x = s.accumulator[i];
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
            std::uint64_t d = v.frames - 1 - startFrame;
            best = std::min(best, outputFramesToPass(v.position, step, startFrame, d));
        }
    }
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
    backend::AudioOutput& output = backend::audioOutput();
    DWORD rate = 0;
    HRESULT result = output.open(&rate);
    if (result != DS_OK) return result;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.output = &output;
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
        output = s.output;
        s.output = nullptr;
    }
    if (output != nullptr) output->close();
}

DWORD outputRateLocked() { return state().rate; }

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
    return advanceFrames(static_cast<std::uint64_t>(std::llround(milliseconds * rate / 1000.0)));
}

void loseBuffers()
{
    std::lock_guard<std::mutex> guard(state().lock);
    for (const auto& voice : state().voices) {
        voice->lost = true;
        stopVoiceLocked(*voice);
        std::fill(voice->memory->begin(), voice->memory->end(), voice->bitsPerSample == 8 ? 0x80 : 0);
    }
}

int bufferCount()
{
    std::lock_guard<std::mutex> guard(state().lock);
    return static_cast<int>(state().voices.size());
}

}  // namespace platform::audio
