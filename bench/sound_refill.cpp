// CPU time of one stream's refill thread per second of 44.1 kHz stereo music,
// beside libvorbisfile decoding the same file alone (the floor).
#include "platform/AudioMixer.h"
#include "platform/DirectSound.h"
#include "platform/Headless.h"
#include "platform/Threads.h"
#include "platform/TimeServices.h"
#include "sound/SoundDevice.h"
#include "sound/StreamSound.h"

#include "bench/MusicFile.h"
#include "tests/support/OggFixture.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Sample rate of the fixture file and of the null output alike, so a frame advanced in the mixer
// matches a frame of music.
constexpr int kRate = 44100;
constexpr int kFileSeconds = 10;

bench::MusicFile& fixture()
{
    // Built on the first call and kept until exit, so both benchmarks work on the same music and
    // neither times its making.
    static bench::MusicFile f(kRate, kFileSeconds, 7);
    return f;
}

double threadCpuSeconds()
{
    // Counts the calling thread alone, so work done meanwhile by the refill thread does not enter
    // the figure.
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double cpuSecondsOf(HANDLE thread)
{
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(thread, &created, &exited, &kernel, &user)) return 0.0;
    // A FILETIME is a 64-bit count of 100 ns ticks split into two 32-bit halves, hence the shift
    // and the 1e-7 below: 10,000,000 ticks make 1.0 s.
    auto ticks = [](const FILETIME& t) {
        return static_cast<double>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
    };
    return (ticks(kernel) + ticks(user)) * 1e-7;
}

// The music channel's layout: 32 segments over 5 seconds, looping, on the null output.
void BM_RefillThread(benchmark::State& state)
{
    platform::setHeadless(true);
    platform::clock::useVirtual(true);
    platform::audio::setNullOutputRate(kRate);
    SoundDevice device;
    if (DirectSoundCreate8(nullptr, &device.directSound, nullptr) != DS_OK) {
        state.SkipWithError("no device");
        return;
    }
    StreamSound stream;
    if (!stream.open(fixture().path.c_str(), &device, SOUND_CATEGORY_MUSIC, 32, 5)) {
        state.SkipWithError("open failed");
        return;
    }
    stream.setLoop(1);
    const double audioSeconds = kFileSeconds;
    double refill = 0.0;
    double mixer = 0.0;
    double audio = 0.0;
    for (auto _ : state) {
        stream.play(0, 0);
        // A thread's CPU time only grows, so one pass is the difference of two readings, both
        // taken between play() and stop().
        double before = cpuSecondsOf(stream.thread);
        double mixStart = threadCpuSeconds();
        // 44,100 * 10 = 441,000 frames, one length of the file per iteration. The call runs on
        // this thread, which is why threadCpuSeconds() can measure it.
        platform::audio::advanceFrames(static_cast<std::uint64_t>(kRate) * kFileSeconds);
        mixer += threadCpuSeconds() - mixStart;
        double spent = cpuSecondsOf(stream.thread) - before;
        stream.stop();
        refill += spent;
        audio += audioSeconds;
        // Only the refill thread's CPU time counts as iteration time; the mixer's share goes to a
        // counter of its own.
        state.SetIterationTime(spent);
    }
    // Total milliseconds over total seconds of music: 0.05 s spent on 10 s of music reads as 5.
    state.counters["refill_ms_per_audio_s"] = benchmark::Counter(refill * 1000.0 / audio);
    state.counters["mixer_ms_per_audio_s"] = benchmark::Counter(mixer * 1000.0 / audio);
    stream.release();
    device.releaseAll();
    platform::clock::useVirtual(false);
}
BENCHMARK(BM_RefillThread)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// libvorbisfile alone: the same file decoded once through, 16-bit little-endian.
void BM_DecodeOnly(benchmark::State& state)
{
    const std::string& bytes = fixture().bytes;
    double decode = 0.0;
    double audio = 0.0;
    char block[4096];
    for (auto _ : state) {
        // A new reader at offset 0 for each pass, so each one decodes from the start.
        testsupport::ogg::detail::Memory memory{&bytes, 0};
        // The null entry is the close callback: the bytes belong to the fixture and must outlive
        // ov_clear.
        ov_callbacks callbacks = {testsupport::ogg::detail::readMemory, testsupport::ogg::detail::seekMemory, nullptr,
                                  testsupport::ogg::detail::tellMemory};
        OggVorbis_File vf;
        double start = threadCpuSeconds();
        if (ov_open_callbacks(&memory, &vf, nullptr, 0, callbacks) != 0) {
            state.SkipWithError("decode failed");
            return;
        }
        int link = 0;
        long total = 0;
        for (;;) {
            // The arguments 0, 2, 1 ask for little-endian, two-byte, signed samples. A call may
            // return less than a full block; zero marks the end and a negative value an error, and
            // both leave the loop.
            long got = ov_read(&vf, block, sizeof block, 0, 2, 1, &link);
            if (got <= 0) break;
            total += got;
        }
        ov_clear(&vf);
        double spent = threadCpuSeconds() - start;
        benchmark::DoNotOptimize(total);
        decode += spent;
        // A stereo frame of 16-bit samples takes 4 bytes, so 1,764,000 bytes are 10 s.
        audio += static_cast<double>(total) / (kRate * 4.0);
        state.SetIterationTime(spent);
    }
    state.counters["decode_ms_per_audio_s"] = benchmark::Counter(decode * 1000.0 / audio);
}
BENCHMARK(BM_DecodeOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
