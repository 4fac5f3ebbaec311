// "Layer", "SelLayer", "TextLayer", "LayerLoad", "TextLayerLoad",
// "TextLayerDraw", "LayerDraw", "Move" and "MsgMove" on command lines the way
// the interpreter runs them, with the saved-layer tables they keep.
#include "script/LayerCommands.h"

#include "graphics/MotionParameter.h"
#include "graphics/TextLayer.h"
#include "platform/FontServices.h"
#include "script/CommandRecord.h"
#include "script/SavedLayers.h"
#include "script/ScriptCommand.h"
#include "tests/script/CommandTestKit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Runs single command lines through the interpreter and checks what each leaves in the layer set,
// the saved-layer tables, the motion set, the context's records and the call error. Layer ids
// follow the order of definition and double as indexes into the saved tables, so the order of the
// setup lines decides which entry a test looks at. Simple commands run on the context that SetUp
// makes. Commands that read a block need a script file, so their tests write kScriptPath first and
// then make a second context to read it. The parameterized suites share this fixture and take one
// command line or key line from each table row.
class LayerCommandTest : public commandtest::CommandFixture {
protected:
    void SetUp() override
    {
        // GoogleTest calls only the most derived SetUp, so the base one must be called by hand.
        CommandFixture::SetUp();
        context = makeContext();
    }

    // Runs the lines one call each; every one must succeed.
    void runAll(const std::vector<std::string>& lines)
    {
        // A failed ASSERT leaves only this helper: the lines after it are not run, but the calling
        // test goes on.
        for (const std::string& line : lines) ASSERT_EQ(runLine(context, line), 0) << line;
    }

    // Replaced for each test, so records and the skipping flag do not carry over from one test to
    // the next.
    ScriptContext* context = nullptr;
};

// ---- defining layers ----

TEST_F(LayerCommandTest, LayersTakeTheNextIdsAndAreRecordedByName)
{
    // The two numbers differ in meaning by command: a size for "SelLayer", the text offset for
    // "TextLayer". "bg" leaves them out and gets 800 by 600.
    runAll({"#Layer,\"bg\";", "#SelLayer,\"sel1\",200,40;", "#TextLayer,\"MSG1Lay\",40,450;"});
    ASSERT_EQ(gameLayers().count(), 3);
    ImageLayer* bg = layerNamed("bg");
    ImageLayer* sel = layerNamed("sel1");
    // The cast gives null both when the name is missing and when the layer is of another class, so
    // the check below covers both.
    auto* msg = dynamic_cast<TextLayer*>(layerNamed("MSG1Lay"));
    ASSERT_NE(bg, nullptr);
    ASSERT_NE(sel, nullptr);
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(bg->id, 0);
    EXPECT_EQ(bg->kind, LAYER_IMAGE);
    EXPECT_EQ(bg->width, 800);
    EXPECT_EQ(bg->height, 600);
    EXPECT_EQ(sel->id, 1);
    EXPECT_EQ(sel->kind, LAYER_SELECTION);
    EXPECT_EQ(sel->width, 200);
    EXPECT_EQ(sel->height, 40);
    EXPECT_EQ(sel->hovered, 0);
    EXPECT_EQ(sel->pressed, 0);
    EXPECT_EQ(msg->id, 2);
    EXPECT_EQ(msg->kind, LAYER_TEXT);
    EXPECT_EQ(msg->textOffsetX, 40);
    EXPECT_EQ(msg->textOffsetY, 450);
    EXPECT_EQ(savedName(0), "bg");
    EXPECT_EQ(savedName(1), "sel1");
    EXPECT_EQ(savedName(2), "MSG1Lay");
    // Entry 3 is the first one past the three layers and must still be empty.
    EXPECT_EQ(savedName(3), "");
    // Each command appends its record with its parameters.
    ASSERT_EQ(context->records.size(), 3u);
    EXPECT_EQ(context->records[0].id, CMD_LAYER);
    EXPECT_EQ(context->records[1].id, CMD_SEL_LAYER);
    EXPECT_EQ(context->records[2].id, CMD_TEXT_LAYER);
    // Defaults are recorded as well: the line gave no numbers, yet the record holds two, the first
    // being 800.
    ASSERT_EQ(context->records[0].numbers.size(), 2u);
    EXPECT_EQ(context->records[0].numbers[0].value, 800);
}

