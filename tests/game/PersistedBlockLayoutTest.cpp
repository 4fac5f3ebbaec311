// The three persisted blocks are their files byte for byte: each block is
// written the way the game writes it and its bytes are read back at the
// offsets of the file layouts.
#include "frame/DataFile.h"
#include "platform/FileServices.h"
#include "script/GameStateBlock.h"
#include "script/SaveListPage.h"
#include "script/SystemDataBlock.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

class PersistedBlockLayoutTest : public testsupport::GameFixture {};

// The four bytes of a value, lowest first, as they stand in the file: 0x01020304 gives 04 03 02
// 01. Building them by shifts keeps the expectation independent of the machine's own byte order.
std::string le32(std::uint32_t v)
{
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
}

// A NUL-terminated text as its field holds it.
std::string field(const char* text) { return std::string(text, std::strlen(text) + 1); }

// An expected piece of a file: its offset, its bytes and a name for the failure message.
struct At {
    const char* name;
    std::size_t offset;
    std::string bytes;
};

void expectAt(const std::string& file, const At& at)
{
    // Checked first because substr throws when the offset lies past the end. A fatal failure
    // leaves just this helper, so the caller's loop still goes on to the other fields.
    ASSERT_LE(at.offset + at.bytes.size(), file.size()) << at.name;
    EXPECT_EQ(file.substr(at.offset, at.bytes.size()), at.bytes) << at.name << " at " << at.offset;
}

TEST_F(PersistedBlockLayoutTest, GameStateBlockIsTheSaveFile)
{
    auto block = std::make_unique<GameStateBlock>();
    // Clears the whole block, so that the bytes behind each text and in the reserved tail have a
    // known value when they are compared.
    std::memset(block.get(), 0, sizeof *block);
    // Four different bytes, so that a wrong byte order or a shifted field cannot pass unnoticed.
    // The small numbers further down differ from field to field for the same reason.
    block->resumeFlag = 0x01020304;
    block->lineCount = 0x11223344;
    std::strcpy(block->scriptFile, "data/scp/01.txt");
    std::strcpy(block->messageMotion, "ShowMsg");
    std::strcpy(block->messageLayer, "MSG1Lay");
    std::strcpy(block->messageText, "hello");
    block->messageId = 5;
    block->voiceStarted = 6;
    block->voiceStreamKind = 2;
    std::strcpy(block->voiceMotion, "sysSndPlay2");
    std::strcpy(block->voiceFile, "v001.ogg");
    block->choicePending = 7;
    std::strcpy(block->bgm.file, "bgm01.ogg");
    block->bgm.playing = 8;
    block->bgm.loop = 9;
    std::strcpy(block->se1.file, "se1.ogg");
    block->se1.playing = 10;
    std::strcpy(block->se2.file, "se2.ogg");
    block->se2.loop = 11;
    std::strcpy(block->layerMotions[0], "m0");
    std::strcpy(block->layerMotions[31], "m31");
    std::strcpy(block->layerNames[1], "n1");
    std::strcpy(block->layerImages[31], "i31");
    block->hlmFlags[0] = 12;
    block->hlmFlags[4] = 13;

    DataFile writer;
    writer.writeFile("save/save01.dat", block.get(), sizeof *block);
    const std::string file = harness().directory().read("save/save01.dat");
    // The last field checked starts at 0x1B44 = 6980 and has 20 bytes, which makes 7000.
    ASSERT_EQ(file.size(), 7000u);
    // The offsets are written out instead of being taken from the struct, so a moved field fails
    // here. A sound entry takes 64 + 4 + 4 = 72 bytes, which leads from 0x258 to 0x2A0, 0x2E8 and
    // 0x330. The three layer arrays have 32 texts of 64 bytes, 0x800 each, and so start at 0x330,
    // 0xB30 and 0x1330.
    const At table[] = {
        {"resumeFlag", 0x000, le32(0x01020304)},
        {"lineCount", 0x004, le32(0x11223344)},
        {"scriptFile", 0x008, field("data/scp/01.txt")},
        {"messageMotion", 0x048, field("ShowMsg")},
        {"messageLayer", 0x088, field("MSG1Lay")},
        {"messageText", 0x0C8, field("hello")},
        {"messageId", 0x1C8, le32(5)},
        {"voiceStarted", 0x1CC, le32(6)},
        {"voiceStreamKind", 0x1D0, le32(2)},
        {"voiceMotion", 0x1D4, field("sysSndPlay2")},
        {"voiceFile", 0x214, field("v001.ogg")},
        {"choicePending", 0x254, le32(7)},
        {"bgm.file", 0x258, field("bgm01.ogg")},
        {"bgm.playing", 0x298, le32(8)},
        {"bgm.loop", 0x29C, le32(9)},
        {"se1.file", 0x2A0, field("se1.ogg")},
        {"se1.playing", 0x2E0, le32(10)},
        {"se2.file", 0x2E8, field("se2.ogg")},
        {"se2.loop", 0x32C, le32(11)},
        {"layerMotions[0]", 0x330, field("m0")},
        {"layerMotions[31]", 0x330 + 31 * 64, field("m31")},
        {"layerNames[1]", 0xB30 + 64, field("n1")},
        {"layerImages[31]", 0x1330 + 31 * 64, field("i31")},
        {"hlmFlags[0]", 0x1B30, le32(12)},
        {"hlmFlags[4]", 0x1B40, le32(13)},
        {"reserved", 0x1B44, std::string(20, '\0')},
    };
    for (const At& at : table) expectAt(file, at);
}

