/*
 * Synthesizes music, rain, short effects and speech as float sample buffers, and packs such
 * buffers into 16-bit WAVE bytes. Instrument functions add their notes to a stereo Mixer; the
 * functions that return an Audio then apply reverb where wanted, fold looping material, interleave
 * the channels and set the level, in that order. Reverb has to precede folding so that its tail
 * also wraps round the seam, and levelling comes last because it measures the finished peak. Noise
 * and melodic choices come from seeded generators. Speech is requested from the espeak-ng program
 * first and falls back to a built-in formant voice.
 */
#include "tools/demo/Synth.h"

#include "tools/demo/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace demo {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Equal temperament with note 69 at 440 Hz: 12 more semitones double it, so 81 gives 880 Hz.
// Fractional notes work too.
double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Mixing into a buffer: a note is a function of time that returns a sample.
class Mixer {
public:
    Mixer(int rate, size_t frames) : rate_(rate), left_(frames, 0.0f), right_(frames, 0.0f) {}
    int rate() const { return rate_; }
    size_t frames() const { return left_.size(); }
    template <typename F>
    void add(double start, double length, float pan, float gain, F sample)
    {
        const size_t first = static_cast<size_t>(std::max(0.0, start * rate_));
        const size_t count = static_cast<size_t>(length * rate_);
        // Equal-power panning for pan in -1..1: the squares of l and r add up to gain squared. At
        // the centre both are about 0.707 of the gain; at -1 the right side is silent.
        const float l = gain * std::sqrt(0.5f * (1 - pan)), r = gain * std::sqrt(0.5f * (1 + pan));
        for (size_t i = 0; i < count && first + i < left_.size(); ++i) {
            const float v = static_cast<float>(sample(static_cast<double>(i) / rate_));
            left_[first + i] += v * l;
            right_[first + i] += v * r;
        }
    }
    std::vector<float>& left() { return left_; }
    std::vector<float>& right() { return right_; }

private:
    int rate_;
    std::vector<float> left_, right_;
};

// Linear rise to 1 over `attack` seconds, then exponential decay counted from the end of the
// attack. With an attack of 0 the division is never reached for t >= 0.
double envelope(double t, double attack, double decay)
{
    return (t < attack ? t / attack : 1.0) * std::exp(-(t > attack ? t - attack : 0) * decay);
}

// --- instruments -----------------------------------------------------------

// One partial of an additive voice: frequency ratio, level and decay per second.
struct Partial {
    double ratio, level, decay;
};

// A sum of decaying sine partials, computed by rotation (no sin per sample),
// with an attack ramp and a release that starts at `releaseAt`.
void additive(Mixer& m, double start, double duration, float pan, float gain, double f, const std::vector<Partial>& parts,
              double attack, double releaseAt, double releaseTime)
{
    // (c, s) is the oscillator's current point on the unit circle, (rc, rs) the rotation for one
    // frame, and `fall` the factor that lowers the level each frame.
    struct Osc {
        double c, s, rc, rs, level, fall;
    };
    std::vector<Osc> oscs;
    const double nyquist = m.rate() * 0.45;
    for (const Partial& p : parts) {
        const double fk = f * p.ratio;
        // Partials at or above 45% of the sample rate (19,845 Hz at 44,100) are left out, as they
        // would come close to the Nyquist limit or fold back as false tones.
        if (fk >= nyquist) continue;
        const double w = kTwoPi * fk / m.rate();
        oscs.push_back({1.0, 0.0, std::cos(w), std::sin(w), p.level, std::exp(-p.decay / m.rate())});
    }
    // Per-frame factor that brings the sound down to 1/e after `releaseTime` seconds. It is
    // applied cumulatively once t passes `releaseAt`, so a `releaseAt` equal to the duration means
    // no release at all.
    const double releaseFall = std::exp(-1.0 / (releaseTime * m.rate()));
    double release = 1.0;
    m.add(start, duration, pan, gain, [&](double t) {
        double v = 0;
        for (Osc& o : oscs) {
            v += o.level * o.s;
            // The new cosine waits in a temporary because the sine update on the next line still
            // needs the old one. Overwriting o.c first would distort the rotation.
            const double c = o.c * o.rc - o.s * o.rs;
            o.s = o.s * o.rc + o.c * o.rs;
            o.c = c;
            o.level *= o.fall;
        }
        if (t > releaseAt) release *= releaseFall;
        return v * release * (t < attack ? t / attack : 1.0);
    });
}

