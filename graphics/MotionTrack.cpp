/*
 * Builds and empties a track's key list and resets the state its lookups walk with.
 */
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

void MotionTrack::freeKeys()
{
    // Swapping with an empty vector gives the storage back, which clear() would keep.
    std::vector<KeyEntry>().swap(keys);
}
