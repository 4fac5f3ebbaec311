// The title screen through the game harness: its 25 layers and fade-in, the
// title music, clicks ignored while it fades in, the settings file kept while
// its bytes stay, the keyboard walk with the harem button inert and open, the
// buttons' images and sounds, the pressed state's side effects, and where each
// button leads.
#include "game/TitleScreen.h"
#include "graphics/ImageLayer.h"
#include "graphics/LayerSet.h"
#include "platform/DirectInput8.h"
#include "platform/FaultRegistry.h"
#include "platform/MessageBox.h"
#include "script/CyclicCounter.h"
#include "tests/game/GameTestKit.h"
#include "tests/support/GameHarness.h"
#include "tests/support/OggFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using gametest::RecordingScreen;

// The top of button b (0 to 7); every button is 310 x 32 at x 15.
int buttonTop(int b) { return 294 + 37 * b; }

// Drives the title frame by frame through the harness. A test calls startOnTitle(), changes the
// game state if it needs to, and then fadeIn(); startRunning() does both when nothing has to be
// set in between. Input sent through the harness is followed by runFrames(), after which the tests
// look at the state, the drawn layers and the recorded sound calls.
class TitleScreenTest : public testsupport::GameFixture {
protected:
    // Boot, then the title's build from its first frame (the logo skipped).
    void startOnTitle()
    {
        // The recording screen takes the place of the game screen, so tests can see in its calls
        // whether the title really led to a game.
        game().setScreen(SCREEN_GAME, &gameScreen);
        harness().start();
        // A failed ASSERT in a helper leaves just the helper; the test that called it runs on.
        ASSERT_TRUE(harness().runFrames(2));
        // Mode and step are set together, so the next frame is the first one of the title's build.
        game().screenMode = SCREEN_TITLE;
        game().screenStep = STEP_BUILD;
    }

    // Runs the build until the run step; the number of build frames.
    int fadeIn()
    {
        // The limit of 200 frames ends the loop if the build never reaches the run step, and a
        // frame that fails ends it early without being counted. Callers that depend on the run
        // step check it themselves, as startRunning() does.
        int frames = 0;
        while (game().screenStep == STEP_BUILD && frames < 200) {
            if (!harness().runFrames(1)) break;
            ++frames;
        }
        return frames;
    }

    void startRunning()
    {
        startOnTitle();
        fadeIn();
        ASSERT_EQ(game().screenStep, STEP_RUN);
    }

    // The pointer comes to the point first, as the window's messages bring it.
    void click(int x, int y)
    {
        // No frame runs between the three messages, so the press and the release reach the game in
        // the same frame. Tests that need the held state send leftDown alone and run a frame
        // before the release.
        harness().mouseMove(x, y);
        harness().leftDown(x, y);
        harness().leftUp(x, y);
    }

    // The point is inside the button: x 100 lies between 15 and 325, and 10 is less than the
    // height of 32. For button 2 it is (100, 378).
    void clickButton(int b) { click(100, buttonTop(b) + 10); }

    // Takes two frames, one with the key down and one with it up, so that a following call is a
    // new press and not a held key. What a test checks afterwards is the state after the release.
    void pressKey(BYTE key)
    {
        harness().setKey(key, true);
        ASSERT_TRUE(harness().runFrames(1));
        harness().setKey(key, false);
        ASSERT_TRUE(harness().runFrames(1));
    }

    // The title layers the last frame drew, by name.
    std::vector<std::string> drawnLayers()
    {
        std::vector<std::string> names;
        // At least one frame must have been drawn, since back() on an empty list is undefined.
        const auto frames = harness().frames();
        for (const auto& layer : frames.back().layers) names.push_back(layer.layer);
        return names;
    }

    // Counts from the last clearSoundCalls(), so a test clears the record just before the action
    // it measures. Operation and target must both match exactly.
    int countOf(const std::string& operation, const std::string& target)
    {
        int n = 0;
        for (const auto& call : harness().soundCalls()) n += call.operation == operation && call.target == target;
        return n;
    }

    RecordingScreen gameScreen;
};

