// Drawing by screen: the sets of each mode in their order, the overlay on
// top, the rooms' placeholder stamps, the configuration screen's skipped
// first frame, and the frames without a device or without a scene.
#include "graphics/ImageLayer.h"
#include "platform/MessageBox.h"
#include "tests/game/GameTestKit.h"
#include "tests/support/GameHarness.h"
#include "tests/support/ImageFixtures.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Sets = std::vector<std::string>;

// Tests drive the renderer in a fixed order: boot with the screens unplugged, fill the set
// pointers with layers of known names, force a mode for one frame, then compare what the harness
// recorded for that frame. With the screens unplugged, only the test moves the mode and step, so
// the recorded sets depend on the fields the test has set. The room tests go one level deeper and
// check the placeholder stamps layer by layer, while the picture tests read back pixels.
class RenderingTest : public testsupport::GameFixture {
protected:
    // Past the boot, with every set made (one layer each, named after its set).
    void startWithEverySet()
    {
        gametest::unplugScreens(game());
        harness().start();
        // Two frames are needed because the first moves from start to boot and the second from
        // boot to the logo. A mode set before that would be overwritten.
        ASSERT_TRUE(harness().runFrames(2));
        GameApplication& g = game();
        // Holds the address of the game's pointer rather than its value, so the loop below can
        // store a new set through it.
        struct Named {
            LayerSet** set;
            const char* name;
        };
        const Named sets[] = {
            {&g.logoLayers, "logoLayers"},
            {&g.attentionLayers, "attentionLayers"},
            {&g.titleLayers, "titleLayers"},
            {&g.gameLayers, "gameLayers"},
            {&g.interfaceLayers, "interfaceLayers"},
            {&g.saveLoadLayers, "saveLoadLayers"},
            {&g.saveListLayers, "saveListLayers"},
            {&g.musicRoomLayers, "musicRoomLayers"},
            {&g.configLayers, "configLayers"},
            {&g.sampleTextLayers, "sampleTextLayers"},
            {&g.backlogLayers, "backlogLayers"},
            {&g.backlogTextLayers, "backlogTextLayers"},
            {&g.shortcutLayers, "shortcutLayers"},
        };
        for (const Named& n : sets) *n.set = gametest::makeSet(g, {n.name});
        // The rooms: seven layers, the last the placeholder.
        g.cgRoomLayers = gametest::makeSet(g, {"cg0", "cg1", "cg2", "cg3", "cg4", "cg5", "cgPlaceholder"});
        g.sceneLayers = gametest::makeSet(g, {"sc0", "sc1", "sc2", "sc3", "sc4", "sc5", "scPlaceholder"});
        gametest::addSystemTracks(g);
    }

    // One frame in the mode; the sets it drew.
    testsupport::DrawnFrame frameIn(int mode)
    {
        // The step is set along with the mode so that the frame starts from a fixed state,
        // whatever an earlier call left behind.
        game().screenMode = mode;
        game().screenStep = STEP_RUN;
        EXPECT_TRUE(harness().runFrames(1));
        auto frames = harness().frames();
        // The harness keeps the frames of the whole test, so the newest is at the back. An empty
        // record gives an empty DrawnFrame instead of reading past the list.
        return frames.empty() ? testsupport::DrawnFrame{} : frames.back();
    }

    // Keeps the drawing order, so with a full page of stamps index i of the result is thumbnail i.
    std::vector<testsupport::DrawnLayer> stamps(const testsupport::DrawnFrame& frame)
    {
        std::vector<testsupport::DrawnLayer> out;
        for (const auto& layer : frame.layers) {
            if (layer.stamp) out.push_back(layer);
        }
        return out;
    }
};

struct ModeCase {
    const char* name;
    int mode;
    int interfaceMode;
    int shortcutOn;
    Sets sets;
};

// Without this, GoogleTest would print the case as raw bytes in its failure messages.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class ModeSetsTest : public RenderingTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeSetsTest, DrawsTheModesSetsInOrder)
{
    const ModeCase& c = GetParam();
    // A failed ASSERT inside the helper returns only from the helper. This wrapper makes the test
    // stop too, instead of drawing with sets that were not made.
    ASSERT_NO_FATAL_FAILURE(startWithEverySet());
    game().interfaceMode = c.interfaceMode;
    game().shortcutOn = c.shortcutOn;
    // State 1 keeps the placeholders off the CG room, so its case expects the plain set without
    // stamps. StampTest uses state 0 to get them.
    game().cgRoomViewState = 1;
    const testsupport::DrawnFrame frame = frameIn(c.mode);
    EXPECT_EQ(frame.screenMode, c.mode);
    EXPECT_EQ(frame.sets, c.sets);
    // The scene room is let through because this test gives it no state that holds its stamps
    // back, as the view state does for the CG room.
    EXPECT_TRUE(stamps(frame).empty() || c.mode == SCREEN_SCENE);
}

