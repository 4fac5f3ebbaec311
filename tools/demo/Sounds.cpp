// Music, effects, voices and system sounds: generated here and encoded as
// Ogg Vorbis (streamed channels) or RIFF WAVE (the two system sounds).
#include "tools/demo/DemoData.h"
#include "tools/demo/Story.h"
#include "tools/demo/Synth.h"
#include "tools/support/OggEncoder.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>

namespace demo {

namespace {

// Channel count and sample rate come from the audio itself, so one path serves every piece, effect
// and voice.
std::string ogg(const Audio& audio, float quality)
{
    return toolsupport::encodeOggVorbis(toPcm16(audio), audio.channels, audio.rate, quality);
}

// bgm01 to bgm12; bgm12 is the title's theme.
const PieceSettings kPieces[12] = {
    {101, 57, true, 72, 4, 8, {0, 5, 3, 4}, 0, 0, false, 0.8f},
    {102, 65, false, 96, 4, 8, {0, 5, 3, 4}, 2, 3, true, 0.4f},
    {103, 62, false, 68, 4, 8, {3, 4, 2, 5, 1, 4, 0, 0}, 0, 1, false, 1.0f},
    {104, 55, false, 144, 3, 16, {0, 4, 5, 3}, 1, 2, false, 0.3f},
    {105, 60, false, 112, 4, 8, {0, 3, 4, 0, 5, 3, 1, 4}, 3, 1, true, 0.3f},
    {106, 52, true, 80, 4, 8, {0, 3, 6, 2}, 2, 0, false, 0.6f},
    {107, 58, false, 84, 4, 8, {0, 4, 5, 2, 3, 0, 3, 4}, 1, 0, false, 0.8f},
    {108, 57, false, 90, 4, 8, {0, 5, 1, 4}, 0, 3, false, 0.5f},
    {109, 63, false, 104, 4, 8, {3, 4, 0, 5}, 2, 1, true, 0.5f},
    {110, 53, false, 60, 3, 8, {0, 3, 0, 4}, 1, 2, false, 0.6f},
    {111, 50, true, 100, 4, 8, {0, 6, 5, 4}, 3, 0, true, 0.4f},
    {112, 64, false, 76, 4, 8, {0, 4, 5, 3, 0, 4, 3, 4}, 0, 0, false, 1.0f},
};

}  // namespace

// Lists the jobs first, lets the workers fill in their bytes, then adds the files on the calling
// thread in list order. The tree therefore needs no lock and receives the same order for any
// thread count.
void buildSounds(DemoTree& tree, int threads)
{
    struct Job {
        std::string path;
        std::function<std::string()> make;
        std::string bytes;
    };
    std::vector<Job> jobs;
    for (int k = 0; k < 12; ++k) {
        char name[64];
        std::snprintf(name, sizeof name, "data/bgm/bgm%02d.ogg", k + 1);
        // k is captured by value because the lambda runs after this loop has ended; k = 0 reads
        // kPieces[0] and becomes bgm01.ogg.
        jobs.push_back({name, [k] { return ogg(composePiece(kPieces[k]), 0.3f); }, {}});
    }
    jobs.push_back({"data/se/se_rain.ogg", [] { return ogg(rainLoop(8.0f), 0.2f); }, {}});
    jobs.push_back({"data/se/se_bell.ogg", [] { return ogg(doorBell(), 0.3f); }, {}});
    jobs.push_back({"data/se/se_cup.ogg", [] { return ogg(cupClink(), 0.3f); }, {}});
    jobs.push_back({"data/sysse/sysover.wav", [] { return waveFile(hoverBlip()); }, {}});
    jobs.push_back({"data/sysse/sysclick.wav", [] { return waveFile(clickTone()); }, {}});
    std::atomic<int> spoken{0};
    for (const VoiceLine& v : kVoices) {
        // Holding v by reference works because kVoices lives as long as the program; spoken
        // outlives the workers, which are joined below.
        jobs.push_back({v.file, [&v, &spoken] {
                            bool synthesised = false;
                            std::string bytes = ogg(speak(v.kana, v.pitch, v.variant, synthesised), 0.4f);
                            if (synthesised) ++spoken;
                            return bytes;
                        },
                        {}});
    }
    // Each file depends only on its own settings, so the order in which the
    // workers take them does not change a byte.
    std::atomic<size_t> next{0};
    auto work = [&] {
        // next++ hands each index to one worker, so no two threads write the same job, and the
        // vector no longer grows while they run.
        for (size_t i = next++; i < jobs.size(); i = next++) jobs[i].bytes = jobs[i].make();
    };
    std::vector<std::thread> workers;
    // Starts at 1 because the calling thread works too: 4 threads start three workers, and 1 or
    // less starts none.
    for (int t = 1; t < threads; ++t) workers.emplace_back(work);
    work();
    // Joining comes before the bytes and the count are read, so each job is complete by then.
    for (std::thread& w : workers) w.join();
    for (Job& job : jobs) tree.add(job.path, std::move(job.bytes));
    // One line without synthesis is enough to print the notice.
    if (spoken < static_cast<int>(kVoices.size())) {
        std::printf("make_demo_data: espeak-ng is not installed; the voices are formant sketches\n");
    }
}

}  // namespace demo
