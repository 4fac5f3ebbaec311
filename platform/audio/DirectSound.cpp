#include "platform/DirectSound.h"

#include "platform/audio/AudioMixer.h"
#include "platform/FaultRegistry.h"
#include "platform/Threads.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using platform::audio::Voice;

constexpr HRESULT DSERR_UNSUPPORTED = E_NOTIMPL;

// True when the named fault is armed for this call; result receives the HRESULT to give.
bool faulted(const char* point, HRESULT* result, HRESULT byDefault = DSERR_GENERIC)
{
    long code = platform::faults::kDefaultCode;
    if (!platform::faults::hit(point, &code)) return false;
    *result = code == platform::faults::kDefaultCode ? byDefault : static_cast<HRESULT>(code);
    return true;
}

class Notify final : public IDirectSoundNotify {
public:
    explicit Notify(std::shared_ptr<Voice> shared) : voice(std::move(shared)) {}

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return DSERR_INVALIDPARAM;
        *object = nullptr;
        if (!(iid == IID_IDirectSoundNotify)) return DSERR_NOINTERFACE;
        AddRef();
        *object = static_cast<IDirectSoundNotify*>(this);
        return DS_OK;
    }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override
    {
        ULONG left = --references;
        if (left == 0) delete this;
        return left;
    }

    HRESULT SetNotificationPositions(DWORD count, LPCDSBPOSITIONNOTIFY positions) override
    {
        HRESULT hr;
        if (faulted("IDirectSoundNotify::SetNotificationPositions", &hr)) return hr;
        if (count > 0 && positions == nullptr) return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> guard(platform::audio::mixerLock());
        if (voice->playing) return DSERR_INVALIDCALL;
        for (DWORD i = 0; i < count; ++i) {
            if (positions[i].dwOffset != DSBPN_OFFSETSTOP && positions[i].dwOffset >= voice->bytes) {
                return DSERR_INVALIDPARAM;
            }
        }
        voice->notifications.assign(positions, positions + count);
        return DS_OK;
    }

private:
    ~Notify() = default;
    std::atomic<ULONG> references{1};
    std::shared_ptr<Voice> voice;
};

class SoundBuffer final : public IDirectSoundBuffer8 {
public:
    explicit SoundBuffer(std::shared_ptr<Voice> shared) : voice(std::move(shared)) {}

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return DSERR_INVALIDPARAM;
        *object = nullptr;
        HRESULT hr;
        if (faulted("IDirectSoundBuffer::QueryInterface", &hr)) return hr;
        if (iid == IID_IDirectSoundBuffer || iid == IID_IDirectSoundBuffer8) {
            AddRef();
            *object = static_cast<IDirectSoundBuffer8*>(this);
            return DS_OK;
        }
        if (iid == IID_IDirectSoundNotify) {
            if ((voice->flags & DSBCAPS_CTRLPOSITIONNOTIFY) == 0) return DSERR_NOINTERFACE;
            *object = static_cast<IDirectSoundNotify*>(new Notify(voice));
            return DS_OK;
        }
        return DSERR_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override
    {
        ULONG left = --references;
        if (left == 0) {
            {
                std::lock_guard<std::mutex> guard(platform::audio::mixerLock());
                platform::audio::removeVoiceLocked(voice.get());
                voice->playing = false;
            }
            delete this;
        }
        return left;
    }

    HRESULT GetCurrentPosition(LPDWORD playCursor, LPDWORD writeCursor) override
    {
        std::lock_guard<std::mutex> guard(platform::audio::mixerLock());
        DWORD frame = static_cast<DWORD>(voice->position >> 32);
        if (playCursor != nullptr) *playCursor = frame * voice->format.blockAlign;
        if (writeCursor != nullptr) {
            DWORD lead = 0;
            if (voice->playing) {
                // The mixer reads a little ahead of what is heard: 10 ms of the buffer's rate.
                lead = std::max<DWORD>(1, voice->format.rate / 100);
                if (lead >= voice->frames) lead = voice->frames - 1;
            }
            *writeCursor = (frame + lead) % voice->frames * voice->format.blockAlign;
        }
        return DS_OK;
    }

    HRESULT GetVolume(LONG* volume) override
    {
        if (volume == nullptr) return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> guard(platform::audio::mixerLock());
        if ((voice->flags & DSBCAPS_CTRLVOLUME) == 0) return DSERR_CONTROLUNAVAIL;
        *volume = voice->volume;
        return DS_OK;
    }

