// One running script file: its reader, line counters, run state, the jump,
// IF, choice, wait and text-printing state that the interpreter and the
// per-frame runner share between frames, the command log and the child
// contexts started by "ScpCall" and "ScpProcess". Layers, motions, variables
// and input belong to the game; a context only points at them.
#pragma once

#include "frame/Stopwatch.h"
#include "platform/WinTypes.h"
#include "script/CommandRecord.h"

#include <cstdint>
#include <vector>

class DataFile;
class InputManager;
class LayerSet;
class MotionTrackList;
class VariableStore;
struct MouseState;

// What happens when a context finishes.
enum ScriptKind : std::int32_t {
    SCRIPT_TOP = 1,      // on the game screen's script stack
    SCRIPT_RESTART = 2,  // its container sets it going again from where it stopped
    SCRIPT_CHILD = 3,    // started by "ScpCall" or "ScpProcess"; deleted when finished
};

enum ScriptRunState : std::int32_t {
    RUN_NEW = 0,
    RUN_ACTIVE = 2,
    RUN_SUSPENDED = 3,  // waits for the child its "ScpCall" started
    RUN_FINISHED = 4,
    RUN_DELETE = 5,
    RUN_ERROR = 6,
};

enum IfState : std::int32_t {
    IF_NONE = 0,
    IF_TRUE = 1,
    IF_FALSE = 2,
};

// The value of ScriptContext::stopFlag that stops reading.
constexpr std::int32_t kStopReading = 4;

// One choice of a "SelectWait" menu.
struct ChoiceEntry {
    std::uint8_t present;
    std::uint8_t chosen;
    std::int32_t layerId;
    std::int32_t value1;
    double value2;
    char label[64];
    char text[64];
};

struct ClickRegion {
    std::int32_t x1, y1, x2, y2;
};

class ScriptContext final {
public:
    static constexpr int kNameCapacity = 64;
    static constexpr int kMessageSlots = 8;
    static constexpr int kChoiceCount = 5;

    // Zeroes both groups, copies the names (cut at 63 bytes on a whole
    // character), opens the file through a new reader (a missing file leaves
    // it empty, nothing is reported) and stores the bindings. runState stays
    // RUN_NEW: the creator sets RUN_ACTIVE.
    ScriptContext(HWND window, const char* scriptName, const char* filePath, int kind, LayerSet* layers,
                  int reserved, MouseState* mouse, InputManager* input, VariableStore* variables,
                  MotionTrackList* motions);
    // Destroys the children (and theirs), the command log and the reader.
    ~ScriptContext();
    ScriptContext(const ScriptContext&) = delete;
    ScriptContext& operator=(const ScriptContext&) = delete;

    // Zeroes the header group, the reader pointer too (the reader is neither
    // closed nor freed). Returns 0.
    virtual int clearHeader();
    // Zeroes the state group. Returns 0.
    virtual int clearState();

    // One frame of the context: its children first (finished ones deleted and
    // this context resumed), then the skip and auto modes, an open choice,
    // clicks, the click-wait icon, waits and time-outs, and the interpreter
    // when nothing is pending. Returns the run state after the frame.
    int update();

    // Header group.
    DataFile* reader;  // owned
    MouseState* mouse;
    InputManager* input;
    LayerSet* layers;
    std::int32_t reserved;
    VariableStore* variables;
    MotionTrackList* motions;
    HWND window;
    std::int32_t lineNumber;
    std::int32_t linesRead;
    std::int32_t paramsThisCall;

    // State group.
    char scriptName[kNameCapacity];
    char filePath[kNameCapacity];
    std::int32_t kind;      // ScriptKind
    std::int32_t stopFlag;  // kStopReading = stop at the next line boundary
    std::int32_t runState;  // ScriptRunState
    std::int32_t skipping;
    std::int32_t choiceActive;
    std::int32_t chosenChoice;  // 1-based; while above 0 the interpreter looks for its label
    std::int32_t jumpPending;
    std::int32_t ifState;  // IfState
    std::int32_t waitClicks;
    ClickRegion clickRegion;
    std::int32_t busy;
    std::int32_t textPrinting;
    std::int32_t messageLayers[kMessageSlots];
    std::int32_t messageMotions[kMessageSlots];
    double waitTime;
    double inputTimeout;
    char jumpLabel[kNameCapacity];

    CommandLog records;
    std::vector<ScriptContext*> children;  // owned, in start order
    Stopwatch waitTimer;
    Stopwatch autoTimer;
    ChoiceEntry choices[kChoiceCount] = {};
};