void piano(Mixer& m, double start, double note, double length, float gain, float pan)
{
    std::vector<Partial> parts;
    // Upper partials are stretched slightly, as on stiff strings: the seventh sits at 7 * 1.0196 =
    // 7.137 times the fundamental. They are also weaker and die away faster.
    for (int k = 1; k <= 7; ++k) parts.push_back({k * (1 + 0.0004 * k * k), 0.55 / std::pow(k, 1.4), 1.55 + 0.8 * k});
    // The extra 1.2 s leaves room for the release, which starts at `length`; a 0.5 s note occupies
    // 1.7 s. The 3 s cap bounds the work for long notes.
    additive(m, start, std::min(length + 1.2, 3.0), pan, gain, midiToHz(note), parts, 0.004, length, 0.18);
}

void musicBox(Mixer& m, double start, double note, float gain, float pan)
{
    const double f = midiToHz(note);
    m.add(start, 2.2, pan, gain, [f](double t) {
        // Phase modulation at 3.5 times the pitch. The index falls quickly from 2.2, so the strike
        // is bright and metallic and the remainder settles into a nearly pure tone.
        const double index = 2.2 * std::exp(-t * 5);
        const double mod = std::sin(kTwoPi * f * 3.5 * t) * index;
        return 0.45 * std::sin(kTwoPi * f * t + mod) * envelope(t, 0.002, 1.8) +
               0.12 * std::sin(kTwoPi * f * 2 * t) * envelope(t, 0.002, 4.0);
    });
}

void flute(Mixer& m, double start, double note, double length, float gain, float pan)
{
    const double f = midiToHz(note);
    m.add(start, length + 0.3, pan, gain, [f, length](double t) {
        // The vibrato depth grows over the first half second instead of being present from the
        // onset.
        const double vib = 1 + 0.004 * std::sin(kTwoPi * 5.2 * t) * std::min(1.0, t * 2);
        const double phase = kTwoPi * f * vib * t;
        const double v = std::sin(phase) + 0.25 * std::sin(2 * phase) + 0.08 * std::sin(3 * phase);
        const double a = std::min(1.0, t / 0.06);
        // The linear release takes 0.25 s and so reaches zero inside the 0.3 s added to the note,
        // which avoids a click at the cut.
        const double r = t > length ? std::max(0.0, 1 - (t - length) / 0.25) : 1.0;
        return 0.4 * v * a * r * (0.85 + 0.15 * std::exp(-t * 3));
    });
}

// Karplus-Strong plucked string with its own deterministic noise.
void pluck(Mixer& m, double start, double note, float gain, float pan, std::uint32_t seed)
{
    const double f = midiToHz(note);
    // The delay line holds one period, rounded to whole frames: 440 Hz at 44,100 gives 100 frames.
    // The minimum of 2 keeps two distinct neighbours to average.
    const int period = std::max(2, static_cast<int>(std::lround(m.rate() / f)));
    std::vector<float> line(static_cast<size_t>(period));
    Random r(seed);
    for (float& v : line) v = r.uniform() * 2 - 1;
    size_t at = 0;
    float last = 0;
    m.add(start, 2.5, pan, gain, [&](double) {
        const float current = line[at];
        const float next = line[(at + 1) % line.size()];
        // Averaging neighbours removes high frequencies on every trip round the line, and 2 *
        // 0.497 = 0.994 adds a small loss, so the initial noise turns into a fading, increasingly
        // mellow tone.
        const float v = 0.497f * (current + next);
        line[at] = v;
        at = (at + 1) % line.size();
        last = last * 0.2f + current * 0.8f;
        return 0.5 * last;
    });
}

void pad(Mixer& m, double start, const std::vector<double>& notes, double length, float gain)
{
    std::vector<Partial> parts;
    // Three copies, detuned by -0.3%, 0 and +0.3%, beat slowly against each other. Their decay is
    // 0, so only the attack and release shape the level.
    for (int d = -1; d <= 1; ++d) {
        for (int k = 1; k <= 4; ++k) parts.push_back({k * (1 + 0.003 * d), 0.12 / (k * k), 0.0});
    }
    for (size_t n = 0; n < notes.size(); ++n) {
        // Spreads the notes from -0.6 to 0.6: three notes land at -0.6, 0 and 0.6. The max avoids
        // dividing by zero for a single note, which then sits at -0.6.
        const float pan = (static_cast<float>(n) / std::max<size_t>(1, notes.size() - 1)) * 1.2f - 0.6f;
        additive(m, start, length + 0.8, pan, gain, midiToHz(notes[n]), parts, 0.35, length, 0.25);
    }
}

void bass(Mixer& m, double start, double note, double length, float gain)
{
    additive(m, start, length + 0.3, 0, gain, midiToHz(note), {{1, 0.5, 0.8}, {2, 0.15, 4.8}}, 0.01, length, 0.05);
}

