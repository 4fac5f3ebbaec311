// The settings file "config/conf.dat" at boot and after: created with the
// defaults byte for byte, the radio letters, short, long, damaged and
// read-only files, the repair of settings outside their values, and the file
// replaced only when its bytes would change.
#include "game/SystemDataFile.h"
#include "platform/FaultRegistry.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Each file test writes or removes "config/conf.dat", boots the game so that the file is loaded,
// and compares the loaded block with an expected one. Blocks are turned into byte strings because
// the file is a plain image of the block: one comparison covers the settings and the flags
// together, and a cut or lengthened string makes a short or long file. The repair tests need no
// game and call settings::repairSettings directly on a damaged block. Files must be prepared
// before boot(), since later changes to them are not what the loaded block shows.
std::string bytesOf(const SystemDataBlock& block)
{
    return std::string(reinterpret_cast<const char*>(&block), sizeof block);
}

// Copying the bytes avoids reading an int through an unaligned pointer. The caller must keep
// offset + 4 within the file.
std::int32_t intAt(const std::string& file, size_t offset)
{
    std::int32_t value = 0;
    std::memcpy(&value, file.data() + offset, sizeof value);
    return value;
}

// The block is zeroed before the defaults are set, so the flags start at 0 and two default blocks
// compare equal byte by byte.
SystemDataBlock defaultBlock()
{
    SystemDataBlock block{};
    block.setSettingDefaults();
    return block;
}

class SystemDataFileTest : public testsupport::GameFixture {
protected:
    // The settings are in place after the second frame, which runs the boot.
    void boot()
    {
        harness().start();
        ASSERT_TRUE(harness().runFrames(2));
    }
    void writeSettings(const std::string& bytes) { harness().directory().write("config/conf.dat", bytes); }
    std::string settingsFile() { return harness().directory().read("config/conf.dat"); }
    std::string hostFile() { return harness().directory().path() + "/config/conf.dat"; }
};

TEST_F(SystemDataFileTest, AFreshBootWritesTheDefaultFile)
{
    boot();
    const std::string file = settingsFile();
    ASSERT_EQ(file.size(), 89632u);
    const unsigned char head[16] = {0x66, 0x66, 0x66, 0x3F, 0x66, 0x66, 0x66, 0x3F,
                                    0x00, 0x00, 0x80, 0x3F, 0x66, 0x66, 0x66, 0x3F};
    EXPECT_EQ(std::memcmp(file.data(), head, sizeof head), 0);
    // Twenty ints follow the first 16 bytes, from 0x10 up to the last at 0x5C. The settings thus
    // end at 0x60 = 96, where the flags begin.
    const std::int32_t settings[] = {5, 300, 1, 0, 0, 4, 8, 10, 12, 15, 20, 27, 33, 46, 39, 48, 49, 53, 103, 50};
    for (size_t i = 0; i < std::size(settings); ++i) {
        EXPECT_EQ(intAt(file, 0x10 + 4 * i), settings[i]) << "offset 0x" << std::hex << 0x10 + 4 * i;
    }
    // In a fresh file not one byte after the settings may be set, so the search must find nothing.
    EXPECT_EQ(file.find_first_not_of('\0', 0x60), std::string::npos);
    EXPECT_EQ(file, bytesOf(game().systemData));
}

TEST_F(SystemDataFileTest, TheRadioLettersOfTheDefaults)
{
    boot();
    for (int i = 0; i < GameSession::kRadioLetters; ++i) {
        int expected = 'n';
        // These are the thirteen button settings of the default file: each holds the number of its
        // chosen letter, which becomes 'c' while the others stay 'n'. Letters 58 and 59 carry the
        // last two default settings, 103 and 50, as plain values.
        for (int chosen : {4, 8, 10, 12, 15, 20, 27, 33, 39, 46, 48, 49, 53}) {
            if (i == chosen) expected = 'c';
        }
        if (i == 58) expected = 103;
        if (i == 59) expected = 50;
        EXPECT_EQ(game().radioLetters[i], expected) << "letter " << i;
    }
}

