// The block lines that follow a command line ("MsgDraw" text, "Move" and
// "MsgMove" keys): read one by one until the first line whose first byte is
// '}' or ';', which is consumed with the block. Every line read counts in the
// context's line counters.
#pragma once

class ScriptContext;
struct ScriptCallError;

constexpr int kScriptLineSize = 256;  // 255 bytes and the NUL

enum BlockLineResult : int {
    BLOCK_FAILED = -1,  // a read failed; the call's error is set
    BLOCK_END = 0,      // the terminator line was read
    BLOCK_LINE = 1,     // a line to use, its tabs and spaces removed
};

// A blank line (empty, LF, CR LF) or a comment ("//").
bool isBlankOrComment(const char* line);
// The script error of a failed DataFile::readLine (1, 2 or 3).
int readLineError(int readResult);
// Reads the next line of the file into line and counts it; false after a read
// failure, which becomes the call's error.
bool readScriptLine(ScriptContext& context, char (&line)[kScriptLineSize], ScriptCallError& error);
// The next line of the block to use; blank and comment lines are passed over.
int readBlockLine(ScriptContext& context, char (&line)[kScriptLineSize], ScriptCallError& error);
