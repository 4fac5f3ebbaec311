/*
 * Classifies single bytes and edits Shift-JIS text in fixed buffers, stepping by whole characters
 * so that a trail byte is never mistaken for a character of its own.
 */
#include "frame/ShiftJisText.h"

#include "platform/ShiftJis.h"

#include <cstring>
#include <string>

bool isAlphanumeric(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFE);
}

int replaceAll(char* text, const char* pattern, const char* replacement)
{
    if (text == nullptr || text[0] == '\0') return 1;
    // Only a pattern of one or two bytes can match, since it is compared with one character at a
    // time. An empty or longer pattern leaves the text as it was.
    size_t patternLength = std::strlen(pattern);
    std::string result;
    size_t length = std::strlen(text);
    result.reserve(length);
    for (size_t i = 0; i < length;) {
        // Lead bytes run up to 0xFC here. One in the last position stands
        // alone: there is no trail byte to take.
        size_t characterLength = (platform::isSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < length) ? 2 : 1;
        // The step matters for a character such as 0x83 0x5C: its second byte equals a backslash,
        // yet a backslash pattern does not match it.
        if (characterLength == patternLength && std::memcmp(text + i, pattern, characterLength) == 0) {
            result += replacement;
        } else {
            result.append(text + i, characterLength);
        }
        i += characterLength;
    }
    // The result is built apart, so replacements are not scanned again; the extra byte is the
    // terminator.
    std::memcpy(text, result.c_str(), result.size() + 1);
    return 0;
}

void copyFixedName(char* destination, std::size_t capacity, const char* source)
{
    if (capacity == 0) return;
    std::size_t length = source != nullptr ? platform::sjisFitLength(source, capacity - 1) : 0;
    if (length > 0) std::memmove(destination, source, length);
    // At least one byte remains here, so the field is terminated: capacity 8 and length 3 zero
    // bytes 3 to 7.
    std::memset(destination + length, 0, capacity - length);
}
