// The commands of the script language as the interpreter runs them: each gets
// its context, the text after its name and the call's error, appends its own
// command record and tells the interpreter whether to read on.
#pragma once

#include <string_view>

class ScriptContext;
struct ScriptCallError;

enum CommandResult : int {
    COMMAND_FAILED = -1,  // the call's error is set; the call ends
    COMMAND_NEXT = 0,     // the next line follows at once
    COMMAND_RETURN = 1,   // the call ends and the frame loop runs
};

using ScriptCommandFunction = int (*)(ScriptContext& context, char* arguments, ScriptCallError& error);

struct ScriptCommandEntry {
    const char* keyword;
    ScriptCommandFunction run;
};

// The command whose keyword equals the name exactly, or null.
const ScriptCommandEntry* findScriptCommand(std::string_view name);
