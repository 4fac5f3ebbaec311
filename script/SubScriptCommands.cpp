/*
 * Two of the commands go through startChild, which records the command, reads a path and appends a
 * new context; the caller itself is changed only after that has succeeded. The other three start
 * nothing and set stopFlag or runState on the context they were called in. The session may be
 * absent, and the steps that need it are then skipped.
 */
#include "script/SubScriptCommands.h"

#include "frame/ShiftJisText.h"
#include "script/ArgumentReader.h"
#include "script/CommandRecord.h"
#include "script/GameSession.h"
#include "script/ScreenMode.h"
#include "script/ScriptCommand.h"
#include "script/ScriptContext.h"

namespace {

// Reads the script path and starts a child context on it, RUN_ACTIVE and last
// among the children. The path is cut at a whole character to what the name
// fields hold, so the file run is the file a save names. Null after an error.
ScriptContext* startChild(ScriptContext& context, char* arguments, int id, ScriptCallError& error,
                          char (&path)[ScriptContext::kNameCapacity])
{
    CommandRecord* record = addCommandRecord(&context, id);
    ArgumentReader reader(context, arguments, record, error);
    char text[kStringArgSize];
    if (!reader.readString(text)) return nullptr;
    copyFixedName(path, text);
    // The child gets the caller's own variable store and motion list, so what it defines there is
    // visible to the caller too.
    auto* child = new ScriptContext(context.window, path, path, SCRIPT_CHILD, context.layers, context.reserved,
                                    context.mouse, context.input, context.variables, context.motions);
    child->runState = RUN_ACTIVE;
    context.children.push_back(child);
    return child;
}

}  // namespace

int runScpCall(ScriptContext& context, char* arguments, ScriptCallError& error)
{
    char path[ScriptContext::kNameCapacity];
    if (startChild(context, arguments, CMD_SCP_CALL, error, path) == nullptr) return COMMAND_FAILED;
    // Suspending comes after the null test, because a caller suspended without a child would have
    // nothing to wait for.
    context.runState = RUN_SUSPENDED;
    // The saved script name follows the called child; runScpProcess leaves that name as it was.
    if (GameSession* session = GameSession::current()) copyFixedName(session->gameState.scriptFile, path);
    context.linesRead = 0;
    return COMMAND_RETURN;
}

int runScpProcess(ScriptContext& context, char* arguments, ScriptCallError& error)
{
    char path[ScriptContext::kNameCapacity];
    return startChild(context, arguments, CMD_SCP_PROCESS, error, path) != nullptr ? COMMAND_RETURN
                                                                                     : COMMAND_FAILED;
}

int runExitScp(ScriptContext& context, char*, ScriptCallError&)
{
    addCommandRecord(&context, CMD_EXIT_SCP);
    // Only the stop flag changes here; runState is left alone, the reverse of runDeleteScp.
    context.stopFlag = kStopReading;
    return COMMAND_RETURN;
}

int runDeleteScp(ScriptContext& context, char*, ScriptCallError&)
{
    addCommandRecord(&context, CMD_DELETE_SCP);
    context.runState = RUN_DELETE;
    return COMMAND_RETURN;
}

int runTitleBack(ScriptContext& context, char*, ScriptCallError&)
{
    // Unlike the other commands here, this one adds no command record.
    context.stopFlag = kStopReading;
    if (GameSession* session = GameSession::current()) {
        session->screenStep = STEP_LEAVE;
        session->haremStart = 0;
    }
    return COMMAND_RETURN;
}
