/*
 * Folds the success value and the ended flag of the other readBlockLine into one result.
 */
#include "script/ScriptBlock.h"

int readBlockLine(ScriptContext& context, char (&line)[kScriptLineSize], ScriptCallError& error)
{
    bool ended = false;
    if (!readBlockLine(context, line, &ended, error)) return BLOCK_FAILED;
    return ended ? BLOCK_END : BLOCK_LINE;
}
