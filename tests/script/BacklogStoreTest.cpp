// The ring of the last 100 messages: where each message goes, the marks that
// tell a wrapped ring, the newest and oldest positions and the clear.
#include "script/BacklogStore.h"
#include "script/CyclicCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>

namespace {

class BacklogStoreTest : public ::testing::Test {
protected:
    // Zero bytes make the texts and voices empty strings. This is valid only while BacklogStore
    // stays trivially copyable; a std::string member would be corrupted.
    void SetUp() override { std::memset(store.get(), 0, sizeof *store); }

    void addNumbered(int count)
    {
        for (int i = 0; i < count; ++i) {
            std::string text = "message " + std::to_string(added++);
            store->add(counter, text.c_str(), "");
        }
    }

    std::unique_ptr<BacklogStore> store = std::make_unique<BacklogStore>();
    CyclicCounter counter{100, 0, 0, 3};
    // Runs on across calls of addNumbered, so the message numbered n lands on position n % 100.
    int added = 0;
};

TEST_F(BacklogStoreTest, TheFirstMessageGoesToPositionZeroAndMarksNothing)
{
    store->add(counter, "hello", "v001.ogg");
    EXPECT_STREQ(store->text[0], "hello");
    EXPECT_STREQ(store->voice[0], "v001.ogg");
    EXPECT_EQ(counter.current, 1);
    for (int mark : store->marks) EXPECT_EQ(mark, 0);
    store->add(counter, "again", "");
    EXPECT_EQ(store->marks[0], 1);
    EXPECT_STREQ(store->voice[1], "");
}

TEST_F(BacklogStoreTest, TheNewestIsKnownFromTheThirdMessageOn)
{
    addNumbered(2);
    // Called without a store, so the answer rests on the counter alone; oldest needs the store as
    // well.
    EXPECT_EQ(BacklogStore::newest(counter), -1);
    addNumbered(1);
    EXPECT_EQ(BacklogStore::newest(counter), 2);
    EXPECT_EQ(store->oldest(counter), 0);
}

// Numbering starts at 0, so the 101st message is number 100 and overwrites position 0. The mark on
// position 99 follows only with the 103rd, on position 2; until then oldest still answers 0.
// Afterwards the oldest is the position behind the newest, 3.
TEST_F(BacklogStoreTest, TheRingWrapsAndIsKnownWrappedFromThe103rdMessage)
{
    addNumbered(101);
    EXPECT_STREQ(store->text[0], "message 100");
    EXPECT_EQ(store->marks[99], 0);
    EXPECT_EQ(store->oldest(counter), 0);
    addNumbered(1);
    EXPECT_EQ(store->marks[99], 0);
    addNumbered(1);
    EXPECT_STREQ(store->text[2], "message 102");
    EXPECT_EQ(store->marks[99], 1);
    EXPECT_EQ(BacklogStore::newest(counter), 2);
    EXPECT_EQ(store->oldest(counter), 3);
}

struct Skipped {
    const char* name;
    const char* text;
};

void PrintTo(const Skipped& c, std::ostream* os) { *os << c.name; }

class SkippedMessageTest : public BacklogStoreTest, public ::testing::WithParamInterface<Skipped> {};

TEST_P(SkippedMessageTest, LeavesTheStoreAndTheCounterAlone)
{
    store->add(counter, "kept", "v.ogg");
    EXPECT_FALSE(store->storeText(counter, GetParam().text));
    // The voice must be dropped along with the skipped text, or it would sit on position 1 beside
    // the next message.
    store->add(counter, GetParam().text, "other.ogg");
    EXPECT_EQ(counter.current, 1);
    EXPECT_STREQ(store->text[1], "");
    EXPECT_STREQ(store->voice[1], "");
    EXPECT_STREQ(store->voice[0], "v.ogg");
}

INSTANTIATE_TEST_SUITE_P(Texts, SkippedMessageTest,
                         ::testing::Values(Skipped{"Empty", ""}, Skipped{"LoneLineBreak", "\n"},
                                           Skipped{"Null", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BacklogStoreTest, ALineBreakWithTextIsAMessage)
{
    store->add(counter, "\n\n", "");
    EXPECT_EQ(counter.current, 1);
}

TEST_F(BacklogStoreTest, LongTextsAreCutOnWholeCharacters)
{
    // 254 bytes, then a two-byte character that does not fit before the NUL.
    std::string text(254, 'a');
    text += "\x82\xA0";
    text += "tail";
    std::string voice(70, 'v');
    store->add(counter, text.c_str(), voice.c_str());
    // A plain byte cut would keep 255 bytes and leave the lead byte 0x82 without its second half.
    EXPECT_EQ(std::strlen(store->text[0]), 254u);
    EXPECT_EQ(std::strlen(store->voice[0]), 63u);
}

TEST_F(BacklogStoreTest, ClearEmptiesEverythingAndResetsTheCounter)
{
    // More than 103 messages, so the ring has wrapped and the mark on position 99 is set before
    // the clear.
    addNumbered(105);
    store->clear(&counter);
    EXPECT_EQ(counter.current, 0);
    EXPECT_EQ(counter.history(0), -1);
    for (int i = 0; i < BacklogStore::kEntries; ++i) {
        EXPECT_STREQ(store->text[i], "") << i;
        EXPECT_STREQ(store->voice[i], "") << i;
        EXPECT_EQ(store->marks[i], 0) << i;
    }
    store->add(counter, "fresh", "");
    EXPECT_STREQ(store->text[0], "fresh");
}

TEST_F(BacklogStoreTest, TheTwoHalvesOfAnAddBracketTheVoiceWork)
{
    ASSERT_TRUE(store->storeText(counter, "text first"));
    EXPECT_STREQ(store->text[0], "text first");
    // storeText leaves the counter where it is, so storeVoice finds the same position; storeVoice
    // then advances it.
    EXPECT_EQ(counter.current, 0);
    store->storeVoice(counter, "voice.ogg");
    EXPECT_STREQ(store->voice[0], "voice.ogg");
    EXPECT_EQ(counter.current, 1);
}

}  // namespace