TEST_F(SystemDataFileTest, AShortFileKeepsItsSettingsWithEveryFlagZero)
{
    SystemDataBlock block = defaultBlock();
    // Speed and button have to agree, because loading repairs a mismatched pair: speed 2 goes with
    // button 5, as speed 0 goes with button 6.
    block.textSpeed = 2;
    block.textSpeedButton = 5;
    block.lastSavePage = 3;
    block.lastSaveSlot = 7;
    block.font = 109;
    // 96 bytes are exactly the settings part, so the file ends where the flags would start.
    writeSettings(bytesOf(block).substr(0, 96));
    boot();
    const SystemDataBlock& loaded = game().systemData;
    EXPECT_EQ(std::memcmp(&loaded, &block, 96), 0);
    EXPECT_EQ(bytesOf(loaded).find_first_not_of('\0', 96), std::string::npos);
    // The file is read, not rewritten.
    EXPECT_EQ(settingsFile().size(), 96u);
    // Letter 58 takes the font value from the file instead of the default 103, so the letters are
    // built after the file has been read.
    EXPECT_EQ(game().radioLetters[58], 109);
    EXPECT_EQ(game().radioLetters[5], 'c');
}

TEST_F(SystemDataFileTest, ALongFileIsReadUpToTheBlock)
{
    SystemDataBlock block = defaultBlock();
    block.cgFlags[3][2] = 1;
    // A flag deep in the table shows that the read goes on far beyond the settings, while the 100
    // extra bytes must leave no trace.
    block.readFlags[16383] = 1;
    writeSettings(bytesOf(block) + std::string(100, 'x'));
    boot();
    EXPECT_EQ(bytesOf(game().systemData), bytesOf(block));
}

TEST_F(SystemDataFileTest, ADamagedFileBootsAndPlaysWithoutDividingByZero)
{
    SystemDataBlock block = defaultBlock();
    block.effects = 0;
    // Value and button are both invalid here, so neither can restore the other and both go back to
    // the defaults 1 and 49. The skip and choice buttons have no value behind them and return to
    // 10 and 53.
    block.effectsButton = 0;
    block.skipButton = 70;
    block.choiceButton = -5;
    writeSettings(bytesOf(block));
    boot();
    ASSERT_TRUE(harness().runFrames(30));
    const SystemDataBlock& loaded = game().systemData;
    EXPECT_EQ(loaded.effects, 1);
    EXPECT_EQ(loaded.effectsButton, 49);
    EXPECT_EQ(loaded.skipButton, 10);
    EXPECT_EQ(loaded.choiceButton, 53);
    EXPECT_EQ(game().radioLetters[10], 'c');
    EXPECT_EQ(game().radioLetters[53], 'c');
    EXPECT_TRUE(harness().boxes().empty());
    // The next write stores the repaired values.
    EXPECT_EQ(harness().finish(), 0);
    EXPECT_EQ(settingsFile(), bytesOf(loaded));
}

TEST_F(SystemDataFileTest, AReadOnlyFileIsStillRead)
{
    SystemDataBlock block = defaultBlock();
    block.autoWait = 120;
    block.autoButton = 9;
    writeSettings(bytesOf(block));
    // The file is made read-only after it has been written, as the mode would otherwise block the
    // test's own write.
    ASSERT_EQ(::chmod(hostFile().c_str(), 0444), 0);
    boot();
    EXPECT_EQ(game().systemData.autoWait, 120);
    EXPECT_EQ(game().radioLetters[9], 'c');
    // Nor is it replaced at the exit, even with changed settings.
    game().systemData.autoWait = 480;
    game().systemData.autoButton = 7;
    // The exit code stays 0: settings that could not be stored do not turn the exit into a
    // failure.
    EXPECT_EQ(harness().finish(), 0);
    EXPECT_EQ(settingsFile(), bytesOf(block));
    ::chmod(hostFile().c_str(), 0644);
}