    HRESULT GetPan(LONG* pan) override
    {
        if (pan == nullptr) return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> guard(platform::audio::mixerLock());
        if ((voice->flags & DSBCAPS_CTRLPAN) == 0) return DSERR_CONTROLUNAVAIL;
        *pan = voice->pan;
        return DS_OK;
    }

    HRESULT GetFrequency(LPDWORD frequency) override
    {
        if (frequency == nullptr) return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> guard(platform::audio::mixerLock());
        if ((voice->flags & DSBCAPS_CTRLFREQUENCY) == 0) return DSERR_CONTROLUNAVAIL;
        *frequency = voice->frequency != 0 ? voice->frequency : voice->format.rate;
        return DS_OK;
    }

    HRESULT GetStatus(LPDWORD status) override
    {
        if (status == nullptr) return DSERR_INVALIDPARAM;
        *status = 0;
        HRESULT hr;
        if (faulted("IDirectSoundBuffer::GetStatus", &hr)) return hr;
        std::lock_guard<std::mutex> guard(platform::audio::mixerLock());
        if (voice->playing) *status |= DSBSTATUS_PLAYING | (voice->looping ? DSBSTATUS_LOOPING : 0);
        if (voice->lost) *status |= DSBSTATUS_BUFFERLOST;
        return DS_OK;
    }

