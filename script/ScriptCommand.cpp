#include "script/ScriptCommand.h"

#include "script/VariableCommands.h"

namespace {

constexpr ScriptCommandEntry kCommands[] = {
    {"CGFlag", runCGFlag},
    {"SCEFlag", runSCEFlag},
    {"VarSet", runVarSet},
    {"VarStr", runVarStr},
    {"VarNum", runVarNum},
    {"HlmFlag", runHlmFlag},
};

}  // namespace

const ScriptCommandEntry* findScriptCommand(std::string_view name)
{
    for (const ScriptCommandEntry& entry : kCommands)
        if (name == entry.keyword) return &entry;
    return nullptr;
}
