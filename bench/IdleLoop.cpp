// CPU time and frame pacing of the main loop while the window shows a still
// picture at 60 frames per second. The loop polls PeekMessageA between frames
// (it never sleeps while the window is active); on the desktop the platform
// waits for the next event for at most a millisecond when the queue is empty,
// and the device neither rasterises a frame equal to the one before nor
// uploads an unchanged picture, so a still screen costs little.
//
// Two scenes: "Clear" only clears the back buffer; "Still" draws what a title
// screen draws, an 800 x 600 textured background and eight blended buttons,
// the same every frame.
//
// Reported per run (DRESMUL_IDLE_SECONDS of wall time, 5 by default):
//   cpu_per_wall   CPU seconds the process used per second of wall time
//   frames_per_s   frames updated and presented per second (62.5 at most)
//   idle_turns_s   idle loop turns in the last full second
//   interval_ms    median time from one Present to the next
//   interval_p99   its 99th percentile
// The headless run needs no display; the desktop run needs one (xvfb-run).
#include "bench/Timing.h"
#include "frame/Direct3DApplication.h"
#include "graphics/TextureManager.h"
#include "platform/Headless.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using bench::clockSeconds;

double runSeconds()
{
    const char* text = std::getenv("DRESMUL_IDLE_SECONDS");
    double seconds = text != nullptr ? std::atof(text) : 0.0;
    return seconds > 0.0 ? seconds : 5.0;
}

struct Vertex {
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};
constexpr DWORD kVertexFormat = 0x144;  // XYZRHW | DIFFUSE | TEX1

// Nearest-rank percentile of sorted values.
double percentile(const std::vector<double>& sorted, double fraction)
{
    if (sorted.empty()) return 0.0;
    size_t rank = static_cast<size_t>(fraction * static_cast<double>(sorted.size()) + 0.999999);
    rank = std::clamp<size_t>(rank, 1, sorted.size());
    return sorted[rank - 1];
}

class IdleApplication : public Direct3DApplication {
public:
    IdleApplication(double seconds, bool scene) : seconds_(seconds), scene_(scene) {}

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
        if (scene_ && !makeScene()) return 1;
        start_ = clockSeconds(CLOCK_MONOTONIC);
        cpuStart_ = clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
        presents.reserve(static_cast<size_t>(seconds_ * 70.0) + 16);
        return 0;
    }
    int onExit() override
    {
        if (background_) background_->Release();
        if (button_) button_->Release();
        if (vertices_) vertices_->Release();
        background_ = button_ = nullptr;
        vertices_ = nullptr;
        states_.reset();
        return Direct3DApplication::onExit();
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
        if (scene_) drawScene();
        device->EndScene();
        HRESULT result = device->Present(nullptr, nullptr, nullptr, nullptr);
        presents.push_back(clockSeconds(CLOCK_MONOTONIC));
        return result;
    }

    int frames = 0;
    double wall = 0.0;
    double cpu = 0.0;
    std::vector<double> presents;

