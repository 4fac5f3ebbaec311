#include "tools/demo/Story.h"

namespace demo {

const char* const kMusicTitles[12] = {
    "雨音のプレリュード", "ひだまりの午後",   "ゆうやけの窓",   "ふたりのワルツ",
    "街角のステップ",     "紅茶とため息",     "ほしぞらメモリー", "ちいさな約束",
    "雨上がりの空",       "おやすみ、また明日", "とおまわりの帰り道", "Velmora　メインテーマ",
};

const std::vector<CgEntry> kCgs = {
    {1, {"data/ev/EV01_01.png", "data/ev/EV01_02.png"}},
    {2, {"data/ev/EV02_01.png"}},
};

const std::vector<SceneEntry> kScenes = {
    {1, "data/bg/bg_street_rain.png"},
    {2, "data/ev/EV01_01.png"},
};

const std::vector<ChoiceButton> kChoiceButtons = {
    {"data/if/IF_sel_tea", "あたたかい紅茶をください"},
    {"data/if/IF_sel_coffee", "ブレンドコーヒーをください"},
    {"data/if/IF_sel_ask", "おすすめを聞いてみる"},
};

}  // namespace demo