// The 25 layers are one background and three images for each of the eight buttons.
TEST_F(TitleScreenTest, BuildsTwentyFiveLayersAndFadesThemIn)
{
    startOnTitle();
    // Set to another screen first, so that finding SCREEN_TITLE below proves the build wrote it.
    game().afterGameMode = SCREEN_SCENE;
    ASSERT_TRUE(harness().runFrames(1));
    GameApplication& g = game();
    ASSERT_NE(g.titleLayers, nullptr);
    ASSERT_EQ(g.titleLayers->count(), 25);
    EXPECT_EQ(g.afterGameMode, SCREEN_TITLE);
    EXPECT_STREQ(g.titleLayers->layer(0)->name, "lay_bg01");
    EXPECT_STREQ(g.titleLayers->layer(0)->imageName, "data/if/IF_title_bg.png");
    const char* const words[] = {"hazime", "tuzuki", "cg", "scene", "bgm", "config", "harem", "end"};
    for (int b = 0; b < 8; ++b) {
        const char* const letters[] = {"n", "o", "c"};
        for (int which = 0; which < 3; ++which) {
            // Layer 0 is the background, and each button takes three layers in the order n, o, c.
            // The pressed image of button 6 is layer 1 + 18 + 2 = 21, named lay_if07c because the
            // names count from 1.
            const ImageLayer* layer = g.titleLayers->layer(1 + 3 * b + which);
            char name[16];
            std::snprintf(name, sizeof name, "lay_if%02d%s", b + 1, letters[which]);
            EXPECT_STREQ(layer->name, name);
            EXPECT_EQ(std::string(layer->imageName),
                      std::string("data/if/IF_title_btn_") + words[b] + "_" + letters[which] + ".png");
            EXPECT_EQ(layer->X, 15.0);
            // The three images of a button share one place, so changing its look is a matter of
            // which layer is shown. The last button's top is 294 + 37 * 7 = 553.
            EXPECT_EQ(layer->Y, buttonTop(b));
        }
    }
    const int frames = fadeIn();
    // One build frame has already run above, so more than one here means that the fade is spread
    // over several frames.
    EXPECT_GT(frames, 1);
    EXPECT_EQ(g.titleSelection, -1);
    EXPECT_EQ(g.titleBuilt, 0);
    // Once faded in: the background and the eight normal images.
    const std::vector<std::string> shown = drawnLayers();
    // Comparing the whole list checks the drawing order as well, and that no mouse-over or pressed
    // image is drawn.
    EXPECT_EQ(shown, (std::vector<std::string>{"lay_bg01", "lay_if01n", "lay_if02n", "lay_if03n", "lay_if04n",
                                                "lay_if05n", "lay_if06n", "lay_if07n", "lay_if08n"}));
}

TEST_F(TitleScreenTest, TheOpenSecondRouteShowsItsBackground)
{
    startOnTitle();
    // The flag has to be set before the first build frame, because the background's image is
    // already checked after that frame.
    game().gameState.hlmFlags[0] = 1;
    ASSERT_TRUE(harness().runFrames(1));
    EXPECT_STREQ(game().titleLayers->layer(0)->imageName, "data/if/IF_title_bg_h.png");
}

TEST_F(TitleScreenTest, TheTitleMusicStartsAfterTheFadeInAndLoops)
{
    // The file is written before the game boots, so that the title finds a real Ogg stream at the
    // music's path.
    harness().directory().write("data/bgm/bgm12.ogg", testsupport::ogg::encode(testsupport::ogg::tone(22050, 2, 22050, 440), 2, 22050));
    startOnTitle();
    ASSERT_TRUE(harness().runFrames(1));
    // The first build frame is left out of the record. Music begun in that frame would leave the
    // open and play calls missing below, so the exact list also shows that it starts later.
    harness().clearSoundCalls();
    fadeIn();
    std::vector<testsupport::SoundCallRecord> music;
    for (const auto& call : harness().soundCalls()) {
        if (call.target == "soundChannels[0]") music.push_back(call);
    }
    ASSERT_EQ(music.size(), 2u);
    EXPECT_EQ(music[0].operation, "open");
    EXPECT_NE(music[0].path.find("APPTMP"), std::string::npos) << music[0].path;
    EXPECT_EQ(music[1].operation, "play");
    EXPECT_EQ(music[1].volume, 0);
    EXPECT_EQ(music[1].pan, 0);
    const StreamSound& channel = game().soundChannels[CHANNEL_BGM];
    EXPECT_EQ(channel.category, SOUND_CATEGORY_MUSIC);
    EXPECT_EQ(channel.segments, 32);
    EXPECT_EQ(channel.seconds, 10);
    EXPECT_EQ(channel.reader.loop, 1);
}

