// Cost of one MotionObject::update: 10,000 objects follow a fade-in track
// (the shape of the game's 250 ms fade) and each benchmark iteration updates
// every object once, as one frame would. Objects that have finished and come
// to rest start again, so the set keeps a mix of fading, waiting and
// finished objects.
#include "graphics/MotionObject.h"
#include "graphics/MotionParameter.h"
#include "graphics/MotionTrack.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Objects per frame: the figure quoted is at 10,000; 100 fit in the first
// cache levels and show the cost of the arithmetic alone.
int objectCount(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

void addFadeIn(MotionTrack& t)
{
    t.addKey(0, MOTION_STEPTIME, 1);
    t.addKey(0, MOTION_A, 0);
    t.addKey(0, MOTION_AMAX, 1);
    t.addKey(0, MOTION_AMIN, 0);
    t.addKey(0, MOTION_VA, 0);
    t.addKey(10, MOTION_VA, 0.03);
    t.addKey(20, MOTION_END, 1);
}

void setCounters(benchmark::State& state)
{
    const int kObjects = objectCount(state);
    state.SetItemsProcessed(state.iterations() * kObjects);
    // Seconds per object update (shown with an SI prefix, e.g. "25n").
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(kObjects), benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
    state.counters["object_bytes"] = static_cast<double>(sizeof(MotionObject));
}

void BM_MotionUpdateFadeTrack(benchmark::State& state)
{
    const int kObjects = objectCount(state);
    MotionTrack fade("sysFadein_250ms");
    addFadeIn(fade);
    std::vector<MotionObject> objects(kObjects);
    for (int i = 0; i < kObjects; ++i) {
        objects[static_cast<std::size_t>(i)].attach(&fade);
        // Spread the objects over the motion so every phase is present.
        for (int n = 0; n < i % 60; ++n) objects[static_cast<std::size_t>(i)].update();
    }
    for (auto _ : state) {
        for (MotionObject& o : objects) {
            o.update();
            if (o.finished && o.allSettled) o.restart();
        }
        benchmark::DoNotOptimize(objects.data());
        benchmark::ClobberMemory();
    }
    setCounters(state);
}
BENCHMARK(BM_MotionUpdateFadeTrack)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Objects whose motion has ended and come to rest: the common case of layers
// that are merely shown.
void BM_MotionUpdateAtRest(benchmark::State& state)
{
    const int kObjects = objectCount(state);
    MotionTrack show("sysShow_0ms");
    show.addKey(0, MOTION_STEPTIME, 1);
    show.addKey(0, MOTION_A, 1);
    show.addKey(0, MOTION_VA, 0);
    show.addKey(10, MOTION_END, 1);
    std::vector<MotionObject> objects(kObjects);
    for (MotionObject& o : objects) {
        o.attach(&show);
        for (int n = 0; n < 20; ++n) o.update();
    }
    for (auto _ : state) {
        for (MotionObject& o : objects) o.update();
        benchmark::DoNotOptimize(objects.data());
        benchmark::ClobberMemory();
    }
    setCounters(state);
}
BENCHMARK(BM_MotionUpdateAtRest)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
