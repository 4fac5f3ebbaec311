// The program's one sound device: the DirectSound interface, a master volume,
// a volume factor per category and the list of every sound that owns a buffer.
#pragma once

#include "platform/DirectSound.h"

#include <atomic>
#include <list>
#include <map>

class SoundObject;

enum SoundCategory : int {
    SOUND_CATEGORY_SYSTEM = 0,  // button hover and click
    SOUND_CATEGORY_EFFECT = 1,
    SOUND_CATEGORY_MUSIC = 2,
    SOUND_CATEGORY_VOICE = 3,
};

class SoundDevice {
public:
    // A category's factor. A refill thread may read it while the window's thread
    // replaces it, so the value is atomic; categories are only added at start-up.
    struct CategoryVolume {
        std::atomic<float> factor{1.0f};
    };

    SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;
    virtual ~SoundDevice();

    // Releases every registered sound once (each release unregisters it), empties
    // the list and releases the DirectSound interface.
    void releaseAll();
    int setCategoryVolume(int category, float factor);
    // The factor of the category, 1.0 when it has none.
    float categoryVolume(int category) const;
    // (volume + 9600) x master x factor, truncated, minus 9600; clamped to -9600..0.
    int mapVolume(int category, int volume) const;
    int registerSound(SoundObject* sound);
    // 0 when the sound is not in the list.
    int unregisterSound(SoundObject* sound);
    bool isRegistered(const SoundObject* sound) const;

    IDirectSound8* directSound = nullptr;
    DSCAPS caps{};
    std::map<int, CategoryVolume> categoryVolumes;
    float masterVolume = 1.0f;
    std::list<SoundObject*> sounds;
};
