// "BGMLoad" and "SELoad" load a sound file into the music channel or one of
// the two effect channels; "BGMDraw" and "SEDraw" start or stop the channel
// with an action keyword. Each writes the channel's saved state in the game
// state block, and none ends the call.
#pragma once

class ScriptContext;
struct ScriptCallError;

// The effect channel that scripts name "SE1Lay"; any other name selects the second.
inline constexpr const char* kFirstEffectChannelName = "SE1Lay";

int runBGMLoad(ScriptContext& context, char* arguments, ScriptCallError& error);
int runSELoad(ScriptContext& context, char* arguments, ScriptCallError& error);
int runBGMDraw(ScriptContext& context, char* arguments, ScriptCallError& error);
int runSEDraw(ScriptContext& context, char* arguments, ScriptCallError& error);
