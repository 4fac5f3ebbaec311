/*
 * Defines the story's constant tables of titles, texts and file paths, such as the voice lines
 * that buildSounds turns into jobs.
 */
#include "tools/demo/Story.h"

namespace demo {

// Index k belongs to track k + 1, so the last title, the main theme, goes with bgm12.
const char* const kMusicTitles[12] = {
    "雨音のプレリュード", "ひだまりの午後",   "ゆうやけの窓",   "ふたりのワルツ",
    "街角のステップ",     "紅茶とため息",     "ほしぞらメモリー", "ちいさな約束",
    "雨上がりの空",       "おやすみ、また明日", "とおまわりの帰り道", "Velmora　メインテーマ",
};

// The paths must match those buildStoryArt writes; the second variant is the dusk version of the
// first.
const std::vector<CgEntry> kCgs = {
    {1, {"data/ev/EV01_01.png", "data/ev/EV01_02.png"}},
    {2, {"data/ev/EV02_01.png"}},
};

// Scene 2 borrows the first CG as its thumbnail picture.
const std::vector<SceneEntry> kScenes = {
    {1, "data/bg/bg_street_rain.png"},
    {2, "data/ev/EV01_01.png"},
};

const std::vector<ChoiceButton> kChoiceButtons = {
    {"data/if/IF_sel_tea", "あたたかい紅茶をください"},
    {"data/if/IF_sel_coffee", "ブレンドコーヒーをください"},
    {"data/if/IF_sel_ask", "おすすめを聞いてみる"},
};

// Koharu speaks with a softer, lower voice than her friend Chinatsu.
const std::vector<VoiceLine> kVoices = {
    {"data/voice/kha_001.ogg", "いらっしゃいませ。あら、ずぶぬれですね。", 62, "f2"},
    {"data/voice/kha_002.ogg", "たおる、どうぞ。ふふ、あまやどりのおきゃくさんは、ひさしぶりです。", 62, "f2"},
    {"data/voice/kha_003.ogg",
     "このみせは、おじいちゃんが、はじめたんです。あめのひにだけ、きてくれる、じょうれんさんがいて。だから、わたし、あめのひが、ちょっとだけ、すきなんです。",
     62, "f2"},
    {"data/voice/kha_004.ogg", "みてください、にじです！", 66, "f2"},
    {"data/voice/kha_005.ogg", "また、あめのひに、きてくださいね。", 62, "f2"},
    {"data/voice/kha_006.ogg", "きょうは、みんなで、けーきを、たべましょう。", 64, "f2"},
    {"data/voice/chi_001.ogg", "こはる！あそびに、きたよー！", 78, "f4"},
    {"data/voice/chi_002.ogg", "それじゃあ、かんぱーい！", 80, "f4"},
};

}  // namespace demo