    // The caller writes into pieces of its own; Unlock copies them into the
    // buffer's memory under the mixer lock, so the mixer never reads bytes
    // that are being written.
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* audio1, LPDWORD bytes1, LPVOID* audio2, LPDWORD bytes2,
                 DWORD flags) override
    {
        if (audio1 == nullptr || bytes1 == nullptr) return DSERR_INVALIDPARAM;
        *audio1 = nullptr;
        *bytes1 = 0;
        if (audio2 != nullptr) *audio2 = nullptr;
        if (bytes2 != nullptr) *bytes2 = 0;
        HRESULT hr;
        if (faulted("IDirectSoundBuffer::Lock", &hr)) return hr;
        if (platform::faults::hit("IDirectSoundBuffer::Lock.hold")) platform::threads::holdUntilReleased();
        std::lock_guard<std::mutex> guard(platform::audio::mixerLock());
        Voice& v = *voice;
        if (v.lost) return DSERR_BUFFERLOST;
        if ((flags & DSBLOCK_FROMWRITECURSOR) != 0) {
            DWORD frame = static_cast<DWORD>(v.position >> 32);
            DWORD lead = v.playing ? std::min<DWORD>(std::max<DWORD>(1, v.format.rate / 100), v.frames - 1) : 0;
            offset = (frame + lead) % v.frames * v.format.blockAlign;
        }
        if ((flags & DSBLOCK_ENTIREBUFFER) != 0) bytes = v.bytes;
        if (offset >= v.bytes || bytes == 0 || bytes > v.bytes) return DSERR_INVALIDPARAM;
        DWORD first = std::min(bytes, v.bytes - offset);
        DWORD second = (audio2 != nullptr && bytes2 != nullptr) ? bytes - first : 0;
        auto record = std::make_unique<LockRecord>();
        record->firstOffset = offset;
        record->first.assign(v.memory->begin() + offset, v.memory->begin() + offset + first);
        record->second.assign(v.memory->begin(), v.memory->begin() + second);
        *audio1 = record->first.data();
        *bytes1 = first;
        if (second > 0) {
            *audio2 = record->second.data();
            *bytes2 = second;
        }
        locks.push_back(std::move(record));
        return DS_OK;
    }

    HRESULT Unlock(LPVOID audio1, DWORD bytes1, LPVOID audio2, DWORD bytes2) override
    {
        std::lock_guard<std::mutex> guard(platform::audio::mixerLock());
        auto it = std::find_if(locks.begin(), locks.end(),
                               [audio1](const auto& r) { return r->first.data() == audio1; });
        if (audio1 == nullptr || it == locks.end()) return DSERR_INVALIDPARAM;
        LockRecord& r = **it;
        Voice& v = *voice;
        // Memory of a buffer lost meanwhile is gone; what was written is dropped.
        if (!v.lost) {
            std::memcpy(v.memory->data() + r.firstOffset, r.first.data(), std::min<size_t>(bytes1, r.first.size()));
            if (audio2 != nullptr && audio2 == r.second.data()) {
                std::memcpy(v.memory->data(), r.second.data(), std::min<size_t>(bytes2, r.second.size()));
            }
        }
        locks.erase(it);
        return DS_OK;
    }

    HRESULT Play(DWORD /*reserved*/, DWORD /*priority*/, DWORD flags) override
    {
        HRESULT hr;
        if (faulted("IDirectSoundBuffer::Play", &hr)) return hr;
        std::lock_guard<std::mutex> guard(platform::audio::mixerLock());
        if (voice->lost) return DSERR_BUFFERLOST;
        voice->playing = true;
        voice->looping = (flags & DSBPLAY_LOOPING) != 0;
        return DS_OK;
    }

    HRESULT SetCurrentPosition(DWORD position) override
    {
        std::lock_guard<std::mutex> guard(platform::audio::mixerLock());
        if (position >= voice->bytes) return DSERR_INVALIDPARAM;
        voice->position = static_cast<std::uint64_t>(position / voice->format.blockAlign) << 32;
        return DS_OK;
    }

    HRESULT SetVolume(LONG volume) override
    {
        std::lock_guard<std::mutex> guard(platform::audio::mixerLock());
        if ((voice->flags & DSBCAPS_CTRLVOLUME) == 0) return DSERR_CONTROLUNAVAIL;
        if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
        voice->volume = volume;
        platform::audio::updateGainsLocked(*voice);
        return DS_OK;
    }

    HRESULT SetPan(LONG pan) override
    {
        std::lock_guard<std::mutex> guard(platform::audio::mixerLock());
        if ((voice->flags & DSBCAPS_CTRLPAN) == 0) return DSERR_CONTROLUNAVAIL;
        if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
        voice->pan = pan;
        platform::audio::updateGainsLocked(*voice);
        return DS_OK;
    }

    HRESULT SetFrequency(DWORD frequency) override
    {
        std::lock_guard<std::mutex> guard(platform::audio::mixerLock());
        if ((voice->flags & DSBCAPS_CTRLFREQUENCY) == 0) return DSERR_CONTROLUNAVAIL;
        if (frequency != DSBFREQUENCY_ORIGINAL && (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX)) {
            return DSERR_INVALIDPARAM;
        }
        voice->frequency = frequency;
        return DS_OK;
    }

    HRESULT Stop() override
    {
        std::lock_guard<std::mutex> guard(platform::audio::mixerLock());
        platform::audio::stopVoiceLocked(*voice);
        return DS_OK;
    }

    HRESULT Restore() override
    {
        HRESULT hr;
        if (faulted("IDirectSoundBuffer::Restore", &hr, DSERR_BUFFERLOST)) return hr;
        std::lock_guard<std::mutex> guard(platform::audio::mixerLock());
        voice->lost = false;
        return DS_OK;
    }

    const std::shared_ptr<Voice>& state() const { return voice; }

private:
    struct LockRecord {
        DWORD firstOffset = 0;
        std::vector<BYTE> first;
        std::vector<BYTE> second;
    };

    ~SoundBuffer() = default;
    std::atomic<ULONG> references{1};
    std::shared_ptr<Voice> voice;
    std::vector<std::unique_ptr<LockRecord>> locks;  // guarded by the mixer lock
};