TEST_F(LayerCommandTest, TextLayerDefaultsPutTheTextOffTheScreen)
{
    runAll({"#TextLayer,\"t\";"});
    auto* text = dynamic_cast<TextLayer*>(layerNamed("t"));
    ASSERT_NE(text, nullptr);
    // With no numbers the offset equals the default layer size of 800 by 600, so the text starts
    // at the far corner, outside the visible area.
    EXPECT_EQ(text->textOffsetX, 800);
    EXPECT_EQ(text->textOffsetY, 600);
}

struct RedefineRow {
    const char* name;
    const char* line;
};

// GoogleTest finds this overload through the row type's namespace when it prints a parameter.
// Without it a failing row would be shown as raw bytes.
void PrintTo(const RedefineRow& row, std::ostream* os) { *os << row.name; }

class RedefineTest : public LayerCommandTest, public ::testing::WithParamInterface<RedefineRow> {};

TEST_P(RedefineTest, ASecondDefinitionOfANameIsError19AndChangesNothing)
{
    runAll({"#Layer,\"bg\";"});
    // Puts a marker in entry 0. If the refused command still recorded its name, "kept" would be
    // overwritten and the check below would fail.
    recordLayerName(&session().gameState, 0, "kept");
    EXPECT_EQ(runLine(context, GetParam().line), -1);
    EXPECT_EQ(callError().code, ERR_LAYER_DEFINED);
    EXPECT_EQ(gameLayers().count(), 1);
    EXPECT_EQ(layerNamed("bg")->kind, LAYER_IMAGE);
    EXPECT_EQ(savedName(0), "kept");
    EXPECT_EQ(savedName(1), "");
}

// Layers of all three kinds share one set of names: "bg" is an image layer, and the selection and
// text commands are refused it too.
const RedefineRow kRedefineRows[] = {
    {"Layer", "#Layer,\"bg\";"},
    {"SelLayer", "#SelLayer,\"bg\";"},
    {"TextLayer", "#TextLayer,\"bg\";"},
};

// The row name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Definitions, RedefineTest, ::testing::ValuesIn(kRedefineRows),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(LayerCommandTest, TheThirtyThirdLayerWorksAndRecordsNothing)
{
    // Ids 0 to 31 use up the entries of the saved tables, so the next layer, id 32, has none.
    for (int i = 0; i < 32; ++i) runAll({"#Layer,\"l" + std::to_string(i) + "\";"});
    // Copied after the 32 definitions, so their names are part of it and only what the "extra"
    // lines change can differ later.
    const GameStateBlock before = session().gameState;
    writePicture("data/bg/a.png");
    runAll({"#Layer,\"extra\";", "#LayerLoad,\"extra\",\"data/bg/a.png\";", "#LayerDraw,\"extra\",\"sysShow_0ms\";",
            "#LayerDraw,\"extra\",\"sysFadein_500ms\",\"Cross\",\"l0\";"});
    ImageLayer* extra = layerNamed("extra");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->id, 32);
    EXPECT_STREQ(extra->imageName, "data/bg/a.png");
    EXPECT_EQ(extra->track, trackNamed("sysFadein_500ms"));
    EXPECT_EQ(extra->handOverMode, HANDOVER_CROSS);
    EXPECT_EQ(extra->handOverTarget, 0);
    // The target has an entry, the source none: only the target's motion is recorded.
    EXPECT_EQ(savedMotion(0), "sysFadein_500ms");
    // A "Cross" between two recorded layers exchanges their pictures in the table. Here the source
    // has no entry to exchange with, so the target's picture entry stays.
    EXPECT_EQ(savedImage(0), std::string(before.layerImages[0]));
    GameStateBlock expected = before;
    // Writes just the name and its terminator. The comparison covers the whole block, so stray
    // bytes left after the name in this field would also fail the test.
    std::snprintf(expected.layerMotions[0], sizeof expected.layerMotions[0], "%s", "sysFadein_500ms");
    EXPECT_EQ(std::memcmp(&expected, &session().gameState, sizeof expected), 0);
}

