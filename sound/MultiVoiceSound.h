// Several voices of one WAVE sound, played in turn so that the sound can
// overlap itself: the first voice is loaded, the others share its memory.
#pragma once

#include "sound/SoundObject.h"
#include "sound/StaticSound.h"

#include <cstdint>
#include <memory>

class SoundDevice;

class MultiVoiceSound : public SoundObject {
public:
    MultiVoiceSound() = default;
    ~MultiVoiceSound() override;

    // Destroys every voice (each releases its buffer and unregisters).
    void release() override;
    // Plays voice next; on success next moves on (wrapping at count).
    int play(int volume, int pan) override;

    // count voices of the file, category 0 (system sounds); 1, or 0.
    int create(std::uint32_t count, SoundDevice* device, const char* path);

    std::unique_ptr<StaticSound[]> voices;
    std::uint32_t next = 0;
    std::uint32_t count = 0;
};