TEST_F(TitleScreenTest, ClicksDuringTheFadeInDoNothing)
{
    startOnTitle();
    ASSERT_TRUE(harness().runFrames(1));
    clickButton(TitleScreen::BUTTON_START);
    ASSERT_TRUE(harness().runFrames(1));
    // The two buttons are clicked in different frames of the fade. An accepted Start would change
    // the screen, and an accepted End would show a message box.
    clickButton(TitleScreen::BUTTON_END);
    fadeIn();
    // Two frames in the run step show that the early clicks were dropped and not kept for later.
    ASSERT_TRUE(harness().runFrames(2));
    EXPECT_EQ(game().screenMode, SCREEN_TITLE);
    EXPECT_EQ(game().screenStep, STEP_RUN);
    EXPECT_EQ(game().exitRequest, EXIT_NONE);
    EXPECT_TRUE(harness().boxes().empty());
    EXPECT_TRUE(gameScreen.calls.empty());
}

TEST_F(TitleScreenTest, TheSettingsFileIsNotRewrittenWhileItsBytesStay)
{
    startOnTitle();
    platform::faults::setCounting(true);
    // Replacing the settings file goes through MoveFileExA, so the number of its calls tells how
    // often the file was written. The difference is taken because the counter need not start at
    // zero.
    const int before = platform::faults::calls("MoveFileExA");
    const int frames = fadeIn();
    // Makes sure enough frames passed for the unchanged count to mean something.
    EXPECT_GT(frames, 5);
    EXPECT_EQ(platform::faults::calls("MoveFileExA"), before);
    // The counting switch is not part of the fixture, so it is turned off again for the tests that
    // follow.
    platform::faults::setCounting(false);
}

TEST_F(TitleScreenTest, AChangeDuringTheFadeInIsWrittenOnce)
{
    startOnTitle();
    ASSERT_TRUE(harness().runFrames(2));
    platform::faults::setCounting(true);
    const int before = platform::faults::calls("MoveFileExA");
    // A single changed byte is enough to make the settings differ. The rest of the fade must then
    // give one write, not one per frame.
    game().systemData.readFlags[7] = 1;
    fadeIn();
    EXPECT_EQ(platform::faults::calls("MoveFileExA"), before + 1);
    const std::string file = harness().directory().read("config/conf.dat");
    // The file is compared with systemData as it lies in memory, so a change to that structure's
    // layout changes the file too.
    EXPECT_EQ(std::memcmp(file.data(), &game().systemData, file.size()), 0);
    platform::faults::setCounting(false);
}

// ---- the keyboard walk ----

