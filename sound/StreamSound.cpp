#include "sound/StreamSound.h"

#include "platform/TimeServices.h"
#include "sound/SoundCallLog.h"
#include "sound/SoundDevice.h"

#include <cmath>
#include <cstdint>

StreamSound::Shared::Shared() { InitializeCriticalSection(&lock); }

StreamSound::Shared::~Shared()
{
    // Only the last holder gets here: the stream, or a refill thread it gave up on.
    releaseNotifications();
    if (buffer != nullptr) buffer->Release();
    buffer = nullptr;
    reader.close();
    DeleteCriticalSection(&lock);
}

StreamSound::StreamSound()
    : shared(std::make_shared<Shared>()),
      reader(shared->reader),
      buffer(shared->buffer),
      bufferDesc(shared->bufferDesc),
      format(shared->format),
      notify(shared->notify),
      notifyEvent(shared->notifyEvent),
      stopEvent(shared->stopEvent),
      writeCursor(shared->writeCursor),
      positions(shared->positions),
      segmentSize(shared->segmentSize),
      queued(shared->queued),
      threadDone(shared->threadDone),
      lock(shared->lock),
      waitHandles(shared->waitHandles),
      category(shared->category),
      playing(shared->playing),
      volume(shared->volume),
      pan(shared->pan),
      fade(shared->fade)
{
}

StreamSound::~StreamSound()
{
    release();
    // A refill thread given up on keeps the shared block, and everything in it,
    // until it ends; this stream only lets go of its own reference.
    if (abandonedThread != nullptr) CloseHandle(abandonedThread);
    abandonedThread = nullptr;
}

bool StreamSound::usable()
{
    if (abandonedThread == nullptr) return true;
    DWORD code = 0;
    if (GetExitCodeThread(abandonedThread, &code) && code == STILL_ACTIVE) return false;
    // It has ended at last: clean up after it as a stop would have.
    CloseHandle(abandonedThread);
    abandonedThread = nullptr;
    EnterCriticalSection(&lock);
    releaseNotifications();
    LeaveCriticalSection(&lock);
    return true;
}

void StreamSound::release()
{
    halt();
    if (!usable()) {
        // The buffer, the notifications and the decoder stay in the shared block
        // with the thread that did not end.
        if (device != nullptr) device->unregisterSound(this);
        device = nullptr;
        return;
    }
    if (buffer != nullptr) {
        buffer->Release();
        buffer = nullptr;
    }
    if (device != nullptr) device->unregisterSound(this);
    device = nullptr;
    reader.close();
    name.clear();
}

