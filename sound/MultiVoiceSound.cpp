/*
 * One voice is loaded from the file and the rest are duplicated from its buffer; play then goes
 * round them. The count stays 0 until every voice is ready, so play refuses a set that was only
 * partly built.
 */
#include "sound/MultiVoiceSound.h"

#include "sound/SoundCallLog.h"
#include "sound/SoundDevice.h"

MultiVoiceSound::~MultiVoiceSound() { release(); }

void MultiVoiceSound::release()
{
    voices.reset();
    next = 0;
    count = 0;
}

int MultiVoiceSound::create(std::uint32_t voiceCount, SoundDevice* device, const char* path)
{
    if (soundlog::observing()) soundlog::record({soundlog::Operation::Open, this, path != nullptr ? path : ""});
    // A request for no voices returns before release, so an existing set stays playable.
    if (voiceCount == 0) return 0;
    release();
    voices = std::make_unique<StaticSound[]>(voiceCount);
    StaticSound& first = voices[0];
    if (!first.load(path, device, SOUND_CATEGORY_SYSTEM)) return 0;
    for (std::uint32_t i = 1; i < voiceCount; ++i) {
        StaticSound& voice = voices[i];
        voice.release();
        if (first.device == nullptr || first.buffer == nullptr) return 0;
        voice.device = first.device;
        if (FAILED(first.device->directSound->DuplicateSoundBuffer(first.buffer, &voice.buffer))) {
            // Clearing the pointer leaves no doubtful buffer for the voice's own release to act
            // on.
            voice.buffer = nullptr;
            return 0;
        }
        // Duplicated voices do not go through load, so they are registered here.
        voice.device->registerSound(&voice);
    }
    next = 0;
    count = voiceCount;
    return 1;
}

int MultiVoiceSound::play(int volume, int pan)
{
    if (soundlog::observing()) soundlog::record({soundlog::Operation::Play, this, {}, volume, pan});
    if (!voices || count == 0) return 0;
    if (!voices[next].play(volume, pan)) return 0;
    // With three voices the order is 0, 1, 2, 0. A failed play returns earlier, so the same voice
    // is tried next time.
    next = next + 1 >= count ? 0 : next + 1;
    return 1;
}
