// The scripts of the demo: the definitions of layers, motions and the
// interface, the entry scripts of the two routes, the story in two scenes, the
// second route (kept inside data/scp.cab) and the replays of both scenes.
// Written here in UTF-8 and stored as Shift-JIS with CR LF line ends.
#include "tools/demo/DemoData.h"
#include "tools/demo/Story.h"
#include "tools/support/PackDatWriter.h"

#include "platform/ShiftJis.h"

#include <cstdio>

namespace demo {

namespace {

// Collects the lines of one script as UTF-8. The building methods return the object itself, so
// calls are chained in the order the commands are to stand in the script; nothing is converted
// before bytes().
class Script {
public:
    // A raw line (spaces are for the reader: the interpreter drops them).
    Script& line(const std::string& text)
    {
        lines_.push_back(text);
        return *this;
    }
    Script& comment(const std::string& text) { return line("// " + text); }
    Script& blank() { return line(""); }

    // A message and the click that ends it. Lines are the message's lines.
    Script& message(int id, const std::string& name, const std::vector<std::string>& text, const std::string& voice = "")
    {
        // Id 22 with a voice gives #MsgDraw,22,"MSG1Lay","MsgType","data/voice/kha_001.ogg"; and
        // without a voice the command ends after the motion. The name and the text follow as plain
        // lines until the closing brace. An empty name writes no name line, which is what
        // narration() relies on.
        std::string command = "#MsgDraw," + std::to_string(id) + ",\"MSG1Lay\",\"MsgType\"";
        if (!voice.empty()) command += ",\"" + voice + "\"";
        line(command + ";");
        if (!name.empty()) line("【" + name + "】");
        for (const std::string& t : text) line(t);
        return line("}").line("#InputWait;");
    }
    Script& narration(int id, const std::vector<std::string>& text) { return message(id, "", text); }
    // The block form of message() with id 0 and no text. The brace is still needed to close it,
    // and no #InputWait follows, so the script goes on without a click.
    Script& hideMessage() { return line("#MsgDraw,0,\"MSG1Lay\",\"HideMsg\";").line("}"); }

    Script& load(const std::string& layer, const std::string& image)
    {
        return line("#LayerLoad \"" + layer + "\",\"" + image + "\";");
    }
    Script& draw(const std::string& layer, const std::string& motion)
    {
        return line("#LayerDraw \"" + layer + "\",\"" + motion + "\";");
    }
    // The picture comes in on BG2Lay and is handed over to BG1Lay.
    Script& crossTo(const std::string& image, const std::string& motion = "CrossIn")
    {
        load("BG2Lay", image);
        // #MoveWait holds the script until the motion is done, so that the commands after it find
        // the picture on BG1Lay and BG2Lay free for the next change. Any motion passed here must
        // be one that actions() defines.
        return line("#LayerDraw \"BG2Lay\",\"" + motion + "\",\"Cross\",\"BG1Lay\";").line("#MoveWait;").line("#WaitTime,0.2;");
    }
    Script& blindTo(const std::string& image)
    {
        load("BG2Lay", image);
        // Widening slots (type 5), two frames per pixel of width.
        return line("#LayerDraw \"BG2Lay\",\"BlindIn\",\"Blind\",\"BG1Lay\",5,2,1,32,0,0,0,0,0;")
            .line("#MoveWait;")
            .line("#WaitTime,0.3;");
    }
    Script& music(const std::string& file, const std::string& action)
    {
        line("#BGMLoad \"BGM\",\"" + file + "\";");
        return line("#BGMDraw \"BGM\",\"" + action + "\";");
    }
    Script& effect(const std::string& channel, const std::string& file, const std::string& action)
    {
        // The scenes keep the rain loop on SE1Lay and play the bell and the cup on SE2Lay, so a
        // short sound does not take the channel of the loop.
        line("#SELoad \"" + channel + "\",\"" + file + "\";");
        return line("#SEDraw \"" + channel + "\",\"" + action + "\";");
    }