// The bar follows interfaceMode in the game mode, where both 1 and 2 show it. Modes 15 and 19 have
// no sets of their own, and 19 with the overlay shows that shortcutLayers does not need a set
// below it.
INSTANTIATE_TEST_SUITE_P(
    Modes, ModeSetsTest,
    ::testing::Values(
        ModeCase{"Logo", SCREEN_LOGO, 0, 0, {"logoLayers"}},
        ModeCase{"Attention", SCREEN_ATTENTION, 0, 0, {"attentionLayers"}},
        ModeCase{"Title", SCREEN_TITLE, 0, 0, {"titleLayers"}},
        ModeCase{"TitleWithOverlay", SCREEN_TITLE, 0, 1, {"titleLayers", "shortcutLayers"}},
        ModeCase{"GameWithoutBar", SCREEN_GAME, 0, 0, {"gameLayers"}},
        ModeCase{"GameWithBar", SCREEN_GAME, 1, 0, {"gameLayers", "interfaceLayers"}},
        ModeCase{"GameWithBarAndOverlay", SCREEN_GAME, 2, 1, {"gameLayers", "interfaceLayers", "shortcutLayers"}},
        ModeCase{"LoadFromTitle", SCREEN_LOAD_FROM_TITLE, 0, 0, {"saveLoadLayers", "saveListLayers"}},
        ModeCase{"Save", SCREEN_SAVE, 0, 0, {"saveLoadLayers", "saveListLayers"}},
        ModeCase{"LoadFromGame", SCREEN_LOAD_FROM_GAME, 0, 0, {"saveLoadLayers", "saveListLayers"}},
        ModeCase{"CgRoomViewing", SCREEN_CG, 0, 0, {"cgRoomLayers"}},
        ModeCase{"SceneRoom", SCREEN_SCENE, 0, 0, {"sceneLayers"}},
        ModeCase{"MusicRoom", SCREEN_BGM, 0, 0, {"musicRoomLayers"}},
        ModeCase{"Config", SCREEN_CONFIG, 0, 0, {"configLayers", "sampleTextLayers"}},
        ModeCase{"Backlog", SCREEN_BACKLOG, 0, 0, {"backlogLayers", "backlogTextLayers"}},
        ModeCase{"ModeFifteen", 15, 0, 0, {}},
        ModeCase{"ModeNineteen", 19, 0, 0, {}},
        ModeCase{"ModeNineteenWithOverlay", 19, 0, 1, {"shortcutLayers"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderingTest, AMissingSetIsSkipped)
{
    ASSERT_NO_FATAL_FAILURE(startWithEverySet());
    delete game().gameLayers;
    // The renderer goes by the pointer, so it has to be null once the set is gone. The bar is
    // still expected: a missing set does not stop the ones after it.
    game().gameLayers = nullptr;
    game().interfaceMode = 1;
    EXPECT_EQ(frameIn(SCREEN_GAME).sets, (Sets{"interfaceLayers"}));
    delete game().sceneLayers;
    game().sceneLayers = nullptr;
    const testsupport::DrawnFrame scene = frameIn(SCREEN_SCENE);
    EXPECT_TRUE(scene.sets.empty());
    // Without the room's set there is no placeholder layer to stamp either, so the layer list must
    // be empty as well.
    EXPECT_TRUE(scene.layers.empty());
}

TEST_F(RenderingTest, TheConfigurationSetIsSkippedForOneFrameWhenAsked)
{
    ASSERT_NO_FATAL_FAILURE(startWithEverySet());
    // The flag works once: the first frame leaves out configLayers but still draws the sample
    // text, and sets the flag back to 0. The second frame therefore draws both sets.
    game().configSkipFirstDraw = 1;
    EXPECT_EQ(frameIn(SCREEN_CONFIG).sets, (Sets{"sampleTextLayers"}));
    EXPECT_EQ(game().configSkipFirstDraw, 0);
    EXPECT_EQ(frameIn(SCREEN_CONFIG).sets, (Sets{"configLayers", "sampleTextLayers"}));
}

struct StampCase {
    const char* name;
    int mode;
    int page;
    std::vector<int> unlockedRows;  // rows whose column 0 is 1
    int firstRow;                   // the row thumbnail 0 reads
};

void PrintTo(const StampCase& c, std::ostream* os) { *os << c.name; }

class StampTest : public RenderingTest, public ::testing::WithParamInterface<StampCase> {};

TEST_P(StampTest, LockedThumbnailsGetThePlaceholder)
{
    const StampCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startWithEverySet());
    GameApplication& g = game();
    // One reference can stand for either table because both have the same type. It must be a
    // reference, since the renderer reads the flags in the game's own block.
    auto& flags = c.mode == SCREEN_CG ? g.systemData.cgFlags : g.systemData.sceneFlags;
    for (int row : c.unlockedRows) flags[row][0] = 1;
    // Column 1 alone unlocks nothing: the renderer reads column 0.
    flags[c.firstRow + 1][1] = 1;
    if (c.mode == SCREEN_CG) {
        g.cgRoomPage = c.page;
        g.cgRoomViewState = 0;
    } else {
        g.scenePage = c.page;
    }
    const testsupport::DrawnFrame frame = frameIn(c.mode);
    const std::string setName = c.mode == SCREEN_CG ? "cgRoomLayers" : "sceneLayers";
    EXPECT_EQ(frame.sets, (Sets{setName}));
    const auto drawn = stamps(frame);
    // Unlocked thumbnails are stamped too, only with alpha 0, so the count is 20 whatever the
    // flags say.
    ASSERT_EQ(drawn.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        const auto& stamp = drawn[static_cast<size_t>(i)];
        // A page holds 20 rows and numbering starts at 1, so page 2 begins at row 21. On that page
        // thumbnail 4 reads row 25 and thumbnail 19 reads row 40.
        const int row = c.firstRow + i;
        bool unlocked = false;
        for (int r : c.unlockedRows) unlocked = unlocked || r == row;
        EXPECT_EQ(stamp.set, setName);
        EXPECT_EQ(stamp.layer, c.mode == SCREEN_CG ? "cgPlaceholder" : "scPlaceholder");
        // The grid has five columns 155 apart and four rows 119 apart. Thumbnail 7 is in column 2
        // of row 1: x is 18 + 310 = 328 and y is 70 + 119 = 189.
        EXPECT_EQ(stamp.x, 18 + 155 * (i % 5)) << i;
        EXPECT_EQ(stamp.y, 70 + 119 * (i / 5)) << i;
        EXPECT_EQ(stamp.a, unlocked ? 0.0 : 1.0) << "thumbnail " << i << " row " << row;
    }
}

// Page 0 reads the same rows as page 1, so unlocking row 2 in the closed room clears thumbnail 1.
// The fully unlocked page still expects 20 stamps, each with alpha 0.
INSTANTIATE_TEST_SUITE_P(
    Rooms, StampTest,
    ::testing::Values(StampCase{"CgPageTwoStartsAtRow21", SCREEN_CG, 2, {21, 25, 40}, 21},
                      StampCase{"CgPageOneAllUnlocked", SCREEN_CG, 1,
                                {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 1},
                      StampCase{"CgClosedRoomReadsPageOne", SCREEN_CG, 0, {2}, 1},
                      StampCase{"ScenePageOne", SCREEN_SCENE, 1, {1, 20}, 1},
                      StampCase{"ScenePageTwo", SCREEN_SCENE, 2, {21}, 21}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderingTest, APageBeyondTheFlagTableShowsEveryPlaceholder)
{
    ASSERT_NO_FATAL_FAILURE(startWithEverySet());
    // Page 7 would start at 20 * 6 + 1 = 121. Rows without a flag count as locked, so the page
    // shows 20 opaque placeholders.
    game().cgRoomPage = 7;  // rows 121 to 140: outside the table
    game().cgRoomViewState = 0;
    const auto drawn = stamps(frameIn(SCREEN_CG));
    ASSERT_EQ(drawn.size(), 20u);
    for (const auto& stamp : drawn) EXPECT_EQ(stamp.a, 1.0);
}

TEST_F(RenderingTest, ARoomWithoutItsPlaceholderLayerDrawsNoStamps)
{
    ASSERT_NO_FATAL_FAILURE(startWithEverySet());
    delete game().sceneLayers;
    // The record still calls the set "sceneLayers" although its one layer is named "only": sets
    // are reported by the game's pointer, not by their layers. With a single layer there is no
    // seventh one to use as placeholder.
    game().sceneLayers = gametest::makeSet(game(), {"only"});
    game().scenePage = 1;
    const testsupport::DrawnFrame frame = frameIn(SCREEN_SCENE);
    EXPECT_EQ(frame.sets, (Sets{"sceneLayers"}));
    EXPECT_TRUE(stamps(frame).empty());
}

// Pictures: the later set covers the earlier one where they overlap.
class RenderingPixelsTest : public RenderingTest {
protected:
    void picture(const char* name, std::uint32_t argb)
    {
        harness().directory().write(std::string("data/") + name, testsupport::writePng(testsupport::Picture(16, 16, argb)));
    }

    // The set must already exist and the file must already be written. The 16 by 16 picture then
    // covers 100 to 115 in both directions, which is why the test samples 108 for the inside and
    // 50 for the outside.
    void show(LayerSet* set, const char* file)
    {
        ImageLayer* layer = set->layer(0);
        layer->loadFromDisk((std::string("data/") + file).c_str());
        layer->X = 100;
        layer->Y = 100;
    }
};

TEST_F(RenderingPixelsTest, TheOverlayIsDrawnOverTheBarOverTheGame)
{
    ASSERT_NO_FATAL_FAILURE(startWithEverySet());
    picture("red.png", 0xFFFF0000);
    picture("green.png", 0xFF00FF00);
    picture("blue.png", 0xFF0000FF);
    show(game().gameLayers, "red.png");
    show(game().interfaceLayers, "green.png");
    show(game().shortcutLayers, "blue.png");
    struct Row {
        int interfaceMode;
        int shortcutOn;
        std::uint32_t colour;
    };
    // The rows add one set at a time: game alone, bar over game, overlay over both, and last the
    // overlay straight over the game with the bar off.
    for (const Row& row : {Row{0, 0, 0xFF0000}, Row{1, 0, 0x00FF00}, Row{1, 1, 0x0000FF}, Row{0, 1, 0x0000FF}}) {
        game().interfaceMode = row.interfaceMode;
        game().shortcutOn = row.shortcutOn;
        frameIn(SCREEN_GAME);
        // The mask drops the top byte, so the expected colours are written without alpha.
        EXPECT_EQ(testsupport::FrameDriver::pixel(108, 108) & 0xFFFFFF, row.colour)
            << row.interfaceMode << " " << row.shortcutOn;
        EXPECT_EQ(testsupport::FrameDriver::pixel(50, 50) & 0xFFFFFF, 0u);
    }
}

TEST_F(RenderingTest, AFailedSceneStartDrawsNothingButStillPresents)
{
    ASSERT_NO_FATAL_FAILURE(startWithEverySet());
    const size_t before = harness().frames().size();
    ASSERT_EQ(game().device->BeginScene(), D3D_OK);  // the frame's own start now fails
    game().screenMode = SCREEN_TITLE;
    EXPECT_TRUE(harness().runFrames(1));
    // The frame count stays the same because nothing was drawn, yet runFrames still reports
    // success: a failed start skips the drawing, not the whole frame.
    EXPECT_EQ(harness().frames().size(), before);
    // Closes the scene the test itself opened. It succeeds only if the failed frame did not end
    // that scene, and the next frame can start its own only after this.
    EXPECT_EQ(game().device->EndScene(), D3D_OK);
    EXPECT_EQ(frameIn(SCREEN_TITLE).sets, (Sets{"titleLayers"}));
}

TEST_F(RenderingTest, WithoutADeviceEachFrameReportsTheError)
{
    harness().start();
    ASSERT_TRUE(harness().runFrames(2));
    IDirect3DDevice8* device = game().device;
    // The device is only set aside. It has to be put back before the last frame, which must run
    // normally again.
    game().device = nullptr;
    harness().runFor(100.0);
    game().device = device;
    auto boxes = harness().boxes();
    ASSERT_GE(boxes.size(), 3u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.text, "エラーが発生しました。");
        // Searching backwards from position 0 can match only at the start, so this checks the
        // prefix and leaves the rest of the caption open.
        EXPECT_EQ(box.caption.rfind("Error(", 0), 0u) << box.caption;
        EXPECT_EQ(box.flags, static_cast<UINT>(MB_OK));
        EXPECT_EQ(box.owner, nullptr);
    }
    EXPECT_TRUE(harness().runFrames(1));
}

}  // namespace