TEST_F(LayerCommandTest, NamesLongerThanTheTableFieldAreCutAtAWholeCharacter)
{
    // 62 ASCII bytes, then a two-byte character that would end at byte 64.
    std::string name(62, 'n');
    // In Shift-JIS 0x83 opens a two-byte character. A plain cut at 63 bytes would keep it without
    // its second byte, so the name has to stop at 62. The second byte, 0x5C, is also the ASCII
    // backslash and must pass through the command line unchanged.
    name += "\x83\x5C";
    runAll({"#Layer,\"" + name + "\";"});
    EXPECT_EQ(savedName(0), std::string(62, 'n'));
    // Only the table entry is shortened: the layer itself is still found under the full 64-byte
    // name.
    EXPECT_EQ(gameLayers().findLayer(name.c_str()), 0);
}

// ---- pictures ----

TEST_F(LayerCommandTest, LayerLoadLoadsThePictureAndRecordsIt)
{
    writePicture("data/bg/a.png", 16, 8);
    runAll({"#Layer,\"bg\",0,0;", "#LayerLoad,\"bg\",\"data/bg/a.png\";"});
    ImageLayer* bg = layerNamed("bg");
    EXPECT_STREQ(bg->imageName, "data/bg/a.png");
    EXPECT_EQ(savedImage(0), "data/bg/a.png");
    // The picture exists, so the undefined layer is the only thing wrong with this line.
    EXPECT_EQ(runLine(context, "#LayerLoad,\"none\",\"data/bg/a.png\";"), -1);
    EXPECT_EQ(callError().code, ERR_LAYER_UNDEFINED);
}

class TextBoxTest : public LayerCommandTest, public ::testing::WithParamInterface<int> {};

TEST_P(TextBoxTest, TextLayerLoadShowsTheBoxOfTheWindowOpacity)
{
    const int opacity = GetParam();
    char path[64];
    // The opacity is part of the file name: 50 gives "data/if/IF_game_textbox_50_obj.png". The
    // file that the command line names, "data/if/box.png", is not written by this test.
    std::snprintf(path, sizeof path, "data/if/IF_game_textbox_%d_obj.png", opacity);
    writePicture(path, 800, 200);
    // Must be set before the load, which picks the picture from it.
    session().systemData.windowOpacity = opacity;
    runAll({"#Layer,\"bg\";", "#TextLayer,\"MSG1Lay\";", "#TextLayerLoad,\"MSG1Lay\",\"data/if/box.png\";"});
    ImageLayer* box = layerNamed("MSG1Lay");
    EXPECT_STREQ(box->imageName, path);
    EXPECT_EQ(session().appliedOpacity, opacity);
    EXPECT_EQ(session().textBoxLayer, 1);
    // The layer holds the picture picked by opacity, but the entry holds the name from the script,
    // so the saved table does not depend on the opacity in force.
    EXPECT_EQ(savedImage(1), "data/if/box.png");
}

INSTANTIATE_TEST_SUITE_P(Opacities, TextBoxTest, ::testing::Values(0, 25, 50, 75, 100),
                         [](const auto& testInfo) { return "Opacity" + std::to_string(testInfo.param); });

// ---- motions on layers ----