TEST_F(PersistedBlockLayoutTest, SystemDataBlockIsTheSettingsFile)
{
    SystemDataBlock& block = game().systemData;
    block.setSettingDefaults();
    block.lastSavePage = 10;
    block.lastSaveSlot = 9;
    block.cgFlags[3][2] = 1;
    block.sceneFlags[1][1] = 1;
    block.readFlags[5] = 1;
    block.readFlags[16383] = 1;
    ASSERT_EQ(game().saveSystemData(), 0);
    const std::string file = harness().directory().read("config/conf.dat");
    // The read flags start at 0x5E20 and there are 16384 of 4 bytes, 0x10000 in all, so the file
    // ends at 0x15E20 = 89632.
    ASSERT_EQ(file.size(), 89632u);
    std::string settings;
    // Five values from 0x10 up to 0x24; the last two, 10 and 9, are the save page and slot set
    // above. The fifteen values after them fill 0x24 up to 0x60.
    for (std::uint32_t v : {5u, 300u, 1u, 10u, 9u}) settings += le32(v);
    std::string buttons;
    for (std::uint32_t v : {4u, 8u, 10u, 12u, 15u, 20u, 27u, 33u, 46u, 39u, 48u, 49u, 53u, 103u, 50u}) buttons += le32(v);
    // The cast is needed where char is signed: 0x80 does not fit there, and a braced list rejects
    // the narrowing.
    const char volumes[] = {0x66, 0x66, 0x66, 0x3F, 0x66, 0x66, 0x66, 0x3F, 0x00, 0x00, static_cast<char>(0x80), 0x3F,
                            0x66, 0x66, 0x66, 0x3F};
    // The flag tables are stored row by row with 30 columns. cgFlags[3][2] is element 3 * 30 + 2 =
    // 92, at 0x60 + 92 * 4 = 0x1D0, and sceneFlags[1][1] is element 31.
    const At table[] = {
        {"the four volumes", 0x0000, std::string(volumes, sizeof volumes)},
        {"textSpeed to lastSaveSlot", 0x0010, settings},
        {"textSpeedButton to windowOpacity", 0x0024, buttons},
        {"cgFlags[0][0]", 0x0060, le32(0)},
        {"cgFlags[3][2]", 0x01D0, le32(1)},
        {"sceneFlags[0][0]", 0x2F40, le32(0)},
        {"sceneFlags[1][1]", 0x2F40 + 31 * 4, le32(1)},
        {"readFlags[0]", 0x5E20, le32(0)},
        {"readFlags[5]", 0x5E34, le32(1)},
        {"readFlags[16383]", 0x15E1C, le32(1)},
    };
    for (const At& at : table) expectAt(file, at);
    // Nothing else is set from 0x60 on.
    int set = 0;
    // Counts the bytes that are not zero. The four flags set above hold 1, which has one nonzero
    // byte each, so 4 means that no other flag was touched.
    for (std::size_t i = 0x60; i < file.size(); ++i) set += file[i] != 0;
    EXPECT_EQ(set, 4);
}

