/*
 * Runs a script by reading lines until something asks it to wait. Each line goes through one path:
 * it is read, blank and comment lines are dropped, and spaces are removed. It is then either
 * compared with the label being searched for or, if it starts with '#', handed to the command
 * table. The loop continues only on COMMAND_NEXT, so a command ends the call by returning anything
 * else. Errors met on the way are gathered in one ScriptCallError and reported once, after the
 * loop.
 */
#include "script/ScriptInterpreter.h"

#include "graphics/LayerSet.h"
#include "script/GameSession.h"
#include "script/LoadedGameResume.h"
#include "script/ScriptCommand.h"
#include "script/ScriptContext.h"
#include "script/ScriptError.h"
#include "script/ScriptLine.h"

#include <atomic>
#include <cstring>
#include <string_view>

namespace {

std::atomic<ScriptLineObserver> lineObserver{nullptr};

// The label a pending jump looks for: that of "LabelJump", else that of the
// chosen choice. False when the chosen index names no entry (nothing matches).
bool pendingLabel(const ScriptContext& context, std::string_view* label)
{
    if (context.jumpPending == 1) {
        *label = {context.jumpLabel, strnlen(context.jumpLabel, sizeof context.jumpLabel)};
        return true;
    }
    // Choices are numbered from 1: chosenChoice 1 reads choices[0], and 0 gives index -1, which is
    // refused.
    int index = context.chosenChoice - 1;
    if (index < 0 || index >= ScriptContext::kChoiceCount) return false;
    const ChoiceEntry& entry = context.choices[index];
    *label = {entry.label, strnlen(entry.label, sizeof entry.label)};
    return true;
}

// While a jump is pending only label lines are looked at; the one whose name
// equals the pending label ends the jump and does nothing else.
int searchLabel(ScriptContext& context, char* line, ScriptCallError& error)
{
    if (line[0] != '@') return COMMAND_NEXT;
    std::string_view name;
    char* rest = nullptr;
    if (!scanLineName(context, line, &name, &rest, error)) return COMMAND_FAILED;
    std::string_view target;
    // Without a match the search reads on to the end of the script, where readScriptLine raises
    // error 1.
    if (!pendingLabel(context, &target) || name != target) return COMMAND_NEXT;
    // A jump goes before a choice. If both are pending, only the jump is cleared here, and the
    // choice's label is searched for from the next line on.
    if (context.jumpPending == 1)
        context.jumpPending = 0;
    else
        context.chosenChoice = 0;
    return COMMAND_NEXT;
}

// Reads one line and does what it asks for.
int runNextLine(ScriptContext& context, ScriptCallError& error)
{
    char line[kScriptLineSize];
    if (!readScriptLine(context, line, error)) return COMMAND_FAILED;
    if (isBlankOrComment(line)) return COMMAND_NEXT;
    // The pointer is loaded once, so the null test and the call use the same observer even if it
    // is replaced in between.
    if (ScriptLineObserver observer = lineObserver.load()) observer(context, line);
    removeSpaces(line);
    if (context.jumpPending == 1 || context.chosenChoice > 0) return searchLabel(context, line, error);
    if (line[0] != '#') return COMMAND_NEXT;
    return runCommandLine(context, line, error);
}

}  // namespace

void setScriptLineObserver(ScriptLineObserver observer) { lineObserver.store(observer); }

bool layerMotionsRunning(const ScriptContext& context)
{
    const LayerSet* layers = context.layers;
    if (layers == nullptr) return false;
    int messageWindow = layers->findLayer("MSG1Lay");
    for (int id = 0; id < layers->count(); ++id) {
        const ImageLayer* layer = layers->layer(id);
        if (layer == nullptr || layer->finished != 0) continue;
        if (layer->realTime != 1 || id == messageWindow) return true;
    }
    return false;
}

int runCommandLine(ScriptContext& context, char* line, ScriptCallError& error)
{
    std::string_view name;
    char* arguments = nullptr;
    if (!scanLineName(context, line, &name, &arguments, error)) return COMMAND_FAILED;
    const ScriptCommandEntry* command = findScriptCommand(name);
    if (command == nullptr) return COMMAND_NEXT;
    return command->run(context, arguments, error);
}

int runUntilWait(ScriptContext* context)
{
    // Leaves before anything in the context is changed, so the call can simply be repeated on a
    // later frame.
    if (layerMotionsRunning(*context)) return 0;
    context->busy = 0;
    context->paramsThisCall = 0;
    ScriptCallError error;
    GameSession* session = GameSession::current();
    if (session != nullptr && session->gameState.resumeFlag == 1)
        continueLoadedGame(*context, session->gameState, error);
    while (!error.failed() && context->stopFlag != kStopReading) {
        // A failed line and a command that hands back control both leave the loop here; the
        // recorded error tells them apart below.
        if (runNextLine(*context, error) != COMMAND_NEXT) break;
    }
    if (error.failed()) {
        reportScriptError(error);
        return -1;
    }
    context->paramsThisCall = 0;
    return 0;
}
