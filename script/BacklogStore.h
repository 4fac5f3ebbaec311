// The last 100 messages of the story with the voice file of each, a ring of
// fixed-size entries whose write position is a CyclicCounter (made with
// maximum 100, initial 0, minimum 0 and a history of three).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

class CyclicCounter;

struct BacklogStore {
    static constexpr int kEntries = 100;
    static constexpr int kTextLength = 256;
    static constexpr int kVoiceLength = 64;
    static constexpr int kHistory = 3;

    char text[kEntries][kTextLength];    // message text by ring position
    char voice[kEntries][kVoiceLength];  // voice file by ring position, empty without one
    std::int32_t marks[kEntries];        // 1 once the position was the oldest remembered write

    // A message counts for the backlog unless it is empty or a lone "\n".
    static bool holdsEntry(const char* message);
    // First half of an add: the text at the write position, and the mark of the
    // oldest of the last three positions written. False (nothing stored) for a
    // message that does not count.
    bool storeText(const CyclicCounter& counter, const char* message);
    // Second half, after the voice work: the voice name at the same position,
    // then the write position moves on. Call only after storeText answered true.
    void storeVoice(CyclicCounter& counter, const char* voiceName);
    // Both halves at once.
    void add(CyclicCounter& counter, const char* message, const char* voiceName);
    // Zeroes every entry and mark and resets the counter (when there is one).
    void clear(CyclicCounter* counter);

    // The position written last; -1 while fewer than three messages were added.
    static int newest(const CyclicCounter& counter);
    // 0 until position 99 is marked, then the position the next message overwrites.
    int oldest(const CyclicCounter& counter) const;
};

static_assert(std::is_standard_layout_v<BacklogStore> && std::is_trivially_copyable_v<BacklogStore>);
static_assert(sizeof(BacklogStore) == 32400);
static_assert(offsetof(BacklogStore, voice) == 25600);
static_assert(offsetof(BacklogStore, marks) == 32000);
