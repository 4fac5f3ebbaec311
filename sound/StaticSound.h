// One WAVE file in a static DirectSound buffer, played once per call. A lost
// buffer is restored and reloaded from the file before it plays.
#pragma once

#include "platform/DirectSound.h"
#include "sound/SoundObject.h"

#include <cstdint>
#include <string>

class SoundDevice;
class WaveFileReader;

class StaticSound : public SoundObject {
public:
    StaticSound() = default;
    ~StaticSound() override;

    // Releases the buffer, empties the name and unregisters; safe to repeat.
    void release() override;
    // Plays from the start (a voice still playing restarts); 1, or 0.
    int play(int volume, int pan) override;

    int load(const char* path, SoundDevice* soundDevice, int soundCategory);
    int fillBuffer(WaveFileReader& reader);
    int reload();

    IDirectSoundBuffer* buffer = nullptr;
    SoundDevice* device = nullptr;
    std::string name;  // the WAVE file's path, for reloading
    std::int32_t category = 0;
};
