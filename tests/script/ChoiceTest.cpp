// "SelectWait" and its choice lines, and the choice step the runner runs while
// the menu is open: keyboard highlight and its wrap, the mouse, hit boxes by
// alignment, button pictures by suffix, the button sounds, Enter stopping the
// voice and effects, the choice setting that ends skip and auto, and the jump
// to the taken entry's label.
#include "script/ChoiceCommands.h"

#include "graphics/ImageLayer.h"
#include "script/CommandRecord.h"
#include "script/VariableStore.h"
#include "sound/SoundCallLog.h"
#include "tests/script/RunnerTestKit.h"

#include <gtest/gtest.h>

#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace {

using runnertest::FrameInput;
using runnertest::Input;

// Guards plays and stops while the observer appends to them and the helpers of the fixture read
// them.
std::mutex soundLock;
// Sounds are recorded by address and told apart by comparing it with the address of a channel or
// system sound in the session; the pointers are never followed.
std::vector<const void*> plays;
std::vector<const void*> stops;

void recordSound(const soundlog::Call& call)
{
    std::lock_guard<std::mutex> guard(soundLock);
    if (call.operation == soundlog::Operation::Play) plays.push_back(call.sound);
    if (call.operation == soundlog::Operation::Stop) stops.push_back(call.sound);
}

// Most tests follow one path: menu() builds the script, the first frame() runs "SelectWait" and
// opens the menu, and each put() with a further frame() feeds one step of input. The outcome is
// read from the layers, the session and the script variable "took".
class ChoiceTest : public runnertest::RunnerFixture {
protected:
    void SetUp() override
    {
        RunnerFixture::SetUp();
        plays.clear();
        stops.clear();
        // Installed last, after the base set-up and the clearing, so each test starts with empty
        // lists.
        soundlog::setObserver(recordSound);
    }

    void TearDown() override
    {
        // Removed before the base fixture shuts down, so sounds stopped by the shutdown are not
        // recorded.
        soundlog::setObserver(nullptr);
        RunnerFixture::TearDown();
    }

    // A selection button: 200 x 40 at (x, y), visible, with its normal picture.
    ImageLayer* button(const char* name, double x, double y, int alignX = 0)
    {
        ImageLayer* layer = gameLayers().createImageLayer(name, 200, 40);
        layer->X = x;
        layer->Y = y;
        layer->A = 1.0;
        layer->ALIGNX = alignX;
        // The letter before the last number is the state of the picture: n normal, o highlighted,
        // c pressed. The choice step swaps it, so b1_n_1.png becomes b1_o_1.png under the
        // highlight.
        layer->setImageName((std::string("data/sel/") + name + "_n_1.png").c_str());
        return layer;
    }

    // A menu of the choice lines, each label followed by its mark ("took"
    // set to the entry's number) and a wait.
    ScriptContext* menu(const std::vector<std::string>& choiceLines)
    {
        std::vector<std::string> lines = {"#SelectWait;"};
        lines.insert(lines.end(), choiceLines.begin(), choiceLines.end());
        lines.push_back("}");
        // All five labels are written even for a shorter menu. The wait after each one keeps the
        // script from running on into the next label, which would overwrite "took".
        for (int k = 1; k <= 5; ++k) {
            lines.push_back("@L" + std::to_string(k) + ";");
            lines.push_back("#VarNum \"took\"," + std::to_string(k) + ";");
            lines.push_back("#InputWait;");
        }
        return contextWithScript(lines);
    }

    ScriptContext* threeButtons(int alignX = 0)
    {
        // The buttons are 40 high and 100 apart, so a pointer at y = 110, 210 or 310 is on exactly
        // one of them, and one at 0 or 10 is on none.
        b1 = button("b1", 400, 100, alignX);
        b2 = button("b2", 400, 200, alignX);
        b3 = button("b3", 400, 300, alignX);
        return menu({",\"b1\",\"L1\",1.9,0.5,\"one\";", ",\"b2\",\"L2\",2,0,\"two\";", ",\"b3\",\"L3\",3,0,\"three\";"});
    }

    // 0 means that no label has run yet; the labels set numbers from 1 on, so the two cannot be
    // confused.
    int took()
    {
        const NumVarRecord* record = variables().findNumber("took");
        return record == nullptr ? 0 : static_cast<int>(record->value);
    }

    int playsOf(const void* sound)
    {
        std::lock_guard<std::mutex> guard(soundLock);
        int n = 0;
        for (const void* p : plays) n += p == sound ? 1 : 0;
        return n;
    }

    bool stopped(const void* sound)
    {
        std::lock_guard<std::mutex> guard(soundLock);
        for (const void* p : stops)
            if (p == sound) return true;
        return false;
    }