TEST_F(PersistedBlockLayoutTest, TheVolumeLevelsHaveTheirBitPatterns)
{
    const std::uint32_t patterns[] = {0x00000000, 0x3F19999A, 0x3F333333, 0x3F4CCCCD, 0x3F666666, 0x3F800000};
    for (int level = 0; level < 6; ++level) {
        std::uint32_t bits = 0;
        // The levels are compared as raw bits, so a difference in the last place fails too. The
        // copy avoids reading a float through an integer pointer.
        std::memcpy(&bits, &SystemDataBlock::volumeLevels[level], 4);
        EXPECT_EQ(bits, patterns[level]) << "level " << level;
    }
}

TEST_F(PersistedBlockLayoutTest, TheRadioSelectionsAreTheThirteenButtonFieldsInFileOrder)
{
    SystemDataBlock& block = game().systemData;
    // The table holds pointers to members; each group gets its own value from 100 to 112, which
    // tells the fields apart when they are read back by offset.
    for (int i = 0; i < SystemDataBlock::kRadioGroups; ++i) block.*SystemDataBlock::radioSelections[i] = 100 + i;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&block);
    for (int i = 0; i < SystemDataBlock::kRadioGroups; ++i) {
        std::int32_t value = 0;
        // Group i must lie at 0x24 + 4 * i, so the last one, group 12, is at 0x54. The memory is
        // read directly, since the block is written to the file as it stands.
        std::memcpy(&value, bytes + 0x24 + 4 * i, 4);
        EXPECT_EQ(value, 100 + i) << "group " << i;
    }
    EXPECT_EQ(block.choiceButton, 112);
    // The font is not one of the radio groups, so the loop above must not have reached it.
    EXPECT_EQ(block.font, 0);
}

TEST_F(PersistedBlockLayoutTest, SettingDefaultsLeaveTheLastSaveAndTheFlags)
{
    SystemDataBlock& block = game().systemData;
    block.lastSavePage = 3;
    block.lastSaveSlot = 4;
    // The last element of the table of 100 rows and 30 columns, where a reset that ran too far
    // from either side would show.
    block.cgFlags[99][29] = 1;
    block.readFlags[7] = 1;
    // Both settings are moved off their defaults of 5 and 50 first; otherwise the checks below
    // would pass without any reset.
    block.textSpeed = 0;
    block.windowOpacity = 75;
    block.setSettingDefaults();
    EXPECT_EQ(block.textSpeed, 5);
    EXPECT_EQ(block.windowOpacity, 50);
    EXPECT_EQ(block.lastSavePage, 3);
    EXPECT_EQ(block.lastSaveSlot, 4);
    EXPECT_EQ(block.cgFlags[99][29], 1);
    EXPECT_EQ(block.readFlags[7], 1);
}

TEST_F(PersistedBlockLayoutTest, SaveListPageIsThePageFile)
{
    // The braces clear the page, so the unused texts and the bytes behind the short ones are zero
    // in the file.
    SaveListPage page{};
    std::strcpy(page.label[0], "No.01\n2024/01/02 03:04:05");
    std::strcpy(page.label[9], "No.10\n----/--/-- --:--:--");
    std::strcpy(page.comment[0], "first");
    std::strcpy(page.comment[9], "last");
    std::FILE* out = platform::openFile("save/svl01.dat", "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(std::fwrite(&page, sizeof page, 1, out), 1u);
    // The file has to be closed before it is read back, since until then the data may still sit in
    // the stream's buffer.
    platform::closeFile(out);
    const std::string file = harness().directory().read("save/svl01.dat");
    // Ten labels and ten comments of 64 bytes: 2 * 640 = 1280. All labels come first, so label[9]
    // is at 9 * 64 = 576 and comment[9] at 640 + 576 = 1216.
    ASSERT_EQ(file.size(), 1280u);
    const At table[] = {
        {"label[0]", 0, field("No.01\n2024/01/02 03:04:05")},
        {"label[9]", 576, field("No.10\n----/--/-- --:--:--")},
        {"comment[0]", 640, field("first")},
        {"comment[9]", 1216, field("last")},
    };
    for (const At& at : table) expectAt(file, at);
}

}  // namespace