TEST_F(LayerCommandTest, TextLayerDrawPutsTheMotionOnTheLayerItself)
{
    runAll({"#TextLayer,\"MSG1Lay\";", "#TextLayerDraw,\"MSG1Lay\",\"sysShow_0ms\";"});
    ImageLayer* box = layerNamed("MSG1Lay");
    EXPECT_EQ(box->track, trackNamed("sysShow_0ms"));
    EXPECT_EQ(savedMotion(0), "sysShow_0ms");
    EXPECT_EQ(runLine(context, "#TextLayerDraw,\"MSG1Lay\",\"nothing\";"), -1);
    EXPECT_EQ(callError().code, ERR_MOTION_UNDEFINED);
    // A failed "TextLayerDraw" leaves the entry as it was. "LayerDraw" differs: its row with an
    // unknown motion expects that name in the table.
    EXPECT_EQ(savedMotion(0), "sysShow_0ms");
    EXPECT_EQ(runLine(context, "#TextLayerDraw,\"none\",\"sysShow_0ms\";"), -1);
    EXPECT_EQ(callError().code, ERR_LAYER_UNDEFINED);
}

// One "LayerDraw" from a prepared scene: layers a (id 2) and b (id 3) with
// pictures pa and pb recorded, each showing.
struct LayerDrawRow {
    const char* name;
    const char* line;
    // Zero means that the line succeeds. With any other value the line must return -1 and leave
    // this code in the call error.
    int error;
    int mode;      // hand-over mode of a afterwards
    // A named target is looked up even if no hand-over follows: "Fade" with "b" gives 3, and an
    // unknown name gives -1. With the target left out or empty, the 7 set beforehand stays.
    int target;    // hand-over target of a afterwards
    const char* motion0;  // entries of a and b afterwards
    const char* motion1;
    // Exchanged as soon as the hand-over is set up, although the layers still hold their own
    // pictures at that time.
    const char* image0;
    const char* image1;
    // The second number of "Blind", so 20 in the rows. It stays 0 when the effects setting is 6 or
    // the context is skipping, yet the mode and the records are set as usual.
    int stripCount;  // of a afterwards
    int effects;
    int skipping;
};

void PrintTo(const LayerDrawRow& row, std::ostream* os) { *os << row.name; }

class LayerDrawTest : public LayerCommandTest, public ::testing::WithParamInterface<LayerDrawRow> {};

TEST_P(LayerDrawTest, SetsUpTheHandOverAndItsRecords)
{
    const LayerDrawRow& row = GetParam();
    writePicture("pa.png");
    writePicture("pb.png");
    // "f0" and "f1" only take up ids 0 and 1. Code that wrote to entry 0 instead of the layer's
    // own would be caught by the checks for empty strings below.
    runAll({"#Layer,\"f0\";", "#Layer,\"f1\";", "#Layer,\"a\";", "#Layer,\"b\";", "#LayerLoad,\"a\",\"pa.png\";",
            "#LayerLoad,\"b\",\"pb.png\";",
            "#LayerDraw,\"a\",\"sysShow_0ms\";", "#LayerDraw,\"b\",\"sysShow_0ms\";"});
    ImageLayer* a = layerNamed("a");
    a->handOverTarget = 7;  // an earlier target that no layer has
    a->X = 123;
    session().systemData.effects = row.effects;
    context->skipping = row.skipping;
    EXPECT_EQ(runLine(context, row.line), row.error == 0 ? 0 : -1);
    EXPECT_EQ(callError().code, row.error);
    EXPECT_EQ(a->handOverMode, row.mode);
    EXPECT_EQ(a->handOverTarget, row.target);
    EXPECT_EQ(savedMotion(2), row.motion0);
    EXPECT_EQ(savedMotion(3), row.motion1);
    EXPECT_EQ(savedImage(2), row.image0);
    EXPECT_EQ(savedImage(3), row.image1);
    EXPECT_EQ(savedMotion(0), "");
    EXPECT_EQ(savedImage(0), "");
    EXPECT_EQ(a->stripCount, row.stripCount);
    // The pictures themselves stay where they are: the set hands them over later.
    EXPECT_STREQ(a->imageName, "pa.png");
    EXPECT_STREQ(layerNamed("b")->imageName, "pb.png");
}

