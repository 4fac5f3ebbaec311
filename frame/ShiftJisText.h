// Shift-JIS text routines shared by the script interpreter and the screens.
// They never split a two-byte character.
#pragma once

#include <cstddef>

// ASCII letters and digits only.
bool isAlphanumeric(char c);
// 0x81-0x9F and 0xE0-0xFE.
bool isLeadByte(unsigned char byte);
// Replaces, in place, every character (one byte, or a lead byte with its trail
// byte) equal to the whole pattern. Returns 1 for an empty text, else 0.
// The caller's buffer must hold the result.
int replaceAll(char* text, const char* pattern, const char* replacement);
// Copies a NUL-terminated name into a fixed field of capacity bytes: at most
// capacity - 1 bytes, cut after the last whole character that fits, and the
// rest of the field zeroed. A null name gives an empty field.
void copyFixedName(char* destination, std::size_t capacity, const char* source);

template <std::size_t N>
void copyFixedName(char (&destination)[N], const char* source)
{
    copyFixedName(destination, N, source);
}
