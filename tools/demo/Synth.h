// Sound for the demo, made from code: a small additive / FM / plucked-string
// synthesiser, a reverb, and the generator that turns a few settings into a
// short piece of music that loops without a seam.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

// Stereo (or mono) float samples, -1..1, interleaved when stereo.
struct Audio {
    int rate = 44100;
    int channels = 2;
    std::vector<float> samples;
    size_t frames() const { return samples.size() / static_cast<size_t>(channels); }
};

std::vector<std::int16_t> toPcm16(const Audio& audio);
// A RIFF WAVE file of 16-bit PCM.
std::string waveFile(const Audio& audio);

struct PieceSettings {
    std::uint32_t seed;
    int root;            // MIDI note of the key's tonic (60 = middle C)
    bool minor;
    float tempo;         // beats per minute
    int beatsPerBar;     // 3 or 4
    int bars;
    std::vector<int> progression;  // scale degrees (0-6), one chord per bar, repeated
    int lead;            // 0 piano, 1 music box, 2 flute, 3 plucked guitar
    int accompaniment;   // 0 arpeggio, 1 block chords, 2 waltz, 3 plucked pattern
    bool drums;
    float warmth;        // pad level
};

// A piece that loops cleanly: the tails of the notes and of the reverb at the
// end are folded onto its beginning.
Audio composePiece(const PieceSettings& settings);

// Effects.
Audio rainLoop(float seconds);
Audio doorBell();
Audio cupClink();
Audio hoverBlip();
Audio clickTone();

// A voice line: espeak-ng speaking the kana when it is installed, otherwise a
// formant "voice" that follows the kana's vowels. pitch 0-99 (espeak's scale).
Audio speak(const std::string& kanaUtf8, int pitch, const char* variant, bool& synthesised);

}  // namespace demo
