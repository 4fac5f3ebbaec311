/*
 * Runs script commands against a game session with its own window, device and scratch directory.
 * Commands come either from a script file, through a context and repeated calls, or from lines
 * handed straight to runCall. Contexts share the session's layers, input and variables, so effects
 * carry over between calls within a test.
 */
#include "tests/support/ScriptHarness.h"

#include "frame/ShiftJisText.h"
#include "platform/WindowServices.h"
#include "script/ScriptCommand.h"
#include "script/ScriptContext.h"
#include "script/ScriptInterpreter.h"
#include "script/ScriptLine.h"
#include "tests/support/HeadlessDevice.h"
#include "tools/driver/ScriptSession.h"

#include <cstring>

namespace testsupport {

void ScriptHarness::SetUp()
{
    WindowFixture::SetUp();
    scratch_ = std::make_unique<ScratchDirectory>();
    session_ = std::make_unique<GameSession>();
    previousSession_ = GameSession::current();
    GameSession::setCurrent(session_.get());
    ASSERT_NO_FATAL_FAILURE(createTestWindow("dresmulScriptHarness", "script harness", &window_));
    ASSERT_NO_FATAL_FAILURE(createHeadlessDevice(window_, &direct3D_, &device_));

    gamedriver::openScriptSession(*session_, window_, device_);
}

void ScriptHarness::TearDown()
{
    if (session_) gamedriver::closeScriptSession(*session_);
    // SetUp can stop at a failed assertion, so each handle is checked before it is released.
    if (device_ != nullptr) device_->Release();
    if (direct3D_ != nullptr) direct3D_->Release();
    if (window_ != nullptr) DestroyWindow(window_);
    device_ = nullptr;
    direct3D_ = nullptr;
    window_ = nullptr;
    // Done before the session is destroyed, so that the current session does not point at a dead
    // object.
    GameSession::setCurrent(previousSession_);
    session_.reset();
    scratch_.reset();
    WindowFixture::TearDown();
}

ScriptContext* ScriptHarness::makeContext(const char* path)
{
    GameSession& s = *session_;
    auto* context = new ScriptContext(window_, path, path, SCRIPT_TOP, s.gameLayers, 0, &s.mouse, s.input,
                                      s.variables, s.motionTracks);
    context->runState = RUN_ACTIVE;
    s.scriptStack.push_back(context);
    return context;
}

ScriptContext* ScriptHarness::scriptContext(const std::string& bytes, const char* path)
{
    scratch_->write(path, bytes);
    return makeContext(path);
}

std::string ScriptHarness::crlf(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// The final result is kept: a failure on the third call gives three values ending in -1. Without a
// -1 at the end, the limit stopped the run.
std::vector<int> ScriptHarness::callsUntilError(ScriptContext* context, int limit)
{
    std::vector<int> results;
    while (static_cast<int>(results.size()) < limit) {
        results.push_back(runUntilWait(context));
        if (results.back() == -1) break;
    }
    return results;
}

// Feeds the lines to the interpreter as one call. Returns -1 after reporting an error, otherwise
// 0, and leaves the last command's result in lastCommandResult_.
int ScriptHarness::runCall(ScriptContext* context, std::initializer_list<std::string> lines)
{
    callError_.clear();
    lastCommandResult_ = COMMAND_NEXT;
    context->paramsThisCall = 0;
    for (const std::string& text : lines) {
        ++context->linesRead;
        ++context->lineNumber;
        char line[kScriptLineSize] = {};
        // Copying one byte less than the zeroed buffer keeps the terminator; longer text is cut.
        std::strncpy(line, text.c_str(), sizeof line - 1);
        removeSpaces(line);
        // Lines that do not start with # once spaces are removed are skipped, but they still count
        // in the line numbers.
        if (line[0] != '#') continue;
        lastCommandResult_ = runCommandLine(*context, line, callError_);
        // Any other result ends the call, and the remaining lines are not run.
        if (lastCommandResult_ != COMMAND_NEXT) break;
    }
    if (callError_.failed()) {
        reportScriptError(callError_);
        return -1;
    }
    context->paramsThisCall = 0;
    return 0;
}

}  // namespace testsupport