    ImageLayer* b1 = nullptr;
    ImageLayer* b2 = nullptr;
    ImageLayer* b3 = nullptr;
};

TEST_F(ChoiceTest, SelectWaitFillsTheEntriesAndOpensTheMenu)
{
    b1 = button("b1", 0, 0);
    ScriptContext* context =
        menu({",\"b1\",\"L1\",1.9,0.5,\"one\";", ",\"nothing\",\"L2\",-2.7,0,\"two\";", ",\"b1\",\"L3\",3,0,\"\";"});
    // A stale highlight from an earlier menu; opening the new one has to reset it to -1.
    session().choiceCursor = 4;
    frame();
    EXPECT_EQ(context->choiceActive, 1);
    // The index of the last entry, not the count. The second line counts although its layer does
    // not exist.
    EXPECT_EQ(session().choiceLast, 2);
    EXPECT_EQ(session().choiceCursor, -1);
    EXPECT_EQ(session().gameState.choicePending, 1);
    const ChoiceEntry& first = context->choices[0];
    EXPECT_EQ(first.present, 1);
    EXPECT_EQ(first.layerId, gameLayers().findLayer("b1"));
    // The first number is cut towards zero, 1.9 to 1 and -2.7 to -2, while the second keeps its
    // fraction.
    EXPECT_EQ(first.value1, 1);
    EXPECT_EQ(first.value2, 0.5);
    EXPECT_STREQ(first.label, "L1");
    EXPECT_STREQ(first.text, "one");
    EXPECT_EQ(context->choices[1].present, 0);
    EXPECT_EQ(context->choices[1].layerId, -1);
    EXPECT_EQ(context->choices[1].value1, -2);
    EXPECT_STREQ(context->choices[2].label, "L3");
    EXPECT_EQ(context->choices[3].layerId, 0);  // cleared
    EXPECT_EQ(context->records.back().id, CMD_SELECT_WAIT);
    // The interpreter is not called while the menu is open.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(took(), 0);
    EXPECT_EQ(messageBoxes().size(), 0u);
}

