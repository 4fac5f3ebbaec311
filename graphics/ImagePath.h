// Finding picture files by name, and the Shift-JIS path helpers it rests on.
// Only the backslash separates directories in these helpers; a forward slash
// is an ordinary character of a name.
#pragma once

#include <string>

// The path of the first existing file among name + "", ".png", ".jpg", ".jpeg",
// ".bmp", ".gif"; failing that, the same six tries on the program directory
// followed by the name's last component; empty when neither finds a file.
std::string resolveImagePath(const std::string& name);

// The program file's full path (as a Windows-style name) cut after its last backslash.
std::string moduleDirectory();
// The path up to and including its last backslash; empty when it has none.
std::string directoryPart(const std::string& path);
// The part after the last backslash; the whole path when it has none.
std::string fileNamePart(const std::string& path);
// True when a directory search finds a match for the path.
bool fileExists(const std::string& path);
// The highest position at which the pattern occurs that is not the trail byte
// of a two-byte character; -1 when there is none (or the pattern is empty).
int reverseFind(const std::string& text, const std::string& pattern);
// True when the position is the trail byte of a two-byte character (lead bytes
// 0x81-0x9F and 0xE0-0xFC); false at or beyond the end of the text.
bool isInsideDoubleByte(const std::string& text, int position);
