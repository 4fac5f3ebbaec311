// The interpreter of the script language. One call reads the context's file
// on from where the last call stopped and runs its lines until a command hands
// control back to the frame loop, the context's stop flag is set, or a script
// error is found; the error is then reported in a message box.
#pragma once

class ScriptContext;
struct ScriptCallError;

// 0 after a normal end (a command returned, the stop flag is set, or the
// layers' motions are still running and nothing was read); -1 after an error
// has been reported.
int runUntilWait(ScriptContext* context);

// Runs the command of one command line (tabs and spaces removed, '#' first):
// the command whose keyword equals the name exactly, or nothing for a name in
// no row of the table. Gives the command's CommandResult.
int runCommandLine(ScriptContext& context, char* line, ScriptCallError& error);

// True while a motion the interpreter waits for runs on a layer of the
// context's set: any unfinished motion, except real-time ones on layers other
// than "MSG1Lay".
bool layerMotionsRunning(const ScriptContext& context);

// Told of each line the interpreter reads that is neither blank nor a comment
// (used by the playthrough driver; none in the program). The line is as read,
// with its line end; called on the game's thread.
using ScriptLineObserver = void (*)(const ScriptContext& context, const char* line);
void setScriptLineObserver(ScriptLineObserver observer);
