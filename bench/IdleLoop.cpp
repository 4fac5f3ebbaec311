// CPU time the main loop uses while the window is idle at 60 frames per
// second: the loop spins on PeekMessageA between frames (it never sleeps
// while the window is active), so this is the price of that design.
//
// Reported per run of two seconds of wall time:
//   cpu_per_wall   CPU seconds the process used per second of wall time
//   frames_per_s   frames updated and presented per second (62.5 at most)
//   idle_turns_s   idle loop turns in the last full second
// The headless run needs no display; the desktop run needs one (xvfb-run).
#include "frame/Direct3DApplication.h"
#include "platform/Headless.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdlib>

namespace {

double clockSeconds(clockid_t id)
{
    timespec t{};
    clock_gettime(id, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class IdleApplication : public Direct3DApplication {
public:
    explicit IdleApplication(double seconds) : seconds_(seconds) {}

    int configureWindow() override
    {
        setClientSize(-1, -1, 800, 600);
        setWindowNames("dresmulIdleBench", "dresmul idle loop", "idlebench");
        setWindowedStyle(WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
        setPauseWhenInactive(0);
        setCloseConfirmMode(CLOSE_NO_QUESTION);
        return 0;
    }
    int onCreate() override
    {
        showWindow(SW_SHOW, true);
        start_ = clockSeconds(CLOCK_MONOTONIC);
        cpuStart_ = clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
        return 0;
    }
    int updateFrame() override
    {
        ++frames;
        double now = clockSeconds(CLOCK_MONOTONIC);
        if (now - start_ >= seconds_) {
            wall = now - start_;
            cpu = clockSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart_;
            PostQuitMessage(0);
        }
        return 0;
    }
    int renderFrame() override
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0);
        device->BeginScene();
        device->EndScene();
        return device->Present(nullptr, nullptr, nullptr, nullptr);
    }

    int frames = 0;
    double wall = 0.0;
    double cpu = 0.0;

private:
    double seconds_;
    double start_ = 0.0;
    double cpuStart_ = 0.0;
};

void runIdleLoop(benchmark::State& state, bool headless)
{
    if (!headless && std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no display: run under xvfb-run to measure the desktop loop");
        return;
    }
    platform::setHeadless(headless);
    double cpuPerWall = 0.0, framesPerSecond = 0.0, idleTurns = 0.0;
    for (auto _ : state) {
        IdleApplication app(2.0);
        int status = app.run(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWNORMAL);
        if (status != 0 || app.wall <= 0.0) {
            state.SkipWithError("the application did not run");
            return;
        }
        cpuPerWall = app.cpu / app.wall;
        framesPerSecond = app.frames / app.wall;
        idleTurns = app.lastIdleTurns;
        state.SetIterationTime(app.wall);
    }
    state.counters["cpu_per_wall"] = cpuPerWall;
    state.counters["frames_per_s"] = framesPerSecond;
    state.counters["idle_turns_s"] = idleTurns;
}

void BM_IdleLoopHeadless(benchmark::State& state) { runIdleLoop(state, true); }
void BM_IdleLoopDesktop(benchmark::State& state) { runIdleLoop(state, false); }

}  // namespace

BENCHMARK(BM_IdleLoopHeadless)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleLoopDesktop)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