int StreamSound::open(const char* path, SoundDevice* soundDevice, int soundCategory, int segmentCount,
                      int bufferSeconds)
{
    if (soundlog::observing()) soundlog::record({soundlog::Operation::Open, this, path != nullptr ? path : ""});
    release();
    if (!usable()) return 0;
    device = soundDevice;
    shared->device = soundDevice;
    category = soundCategory;
    segments = segmentCount;
    seconds = bufferSeconds;
    // A failed open registers nothing, so it keeps no device that a later
    // release would call (the device may be gone by then).
    auto fail = [this] {
        reader.close();
        device = nullptr;
        shared->device = nullptr;
        return 0;
    };
    if (!reader.open(path)) return fail();
    // Without segments or time there is no layout (and nothing to divide by).
    if (segments <= 0 || seconds <= 0 || reader.info->channels < 1 || reader.info->rate < 1) {
        return fail();
    }

    format = WAVEFORMATEX{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(reader.info->channels);
    format.nSamplesPerSec = static_cast<DWORD>(reader.info->rate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<WORD>(format.nChannels * 2);
    format.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;
    format.cbSize = 0;

    std::uint64_t total64 = std::uint64_t{static_cast<std::uint32_t>(seconds)} * format.nAvgBytesPerSec;
    if (total64 > DSBSIZE_MAX) return fail();
    auto total = static_cast<DWORD>(total64);
    auto n = static_cast<DWORD>(segments);
    DWORD per = total / n;
    DWORD bufferBytes = total - n * (per % 4);
    // A buffer holds whole sample frames only (at 32 or 8 kHz stereo the size
    // above may end inside one): the part of a frame is left off.
    bufferBytes -= bufferBytes % format.nBlockAlign;
    segmentSize = bufferBytes / n - (bufferBytes / n) % format.nBlockAlign;

    bufferDesc = DSBUFFERDESC{};
    bufferDesc.dwSize = sizeof(DSBUFFERDESC);
    bufferDesc.dwFlags = DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPOSITIONNOTIFY |
                         DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;
    bufferDesc.dwBufferBytes = bufferBytes;
    bufferDesc.lpwfxFormat = &format;
    bufferDesc.guid3DAlgorithm = DS3DALG_DEFAULT;

    if (device == nullptr || device->directSound == nullptr) return fail();
    IDirectSoundBuffer* first = nullptr;
    if (FAILED(device->directSound->CreateSoundBuffer(&bufferDesc, &first, nullptr))) return fail();
    void* buffer8 = nullptr;
    HRESULT hr = first->QueryInterface(IID_IDirectSoundBuffer8, &buffer8);
    first->Release();
    if (FAILED(hr)) return fail();
    buffer = static_cast<IDirectSoundBuffer8*>(buffer8);

    volume = 0;
    pan = 0;
    fade = Fade{};
    device->registerSound(this);
    name = path;
    return 1;
}

int StreamSound::play(int newVolume, int newPan)
{
    if (soundlog::observing()) soundlog::record({soundlog::Operation::Play, this, {}, newVolume, newPan});
    if (!usable() || buffer == nullptr) return 0;
    halt();
    if (!usable()) return 0;
    // No refill thread runs from here until startNotifications creates it.
    if (reader.isOpen) reader.rewind();
    writeCursor = 0;
    queued = 0;
    if (!refillSegments(segments)) return 0;
    if (!startNotifications()) return 0;

    buffer->SetVolume(device->mapVolume(category, newVolume));
    volume = newVolume;
    buffer->SetPan(newPan);
    pan = newPan;
    buffer->SetCurrentPosition(0);
    playing = 1;
    if (FAILED(buffer->Play(0, 0, DSBPLAY_LOOPING))) {
        halt();
        playing = 0;
        return 0;
    }
    return 1;
}

int StreamSound::refillSegments(int count) { return shared->refillSegments(count); }

int StreamSound::Shared::refillSegments(int count)
{
    DWORD bytes = static_cast<DWORD>(count) * segmentSize;
    LPVOID first = nullptr;
    LPVOID second = nullptr;
    DWORD firstBytes = 0;
    DWORD secondBytes = 0;
    HRESULT hr = buffer->Lock(writeCursor, bytes, &first, &firstBytes, &second, &secondBytes, 0);
    if (hr == DSERR_BUFFERLOST) {
        buffer->Restore();
        hr = buffer->Lock(writeCursor, bytes, &first, &firstBytes, &second, &secondBytes, 0);
    }
    if (FAILED(hr)) return 0;
    int ended = reader.read(static_cast<char*>(first), firstBytes);
    if (!ended && second != nullptr) ended = reader.read(static_cast<char*>(second), secondBytes);
    buffer->Unlock(first, firstBytes, second, secondBytes);
    // The segment in which the file ends is not counted.
    if (!ended) {
        writeCursor = (writeCursor + bytes) % bufferDesc.dwBufferBytes;
        queued += count;
    }
    return 1;
}

int StreamSound::startNotifications()
{
    void* object = nullptr;
    if (FAILED(buffer->QueryInterface(IID_IDirectSoundNotify, &object))) return 0;
    notify = static_cast<IDirectSoundNotify*>(object);
    notifyEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    stopEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (notifyEvent == nullptr || stopEvent == nullptr) {
        releaseNotifications();
        return 0;
    }
    waitHandles = {notifyEvent, stopEvent};
    positions.clear();
    for (std::int32_t k = 0; k < segments; ++k) {
        DSBPOSITIONNOTIFY p;
        p.dwOffset = static_cast<DWORD>(k + 1) * segmentSize - 1;
        p.hEventNotify = notifyEvent;
        positions.push_back(p);
    }
    if (FAILED(notify->SetNotificationPositions(static_cast<DWORD>(positions.size()), positions.data()))) {
        releaseNotifications();
        return 0;
    }
    threadDone = 0;
    shared->stopping = false;
    auto* reference = new std::shared_ptr<Shared>(shared);
    thread = CreateThread(nullptr, 0, streamThreadStart, reference, 0, &threadId);
    // Without its refill thread the buffer would loop its first fill for ever.
    if (thread == nullptr) {
        delete reference;
        releaseNotifications();
        return 0;
    }
    return 1;
}

void StreamSound::releaseNotifications() { shared->releaseNotifications(); }

void StreamSound::Shared::releaseNotifications()
{
    if (notify == nullptr) return;
    notify->Release();
    notify = nullptr;
    positions.clear();
    waitHandles.clear();
    if (notifyEvent != nullptr) CloseHandle(notifyEvent);
    if (stopEvent != nullptr) CloseHandle(stopEvent);
    notifyEvent = nullptr;
    stopEvent = nullptr;
}

DWORD StreamSound::streamThreadStart(LPVOID block)
{
    // The thread's own reference: the block outlives the stream if it must.
    std::shared_ptr<Shared> own = std::move(*static_cast<std::shared_ptr<Shared>*>(block));
    delete static_cast<std::shared_ptr<Shared>*>(block);
    return streamThread(*own);
}

DWORD StreamSound::streamThread(Shared& s)
{
    for (;;) {
        if (s.threadDone || s.stopping) return 0;
        DWORD r = MsgWaitForMultipleObjects(static_cast<DWORD>(s.waitHandles.size()), s.waitHandles.data(), FALSE,
                                            INFINITE, QS_ALLINPUT);
        if (r == WAIT_OBJECT_0 + 1) return 0;
        if (r != WAIT_OBJECT_0) continue;
        EnterCriticalSection(&s.lock);
        --s.queued;
        if (!s.refillSegments(1) || s.stopping) {
            // A failed refill, or a stop that came while this one ran (the
            // stream may have given up on this thread meanwhile).
            LeaveCriticalSection(&s.lock);
            return 0;
        }
        if (s.queued <= 0 || s.applyFadeStep()) {
            // Played out, or faded to silence. The owner joins this thread and
            // releases the notifications.
            s.buffer->Stop();
            s.threadDone = 1;
            s.playing = 0;
        }
        LeaveCriticalSection(&s.lock);
    }
}

bool StreamSound::Shared::applyFadeStep()
{
    if ((fade.flags & kVolumeFadeActive) == 0) return false;
    volume += fade.volumeStep;
    if ((fade.volumeStep < 0 && volume <= fade.volumeTarget) || (fade.volumeStep > 0 && volume >= fade.volumeTarget)) {
        volume = fade.volumeTarget;
        fade.flags &= ~kVolumeFadeActive;
    }
    buffer->SetVolume(device->mapVolume(category, volume));
    return volume <= -9600 && (fade.flags & kStopAtSilence) != 0;
}

int StreamSound::stop()
{
    if (soundlog::observing()) soundlog::record({soundlog::Operation::Stop, this, {}});
    return halt();
}

int StreamSound::halt()
{
    if (!usable()) return 1;
    if (notify == nullptr) return 1;
    buffer->Stop();
    if (!stopThread(kStopTries)) return 1;
    EnterCriticalSection(&lock);
    releaseNotifications();
    LeaveCriticalSection(&lock);
    return 1;
}

bool StreamSound::stopThread(int tries)
{
    if (thread == nullptr) return true;
    shared->stopping = true;
    SetEvent(stopEvent);
    // Each try waits on the thread itself for up to 500 ms, so the stop returns
    // as soon as the thread has ended.
    bool ended = false;
    for (int used = 0; used < tries && !ended; ++used) {
        DWORD r = WaitForSingleObject(thread, kStopWaitMilliseconds);
        if (r == WAIT_FAILED) break;
        ended = r == WAIT_OBJECT_0;
    }
    DWORD code = 0;
    if (!ended && GetExitCodeThread(thread, &code) && code == STILL_ACTIVE) {
        // There is no safe way to end a thread from outside: give up on it, and
        // leave everything it may still touch alone until it is seen to have ended.
        abandonedThread = thread;
        thread = nullptr;
        return false;
    }
    CloseHandle(thread);
    thread = nullptr;
    return true;
}

int StreamSound::setVolume(int newVolume)
{
    if (soundlog::observing()) soundlog::record({soundlog::Operation::Volume, this, {}, newVolume});
    if (!usable() || buffer == nullptr) return 0;
    EnterCriticalSection(&lock);
    buffer->SetVolume(device->mapVolume(category, newVolume));
    volume = newVolume;
    LeaveCriticalSection(&lock);
    return 1;
}

int StreamSound::setPan(int newPan)
{
    if (!usable() || buffer == nullptr) return 0;
    EnterCriticalSection(&lock);
    buffer->SetPan(newPan);
    pan = newPan;
    LeaveCriticalSection(&lock);
    return 1;
}

int StreamSound::setLinearVolume(float gain)
{
    if (!usable() || buffer == nullptr) return 0;
    EnterCriticalSection(&lock);
    float v = 2000.0f * std::log10(gain);
    int mapped;
    if (std::isnan(v) || v < -9600.0f) {
        mapped = -9600;
    } else if (v > 0.0f) {
        mapped = 0;
    } else {
        mapped = static_cast<int>(v);
    }
    int result = setVolume(mapped);
    LeaveCriticalSection(&lock);
    return result;
}

void StreamSound::fadeVolumeTo(int target, int step)
{
    if (!usable() || buffer == nullptr) return;
    EnterCriticalSection(&lock);
    fade.volumeTarget = target;
    fade.volumeStep = step;
    fade.flags |= kVolumeFadeActive;
    LeaveCriticalSection(&lock);
}

int StreamSound::fadeOut(int step)
{
    if (!usable() || buffer == nullptr || step >= 0) return 0;
    EnterCriticalSection(&lock);
    fade.volumeStep = step;
    fade.volumeTarget = -9600;
    fade.flags |= kVolumeFadeActive | kStopAtSilence;
    LeaveCriticalSection(&lock);
    return 1;
}

void StreamSound::setLoop(BYTE flag)
{
    if (!usable() || buffer == nullptr) return;
    EnterCriticalSection(&lock);
    reader.loop = flag;
    LeaveCriticalSection(&lock);
}