class Device final : public IDirectSound8 {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return DSERR_INVALIDPARAM;
        *object = nullptr;
        if (!(iid == IID_IDirectSound8)) return DSERR_NOINTERFACE;
        AddRef();
        *object = static_cast<IDirectSound8*>(this);
        return DS_OK;
    }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override
    {
        ULONG left = --references;
        if (left == 0) {
            platform::audio::closeOutput();
            delete this;
        }
        return left;
    }

    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC description, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN outer) override
    {
        if (buffer == nullptr || description == nullptr || outer != nullptr) return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        HRESULT hr;
        if (faulted("IDirectSound8::CreateSoundBuffer", &hr)) return hr;
        const DSBUFFERDESC& d = *description;
        if (d.dwSize != sizeof(DSBUFFERDESC)) return DSERR_INVALIDPARAM;
        if ((d.dwFlags & DSBCAPS_PRIMARYBUFFER) != 0) return DSERR_UNSUPPORTED;
        platform::audio::FrameFormat f;
        if ((hr = platform::audio::describeFormat(d.lpwfxFormat, &f)) != DS_OK) return hr;
        if ((d.dwFlags & DSBCAPS_CTRL3D) != 0 && f.channels != 1) return DSERR_INVALIDPARAM;
        if (d.dwBufferBytes < DSBSIZE_MIN || d.dwBufferBytes > DSBSIZE_MAX) return DSERR_INVALIDPARAM;
        // Only whole sample frames can be played.
        if (d.dwBufferBytes % f.blockAlign != 0) return DSERR_INVALIDPARAM;
        auto voice = std::make_shared<Voice>();
        voice->memory = std::make_shared<std::vector<BYTE>>(d.dwBufferBytes, platform::audio::silenceOf(f));
        voice->format = f;
        voice->flags = d.dwFlags;
        voice->bytes = d.dwBufferBytes;
        voice->frames = d.dwBufferBytes / f.blockAlign;
        {
            std::lock_guard<std::mutex> guard(platform::audio::mixerLock());
            platform::audio::updateGainsLocked(*voice);
            platform::audio::addVoiceLocked(voice);
        }
        *buffer = new SoundBuffer(voice);
        return DS_OK;
    }

    HRESULT GetCaps(LPDSCAPS caps) override
    {
        HRESULT hr;
        if (faulted("IDirectSound8::GetCaps", &hr)) return hr;
        if (caps == nullptr || caps->dwSize != sizeof(DSCAPS)) return DSERR_INVALIDPARAM;
        std::memset(caps, 0, sizeof(DSCAPS));
        caps->dwSize = sizeof(DSCAPS);
        caps->dwFlags = DSCAPS_PRIMARYMONO | DSCAPS_PRIMARYSTEREO | DSCAPS_PRIMARY8BIT | DSCAPS_PRIMARY16BIT |
                        DSCAPS_CONTINUOUSRATE | DSCAPS_SECONDARYMONO | DSCAPS_SECONDARYSTEREO |
                        DSCAPS_SECONDARY8BIT | DSCAPS_SECONDARY16BIT;
        caps->dwMinSecondarySampleRate = DSBFREQUENCY_MIN;
        caps->dwMaxSecondarySampleRate = DSBFREQUENCY_MAX;
        caps->dwPrimaryBuffers = 1;
        return DS_OK;
    }

    HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate) override
    {
        if (duplicate == nullptr) return DSERR_INVALIDPARAM;
        *duplicate = nullptr;
        HRESULT hr;
        if (faulted("IDirectSound8::DuplicateSoundBuffer", &hr)) return hr;
        auto* source = dynamic_cast<SoundBuffer*>(original);
        if (source == nullptr) return DSERR_INVALIDPARAM;
        auto voice = std::make_shared<Voice>();
        {
            std::lock_guard<std::mutex> guard(platform::audio::mixerLock());
            const Voice& from = *source->state();
            if (from.lost) return DSERR_BUFFERLOST;
            voice->memory = from.memory;
            voice->format = from.format;
            voice->flags = from.flags;
            voice->bytes = from.bytes;
            voice->frames = from.frames;
            voice->frequency = from.frequency;
            voice->volume = from.volume;
            voice->pan = from.pan;
            platform::audio::updateGainsLocked(*voice);
            platform::audio::addVoiceLocked(voice);
        }
        *duplicate = new SoundBuffer(voice);
        return DS_OK;
    }

    HRESULT SetCooperativeLevel(HWND /*window*/, DWORD level) override
    {
        HRESULT hr;
        if (faulted("IDirectSound8::SetCooperativeLevel", &hr)) return hr;
        if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
        cooperativeLevel = level;
        return DS_OK;
    }

private:
    ~Device() = default;
    std::atomic<ULONG> references{1};
    DWORD cooperativeLevel = 0;
};

}  // namespace

HRESULT DirectSoundCreate8(LPCGUID device, LPDIRECTSOUND8* directSound, LPUNKNOWN outer)
{
    if (directSound == nullptr || outer != nullptr) return DSERR_INVALIDPARAM;
    *directSound = nullptr;
    if (device != nullptr) return DSERR_NODRIVER;
    HRESULT hr;
    if (faulted("DirectSoundCreate8", &hr)) return hr;
    if ((hr = platform::audio::openOutput()) != DS_OK) return hr;
    *directSound = new Device;
    return DS_OK;
}
