// Reading a script file line by line, as the interpreter and the commands that
// take blocks of lines do: lines of at most 255 bytes through the context's
// reader, counted in the context, blank and comment lines told apart, tabs and
// spaces removed, and the names of command and label lines scanned.
#pragma once

#include <string_view>

class ScriptContext;
struct ScriptCallError;

// One line with its terminating NUL.
constexpr int kScriptLineSize = 256;

// Reads the next line and counts it in linesRead and lineNumber (a failed read
// counts too). A reader without data, at its end or with a line of more than
// 255 bytes raises error 3, 1 or 2 and gives false.
bool readScriptLine(ScriptContext& context, char (&line)[kScriptLineSize], ScriptCallError& error);

// An empty line, one that starts with LF or CR LF, or one that starts with "//".
bool isBlankOrComment(const char* line);
// The first byte of the line as read is '}' or ';'.
bool endsBlock(const char* line);
// Removes every tab and ASCII space; two-byte characters stay whole.
void removeSpaces(char* line);

// The name of a command ('#') or label ('@') line after its first byte: the
// run of ASCII letters, digits and '_'. A name that runs to the end of the line
// raises error 4 and gives false; otherwise *rest is left on the first byte
// after the name.
bool scanLineName(ScriptContext& context, char* line, std::string_view* name, char** rest, ScriptCallError& error);

// The next line of a block, tabs and spaces removed; blank and comment lines
// are passed over. *ended is set, and the line consumed, at a line that ends
// the block. False after a read failure (the block ends there).
bool readBlockLine(ScriptContext& context, char (&line)[kScriptLineSize], bool* ended, ScriptCallError& error);
