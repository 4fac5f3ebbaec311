// ScriptContext::update frame by frame on the virtual clock: click waits and
// their regions, time-outs, "WaitTime", skip and Ctrl, auto mode and its
// limits, typing completed by a click, the click-wait icon, children started
// by "ScpCall" and "ScpProcess", and errors.
#include "graphics/MotionParameter.h"
#include "graphics/TextLayer.h"
#include "script/ScriptContext.h"
#include "script/VariableStore.h"
#include "tests/script/RunnerTestKit.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using runnertest::FrameInput;
using runnertest::Input;

// Adds to the runner fixture a script with a mark after its waits, so that a test can tell in
// which frame the interpreter got past them.
class ScriptRunnerTest : public runnertest::RunnerFixture {
protected:
    // The script: the lines, then a mark ("after" defined) and a wait that
    // neither clicks, skip nor auto end.
    ScriptContext* waitingScript(const std::vector<std::string>& lines)
    {
        // The mark directly follows the given lines, so the frame that defines "after" is the
        // frame in which the last of their waits let the interpreter read on.
        std::vector<std::string> all = lines;
        all.push_back("#VarNum \"after\",1;");
        all.push_back("#WaitTime,100000;");
        return contextWithScript(all);
    }

    // The frame in which "after" was defined, or -1 within last frames.
    int frameOfMark(int last, const std::vector<FrameInput>& inputs)
    {
        // Only the first sighting is kept, since the variable stays defined in later frames. All
        // frames up to last still run, and -1 matches the default expectedFrame of a row that must
        // keep waiting.
        int seen = -1;
        runFrames(last, inputs, [&](int number) {
            if (seen < 0 && variables().findNumber("after") != nullptr) seen = number;
        });
        return seen;
    }
};

// One wait with its input and settings. The rows fill the fields in order, so the tail 0, 0, 1, 0,
// 2 means skip off, auto off, effects 1, no voice and the mark in frame 2. A row that stops after
// its inputs expects the wait to last through all frames.
struct WaitRow {
    const char* name;
    std::vector<std::string> lines;
    std::vector<FrameInput> inputs;
    int skipState = SKIP_AUTO_OFF;
    int autoState = SKIP_AUTO_OFF;
    int effects = 1;
    int voiceStreamKind = 0;
    int expectedFrame = -1;  // -1: still waiting after the last frame
    int lastFrame = 20;
};

// Lets GoogleTest print a row by its name in a failure message.
std::ostream& operator<<(std::ostream& out, const WaitRow& row)
{
    return out << row.name;
}

class WaitTableTest : public ScriptRunnerTest, public ::testing::WithParamInterface<WaitRow> {};

TEST_P(WaitTableTest, TheInterpreterReadsOnInTheExpectedFrame)
{
    const WaitRow& row = GetParam();
    // The session is set up before the script is made, so the settings already hold in frame 0,
    // where the wait starts.
    session().skipState = row.skipState;
    session().autoState = row.autoState;
    // The base of the auto mode rows: with effects 1 and no voice the wait ends in frame 300.
    session().systemData.autoWait = 300;
    session().systemData.effects = row.effects;
    session().gameState.voiceStreamKind = row.voiceStreamKind;
    waitingScript(row.lines);
    EXPECT_EQ(frameOfMark(row.lastFrame, row.inputs), row.expectedFrame);
    // A script error would also keep "after" undefined and could pass for a wait that goes on. No
    // message box means that none was reported.
    EXPECT_EQ(messageBoxes().size(), 0u);
}

// One click, no time-out, then a region from (0, 0) to (400, 300). Both edges belong to it: a
// click at (400, 300) counts, while a pointer at x = 401 does not.
const char* const kRegionWait = "#InputWait,1,0,0,0,400,300;";