    // Shift-JIS, every line ended by CR LF.
    std::string bytes() const
    {
        std::string out;
        // An empty line becomes a bare CR LF, and the last line is ended like the others. The
        // stored lines stay UTF-8, so calling this twice gives the same bytes.
        for (const std::string& l : lines_) out += platform::utf8ToSjis(l) + "\r\n";
        return out;
    }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

// --- definitions ---------------------------------------------------------------

Script layers()
{
    Script s;
    s.comment("レイヤー定義：背景二枚（切り替え用）、人物二人、選択肢三つ、メッセージ");
    // The interface and the scenes address the layers by these names, so a name changed here has
    // to change there as well.
    s.line("#Layer \"BG1Lay\",800,600;")
        .line("#Layer \"BG2Lay\",800,600;")
        .line("#Layer \"CHR1Lay\",400,600;")
        .line("#Layer \"CHR2Lay\",400,600;")
        .line("#SelLayer \"SEL1Lay\",600,50;")
        .line("#SelLayer \"SEL2Lay\",600,50;")
        .line("#SelLayer \"SEL3Lay\",600,50;")
        .line("#TextLayer \"MSG1Lay\",48,28;")
        .line("#ExitScp;");
    return s;
}

// A motion from (step, parameter, value) keys; text motions go through MsgMove.
void motion(Script& s, const std::string& name, const std::vector<std::tuple<int, const char*, double>>& keys, bool text = false)
{
    s.line(text ? "#MsgMove \"" + name + "\",0,0;" : "#Move \"" + name + "\";");
    for (const auto& [step, parameter, value] : keys) {
        char buffer[96];
        // %g drops trailing zeros: {1, "VA", 0.025} gives ,1,"VA",0.025; and {0, "X", 230} gives
        // ,0,"X",230; with no decimal point. It keeps six significant digits, so a longer value
        // would be rounded, and a line of more than 95 characters would be cut off.
        std::snprintf(buffer, sizeof buffer, ",%d,\"%s\",%g;", step, parameter, value);
        s.line(buffer);
    }
    s.line("}");
}

// The scenes refer to these motions by name only, as plain text that no compiler checks. In each
// motion the keys stand in step order: step 0 sets the starting state and the last key is END.
Script actions()
{
    Script s;
    s.comment("メッセージの動き：文字は一文字ずつ現れる（間隔は環境設定の文字速度）");
    motion(s, "MsgType", {{0, "STEPTIME", 1}, {0, "A", 1}, {0, "VA", 0}, {1, "END", 1}}, true);
    motion(s, "ShowMsg", {{0, "STEPTIME", 1}, {0, "A", 1}, {0, "VA", 0}, {1, "END", 1}}, true);
    motion(s, "HideMsg", {{0, "STEPTIME", 1}, {0, "A", 0}, {0, "VA", 0}, {1, "END", 1}}, true);
    s.comment("メッセージウィンドウの位置（最初のメッセージまでは見せない）");
    motion(s, "MsgWinSet", {{0, "STEPTIME", 1}, {0, "X", 0}, {0, "Y", 420}, {0, "A", 0}, {0, "VA", 0}, {1, "END", 1}});
    s.comment("背景");
    motion(s, "BgShow", {{0, "STEPTIME", 1}, {0, "X", 0}, {0, "Y", 0}, {0, "A", 1}, {0, "VA", 0}, {1, "END", 1}});
    // Step 0 places the picture at alpha 0 and step 1 gives the rate. From 0 to the AMAX of 1
    // takes 40 increments of 0.025, against 125 for the 0.008 of CrossSlow.
    motion(s, "BgFadeIn", {{0, "STEPTIME", 1}, {0, "X", 0}, {0, "Y", 0}, {0, "A", 0}, {0, "AMAX", 1}, {0, "VA", 0},
                           {1, "VA", 0.025}, {2, "END", 1}});
    // There is no A key, so the fade does not set a starting alpha of its own. From 1 down to the
    // AMIN of 0 is 50 increments of 0.02.
    motion(s, "BgFadeOut", {{0, "STEPTIME", 1}, {0, "AMIN", 0}, {0, "VA", 0}, {1, "VA", -0.02}, {2, "END", 1}});
    motion(s, "CrossIn", {{0, "STEPTIME", 1}, {0, "X", 0}, {0, "Y", 0}, {0, "A", 0}, {0, "AMAX", 1}, {0, "VA", 0},
                          {1, "VA", 0.025}, {2, "END", 1}});
    motion(s, "CrossSlow", {{0, "STEPTIME", 1}, {0, "X", 0}, {0, "Y", 0}, {0, "A", 0}, {0, "AMAX", 1}, {0, "VA", 0},
                            {1, "VA", 0.008}, {2, "END", 1}});
    motion(s, "BlindIn", {{0, "STEPTIME", 1}, {0, "X", 0}, {0, "Y", 0}, {0, "A", 1}, {0, "VA", 0}, {1, "WAIT", 1.5}, {2, "END", 1}});
    s.comment("人物：中央にすっと入る、左右へ、消える");
    // The figure slides 30 pixels, from 230 to the XMIN of 200, while it fades in. At these rates
    // alpha is full after 20 increments and the slide ends after 30.
    motion(s, "ChrIn", {{0, "STEPTIME", 1}, {0, "X", 230}, {0, "Y", 0}, {0, "A", 0}, {0, "AMAX", 1}, {0, "VA", 0}, {0, "VX", 0},
                        {1, "VA", 0.05}, {1, "VX", -1}, {1, "XMIN", 200}, {2, "END", 1}});
    // A figure layer is 400 wide, so X 200 centres it on an 800 wide background. This is the
    // resting place of ChrIn, reached without slide or fade.
    motion(s, "ChrShow", {{0, "STEPTIME", 1}, {0, "X", 200}, {0, "Y", 0}, {0, "A", 1}, {0, "VA", 0}, {1, "END", 1}});
    // Step 0 sets no X, so the slide begins where the figure stands: from the 200 of ChrIn to 70
    // is 26 increments of 5. Step 1 stops it and pins X to 70.
    motion(s, "ChrToLeft", {{0, "STEPTIME", 1}, {0, "XMIN", 70}, {0, "VX", -5}, {1, "VX", 0}, {1, "X", 70}, {2, "END", 1}});
    // The counterpart of ChrToLeft. With layers 400 wide, the two figures cover 70 to 470 and 330
    // to 730, which leaves 70 pixels free on either side.
    motion(s, "ChrInRight", {{0, "STEPTIME", 1}, {0, "X", 360}, {0, "Y", 0}, {0, "A", 0}, {0, "AMAX", 1}, {0, "VA", 0}, {0, "VX", 0},
                             {1, "VA", 0.05}, {1, "VX", -1}, {1, "XMIN", 330}, {2, "END", 1}});
    motion(s, "ChrOut", {{0, "STEPTIME", 1}, {0, "AMIN", 0}, {0, "VA", -0.05}, {1, "END", 1}});
    s.comment("選択肢の位置");
    // The choices are 600 by 50, so X 100 centres them on 800, and the 65 pixels from one Y to the
    // next leave a gap of 15. The number in the name is built from the choice's index in
    // sceneCafe().
    motion(s, "Sel1Pos", {{0, "STEPTIME", 1}, {0, "X", 100}, {0, "Y", 130}, {0, "A", 1}, {0, "VA", 0}, {1, "END", 1}});
    motion(s, "Sel2Pos", {{0, "STEPTIME", 1}, {0, "X", 100}, {0, "Y", 195}, {0, "A", 1}, {0, "VA", 0}, {1, "END", 1}});
    motion(s, "Sel3Pos", {{0, "STEPTIME", 1}, {0, "X", 100}, {0, "Y", 260}, {0, "A", 1}, {0, "VA", 0}, {1, "END", 1}});
    s.line("#ExitScp;");
    return s;
}

// The interface of normal play (01) and of a replay (00): the message box for
// the chosen window opacity, its place, the button bar, and the replay flag.
Script interfaceScript(bool replay)
{
    Script s;
    s.comment(replay ? "シーン回想のインターフェース" : "通常プレイのインターフェース");
    // Uses the layer MSG1Lay and the motion MsgWinSet, so layer.txt and action.txt have to run
    // first. The replay variable set here is the one that ending() tests.
    s.line("#TextLayerLoad \"MSG1Lay\",\"data/if/IF_game_textbox_50_obj.png\";")
        .line("#TextLayerDraw \"MSG1Lay\",\"MsgWinSet\";")
        .line("#VarNum \"replay\",0;")
        .line(replay ? "#VarSet \"replay\",1;" : "#VarSet \"replay\",0;")
        .line("#IFMode,1;")
        .line("#ExitScp;");
    return s;
}

Script entry(const std::string& story)
{
    Script s;
    s.comment("定義を読み込んでから本編へ");
    // The order matters: the interface script needs the layers and motions of the first two calls,
    // and the story needs all three. #TitleBack is reached only if the story returns here.
    s.line("#ScpCall \"data/scp/layer.txt\";")
        .line("#ScpCall \"data/scp/action.txt\";")
        .line("#ScpCall \"data/scp/01_IF.txt\";")
        .line("#ScpCall \"" + story + "\";")
        .line("#TitleBack;");
    return s;
}

// --- the story ---------------------------------------------------------------------

const std::string kKoharu = "小春";
const std::string kChinatsu = "千夏";
const std::string kMe = "僕";

// Scene 1: caught in the rain on the way home, into the café.
void sceneRain(Script& s, bool replay)
{
    // With replay set, the scene plays the same messages under the same ids but leaves out the
    // progress flags. #HlmFlag 1 is set here and 2 to 4 in sceneCafe(). The rain loop is still
    // running at the end: whatever follows has to stop it.
    s.comment("第一場　雨の帰り道");
    s.music("data/bgm/bgm01.ogg", "Sound_Play_Loop");
    s.effect("SE1Lay", "data/se/se_rain.ogg", "Sound_Play_Loop");
    s.load("BG1Lay", "data/bg/bg_street_rain.png").draw("BG1Lay", "BgFadeIn").line("#MoveWait;");
    s.narration(1, {"放課後の帰り道。", "空はいつの間にか、重たい灰色に変わっていた。"});
    s.message(2, kMe, {"「……うそだろ。さっきまで晴れてたのに」"});
    s.narration(3, {"ぽつり、と頬に落ちたひとしずくを合図に、", "雨はあっという間に本降りになった。"});
    s.narration(4, {"傘なんて持っていない。", "駅までは、走っても十分はかかる。"});
    if (!replay) s.line("#HlmFlag,1;");
    s.narration(5, {"どこか、雨をしのげる場所は――。"});
    s.narration(6, {"見回した先に、小さな灯りがともっていた。", "緑と白のしましまの日よけに、木の看板。"});
    s.message(7, kMe, {"「喫茶……ひだまり？」"});
    s.narration(8, {"こんなところに喫茶店なんて、あっただろうか。", "毎日通る道なのに、まるで気づかなかった。"});
    s.narration(9, {"迷っているうちにも、雨はますます強くなる。", "僕は思いきって、その扉を押した。"});
    s.hideMessage();
    s.effect("SE2Lay", "data/se/se_bell.ogg", "Sound_Play");
    s.crossTo("data/bg/bg_cafe.png");
    // Comes after the last message and picture change, so scene 1 is flagged only once it has been
    // played through.
    if (!replay) s.line("#SCEFlag,1,1;");
}

// Scene 2: the café, Koharu, a choice, the rainbow.
void sceneCafe(Script& s, bool replay)
{
    s.comment("第二場　喫茶ひだまり");
    // In normal play the rain loop and the café on BG1Lay are carried over from sceneRain(). A
    // replay starts without that scene and has to set up both itself.
    if (replay) {
        s.effect("SE1Lay", "data/se/se_rain.ogg", "Sound_Play_Loop");
        s.load("BG1Lay", "data/bg/bg_cafe.png").draw("BG1Lay", "BgFadeIn").line("#MoveWait;");
    }
    s.music("data/bgm/bgm02.ogg", "Sound_Play_Loop_Fade");
    // Set to 0 before the choice; the branches below store 1 for tea, 2 for coffee and 3 for the
    // recommendation.
    s.line("#VarNum \"drink\",0;").line("#VarSet \"drink\",0;");
    s.narration(20, {"からん、ころん。澄んだベルの音と一緒に、", "あたたかな空気が僕を包んだ。"});
    s.narration(21, {"コーヒーの香り。古い木の床。", "窓の外の雨音が、ここでは少し遠く聞こえる。"});
    s.load("CHR1Lay", "data/chr/chr_koharu_01.png").draw("CHR1Lay", "ChrIn").line("#MoveWait;");
    // The speaker stays unnamed until message 26, in which she gives her name.
    s.message(22, "？？？", {"「いらっしゃいませ。……あら、ずぶ濡れですね」"}, "data/voice/kha_001.ogg");
    s.narration(23, {"カウンターの奥から顔を出したのは、", "僕と同い年くらいの女の子だった。"});
    s.load("CHR1Lay", "data/chr/chr_koharu_02.png");
    s.message(24, "？？？", {"「タオル、どうぞ。……ふふ、雨宿りの", "　お客さんは、ひさしぶりです」"}, "data/voice/kha_002.ogg");
    s.message(25, kMe, {"「あ、ありがとう。……ごめん、", "　床を濡らしちゃって」"});
    s.load("CHR1Lay", "data/chr/chr_koharu_01.png");
    s.message(26, kKoharu, {"「気にしないでください。私、小春っていいます。", "　この店の、いちおう看板娘です」"});
    s.message(27, kKoharu, {"「せっかくですから、何か飲んでいきませんか？」"});

    s.comment("選択肢");
    // The three arrays and the first three entries of kChoiceButtons go together by index, so a
    // change of order has to be made in all of them.
    const char* layersOf[3] = {"SEL1Lay", "SEL2Lay", "SEL3Lay"};
    const char* labels[3] = {"TEA", "COFFEE", "ASK"};
    const char* words[3] = {"紅茶", "コーヒー", "おすすめ"};
    for (int i = 0; i < 3; ++i) {
        // The file name is the button's stem plus _n_1.png and has to match a picture in the tree.
        s.load(layersOf[i], std::string(kChoiceButtons[static_cast<size_t>(i)].stem) + "_n_1.png");
        s.draw(layersOf[i], "Sel" + std::to_string(i + 1) + "Pos");
    }
    // Opens a block with one line per choice, closed by the brace after the loop. For i = 1 the
    // line is "SEL2Lay","COFFEE",2,0,"コーヒー"; and the second field has to match one of the @ labels
    // below.
    s.line("#SelectWait;");
    for (int i = 0; i < 3; ++i) {
        s.line(std::string("\"") + layersOf[i] + "\",\"" + labels[i] + "\"," + std::to_string(i + 1) + ",0,\"" + words[i] + "\";");
    }
    s.line("}");
    // Each branch calls this first. It hides all three buttons, not just the chosen one, so none
    // is left over the messages that follow.
    auto afterChoice = [&](int value) {
        s.line("#VarSet \"drink\"," + std::to_string(value) + ";");
        for (const char* layer : layersOf) s.draw(layer, "sysHide_0ms");
    };
    // The tea and coffee branches end with a jump to ORDERED, since otherwise they would run on
    // into the next branch. The last one, ASK, stands directly before that label and needs no
    // jump.
    s.line("@TEA;");
    afterChoice(1);
    s.message(30, kMe, {"「じゃあ、あたたかい紅茶をください」"});
    s.load("CHR1Lay", "data/chr/chr_koharu_02.png");
    s.message(31, kKoharu, {"「はい、かしこまりました。", "　雨の日には、紅茶がいちばんですよね」"});
    s.line("#LabelJump \"ORDERED\";");
    s.line("@COFFEE;");
    afterChoice(2);
    s.message(32, kMe, {"「ブレンドコーヒーを、お願いします」"});
    s.load("CHR1Lay", "data/chr/chr_koharu_02.png");
    s.message(33, kKoharu, {"「ブレンドですね。おじいちゃん直伝の味、", "　きっと気に入ってもらえると思います」"});
    s.line("#LabelJump \"ORDERED\";");
    s.line("@ASK;");
    afterChoice(3);
    s.message(34, kMe, {"「えっと……おすすめって、ありますか？」"});
    s.load("CHR1Lay", "data/chr/chr_koharu_02.png");
    s.message(35, kKoharu, {"「それなら、ホットココアはいかがですか？", "　冷えた体には、甘いものがいちばんです」"});
    s.line("@ORDERED;");
    if (!replay) s.line("#HlmFlag,2;");

    s.narration(40, {"小春は慣れた手つきで、カップを用意していく。", "湯気の向こうで、楽しそうに鼻歌をうたっていた。"});
    s.effect("SE2Lay", "data/se/se_cup.ogg", "Sound_Play");
    s.message(41, kKoharu, {"「お待たせしました。どうぞ、ごゆっくり」"});
    // Only coffee, value 2, goes to BITTER. Values 1 and 3 run on into the sweet text and then
    // jump over the bitter one to TASTED.
    s.line("#IF,[drink],\"==\",2;").line("#LabelJump \"BITTER\";").line("#ENDIF;");
    s.narration(42, {"ひとくち飲むと、やさしい甘さが", "体の芯まで染みわたっていく。"});
    s.line("#LabelJump \"TASTED\";");
    s.line("@BITTER;");
    s.narration(43, {"ひとくち飲むと、ほろ苦さのあとに、", "ふんわりと甘い香りが広がった。"});
    s.line("@TASTED;");
    s.message(44, kMe, {"「……おいしい」"});
    s.message(45, kKoharu, {"「よかった」"});
    s.message(46, kMe, {"「この店、ずっと前からここにあったの？」"});
    s.load("CHR1Lay", "data/chr/chr_koharu_01.png");
    s.message(47, kKoharu,
              {"「この店は、おじいちゃんが始めたんです。", "　雨の日にだけ来てくれる常連さんがいて……",
               "　だから私、雨の日がちょっとだけ好きなんです」"},
              "data/voice/kha_003.ogg");
    if (!replay) s.line("#HlmFlag,3;");
    s.narration(48, {"そう言って笑う横顔を見ていると、さっきまでの", "憂鬱な気分が、うそのように消えていた。"});

    s.comment("雨がやむ");
    // Ends the loop begun in sceneRain(), or at the top of this scene in a replay, so ending() has
    // no rain left to stop.
    s.line("#SEDraw \"SE1Lay\",\"Sound_Stop\";");
    s.hideMessage();
    s.draw("CHR1Lay", "ChrOut").line("#MoveWait;");
    s.crossTo("data/bg/bg_cafe_evening.png", "CrossSlow");
    s.music("data/bgm/bgm03.ogg", "Sound_Play_Loop_Fade");
    s.narration(49, {"……ふと気づくと、窓を叩く雨音がやんでいた。"});
    // ChrOut took the figure down to alpha 0, so a new picture alone would not be seen. ChrShow
    // sets alpha and place again.
    s.load("CHR1Lay", "data/chr/chr_koharu_03.png").draw("CHR1Lay", "ChrShow");
    s.message(50, kKoharu, {"「あっ……！　見てください、虹です！」"}, "data/voice/kha_004.ogg");
    s.hideMessage();
    s.draw("CHR1Lay", "ChrOut").line("#MoveWait;");
    s.blindTo("data/ev/EV01_01.png");
    // Set once the picture has come in: the first number is the event picture and the second its
    // variant, as EV01_01 here and EV01_02 below.
    if (!replay) s.line("#CGFlag,1,1;");
    s.narration(51, {"雨上がりの空に、大きな虹がかかっていた。", "夕焼けに染まった街が、きらきらと光っている。"});
    s.message(52, kKoharu, {"「きれい……。こんなにはっきりした虹、", "　はじめて見ました」"});
    s.narration(53, {"窓辺に並んだふたつのカップ。", "僕たちはしばらく、何も言わずに空を見ていた。"});

    s.comment("一枚絵だけを見せる：インターフェースを消す");
    s.hideMessage();
    // The interface stays off for both pictures, with a click awaited on each, and #IFMode,1
    // brings it back before the next message needs it.
    s.line("#IFMode,0;").line("#WaitTime,1;").line("#InputWait;");
    s.crossTo("data/ev/EV01_02.png", "CrossSlow");
    if (!replay) s.line("#CGFlag,1,2;");
    s.line("#WaitTime,1;").line("#InputWait;").line("#IFMode,1;");
    s.narration(54, {"気がつけば、空には一番星が光っていた。"});

    s.crossTo("data/bg/bg_cafe_evening.png");
    s.load("CHR1Lay", "data/chr/chr_koharu_01.png").draw("CHR1Lay", "ChrIn").line("#MoveWait;");
    s.message(55, kMe, {"「……そろそろ帰らなきゃ。ごちそうさま」"});
    s.message(56, kKoharu, {"「はい。……あの」"});
    s.load("CHR1Lay", "data/chr/chr_koharu_02.png");
    s.message(57, kKoharu, {"「また、雨の日に来てくださいね」"}, "data/voice/kha_005.ogg");
    s.message(58, kMe, {"「うん。……晴れの日でも、来ていいかな」"});
    s.message(59, kKoharu, {"「……もちろんです。お待ちしてますね」"});
    // The last route flag and the flag of scene 2 come after the final line of dialogue, so
    // leaving earlier sets neither.
    if (!replay) s.line("#HlmFlag,4;").line("#SCEFlag,2,1;");
    s.hideMessage();
    s.draw("CHR1Lay", "ChrOut").line("#MoveWait;");
    s.narration(60, {"雨上がりの帰り道。", "水たまりに映る星が、やけにきれいに見えた。"});
}

// Common close of scene 2, its replay and the second route. It writes the label FAREWELL, so it is
// called once per script.
void ending(Script& s, int id, const std::string& words)
{
    s.line("#BGMDraw \"BGM\",\"Sound_Stop_Fade\";");
    // In a replay the jump skips the words of thanks; normal play reads them and then runs on into
    // the same label. Both ways share the fade and the return to the title.
    s.line("#IF,[replay],\"==\",1;").line("#LabelJump \"FAREWELL\";").line("#ENDIF;");
    s.narration(id, {"　　　――　" + words + "　――", "　　　遊んでいただき、ありがとうございました。"});
    s.line("@FAREWELL;");
    s.hideMessage();
    s.draw("BG1Lay", "BgFadeOut").line("#MoveWait;").line("#WaitTime,1.5;").line("#TitleBack;");
}

// Scene 2 is called as a script of its own. It ends with #TitleBack from ending(), so nothing
// follows the call here.
Script storyOne()
{
    Script s;
    sceneRain(s, false);
    s.line("#ScpCall \"data/scp/sc02.txt\";");
    return s;
}

Script storyTwo()
{
    Script s;
    sceneCafe(s, false);
    ending(s, 61, "体験版はここまでです");
    return s;
}

// Any number other than 1 gives scene 2. Scene 1 has a close of its own, because its rain is still
// looping and has to be stopped along with the music; scene 2 has done that already.
Script replay(int scene)
{
    Script s;
    s.comment("シーン回想 " + std::to_string(scene));
    if (scene == 1) {
        sceneRain(s, true);
        s.narration(10, {"――　回想おわり　――"});
        s.hideMessage();
        s.line("#BGMDraw \"BGM\",\"Sound_Stop_Fade\";").line("#SEDraw \"SE1Lay\",\"Sound_Stop\";");
        s.draw("BG1Lay", "BgFadeOut").line("#MoveWait;").line("#TitleBack;");
    } else {
        sceneCafe(s, true);
        ending(s, 61, "体験版はここまでです");
    }
    return s;
}

// The second route, opened by the title's harem button once the first route
// has set all four route flags.
Script anotherStory()
{
    // Ids start at 101, clear of the 1 to 61 used by the first route.
    Script s;
    s.comment("アナザーストーリー　ふたりと一緒に");
    s.music("data/bgm/bgm04.ogg", "Sound_Play_Loop");
    s.load("BG1Lay", "data/bg/bg_cafe.png").draw("BG1Lay", "BgFadeIn").line("#MoveWait;");
    s.narration(101, {"数日後の放課後。", "僕はまた、喫茶ひだまりの扉を押していた。"});
    s.effect("SE2Lay", "data/se/se_bell.ogg", "Sound_Play");
    s.load("CHR1Lay", "data/chr/chr_koharu_02.png").draw("CHR1Lay", "ChrIn").line("#MoveWait;");
    s.message(102, kKoharu, {"「いらっしゃいませ。……ふふ、晴れの日に", "　来てくれたんですね」"});
    s.narration(103, {"そのとき、勢いよく扉が開いた。"});
    s.effect("SE2Lay", "data/se/se_bell.ogg", "Sound_Play");
    // No #MoveWait here: the one after ChrInRight covers both motions, so one figure makes room
    // while the other comes in.
    s.draw("CHR1Lay", "ChrToLeft");
    s.load("CHR2Lay", "data/chr/chr_chinatsu_02.png").draw("CHR2Lay", "ChrInRight").line("#MoveWait;");
    s.message(104, "？？？", {"「こはる！　遊びに来たよー！」"}, "data/voice/chi_001.ogg");
    s.load("CHR1Lay", "data/chr/chr_koharu_01.png");
    s.message(105, kKoharu, {"「千夏ちゃん！　もう、扉はそっと開けてって", "　いつも言ってるのに」"});
    s.load("CHR2Lay", "data/chr/chr_chinatsu_01.png");
    s.message(106, kChinatsu, {"「えへへ、ごめんごめん。……って、あれ？", "　もしかして、うわさの雨宿りくん？」"});
    s.message(107, kMe, {"「う、うわさって……」"});
    s.load("CHR2Lay", "data/chr/chr_chinatsu_02.png");
    s.message(108, kChinatsu, {"「小春がね、毎日その話ばっかりするんだもん。", "　『また来てくれるかなあ』って」"});
    s.load("CHR1Lay", "data/chr/chr_koharu_03.png");
    s.message(109, kKoharu, {"「ち、千夏ちゃんっ！」"});
    s.load("CHR1Lay", "data/chr/chr_koharu_02.png");
    s.message(110, kKoharu, {"「……こほん。今日はみんなで、", "　ケーキを食べましょう」"}, "data/voice/kha_006.ogg");
    s.hideMessage();
    s.effect("SE2Lay", "data/se/se_cup.ogg", "Sound_Play");
    // Both figures fade together under a single wait, and the event picture comes in only after
    // they are gone.
    s.draw("CHR1Lay", "ChrOut").draw("CHR2Lay", "ChrOut").line("#MoveWait;");
    s.crossTo("data/ev/EV02_01.png");
    s.line("#CGFlag,2,1;");
    s.narration(111, {"テーブルに並んだ三つのカップと、", "苺のショートケーキ。"});
    s.message(112, kChinatsu, {"「それじゃあ、かんぱーい！」"}, "data/voice/chi_002.ogg");
    s.message(113, kKoharu, {"「紅茶で乾杯なんて、はじめてです」"});
    s.narration(114, {"雨の日も、晴れの日も――", "この店は、きっといつでもあたたかい。"});
    ending(s, 115, "アナザーストーリー　おわり");
    return s;
}

}  // namespace

void buildScripts(DemoTree& tree)
{
    // The paths added here are the ones that entry() and storyOne() write into their #ScpCall
    // lines, so both sides have to be changed together.
    tree.add("data/scp/layer.txt", layers().bytes());
    tree.add("data/scp/action.txt", actions().bytes());
    tree.add("data/scp/00_IF.txt", interfaceScript(true).bytes());
    tree.add("data/scp/01_IF.txt", interfaceScript(false).bytes());
    tree.add("data/scp/AppAccess.txt", entry("data/scp/sc01.txt").bytes());
    // This path names no file added under data/scp: route2.txt is the entry of the archive built
    // at the end, and the two names have to agree.
    tree.add("data/scp/AppAccess2.txt", entry("data/scp/route2.txt").bytes());
    tree.add("data/scp/sc01.txt", storyOne().bytes());
    tree.add("data/scp/sc02.txt", storyTwo().bytes());
    for (const SceneEntry& scene : kScenes) {
        char name[64];
        // Two digits with a leading zero: scene 1 becomes data/scp/sceview01.txt.
        std::snprintf(name, sizeof name, "data/scp/sceview%02d.txt", scene.number);
        tree.add(name, replay(scene.number).bytes());
    }
    // The second route is read from the archive that stands for data/scp.
    tree.add("data/scp.cab", toolsupport::buildPackDat1({{"route2.txt", anotherStory().bytes()}}));
}

}  // namespace demo
