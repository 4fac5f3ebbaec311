// "MsgDraw" shows one message: its text typed out in a text layer (at once
// while skipping), its read mark and colour, its voice, its backlog entry and
// everything a saved game needs to show it again; the next line follows at
// once. The wait commands "InputWait", "WaitTime" and "MoveWait" and the mode
// stop "Reset" end the call and leave the waiting to the runner.
#pragma once

#include <cstdint>

class ScriptContext;
struct ScriptCallError;

// Glyph colours of a message: read before (with read messages marked) and not.
constexpr std::uint32_t kReadTextColour = 0xFFFFFF99;
constexpr std::uint32_t kUnreadTextColour = 0xFFFFFFFF;
// Voice files of this many bytes or more stream in thirty 2-second segments,
// smaller ones in one 10-second segment.
constexpr unsigned kLongVoiceBytes = 30000;

int runInputWait(ScriptContext& context, char* arguments, ScriptCallError& error);
int runWaitTime(ScriptContext& context, char* arguments, ScriptCallError& error);
int runReset(ScriptContext& context, char* arguments, ScriptCallError& error);
int runMoveWait(ScriptContext& context, char* arguments, ScriptCallError& error);
int runMsgDraw(ScriptContext& context, char* arguments, ScriptCallError& error);