struct WalkCase {
    const char* name;
    // Goes into hlmFlags[0], which decides whether button 6 takes part in the walk.
    bool harem;
    BYTE key;
    std::vector<int> selections;  // after each press, from no selection
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

// TitleScreenTest already brings the GoogleTest base class, so WithParamInterface adds just
// GetParam(). TestWithParam would bring in that base a second time.
class TitleWalkTest : public TitleScreenTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(TitleWalkTest, WalksTheButtonsAndPlacesThePointer)
{
    const WalkCase& c = GetParam();
    startOnTitle();
    // Set between startOnTitle() and fadeIn(), so that the whole build sees the harem button in
    // the state the case asks for.
    game().gameState.hlmFlags[0] = c.harem ? 1 : 0;
    fadeIn();
    for (size_t i = 0; i < c.selections.size(); ++i) {
        pressKey(c.key);
        const int selection = c.selections[i];
        EXPECT_EQ(game().titleSelection, selection) << "press " << i + 1;
        // The keyboard moves the pointer as well, to one pixel inside the button's top left
        // corner. For selection 7 that is (16, 554). The selection therefore sits under the
        // pointer like a hovered button.
        EXPECT_EQ(game().mouse.x, 16) << "press " << i + 1;
        EXPECT_EQ(game().mouse.y, buttonTop(selection) + 1) << "press " << i + 1;
    }
}

// From no selection, the first press goes to button 0 in either direction, and the walk wraps at
// both ends. With the harem button inert, button 6 is passed over: down goes 5, 7, 0 and up goes
// 0, 7, 5. With it open, all eight are visited.
INSTANTIATE_TEST_SUITE_P(
    Table, TitleWalkTest,
    ::testing::Values(WalkCase{"DownHaremInert", false, DIK_DOWN, {0, 1, 2, 3, 4, 5, 7, 0}},
                      WalkCase{"UpHaremInert", false, DIK_UP, {0, 7, 5, 4, 3, 2, 1, 0, 7}},
                      WalkCase{"DownHaremOpen", true, DIK_DOWN, {0, 1, 2, 3, 4, 5, 6, 7, 0}},
                      WalkCase{"UpHaremOpen", true, DIK_UP, {0, 7, 6, 5, 4, 3, 2, 1, 0, 7}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TitleScreenTest, APointerMoveEndsTheKeyboardSelection)
{
    startRunning();
    pressKey(DIK_DOWN);
    pressKey(DIK_DOWN);
    EXPECT_EQ(game().titleSelection, 1);
    harness().mouseMove(600, 100);
    ASSERT_TRUE(harness().runFrames(1));
    EXPECT_EQ(game().titleSelection, -1);
    // The pointer keeps the place it was moved to; the ended selection does not pull it back to a
    // button.
    EXPECT_EQ(game().mouse.x, 600);
}

TEST_F(TitleScreenTest, EnterOnTheSelectedButtonActs)
{
    startRunning();
    pressKey(DIK_DOWN);
    pressKey(DIK_DOWN);
    // pressKey() is not used here, because the frame with the key still down has to be looked at
    // before the release.
    harness().setKey(DIK_RETURN, true);
    ASSERT_TRUE(harness().runFrames(1));
    // Held: the pressed image, and the continue button's page.
    EXPECT_EQ(drawnLayers().back(), "lay_if08n");
    bool pressedShown = false;
    for (const std::string& name : drawnLayers()) pressedShown |= name == "lay_if02c";
    EXPECT_TRUE(pressedShown);
    harness().setKey(DIK_RETURN, false);
    // The step and the next screen are checked after the frame that sees the key released.
    ASSERT_TRUE(harness().runFrames(1));
    EXPECT_EQ(game().screenStep, STEP_LEAVE);
    EXPECT_EQ(game().titleNextMode, SCREEN_LOAD_FROM_TITLE);
}

// ---- images and sounds of the buttons ----

TEST_F(TitleScreenTest, HoverShowsTheMouseOverImageAndSoundsOnce)
{
    startRunning();
    harness().clearSoundCalls();
    harness().mouseMove(15, buttonTop(0));  // the top left corner is on the button
    // The pointer rests on the button for three frames, yet one sound is expected: it belongs to
    // entering the button, not to being on it.
    ASSERT_TRUE(harness().runFrames(3));
    EXPECT_EQ(countOf("play", "systemSounds[0]"), 1);
    std::vector<std::string> shown = drawnLayers();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "lay_if01o"), 1);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "lay_if01n"), 0);
    // Both edges count as inside: 15 + 310 = 325 across and 331 + 32 = 363 down.
    harness().mouseMove(325, buttonTop(1) + 32);  // the bottom right corner too
    ASSERT_TRUE(harness().runFrames(1));
    harness().mouseMove(100, buttonTop(0) + 5);
    ASSERT_TRUE(harness().runFrames(2));
    // Three entries give three sounds: the first button, the second, and the first again. Coming
    // back to a button sounds anew.
    EXPECT_EQ(countOf("play", "systemSounds[0]"), 3);
    // Off every button: the normal images only.
    harness().mouseMove(326, buttonTop(0));
    ASSERT_TRUE(harness().runFrames(1));
    shown = drawnLayers();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "lay_if01o"), 0);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "lay_if01n"), 1);
    // System sound 1 belongs to the click, so hovering must never play it.
    EXPECT_EQ(countOf("play", "systemSounds[1]"), 0);
}

TEST_F(TitleScreenTest, TheInertHaremButtonNeverChanges)
{
    // The harem flag is not touched here, so this relies on the fixture's game starting with it at
    // 0.
    startRunning();
    harness().clearSoundCalls();
    harness().mouseMove(100, buttonTop(TitleScreen::BUTTON_HAREM) + 5);
    ASSERT_TRUE(harness().runFrames(1));
    // The button is held for a full frame, so a pressed image or a change to haremStart would have
    // had its chance to appear.
    harness().leftDown(100, buttonTop(TitleScreen::BUTTON_HAREM) + 5);
    ASSERT_TRUE(harness().runFrames(1));
    const std::vector<std::string> shown = drawnLayers();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "lay_if07n"), 1);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "lay_if07o"), 0);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "lay_if07c"), 0);
    harness().leftUp(100, buttonTop(TitleScreen::BUTTON_HAREM) + 5);
    ASSERT_TRUE(harness().runFrames(1));
    EXPECT_EQ(game().screenStep, STEP_RUN);
    EXPECT_EQ(game().haremStart, 0);
    // The whole record must be empty: neither the hover nor the click sound is heard on an inert
    // button.
    EXPECT_TRUE(harness().soundCalls().empty());
}

