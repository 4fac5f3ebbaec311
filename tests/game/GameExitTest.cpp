// The end of the game: the settings file written whole (and an old file kept
// when the write fails), every object the screens made deleted once, the
// sounds released and the temporary files of the stream readers removed.
#include "frame/InputManager.h"
#include "graphics/MotionTrackList.h"
#include "platform/FaultRegistry.h"
#include "platform/FileServices.h"
#include "platform/FontServices.h"
#include "script/CyclicCounter.h"
#include "tests/game/GameTestKit.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include "script/ScriptContext.h"
#include "script/VariableStore.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The tests here run the game through the harness to its end and then inspect what is left: the
// pointers in the game object, the live fonts and the files in the test's own directory. Most of
// the work lies in the setup, which gives the exit something to delete or save. The run then ends
// through a key, the window's close or the harness's finish, and the checks read the game object
// afterwards, as it outlives the run. Failure cases break one file call, or remove the folder, and
// expect the exit to succeed all the same.
class GameExitTest : public testsupport::GameFixture {
protected:
    // Runs past the boot, then fills every pointer the exit deletes.
    void startWithEveryObject()
    {
        // The pointers below are overwritten without deleting what they held, so the screens have
        // to be unplugged before the start and the frames.
        gametest::unplugScreens(game());
        harness().start();
        ASSERT_TRUE(harness().runFrames(3));
        GameApplication& g = game();
        for (LayerSet** set : everySet()) *set = gametest::makeSet(g, {"a", "b"});
        g.input = new InputManager(g.window);
        g.motionTracks = new MotionTrackList();
        g.motionTracks->createTrack("sysShow_0ms");
        g.backlogCounter = new CyclicCounter(100, 0, 0, 3);
        g.backlogCounter->advance();
        g.backlogViewCounter = new CyclicCounter(100, 0, 0, 0);
    }

    // Gives the addresses of the pointers, so that one list serves both to fill the sets and to
    // check that the exit has set them to null. A layer set missing from this list is neither
    // filled nor checked.
    std::vector<LayerSet**> everySet()
    {
        GameApplication& g = game();
        return {&g.backlogLayers,   &g.backlogTextLayers, &g.shortcutLayers, &g.configLayers,     &g.sceneLayers,
                &g.musicRoomLayers, &g.cgRoomLayers,      &g.saveLoadLayers, &g.gameLayers,       &g.interfaceLayers,
                &g.titleLayers,     &g.attentionLayers,   &g.logoLayers,     &g.sampleTextLayers, &g.saveListLayers};
    }

    // The names in config/, sorted.
    std::vector<std::string> configEntries()
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(harness().directory().path() + "/config")) {
            names.push_back(entry.path().filename().string());
        }
        // A directory is listed in no fixed order; sorted, ".keep" comes before "conf.dat".
        std::sort(names.begin(), names.end());
        return names;
    }
};

std::string blockBytes(const SystemDataBlock& block)
{
    return std::string(reinterpret_cast<const char*>(&block), sizeof block);
}

TEST_F(GameExitTest, QuittingWritesTheWholeSettingsBlockAndFreesEverything)
{
    // Counted before the start, so fonts made from then on, messageFont below among them, must be
    // gone for the counts to agree.
    const int fontsBefore = platform::fonts::liveFonts();
    // An ASSERT inside the helper returns from the helper alone; this wrapper makes the test stop
    // as well.
    ASSERT_NO_FATAL_FAILURE(startWithEveryObject());
    GameApplication& g = game();
    g.systemData.setSettingDefaults();
    g.systemData.cgFlags[3][2] = 1;
    g.systemData.readFlags[16383] = 1;
    g.messageFont = CreateFontA(29, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "");
    // Copied before the exit, so a change the exit makes to the block before saving it would show
    // as a difference.
    const std::string expected = blockBytes(g.systemData);

    harness().answer(IDYES);
    harness().keyDown(VK_ESCAPE);
    ASSERT_TRUE(harness().runToEnd());
    EXPECT_EQ(harness().result(), 0);

    const std::string written = harness().directory().read("config/conf.dat");
    // The number pins the size of the file. The comparison below would not notice a changed
    // layout, because both sides would change with the struct.
    EXPECT_EQ(written.size(), 89632u);
    EXPECT_EQ(written, expected);
    // A temporary file left by the save would appear here as a third name.
    EXPECT_EQ(configEntries(), (std::vector<std::string>{".keep", "conf.dat"}));

    for (LayerSet** set : everySet()) EXPECT_EQ(*set, nullptr);
    EXPECT_EQ(g.input, nullptr);
    EXPECT_EQ(g.motionTracks, nullptr);
    EXPECT_EQ(g.backlogCounter, nullptr);
    EXPECT_EQ(g.backlogViewCounter, nullptr);
    EXPECT_EQ(g.variables, nullptr);
    EXPECT_TRUE(g.scriptStack.empty());
    EXPECT_EQ(g.saveLabelFont, nullptr);
    EXPECT_EQ(g.messageFont, nullptr);
    EXPECT_EQ(platform::fonts::liveFonts(), fontsBefore);
    // Every sound has given its buffer back to the device.
    EXPECT_TRUE(g.soundDevice.sounds.empty());
    for (const MultiVoiceSound& sound : g.systemSounds) EXPECT_EQ(sound.count, 0u);
}

