// The definition scripts of the corpus build the game's layers and motions;
// a loaded game skips the lines already played and gets its saved layers
// back; and a game saved at a message comes back, after the rebuild the game
// screen does, with the same picture and the same message.
#include "graphics/MotionParameter.h"
#include "graphics/TextLayer.h"
#include "frame/ShiftJisText.h"
#include "platform/ShiftJis.h"
#include "script/GameStateBlock.h"
#include "script/LayerCommands.h"
#include "script/SavedLayers.h"
#include "script/ScriptContext.h"
#include "script/ScriptInterpreter.h"
#include "script/SystemMotion.h"
#include "script/VariableStore.h"
#include "tests/script/CommandTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

std::string corpusFile(const std::string& name)
{
    std::ifstream in(std::string(DRESMUL_SCRIPT_CORPUS) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class LoadedGameTest : public commandtest::CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        for (const char* file : {"layer.txt", "action.txt", "01_IF.txt", "scene.txt"}) {
            const std::string bytes = corpusFile(file);
            ASSERT_FALSE(bytes.empty()) << file;
            scratch().write(std::string("data/scp/") + file, bytes);
        }
        for (const char* picture : {"data/bg/room.png", "data/bg/street.png", "data/chara/girl.png", "data/dmy/null.png"})
            writePicture(picture);
        for (int opacity : {0, 25, 50, 75, 100}) {
            char path[64];
            std::snprintf(path, sizeof path, kTextBoxPattern, opacity);
            writePicture(path, 16, 4);
        }
    }

    // As the game screen runs a definition script: one call, then the context goes.
    int runOnce(const char* path)
    {
        ScriptContext* context = makeContext(path);
        int result = runUntilWait(context);
        auto& stack = session().scriptStack;
        stack.erase(std::find(stack.begin(), stack.end(), context));
        delete context;
        return result;
    }

    // Frames of the game's layers until no motion the interpreter waits for
    // runs (a hand-over due then waits for the next frame's update).
    void settle(ScriptContext* context)
    {
        for (int frame = 0; frame < 600 && layerMotionsRunning(*context); ++frame) gameLayers().update();
        ASSERT_FALSE(layerMotionsRunning(*context));
    }

    std::string trackName(const MotionObject& object)
    {
        return object.track == nullptr ? "" : object.track->name;
    }

    // What the screen shows: per layer its name and, when it shows a picture,
    // the picture and the motion; the message layer's text.
    std::vector<std::string> picture()
    {
        std::vector<std::string> rows;
        for (ImageLayer* layer : gameLayers().layers) {
            std::string row = std::to_string(layer->id) + " " + layer->name;
            bool shows = layer->A > 0 && std::strcmp(layer->imageName, LayerSet::kEmptyImage) != 0;
            if (shows) row += std::string(" ") + layer->imageName + " " + trackName(*layer);
            if (auto* text = dynamic_cast<TextLayer*>(layer)) {
                row += " [";
                for (const TextCharacter& c : text->characters) row += c.code;
                row += "]";
            }
            rows.push_back(row);
        }
        return rows;
    }

    // A new game layer set, as a load leaves it before the build.
    void replaceGameLayers()
    {
        for (ScriptContext* context : session().scriptStack) delete context;
        session().scriptStack.clear();
        IDirect3DDevice8* device = gameLayers().device;
        delete session().gameLayers;
        session().gameLayers = new LayerSet(device, 800, 600, &session().mouse, 0);
    }
};

// ---- the definition scripts ----

TEST_F(LoadedGameTest, TheDefinitionScriptsBuildTheLayersAndTheirEntries)
{
    ASSERT_EQ(runOnce("data/scp/layer.txt"), 0);
    struct Expected {
        const char* name;
        int kind;
    };
    const Expected expected[] = {{"bg", LAYER_IMAGE},      {"bgsub", LAYER_IMAGE},    {"chara", LAYER_IMAGE},
                                 {"sel1", LAYER_SELECTION}, {"sel2", LAYER_SELECTION}, {"sel3", LAYER_SELECTION},
                                 {"MSG1Lay", LAYER_TEXT}};
    ASSERT_EQ(gameLayers().count(), 7);
    for (int id = 0; id < 7; ++id) {
        ImageLayer* layer = gameLayers().layer(id);
        EXPECT_STREQ(layer->name, expected[id].name);
        EXPECT_EQ(layer->kind, expected[id].kind) << expected[id].name;
        EXPECT_EQ(savedName(id), expected[id].name);
        EXPECT_EQ(savedMotion(id), "");
    }
    EXPECT_EQ(savedName(7), "");
    EXPECT_EQ(layerNamed("chara")->width, 400);
    EXPECT_EQ(savedImage(6), "data/if/IF_game_textbox_50_obj.png");
    EXPECT_EQ(session().textBoxLayer, 6);
    EXPECT_TRUE(messageBoxes().empty());
}