TEST_F(ChoiceTest, AChoiceLineWithoutItsFiveArgumentsIsAnError)
{
    struct Row {
        const char* line;
        // The code depends on the kind of argument that is missing: 5 for a string, as when the
        // text or the label is left out, and 11 for the second number.
        int code;
    } rows[] = {{",\"b1\",\"L1\",1,0;", 5}, {",\"b1\",\"L1\",1;", 11}, {",\"b1\";", 5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        ScriptContext* context = contextWithScript({row.line, "}"});
        EXPECT_EQ(runLine(context, "#SelectWait;"), -1);
        EXPECT_EQ(callError().code, row.code);
    }
}

TEST_F(ChoiceTest, MoreThanFiveLinesKeepTheFirstFive)
{
    button("b1", 0, 0);
    std::vector<std::string> lines;
    for (int k = 1; k <= 7; ++k) lines.push_back(",\"b1\",\"L" + std::to_string(k) + "\"," + std::to_string(k) + ",0,\"t\";");
    ScriptContext* context = menu(lines);
    frame();
    // Index 4 is the fifth entry; lines six and seven are dropped without an error.
    EXPECT_EQ(session().choiceLast, 4);
    EXPECT_STREQ(context->choices[4].label, "L5");
    EXPECT_EQ(context->choices[4].value1, 5);
}

TEST_F(ChoiceTest, TheKeyboardHighlightWrapsBothWays)
{
    threeButtons();
    // The pointer is kept off the buttons, so the keys alone move the highlight.
    session().mouse.x = 0;
    session().mouse.y = 0;
    frame();
    std::vector<int> cursors;
    for (Input key : {Input::Up, Input::Up, Input::Down, Input::Down, Input::Down, Input::Down, Input::Up}) {
        put({0, key});
        frame();
        cursors.push_back(session().choiceCursor);
    }
    // From no highlight, Up also starts at the first entry, not at the last. After that the ends
    // join: Up from 0 goes to 2, and Down from 2 goes to 0.
    EXPECT_EQ(cursors, (std::vector<int>{0, 2, 0, 1, 2, 0, 2}));
    // Down with no highlight starts at the first entry too.
    put({0, Input::MouseMove, 0, 0});
    frame();
    EXPECT_EQ(session().choiceCursor, -1);
    put({0, Input::Down});
    frame();
    EXPECT_EQ(session().choiceCursor, 0);
}

TEST_F(ChoiceTest, TheHighlightedButtonShowsItsHoverPictureAndSound)
{
    threeButtons();
    frame();
    put({0, Input::Down});
    put({0, Input::Down});
    // Both presses arrive in the same frame and move the highlight by one step only, so b1 is
    // highlighted and not b2.
    frame();
    EXPECT_EQ(b1->hovered, 1);
    EXPECT_STREQ(b1->imageName, "data/sel/b1_o_1.png");
    EXPECT_EQ(playsOf(&session().systemSounds[SYSTEM_SOUND_OVER]), 1);
    frame();
    EXPECT_EQ(playsOf(&session().systemSounds[SYSTEM_SOUND_OVER]), 1);  // once per arrival
    put({0, Input::Down});
    frame();
    EXPECT_EQ(b1->hovered, 0);
    EXPECT_STREQ(b1->imageName, "data/sel/b1_n_1.png");
    EXPECT_EQ(b2->hovered, 1);
    EXPECT_EQ(b1->baseX, 400.0);
    EXPECT_EQ(b2->baseY, 200.0);
}

TEST_F(ChoiceTest, EnterTakesTheHighlightedCentredButtonAndStopsVoiceAndEffects)
{
    ScriptContext* context = threeButtons(1);
    frame();
    put({0, Input::Down});
    frame();
    put({0, Input::Down});
    frame();
    ASSERT_EQ(session().choiceCursor, 1);
    // Holding Enter only shows the pressed picture. The choice is taken by the Enter event below,
    // whose pointer position 0, 0 is on no button, so the highlight decides.
    session().input->slots[0].keyPressed[0] = 1;  // Enter held
    frame();
    EXPECT_EQ(b2->pressed, 1);
    EXPECT_STREQ(b2->imageName, "data/sel/b2_c_1.png");
    put({0, Input::Enter, 0, 0});
    frame();
    EXPECT_EQ(took(), 2);
    EXPECT_EQ(b2->pressed, 2);
    EXPECT_EQ(context->choices[1].chosen, 1);
    EXPECT_EQ(context->choiceActive, 0);
    // The taken number is cleared once the jump has been made; ChoiceSettingTest sees it before
    // that.
    EXPECT_EQ(context->chosenChoice, 0);  // the label was found
    EXPECT_TRUE(stopped(&session().soundChannels[CHANNEL_VOICE]));
    EXPECT_TRUE(stopped(&session().soundChannels[CHANNEL_SE1]));
    EXPECT_TRUE(stopped(&session().soundChannels[CHANNEL_SE2]));
    EXPECT_FALSE(stopped(&session().soundChannels[CHANNEL_BGM]));
    EXPECT_EQ(playsOf(&session().systemSounds[SYSTEM_SOUND_CLICK]), 1);
    EXPECT_EQ(session().choiceLast, -1);
    EXPECT_EQ(session().choiceCursor, -1);
    EXPECT_EQ(session().gameState.choicePending, 0);
}

TEST_F(ChoiceTest, AMouseClickTakesTheButtonUnderThePointerAndLeavesTheVoice)
{
    threeButtons();
    frame();
    put({0, Input::MouseMove, 450, 310});
    frame();
    EXPECT_EQ(b3->hovered, 1);
    // Pressing the button down changes its picture but takes nothing; the click in the next step
    // does.
    put({0, Input::LeftDown, 450, 310});
    frame();
    EXPECT_EQ(b3->pressed, 1);
    EXPECT_STREQ(b3->imageName, "data/sel/b3_c_1.png");
    put({0, Input::Click, 450, 310});
    frame();
    EXPECT_EQ(took(), 3);
    // Unlike Enter, a click lets the voice play on.
    EXPECT_FALSE(stopped(&session().soundChannels[CHANNEL_VOICE]));
}

TEST_F(ChoiceTest, LeavingAButtonRestoresItsNormalPicture)
{
    threeButtons();
    frame();
    put({0, Input::LeftDown, 450, 110});
    frame();
    EXPECT_EQ(b1->pressed, 1);
    put({0, Input::MouseMove, 10, 10});
    frame();
    EXPECT_EQ(b1->hovered, 0);
    // Moving away also cancels the press, not just the highlight.
    EXPECT_EQ(b1->pressed, 0);
    EXPECT_STREQ(b1->imageName, "data/sel/b1_n_1.png");
}

TEST_F(ChoiceTest, AMouseMoveDropsTheKeyboardHighlight)
{
    threeButtons();
    frame();
    put({0, Input::Down});
    frame();
    EXPECT_EQ(session().choiceCursor, 0);
    put({0, Input::MouseMove, 10, 10});
    frame();
    EXPECT_EQ(session().choiceCursor, -1);
    EXPECT_EQ(b1->hovered, 0);
    // A click with the highlight gone takes only what is under the pointer.
    put({0, Input::Click, 10, 10});
    frame();
    EXPECT_EQ(took(), 0);
}

TEST_F(ChoiceTest, ACentredButtonIsHitFromHalfItsWidthLeftOfItsX)
{
    struct Row {
        // With X = 400 and a width of 200 the centred box runs from 300 up to, but not including,
        // 500.
        int x;
        bool hit;
    } rows[] = {{299, false}, {300, true}, {499, true}, {500, false}};
    threeButtons(1);
    frame();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.x);
        put({0, Input::MouseMove, row.x, 110});
        frame();
        EXPECT_EQ(b1->hovered, row.hit ? 1 : 0);
    }
}

