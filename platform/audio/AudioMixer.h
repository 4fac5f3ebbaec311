// The mixer behind DirectSound: every playing buffer is resampled from its own
// rate to the output rate (linear interpolation), scaled by its volume and pan,
// summed and clipped to 16-bit stereo.
//
// Desktop: the mixed sound goes to SDL's audio device (any SDL driver, e.g. the
// disk driver with SDL_AUDIODRIVER=disk). Headless: a null output that plays
// only when a test advances it; advancing stops at every position notification,
// signals it and waits until the refill threads have settled, so what happens
// after each notification is deterministic. The virtual clock moves with it.
#pragma once

#include "platform/DirectSound.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::audio {

// One secondary buffer as the mixer sees it; every field is guarded by the mixer lock.
// Duplicated buffers share the memory block.
struct Voice {
    std::shared_ptr<std::vector<BYTE>> memory;
    WORD channels = 2;
    WORD bitsPerSample = 16;
    WORD blockAlign = 4;
    DWORD rate = 44100;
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

// Test controls.

// Output rate of the null output (44,100 frames per second until changed); takes
// effect at the next open.
void setNullOutputRate(DWORD framesPerSecond);
DWORD outputRate();
// Plays the null output for the given time (headless only; false otherwise).
bool advanceFrames(std::uint64_t frames);
bool advanceMilliseconds(double milliseconds);
// Records every mixed frame (interleaved left, right) until stopped.
void startCapture();
void stopCapture();
std::vector<std::int16_t> takeCapture();
// Marks every buffer lost (as when another program takes the device): playing
// buffers stop, their memory is cleared, Lock and Play fail until Restore.
void loseBuffers();
// Buffers that exist (created and not yet released).
int bufferCount();
// True while SDL's audio device is open.
bool usesSdl();

}  // namespace platform::audio