// The records describe the scene as it will be after the hand-over. In "Cross" both entries start
// with sysShow_0ms. Afterwards a has sysHide_0ms with pb.png, and b has sysFadein_500ms with
// pa.png. The same exchange takes place before the motion is looked up, so an unknown motion fails
// with mode, target and records already changed. An unknown layer or a missing motion string fails
// earlier and changes nothing.
const LayerDrawRow kLayerDrawRows[] = {
    {"MotionOnly", "#LayerDraw,\"a\",\"sysFadein_500ms\";", 0, HANDOVER_NONE, 7, "sysFadein_500ms", "sysShow_0ms",
     "pa.png", "pb.png", 0, 1, 0},
    {"OtherTransition", "#LayerDraw,\"a\",\"sysFadein_500ms\",\"Fade\",\"b\";", 0, HANDOVER_NONE, 3,
     "sysFadein_500ms", "sysShow_0ms", "pa.png", "pb.png", 0, 1, 0},
    {"TransitionCaseMatters", "#LayerDraw,\"a\",\"sysFadein_500ms\",\"cross\",\"b\";", 0, HANDOVER_NONE, 3,
     "sysFadein_500ms", "sysShow_0ms", "pa.png", "pb.png", 0, 1, 0},
    {"Cross", "#LayerDraw,\"a\",\"sysFadein_500ms\",\"Cross\",\"b\";", 0, HANDOVER_CROSS, 3, "sysHide_0ms",
     "sysFadein_500ms", "pb.png", "pa.png", 0, 1, 0},
    {"CrossUnknownTarget", "#LayerDraw,\"a\",\"sysFadein_500ms\",\"Cross\",\"gone\";", 0, HANDOVER_NONE, -1,
     "sysFadein_500ms", "sysShow_0ms", "pa.png", "pb.png", 0, 1, 0},
    {"CrossWithoutTarget", "#LayerDraw,\"a\",\"sysFadein_500ms\",\"Cross\";", 0, HANDOVER_NONE, 7,
     "sysFadein_500ms", "sysShow_0ms", "pa.png", "pb.png", 0, 1, 0},
    {"CrossEmptyTarget", "#LayerDraw,\"a\",\"sysFadein_500ms\",\"Cross\",\"\";", 0, HANDOVER_NONE, 7,
     "sysFadein_500ms", "sysShow_0ms", "pa.png", "pb.png", 0, 1, 0},
    {"CrossToItself", "#LayerDraw,\"a\",\"sysFadein_500ms\",\"Cross\",\"a\";", 0, HANDOVER_NONE, 2,
     "sysFadein_500ms", "sysShow_0ms", "pa.png", "pb.png", 0, 1, 0},
    {"Blind", "#LayerDraw,\"a\",\"sysFadein_500ms\",\"Blind\",\"b\",3,20,2,40,1,0,0,0,0;", 0, HANDOVER_BLIND, 3,
     "sysHide_0ms", "sysFadein_500ms", "pb.png", "pa.png", 20, 1, 0},
    {"BlindEffectsOff", "#LayerDraw,\"a\",\"sysFadein_500ms\",\"Blind\",\"b\",3,20,2,40,1;", 0, HANDOVER_BLIND, 3,
     "sysHide_0ms", "sysFadein_500ms", "pb.png", "pa.png", 0, 6, 0},
    {"BlindWhileSkipping", "#LayerDraw,\"a\",\"sysFadein_500ms\",\"Blind\",\"b\",3,20,2,40,1;", 0, HANDOVER_BLIND,
     3, "sysHide_0ms", "sysFadein_500ms", "pb.png", "pa.png", 0, 1, 1},
    {"UnknownMotionKeepsTheRecords", "#LayerDraw,\"a\",\"nothing\",\"Cross\",\"b\";", ERR_MOTION_UNDEFINED,
     HANDOVER_CROSS, 3, "sysHide_0ms", "nothing", "pb.png", "pa.png", 0, 1, 0},
    {"UnknownLayer", "#LayerDraw,\"none\",\"sysFadein_500ms\",\"Cross\",\"b\";", ERR_LAYER_UNDEFINED,
     HANDOVER_NONE, 7, "sysShow_0ms", "sysShow_0ms", "pa.png", "pb.png", 0, 1, 0},
    {"MotionMissing", "#LayerDraw,\"a\";", ERR_STRING_NOT_FOUND, HANDOVER_NONE, 7, "sysShow_0ms", "sysShow_0ms",
     "pa.png", "pb.png", 0, 1, 0},
};

