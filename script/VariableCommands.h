// "VarStr", "VarNum" and "VarSet" define and assign script variables;
// "CGFlag" and "SCEFlag" mark a CG or a scene as seen in the system data;
// "HlmFlag" sets a route flag of the game state and ends the call.
#pragma once

class ScriptContext;
struct ScriptCallError;

int runVarStr(ScriptContext& context, char* arguments, ScriptCallError& error);
int runVarNum(ScriptContext& context, char* arguments, ScriptCallError& error);
int runVarSet(ScriptContext& context, char* arguments, ScriptCallError& error);
int runCGFlag(ScriptContext& context, char* arguments, ScriptCallError& error);
int runSCEFlag(ScriptContext& context, char* arguments, ScriptCallError& error);
int runHlmFlag(ScriptContext& context, char* arguments, ScriptCallError& error);
