// A named list of keys that motion objects follow step by step. The keys of
// one step may lie anywhere in the list and are applied in list order.
#pragma once

#include "graphics/KeyEntry.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The font handle text layers render with (owned elsewhere); the same
// alias as the texture's text drawing uses.
using HFONT = HGDIOBJ;

class MotionTrack {
public:
    explicit MotionTrack(std::string_view trackName);
    virtual ~MotionTrack() = default;
    MotionTrack(const MotionTrack&) = delete;
    MotionTrack& operator=(const MotionTrack&) = delete;

    // cursor, stepToMatch, reserved, characterDelay and font become 0.
    virtual void resetCursor();
    // flag = 0.
    virtual void clearFlag();

    // Appends a key; a negative parameter (an unknown name) adds nothing and
    // gives null, otherwise the track itself.
    MotionTrack* addKey(int keyStep, int parameter, double value);
    // The next key at or after the cursor whose step is stepToMatch, with the
    // cursor left just after it; null (cursor at the end) when none is left.
    // A lookup is: cursor = 0, stepToMatch = the step, then this until null.
    const KeyEntry* nextKeyAt();
    // Frees the key list.
    void freeKeys();

    std::int32_t id = -1;  // index in the MotionTrackList, -1 until created by it
    std::string name;

    std::int32_t cursor = 0;
    std::int32_t stepToMatch = 0;
    std::int32_t reserved = 0;
    std::int32_t characterDelay = 0;  // per-character start delay of text layers, in steps
    HFONT font = nullptr;             // font of text layers following this track; not owned
    std::uint8_t flag = 0;
    std::vector<KeyEntry> keys;
};

// Inline: every motion object at rest looks up its step once a frame.
inline const KeyEntry* MotionTrack::nextKeyAt()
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
