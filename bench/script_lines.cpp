// The script interpreter's speed: lines per second of runUntilWait over a long
// script of commands that do not end the call (numeric variables, arithmetic
// expressions, IF / ELSE / ENDIF both ways, labels passed over), and the cost
// of one frame of the per-frame runner (ScriptContext::update) while the
// script waits for a click. The session is made as the game screen makes it:
// variables, the system motions, the game and interface layer sets on a
// headless device. Figures are medians over repeated timed runs.
//
//   bench_script_lines [runs]   runs per figure (9 by default)
//
// Run a Release build.
#include "bench/Timing.h"
#include "platform/Headless.h"
#include "platform/WindowServices.h"
#include "script/GameSession.h"
#include "script/ScriptContext.h"
#include "script/ScriptInterpreter.h"
#include "script/VariableStore.h"
#include "tools/driver/ScriptSession.h"
#include "tools/support/HeadlessDevice.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kScript = "data/scp/bench.txt";
constexpr int kBlocks = 5000;  // blocks of kBlockLines lines each
constexpr int kBlockLines = 12;

using bench::median;
using bench::processSeconds;

// The variables defined, kBlocks blocks of kBlockLines lines, then a click
// wait that ends the call.
std::string longScript()
{
    std::string text;
    for (const char* name : {"i", "sum", "half", "low", "high", "never"}) text += "#VarNum\"" + std::string(name) + "\",0;\r\n";
    for (int b = 0; b < kBlocks; ++b) {
        const std::string n = std::to_string(b % 97);
        text += "#VarSet\"i\"," + n + ";\r\n";
        text += "#VarSet\"sum\",[sum]+[i]*2-1;\r\n";
        text += "#VarSet\"half\",[i]/2;\r\n";
        text += "#IF,[i],\"<\",48;\r\n";
        text += "#VarSet\"low\",[low]+1;\r\n";
        text += "#ELSE;\r\n";
        text += "#VarSet\"high\",[high]+1;\r\n";
        text += "#ENDIF;\r\n";
        text += "@step" + std::to_string(b) + ";\r\n";
        text += "#IF,[half],\">\",[i];\r\n";
        text += "#VarSet\"never\",1;\r\n";
        text += "#ENDIF;\r\n";
    }
    text += "#InputWait;\r\n";
    text += "#InputWait;\r\n";
    return text;
}

struct Bench {
    std::filesystem::path directory;
    HWND window = nullptr;
    IDirect3D8* direct3D = nullptr;
    IDirect3DDevice8* device = nullptr;
    GameSession session;

    bool open()
    {
        char pattern[] = "/tmp/bench_script_XXXXXX";
        if (mkdtemp(pattern) == nullptr) return false;
        directory = pattern;
        std::filesystem::create_directories(directory / "data/scp");
        std::ofstream(directory / kScript, std::ios::binary) << longScript();
        if (chdir(directory.c_str()) != 0) return false;

        platform::setHeadless(true);
        toolsupport::registerWindowClass("benchScript");
        window = toolsupport::createWindow("benchScript", "bench", true);
        if (window == nullptr || FAILED(toolsupport::createDevice(window, &direct3D, &device))) return false;
        GameSession::setCurrent(&session);
        gamedriver::openScriptSession(session, window, device);
        return true;
    }

    // The values the script leaves, as the block computes them.
    bool resultsHold() const
    {
        double sum = 0, low = 0, high = 0;
        for (int b = 0; b < kBlocks; ++b) {
            const int i = b % 97;
            sum += i * 2 - 1;
            (i < 48 ? low : high) += 1;
        }
        auto value = [this](const char* name) {
            const NumVarRecord* r = session.variables->findNumber(name);
            return r != nullptr ? r->value : -1.0;
        };
        return value("sum") == sum && value("low") == low && value("high") == high && value("never") == 0 &&
               value("half") == ((kBlocks - 1) % 97) / 2.0;
    }

    ScriptContext* context()
    {
        auto* c = new ScriptContext(window, kScript, kScript, SCRIPT_TOP, session.gameLayers, 0, &session.mouse,
                                    session.input, session.variables, session.motionTracks);
        c->runState = RUN_ACTIVE;
        return c;
    }

    ~Bench()
    {
        GameSession::setCurrent(nullptr);
        gamedriver::closeScriptSession(session);
        if (device != nullptr) device->Release();
        if (direct3D != nullptr) direct3D->Release();
        if (window != nullptr) DestroyWindow(window);
        if (!directory.empty()) {
            if (chdir("/") != 0) return;
            std::error_code ignored;
            std::filesystem::remove_all(directory, ignored);
        }
    }
};

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    Bench b;
    if (!b.open()) {
        std::fprintf(stderr, "the session cannot be made\n");
        return 1;
    }
    // Lines per second of one call over the whole script: a new context each
    // run reads it from the top; the call ends at the click wait.
    std::vector<double> linesPerSecond;
    long lines = 0;
    for (int r = 0; r <= runs; ++r) {
        ScriptContext* c = b.context();
        double t0 = processSeconds();
        int result = runUntilWait(c);
        double t = processSeconds() - t0;
        lines = c->linesRead;
        if (result != 0) {
            std::fprintf(stderr, "the script failed (%d) after %ld lines\n", result, lines);
            delete c;
            return 1;
        }
        if (r > 0 && t > 0) linesPerSecond.push_back(static_cast<double>(lines) / t);  // run 0 warms up
        delete c;
        if (!b.resultsHold()) {
            std::fprintf(stderr, "the script's variables are not what its lines compute\n");
            return 1;
        }
        for (const char* name : {"sum", "low", "high"}) b.session.variables->findNumber(name)->value = 0;
    }
    // One frame of the runner at the click wait.
    ScriptContext* c = b.context();
    runUntilWait(c);
    std::vector<double> frameNs;
    constexpr int kFrames = 20000;
    c->update();
    for (int r = 0; r < runs; ++r) {
        double t0 = processSeconds();
        for (int i = 0; i < kFrames; ++i) c->update();
        frameNs.push_back((processSeconds() - t0) / kFrames * 1e9);
    }
    const int state = c->runState;
    const int clicks = c->waitClicks;
    delete c;
    std::printf("script: %ld lines read per call (%d blocks of %d lines and the wait); medians of %d runs\n", lines,
                kBlocks, kBlockLines, runs);
    std::printf("runUntilWait                  %12.0f lines per CPU-second (goal 1,000,000)\n", median(linesPerSecond));
    std::printf("runner frame at a click wait  %12.0f ns (run state %d, clicks awaited %d)\n", median(frameNs), state,
                clicks);
    return 0;
}
