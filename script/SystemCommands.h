// Commands that reach outside the script: "InputWait2" (the click wait, passed
// over while effects are off), "IFMode" (the button bar and message text on or
// off), "MsgBox", "SetCaption", and "MovieLoad", which is only recorded.
#pragma once

class ScriptContext;
struct ScriptCallError;

int runInputWait2(ScriptContext& context, char* arguments, ScriptCallError& error);
int runIFMode(ScriptContext& context, char* arguments, ScriptCallError& error);
int runMsgBox(ScriptContext& context, char* arguments, ScriptCallError& error);
int runSetCaption(ScriptContext& context, char* arguments, ScriptCallError& error);
int runMovieLoad(ScriptContext& context, char* arguments, ScriptCallError& error);
