// The logo and the attention notice: their motion sequences frame by frame on
// the virtual clock, the hand-over to the title, skipping by a click or an
// Enter release, and the channels stopped when each is left.
#include "graphics/ImageLayer.h"
#include "graphics/LayerSet.h"
#include "graphics/MotionTrackList.h"
#include "platform/DirectInput8.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LogoAttentionTest : public testsupport::GameFixture {
protected:
    // Start, boot and the logo's build.
    void startOnLogo()
    {
        harness().start();
        // The first frame is still the boot, the second ends on the logo with its build pending,
        // and the third builds the logo's layers.
        ASSERT_TRUE(harness().runFrames(3));
        ASSERT_EQ(game().screenMode, SCREEN_LOGO);
    }

    // The id of the track the screen's picture follows, or -1.
    int pictureTrack(LayerSet* set)
    {
        // A screen that has been left has no set any more, and one not yet built has none either;
        // both count as no track.
        if (set == nullptr) return -1;
        ImageLayer* layer = set->layer(set->findLayer("lay_bg01"));
        if (layer == nullptr || layer->track == nullptr) return -1;
        // The layer holds a pointer to its track and not an id, so the id is found by comparing
        // pointers through the whole list.
        for (int id = 0; id < game().motionTracks->count(); ++id) {
            if (game().motionTracks->track(id) == layer->track) return id;
        }
        return -1;
    }

    // Runs frames while the mode stays; the track ids of the frames, repeats folded.
    std::vector<int> tracksWhile(int mode, LayerSet* GameApplication::* set, int limit, int* frames = nullptr)
    {
        std::vector<int> ids;
        int count = 0;
        // The limit keeps a screen that never hands over from running the test forever.
        while (game().screenMode == mode && count < limit) {
            // The set is passed as a pointer to member and read again in each pass, because the
            // game replaces or clears it while the frames run. A plain pointer taken before the
            // loop could outlive its set.
            const int id = pictureTrack(game().*set);
            // Frames without a track are skipped and a repeated id is taken once: 6, 6, 3, 3, 7
            // becomes 6, 3, 7.
            if (id >= 0 && (ids.empty() || ids.back() != id)) ids.push_back(id);
            if (!harness().runFrames(1)) break;
            ++count;
        }
        if (frames != nullptr) *frames = count;
        return ids;
    }

    // Sends the press and the release with no frame between them, so that one frame gets the whole
    // click.
    void click(int x, int y)
    {
        harness().leftDown(x, y);
        harness().leftUp(x, y);
    }
};

TEST_F(LogoAttentionTest, WithoutInputTheLogoAndTheAttentionLeadToTheTitle)
{
    startOnLogo();
    GameApplication& g = game();
    EXPECT_EQ(g.logoLayers->layer(0)->imageName, std::string("data/if/IF_logo_bg.png"));
    int logoFrames = 0;
    // The sequence of three tracks ends with index 2, counted from 0. The loop stops as soon as
    // the mode changes, with the attention screen not yet built.
    EXPECT_EQ(tracksWhile(SCREEN_LOGO, &GameApplication::logoLayers, 1000, &logoFrames), (std::vector<int>{6, 3, 7}));
    EXPECT_EQ(g.logoLayers, nullptr);
    ASSERT_EQ(g.screenMode, SCREEN_ATTENTION);
    EXPECT_EQ(g.logoSequenceIndex, 2);
    // Three seconds of hold at 60 frames a second, and the fades around it.
    EXPECT_GT(logoFrames, 180);
    EXPECT_LT(logoFrames, 400);

    // This frame builds the attention screen; before it there is no set to look at.
    ASSERT_TRUE(harness().runFrames(1));
    ASSERT_NE(g.attentionLayers, nullptr);
    EXPECT_EQ(g.attentionLayers->layer(0)->imageName, std::string("data/if/IF_attention_bg.png"));
    EXPECT_EQ(tracksWhile(SCREEN_ATTENTION, &GameApplication::attentionLayers, 1000), (std::vector<int>{6, 3, 2}));
    EXPECT_EQ(g.attentionLayers, nullptr);
    EXPECT_EQ(g.screenMode, SCREEN_TITLE);
    EXPECT_EQ(g.screenStep, STEP_BUILD);
    EXPECT_EQ(g.attentionSequenceIndex, 2);
    EXPECT_TRUE(harness().boxes().empty());
}