void kick(Mixer& m, double start, float gain)
{
    m.add(start, 0.4, 0, gain, [](double t) {
        // f starts at 125 and settles towards 45, giving a quick downward sweep under the decaying
        // level.
        const double f = 45 + 80 * std::exp(-t * 30);
        return std::sin(kTwoPi * f * t) * std::exp(-t * 9);
    });
}

void hat(Mixer& m, double start, float gain, float pan, std::uint32_t seed)
{
    Random r(seed);
    float previous = 0;
    m.add(start, 0.12, pan, gain, [&](double t) {
        const float n = r.uniform() * 2 - 1;
        // The difference between successive noise values suppresses low frequencies, leaving a
        // thin hiss.
        const float v = n - previous;
        previous = n;
        return 0.35 * v * std::exp(-t * 45);
    });
}

void shaker(Mixer& m, double start, float gain, float pan, std::uint32_t seed)
{
    Random r(seed);
    float low = 0;
    m.add(start, 0.18, pan, gain, [&](double t) {
        const float n = r.uniform() * 2 - 1;
        // `low` follows the slow part of the noise; subtracting it keeps the upper part. The 20 ms
        // ramp below makes the onset softer than the hat's.
        low = low * 0.6f + n * 0.4f;
        return 0.3 * (n - low) * std::min(1.0, t / 0.02) * std::exp(-t * 22);
    });
}

// --- reverb ------------------------------------------------------------------------

// A small Schroeder reverb (four combs, two all-passes) per channel.
void reverb(std::vector<float>& data, int rate, float mix, float feedback, int variant)
{
    const double scale = rate / 44100.0;
    const int combs[4] = {1557, 1617, 1491, 1422};
    const int allpasses[2] = {225, 556};
    std::vector<float> wet(data.size(), 0.0f);
    for (int c = 0; c < 4; ++c) {
        std::vector<float> line(static_cast<size_t>((combs[c] + variant * 23) * scale), 0.0f);
        size_t at = 0;
        float damp = 0;
        for (size_t i = 0; i < data.size(); ++i) {
            const float out = line[at];
            // A low-pass inside the feedback path makes each repeat duller than the one before.
            // `feedback` must stay below 1 for the echoes to die out.
            damp = out * 0.65f + damp * 0.35f;
            line[at] = data[i] + damp * feedback;
            at = (at + 1) % line.size();
            wet[i] += out * 0.25f;
        }
    }
    // The two stages run in series over `wet`, each replacing it with its own output, to blur the
    // separate comb echoes into a denser tail.
    for (int a = 0; a < 2; ++a) {
        std::vector<float> line(static_cast<size_t>((allpasses[a] + variant * 7) * scale), 0.0f);
        size_t at = 0;
        for (float& v : wet) {
            const float buffered = line[at];
            const float out = -v + buffered;
            line[at] = v + buffered * 0.5f;
            at = (at + 1) % line.size();
            v = out;
        }
    }
    for (size_t i = 0; i < data.size(); ++i) data[i] += wet[i] * mix;
}

// Folds everything after `loopFrames` back onto the start and cuts there.
void foldLoop(std::vector<float>& data, size_t loopFrames)
{
    for (size_t i = loopFrames; i < data.size(); ++i) data[i % loopFrames] += data[i];
    data.resize(loopFrames);
}

// Expects 1 or 2 channels; for mono it averages left and right.
Audio interleave(Mixer& m, int channels)
{
    Audio a;
    a.rate = m.rate();
    a.channels = channels;
    a.samples.resize(m.frames() * static_cast<size_t>(channels));
    for (size_t i = 0; i < m.frames(); ++i) {
        if (channels == 2) {
            a.samples[2 * i] = m.left()[i];
            a.samples[2 * i + 1] = m.right()[i];
        } else {
            a.samples[i] = 0.5f * (m.left()[i] + m.right()[i]);
        }
    }
    return a;
}

// Scales to the peak and rounds the loudest parts off softly.
void master(Audio& a, float peak)
{
    // The small floor prevents a division by zero on a silent buffer, which stays silent.
    float highest = 1e-6f;
    for (float v : a.samples) highest = std::max(highest, std::fabs(v));
    // The 15% overdrive pushes the loudest samples into the curve of tanh. With peak 0.72 the top
    // sample becomes tanh(0.828) * 0.98, about 0.67, so `peak` is a target for loudness and not
    // the exact maximum.
    const float gain = peak / highest * 1.15f;
    for (float& v : a.samples) v = std::tanh(v * gain) * 0.98f;
}

}  // namespace

std::vector<std::int16_t> toPcm16(const Audio& audio)
{
    std::vector<std::int16_t> pcm(audio.samples.size());
    for (size_t i = 0; i < pcm.size(); ++i) {
        // Clamping comes first because a value outside -1..1 would not fit into 16 bits. The scale
        // is symmetric: -1 becomes -32767.
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(audio.samples[i], -1.0f, 1.0f) * 32767.0f));
    }
    return pcm;
}

