// What the game harness reports: the sound calls by the game's own sound
// objects (a stop inside a play is no call of the program's), and the layers
// a frame drew.
#include "tests/game/GameTestKit.h"
#include "tests/support/GameHarness.h"
#include "tests/support/OggFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class GameHarnessTest : public testsupport::GameFixture {};

TEST_F(GameHarnessTest, LogsTheProgramsSoundCallsByObject)
{
    const auto pcm = testsupport::ogg::tone(22050, 1, 22050, 440.0);
    harness().directory().write("data/bgm/theme.ogg", testsupport::ogg::encode(pcm, 1, 22050));
    harness().start();
    ASSERT_TRUE(harness().runFrames(2));
    // The start and its two frames log sound calls of their own, so the log is emptied here;
    // otherwise the table below would not line up with the first call of the test.
    harness().clearSoundCalls();
    GameApplication& g = game();
    StreamSound& music = g.soundChannels[CHANNEL_BGM];
    ASSERT_EQ(music.open("data/bgm/theme.ogg", &g.soundDevice, SOUND_CATEGORY_MUSIC, 16, 5), 1);
    ASSERT_EQ(music.play(-100, 20), 1);
    music.setVolume(-300);
    music.stop();
    g.systemSounds[SYSTEM_SOUND_CLICK].play(0, 0);
    g.soundChannels[CHANNEL_VOICE].stop();

    struct Expected {
        const char* operation;
        const char* target;
        const char* path;
        int volume;
        int pan;
    };
    // Fields that an operation does not use are expected as empty text or 0: the "volume" entry
    // carries -300 but pan 0, although the play before it set pan 20. The path shows up with
    // "open" alone.
    const Expected expected[] = {
        {"open", "soundChannels[0]", "data/bgm/theme.ogg", 0, 0},
        {"play", "soundChannels[0]", "", -100, 20},
        {"volume", "soundChannels[0]", "", -300, 0},
        {"stop", "soundChannels[0]", "", 0, 0},
        {"play", "systemSounds[1]", "", 0, 0},
        {"stop", "soundChannels[1]", "", 0, 0},
    };
    auto calls = harness().soundCalls();
    // The sizes must match before the loop, which runs to calls.size() and indexes the table with
    // the same i; one call too many would read past its end.
    ASSERT_EQ(calls.size(), std::size(expected));
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].operation, expected[i].operation) << i;
        EXPECT_EQ(calls[i].target, expected[i].target) << i;
        EXPECT_EQ(calls[i].path, expected[i].path) << i;
        EXPECT_EQ(calls[i].volume, expected[i].volume) << i;
        EXPECT_EQ(calls[i].pan, expected[i].pan) << i;
    }
}

TEST_F(GameHarnessTest, RecordsTheVisibleLayersOfEachDrawnSet)
{
    harness().start();
    ASSERT_TRUE(harness().runFrames(2));
    GameApplication& g = game();
    g.titleLayers = gametest::makeSet(g, {"lay_bg", "lay_hidden", "lay_fading"});
    // An A of 0 alone keeps a layer out of the record. The next layer also starts at 0, but its VA
    // of 0.1 is enough for it to be recorded in the same frame.
    g.titleLayers->layer(1)->A = 0.0;
    g.titleLayers->layer(2)->A = 0.0;
    g.titleLayers->layer(2)->VA = 0.1;
    g.titleLayers->layer(0)->X = 12.5;
    g.titleLayers->layer(0)->Y = -3.0;
    g.titleLayers->layer(0)->A = 0.75;
    g.screenMode = SCREEN_TITLE;
    // Going straight to STEP_RUN has the next frame run with the set placed by hand above.
    g.screenStep = STEP_RUN;
    ASSERT_TRUE(harness().runFrames(1));
    const auto frames = harness().frames();
    // Two frames from the start and one with the title set make three; back() is the one under
    // test.
    ASSERT_EQ(frames.size(), 3u);
    const auto& frame = frames.back();
    EXPECT_EQ(frame.screenMode, SCREEN_TITLE);
    EXPECT_EQ(frame.screenStep, STEP_RUN);
    EXPECT_EQ(frame.sets, (std::vector<std::string>{"titleLayers"}));
    ASSERT_EQ(frame.layers.size(), 2u);
    EXPECT_EQ(frame.layers[0].set, "titleLayers");
    EXPECT_EQ(frame.layers[0].layer, "lay_bg");
    EXPECT_EQ(frame.layers[0].x, 12.5);
    EXPECT_EQ(frame.layers[0].y, -3.0);
    EXPECT_EQ(frame.layers[0].a, 0.75);
    EXPECT_FALSE(frame.layers[0].stamp);
    EXPECT_EQ(frame.layers[1].layer, "lay_fading");
}

}  // namespace
