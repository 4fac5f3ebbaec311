// Shift-JIS text routines shared by the script interpreter and the screens.
// They never split a two-byte character.
#pragma once

// ASCII letters and digits only.
bool isAlphanumeric(char c);
// 0x81-0x9F and 0xE0-0xFE.
bool isLeadByte(unsigned char byte);
// Replaces, in place, every character (one byte, or a lead byte with its trail
// byte) equal to the whole pattern. Returns 1 for an empty text, else 0.
// The caller's buffer must hold the result.
int replaceAll(char* text, const char* pattern, const char* replacement);