std::string waveFile(const Audio& audio)
{
    const std::vector<std::int16_t> pcm = toPcm16(audio);
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
    std::string out;
    // Bytes are emitted one at a time, lowest first, so the result does not depend on the byte
    // order of the host.
    auto le32 = [&out](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF)); };
    auto le16 = [&out](std::uint16_t v) { out.push_back(static_cast<char>(v & 0xFF)); out.push_back(static_cast<char>(v >> 8)); };
    out += "RIFF";
    // The RIFF size excludes its own 8 leading bytes: the 44-byte header less 8 is 36, plus the
    // samples.
    le32(36 + dataBytes);
    out += "WAVEfmt ";
    le32(16);
    le16(1);
    le16(static_cast<std::uint16_t>(audio.channels));
    le32(static_cast<std::uint32_t>(audio.rate));
    // Bytes per second, then bytes per frame: 44,100 Hz stereo gives 176,400 and 4.
    le32(static_cast<std::uint32_t>(audio.rate * audio.channels * 2));
    le16(static_cast<std::uint16_t>(audio.channels * 2));
    le16(16);
    out += "data";
    le32(dataBytes);
    for (std::int16_t s : pcm) le16(static_cast<std::uint16_t>(s));
    return out;
}

// Writes one loop of bars * beatsPerBar beats plus a 4 s tail. At tempo 120 with 4 beats, 8 bars
// last 16 s. `progression` must not be empty, since bars index it modulo its size.
Audio composePiece(const PieceSettings& s)
{
    const int rate = 44100;
    const double beat = 60.0 / s.tempo;
    const double barLength = beat * s.beatsPerBar;
    const double loop = barLength * s.bars;
    const double tail = 4.0;
    Mixer m(rate, static_cast<size_t>((loop + tail) * rate));
    Random r(s.seed);
    static const int majorScale[7] = {0, 2, 4, 5, 7, 9, 11};
    static const int minorScale[7] = {0, 2, 3, 5, 7, 8, 10};
    const int* scale = s.minor ? minorScale : majorScale;
    auto degreeToNote = [&](int degree, int octave) {
        // Wraps a scale degree into 0..6 even when negative and carries the rest into octaves:
        // degree 7 is the root an octave up, and -1 is the seventh step an octave down.
        const int d = ((degree % 7) + 7) % 7;
        return s.root + 12 * (octave + (degree - d) / 7) + scale[d];
    };
    // Degree 7 is the tonic an octave above the root. The value carries over from bar to bar,
    // which keeps the melodic line connected.
    int melodyDegree = 7;
    for (int bar = 0; bar < s.bars; ++bar) {
        const int chord = s.progression[static_cast<size_t>(bar) % s.progression.size()];
        const double t0 = bar * barLength;
        std::vector<double> triad = {static_cast<double>(degreeToNote(chord, 0)), static_cast<double>(degreeToNote(chord + 2, 0)),
                                     static_cast<double>(degreeToNote(chord + 4, 0))};
        // Bass and pad.
        bass(m, t0, degreeToNote(chord, -2), barLength * 0.9, 0.5f);
        // The second bass note on beat three exists only in four-beat bars; odd bars move it to
        // the fifth of the chord, four degrees up.
        if (s.beatsPerBar == 4) bass(m, t0 + 2 * beat, degreeToNote(chord + (bar % 2 ? 4 : 0), -2), barLength * 0.4, 0.35f);
        if (s.warmth > 0) pad(m, t0, triad, barLength, s.warmth);
        // Accompaniment.
        for (int b = 0; b < s.beatsPerBar * 2; ++b) {
            const double t = t0 + b * beat / 2;
            // Eighth notes run through voices 0, 1, 2, 1, and style 0 lifts the third of each four
            // by an octave.
            const int voice = b % 4 == 3 ? 1 : (b % 4);
            if (s.accompaniment == 0) {
                piano(m, t, triad[static_cast<size_t>(voice) % 3] + 12 * (b % 4 == 2 ? 1 : 0), beat, 0.16f, -0.3f);
            } else if (s.accompaniment == 1 && b % 2 == 0) {
                for (double n : triad) piano(m, t, n, beat * 0.8, 0.09f, -0.2f);
            } else if (s.accompaniment == 2 && b % 2 == 0) {
                // The first beat is left to the bass, so in three-beat bars this gives bass,
                // chord, chord.
                if (b == 0) continue;
                for (double n : triad) piano(m, t, n + 12, beat * 0.5, 0.07f, 0.1f);
            } else if (s.accompaniment == 3) {
                // Voices go 0, 2, 1 and repeat, the last two an octave higher. The seed varies
                // with bar and position so that successive plucks do not start from identical
                // noise.
                pluck(m, t, triad[static_cast<size_t>((b * 2) % 3)] + (b % 3 == 0 ? 0 : 12), 0.28f, 0.35f, s.seed * 31u + static_cast<std::uint32_t>(bar * 8 + b));
            }
        }
        // Drums.
        if (s.drums) {
            for (int b = 0; b < s.beatsPerBar; ++b) {
                const double t = t0 + b * beat;
                if (b == 0 || (s.beatsPerBar == 4 && b == 2)) kick(m, t, 0.45f);
                hat(m, t + beat / 2, 0.22f, 0.4f, s.seed + static_cast<std::uint32_t>(bar * 16 + b));
                shaker(m, t, 0.12f, -0.4f, s.seed * 7u + static_cast<std::uint32_t>(bar * 16 + b));
            }
        }
        // Melody: chord tones on strong beats, steps in between; the last bar
        // comes home to the tonic so that the loop closes like a phrase.
        static const double rhythms[4][8] = {{1, 1, 1, 1, 0, 0, 0, 0}, {1.5, 0.5, 1, 1, 0, 0, 0, 0},
                                              {0.5, 0.5, 1, 0.5, 0.5, 1, 0, 0}, {2, 1, 1, 0, 0, 0, 0, 0}};
        const int pattern = bar == s.bars - 1 ? 3 : r.below(4);
        double at = 0;
        // A zero ends a rhythm row. Each row adds up to four beats, so shorter bars clip it: in
        // three beats, row 3 plays 2 and 1. The 0.01 margin absorbs rounding in `at`.
        for (int i = 0; i < 8 && rhythms[pattern][i] > 0 && at < s.beatsPerBar - 0.01; ++i) {
            double length = std::min(rhythms[pattern][i], s.beatsPerBar - at);
            if (at == 0) {
                const int targets[3] = {chord + 7, chord + 9, chord + 11};
                int best = targets[0];
                for (int tgt : targets) {
                    // Takes the chord tone nearest to the previous note. The strict comparison
                    // keeps the lower one on a tie: from 8 with targets 7, 9 and 11, it stays with
                    // 7.
                    if (std::abs(tgt - melodyDegree) < std::abs(best - melodyDegree)) best = tgt;
                }
                melodyDegree = best;
            } else {
                melodyDegree += r.below(2) ? 1 : -1;
                // About one note in five moves by a further two degrees either way, so the total
                // step is 1 or 3 degrees before the clamp holds the line between 5 and 13.
                if (r.uniform() < 0.2f) melodyDegree += r.below(2) ? 2 : -2;
                melodyDegree = std::clamp(melodyDegree, 5, 13);
            }
            if (bar == s.bars - 1 && at == 0) melodyDegree = 7;
            const double t = t0 + at * beat;
            const double note = degreeToNote(melodyDegree, 0);
            if (s.lead == 0) piano(m, t, note + 12, length * beat, 0.3f, 0.15f);
            if (s.lead == 1) musicBox(m, t, note + 12, 0.32f, 0.2f);
            if (s.lead == 2) flute(m, t, note + 12, length * beat * 0.95, 0.3f, 0.1f);
            if (s.lead == 3) pluck(m, t, note + 12, 0.45f, 0.1f, s.seed + static_cast<std::uint32_t>(bar * 32 + i));
            at += length;
            // An occasional quieter answer two degrees higher, half a beat later and on the other
            // side. The random draw happens only for lead 1, so with the same seed that lead can
            // follow a different melody from the others.
            if (s.lead == 1 && r.uniform() < 0.4f) musicBox(m, t + beat * 0.5, degreeToNote(melodyDegree + 2, 0) + 12, 0.18f, -0.2f);
        }
    }
    reverb(m.left(), rate, 0.28f, 0.8f, 0);
    reverb(m.right(), rate, 0.28f, 0.8f, 1);
    // Both channels are cut to the same frame count, which interleave relies on when it indexes
    // the right channel by the length of the left.
    const size_t loopFrames = static_cast<size_t>(loop * rate);
    foldLoop(m.left(), loopFrames);
    foldLoop(m.right(), loopFrames);
    Audio a = interleave(m, 2);
    master(a, 0.72f);
    return a;
}

