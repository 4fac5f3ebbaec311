/*
 * The handlers record the command, read the arguments in order and then write to one of two
 * places: the variable store reached through the context, or the flag tables reached through the
 * current session. A failed read returns before anything is written. When the store or the session
 * is missing, the command still succeeds and changes nothing. The numeric flag arguments are
 * truncated to integers before they are used as indexes.
 */
#include "script/VariableCommands.h"

#include "frame/Truncation.h"
#include "script/ArgumentReader.h"
#include "script/CommandRecord.h"
#include "script/GameSession.h"
#include "script/ScriptCommand.h"
#include "script/ScriptContext.h"
#include "script/ScriptError.h"
#include "script/VariableStore.h"

namespace {

// Marks entry [row][column] of a 100 x 30 flag table; indexes outside the
// table write nothing.
int runTableFlag(ScriptContext& context, char* arguments, ScriptCallError& error, int id,
                 std::int32_t (SystemDataBlock::*table)[SystemDataBlock::kFlagRows][SystemDataBlock::kFlagColumns])
{
    CommandRecord* record = addCommandRecord(&context, id);
    ArgumentReader reader(context, arguments, record, error);
    double row = 0.0;
    double column = 0.0;
    // A row left out counts as 1 and a column left out as 0, so the bare command marks entry
    // [1][0].
    if (!reader.readNumber(&row, 1.0) || !reader.readNumber(&column, 0.0)) return COMMAND_FAILED;
    std::int32_t r = truncateToInt32(row);
    std::int32_t c = truncateToInt32(column);
    GameSession* session = GameSession::current();
    // The bounds are tested after truncation: 99.9 becomes row 99 and is marked, 100 is ignored,
    // and -0.5 becomes 0 and passes. The member pointer lets the same code serve both tables.
    if (session != nullptr && r >= 0 && r < SystemDataBlock::kFlagRows && c >= 0 && c < SystemDataBlock::kFlagColumns)
        (session->systemData.*table)[r][c] = 1;
    return COMMAND_NEXT;
}

}  // namespace

int runVarStr(ScriptContext& context, char* arguments, ScriptCallError& error)
{
    CommandRecord* record = addCommandRecord(&context, CMD_VAR_STR);
    ArgumentReader reader(context, arguments, record, error);
    char name[kStringArgSize];
    char value[kStringArgSize];
    if (!reader.readString(name) || !reader.readString(value)) return COMMAND_FAILED;
    // Both arguments have been read by now, so a malformed call fails even when there is no store.
    if (context.variables == nullptr) return COMMAND_NEXT;
    // A negative result means the name is already a string variable. Unlike VarNum, this command
    // treats a second definition as an error and names the variable in it.
    if (context.variables->setStringVariable(CMD_VAR_STR, StrVarRecord{name, value}) < 0) {
        error.raise(context, ERR_VARIABLE_DEFINED, name);
        return COMMAND_FAILED;
    }
    return COMMAND_NEXT;
}

int runVarNum(ScriptContext& context, char* arguments, ScriptCallError& error)
{
    CommandRecord* record = addCommandRecord(&context, CMD_VAR_NUM);
    ArgumentReader reader(context, arguments, record, error);
    char name[kStringArgSize];
    double value = 0.0;
    if (!reader.readString(name) || !reader.readNumber(&value, 0.0)) return COMMAND_FAILED;
    // A name already defined keeps its value; that is no error.
    if (context.variables != nullptr) context.variables->setNumericVariable(CMD_VAR_NUM, name, value);
    return COMMAND_NEXT;
}

int runVarSet(ScriptContext& context, char* arguments, ScriptCallError& error)
{
    CommandRecord* record = addCommandRecord(&context, CMD_VAR_SET);
    ArgumentReader reader(context, arguments, record, error);
    char name[kStringArgSize];
    if (!reader.readString(name)) return COMMAND_FAILED;
    VariableStore* store = context.variables;
    if (store == nullptr) return COMMAND_NEXT;
    // The string variable of a name wins over a numeric one; an unknown name
    // reads nothing more and changes nothing.
    if (store->findString(name) != nullptr) {
        char value[kStringArgSize];
        if (!reader.readString(value)) return COMMAND_FAILED;
        // The result needs no test, since findString has just shown that the name exists.
        store->setStringVariable(CMD_VAR_SET, StrVarRecord{name, value});
    } else if (store->findNumber(name) != nullptr) {
        double value = 0.0;
        if (!reader.readNumber(&value, 0.0)) return COMMAND_FAILED;
        // The assigned number keeps its fraction, whereas VarNum truncates: defining with 2.7
        // stores 2, assigning 2.7 stores 2.7.
        store->setNumericVariable(CMD_VAR_SET, name, value);
    }
    return COMMAND_NEXT;
}

int runCGFlag(ScriptContext& context, char* arguments, ScriptCallError& error)
{
    return runTableFlag(context, arguments, error, CMD_CG_FLAG, &SystemDataBlock::cgFlags);
}

int runSCEFlag(ScriptContext& context, char* arguments, ScriptCallError& error)
{
    return runTableFlag(context, arguments, error, CMD_SCE_FLAG, &SystemDataBlock::sceneFlags);
}

int runHlmFlag(ScriptContext& context, char* arguments, ScriptCallError& error)
{
    CommandRecord* record = addCommandRecord(&context, CMD_HLM_FLAG);
    ArgumentReader reader(context, arguments, record, error);
    double value = 0.0;
    if (!reader.readNumber(&value, 1.0)) return COMMAND_FAILED;
    std::int32_t flag = truncateToInt32(value);
    GameSession* session = GameSession::current();
    // Index 0 is within the range, so a script can also set the combined flag directly.
    if (session != nullptr && flag >= 0 && flag < GameStateBlock::kRouteFlags) {
        std::int32_t* flags = session->gameState.hlmFlags;
        flags[flag] = 1;
        // Flag 0 is set once flags 1 to 4 are all set. The test follows every mark, so their order
        // does not matter: with 1, 2 and 4 set, marking 3 completes the group.
        if (flags[1] == 1 && flags[2] == 1 && flags[3] == 1 && flags[4] == 1) flags[0] = 1;
    }
    // The call ends even when the flag was out of range or there was no session.
    return COMMAND_RETURN;
}