// Frame 0 reads the wait, so frame 1 is the earliest that can pass it, as the skip row shows. In
// auto mode effects 6 brings the 300 frames down to 50, while 0 behaves like 1. Voice kind 2 adds
// 60 frames, giving 360, and kind 1 adds 2, giving 302 or, with effects 6, 52.
INSTANTIATE_TEST_SUITE_P(
    Frames, WaitTableTest,
    ::testing::Values(
        WaitRow{"ClickOutsideTheRegionDoesNotCount", {kRegionWait}, {{2, Input::Click, 500, 100}}},
        WaitRow{"ClickOnTheRegionsCornerCounts", {kRegionWait}, {{2, Input::Click, 400, 300}}, 0, 0, 1, 0, 2},
        WaitRow{"ClickAtTheOriginCounts", {kRegionWait}, {{3, Input::Click, 0, 0}}, 0, 0, 1, 0, 3},
        WaitRow{"EnterCountsAtThePointer", {kRegionWait}, {{3, Input::Enter, 10, 10}}, 0, 0, 1, 0, 3},
        WaitRow{"EnterWithThePointerOutsideDoesNotCount", {kRegionWait}, {{3, Input::Enter, 401, 10}}},
        WaitRow{"TwoClicksEndInTheFrameOfTheSecond",
                {"#InputWait,2;"},
                {{2, Input::Click, 5, 5}, {4, Input::Click, 5, 5}},
                0, 0, 1, 0, 4},
        WaitRow{"OneClickOfTwoIsNotEnough", {"#InputWait,2;"}, {{2, Input::Click, 5, 5}}},
        // Three seconds are 150 frames; the interpreter reads from the next frame on.
        WaitRow{"TimeOutWithoutClick", {"#InputWait,1,3;"}, {}, 0, 0, 1, 0, 151, 200},
        WaitRow{"ClickBeforeTheTimeOut", {"#InputWait,1,3;"}, {{5, Input::Click, 5, 5}}, 0, 0, 1, 0, 5, 200},
        // Two seconds are 100 frames; the frame that sees them only ends the wait.
        WaitRow{"WaitTime", {"#WaitTime,2;"}, {}, 0, 0, 1, 0, 101, 200},
        WaitRow{"WaitTimeRunsInFullWhileSkipping", {"#WaitTime,2;"}, {}, SKIP_AUTO_ON, 0, 1, 0, 101, 200},
        WaitRow{"WaitTimeRunsInFullWhileCtrlIsHeld",
                {"#WaitTime,2;"},
                {{1, Input::CtrlHeld}},
                0, 0, 1, 0, 101, 200},
        WaitRow{"SkipPassesClickWaits", {"#InputWait,5;"}, {}, SKIP_AUTO_ON, 0, 1, 0, 1},
        WaitRow{"CtrlHeldPassesClickWaits", {"#InputWait,5;"}, {{3, Input::CtrlHeld}}, 0, 0, 1, 0, 3},
        // Auto: the text (no message layer yet counts as shown) is first seen
        // finished in frame 0.
        WaitRow{"AutoNormalNoVoice", {"#InputWait,1;"}, {}, 0, SKIP_AUTO_ON, 1, 0, 300, 400},
        WaitRow{"AutoEffectsOff", {"#InputWait,1;"}, {}, 0, SKIP_AUTO_ON, 6, 0, 50, 400},
        WaitRow{"AutoOtherEffectsValueCountsAsOn", {"#InputWait,1;"}, {}, 0, SKIP_AUTO_ON, 0, 0, 300, 400},
        WaitRow{"AutoStoppingStillRuns", {"#InputWait,1;"}, {}, 0, SKIP_AUTO_STOPPING, 1, 0, 300, 400},
        WaitRow{"AutoShortVoice", {"#InputWait,1;"}, {}, 0, SKIP_AUTO_ON, 1, 2, 360, 400},
        WaitRow{"AutoLongVoiceStopped", {"#InputWait,1;"}, {}, 0, SKIP_AUTO_ON, 1, 1, 302, 400},
        WaitRow{"AutoLongVoiceEffectsOff", {"#InputWait,1;"}, {}, 0, SKIP_AUTO_ON, 6, 1, 52, 400}),
    [](const ::testing::TestParamInfo<WaitRow>& info) { return std::string(info.param.name); });