Audio rainLoop(float seconds)
{
    const int rate = 44100;
    const size_t loopFrames = static_cast<size_t>(seconds * rate);
    const size_t fade = static_cast<size_t>(1.5 * rate);
    // Hiss: filtered noise, cross-faded over its own seam with equal power.
    std::vector<float> hiss(loopFrames + fade);
    Random r(901);
    float low = 0, high = 0, slow = 0;
    for (size_t i = 0; i < hiss.size(); ++i) {
        const float n = r.uniform() * 2 - 1;
        low = low * 0.85f + n * 0.15f;
        // Subtracting this slow follower removes rumble from the low-passed noise, while `slow` is
        // a leaky random walk that lets the level drift around 0.8.
        high = high * 0.995f + low * 0.005f;
        slow = slow * 0.99995f + (r.uniform() - 0.5f) * 0.0004f;
        hiss[i] = (low - high) * (0.8f + slow * 20);
    }
    Mixer m(rate, loopFrames + static_cast<size_t>(rate));
    for (size_t i = 0; i < loopFrames; ++i) {
        float v = hiss[i];
        if (i < fade) {
            const float t = static_cast<float>(i) / fade;
            // At i = 0 the output is hiss[loopFrames], the sample that follows the loop's last
            // one, so the wrap is continuous. By the end of the fade only hiss[i] remains. Sine
            // and cosine squared add up to 1, which keeps the noise power even.
            v = hiss[i] * std::sin(t * 1.5707963f) + hiss[loopFrames + i] * std::cos(t * 1.5707963f);
        }
        m.left()[i] += v * 0.5f;
        m.right()[i] += v * 0.5f;
    }
    // Drops on the awning and the pavement.
    for (int k = 0; k < static_cast<int>(seconds * 14); ++k) {
        const double start = r.uniform() * seconds;
        const double f = 1800 + r.uniform() * 2600;
        const float gain = 0.05f + r.uniform() * 0.12f;
        m.add(start, 0.06, r.uniform() * 1.6f - 0.8f, gain, [f](double t) {
            return std::sin(kTwoPi * f * (1 - t * 3) * t) * std::exp(-t * 90);
        });
    }
    reverb(m.left(), rate, 0.2f, 0.7f, 0);
    reverb(m.right(), rate, 0.2f, 0.7f, 1);
    foldLoop(m.left(), loopFrames);
    foldLoop(m.right(), loopFrames);
    Audio a = interleave(m, 2);
    master(a, 0.55f);
    return a;
}