TEST_F(LogoAttentionTest, EachScreenDrawsItsOwnPicture)
{
    startOnLogo();
    // The loop also ends when runFrames fails, so a game that stops early cannot hang it.
    while (game().screenMode != SCREEN_TITLE && harness().runFrames(1)) {
    }
    bool logo = false;
    bool attention = false;
    for (const auto& frame : harness().frames()) {
        for (const auto& layer : frame.layers) {
            if (frame.screenMode == SCREEN_LOGO && layer.set == "logoLayers") logo = true;
            if (frame.screenMode == SCREEN_ATTENTION && layer.set == "attentionLayers") attention = true;
            // This holds for every layer drawn on the way, whichever screen is active.
            EXPECT_EQ(layer.layer, "lay_bg01");
        }
    }
    EXPECT_TRUE(logo);
    EXPECT_TRUE(attention);
}

TEST_F(LogoAttentionTest, AClickInTheFadeInSkipsEachScreen)
{
    startOnLogo();
    GameApplication& g = game();
    ASSERT_EQ(pictureTrack(g.logoLayers), 6);
    click(400, 300);
    // Skipping takes two frames: the run step sees the click and asks to leave, and the next frame
    // leaves and changes the screen.
    ASSERT_TRUE(harness().runFrames(1));
    EXPECT_EQ(g.screenStep, STEP_LEAVE);
    ASSERT_TRUE(harness().runFrames(1));
    EXPECT_EQ(g.screenMode, SCREEN_ATTENTION);
    // The index is still 0, so the skip came out of the first track and did not run through the
    // rest of the sequence.
    EXPECT_EQ(g.logoSequenceIndex, 0);
    ASSERT_TRUE(harness().runFrames(1));
    ASSERT_EQ(pictureTrack(g.attentionLayers), 6);
    click(10, 10);
    // Both frames of the skip are run at once here, the request and the leaving.
    ASSERT_TRUE(harness().runFrames(2));
    EXPECT_EQ(g.screenMode, SCREEN_TITLE);
    EXPECT_EQ(g.attentionSequenceIndex, 0);
}

TEST_F(LogoAttentionTest, AnEnterReleaseSkipsButAPressAloneDoesNot)
{
    startOnLogo();
    GameApplication& g = game();
    harness().setKey(DIK_RETURN, true);
    // Two frames with the key held show that neither the press nor the holding skips; the release
    // afterwards does.
    ASSERT_TRUE(harness().runFrames(2));
    EXPECT_EQ(g.screenStep, STEP_RUN);
    harness().setKey(DIK_RETURN, false);
    ASSERT_TRUE(harness().runFrames(1));
    EXPECT_EQ(g.screenStep, STEP_LEAVE);
}

TEST_F(LogoAttentionTest, APressWithoutReleaseDoesNotSkip)
{
    startOnLogo();
    harness().leftDown(400, 300);
    ASSERT_TRUE(harness().runFrames(2));
    EXPECT_EQ(game().screenStep, STEP_RUN);
    EXPECT_EQ(game().screenMode, SCREEN_LOGO);
}

TEST_F(LogoAttentionTest, LeavingStopsTheFourChannels)
{
    startOnLogo();
    harness().clearSoundCalls();
    click(1, 1);
    // The first frame asks to leave and the second one leaves, which is where the channels are
    // stopped.
    ASSERT_TRUE(harness().runFrames(2));
    std::vector<std::string> stopped;
    for (const auto& call : harness().soundCalls()) {
        // Other sound calls are ignored, but the order of the stops counts, as the vectors are
        // compared element by element.
        if (call.operation == "stop") stopped.push_back(call.target);
    }
    EXPECT_EQ(stopped, (std::vector<std::string>{"soundChannels[0]", "soundChannels[1]", "soundChannels[2]",
                                                  "soundChannels[3]"}));
}

}  // namespace
