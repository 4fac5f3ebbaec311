// What the story's files and the interface pictures share: the music titles,
// the CGs and replayable scenes with their pictures, and the choice buttons.
#pragma once

#include <string>
#include <vector>

namespace demo {

extern const char* const kMusicTitles[12];

struct CgEntry {
    int number;                         // row of the CG flags, thumbnail of the CG room
    std::vector<std::string> variants;  // data/ev/EV%02d_%02d.png, variant 1 first
};
extern const std::vector<CgEntry> kCgs;

struct SceneEntry {
    int number;           // row of the scene flags and the replay script sceview%02d.txt
    const char* picture;  // the picture of its thumbnail
};
extern const std::vector<SceneEntry> kScenes;

struct ChoiceButton {
    const char* stem;  // the images are stem + "_n_1.png", "_o_1.png", "_c_1.png"
    const char* text;
};
extern const std::vector<ChoiceButton> kChoiceButtons;

// A spoken line: the file the script names, what is said (in kana, as the
// speech synthesiser reads it), and the speaker's pitch and voice variant.
struct VoiceLine {
    const char* file;
    const char* kana;
    int pitch;
    const char* variant;
};
extern const std::vector<VoiceLine> kVoices;

}  // namespace demo