class TextBoxOpacityTest : public LoadedGameTest, public ::testing::WithParamInterface<int> {};

TEST_P(TextBoxOpacityTest, TheTextBoxFollowsTheWindowOpacity)
{
    session().systemData.windowOpacity = GetParam();
    ASSERT_EQ(runOnce("data/scp/layer.txt"), 0);
    char path[64];
    std::snprintf(path, sizeof path, kTextBoxPattern, GetParam());
    EXPECT_STREQ(layerNamed("MSG1Lay")->imageName, path);
    EXPECT_EQ(session().appliedOpacity, GetParam());
    // The entry keeps the file the script names.
    EXPECT_EQ(savedImage(6), "data/if/IF_game_textbox_50_obj.png");
}

INSTANTIATE_TEST_SUITE_P(Opacities, TextBoxOpacityTest, ::testing::Values(0, 25, 50, 75, 100),
                         [](const auto& info) { return "Opacity" + std::to_string(info.param); });

TEST_F(LoadedGameTest, TheMotionScriptDefinesTracksAndAddsToThemWhenRunAgain)
{
    const int first = motions().count();
    ASSERT_EQ(first, SYSTEM_MOTION_COUNT);
    ASSERT_EQ(runOnce("data/scp/action.txt"), 0);
    ASSERT_EQ(motions().count(), first + 5);
    MotionTrack* fadeIn = trackNamed("FadeIn");
    MotionTrack* floating = trackNamed("Float");
    MotionTrack* show = trackNamed("ShowMsg");
    MotionTrack* hide = trackNamed("HideMsg");
    ASSERT_NE(fadeIn, nullptr);
    ASSERT_NE(floating, nullptr);
    ASSERT_NE(show, nullptr);
    ASSERT_NE(hide, nullptr);
    EXPECT_EQ(fadeIn->id, first);
    EXPECT_EQ(show->id, first + 3);
    ASSERT_EQ(fadeIn->keys.size(), 4u);
    EXPECT_DOUBLE_EQ(fadeIn->keys[1].value, 0.05);
    EXPECT_EQ(floating->keys[1].parameter, MOTION_REALTIME);
    // Text motions: the delay and the font, whole values only.
    EXPECT_EQ(show->characterDelay, 2);
    EXPECT_NE(show->font, nullptr);
    EXPECT_NE(hide->font, show->font);
    EXPECT_EQ(session().messageFont, hide->font);
    ASSERT_EQ(show->keys.size(), 3u);
    EXPECT_EQ(show->keys[1].parameter, MOTION_SX);
    EXPECT_EQ(show->keys[1].value, 1.0);

    // A loaded game runs the script again: the tracks keep their ids and get their keys twice.
    ASSERT_EQ(runOnce("data/scp/action.txt"), 0);
    EXPECT_EQ(motions().count(), first + 5);
    EXPECT_EQ(fadeIn->keys.size(), 8u);
    EXPECT_EQ(show->keys.size(), 6u);
    EXPECT_TRUE(messageBoxes().empty());
}

// ---- resuming over prepared blocks ----

// Layers bg (0), chara (1), sel1 (2, a choice button) and MSG1Lay (3); the
// script's lines 1 and 2 are the part played before the save.
struct ResumeRow {
    const char* name;
    int lineCount;
    std::vector<std::vector<std::string>> entries;  // name, motion, picture
    int result;
    std::vector<std::string> after;  // per layer: picture and motion
    bool skippedRan;
    bool nextRan;
};

void PrintTo(const ResumeRow& row, std::ostream* os) { *os << row.name; }

class ResumeTest : public LoadedGameTest, public ::testing::WithParamInterface<ResumeRow> {};

