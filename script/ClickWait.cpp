/*
 * Parses the six settings of a click wait into the context and starts its timer, without waiting
 * itself. With ",2,1.5;" it asks for 2 clicks and a time-out of 1.5, and the region falls back to
 * its defaults.
 */
#include "script/ClickWait.h"

#include "frame/Truncation.h"
#include "script/ArgumentReader.h"
#include "script/CommandRecord.h"
#include "script/ScriptCommand.h"
#include "script/ScriptContext.h"

int startClickWait(ScriptContext& context, char* arguments, ScriptCallError& error)
{
    CommandRecord* record = addCommandRecord(&context, CMD_INPUT_WAIT);
    // Cleared before parsing, so an argument error leaves an empty wait and not the values of the
    // previous one.
    context.waitClicks = 0;
    context.inputTimeout = 0.0;
    context.clickRegion = ClickRegion{};
    ArgumentReader reader(context, arguments, record, error);
    double clicks = 0.0, timeout = 0.0, x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    if (!reader.readNumber(&clicks, 1.0) || !reader.readNumber(&timeout, 0.0) || !reader.readNumber(&x1, 0.0) ||
        !reader.readNumber(&y1, 0.0) || !reader.readNumber(&x2, 800.0) || !reader.readNumber(&y2, 600.0))
        return COMMAND_FAILED;
    context.waitClicks = truncateToInt32(clicks);
    context.inputTimeout = timeout;
    context.clickRegion = ClickRegion{truncateToInt32(x1), truncateToInt32(y1), truncateToInt32(x2),
                                      truncateToInt32(y2)};
    context.waitTimer.start();
    context.waitTimer.resume();
    context.waitTimer.lap();
    return COMMAND_RETURN;
}