namespace {

void bell(Mixer& m, double start, double f, float gain, float pan)
{
    // The inharmonic ratios give the metallic colour. Release starts at 2.0, the full duration, so
    // the partials' own decay rates do all the fading.
    additive(m, start, 2.0, pan, gain, f, {{1.0, 0.35, 3.3}, {2.76, 0.18, 4.7}, {5.4, 0.1, 6.8}, {8.93, 0.05, 9.6}}, 0.002, 2.0, 1.0);
}

}  // namespace

Audio doorBell()
{
    Mixer m(44100, static_cast<size_t>(2.6 * 44100));
    const double pattern[][2] = {{0.0, 1568}, {0.09, 1975}, {0.17, 1760}, {0.3, 1568}, {0.41, 2093}, {0.62, 1760}, {0.9, 1975}};
    float gain = 0.5f;
    for (const auto& p : pattern) {
        // Higher strikes go right and lower ones left. Each is 18% softer than the last, so the
        // seventh plays at about 0.15 after a first at 0.5.
        bell(m, p[0], p[1], gain, p[1] > 1800 ? 0.3f : -0.3f);
        gain *= 0.82f;
    }
    reverb(m.left(), 44100, 0.25f, 0.75f, 0);
    reverb(m.right(), 44100, 0.25f, 0.75f, 1);
    Audio a = interleave(m, 2);
    master(a, 0.7f);
    return a;
}

Audio cupClink()
{
    Mixer m(44100, static_cast<size_t>(1.2 * 44100));
    // Two taps from slightly different sides, the second softer. It ends at 1.06 s, leaving the
    // rest of the buffer to the reverb.
    for (double start : {0.0, 0.16}) {
        m.add(start, 0.9, start > 0 ? 0.2f : -0.2f, start > 0 ? 0.6f : 1.0f, [](double t) {
            return 0.5 * std::sin(kTwoPi * 2650 * t) * std::exp(-t * 9) + 0.3 * std::sin(kTwoPi * 4170 * t) * std::exp(-t * 14) +
                   0.2 * std::sin(kTwoPi * 6330 * t) * std::exp(-t * 22);
        });
    }
    reverb(m.left(), 44100, 0.2f, 0.6f, 0);
    reverb(m.right(), 44100, 0.2f, 0.6f, 1);
    Audio a = interleave(m, 2);
    master(a, 0.6f);
    return a;
}

Audio hoverBlip()
{
    Mixer m(44100, static_cast<size_t>(0.09 * 44100));
    m.add(0, 0.09, 0, 1.0f, [](double t) {
        return (std::sin(kTwoPi * 1320 * t) + 0.3 * std::sin(kTwoPi * 2640 * t)) * std::min(1.0, t / 0.003) * std::exp(-t * 45);
    });
    Audio a = interleave(m, 1);
    master(a, 0.45f);
    return a;
}

