#include "graphics/MotionTrack.h"

MotionTrack::MotionTrack(std::string_view trackName)
    : name(trackName)
{
}

void MotionTrack::resetCursor()
{
    cursor = 0;
    stepToMatch = 0;
    reserved = 0;
    characterDelay = 0;
    font = nullptr;
}

void MotionTrack::clearFlag()
{
    flag = 0;
}

MotionTrack* MotionTrack::addKey(int keyStep, int parameter, double value)
{
    if (parameter < 0) return nullptr;
    keys.push_back(KeyEntry{keyStep, parameter, value});
    return this;
}

const KeyEntry* MotionTrack::nextKeyAt()
{
    const auto count = static_cast<std::int32_t>(keys.size());
    if (cursor < 0) cursor = 0;
    while (cursor < count) {
        const KeyEntry& key = keys[static_cast<std::size_t>(cursor)];
        ++cursor;
        if (key.step == stepToMatch) return &key;
    }
    cursor = count;
    return nullptr;
}

void MotionTrack::freeKeys()
{
    std::vector<KeyEntry>().swap(keys);
}
