// The per-frame screen controller: start, boot and logo in the first three
// frames, one step per frame for a plugged screen, nothing for a mode without
// one, the shortcut overlay in place of the screens, and the quit question of
// the frame's end.
#include "tests/game/GameTestKit.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using gametest::RecordingScreen;
using Calls = std::vector<std::string>;

// Screens are replaced by recorders whose call lists show what the controller ran in each frame.
// Tests of a later mode first run two frames to get past start and boot, then write screenMode and
// screenStep by hand and run the frames they want to observe. The controller picks the screen from
// the mode, runs the one call that belongs to the step and then the set update, unless the overlay
// takes the frame. The quit question and the clearing of pointer events are checked through the
// state left after a frame.
class ScreenControllerTest : public testsupport::GameFixture {};

// One row holds what is expected after the frame has ended, with boots and logoBuilds counted from
// the start of the test.
struct FirstFrame {
    int frame;
    int mode;
    int step;
    Calls sets;
    int boots;
    int logoBuilds;
};

std::string describe(const std::vector<std::string>& sets)
{
    std::string text;
    for (const std::string& s : sets) text += s + " ";
    return text;
}

TEST_F(ScreenControllerTest, FirstThreeFramesStartBootAndBuildTheLogo)
{
    RecordingScreen boot;
    RecordingScreen logo;
    logo.onBuild = [](GameApplication& g) {
        // The recorder never moves the step on, so the logo stays in its build step and a further
        // frame would build again. The check keeps a second build from replacing the first set
        // without freeing it.
        if (g.logoLayers == nullptr) g.logoLayers = gametest::makeSet(g, {"lay_logo"});
    };
    game().setBootSequence(&boot);
    game().setScreen(SCREEN_LOGO, &logo);
    harness().start();
    // Starting runs no frame by itself: the mode is still the first one here, and the table begins
    // with the first frame.
    EXPECT_EQ(game().screenMode, SCREEN_START);
    EXPECT_EQ(game().screenStep, 0);

    // Frame 1 only moves on to the boot mode. Frame 2 runs the boot and hands over to the logo.
    // Frame 3 builds the logo and already draws it, so the drawing comes after the controller's
    // step.
    const FirstFrame table[] = {
        {1, SCREEN_BOOT, 0, {}, 0, 0},
        {2, SCREEN_LOGO, STEP_BUILD, {}, 1, 0},
        {3, SCREEN_LOGO, STEP_BUILD, {"logoLayers"}, 1, 1},
    };
    for (const FirstFrame& row : table) {
        ASSERT_TRUE(harness().runFrames(1));
        auto frames = harness().frames();
        ASSERT_EQ(static_cast<int>(frames.size()), row.frame);
        const testsupport::DrawnFrame& drawn = frames.back();
        EXPECT_EQ(game().screenMode, row.mode) << "frame " << row.frame;
        EXPECT_EQ(game().screenStep, row.step) << "frame " << row.frame;
        EXPECT_EQ(drawn.screenMode, row.mode) << "frame " << row.frame;
        EXPECT_EQ(drawn.sets, row.sets) << "frame " << row.frame << ": " << describe(drawn.sets);
        EXPECT_EQ(static_cast<int>(boot.calls.size()), row.boots) << "frame " << row.frame;
        int builds = 0;
        // The recorder also lists the set updates, so only the "build" entries are counted.
        for (const std::string& call : logo.calls) builds += call == "build";
        EXPECT_EQ(builds, row.logoBuilds) << "frame " << row.frame;
    }
    EXPECT_EQ(boot.calls, (Calls{"run"}));
    EXPECT_EQ(game().logoSequenceIndex, 0);
    EXPECT_TRUE(harness().frames()[0].layers.empty());
    ASSERT_EQ(harness().frames()[2].layers.size(), 1u);
    EXPECT_EQ(harness().frames()[2].layers[0].layer, "lay_logo");
}