Audio clickTone()
{
    Mixer m(44100, static_cast<size_t>(0.22 * 44100));
    m.add(0, 0.12, 0, 1.0f, [](double t) { return std::sin(kTwoPi * 880 * t) * std::min(1.0, t / 0.002) * std::exp(-t * 30); });
    // The second tone, a fifth higher, enters while the first still sounds and ends exactly with
    // the 0.22 s buffer.
    m.add(0.05, 0.17, 0, 0.9f, [](double t) { return std::sin(kTwoPi * 1320 * t) * std::min(1.0, t / 0.002) * std::exp(-t * 22); });
    Audio a = interleave(m, 1);
    master(a, 0.55f);
    return a;
}

namespace {

// espeak-ng writes a WAVE stream to its standard output: 22,050 Hz mono 16-bit
// with unknown sizes in the header. Empty when the program cannot be run.
std::string runEspeak(const std::string& text, int pitch, const char* variant)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end, and its standard error is
    // redirected so that messages do not reach the caller's terminal.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 0, 0);
    const std::string voice = std::string("ja+") + variant;
    const std::string pitchText = std::to_string(pitch);
    std::vector<std::string> args = {"espeak-ng", "-v", voice, "-s", "150", "-p", pitchText, "--stdout", text};
    std::vector<char*> argv;
    // argv points into the strings of `args`, so `args` must be complete before this loop and must
    // outlive the spawn call.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "espeak-ng", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its write end before reading; otherwise read would never report
    // end of file and the loop below would hang.
    close(pipeEnds[1]);
    std::string out;
    if (spawned == 0) {
        char buffer[65536];
        ssize_t n;
        while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
    }
    close(pipeEnds[0]);
    if (spawned != 0) return {};
    int status = 0;
    // Waiting comes after the pipe is drained, because a child blocked on a full pipe would never
    // exit. It also reaps the child. A failed exit discards whatever was written.
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return out;
}

// Vowel of each hiragana from ぁ (U+3041) to ん (U+3093); '-' for the small
// tsu (a pause) and 'n' for ん.
const char kKanaVowels[] =
    "aaiiuueeoo"
    "aaiiuueeoo"
    "aaiiuueeoo"
    "aaii-uueeoo"
    "aiueo"
    "aaaiiiuuueeeooo"
    "aiueo"
    "aauuoo"
    "aiueo"
    "aaieo"
    "n";

// The range holds 83 characters and the string literal adds a terminating zero, hence 84. A
// missing letter would shift the vowel of every later kana.
static_assert(sizeof(kKanaVowels) == 0x3093 - 0x3041 + 2, "one vowel per hiragana");