INSTANTIATE_TEST_SUITE_P(Rows, LayerDrawTest, ::testing::ValuesIn(kLayerDrawRows),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(LayerCommandTest, BlindTakesItsNumbersAndRestartsTheLayer)
{
    runAll({"#Layer,\"a\";", "#Layer,\"b\";", "#LayerDraw,\"a\",\"sysShow_0ms\";"});
    ImageLayer* a = layerNamed("a");
    // X and the counter get values other than zero so that the reset by the next command can be
    // seen.
    a->X = 50;
    a->counter(0) = 9;
    // The first five numbers go to the five fields checked next, in that order. A 99 in one of
    // them would mean that a number was read from the wrong place.
    runAll({"#LayerDraw,\"a\",\"sysFadein_500ms\",\"Blind\",\"b\",6,12,3,25,2,99,99,99,1,99,99,99,99,99,99,99;"});
    EXPECT_EQ(a->blindType, 6);
    EXPECT_EQ(a->stripCount, 12);
    EXPECT_EQ(a->framesPerStep, 3);
    EXPECT_EQ(a->stripWidth, 25);
    EXPECT_EQ(a->stepDecrement, 2);
    EXPECT_EQ(a->handOverState, HANDOVER_COMPLETE);
    EXPECT_EQ(a->counter(0), 0);  // the transition work is cleared
    EXPECT_EQ(a->X, 0);           // restarted to the reset values
    EXPECT_EQ(a->track, trackNamed("sysFadein_500ms"));
    // Sixteen numbers, all recorded.
    EXPECT_EQ(context->records.back().numbers.size(), 16u);
    // The layer, the motion, the transition and the target.
    EXPECT_EQ(context->records.back().strings.size(), 4u);
}

TEST_F(LayerCommandTest, AnEarlierHandOverModeStaysWithoutATransition)
{
    runAll({"#Layer,\"a\";", "#Layer,\"b\";", "#LayerDraw,\"a\",\"sysShow_0ms\",\"Cross\",\"b\";",
            "#LayerDraw,\"a\",\"sysFadeout_500ms\";"});
    ImageLayer* a = layerNamed("a");
    EXPECT_EQ(a->handOverMode, HANDOVER_CROSS);
    EXPECT_EQ(a->handOverTarget, 1);
    // "Cross" had put sysHide_0ms here. The plain draw replaces the motion of its own layer's
    // entry and leaves entry 1 as "Cross" wrote it.
    EXPECT_EQ(savedMotion(0), "sysFadeout_500ms");
    EXPECT_EQ(savedMotion(1), "sysShow_0ms");
}

TEST_F(LayerCommandTest, AnUnparsableNumberCountsAsZero)
{
    runAll({"#Layer,\"a\";", "#Layer,\"b\";",
            "#LayerDraw,\"a\",\"sysShow_0ms\",\"Blind\",\"b\",2,4/0,3;"});
    ImageLayer* a = layerNamed("a");
    EXPECT_EQ(a->blindType, 2);
    // The division 4/0 has no result, so the strip count becomes 0. The command still succeeds,
    // and the 2 before it is taken as usual.
    EXPECT_EQ(a->stripCount, 0);
}

// ---- defining motions ----

TEST_F(LayerCommandTest, MoveCreatesATrackAndAppendsToAnExistingOne)
{
    // The system motions are already in the set, so the count and the new id are measured from
    // here.
    const int before = motions().count();
    // Two blocks, each ended by "}". The first "Move" stops at its brace, so the second one starts
    // with the X key. The comment and the empty line add no keys.
    scratch().write(kScriptPath, crlf({"//fade in", ",0,\"A\",0;", "", ",10,\"A\",0.5;", "}",
                                                          ",0,\"X\",1;", "}"}));
    ScriptContext* reading = makeContext();
    ASSERT_EQ(runLine(reading, "#Move,\"fade\";"), 0);
    ASSERT_EQ(motions().count(), before + 1);
    MotionTrack* fade = trackNamed("fade");
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->id, before);
    ASSERT_EQ(fade->keys.size(), 2u);
    EXPECT_EQ(fade->keys[1].step, 10);
    EXPECT_EQ(fade->keys[1].parameter, MOTION_A);
    EXPECT_DOUBLE_EQ(fade->keys[1].value, 0.5);
    // The block lines are counted: the command line, five of the block.
    EXPECT_EQ(reading->linesRead, 6);
    EXPECT_EQ(reading->lineNumber, 6);
    // The pointer taken above is used again after this call, which relies on "Move" adding to the
    // same track object and not replacing it.
    ASSERT_EQ(runLine(reading, "#Move,\"fade\";"), 0);
    EXPECT_EQ(motions().count(), before + 1);
    ASSERT_EQ(fade->keys.size(), 3u);
    EXPECT_EQ(fade->keys[2].parameter, MOTION_X);
}