TEST_F(GameExitTest, ThreeStackedScriptContextsAreDeletedExactlyOnce)
{
    ASSERT_NO_FATAL_FAILURE(startWithEveryObject());
    GameApplication& g = game();
    // startWithEveryObject leaves this pointer alone, and the contexts are given it. They share
    // the layers, input, variables and tracks too, so each of those must be deleted once however
    // many contexts hold it.
    g.variables = new VariableStore();
    for (const char* name : {"data/scp/layer.txt", "data/scp/action.txt", "data/scp/01.txt"}) {
        g.scriptStack.push_back(new ScriptContext(g.window, name, name, 0, g.gameLayers, 0, &g.mouse, g.input,
                                                  g.variables, g.motionTracks));
    }
    harness().answer(IDYES);
    harness().close();
    ASSERT_TRUE(harness().runToEnd());
    EXPECT_EQ(harness().result(), 0);
    EXPECT_TRUE(g.scriptStack.empty());
    EXPECT_EQ(g.variables, nullptr);
    EXPECT_EQ(harness().directory().read("config/conf.dat").size(), 89632u);
    // A double delete or a context left behind shows under the address and leak sanitizers.
}

TEST_F(GameExitTest, TheStreamReadersTemporaryFilesGoWithTheExit)
{
    harness().directory().write("data/bgm/theme.ogg", std::string(64, 'x'));
    harness().start();
    ASSERT_TRUE(harness().runFrames(3));
    DataFile& music = game().streamFiles[STREAM_FILE_BGM];
    ASSERT_EQ(music.open("data/bgm/theme.ogg"), 0);
    ASSERT_EQ(music.materialize(true), 0);
    // The name is taken before the exit can change it, and the file must exist now, or its absence
    // at the end would prove nothing.
    const std::string temporary = platform::hostPath(music.name);
    ASSERT_TRUE(std::filesystem::exists(temporary)) << temporary;
    EXPECT_EQ(harness().finish(), 0);
    EXPECT_FALSE(std::filesystem::exists(temporary)) << temporary;
}

struct WriteFailure {
    const char* name;
    const char* fault;
};

// GoogleTest finds this by overload and prints the case's name instead of its raw bytes.
void PrintTo(const WriteFailure& c, std::ostream* os) { *os << c.name; }

class SettingsWriteFailureTest : public GameExitTest, public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(SettingsWriteFailureTest, AFailedWriteLeavesTheOldFile)
{
    harness().directory().write("config/conf.dat", "old settings");
    harness().start();
    ASSERT_TRUE(harness().runFrames(3));
    game().systemData.setSettingDefaults();
    // Set after the first frames, so that the start runs with working file calls. No ASSERT
    // follows before clearAll, so the fault cannot stay on for later tests.
    platform::faults::failAlways(GetParam().fault);
    EXPECT_EQ(harness().finish(), 0);
    platform::faults::clearAll();
    EXPECT_EQ(harness().directory().read("config/conf.dat"), "old settings");
    EXPECT_EQ(configEntries(), (std::vector<std::string>{".keep", "conf.dat"}));
    EXPECT_TRUE(harness().boxes().empty());
}

// Each case fails one step of the save: writing, flushing, or the move that puts the new file in
// place. At any of them the old contents must still stand and no second file may remain.
INSTANTIATE_TEST_SUITE_P(Steps, SettingsWriteFailureTest,
                         ::testing::Values(WriteFailure{"Write", "WriteFile"}, WriteFailure{"Flush", "FlushFileBuffers"},
                                           WriteFailure{"Rename", "MoveFileExA"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The missing folder must not be created by the exit, change its result or bring up a box.
TEST_F(GameExitTest, WithoutTheConfigFolderNothingIsWrittenAndTheExitGoesOn)
{
    std::filesystem::remove_all(harness().directory().path() + "/config");
    harness().start();
    ASSERT_TRUE(harness().runFrames(3));
    EXPECT_EQ(harness().finish(), 0);
    EXPECT_FALSE(harness().directory().exists("config"));
    EXPECT_TRUE(harness().boxes().empty());
}

TEST_F(GameExitTest, SaveSystemDataReplacesTheFileWhole)
{
    // The old file is longer than the block on purpose: writing 89632 bytes over 100000 without
    // cutting the file would leave 10368 old bytes at the end.
    harness().directory().write("config/conf.dat", std::string(100000, 'z'));
    game().systemData.textSpeed = 2;
    EXPECT_EQ(game().saveSystemData(), 0);
    const std::string written = harness().directory().read("config/conf.dat");
    ASSERT_EQ(written.size(), sizeof(SystemDataBlock));
    EXPECT_EQ(written, blockBytes(game().systemData));
}

}  // namespace
