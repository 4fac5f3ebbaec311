// The continuation of a loaded game, run by the first interpreter call after a
// load before it reads its first line: the lines played before the save are
// read and passed over, the counters and the resume flag set, and the saved
// layers given back their pictures and motions.
#pragma once

class ScriptContext;
struct GameStateBlock;
struct ScriptCallError;

// Reads and discards state.lineCount lines (nothing in them runs; a failed
// read raises its error and ends the skipping), then sets linesRead to the
// saved count, clears state.resumeFlag and restores the saved layers in the
// context's layer set (restoreSavedLayers), also after a read failure. False
// after a read failure.
bool continueLoadedGame(ScriptContext& context, GameStateBlock& state, ScriptCallError& error);