TEST_F(ScriptRunnerTest, AClickOutsideTheRegionStopsSkipWithoutCounting)
{
    ScriptContext* context = waitingScript({kRegionWait});
    frame();
    // The context's skipping flag is set by hand while the session's skip is only stopping, so
    // skip does not pass the wait and the effect of the click can be seen alone.
    context->skipping = 1;
    session().skipState = SKIP_AUTO_STOPPING;
    put({0, Input::Click, 500, 100});
    frame();
    EXPECT_EQ(context->skipping, 0);
    // waitClicks still holds the one click asked for: the click outside ended skipping but was not
    // taken off.
    EXPECT_EQ(context->waitClicks, 1);
    // With skip on, the same click does two things in one frame: skip passes the wait, and the
    // session's state goes from on to stopping.
    session().skipState = SKIP_AUTO_ON;
    put({0, Input::Click, 500, 100});
    frame();  // skip itself passes the wait in this frame
    EXPECT_EQ(session().skipState, SKIP_AUTO_STOPPING);
    EXPECT_NE(variables().findNumber("after"), nullptr);
}

TEST_F(ScriptRunnerTest, AClickBeforeTheTimeOutMarksEveryLayersMotionFinished)
{
    ImageLayer* picture = gameLayers().createImageLayer("bg", 8, 8);
    waitingScript({"#InputWait,1,3;"});
    frame();
    // Cleared after the first frame, so that a 1 after the click can only come from the frame that
    // handled the click.
    picture->finished = 0;
    put({0, Input::Click, 5, 5});
    frame();
    EXPECT_EQ(picture->finished, 1);
    EXPECT_NE(variables().findNumber("after"), nullptr);
}

TEST_F(ScriptRunnerTest, ReleasingCtrlEndsSkippingAndEmptiesTheSkipButton)
{
    // The skip button is found by its layer name, "lay_if05", so the test must create a layer of
    // that name to see its image change.
    ImageLayer* button = interfaceLayers().createImageLayer("lay_if05", 8, 8);
    ImageLayer* picture = gameLayers().createImageLayer("bg", 8, 8);
    ScriptContext* context = waitingScript({"#InputWait,1;"});
    // Both counters start at a value other than zero so that their reset on release shows at the
    // end.
    session().autoWaitCounter = 5;
    session().autoVoiceCounter = 5;
    frame();
    put({0, Input::CtrlHeld});
    frame();
    // Holding Ctrl sets the flag on the context and on the game's layers, and gives the button its
    // skip image.
    EXPECT_EQ(context->skipping, 1);
    EXPECT_EQ(picture->skip, 1);
    EXPECT_STREQ(button->imageName, "data/if/IF_game_btn_skip_c.png");
    // No new input is put in: the key counts as held until a release arrives, so skipping must
    // last over this frame.
    frame();  // still held
    EXPECT_EQ(context->skipping, 1);
    put({0, Input::CtrlReleased});
    frame();
    EXPECT_EQ(context->skipping, 0);
    EXPECT_EQ(picture->skip, 0);
    // The button layer stays and only takes the empty picture, so the next press can show the skip
    // image again.
    EXPECT_STREQ(button->imageName, "data/dmy/null.png");
    EXPECT_EQ(session().autoWaitCounter, 0);
    EXPECT_EQ(session().autoVoiceCounter, 0);
}

TEST_F(ScriptRunnerTest, CtrlWithoutASkipButtonLayerIsHarmless)
{
    // The same press and release as above with no "lay_if05" layer created, so the lookup of the
    // button finds nothing.
    ScriptContext* context = waitingScript({"#InputWait,1;"});
    put({0, Input::CtrlHeld});
    frame();
    put({0, Input::CtrlReleased});
    frame();
    EXPECT_EQ(context->skipping, 0);
}

