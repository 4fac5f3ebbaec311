/*
 * Ties each keyword of the script language to the function that runs it. The interpreter looks a
 * name up with findScriptCommand and calls the entry's function; a new command needs its
 * declaration from one of the included headers and a row in the table.
 */
#include "script/ScriptCommand.h"

#include "script/ChoiceCommands.h"
#include "script/FlowCommands.h"
#include "script/LayerCommands.h"
#include "script/MessageCommands.h"
#include "script/SoundCommands.h"
#include "script/SubScriptCommands.h"
#include "script/SystemCommands.h"
#include "script/VariableCommands.h"

namespace {

// In the order of the language's command table.
constexpr ScriptCommandEntry kCommands[] = {
    {"InputWait", runInputWait},
    {"WaitTime", runWaitTime},
    {"Reset", runReset},
    {"MsgDraw", runMsgDraw},
    {"MoveWait", runMoveWait},
    {"LayerDraw", runLayerDraw},
    {"TextLayerDraw", runTextLayerDraw},
    {"BGMDraw", runBGMDraw},
    {"SEDraw", runSEDraw},
    {"LayerLoad", runLayerLoad},
    {"TextLayerLoad", runTextLayerLoad},
    {"BGMLoad", runBGMLoad},
    {"SELoad", runSELoad},
    {"Layer", runLayer},
    {"SelLayer", runSelLayer},
    {"TextLayer", runTextLayer},
    {"SelectWait", runSelectWait},
    {"MsgMove", runMsgMove},
    {"Move", runMove},
    {"LabelJump", runLabelJump},
    {"ELSE", runElse},
    {"ENDIF", runEndIf},
    {"IF", runIf},
    {"CGFlag", runCGFlag},
    {"SCEFlag", runSCEFlag},
    {"VarSet", runVarSet},
    {"VarStr", runVarStr},
    {"VarNum", runVarNum},
    {"ScpCall", runScpCall},
    {"ExitScp", runExitScp},
    {"HlmFlag", runHlmFlag},
    {"DeleteScp", runDeleteScp},
    {"InputWait2", runInputWait2},
    {"MovieLoad", runMovieLoad},
    {"MsgBox", runMsgBox},
    {"ScpProcess", runScpProcess},
    {"IFMode", runIFMode},
    {"TitleBack", runTitleBack},
    {"SetCaption", runSetCaption},
};

}  // namespace

// Compares whole strings, case included: "Layer" does not match the row "LayerDraw", and "if"
// finds nothing. The order of the rows therefore has no effect while keywords stay unique. The
// result points into the constant table, so it stays valid and is not freed.
const ScriptCommandEntry* findScriptCommand(std::string_view name)
{
    for (const ScriptCommandEntry& entry : kCommands)
        if (name == entry.keyword) return &entry;
    return nullptr;
}
