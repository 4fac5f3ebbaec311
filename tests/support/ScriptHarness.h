// Fixture of the script-engine tests: a game session registered as the
// current one with a fresh variable store, the motion-track list holding the
// fifteen system motions, an empty game layer set and an interface set of ten
// layers "bar0" to "bar9" on a headless 800 x 600 device, a zeroed game-state block and the default settings; a scratch
// directory as the current directory for script files; contexts made the way
// the game screen makes them; command lines run the way the interpreter runs
// them; and the message boxes shown, captured by the platform's log.
#pragma once

#include "platform/Direct3D8.h"
#include "platform/MessageBox.h"
#include "script/GameSession.h"
#include "script/ScriptError.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/WindowFixture.h"
#include "tools/driver/ScriptSession.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class ScriptHarness : public WindowFixture {
public:
    // The lines joined, each ended by CR LF.
    static std::string crlf(std::initializer_list<std::string> lines);

protected:
    // The script file a context reads unless a test names another.
    static constexpr const char* kScriptPath = "data/scp/test.txt";
    static constexpr int kInterfaceLayers = gamedriver::kScriptSessionBarLayers;

    void SetUp() override;
    void TearDown() override;

    GameSession& session() { return *session_; }
    VariableStore& variables() { return *session_->variables; }
    MotionTrackList& motions() { return *session_->motionTracks; }
    LayerSet& gameLayers() { return *session_->gameLayers; }
    LayerSet& interfaceLayers() { return *session_->interfaceLayers; }
    HWND window() const { return window_; }
    const ScratchDirectory& scratch() const { return *scratch_; }

    // A context as the game screen makes one: the window, the path as both the
    // script name and the file path, SCRIPT_TOP, the game layers, 0, the
    // session's mouse, input, variables and motions; RUN_ACTIVE, and pushed
    // on the session's script stack (deleted with the harness).
    ScriptContext* makeContext(const char* path = kScriptPath);
    // Writes the bytes as the script file at path, then makes a context on it.
    ScriptContext* scriptContext(const std::string& bytes, const char* path = kScriptPath);
    // Interpreter calls on the context, up to limit of them, until one gives
    // -1; their results in order.
    static std::vector<int> callsUntilError(ScriptContext* context, int limit);

    // Runs command lines as one interpreter call would: the sequence counter
    // starts at 0; each line counts one line read, loses its spaces and tabs
    // and runs the command its name selects (a line without a known command
    // is passed over); a command that returns or fails ends the call. An error
    // is reported in a message box and the result is -1, else 0 (and the
    // counter is 0 again). callError() holds the error of the last call.
    int runCall(ScriptContext* context, std::initializer_list<std::string> lines);
    int runLine(ScriptContext* context, const std::string& line) { return runCall(context, {line}); }
    // The result of the last command run by runCall.
    int lastCommandResult() const { return lastCommandResult_; }
    const ScriptCallError& callError() const { return callError_; }

    // Every box shown since SetUp, texts and captions in UTF-8.
    std::vector<platform::msgbox::Entry> messageBoxes() const { return platform::msgbox::log(); }

private:
    std::unique_ptr<ScratchDirectory> scratch_;
    std::unique_ptr<GameSession> session_;
    GameSession* previousSession_ = nullptr;
    HWND window_ = nullptr;
    IDirect3D8* direct3D_ = nullptr;
    IDirect3DDevice8* device_ = nullptr;
    ScriptCallError callError_;
    int lastCommandResult_ = 0;
};

}  // namespace testsupport