TEST_F(ChoiceTest, AnInvisibleButtonCanBeNeitherHoveredNorTaken)
{
    threeButtons();
    // An invisible layer is passed over, and the entries behind it can still be taken; a missing
    // layer ends the search instead.
    b1->A = 0.0;
    frame();
    put({0, Input::Click, 450, 110});
    frame();
    EXPECT_EQ(b1->hovered, 0);
    EXPECT_EQ(took(), 0);
    put({0, Input::Click, 450, 210});  // the next one still is
    frame();
    EXPECT_EQ(took(), 2);
}

TEST_F(ChoiceTest, AMissingLayerEndsTheWalk)
{
    b1 = button("b1", 400, 100);
    b3 = button("b3", 400, 300);
    menu({",\"b1\",\"L1\",1,0,\"one\";", ",\"none\",\"L2\",2,0,\"two\";", ",\"b3\",\"L3\",3,0,\"three\";"});
    frame();
    // The pointer is on b3, but the walk stops at the second entry, so the third is never reached.
    // The menu stays open, and the first entry can still be taken.
    put({0, Input::Click, 450, 310});
    frame();
    EXPECT_EQ(b3->hovered, 0);
    EXPECT_EQ(took(), 0);
    put({0, Input::Click, 450, 110});
    frame();
    EXPECT_EQ(took(), 1);
}

TEST_F(ChoiceTest, AShortPictureNameKeepsItsPicture)
{
    b1 = button("b1", 400, 100);
    // Too short to hold a state letter and number before the extension, so there is nothing to
    // swap; the highlight itself is still set.
    b1->setImageName("a.png");
    menu({",\"b1\",\"L1\",1,0,\"one\";"});
    frame();
    put({0, Input::MouseMove, 450, 110});
    frame();
    EXPECT_EQ(b1->hovered, 1);
    EXPECT_STREQ(b1->imageName, "a.png");
}

struct SettingRow {
    const char* name;
    char letter;
    // The states expected right after the choice is taken.
    int skipAfter, autoAfter;
};

std::ostream& operator<<(std::ostream& out, const SettingRow& row)
{
    return out << row.name;
}

class ChoiceSettingTest : public ChoiceTest, public ::testing::WithParamInterface<SettingRow> {};

TEST_P(ChoiceSettingTest, TakingAChoice)
{
    const SettingRow& row = GetParam();
    ScriptContext* context = threeButtons();
    session().radioLetters[kChoiceStopLetter] = row.letter;
    frame();
    // Set after the frame that opens the menu, so that only the choice step under test can change
    // these states.
    session().skipState = SKIP_AUTO_ON;
    session().autoState = SKIP_AUTO_ON;
    context->skipping = 1;
    b2->skip = 1;
    context->waitTime = 5.0;
    session().mouse.x = 450;
    session().mouse.y = 210;
    session().mouse.leftEvent = 1;
    session().mouse.leftUp = 1;
    // Called directly instead of through frame(), so the mouse is filled in by hand and
    // chosenChoice can be read before the jump clears it.
    runChoiceStep(*context);
    // The letter c ends skip and auto, clears both skip flags and cuts the wait to 0; with n all
    // of them stay as they were set.
    const bool stops = row.letter == 'c';
    EXPECT_EQ(context->chosenChoice, 2);
    EXPECT_EQ(session().skipState, row.skipAfter);
    EXPECT_EQ(session().autoState, row.autoAfter);
    EXPECT_EQ(context->skipping, stops ? 0 : 1);
    EXPECT_EQ(b2->skip, stops ? 0 : 1);
    EXPECT_EQ(context->waitTime, stops ? 0.0 : 5.0);
}

INSTANTIATE_TEST_SUITE_P(Settings, ChoiceSettingTest,
                         ::testing::Values(SettingRow{"StopsAtChoices", 'c', SKIP_AUTO_STOPPING, SKIP_AUTO_STOPPING},
                                           SettingRow{"RunsOn", 'n', SKIP_AUTO_ON, SKIP_AUTO_ON}),
                         [](const ::testing::TestParamInfo<SettingRow>& info) { return std::string(info.param.name); });

}  // namespace
