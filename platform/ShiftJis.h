// The program's Shift-JIS (code page 932) text: conversion to and from the
// UTF-8 text of the host (file names, window titles, message boxes, fonts),
// and in namespace sjis the lead-byte tests and the parts of a path.
#pragma once

#include <cstddef>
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

}  // namespace platform

namespace sjis {

// A byte that leads a two-byte code-page-932 character: 0x81-0x9F, 0xE0-0xFC.
constexpr bool isCharacterLead(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The wider test of the routines that take 0xFD and 0xFE for lead bytes too
// (bytes valid code-page-932 text does not contain): 0x81-0x9F, 0xE0-0xFE.
constexpr bool isCharacterLeadTo0xFE(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFE);
}

// Paths here are the program's Windows-style names. A backslash separates
// directories; with BackslashOrSlash a forward slash does too. A byte that is
// the trail byte of a two-byte character (0x5C may be one) never separates.
enum class Separators { Backslash, BackslashOrSlash };

// Position of the last separator; npos when there is none.
std::size_t lastSeparator(std::string_view path, Separators separators = Separators::Backslash);
// The path up to and including its last separator; empty when it has none.
std::string directoryPart(std::string_view path, Separators separators = Separators::Backslash);
// The part after the last separator; the whole path when it has none.
std::string fileNamePart(std::string_view path, Separators separators = Separators::Backslash);
// The program file's directory: its full path (GetModuleFileNameA, at most
// MAX_PATH bytes) as a Windows-style name, the host's '/' turned into '',
// cut after its last backslash.
std::string programDirectory();

}  // namespace sjis
