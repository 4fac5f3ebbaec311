// The click wait that "InputWait" and "InputWait2" start: the clicks awaited,
// a time-out and the region a click must fall in, left to the per-frame
// runner.
#pragma once

class ScriptContext;
struct ScriptCallError;

// Records the command (id 107), clears the wait, reads clicks (1), timeout in
// seconds (0), x1 (0), y1 (0), x2 (800) and y2 (600) into the context's wait
// fields and restarts its wait timer. Returns COMMAND_RETURN, or
// COMMAND_FAILED after an argument error.
int startClickWait(ScriptContext& context, char* arguments, ScriptCallError& error);
