/*
 * Implements an audio output without a device: advance mixes the requested frames, optionally
 * records them, and moves the virtual clock by the time they would have taken. It works in pieces
 * that end at the next mixer event, so threads woken by a notification can react before more is
 * mixed. The rate, frame count and capture buffer are shared with the test controls at the end and
 * are guarded by the mixer lock.
 */
#include "platform/headless/NullAudio.h"

#include "platform/Threads.h"
#include "platform/TimeServices.h"
#include "platform/audio/AudioMixer.h"
#include "platform/headless/HeadlessBackEnd.h"

#include <algorithm>
#include <mutex>

namespace platform::headless {
namespace {

// Largest piece the null output mixes at once.
constexpr std::uint64_t kChunkFrames = 4096;

// Guarded by the mixer lock.
struct NullOutputState {
    DWORD rate = 44100;
    std::uint64_t framesPlayed = 0;  // the virtual cursor, for moving the clock without drift
    bool capturing = false;
    std::vector<std::int16_t> capture;
};

NullOutputState& state()
{
    static NullOutputState* instance = new NullOutputState;  // never destroyed (used by late destructors)
    return *instance;
}

class NullAudioOutput final : public backend::AudioOutput {
public:
    HRESULT open(DWORD* rate) override
    {
        std::lock_guard<std::mutex> guard(audio::mixerLock());
        *rate = state().rate;
        return DS_OK;
    }

    // Nothing runs by itself; playback moves only through advance.
    void start() override {}
    void close() override {}

    bool advance(std::uint64_t frames) override
    {
        NullOutputState& s = state();
        std::vector<std::int16_t> out;
        while (frames > 0) {
            std::uint64_t n;
            bool fired;
            std::int64_t elapsed;
            {
                std::lock_guard<std::mutex> guard(audio::mixerLock());
                // At most 4096 frames, and fewer when an event comes sooner, so the event falls at
                // the end of the piece.
                n = audio::framesUntilNextEventLocked(std::min(frames, kChunkFrames));
                out.resize(n * 2);
                fired = audio::mixLocked(out.data(), n);
                if (s.capturing) s.capture.insert(s.capture.end(), out.begin(), out.end());
                const DWORD rate = audio::outputRateLocked();
                std::uint64_t before = s.framesPlayed;
                s.framesPlayed += n;
                // Subtracts two rounded totals instead of rounding each piece, so the error does
                // not build up. At 44,100 Hz the first single frame gives 22,675 ns and the second
                // 45,351 - 22,675 = 22,676.
                elapsed = static_cast<std::int64_t>(s.framesPlayed * 1000000000ull / rate -
                                                    before * 1000000000ull / rate);
            }
            // Done after the mixer lock is released, so that threads woken by the clock or a
            // notification can take it while this one waits.
            clock::advanceNanoseconds(elapsed);
            if (fired) threads::waitUntilSettled();
            frames -= n;
        }
        return true;
    }
};

}  // namespace

backend::AudioOutput& audioOutput()
{
    static NullAudioOutput* instance = new NullAudioOutput;  // never destroyed (used by late destructors)
    return *instance;
}

}  // namespace platform::headless

namespace platform::audio {

void setNullOutputRate(DWORD framesPerSecond)
{
    std::lock_guard<std::mutex> guard(mixerLock());
    // A rate of 0 selects the default, which also keeps the division in advance away from zero.
    headless::state().rate = framesPerSecond == 0 ? 44100 : framesPerSecond;
    offerRateLocked(&headless::audioOutput(), headless::state().rate);
}

void startCapture()
{
    std::lock_guard<std::mutex> guard(mixerLock());
    // Frames from an earlier capture that were not taken are discarded.
    headless::state().capture.clear();
    headless::state().capturing = true;
}

void stopCapture()
{
    // What was recorded stays available to takeCapture until the next startCapture.
    std::lock_guard<std::mutex> guard(mixerLock());
    headless::state().capturing = false;
}

std::vector<std::int16_t> takeCapture()
{
    std::lock_guard<std::mutex> guard(mixerLock());
    std::vector<std::int16_t> taken;
    // Swapping empties the buffer without ending a running capture, so successive calls return
    // successive stretches.
    taken.swap(headless::state().capture);
    return taken;
}

}  // namespace platform::audio