TEST_F(SystemDataFileTest, WithoutTheConfigFolderTheDefaultsStayInMemory)
{
    // The whole folder goes, not just the file, so there is nowhere to write the defaults. The
    // game neither makes the folder again nor shows a message.
    std::filesystem::remove_all(harness().directory().path() + "/config");
    boot();
    EXPECT_EQ(bytesOf(game().systemData), bytesOf(defaultBlock()));
    EXPECT_FALSE(harness().directory().exists("config/conf.dat"));
    EXPECT_TRUE(harness().boxes().empty());
}

TEST_F(SystemDataFileTest, TheFileIsReplacedOnlyWhenItsBytesChange)
{
    boot();
    // Counting starts after the boot, and the count is compared with the value noted here, so the
    // file written at the boot does not matter.
    platform::faults::setCounting(true);
    const int before = platform::faults::calls("MoveFileExA");
    EXPECT_EQ(game().saveSystemData(), 0);
    EXPECT_EQ(platform::faults::calls("MoveFileExA"), before);
    game().systemData.sceneFlags[1][1] = 1;
    EXPECT_EQ(game().saveSystemData(), 0);
    // One changed flag costs exactly one replacement. The save after it finds equal bytes and adds
    // none.
    EXPECT_EQ(platform::faults::calls("MoveFileExA"), before + 1);
    EXPECT_EQ(settingsFile(), bytesOf(game().systemData));
    EXPECT_EQ(game().saveSystemData(), 0);
    EXPECT_EQ(platform::faults::calls("MoveFileExA"), before + 1);
    // The counter belongs to the process, not to the fixture, so it is switched off for the tests
    // that follow.
    platform::faults::setCounting(false);
}

// ---- the repair of settings outside their values ----

struct RepairCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*damage)(SystemDataBlock&);
    void (*expect)(SystemDataBlock&);  // the defaults changed as the repair leaves them
};

void PrintTo(const RepairCase& c, std::ostream* os) { *os << c.name; }

class RepairTest : public ::testing::TestWithParam<RepairCase> {};

TEST_P(RepairTest, LeavesEverySettingInsideItsValues)
{
    SystemDataBlock block = defaultBlock();
    // The same flag is set in both blocks, so the comparison also fails if the repair touches data
    // outside the settings.
    block.cgFlags[1][1] = 1;
    GetParam().damage(block);
    SystemDataBlock expected = defaultBlock();
    expected.cgFlags[1][1] = 1;
    GetParam().expect(expected);
    settings::repairSettings(block);
    EXPECT_EQ(bytesOf(block), bytesOf(expected));
}

// As damage it leaves the defaults untouched. As expectation it says that the repair must lead
// back to them.
void none(SystemDataBlock&) {}

