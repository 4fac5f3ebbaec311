// Conversion between the program's Shift-JIS (code page 932) text and the
// UTF-8 text of the host (file names, window titles, message boxes, fonts).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Bytes that do not convert become '?'.
std::string sjisToUtf8(std::string_view sjis);
std::string utf8ToSjis(std::string_view utf8);
// The Shift-JIS form of a UTF-8 literal, converted once and kept for the whole
// run: sjisText("エラー") gives the program's own Shift-JIS text for a caption.
const char* sjisText(const char* utf8);
// Byte length of the longest start of the NUL-terminated text that is at most
// limit bytes long and ends on a whole character (a lead byte at the very end
// of the text counts as a character by itself).
size_t sjisFitLength(const char* text, size_t limit);
// True for a byte that leads a two-byte code-page-932 character (0x81-0x9F, 0xE0-0xFC).
bool isSjisLeadByte(unsigned char byte);

}  // namespace platform