TEST_F(ScriptRunnerTest, AChoicePendingFromALoadedGamePassesEveryWait)
{
    // Set before the script starts, as after loading a game. No click is put in, so only this flag
    // can pass the two waits of three clicks each.
    session().gameState.choicePending = 1;
    waitingScript({"#InputWait,3;", "#InputWait,3;"});
    // The first frame starts the first wait, the second passes it and starts the other, and the
    // third passes that one and reads the mark.
    frame();
    frame();
    frame();
    EXPECT_NE(variables().findNumber("after"), nullptr);
}

TEST_F(ScriptRunnerTest, TheClickIconFadesInAndStepsThroughItsStrip)
{
    // The click icon is layer 0 of the interface layers, which the fixture already holds.
    ImageLayer* icon = interfaceLayers().layer(0);
    waitingScript({"#InputWait,1;"});
    // -1 stands for no icon. It is set by hand so that the icon starts from the beginning of its
    // strip.
    session().clickIconFrame = -1;
    frame();  // the wait starts after the icon step of this frame
    EXPECT_EQ(session().clickIconFrame, -1);
    frame();
    EXPECT_EQ(session().clickIconFrame, 0);
    // The first frame with the icon is tick 1, which the loop below counts on from.
    EXPECT_EQ(session().clickIconTicks, 1);
    EXPECT_EQ(icon->X, 748.0);
    EXPECT_EQ(icon->Y, 538.0);
    EXPECT_EQ(icon->hitWidth, 32);
    EXPECT_EQ(icon->hitHeight, 29);
    EXPECT_EQ(icon->track, motions().track(6));
    std::vector<int> frames;
    std::vector<double> offsets;
    // Pass i of the loop is tick i + 2. Pass 5 is tick 7, the last of frame 0, and pass 6 is tick
    // 8, the first of frame 1. Pass 55 is tick 57, and after 56 ticks all eight frames have been
    // shown.
    for (int i = 0; i < 60; ++i) {
        frame();
        frames.push_back(session().clickIconFrame);
        offsets.push_back(icon->SX);
    }
    // A step every 7 frames: frame 0 shows for ticks 1 to 7.
    EXPECT_EQ(frames[5], 0);
    EXPECT_EQ(frames[6], 1);
    // The offset is one tick behind the step: in the tick that moves to frame 1 the strip still
    // stands at 0, and in the one that moves to frame 2 it stands at 29, the offset of frame 1.
    EXPECT_EQ(offsets[6], 0.0);
    EXPECT_EQ(frames[13], 2);
    EXPECT_EQ(offsets[13], 29.0);
    EXPECT_EQ(frames[55], 0);  // after 7 comes 0
    // The counter is already back at 0 while the strip still shows frame 7, at 7 times the 29
    // pixel step.
    EXPECT_EQ(offsets[55], 7 * 29.0);
    put({0, Input::Click, 5, 5});
    frame();
    // The click ends the wait; "WaitTime" is no click wait: the icon goes.
    EXPECT_EQ(session().clickIconFrame, -1);
    EXPECT_EQ(session().clickIconTicks, 0);
}

TEST_F(ScriptRunnerTest, AScriptErrorSticks)
{
    // The error must stop the reading for good: the line that defines "b" is never reached.
    ScriptContext* context = contextWithScript({"#VarStr \"a\" \"x\";", "#VarStr \"a\" \"y\";", "#VarNum \"b\",1;"});
    frame();
    EXPECT_EQ(context->runState, RUN_ERROR);
    EXPECT_EQ(messageBoxes().size(), 1u);
    // Further frames neither leave the error state nor report again, so the box count stays at
    // one.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(context->runState, RUN_ERROR);
    EXPECT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(variables().findNumber("b"), nullptr);
}

