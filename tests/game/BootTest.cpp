// The boot frame through the game harness: the objects it makes, the system
// motions at ids 0 to 14 with the scripts' tracks after them, the input
// method closed, the settings and sound levels, the logo one frame later, and
// a boot object that cannot be made ending the program with one box.
#include "frame/InputManager.h"
#include "game/BootScreen.h"
#include "graphics/ImageLayer.h"
#include "graphics/LayerSet.h"
#include "graphics/MotionTrackList.h"
#include "platform/FaultRegistry.h"
#include "platform/InputMethod.h"
#include "script/CyclicCounter.h"
#include "script/VariableStore.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class BootTest : public testsupport::GameFixture {
protected:
    // Start and the boot frame.
    void boot()
    {
        harness().start();
        ASSERT_TRUE(harness().runFrames(2));
    }
};

TEST_F(BootTest, MakesTheLongLivedObjectsAndHandsOverToTheLogo)
{
    boot();
    GameApplication& g = game();
    ASSERT_NE(g.backlogCounter, nullptr);
    EXPECT_EQ(g.backlogCounter->maximum, 100);
    EXPECT_EQ(g.backlogCounter->current, 0);
    EXPECT_EQ(g.backlogCounter->minimum, 0);
    EXPECT_EQ(g.backlogCounter->historyCapacity, 3);
    EXPECT_NE(g.variables, nullptr);
    EXPECT_NE(g.input, nullptr);
    ASSERT_NE(g.motionTracks, nullptr);
    EXPECT_EQ(g.motionTracks->count(), 15);
    EXPECT_EQ(g.screenMode, SCREEN_LOGO);
    EXPECT_EQ(g.screenStep, STEP_BUILD);
    EXPECT_EQ(g.logoSequenceIndex, 0);
    // The logo's build is the next frame's work.
    EXPECT_EQ(g.logoLayers, nullptr);
    ASSERT_TRUE(harness().runFrames(1));
    EXPECT_NE(g.logoLayers, nullptr);
    EXPECT_EQ(g.screenStep, STEP_RUN);
    EXPECT_TRUE(harness().boxes().empty());
}

TEST_F(BootTest, ClosesTheInputMethod)
{
    harness().start();
    ASSERT_TRUE(harness().runFrames(1));
    HIMC context = ImmGetContext(game().window);
    ImmSetOpenStatus(context, TRUE);
    ImmReleaseContext(game().window, context);
    ASSERT_TRUE(harness().runFrames(1));
    context = ImmGetContext(game().window);
    EXPECT_FALSE(ImmGetOpenStatus(context));
    ImmReleaseContext(game().window, context);
}

struct TrackCase {
    const char* name;
    int id;
};

void PrintTo(const TrackCase& c, std::ostream* os) { *os << c.name; }

class FindTrackTest : public BootTest, public ::testing::WithParamInterface<TrackCase> {};

TEST_P(FindTrackTest, SystemMotionsKeepTheirIdsAndScriptTracksFollow)
{
    boot();
    MotionTrackList& list = *game().motionTracks;
    // A script's own motion comes after the fifteen.
    list.createTrack("scriptMotion");
    EXPECT_EQ(list.findTrack(GetParam().name), GetParam().id);
}

INSTANTIATE_TEST_SUITE_P(Table, FindTrackTest,
                         ::testing::Values(TrackCase{"sysResetParam", 0}, TrackCase{"sysShow_0ms", 4},
                                           TrackCase{"sysHide_0ms", 5}, TrackCase{"sysSndPlay2", 14},
                                           TrackCase{"scriptMotion", 15}),
                         [](const auto& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p != '\0'; ++p) {
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

TEST_F(BootTest, ResetParamSetsSizeAndColourToZeroInRealTime)
{
    boot();
    LayerSet set(game().device, 800, 600, &game().mouse, 0);
    ImageLayer* layer = set.createImageLayer("probe", 16, 16);
    layer->X = 5;
    layer->A = 1;
    layer->attach(game().motionTracks->track(0));
    // A fresh attach leaves W, H, R, G and B at 1; the motion sets them to 0.
    EXPECT_EQ(layer->W, 1.0);
    layer->update();
    EXPECT_EQ(layer->realTime, 1);
    for (double value : {layer->X, layer->A, layer->W, layer->H, layer->R, layer->G, layer->B}) EXPECT_EQ(value, 0.0);
}

TEST_F(BootTest, AppliesTheSettingsSoundLevelsToTheCategories)
{
    SystemDataBlock block{};
    block.setSettingDefaults();
    block.bgmVolume = SystemDataBlock::volumeLevels[1];
    block.bgmButton = 24;
    block.voiceVolume = SystemDataBlock::volumeLevels[0];
    block.voiceButton = 41;
    harness().directory().write("config/conf.dat", std::string(reinterpret_cast<const char*>(&block), sizeof block));
    boot();
    std::vector<std::pair<int, float>> levels;
    for (const auto& call : harness().soundCalls()) {
        if (call.operation == "category volume") levels.emplace_back(call.volume, call.factor);
    }
    // The start's four levels, then the boot's in its order: music, effects, system, voice.
    ASSERT_EQ(levels.size(), 8u);
    const std::vector<std::pair<int, float>> boot(levels.begin() + 4, levels.end());
    EXPECT_EQ(boot, (std::vector<std::pair<int, float>>{{2, 0.6f}, {1, 0.9f}, {0, 0.9f}, {3, 0.0f}}));
}

class BootAllocationTest : public BootTest, public ::testing::WithParamInterface<int> {};

TEST_P(BootAllocationTest, AnObjectThatCannotBeMadeEndsTheProgramWithOneBox)
{
    platform::faults::failNth(BootScreen::kAllocationFault, GetParam());
    harness().start();
    harness().runFrames(4);
    ASSERT_TRUE(harness().finished());
    EXPECT_NE(harness().result(), 0);
    EXPECT_EQ(harness().boxes().size(), 1u);
    GameApplication& g = game();
    // Nothing half-made is left behind, and the settings file is not touched.
    EXPECT_EQ(g.backlogCounter, nullptr);
    EXPECT_EQ(g.variables, nullptr);
    EXPECT_EQ(g.input, nullptr);
    EXPECT_EQ(g.motionTracks, nullptr);
    EXPECT_FALSE(harness().directory().exists("config/conf.dat"));
    platform::faults::clearAll();
}

std::string objectName(const ::testing::TestParamInfo<int>& info)
{
    static const char* const names[] = {"BacklogCounter", "Variables", "Input", "Tracks"};
    return names[info.param - 1];
}

INSTANTIATE_TEST_SUITE_P(EachObject, BootAllocationTest, ::testing::Values(1, 2, 3, 4), objectName);

}  // namespace