// A valid value decides its button; an invalid value is taken from a valid button; if both are
// invalid, both get their defaults. Buttons without a value are only checked against their own
// group.
INSTANTIATE_TEST_SUITE_P(
    Table, RepairTest,
    ::testing::Values(
        RepairCase{"DefaultsStay", none, none},
        RepairCase{"EffectsZeroGetsItsDefault", [](SystemDataBlock& b) { b.effects = 0; }, none},
        RepairCase{"ValidAppliedValueWinsOverItsButton",
                   [](SystemDataBlock& b) {
                       // Both numbers are valid but do not belong together: button 49 stands for
                       // 1, while 6 has button 50. The value is kept and the button moves.
                       b.effects = 6;
                       b.effectsButton = 49;
                   },
                   [](SystemDataBlock& b) {
                       b.effects = 6;
                       b.effectsButton = 50;
                   }},
        RepairCase{"ButtonOutsideTheLettersFollowsItsValue", [](SystemDataBlock& b) { b.autoButton = 70; }, none},
        RepairCase{"InvalidValueFollowsAValidButton",
                   [](SystemDataBlock& b) {
                       // 99 is no text speed, but button 6 is valid and stands for 0, so the value
                       // becomes 0 and not the default.
                       b.textSpeed = 99;
                       b.textSpeedButton = 6;
                   },
                   [](SystemDataBlock& b) {
                       b.textSpeed = 0;
                       b.textSpeedButton = 6;
                   }},
        RepairCase{"BothInvalidGetTheDefaults",
                   [](SystemDataBlock& b) {
                       b.windowOpacity = 33;
                       b.windowButton = 64;
                   },
                   none},
        RepairCase{"VolumeOffTheLevelsFollowsItsButton",
                   [](SystemDataBlock& b) {
                       // 0.5 is not one of the volume levels, so button 30 decides and gives level
                       // 1.
                       b.seVolume = 0.5f;
                       b.seButton = 30;
                   },
                   [](SystemDataBlock& b) {
                       b.seVolume = SystemDataBlock::volumeLevels[1];
                       b.seButton = 30;
                   }},
        RepairCase{"VolumeLevelWinsOverAWrongButton",
                   [](SystemDataBlock& b) {
                       // The volume is a valid level and wins: button 40 is replaced by 35, the
                       // system button for level 0.
                       b.systemVolume = SystemDataBlock::volumeLevels[0];
                       b.systemButton = 40;
                   },
                   [](SystemDataBlock& b) {
                       b.systemVolume = SystemDataBlock::volumeLevels[0];
                       b.systemButton = 35;
                   }},
        RepairCase{"NotANumberVolume",
                   [](SystemDataBlock& b) {
                       // NaN is unequal to every number, so it matches no level. Button 0 is no
                       // volume button either, which leaves only the defaults.
                       const std::uint32_t nan = 0x7FC00000;
                       std::memcpy(&b.bgmVolume, &nan, sizeof nan);
                       b.bgmButton = 0;
                   },
                   none},
        RepairCase{"ButtonsWithoutAValue",
                   [](SystemDataBlock& b) {
                       // Being a possible letter is not enough: 12 and 52 are ordinary letter
                       // numbers but lie outside the groups of the skip and choice buttons, so
                       // they are reset just like -1 and 1000.
                       b.skipButton = 12;
                       b.textColourButton = -1;
                       b.shadowButton = 16;
                       b.screenButton = 1000;
                       b.choiceButton = 52;
                   },
                   none},
        RepairCase{"OtherButtonsOfTheirGroupsStay",
                   [](SystemDataBlock& b) {
                       b.skipButton = 11;
                       b.shadowButton = 14;
                       b.choiceButton = 54;
                   },
                   [](SystemDataBlock& b) {
                       b.skipButton = 11;
                       b.shadowButton = 14;
                       b.choiceButton = 54;
                   }},
        RepairCase{"FontOutsideItsTwoFaces", [](SystemDataBlock& b) { b.font = 'x'; }, none},
        RepairCase{"LastSaveOutsideThePages",
                   [](SystemDataBlock& b) {
                       b.lastSavePage = 11;
                       b.lastSaveSlot = -1;
                   },
                   none},
        RepairCase{"LastSaveInsideStays",
                   [](SystemDataBlock& b) {
                       // Page 10 and slot 9 are still accepted, while page 11 and slot -1 above
                       // fall back to the defaults.
                       b.lastSavePage = 10;
                       b.lastSaveSlot = 9;
                   },
                   [](SystemDataBlock& b) {
                       b.lastSavePage = 10;
                       b.lastSaveSlot = 9;
                   }},
        RepairCase{"AnAllZeroBlock", [](SystemDataBlock& b) { std::memset(&b, 0, 0x60); },
                   [](SystemDataBlock& b) {
                       // Zero is a value of some settings: text speed quick, opacity 0, volume level 0.
                       b.bgmVolume = b.seVolume = b.voiceVolume = b.systemVolume = 0.0f;
                       // A volume of 0 is valid, so it is kept and the zeroed buttons follow it to
                       // the level 0 letter of their groups. Settings not listed here, such as
                       // effects, do not accept 0 and return to their defaults.
                       b.bgmButton = 23;
                       b.seButton = 29;
                       b.voiceButton = 41;
                       b.systemButton = 35;
                       b.textSpeed = 0;
                       b.textSpeedButton = 6;
                       b.windowOpacity = 0;
                       b.windowButton = 18;
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