TEST_P(ResumeTest, Rows)
{
    const ResumeRow& row = GetParam();
    gameLayers().createImageLayer("bg", 0, 0);
    gameLayers().createImageLayer("chara", 0, 0);
    runLine(makeContext(), "#SelLayer,\"sel1\";");
    gameLayers().createTextLayer("MSG1Lay", 0, 0, 800, 200);
    GameStateBlock& state = session().gameState;
    std::memset(&state, 0, sizeof state);
    for (size_t k = 0; k < row.entries.size(); ++k) {
        copyFixedName(state.layerNames[k], row.entries[k][0].c_str());
        copyFixedName(state.layerMotions[k], row.entries[k][1].c_str());
        copyFixedName(state.layerImages[k], row.entries[k][2].c_str());
    }
    state.lineCount = row.lineCount;
    state.resumeFlag = 1;
    const GameStateBlock saved = state;
    ScriptContext* context = scriptContext(
        crlf({"#VarNum \"skipped\", 1;", "#InputWait;", "#VarNum \"next\", 1;", "#InputWait;"}));

    EXPECT_EQ(runUntilWait(context), row.result);
    EXPECT_EQ(state.resumeFlag, 0);
    std::vector<std::string> after;
    for (ImageLayer* layer : gameLayers().layers) after.push_back(std::string(layer->imageName) + " " + trackName(*layer));
    EXPECT_EQ(after, row.after);
    EXPECT_EQ(variables().findNumber("skipped") != nullptr, row.skippedRan);
    EXPECT_EQ(variables().findNumber("next") != nullptr, row.nextRan);
    // The tables stay as they were saved.
    GameStateBlock expected = saved;
    expected.resumeFlag = 0;
    EXPECT_EQ(std::memcmp(&expected, &state, sizeof state), 0);
    if (row.result == 0) {
        EXPECT_EQ(context->linesRead, row.lineCount + 2);
    } else {
        ASSERT_EQ(messageBoxes().size(), 1u);
        EXPECT_EQ(messageBoxes()[0].text.rfind("5行目：スクリプトの終端に達しました。", 0), 0u);
        EXPECT_EQ(context->lineNumber, 5);
    }
}

const ResumeRow kResumeRows[] = {
    {"LineCountZero",
     0,
     {{"bg", "sysShow_0ms", "data/bg/room.png"}},
     0,
     {"data/bg/room.png sysShow_0ms", " ", " ", " "},
     true,
     false},
    {"SkipsThePlayedLines",
     2,
     {{"bg", "sysShow_0ms", "data/bg/room.png"}, {"chara", "sysFadein_500ms", "data/chara/girl.png"}},
     0,
     {"data/bg/room.png sysShow_0ms", "data/chara/girl.png sysFadein_500ms", " ", " "},
     false,
     true},
    {"BeyondTheEndRestoresThenReports",
     9,
     {{"bg", "sysShow_0ms", "data/bg/room.png"}},
     -1,
     {"data/bg/room.png sysShow_0ms", " ", " ", " "},
     false,
     false},
    {"AVanishedLayerIsPassedOver",
     2,
     {{"gone", "sysShow_0ms", "data/bg/room.png"}, {"chara", "sysShow_0ms", "data/chara/girl.png"}},
     0,
     {" ", "data/chara/girl.png sysShow_0ms", " ", " "},
     false,
     true},
    {"AVanishedMotionLeavesThePictureOnly",
     2,
     {{"bg", "gone", "data/bg/room.png"}},
     0,
     {"data/bg/room.png ", " ", " ", " "},
     false,
     true},
    {"AChoiceButtonComesBackHidden",
     2,
     {{"sel1", "sysShow_0ms", "data/bg/room.png"}},
     0,
     {" ", " ", "data/bg/room.png sysHide_0ms", " "},
     false,
     true},
    {"NothingAfterTheFirstEmptyName",
     2,
     {{"bg", "sysShow_0ms", "data/bg/room.png"}, {"", "", ""}, {"chara", "sysShow_0ms", "data/chara/girl.png"}},
     0,
     {"data/bg/room.png sysShow_0ms", " ", " ", " "},
     false,
     true},
    {"OrderFollowsTheEntriesNotTheIds",
     2,
     {{"MSG1Lay", "sysShow_0ms", "data/bg/street.png"}, {"bg", "sysHide_0ms", "data/bg/room.png"}},
     0,
     {"data/bg/room.png sysHide_0ms", " ", " ", "data/bg/street.png sysShow_0ms"},
     false,
     true},
};

