// "ScpCall" and "ScpProcess" start a child context on another script file (the
// caller waits for a called one, a processed one runs beside it); "ExitScp"
// stops reading the current context, "DeleteScp" marks it for deletion and
// "TitleBack" stops it and leaves the game screen.
#pragma once

class ScriptContext;
struct ScriptCallError;

int runScpCall(ScriptContext& context, char* arguments, ScriptCallError& error);
int runScpProcess(ScriptContext& context, char* arguments, ScriptCallError& error);
int runExitScp(ScriptContext& context, char* arguments, ScriptCallError& error);
int runDeleteScp(ScriptContext& context, char* arguments, ScriptCallError& error);
int runTitleBack(ScriptContext& context, char* arguments, ScriptCallError& error);
