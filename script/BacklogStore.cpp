/*
 * Keeps message texts and voice names in parallel arrays indexed by the counter's current
 * position. An add writes the text, sets a mark, writes the voice at the same index and only then
 * advances the counter, so the two halves must not be separated by another add.
 */
#include "script/BacklogStore.h"

#include "platform/ShiftJis.h"
#include "script/CyclicCounter.h"

#include <cstring>

namespace {

// Copies at most capacity - 1 bytes, never splitting a two-byte character.
void copyField(char* field, size_t capacity, const char* value)
{
    size_t length = platform::sjisFitLength(value == nullptr ? "" : value, capacity - 1);
    // A null value has length 0 and must not reach memcpy. The zero fill below ends the string and
    // wipes what a longer earlier entry left behind.
    if (length > 0) std::memcpy(field, value, length);
    std::memset(field + length, 0, capacity - length);
}

bool validPosition(int position)
{
    return position >= 0 && position < BacklogStore::kEntries;
}

}  // namespace

bool BacklogStore::holdsEntry(const char* message)
{
    return message != nullptr && message[0] != '\0' && std::strcmp(message, "\n") != 0;
}

bool BacklogStore::storeText(const CyclicCounter& counter, const char* message)
{
    if (!holdsEntry(message)) return false;
    if (validPosition(counter.current)) copyField(text[counter.current], kTextLength, message);
    int oldestWritten = counter.history(0);
    // The history can still hold -1 early on, hence the range check.
    if (validPosition(oldestWritten)) marks[oldestWritten] = 1;
    return true;
}

void BacklogStore::storeVoice(CyclicCounter& counter, const char* voiceName)
{
    if (validPosition(counter.current)) copyField(voice[counter.current], kVoiceLength, voiceName);
    counter.advance();
}

void BacklogStore::add(CyclicCounter& counter, const char* message, const char* voiceName)
{
    if (storeText(counter, message)) storeVoice(counter, voiceName);
}

void BacklogStore::clear(CyclicCounter* counter)
{
    std::memset(text, 0, sizeof text);
    std::memset(voice, 0, sizeof voice);
    std::memset(marks, 0, sizeof marks);
    if (counter != nullptr) counter->reset();
}

int BacklogStore::newest(const CyclicCounter& counter)
{
    return counter.history(kHistory - 1);
}

int BacklogStore::oldest(const CyclicCounter& counter) const
{
    if (marks[kEntries - 1] == 0) return 0;
    // The ring wraps: after a newest position of 41 the oldest is 42, after 99 it is 0.
    return (newest(counter) + 1) % kEntries;
}
