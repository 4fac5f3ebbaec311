/*
 * Logs each command with its arguments in the context, which owns the records.
 */
#include "script/CommandRecord.h"

#include "frame/Truncation.h"
#include "script/ScriptContext.h"

CommandRecord* addCommandRecord(ScriptContext* context, int id)
{
    context->records.push_back(CommandRecord{id, {}, {}});
    return &context->records.back();
}

void recordNumber(ScriptContext* context, CommandRecord* record, double value)
{
    // Numbers and strings share one running index, which preserves their common order. Fractions
    // are dropped: 2.7 is recorded as 2.
    record->numbers.push_back(NumParam{context->paramsThisCall++, 0, static_cast<double>(truncateToInt32(value))});
}

void recordString(ScriptContext* context, CommandRecord* record, const char* text)
{
    record->strings.push_back(StrParam{context->paramsThisCall++, 0, text});
}
