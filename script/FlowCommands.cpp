/*
 * Steers a script by reading ahead over lines that must not run. A label jump only stores its
 * target and raises a flag in the context; no searching happens here. IF compares at once and,
 * when false, reads past its branch. ELSE met while the state is still IF_TRUE marks the end of
 * the true branch, so it reads on to ENDIF, and running ENDIF clears that state.
 */
#include "script/FlowCommands.h"

#include "frame/ShiftJisText.h"
#include "script/ArgumentReader.h"
#include "script/CommandRecord.h"
#include "script/ScriptCommand.h"
#include "script/ScriptContext.h"
#include "script/ScriptError.h"
#include "script/ScriptLine.h"

#include <cstring>
#include <string_view>

namespace {

// Reads and passes over lines up to the end of a branch: a line that ends a
// block, a command line named "ENDIF" or, when elseEnds, "ELSE". The line
// that ends the skip is consumed without running. False after an error.
bool skipBranch(ScriptContext& context, bool elseEnds, ScriptCallError& error)
{
    for (;;) {
        char line[kScriptLineSize];
        // Skipped lines are taken from the context's own reader, so the script carries on with the
        // line after the one that ended the skip.
        if (!readScriptLine(context, line, error)) return false;
        if (isBlankOrComment(line)) continue;
        if (endsBlock(line)) return true;
        removeSpaces(line);
        if (line[0] != '#') continue;
        std::string_view name;
        char* rest = nullptr;
        if (!scanLineName(context, line, &name, &rest, error)) return false;
        if (name == "ENDIF" || (elseEnds && name == "ELSE")) return true;
    }
}

}  // namespace

bool compareByOperator(double a, const char* op, double b, bool* result)
{
    char first = op[0];
    // An empty operator has no second byte to read, so its terminator stands in for it.
    char second = first != '\0' ? op[1] : '\0';
    // Operators ending in '=' are settled first, otherwise "<=" would be taken for "<".
    if (second == '=') {
        switch (first) {
        case '=': *result = a == b; return true;
        case '!': *result = a != b; return true;
        case '<': *result = a <= b; return true;
        case '>': *result = a >= b; return true;
        default: return false;
        }
    }
    if (first == '<') {
        *result = a < b;
        return true;
    }
    if (first == '>') {
        *result = a > b;
        return true;
    }
    return false;
}

int runLabelJump(ScriptContext& context, char* arguments, ScriptCallError& error)
{
    CommandRecord* record = addCommandRecord(&context, CMD_LABEL_JUMP);
    ArgumentReader reader(context, arguments, record, error);
    char label[kStringArgSize];
    if (!reader.readString(label)) return COMMAND_FAILED;
    // A label that does not fit the jump's field could only ever match
    // wrongly, so it is refused.
    if (std::strlen(label) >= sizeof context.jumpLabel) {
        error.raise(context, ERR_BUFFER_OVER);
        return COMMAND_FAILED;
    }
    copyFixedName(context.jumpLabel, label);
    context.jumpPending = 1;
    return COMMAND_NEXT;
}

int runIf(ScriptContext& context, char* arguments, ScriptCallError& error)
{
    CommandRecord* record = addCommandRecord(&context, CMD_IF);
    ArgumentReader reader(context, arguments, record, error);
    double a = 0.0;
    double b = 0.0;
    char op[kStringArgSize];
    if (!reader.readRequiredNumber(&a) || !reader.readString(op) || !reader.readRequiredNumber(&b))
        return COMMAND_FAILED;
    bool holds = false;
    if (!compareByOperator(a, op, b, &holds)) {
        error.raise(context, ERR_BAD_EXPRESSION);
        return COMMAND_FAILED;
    }
    context.ifState = holds ? IF_TRUE : IF_FALSE;
    // For 3 < 2 the skip consumes the ELSE line itself, so the else branch runs next without
    // runElse being called.
    if (!holds && !skipBranch(context, true, error)) return COMMAND_FAILED;
    return COMMAND_NEXT;
}

int runElse(ScriptContext& context, char*, ScriptCallError& error)
{
    // Only a true IF leaves an else branch to pass over; in the other states the lines that follow
    // run normally.
    if (context.ifState != IF_TRUE) return COMMAND_NEXT;
    return skipBranch(context, false, error) ? COMMAND_NEXT : COMMAND_FAILED;
}

int runEndIf(ScriptContext& context, char*, ScriptCallError&)
{
    context.ifState = IF_NONE;
    return COMMAND_NEXT;
}
