#include "script/ScriptCommand.h"

#include "script/LayerCommands.h"
#include "script/MessageCommands.h"
#include "script/VariableCommands.h"

namespace {

constexpr ScriptCommandEntry kCommands[] = {
    {"CGFlag", runCGFlag},
    {"SCEFlag", runSCEFlag},
    {"VarSet", runVarSet},
    {"VarStr", runVarStr},
    {"VarNum", runVarNum},
    {"HlmFlag", runHlmFlag},
    // Pictures and motions.
    {"Layer", runLayer},
    {"SelLayer", runSelLayer},
    {"TextLayer", runTextLayer},
    {"LayerLoad", runLayerLoad},
    {"TextLayerLoad", runTextLayerLoad},
    {"TextLayerDraw", runTextLayerDraw},
    {"LayerDraw", runLayerDraw},
    {"Move", runMove},
    {"MsgMove", runMsgMove},
    // Messages and waits.
    {"InputWait", runInputWait},
    {"WaitTime", runWaitTime},
    {"Reset", runReset},
    {"MoveWait", runMoveWait},
    {"MsgDraw", runMsgDraw},
};

}  // namespace

const ScriptCommandEntry* findScriptCommand(std::string_view name)
{
    for (const ScriptCommandEntry& entry : kCommands)
        if (name == entry.keyword) return &entry;
    return nullptr;
}
