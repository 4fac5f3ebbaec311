// The block lines that follow a command line ("MsgDraw" text, "Move" and
// "MsgMove" keys, choice lines): read one by one until the first line whose
// first byte is '}' or ';', which is consumed with the block. Every line read
// counts in the context's line counters.
#pragma once

#include "script/ScriptLine.h"

enum BlockLineResult : int {
    BLOCK_FAILED = -1,  // a read failed; the call's error is set
    BLOCK_END = 0,      // the terminator line was read
    BLOCK_LINE = 1,     // a line to use, its tabs and spaces removed
};

// The next line of the block to use; blank and comment lines are passed over.
int readBlockLine(ScriptContext& context, char (&line)[kScriptLineSize], ScriptCallError& error);
