// The command log of a script context: one record per executed command with
// one parameter record per argument it took. Nothing reads the log back; the
// parameter records carry the context's running sequence numbers.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class ScriptContext;

// The id written into each CommandRecord. The ids of "VarSet", "VarStr" and
// "VarNum" also select assign or define in the VariableStore.
enum ScriptCommandId : std::int32_t {
    CMD_DELETE_SCP = 5,
    CMD_INPUT_WAIT = 107,  // "InputWait" and "InputWait2"
    CMD_WAIT_TIME = 108,
    CMD_MSG_DRAW = 110,
    CMD_LAYER_DRAW = 111,
    CMD_TEXT_LAYER_DRAW = 112,
    CMD_BGM_DRAW = 113,
    CMD_SE_DRAW = 114,
    CMD_LAYER_LOAD = 115,
    CMD_TEXT_LAYER_LOAD = 116,
    CMD_BGM_LOAD = 117,
    CMD_SE_LOAD = 118,
    CMD_LAYER = 119,
    CMD_SEL_LAYER = 120,
    CMD_TEXT_LAYER = 121,
    CMD_SELECT_WAIT = 124,
    CMD_MSG_MOVE = 125,
    CMD_MOVE = 126,
    CMD_LABEL_JUMP = 127,
    CMD_IF = 128,
    CMD_CG_FLAG = 129,
    CMD_SCE_FLAG = 130,
    CMD_VAR_SET = 131,
    CMD_VAR_STR = 132,
    CMD_VAR_NUM = 133,
    CMD_SCP_CALL = 134,
    CMD_HLM_FLAG = 135,
    CMD_EXIT_SCP = 136,
    CMD_MOVIE_LOAD = 138,
    CMD_MSG_BOX = 139,
    CMD_SCP_PROCESS = 140,
    CMD_IF_MODE = 141,
    CMD_SET_CAPTION = 143,
};

struct NumParam {
    std::int32_t sequence;
    std::int32_t reserved;  // always 0
    double value;           // the argument (or the default used) truncated toward zero
};

struct StrParam {
    std::int32_t sequence;
    std::int32_t reserved;  // always 0
    std::string text;       // the argument as parsed, variables substituted
};

struct CommandRecord {
    std::int32_t id;
    std::vector<NumParam> numbers;
    std::vector<StrParam> strings;
};

// The log itself; records keep their addresses while later ones are appended.
using CommandLog = std::deque<CommandRecord>;

// Appends a record with this id and no parameters to the context's log.
CommandRecord* addCommandRecord(ScriptContext* context, int id);
// Parameter records: each takes the context's paramsThisCall as its sequence
// number and raises it by one.
void recordNumber(ScriptContext* context, CommandRecord* record, double value);
void recordString(ScriptContext* context, CommandRecord* record, const char* text);