// A voice-like sound without espeak-ng: a glottal pulse train through two
// formant resonators per vowel, with noise for consonants.
Audio formantVoice(const std::string& utf8, int pitch)
{
    struct Sound {
        char vowel;
        bool consonant;
    };
    std::vector<Sound> morae;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        int code = b, len = 1;
        if (b >= 0xE0 && i + 2 < utf8.size()) {
            // Joins the payload bits of a three-byte sequence: E3 81 8B gives 0x304B, which is か,
            // entry 10 of the table: vowel 'a' with a consonant.
            code = ((b & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);
            len = 3;
        } else if (b >= 0xC0 && i + 1 < utf8.size()) {
            code = ((b & 0x1F) << 6) | (utf8[i + 1] & 0x3F);
            len = 2;
        }
        i += static_cast<size_t>(len);
        if (code >= 0x30A1 && code <= 0x30F6) code -= 0x60;  // katakana to hiragana
        if (code >= 0x3041 && code <= 0x3093) {
            const char v = kKanaVowels[code - 0x3041];
            const bool plainVowel = code <= 0x304A;
            morae.push_back({v, !plainVowel && v != '-' && v != 'n'});
        } else if (code == 0x30FC && !morae.empty()) {
            // The long-vowel mark holds the previous sound for another mora without a new
            // consonant.
            morae.push_back({morae.back().vowel, false});
        } else if (code == 0x3001 || code == 0x3002 || code == 0xFF01 || code == 0xFF1F || code == 0x2026) {
            // Japanese commas, full stops, exclamation and question marks and the ellipsis become
            // a pause of one mora. Other characters outside the kana range add nothing, not even
            // time.
            morae.push_back({' ', false});
        }
    }
    const int rate = 22050;
    const double moraLength = 0.13;
    // Each mora takes 0.13 s plus 0.4 s at the end, so five give 1.05 s. Text without usable
    // characters yields 0.4 s of silence.
    Mixer m(rate, static_cast<size_t>((morae.size() * moraLength + 0.4) * rate));
    const double base = 180 + pitch * 1.5;
    // Phase, noise and both resonators live outside the loop, so the pulse train and filter
    // ringing carry on from one mora to the next instead of restarting.
    double phase = 0;
    Random noise(5);
    struct Resonator {
        double y1 = 0, y2 = 0;
        double run(double x, double f, double bw, int r)
        {
            // rr is the pole radius, below 1 for a positive bandwidth, which keeps the filter
            // stable; a narrower bandwidth rings longer. `f` sets the resonant frequency.
            const double rr = std::exp(-kTwoPi * bw / r), c = 2 * rr * std::cos(kTwoPi * f / r);
            const double y = (1 - rr) * x + c * y1 - rr * rr * y2;
            y2 = y1;
            y1 = y;
            return y;
        }
    } f1, f2;
    auto formants = [](char v, double& a, double& b) {
        switch (v) {
        case 'a': a = 850; b = 1350; break;
        case 'i': a = 320; b = 2600; break;
        case 'u': a = 360; b = 1450; break;
        case 'e': a = 520; b = 2100; break;
        case 'o': a = 500; b = 900; break;
        default: a = 300; b = 1500; break;
        }
    };
    for (size_t k = 0; k < morae.size(); ++k) {
        const Sound s = morae[k];
        // Skipping writes nothing, but k still advances the start time, so the pause lasts a full
        // mora.
        if (s.vowel == ' ' || s.vowel == '-') continue;
        double fa, fb;
        formants(s.vowel, fa, fb);
        // The pitch wavers by up to 8% and sinks gradually by up to 10% over the phrase.
        const double rise = 1 + 0.08 * std::sin(k * 0.9) - 0.1 * k / morae.size();
        // Each mora runs 30 ms into the next, matching the 30 ms fade-out below, so neighbours
        // blend. Per-mora values are captured by copy and the running voice state by reference.
        m.add(k * moraLength, moraLength + 0.03, 0, 1.0f, [&, s, fa, fb, rise](double t) {
            phase += base * rise / rate;
            if (phase >= 1) phase -= 1;
            // Half a sine during the first 40% of each cycle, then nothing: a pulse rich in
            // harmonics for the resonators to shape.
            const double pulse = phase < 0.4 ? std::sin(phase / 0.4 * kTwoPi / 2) : 0.0;
            double excitation = pulse;
            // For the first 35 ms noise replaces the pulse, standing in for any consonant, while
            // the phase keeps advancing underneath.
            if (s.consonant && t < 0.035) excitation = (noise.uniform() * 2 - 1) * 0.6;
            const double v = f1.run(excitation, fa, 90, rate) * 1.0 + f2.run(excitation, fb, 120, rate) * 0.6;
            const double env = std::min(1.0, t / 0.015) * std::min(1.0, (moraLength + 0.03 - t) / 0.03);
            return v * env * (s.vowel == 'n' ? 0.4 : 1.0);
        });
    }
    Audio a = interleave(m, 1);
    master(a, 0.7f);
    return a;
}

}  // namespace

// Sets `synthesised` to true when espeak-ng supplied the voice and to false when the formant voice
// did. The fallback ignores `variant`.
Audio speak(const std::string& kanaUtf8, int pitch, const char* variant, bool& synthesised)
{
    const std::string wave = runEspeak(kanaUtf8, pitch, variant);
    // The sample data is located by its tag because the sizes in a streamed header are unknown; 8
    // skips the tag and its size field. Everything up to the end of the output counts as samples,
    // and an odd last byte is ignored.
    const size_t data = wave.find("data");
    if (wave.size() > 44 && data != std::string::npos && data + 8 < wave.size()) {
        Audio a;
        a.rate = 22050;
        a.channels = 1;
        const size_t first = data + 8;
        for (size_t i = first; i + 1 < wave.size(); i += 2) {
            const std::int16_t s = static_cast<std::int16_t>(static_cast<unsigned char>(wave[i]) |
                                                             (static_cast<unsigned char>(wave[i + 1]) << 8));
            a.samples.push_back(s / 32768.0f);
        }
        // A little room around the dry voice, then the level.
        Mixer m(a.rate, a.samples.size() + static_cast<size_t>(0.3 * a.rate));
        std::copy(a.samples.begin(), a.samples.end(), m.left().begin());
        std::copy(a.samples.begin(), a.samples.end(), m.right().begin());
        // Only the left copy gets reverb. The mono mix averages it with the dry right copy, which
        // halves the wet share and leaves the voice itself at full level.
        reverb(m.left(), a.rate, 0.08f, 0.5f, 0);
        Audio out = interleave(m, 1);
        master(out, 0.8f);
        synthesised = true;
        return out;
    }
    synthesised = false;
    return formantVoice(kanaUtf8, pitch);
}

}  // namespace demo
