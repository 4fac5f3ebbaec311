/*
 * Brings a freshly opened script to the point of the save without running a command on the way,
 * then rebuilds the layers from the saved tables.
 */
#include "script/LoadedGameResume.h"

#include "script/GameStateBlock.h"
#include "script/SavedLayers.h"
#include "script/ScriptContext.h"
#include "script/ScriptError.h"
#include "script/ScriptLine.h"

bool continueLoadedGame(ScriptContext& context, GameStateBlock& state, ScriptCallError& error)
{
    context.linesRead = 0;
    bool read = true;
    for (std::int32_t i = 0; i < state.lineCount && read; ++i) {
        char line[kScriptLineSize];
        read = readScriptLine(context, line, error);
    }
    // Set outright, so the count matches the save even when a failed read ended the loop early.
    context.linesRead = state.lineCount;
    state.resumeFlag = 0;
    if (context.layers != nullptr && context.motions != nullptr)
        restoreSavedLayers(state, *context.layers, *context.motions);
    return read;
}