// ---- children ----

// The text of every message box, in order.
std::vector<std::string> boxTexts(const std::vector<platform::msgbox::Entry>& boxes)
{
    std::vector<std::string> texts;
    for (const auto& box : boxes) texts.push_back(box.text);
    return texts;
}

TEST_F(ScriptRunnerTest, ScpCallWaitsAndTheCallerReadsOnInTheFrameTheChildFinishes)
{
    // The child's file must exist before the caller reaches its call. Its wait of 0.02 seconds is
    // just one frame of 20 ms.
    scratch().write("data/scp/child.txt", runnertest::scriptText({"#MsgBox \"c1\";", "#WaitTime,0.02;",
                                                                    "#MsgBox \"c2\";", "#ExitScp;"}));
    ScriptContext* caller = contextWithScript({"#MsgBox \"p1\";", "#ScpCall \"data/scp/child.txt\";",
                                               "#MsgBox \"p2\";", "#InputWait;"});
    std::vector<std::vector<std::string>> perFrame;
    std::size_t shown = 0;
    std::vector<int> states;
    for (int i = 0; i < 6; ++i) {
        frame();
        // The log only grows, so the texts from position shown onwards are those of this frame. A
        // frame without a box adds an empty list, which keeps the index equal to the frame number.
        const auto texts = boxTexts(messageBoxes());
        perFrame.emplace_back(texts.begin() + static_cast<std::ptrdiff_t>(shown), texts.end());
        shown = texts.size();
        states.push_back(caller->runState);
    }
    using Texts = std::vector<std::string>;
    // Frame 0: the caller up to its call. Frame 1: the child to its wait of
    // 20 ms, which frame 2 sees run out. Frame 3: the child reads on to its
    // stop. Frame 4: it is finished and deleted, and the caller reads on at once.
    EXPECT_EQ(perFrame, (std::vector<Texts>{{"p1"}, {"c1"}, {}, {"c2"}, {"p2"}, {}}));
    // The states are taken after each frame. The caller is active as early as frame 4 because it
    // is resumed and advanced in the same frame in which the finished child goes.
    EXPECT_EQ(states,
              (std::vector<int>{RUN_SUSPENDED, RUN_SUSPENDED, RUN_SUSPENDED, RUN_SUSPENDED, RUN_ACTIVE, RUN_ACTIVE}));
    EXPECT_TRUE(caller->children.empty());
}

TEST_F(ScriptRunnerTest, ScpProcessRunsTheChildsLinesBeforeTheCallersEveryFrame)
{
    // Both scripts wait 10 ms between their boxes, less than a frame of 20 ms, so they move in
    // step and the order of the boxes shows which of them is advanced first.
    scratch().write("data/scp/child.txt",
                    runnertest::scriptText({"#MsgBox \"c1\";", "#WaitTime,0.01;", "#MsgBox \"c2\";",
                                             "#WaitTime,0.01;", "#MsgBox \"c3\";", "#ExitScp;"}));
    ScriptContext* caller =
        contextWithScript({"#ScpProcess \"data/scp/child.txt\";", "#MsgBox \"p1\";", "#WaitTime,0.01;",
                           "#MsgBox \"p2\";", "#WaitTime,0.01;", "#MsgBox \"p3\";", "#InputWait;"});
    for (int i = 0; i < 8; ++i) frame();
    // Frame 0 starts the child; from frame 1 on the child's lines come first.
    EXPECT_EQ(boxTexts(messageBoxes()), (std::vector<std::string>{"c1", "p1", "c2", "p2", "c3", "p3"}));
    // Unlike a caller of "ScpCall", this one is never suspended, and the finished child is still
    // taken out of its list.
    EXPECT_EQ(caller->runState, RUN_ACTIVE);
    EXPECT_TRUE(caller->children.empty());
}

