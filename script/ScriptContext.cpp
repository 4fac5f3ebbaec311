/*
 * Builds, clears and tears down a script context. A context owns its reader and its children,
 * while layers, input, variables and motions are borrowed pointers that the destructor leaves
 * alone.
 */
#include "script/ScriptContext.h"

#include "frame/DataFile.h"
#include "frame/ShiftJisText.h"

#include <cstring>

ScriptContext::ScriptContext(HWND windowHandle, const char* scriptNameText, const char* filePathText, int scriptKind,
                             LayerSet* layerSet, int reservedValue, MouseState* mouseState, InputManager* inputManager,
                             VariableStore* variableStore, MotionTrackList* trackList)
{
    // Both groups are cleared before anything is stored: a later clearHeader would drop the new
    // reader's pointer without freeing it, and clearState would wipe the names.
    clearHeader();
    clearState();
    copyFixedName(scriptName, scriptNameText);
    reader = new DataFile;
    reader->open(filePathText != nullptr ? filePathText : "");
    copyFixedName(filePath, filePathText);
    window = windowHandle;
    kind = scriptKind;
    layers = layerSet;
    reserved = reservedValue;
    mouse = mouseState;
    input = inputManager;
    variables = variableStore;
    motions = trackList;
}

ScriptContext::~ScriptContext()
{
    // Each child's destructor does the same in turn, so the whole tree below this context goes.
    for (ScriptContext* child : children) delete child;
    children.clear();
    records.clear();
    if (reader != nullptr) {
        reader->close();
        delete reader;
    }
}

int ScriptContext::clearHeader()
{
    reader = nullptr;
    mouse = nullptr;
    input = nullptr;
    layers = nullptr;
    reserved = 0;
    variables = nullptr;
    motions = nullptr;
    window = nullptr;
    lineNumber = 0;
    linesRead = 0;
    paramsThisCall = 0;
    return 0;
}

// Leaves the command log, the children, both timers and the choices untouched; a caller reusing
// the context must reset those itself.
int ScriptContext::clearState()
{
    std::memset(scriptName, 0, sizeof scriptName);
    std::memset(filePath, 0, sizeof filePath);
    kind = 0;
    stopFlag = 0;
    runState = RUN_NEW;
    skipping = 0;
    choiceActive = 0;
    chosenChoice = 0;
    jumpPending = 0;
    ifState = IF_NONE;
    waitClicks = 0;
    clickRegion = ClickRegion{};
    busy = 0;
    textPrinting = 0;
    std::memset(messageLayers, 0, sizeof messageLayers);
    std::memset(messageMotions, 0, sizeof messageMotions);
    waitTime = 0.0;
    inputTimeout = 0.0;
    std::memset(jumpLabel, 0, sizeof jumpLabel);
    return 0;
}
