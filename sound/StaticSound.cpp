/*
 * Loads a whole WAVE file into one DirectSound buffer and replays it from there. load creates the
 * buffer from the reader's format and data size, fills it and registers with the device last; play
 * goes back to the file, through reload and fillBuffer, only when the buffer's memory was lost.
 * release undoes all of it and also serves as the clean-up for a failed fill.
 */
#include "sound/StaticSound.h"

#include "sound/SoundDevice.h"
#include "sound/WaveFileReader.h"

StaticSound::~StaticSound() { release(); }

void StaticSound::release()
{
    if (buffer != nullptr) {
        buffer->Release();
        buffer = nullptr;
    }
    name.clear();
    if (device != nullptr) {
        device->unregisterSound(this);
        device = nullptr;
    }
}

int StaticSound::load(const char* path, SoundDevice* soundDevice, int soundCategory)
{
    // Loading again replaces the earlier sound, which is gone even if the new file fails to open.
    release();
    WaveFileReader reader;
    if (!reader.open(path)) return 0;
    DSBUFFERDESC description{};
    description.dwSize = sizeof(DSBUFFERDESC);
    description.dwFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS;
    description.dwBufferBytes = reader.dataChunk.cksize;
    description.lpwfxFormat = reader.format;
    if (soundDevice == nullptr || soundDevice->directSound == nullptr) return 0;
    if (FAILED(soundDevice->directSound->CreateSoundBuffer(&description, &buffer, nullptr))) {
        buffer = nullptr;
        return 0;
    }
    name = path;
    device = soundDevice;
    category = soundCategory;
    if (!fillBuffer(reader)) {
        // The sound is not registered yet, so unregisterSound finds no entry and just returns 0.
        release();
        return 0;
    }
    device->registerSound(this);
    return 1;
}

int StaticSound::fillBuffer(WaveFileReader& reader)
{
    LPVOID first = nullptr;
    LPVOID second = nullptr;
    DWORD firstBytes = 0;
    DWORD secondBytes = 0;
    DWORD size = reader.dataChunk.cksize;
    HRESULT hr = buffer->Lock(0, size, &first, &firstBytes, &second, &secondBytes, 0);
    if (hr == DSERR_BUFFERLOST) {
        buffer->Restore();
        hr = buffer->Lock(0, size, &first, &firstBytes, &second, &secondBytes, 0);
    }
    if (FAILED(hr)) return 0;
    int last = reader.read(first, firstBytes);
    // The second region is set only when the lock wraps round the buffer's end. A failed first
    // read (-1) skips it, but the buffer is still unlocked below.
    if (last > 0 && second != nullptr) last = reader.read(second, secondBytes);
    buffer->Unlock(first, firstBytes, second, secondBytes);
    return last >= 0 ? 1 : 0;
}

int StaticSound::reload()
{
    WaveFileReader reader;
    if (!reader.open(name.c_str())) return 0;
    return fillBuffer(reader);
}

int StaticSound::play(int volume, int pan)
{
    if (buffer == nullptr || device == nullptr) return 0;
    DWORD status = 0;
    if (FAILED(buffer->GetStatus(&status))) return 0;
    if ((status & DSBSTATUS_BUFFERLOST) != 0) {
        // Restore brings back the memory but not the samples, so the file must be read again.
        if (FAILED(buffer->Restore())) return 0;
        if (!reload()) return 0;
    }
    // The volume is mapped at each play, so a changed category factor applies from the next play,
    // not to a voice already sounding.
    buffer->SetVolume(device->mapVolume(category, volume));
    buffer->SetPan(pan);
    buffer->SetCurrentPosition(0);
    // A buffer lost since the status was read does not play: that is a failure.
    if (FAILED(buffer->Play(0, 0, 0))) return 0;
    return 1;
}