private:
    static bool fill(IDirect3DTexture8* texture, int width, int height, bool button)
    {
        D3DLOCKED_RECT locked{};
        if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) return false;
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
            for (int x = 0; x < width; ++x) {
                DWORD a = button ? static_cast<DWORD>(128 + (x * 127) / width) : 255u;
                row[x] = (a << 24) | (static_cast<DWORD>(x * 255 / width) << 16) |
                         (static_cast<DWORD>(y * 255 / height) << 8) | static_cast<DWORD>((x ^ y) & 0xFF);
            }
        }
        texture->UnlockRect(0);
        return true;
    }

    bool makeScene()
    {
        if (FAILED(device->CreateTexture(1024, 1024, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &background_)) ||
            FAILED(device->CreateTexture(128, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &button_)) ||
            FAILED(device->CreateVertexBuffer(4 * sizeof(Vertex), 0, kVertexFormat, D3DPOOL_MANAGED, &vertices_))) {
            return false;
        }
        states_ = std::make_unique<TextureManager>(device, 800, 600);
        return fill(background_, 1024, 1024, false) && fill(button_, 128, 64, true);
    }

    void quad(IDirect3DTexture8* texture, float x, float y, float width, float height, float u, float v, DWORD colour)
    {
        BYTE* data = nullptr;
        if (FAILED(vertices_->Lock(0, 0, &data, 0))) return;
        const Vertex corners[4] = {
            {x - 0.5f, y - 0.5f, 0.0f, 1.0f, colour, 0.0f, 0.0f},
            {x + width - 0.5f, y - 0.5f, 0.0f, 1.0f, colour, u, 0.0f},
            {x - 0.5f, y + height - 0.5f, 0.0f, 1.0f, colour, 0.0f, v},
            {x + width - 0.5f, y + height - 0.5f, 0.0f, 1.0f, colour, u, v},
        };
        std::memcpy(data, corners, sizeof corners);
        vertices_->Unlock();
        device->SetTexture(0, texture);
        device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    }

    void drawScene()
    {
        device->SetVertexShader(kVertexFormat);
        device->SetStreamSource(0, vertices_, sizeof(Vertex));
        // The game's states for layer drawing, as its texture manager sets them.
        states_->setUpRenderStates();
        quad(background_, 0.0f, 0.0f, 800.0f, 600.0f, 800.0f / 1024.0f, 600.0f / 1024.0f, 0xFFFFFFFFu);
        for (int b = 0; b < 8; ++b) {
            quad(button_, 330.0f, 250.0f + 37.0f * static_cast<float>(b), 128.0f, 32.0f, 1.0f, 0.5f,
                 b == 2 ? 0xFFFFFFFFu : 0xC0FFFFFFu);
        }
    }

    double seconds_;
    bool scene_;
    double start_ = 0.0;
    double cpuStart_ = 0.0;
    IDirect3DTexture8* background_ = nullptr;
    IDirect3DTexture8* button_ = nullptr;
    IDirect3DVertexBuffer8* vertices_ = nullptr;
    std::unique_ptr<TextureManager> states_;
};

void runIdleLoop(benchmark::State& state, bool headless, bool scene)
{
    if (!headless && std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no display: run under xvfb-run to measure the desktop loop");
        return;
    }
    platform::setHeadless(headless);
    double cpuPerWall = 0.0, framesPerSecond = 0.0, idleTurns = 0.0, median = 0.0, p99 = 0.0;
    for (auto _ : state) {
        IdleApplication app(runSeconds(), scene);
        int status = app.run(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWNORMAL);
        if (status != 0 || app.wall <= 0.0) {
            state.SkipWithError("the application did not run");
            return;
        }
        cpuPerWall = app.cpu / app.wall;
        framesPerSecond = app.frames / app.wall;
        idleTurns = app.lastIdleTurns;
        // The first second settles (the window comes up); intervals after it count.
        std::vector<double> intervals;
        for (size_t i = 1; i < app.presents.size(); ++i) {
            if (app.presents[i - 1] - app.presents.front() < 1.0) continue;
            intervals.push_back((app.presents[i] - app.presents[i - 1]) * 1000.0);
        }
        std::sort(intervals.begin(), intervals.end());
        median = percentile(intervals, 0.5);
        p99 = percentile(intervals, 0.99);
        state.SetIterationTime(app.wall);
    }
    state.counters["cpu_per_wall"] = cpuPerWall;
    state.counters["frames_per_s"] = framesPerSecond;
    state.counters["idle_turns_s"] = idleTurns;
    state.counters["interval_ms"] = median;
    state.counters["interval_p99"] = p99;
}

void BM_IdleLoopHeadless(benchmark::State& state) { runIdleLoop(state, true, false); }
void BM_IdleLoopDesktopClear(benchmark::State& state) { runIdleLoop(state, false, false); }
void BM_IdleLoopDesktopStill(benchmark::State& state) { runIdleLoop(state, false, true); }

}  // namespace

BENCHMARK(BM_IdleLoopHeadless)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleLoopDesktopClear)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleLoopDesktopStill)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
