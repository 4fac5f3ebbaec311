// The demo story played headless from a new game: the game screen starts
// "data/scp/AppAccess.txt", which runs the definition scripts and the two
// scenes (messages, voices, music, effects, flags, hand-overs) and ends with
// "TitleBack". A click every few frames moves the story on.
#include "frame/InputManager.h"
#include "game/GameApplication.h"
#include "game/SystemMotions.h"
#include "graphics/MotionTrackList.h"
#include "script/CyclicCounter.h"
#include "script/ScriptContext.h"
#include "script/VariableStore.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class StoryPlaythroughTest : public testsupport::GameFixture {};

// Where each running context stands, children indented under their parent.
std::string where(const std::vector<ScriptContext*>& contexts, int depth = 0)
{
    std::string text;
    for (const ScriptContext* context : contexts) {
        text += std::string(depth * 2, ' ') + context->scriptName + ":" + std::to_string(context->lineNumber) +
                " state " + std::to_string(context->runState) + " clicks " + std::to_string(context->waitClicks) +
                " busy " + std::to_string(context->busy) + " choice " + std::to_string(context->choiceActive) +
                "\n";
        text += where(context->children, depth + 1);
    }
    return text;
}

// The pointer moves onto the first choice button before each click, so the
// clicks that advance the messages also take the first answer of the choice.
TEST_F(StoryPlaythroughTest, ANewGamePlaysToTheTitleWithoutAScriptError)
{
    const fs::path demo = fs::path(DEMO_PROGRAM_DIRECTORY) / "data";
    if (!fs::exists(demo / "scp" / "AppAccess.txt")) GTEST_SKIP() << "no demo data beside the program";
    fs::create_directory_symlink(demo, fs::path(harness().directory().path()) / "data");
    harness().start();
    // What the boot makes for the game screen, where no boot has run.
    GameApplication& g = game();
    if (g.variables == nullptr) g.variables = new VariableStore;
    if (g.motionTracks == nullptr) {
        g.motionTracks = new MotionTrackList;
        defineSystemMotions(*g.motionTracks);
    }
    if (g.input == nullptr) g.input = new InputManager(g.window);
    if (g.backlogCounter == nullptr) g.backlogCounter = new CyclicCounter(100, 0, 0, 3);
    game().screenMode = SCREEN_GAME;
    game().screenStep = STEP_BUILD;

    struct Seen {
        int frame = -1;
    } firstMessage, music, voice, stack, title;
    int frame = 0;
    for (; frame < 6000 && game().screenMode == SCREEN_GAME; ++frame) {
        if (frame % 4 == 0) {
            harness().mouseMove(400, 155);
            harness().leftDown(400, 155);
            harness().leftUp(400, 155);
        }
        ASSERT_TRUE(harness().runFrames(1));
        if (stack.frame < 0 && game().scriptStack.size() == 1) stack.frame = frame;
        if (firstMessage.frame < 0 && game().gameState.messageText[0] != '\0') firstMessage.frame = frame;
        if (music.frame < 0 && game().gameState.bgm.playing == 1) music.frame = frame;
        if (voice.frame < 0 && game().gameState.voiceStarted == 1) voice.frame = frame;
        ASSERT_TRUE(game().scriptStack.empty() || game().scriptStack[0]->runState != RUN_ERROR)
            << "script error in frame " << frame;
    }
    if (game().screenMode == SCREEN_TITLE) title.frame = frame;
    EXPECT_TRUE(harness().boxes().empty()) << harness().boxes().front().text;
    // The game screen built in its first frame, then the story went its way.
    EXPECT_EQ(stack.frame, 0);
    EXPECT_GT(firstMessage.frame, 0);
    EXPECT_GT(music.frame, 0);
    EXPECT_GT(voice.frame, firstMessage.frame);
    EXPECT_GT(title.frame, voice.frame);
    EXPECT_EQ(game().gameLayers, nullptr);
    EXPECT_TRUE(game().scriptStack.empty()) << where(game().scriptStack);
    // The route and scene flags the story sets.
    EXPECT_EQ(game().systemData.sceneFlags[1][1], 1);
    EXPECT_EQ(game().systemData.cgFlags[1][1], 1);
}

}  // namespace
