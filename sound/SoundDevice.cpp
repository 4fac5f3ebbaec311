/*
 * Keeps the registered sounds and turns a sound's own volume into the one its buffer gets. Sounds
 * add and remove themselves through registerSound and unregisterSound, and releaseAll drives that
 * same path before it lets the DirectSound interface go. A new category factor is only stored
 * here: it is heard when a sound next calls mapVolume.
 */
#include "sound/SoundDevice.h"

#include "sound/SoundCallLog.h"
#include "sound/SoundObject.h"

#include <algorithm>
#include <cmath>
#include <vector>

SoundDevice::SoundDevice() = default;

SoundDevice::~SoundDevice() { releaseAll(); }

void SoundDevice::releaseAll()
{
    // A release unregisters its sound (and may release others), so the walk goes
    // over a copy, once per sound, skipping those no longer registered.
    std::vector<SoundObject*> copy;
    for (SoundObject* s : sounds) {
        if (std::find(copy.begin(), copy.end(), s) == copy.end()) copy.push_back(s);
    }
    for (SoundObject* s : copy) {
        if (isRegistered(s)) s->release();
    }
    sounds.clear();
    if (directSound != nullptr) {
        directSound->Release();
        directSound = nullptr;
    }
}

int SoundDevice::setCategoryVolume(int category, float factor)
{
    if (soundlog::observing()) {
        soundlog::record({soundlog::Operation::CategoryVolume, this, {}, category, 0, factor});
    }
    // A category not yet in the map is inserted here, which the atomic factor does not cover; only
    // replacing an existing factor may overlap a reader.
    categoryVolumes[category].factor.store(factor, std::memory_order_relaxed);
    return 1;
}

float SoundDevice::categoryVolume(int category) const
{
    auto it = categoryVolumes.find(category);
    return it == categoryVolumes.end() ? 1.0f : it->second.factor.load(std::memory_order_relaxed);
}

int SoundDevice::mapVolume(int category, int volume) const
{
    // The float factors are multiplied as stored, in double: 0.9 is held slightly
    // below 0.9, so 0 maps to -961.
    double product = (static_cast<double>(volume) + 9600.0) * static_cast<double>(masterVolume) *
                     static_cast<double>(categoryVolume(category));
    // NaN would pass both range checks below and reach the int conversion, so it counts as
    // silence.
    if (!std::isfinite(product)) return -9600;
    // With master 1.0 and factor 0.5, volume 0 gives 4800 - 9600 = -4800.
    double mapped = std::trunc(product) - 9600.0;
    if (mapped < -9600.0) return -9600;
    if (mapped > 0.0) return 0;
    return static_cast<int>(mapped);
}

int SoundDevice::registerSound(SoundObject* sound)
{
    // Repeats are not checked; unregisterSound erases one entry per call.
    sounds.push_back(sound);
    return 1;
}

int SoundDevice::unregisterSound(SoundObject* sound)
{
    auto it = std::find(sounds.begin(), sounds.end(), sound);
    if (it == sounds.end()) return 0;
    sounds.erase(it);
    return 1;
}

bool SoundDevice::isRegistered(const SoundObject* sound) const
{
    return std::find(sounds.begin(), sounds.end(), sound) != sounds.end();
}
