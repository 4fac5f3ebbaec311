// The mixer behind DirectSound: every playing buffer's frames are read in its
// own format (platform/audio/FrameFormat.h) and mixed down to stereo, resampled
// from its rate to the output rate (linear interpolation), scaled by its volume
// and pan, summed and clipped to 16-bit stereo.
//
// The mixed sound goes to the back end's audio output: SDL's audio device on
// the desktop (any SDL driver, e.g. the disk driver with SDL_AUDIODRIVER=disk),
// the null output headless (platform/headless/NullAudio.h).
#pragma once

#include "platform/audio/FrameFormat.h"
#include "platform/DirectSound.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::backend {
class AudioOutput;
}

namespace platform::audio {

// One secondary buffer as the mixer sees it; every field is guarded by the mixer lock.
// Duplicated buffers share the memory block.
struct Voice {
    std::shared_ptr<std::vector<BYTE>> memory;
    FrameFormat format;
    DWORD flags = 0;
    DWORD bytes = 0;
    DWORD frames = 0;
    bool playing = false;
    bool looping = false;
    bool lost = false;
    std::uint64_t position = 0;  // in frames, 32.32 fixed point
    DWORD frequency = 0;         // 0: the format's rate
    LONG volume = 0;
    LONG pan = 0;
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    std::vector<DSBPOSITIONNOTIFY> notifications;
};

// The lock that guards every Voice and the mixer's own state.
std::mutex& mixerLock();
void addVoiceLocked(const std::shared_ptr<Voice>& voice);
void removeVoiceLocked(const Voice* voice);
// Stops a voice, signalling its stop notifications.
void stopVoiceLocked(Voice& voice);
// Recomputes the channel gains from volume and pan.
void updateGainsLocked(Voice& voice);
// The output is opened by the first device and closed with the last.
HRESULT openOutput();
void closeOutput();
DWORD outputRateLocked();

// For the outputs: mixes the next frames (interleaved left, right) of every
// playing voice into out and moves their cursors; true when a position or stop
// notification was signalled.
bool mixLocked(std::int16_t* out, std::uint64_t frames);
// The same, taking the mixer lock (an audio device's callback).
void mixInto(std::int16_t* out, std::uint64_t frames);
// Output frames (at most limit, at least 1) until the next notification or the
// end of a voice that does not loop.
std::uint64_t framesUntilNextEventLocked(std::uint64_t limit);
// An output's rate becomes the mixer's when that output is open or none is.
void offerRateLocked(const backend::AudioOutput* output, DWORD framesPerSecond);

// Test controls.

DWORD outputRate();
// Plays the back end's audio output for the given time: the null output mixes
// at once; false for a device that plays by itself.
bool advanceFrames(std::uint64_t frames);
bool advanceMilliseconds(double milliseconds);
// Marks every buffer lost (as when another program takes the device): playing
// buffers stop, their memory is cleared, Lock and Play fail until Restore.
void loseBuffers();
// Buffers that exist (created and not yet released).
int bufferCount();
// True while SDL's audio device is open (platform/sdl).
bool usesSdl();

}  // namespace platform::audio
