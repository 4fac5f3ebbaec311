// How long StreamSound::stop keeps the caller waiting on the real clock: a
// looping music stream plays through SDL's audio device (its disk driver,
// which writes the output to a file at the real rate), is left to settle into
// its refill thread's wait, and is stopped. The iteration time is the stop
// alone; the counters give the median and the longest stop of the run.
#include "platform/DirectSound.h"
#include "platform/Headless.h"
#include "platform/TimeServices.h"
#include "sound/SoundDevice.h"
#include "sound/StreamSound.h"

#include "bench/MusicFile.h"
#include "bench/Timing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRate = 44100;

bench::MusicFile& fixture()
{
    static bench::MusicFile f(kRate, 3, 3);
    return f;
}

using bench::median;

void BM_StopPlayingStream(benchmark::State& state)
{
    platform::setHeadless(false);
    platform::clock::useVirtual(false);
    SoundDevice device;
    if (DirectSoundCreate8(nullptr, &device.directSound, nullptr) != DS_OK) {
        state.SkipWithError("no audio device");
        return;
    }
    device.directSound->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
    StreamSound stream;
    if (!stream.open(fixture().path.c_str(), &device, SOUND_CATEGORY_MUSIC, 32, 5)) {
        state.SkipWithError("open failed");
        return;
    }
    stream.setLoop(1);
    std::vector<double> stops;
    for (auto _ : state) {
        if (!stream.play(0, 0)) {
            state.SkipWithError("play failed");
            break;
        }
        // Playing for a while: the refill thread waits for the next segment's end.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        auto start = std::chrono::steady_clock::now();
        stream.stop();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        stops.push_back(seconds * 1000.0);
    }
    state.counters["median_stop_ms"] = median(stops);
    state.counters["longest_stop_ms"] = stops.empty() ? 0.0 : *std::max_element(stops.begin(), stops.end());
    stream.release();
    device.releaseAll();
}
BENCHMARK(BM_StopPlayingStream)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15)->Repetitions(3);

}  // namespace

int main(int argc, char** argv)
{
    // SDL's disk driver unless told otherwise: no sound card needed, real-time pacing.
    setenv("SDL_AUDIODRIVER", "disk", 0);
    const std::string output = (std::filesystem::temp_directory_path() / "dresmul-bench-stop.raw").string();
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(output.c_str());
    return 0;
}