TEST_F(ScriptRunnerTest, DeleteScpInAChildRemovesItWithoutResumingTheCaller)
{
    // The line after "DeleteScp" would show a box if the child read on, so the final list of boxes
    // proves that reading stopped there.
    scratch().write("data/scp/child.txt", runnertest::scriptText({"#MsgBox \"c1\";", "#DeleteScp;",
                                                                    "#MsgBox \"never\";"}));
    ScriptContext* caller = contextWithScript({"#ScpCall \"data/scp/child.txt\";", "#MsgBox \"p2\";"});
    frame();
    frame();
    // The child is still in the list in the frame that marks it for deletion. The next frame
    // removes it.
    ASSERT_EQ(caller->children.size(), 1u);
    EXPECT_EQ(caller->children[0]->runState, RUN_DELETE);
    frame();
    EXPECT_TRUE(caller->children.empty());
    for (int i = 0; i < 3; ++i) frame();
    // Resuming belongs to a child that finishes. A deleted child leaves its caller suspended, and
    // "p2" is never shown however many frames follow.
    EXPECT_EQ(caller->runState, RUN_SUSPENDED);
    EXPECT_EQ(boxTexts(messageBoxes()), std::vector<std::string>{"c1"});
}

TEST_F(ScriptRunnerTest, AChildInErrorKeepsItsCallerSuspended)
{
    scratch().write("data/scp/child.txt", runnertest::scriptText({"#VarStr \"a\" \"x\";", "#VarStr \"a\" \"y\";"}));
    ScriptContext* caller = contextWithScript({"#ScpCall \"data/scp/child.txt\";", "#VarNum \"after\",1;"});
    for (int i = 0; i < 4; ++i) frame();
    // A child in error is neither finished nor deleted: it stays in the list, its caller stays
    // suspended, and its one message is not repeated.
    ASSERT_EQ(caller->children.size(), 1u);
    EXPECT_EQ(caller->children[0]->runState, RUN_ERROR);
    EXPECT_EQ(caller->runState, RUN_SUSPENDED);
    EXPECT_EQ(messageBoxes().size(), 1u);
}

TEST_F(ScriptRunnerTest, ARestartingChildGoesOnFromWhereItStopped)
{
    scratch().write("data/scp/child.txt", runnertest::scriptText({"#VarNum \"one\",1;", "#ExitScp;",
                                                                    "#VarNum \"two\",1;", "#InputWait;"}));
    ScriptContext* caller = contextWithScript({"#ScpProcess \"data/scp/child.txt\";", "#InputWait;"});
    frame();
    ASSERT_EQ(caller->children.size(), 1u);
    // The kind is changed by hand before the child reaches its "ExitScp", because it decides what
    // happens once the child is finished.
    caller->children[0]->kind = SCRIPT_RESTART;
    frame();  // reads to the stop
    frame();  // finished: restarted
    // Instead of being deleted the child becomes active again with its stop flag cleared. The
    // reading position is kept, so the next frame defines "two", which lies after the stop.
    EXPECT_EQ(caller->children[0]->runState, RUN_ACTIVE);
    EXPECT_EQ(caller->children[0]->stopFlag, 0);
    frame();
    EXPECT_NE(variables().findNumber("two"), nullptr);
}

TEST_F(ScriptRunnerTest, ASuspendedOrFinishedContextIsNotAdvanced)
{
    ScriptContext* context = contextWithScript({"#VarNum \"a\",1;"});
    // The state is forced before the first frame, so if the context were advanced even once, "a"
    // would be defined.
    context->runState = RUN_FINISHED;
    frame();
    EXPECT_EQ(variables().findNumber("a"), nullptr);
    context->runState = RUN_SUSPENDED;
    frame();
    EXPECT_EQ(variables().findNumber("a"), nullptr);
    // update gives back the state it found without reading a line.
    EXPECT_EQ(context->update(), RUN_SUSPENDED);
}

}  // namespace