struct KeyRow {
    const char* name;
    const char* key;
    int error;
    // Includes the valid key written before the tested line, so 1 means that the tested line added
    // nothing.
    size_t keys;
};

void PrintTo(const KeyRow& row, std::ostream* os) { *os << row.name; }

class KeyLineTest : public LayerCommandTest, public ::testing::WithParamInterface<KeyRow> {};

TEST_P(KeyLineTest, KeyLines)
{
    const KeyRow& row = GetParam();
    scratch().write(kScriptPath, crlf({",0,\"A\",1;", row.key, "}"}));
    ScriptContext* reading = makeContext();
    EXPECT_EQ(runLine(reading, "#Move,\"m\";"), row.error == 0 ? 0 : -1);
    EXPECT_EQ(callError().code, row.error);
    MotionTrack* m = trackNamed("m");
    // The track exists even when the command fails, because it is created before its key lines are
    // read.
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->keys.size(), row.keys);
}

// An unknown parameter name is passed over without an error, while a missing step, name or value
// ends the command. Keys read before the bad line stay in the track.
const KeyRow kKeyRows[] = {
    {"Plain", ",5,\"X\",2;", 0, 2},
    {"Expressions", ",2*3,\"X\",10/4;", 0, 2},
    {"UnknownParameterAddsNothing", ",5,\"NOPE\",2;", 0, 1},
    {"SpacesRemoved", "  , 5 , \"X\" , 2 ;", 0, 2},
    {"StepMissing", "\"X\";", ERR_PARAM_NOT_FOUND, 1},
    {"NameMissing", ",5,2;", ERR_STRING_NOT_FOUND, 1},
    {"ValueMissing", ",5,\"X\";", ERR_PARAM_NOT_FOUND, 1},
};

