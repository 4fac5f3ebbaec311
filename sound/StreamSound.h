// An Ogg Vorbis file streamed through a looping DirectSound buffer of equal
// segments. Each time playback passes the end of a segment the buffer signals
// an event, and the stream's refill thread decodes the next part of the file
// into the segment just played, advances a running fade by one step and stops
// the stream at the end of a file that does not loop, or at silence after a
// fade-out.
//
// Threads: the window's thread calls every operation; the refill thread works
// under the stream's lock, which setVolume, setPan, setLinearVolume,
// fadeVolumeTo, fadeOut and setLoop take too. The decoder is used by the
// window's thread only while no refill thread runs. A refill thread that has
// ended (the stream played out) is joined by the next play, stop or release;
// the notification objects are cleaned up there, never by the thread itself.
// Everything the refill thread touches lives in a shared block that the thread
// keeps alive for itself, so a stream may be destroyed while a thread it gave
// up on is still inside its refill.
#pragma once

#include "platform/DirectSound.h"
#include "platform/Threads.h"
#include "sound/OggFileReader.h"
#include "sound/SoundObject.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SoundDevice;

class StreamSound : public SoundObject {
public:
    static constexpr std::uint32_t kVolumeFadeActive = 0x01;
    static constexpr std::uint32_t kStopAtSilence = 0x04;
    static constexpr int kStopTries = 10;
    static constexpr DWORD kStopWaitMilliseconds = 500;

    struct Fade {
        std::uint32_t flags = 0;
        int volumeStep = 0;
        int volumeTarget = 0;
    };

    // What the refill thread works on. The stream and its refill thread each
    // hold a reference; the last one to let go frees the buffer, the
    // notification objects, the decoder and the lock.
    struct Shared {
        Shared();
        ~Shared();
        Shared(const Shared&) = delete;
        Shared& operator=(const Shared&) = delete;

        // Writes count segments at the write cursor; 0 when the buffer cannot be locked.
        int refillSegments(int count);
        // One fade step; true when silence was reached with stop-at-silence set.
        bool applyFadeStep();
        void releaseNotifications();

        OggFileReader reader;
        IDirectSoundBuffer8* buffer = nullptr;
        DSBUFFERDESC bufferDesc{};
        WAVEFORMATEX format{};
        IDirectSoundNotify* notify = nullptr;
        HANDLE notifyEvent = nullptr;
        HANDLE stopEvent = nullptr;
        std::uint32_t writeCursor = 0;
        std::vector<DSBPOSITIONNOTIFY> positions;
        std::uint32_t segmentSize = 0;
        std::int32_t queued = 0;
        BYTE threadDone = 0;
        CRITICAL_SECTION lock{};
        std::vector<HANDLE> waitHandles;
        std::int32_t category = 0;
        std::atomic<BYTE> playing{0};
        std::int32_t volume = 0;
        std::int32_t pan = 0;
        Fade fade;
        // The device whose volume map the fade steps use (set by open).
        SoundDevice* device = nullptr;
        // Set by stop before it signals the thread: the thread does nothing more
        // once it sees it (it touches neither the device nor the fade again).
        std::atomic<bool> stopping{false};
    };

    StreamSound();
    ~StreamSound() override;
    StreamSound(const StreamSound&) = delete;
    StreamSound& operator=(const StreamSound&) = delete;

    void release() override;
    // Rewinds, fills the whole buffer and starts the refill thread; the buffer
    // always loops, the file's end is decided by the reader's loop bit. A fade
    // armed earlier goes on from the new volume.
    int play(int volume, int pan) override;
    int stop() override;
    int setVolume(int volume) override;
    int setPan(int pan) override;

    int open(const char* path, SoundDevice* device, int category, int segments, int seconds);
    // Volume from a linear gain: 2000 x log10(gain), clamped to -9600..0.
    int setLinearVolume(float gain);
    // Steps the volume towards target by step per played segment.
    void fadeVolumeTo(int target, int step);
    // Steps the volume down to -9600 by step (< 0) per segment, then stops.
    int fadeOut(int step);
    void setLoop(BYTE flag);

    // False while the stream waits for a refill thread that did not answer its
    // stop in time; every operation then does nothing (play and the setters
    // report 0) until that thread is seen to have ended.
    bool usable();

    // Declared first: the fields below that the refill thread shares are its members.
    std::shared_ptr<Shared> shared;
    std::string name;
    OggFileReader& reader;
    SoundDevice* device = nullptr;
    IDirectSoundBuffer8*& buffer;
    DSBUFFERDESC& bufferDesc;
    WAVEFORMATEX& format;
    IDirectSoundNotify*& notify;
    HANDLE thread = nullptr;
    HANDLE& notifyEvent;
    HANDLE& stopEvent;
    DWORD threadId = 0;
    std::uint32_t& writeCursor;
    std::vector<DSBPOSITIONNOTIFY>& positions;
    std::uint32_t& segmentSize;
    std::int32_t& queued;
    BYTE& threadDone;
    CRITICAL_SECTION& lock;
    std::vector<HANDLE>& waitHandles;
    std::int32_t segments = 0;
    std::int32_t seconds = 0;
    std::int32_t& category;
    std::atomic<BYTE>& playing;
    std::int32_t& volume;
    std::int32_t& pan;
    Fade& fade;

    // A refill thread given up on by stop (it is never forced to end).
    HANDLE abandonedThread = nullptr;

private:
    // stop without the report to the sound-call observer (used inside play and release).
    int halt();
    // The thread's routine; its parameter is a reference of its own to the shared block.
    static DWORD streamThreadStart(LPVOID block);
    static DWORD streamThread(Shared& s);
    int refillSegments(int count);
    int startNotifications();
    void releaseNotifications();
    // Signals the stop event and waits on the thread, up to tries x 500 ms, for it
    // to end; false when it did not (the stream is then unusable).
    bool stopThread(int tries);
};