INSTANTIATE_TEST_SUITE_P(Blocks, ResumeTest, ::testing::ValuesIn(kResumeRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadedGameTest, SavedFieldsAreReadNoFurtherThanTheirWidth)
{
    // A 63-byte layer name, and entries that fill all 64 bytes with no terminator.
    const std::string name(63, 'n');
    gameLayers().createImageLayer(name.c_str(), 0, 0);
    GameStateBlock& state = session().gameState;
    std::memset(&state, 0, sizeof state);
    std::memset(state.layerNames[0], 'n', sizeof state.layerNames[0]);
    std::memset(state.layerMotions[0], 'm', sizeof state.layerMotions[0]);
    std::memset(state.layerImages[0], 'p', sizeof state.layerImages[0]);
    std::memset(state.layerNames[1], 'x', sizeof state.layerNames[1]);
    state.resumeFlag = 1;
    ScriptContext* context = scriptContext(crlf({"#InputWait;"}));
    ASSERT_EQ(runUntilWait(context), 0);
    ImageLayer* layer = gameLayers().layer(0);
    EXPECT_EQ(std::string(layer->imageName), std::string(63, 'p'));
    EXPECT_EQ(layer->track, nullptr);
}

TEST_F(LoadedGameTest, AnEmptySavedPictureNameIsLoadedAsItIs)
{
    gameLayers().createImageLayer("bg", 0, 0);
    GameStateBlock& state = session().gameState;
    copyFixedName(state.layerNames[0], "bg");
    copyFixedName(state.layerMotions[0], "sysShow_0ms");
    state.resumeFlag = 1;
    ScriptContext* context = scriptContext(crlf({"#InputWait;"}));
    ASSERT_EQ(runUntilWait(context), 0);
    EXPECT_STREQ(gameLayers().layer(0)->imageName, "");
    EXPECT_EQ(gameLayers().layer(0)->track, motions().track(SYSMOTION_SHOW_0MS));
}

// ---- a round trip through a save ----

TEST_F(LoadedGameTest, AGameSavedAtAMessageComesBackWithThePictureAndTheMessage)
{
    // A new game: the definitions, then the story up to its second message.
    ASSERT_EQ(runOnce("data/scp/layer.txt"), 0);
    ASSERT_EQ(runOnce("data/scp/action.txt"), 0);
    ASSERT_EQ(runOnce("data/scp/01_IF.txt"), 0);
    copyFixedName(session().gameState.scriptFile, "data/scp/scene.txt");
    ScriptContext* scene = makeContext("data/scp/scene.txt");
    ASSERT_EQ(runUntilWait(scene), 0);  // up to the first message's click wait
    EXPECT_EQ(session().gameState.lineCount, 7);
    ASSERT_NO_FATAL_FAILURE(settle(scene));
    ASSERT_EQ(runUntilWait(scene), 0);  // the cross hand-over, up to MoveWait
    EXPECT_EQ(scene->linesRead, 14);
    ASSERT_NO_FATAL_FAILURE(settle(scene));
    ASSERT_EQ(runUntilWait(scene), 0);  // the second message and its click wait
    ASSERT_NO_FATAL_FAILURE(settle(scene));
    const GameStateBlock saved = session().gameState;
    const std::vector<std::string> shown = picture();
    const int linesRead = scene->linesRead;
    EXPECT_EQ(saved.lineCount, 15);
    EXPECT_EQ(saved.messageId, 2);
    EXPECT_EQ(std::string(saved.messageText), platform::utf8ToSjis("外に出た。\n"));
    // The hand-over moved the street picture to bg.
    EXPECT_STREQ(layerNamed("bg")->imageName, "data/bg/street.png");
    EXPECT_EQ(savedImage(0), "data/bg/street.png");
    EXPECT_EQ(savedMotion(1), "sysHide_0ms");
    EXPECT_TRUE(messageBoxes().empty());

    // The load: the block read back, the game screen rebuilt as after a load.
    replaceGameLayers();
    std::memset(&session().gameState, 0, sizeof session().gameState);
    session().gameState = saved;
    session().gameState.resumeFlag = 1;
    GameStateBlock& state = session().gameState;
    const int n = state.lineCount - 1;
    state.resumeFlag = 0;
    ASSERT_EQ(runOnce("data/scp/layer.txt"), 0);
    state.resumeFlag = 0;
    ASSERT_EQ(runOnce("data/scp/action.txt"), 0);
    state.resumeFlag = 0;
    ASSERT_EQ(runOnce("data/scp/01_IF.txt"), 0);
    state.lineCount = n;
    state.resumeFlag = 1;
    ScriptContext* resumed = makeContext(state.scriptFile);
    ASSERT_EQ(runUntilWait(resumed), 0);
    EXPECT_EQ(state.resumeFlag, 0);
    EXPECT_EQ(state.lineCount, saved.lineCount);
    EXPECT_EQ(state.messageId, saved.messageId);
    EXPECT_STREQ(state.messageText, saved.messageText);
    EXPECT_EQ(resumed->linesRead, linesRead);
    ASSERT_NO_FATAL_FAILURE(settle(resumed));
    EXPECT_EQ(picture(), shown);
    EXPECT_TRUE(messageBoxes().empty());

    // Both go on alike: the last message, then the title.
    ASSERT_EQ(runUntilWait(resumed), 0);
    EXPECT_EQ(state.messageId, 3);
    EXPECT_EQ(resumed->stopFlag, kStopReading);
}

}  // namespace