// ---- where the buttons lead ----

struct LeadCase {
    const char* name;
    int button;
    // Expected first in titleNextMode, when the click is taken, and one frame later in screenMode.
    int nextMode;
};

void PrintTo(const LeadCase& c, std::ostream* os) { *os << c.name; }

class TitleLeadTest : public TitleScreenTest, public ::testing::WithParamInterface<LeadCase> {};

// Follows a click over two frames. The first frame plays the click sound, clears sceneReplay,
// notes the next screen and goes to STEP_LEAVE. The second does the leaving: it switches the
// screen, drops the title's layers and empties the backlog.
TEST_P(TitleLeadTest, AClickSoundsAndLeavesForTheButtonsScreen)
{
    const LeadCase& c = GetParam();
    startOnTitle();
    // The harem button is open for every case, since its own row could not leave the title
    // otherwise.
    game().gameState.hlmFlags[0] = 1;
    fadeIn();
    GameApplication& g = game();
    // Set to 1, and the backlog filled, so that the clearing checked below is a visible change.
    g.sceneReplay = 1;
    g.backlog.add(*g.backlogCounter, "a message", "");
    harness().clearSoundCalls();
    clickButton(c.button);
    ASSERT_TRUE(harness().runFrames(1));
    EXPECT_EQ(g.sceneReplay, 0);
    EXPECT_EQ(countOf("play", "systemSounds[1]"), 1);
    EXPECT_EQ(g.screenStep, STEP_LEAVE);
    EXPECT_EQ(g.titleNextMode, c.nextMode);
    ASSERT_TRUE(harness().runFrames(1));
    EXPECT_EQ(g.screenMode, c.nextMode);
    // The new screen is left at its build step and has not yet run; its build comes with a later
    // frame.
    EXPECT_EQ(g.screenStep, STEP_BUILD);
    EXPECT_EQ(g.titleLayers, nullptr);
    EXPECT_EQ(g.backlog.text[0][0], '\0');
    EXPECT_EQ(g.backlogCounter->current, 0);
    // The title music plays on; the other channels are stopped.
    EXPECT_EQ(countOf("stop", "soundChannels[0]"), 0);
    // Exactly one stop is expected since the record was cleared before the click.
    EXPECT_EQ(countOf("stop", "soundChannels[1]"), 1);
    // The load and config screens keep a mode to return to, so these two cases also check that it
    // names the title.
    if (c.button == TitleScreen::BUTTON_CONTINUE) {
        EXPECT_EQ(g.saveReturnMode, SCREEN_TITLE);
    }
    if (c.button == TitleScreen::BUTTON_CONFIG) {
        EXPECT_EQ(g.configReturnMode, SCREEN_TITLE);
    }
}