INSTANTIATE_TEST_SUITE_P(Rows, KeyLineTest, ::testing::ValuesIn(kKeyRows),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(LayerCommandTest, ABlockCutByTheEndOfTheFileKeepsItsKeysAndFails)
{
    scratch().write(kScriptPath, crlf({",0,\"A\",1;"}));
    ScriptContext* reading = makeContext();
    EXPECT_EQ(runLine(reading, "#Move,\"m\";"), -1);
    EXPECT_EQ(callError().code, ERR_END_OF_SCRIPT);
    EXPECT_EQ(callError().lineNumber, 3);
    EXPECT_EQ(trackNamed("m")->keys.size(), 1u);
}

TEST_F(LayerCommandTest, MsgMoveKeepsWholeValuesAndGivesTheTrackTheMessageFont)
{
    // Both blocks begin with the same key, one read by "MsgMove" and the other by "Move", to
    // compare what becomes of 0.5.
    scratch().write(kScriptPath, crlf({",0,\"A\",0.5;", ",0,\"X\",-2.7;", "}", ",0,\"A\",0.5;",
                                                          "}"}));
    ScriptContext* reading = makeContext();
    ASSERT_EQ(runLine(reading, "#MsgMove,\"ShowMsg\",2,7;"), 0);
    MotionTrack* show = trackNamed("ShowMsg");
    ASSERT_NE(show, nullptr);
    ASSERT_EQ(show->keys.size(), 2u);
    EXPECT_EQ(show->keys[0].value, 0.0);
    // The fraction is cut towards zero: 0.5 becomes 0 and -2.7 becomes -2, where rounding down
    // would give -3.
    EXPECT_EQ(show->keys[1].value, -2.0);
    EXPECT_EQ(show->characterDelay, 2);
    ASSERT_NE(show->font, nullptr);
    EXPECT_EQ(show->font, session().messageFont);
    // "Move" keeps the fraction of the same key.
    ASSERT_EQ(runLine(reading, "#Move,\"plain\";"), 0);
    EXPECT_DOUBLE_EQ(trackNamed("plain")->keys[0].value, 0.5);
}

TEST_F(LayerCommandTest, TheMessageFontTakesTheFaceOfTheFontSetting)
{
    // Neither setting points to index 0, so "FaceZero" would show up if the index were ignored.
    session().fontFaces = {"FaceZero", "GothicFace", "MinchoFace"};
    session().gothicFaceIndex = 1;
    session().minchoFaceIndex = 2;
    // A block with only its closing brace is valid, and the font is made even though the track
    // gets no keys.
    scratch().write(kScriptPath, crlf({"}", "}"}));
    ScriptContext* reading = makeContext();
    platform::fonts::FontDescription description;

    session().systemData.font = 'g';
    ASSERT_EQ(runLine(reading, "#MsgMove,\"g\";"), 0);
    ASSERT_TRUE(platform::fonts::describeFont(session().messageFont, &description));
    EXPECT_EQ(description.requested, "GothicFace");

    // Changed between two commands on the same context: the setting is read at each "MsgMove", not
    // once at the start.
    session().systemData.font = 'm';
    ASSERT_EQ(runLine(reading, "#MsgMove,\"m\";"), 0);
    ASSERT_TRUE(platform::fonts::describeFont(session().messageFont, &description));
    EXPECT_EQ(description.requested, "MinchoFace");
}

TEST_F(LayerCommandTest, EveryMsgMoveMakesAFontAndDeletesTheOneNoTrackHolds)
{
    scratch().write(kScriptPath, crlf({"}", "}", "}"}));
    ScriptContext* reading = makeContext();
    // Only the difference from this count matters, as other fonts may already exist.
    const int fontsBefore = platform::fonts::liveFonts();
    ASSERT_EQ(runLine(reading, "#MsgMove,\"ShowMsg\";"), 0);
    HFONT first = session().messageFont;
    ASSERT_EQ(runLine(reading, "#MsgMove,\"HideMsg\";"), 0);
    HFONT second = session().messageFont;
    // The first font is still the font of "ShowMsg".
    EXPECT_NE(first, second);
    EXPECT_EQ(trackNamed("ShowMsg")->font, first);
    // One font for each of the two tracks.
    EXPECT_EQ(platform::fonts::liveFonts(), fontsBefore + 2);
    // Redefining "HideMsg" leaves its old font to nobody: it is deleted.
    ASSERT_EQ(runLine(reading, "#MsgMove,\"HideMsg\";"), 0);
    // A font made while the old one still exists must have another handle. If the old one were
    // deleted first, its handle value could be given out again.
    EXPECT_NE(session().messageFont, second);
    EXPECT_EQ(trackNamed("HideMsg")->font, session().messageFont);
    // Three fonts were made and one deleted: "ShowMsg" holds the first and "HideMsg" the third.
    EXPECT_EQ(platform::fonts::liveFonts(), fontsBefore + 2);
}

}  // namespace