TEST_F(ScreenControllerTest, WithoutABootSequenceTheBootStillHandsOverToTheLogo)
{
    gametest::unplugScreens(game());
    harness().start();
    ASSERT_TRUE(harness().runFrames(2));
    EXPECT_EQ(game().screenMode, SCREEN_LOGO);
    EXPECT_EQ(game().screenStep, STEP_BUILD);
    // A mode without its screen runs nothing: it stays where it is.
    ASSERT_TRUE(harness().runFrames(5));
    EXPECT_EQ(game().screenMode, SCREEN_LOGO);
    EXPECT_EQ(game().screenStep, STEP_BUILD);
    // Without a logo screen nothing made logoLayers, so the frames are recorded but stay empty.
    for (const auto& frame : harness().frames()) EXPECT_TRUE(frame.sets.empty());
}

struct StepCase {
    const char* name;
    int step;
    Calls calls;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class ScreenStepTest : public ScreenControllerTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ScreenStepTest, OneStepThenTheSetUpdate)
{
    const StepCase& c = GetParam();
    RecordingScreen title;
    game().setScreen(SCREEN_TITLE, &title);
    harness().start();
    // Start and boot set the mode themselves, so the test may choose its own only after both have
    // passed.
    ASSERT_TRUE(harness().runFrames(2));
    game().screenMode = SCREEN_TITLE;
    game().screenStep = c.step;
    ASSERT_TRUE(harness().runFrames(1));
    EXPECT_EQ(title.calls, c.calls);
}

