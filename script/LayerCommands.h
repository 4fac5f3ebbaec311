// The commands that build the picture of the game screen: layers defined in
// the game's layer set ("Layer", "SelLayer", "TextLayer"), pictures loaded
// into them ("LayerLoad", "TextLayerLoad"), motions put on them ("LayerDraw"
// with its cross and blind hand-overs, "TextLayerDraw") and named motions
// defined ("Move", "MsgMove"). Each keeps the saved-layer tables of the game
// state and is followed at once by the next line.
#pragma once

class ScriptContext;
struct ScriptCallError;

int runLayer(ScriptContext& context, char* arguments, ScriptCallError& error);
int runSelLayer(ScriptContext& context, char* arguments, ScriptCallError& error);
int runTextLayer(ScriptContext& context, char* arguments, ScriptCallError& error);
int runLayerLoad(ScriptContext& context, char* arguments, ScriptCallError& error);
int runTextLayerLoad(ScriptContext& context, char* arguments, ScriptCallError& error);
int runTextLayerDraw(ScriptContext& context, char* arguments, ScriptCallError& error);
int runLayerDraw(ScriptContext& context, char* arguments, ScriptCallError& error);
int runMove(ScriptContext& context, char* arguments, ScriptCallError& error);
int runMsgMove(ScriptContext& context, char* arguments, ScriptCallError& error);

// The picture "TextLayerLoad" shows for a window opacity (0, 25, 50, 75 or 100).
constexpr const char* kTextBoxPattern = "data/if/IF_game_textbox_%d_obj.png";
