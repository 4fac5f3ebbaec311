// The continuation of a loaded game, run by the first interpreter call after a
// load before it reads its first line: the lines played before the save are
// read and passed over, and the counters and the resume flag set.
#pragma once

class ScriptContext;
struct GameStateBlock;
struct ScriptCallError;

// Reads and discards state.lineCount lines (nothing in them runs; a failed
// read raises its error and ends the skipping), then sets linesRead to the
// saved count and clears state.resumeFlag. False after a read failure.
bool continueLoadedGame(ScriptContext& context, GameStateBlock& state, ScriptCallError& error);