// The update does not depend on the step: 7 and 0 match no call of a screen, yet the sets are
// still updated.
INSTANTIATE_TEST_SUITE_P(Steps, ScreenStepTest,
                         ::testing::Values(StepCase{"Build", STEP_BUILD, {"build", "update"}},
                                           StepCase{"Run", STEP_RUN, {"run", "update"}},
                                           StepCase{"Leave", STEP_LEAVE, {"leave", "update"}},
                                           StepCase{"UnknownStep", 7, {"update"}},
                                           StepCase{"NoStep", 0, {"update"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenControllerTest, ANewStepTakesEffectOnTheNextFrame)
{
    RecordingScreen title;
    title.onBuild = [](GameApplication& g) { g.screenStep = STEP_RUN; };
    title.onRun = [](GameApplication& g) { g.screenStep = STEP_LEAVE; };
    // The title gets its update in the frame in which it leaves, even though the mode is already
    // the game. The controller therefore keeps the screen it picked at the start of the frame.
    title.onLeave = [](GameApplication& g) {
        g.screenMode = SCREEN_GAME;
        g.screenStep = STEP_BUILD;
    };
    RecordingScreen gameScreen;
    game().setScreen(SCREEN_TITLE, &title);
    game().setScreen(SCREEN_GAME, &gameScreen);
    harness().start();
    ASSERT_TRUE(harness().runFrames(2));
    game().screenMode = SCREEN_TITLE;
    game().screenStep = STEP_BUILD;
    // Four frames give build, run and leave for the title, then the first build of the game
    // screen.
    ASSERT_TRUE(harness().runFrames(4));
    EXPECT_EQ(title.calls, (Calls{"build", "update", "run", "update", "leave", "update"}));
    EXPECT_EQ(gameScreen.calls, (Calls{"build", "update"}));
}

TEST_F(ScreenControllerTest, TheLoadScreenServesBothOfItsModes)
{
    RecordingScreen load;
    game().setScreen(SCREEN_LOAD_FROM_TITLE, &load);
    game().setScreen(SCREEN_LOAD_FROM_GAME, &load);
    EXPECT_EQ(game().screen(SCREEN_LOAD_FROM_TITLE), game().screen(SCREEN_LOAD_FROM_GAME));
    EXPECT_EQ(game().screen(SCREEN_SAVE), nullptr);
    // The lookup is bounded on both sides: -1 and kScreenModes, the first value past the end, give
    // null just like a mode with no screen plugged in.
    EXPECT_EQ(game().screen(-1), nullptr);
    EXPECT_EQ(game().screen(GameApplication::kScreenModes), nullptr);
}

struct OverlayCase {
    const char* name;
    int mode;
    bool overlayRuns;
};

void PrintTo(const OverlayCase& c, std::ostream* os) { *os << c.name; }

class OverlayModeTest : public ScreenControllerTest, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(OverlayModeTest, TheOverlayTakesOverFromTheTitleOn)
{
    const OverlayCase& c = GetParam();
    RecordingScreen overlay;
    RecordingScreen current;
    game().setShortcutOverlay(&overlay);
    game().setScreen(c.mode, &current);
    harness().start();
    ASSERT_TRUE(harness().runFrames(2));
    game().screenMode = c.mode;
    game().screenStep = STEP_RUN;
    game().shortcutOn = 1;
    ASSERT_TRUE(harness().runFrames(1));
    // The overlay gets a single "run" and no "update", and the screen below gets no call at all.
    // In the modes before the title the flag has no effect and the screen runs as usual.
    EXPECT_EQ(overlay.calls, c.overlayRuns ? Calls{"run"} : Calls{});
    // The brackets around the second list are needed because the preprocessor would otherwise
    // split the macro's arguments at the comma between the braces.
    EXPECT_EQ(current.calls, c.overlayRuns ? Calls{} : (Calls{"run", "update"}));
}

INSTANTIATE_TEST_SUITE_P(Modes, OverlayModeTest,
                         ::testing::Values(OverlayCase{"Logo", SCREEN_LOGO, false},
                                           OverlayCase{"Attention", SCREEN_ATTENTION, false},
                                           OverlayCase{"Title", SCREEN_TITLE, true},
                                           OverlayCase{"Game", SCREEN_GAME, true},
                                           OverlayCase{"Backlog", SCREEN_BACKLOG, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenControllerTest, TheFrameEndClearsThePointerEventsButKeepsTheButtonStates)
{
    harness().start();
    ASSERT_TRUE(harness().runFrames(2));
    MouseState& m = game().mouse;
    // After position and wheel come ten ones: four for the events and the move mark, and six for
    // the button states. The sums below then show that the first four were cleared and the other
    // six kept.
    m = MouseState{5, 6, 120, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    ASSERT_TRUE(harness().runFrames(1));
    EXPECT_EQ(m.x, 5);
    EXPECT_EQ(m.y, 6);
    EXPECT_EQ(m.wheel, 0);
    EXPECT_EQ(m.leftEvent + m.middleEvent + m.rightEvent + m.moved, 0);
    EXPECT_EQ(m.leftDown + m.middleDown + m.rightDown + m.leftUp + m.middleUp + m.rightUp, 6);
}

struct ExitCase {
    const char* name;
    int answer;
    bool quits;
    int exitRequestAfter;
    int modeAfter;
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class ExitRequestTest : public ScreenControllerTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitRequestTest, AScreensQuitRequestAsksOnce)
{
    const ExitCase& c = GetParam();
    harness().start();
    // One frame more than start and boot need, so the mode and step noted below are settled and
    // can be compared after a No.
    ASSERT_TRUE(harness().runFrames(3));
    const int mode = game().screenMode;
    const int step = game().screenStep;
    game().exitRequest = EXIT_ASK;
    // The answer has to be waiting before the frames run, because the question is asked inside a
    // frame.
    harness().answer(c.answer);
    // The result is left unchecked because a Yes ends the run before the three frames are over.
    harness().runFrames(3);
    auto boxes = harness().boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "終了しますか？");
    EXPECT_EQ(boxes[0].caption, "終了確認");
    EXPECT_EQ(boxes[0].flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(boxes[0].owner, game().window);
    EXPECT_EQ(harness().finished(), c.quits);
    // No resets the request, so the later frames do not ask again. Yes leaves the request standing
    // and marks the close as confirmed instead.
    EXPECT_EQ(game().exitRequest, c.exitRequestAfter);
    EXPECT_EQ(game().closeConfirmMode, c.modeAfter);
    if (c.quits) {
        EXPECT_EQ(harness().result(), 0);
    } else {
        EXPECT_EQ(game().screenMode, mode);
        EXPECT_EQ(game().screenStep, step);
        // The run is still going after a No, so it is ended here. The box count below then shows
        // that this brings up no further question.
        EXPECT_EQ(harness().finish(), 0);
    }
    EXPECT_EQ(harness().boxes().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Answers, ExitRequestTest,
                         ::testing::Values(ExitCase{"NoStays", IDNO, false, EXIT_NONE, CLOSE_ASK},
                                           ExitCase{"YesQuitsWithoutASecondQuestion", IDYES, true, EXIT_ASK,
                                                    CLOSE_CONFIRMED}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