// The end button is not in the table because it asks a question instead of changing the screen.
// Start and the harem button both lead to SCREEN_GAME.
INSTANTIATE_TEST_SUITE_P(Table, TitleLeadTest,
                         ::testing::Values(LeadCase{"Start", TitleScreen::BUTTON_START, SCREEN_GAME},
                                           LeadCase{"Continue", TitleScreen::BUTTON_CONTINUE, SCREEN_LOAD_FROM_TITLE},
                                           LeadCase{"CgRoom", TitleScreen::BUTTON_CG, SCREEN_CG},
                                           LeadCase{"SceneRoom", TitleScreen::BUTTON_SCENE, SCREEN_SCENE},
                                           LeadCase{"MusicRoom", TitleScreen::BUTTON_MUSIC, SCREEN_BGM},
                                           LeadCase{"Config", TitleScreen::BUTTON_CONFIG, SCREEN_CONFIG},
                                           LeadCase{"SecondRoute", TitleScreen::BUTTON_HAREM, SCREEN_GAME}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TitleScreenTest, StartReachesTheGameBuild)
{
    startRunning();
    clickButton(TitleScreen::BUTTON_START);
    // Three frames are needed: one takes the click, one leaves the title, and one runs the game
    // screen's build.
    ASSERT_TRUE(harness().runFrames(3));
    // front() needs a call to read, so an empty list ends the test here and prints where the game
    // stopped.
    ASSERT_FALSE(gameScreen.calls.empty()) << game().screenMode << " " << game().screenStep;
    EXPECT_EQ(gameScreen.calls.front(), "build");
    EXPECT_EQ(game().haremStart, 0);
}

TEST_F(TitleScreenTest, APressOnTheHaremButtonStartsTheSecondRouteWithTheNextGame)
{
    // Starts at -1, so a build that never ran cannot be mistaken for a haremStart of 0 or 1. The
    // value is caught during the build, the moment at which the game screen would read it.
    int haremAtBuild = -1;
    gameScreen.onBuild = [&haremAtBuild](GameApplication& g) { haremAtBuild = g.haremStart; };
    startOnTitle();
    game().gameState.hlmFlags[0] = 1;
    fadeIn();
    const int harem = buttonTop(TitleScreen::BUTTON_HAREM) + 5;
    harness().mouseMove(100, harem);
    harness().leftDown(100, harem);
    ASSERT_TRUE(harness().runFrames(1));
    // The press alone sets haremStart, before any release.
    EXPECT_EQ(game().haremStart, 1);
    // Slid off and released elsewhere: no act.
    harness().mouseMove(600, harem);
    harness().leftUp(600, harem);
    ASSERT_TRUE(harness().runFrames(1));
    EXPECT_EQ(game().screenStep, STEP_RUN);
    // The abandoned press has left haremStart at 1, and a click on Start does not clear it. The
    // game begun from the ordinary button therefore builds with the second route.
    clickButton(TitleScreen::BUTTON_START);
    ASSERT_TRUE(harness().runFrames(3));
    EXPECT_EQ(haremAtBuild, 1);
}

TEST_F(TitleScreenTest, AOneFrameClickOnTheHaremButtonSkipsThePressedState)
{
    startOnTitle();
    game().gameState.hlmFlags[0] = 1;
    fadeIn();
    // Press and release fall into one frame, so the button is never seen held. The click still
    // leads to the game, but haremStart, which is set in the pressed state, stays 0.
    clickButton(TitleScreen::BUTTON_HAREM);
    ASSERT_TRUE(harness().runFrames(1));
    EXPECT_EQ(game().titleNextMode, SCREEN_GAME);
    EXPECT_EQ(game().haremStart, 0);
}

TEST_F(TitleScreenTest, PressingContinueTakesTheLastSavePage)
{
    startRunning();
    // The two pages differ, 4 and 9, so the copy from lastSavePage to savePage can be seen.
    game().systemData.lastSavePage = 4;
    game().savePage = 9;
    harness().mouseMove(100, buttonTop(TitleScreen::BUTTON_CONTINUE) + 5);
    harness().leftDown(100, buttonTop(TitleScreen::BUTTON_CONTINUE) + 5);
    ASSERT_TRUE(harness().runFrames(1));
    // Checked while the button is still down: the page is taken on the press, ahead of the release
    // that leaves for the load screen.
    EXPECT_EQ(game().savePage, 4);
    harness().leftUp(100, buttonTop(TitleScreen::BUTTON_CONTINUE) + 5);
    ASSERT_TRUE(harness().runFrames(1));
    EXPECT_EQ(game().titleNextMode, SCREEN_LOAD_FROM_TITLE);
}

TEST_F(TitleScreenTest, EndAsksTheQuitQuestionAndStaysOnNo)
{
    startRunning();
    // The answer is given before the click, because the box opens and is answered inside the frame
    // that handles it.
    harness().answer(IDNO);
    clickButton(TitleScreen::BUTTON_END);
    // The second frame shows that the question is not asked again after a No; one box in all is
    // expected.
    ASSERT_TRUE(harness().runFrames(2));
    ASSERT_EQ(harness().boxes().size(), 1u);
    EXPECT_EQ(harness().boxes()[0].text, "終了しますか？");
    EXPECT_EQ(game().screenMode, SCREEN_TITLE);
    EXPECT_EQ(game().screenStep, STEP_RUN);
    EXPECT_EQ(game().exitRequest, EXIT_NONE);
}

}  // namespace
