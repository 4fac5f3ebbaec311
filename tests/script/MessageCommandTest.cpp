// "InputWait", "WaitTime", "Reset", "MoveWait" and "MsgDraw" on command lines
// the way the interpreter runs them; the text block of "MsgDraw" is what the
// script file holds after its command line.
#include "script/MessageCommands.h"

#include "frame/ShiftJisText.h"
#include "graphics/MotionParameter.h"
#include "graphics/TiledTexture.h"
#include "graphics/TextLayer.h"
#include "platform/Direct3D8.h"
#include "platform/DirectSound.h"
#include "platform/Headless.h"
#include "platform/ShiftJis.h"
#include "script/CommandRecord.h"
#include "script/ScriptCommand.h"
#include "script/SystemMotion.h"
#include "tests/script/CommandTestKit.h"
#include "tests/support/OggFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Runs single command lines through runLine and checks what they leave in the script context, the
// layers, the saved game state and the backlog. SetUp creates a text layer, an image layer and two
// motions; the command lines refer to them by name, so the strings must match. The waits need only
// a plain context, while a message needs withBlock, which supplies the text the command goes on to
// read. Success is 0, with the follow-up in lastCommandResult; failure is -1, with the reason in
// callError. Parameterised suites reuse the fixture for tables of errors, read flags and voice
// sizes.
class MessageCommandTest : public commandtest::CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        // With 0 here a message does not read its block at all, so the message tests depend on
        // this value.
        session().interfaceMode = 1;
        box = gameLayers().createTextLayer("MSG1Lay", 40, 450, 800, 200);
        picture = gameLayers().createImageLayer("bg", 800, 600);
        show = motions().createTrack("ShowMsg");
        show->addKey(0, MOTION_A, 1.0);
        show->addKey(1, MOTION_END, 0.0);
        motions().createTrack("HideMsg")->addKey(0, MOTION_A, 0.0);
    }

    void TearDown() override
    {
        // The channel is released before the file it streams from, and both before the sound
        // device. The base fixture comes last because these lines still use the session.
        session().soundChannels[CHANNEL_VOICE].release();
        session().streamFiles[STREAM_FILE_VOICE].close();
        session().soundDevice.releaseAll();
        CommandFixture::TearDown();
    }

    // A context whose file holds these lines after the command line.
    ScriptContext* withBlock(std::initializer_list<std::string> lines)
    {
        ScriptContext* context = scriptContext(crlf(lines));
        context->linesRead = 4;  // the lines of the scenario before the command line
        context->lineNumber = 4;
        return context;
    }

    // An ASSERT in a helper leaves only the helper, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to end the test as well.
    void startSoundDevice()
    {
        ASSERT_EQ(DirectSoundCreate8(nullptr, &session().soundDevice.directSound, nullptr), DS_OK);
    }

    // An Ogg Vorbis file of exactly this many bytes (padded after its last page).
    void writeVoice(const std::string& path, size_t bytes)
    {
        std::string ogg = testsupport::ogg::encode(testsupport::ogg::tone(22050, 1, 22050, 440.0), 1, 22050);
        ASSERT_FALSE(ogg.empty());
        // If the encoded sound were longer than the wanted size, the resize below would cut the
        // stream instead of padding it.
        ASSERT_LE(ogg.size(), bytes);
        ogg.resize(bytes, '\0');
        scratch().write(path, ogg);
    }

    // The colour of the most opaque texel the glyphs were drawn with.
    std::uint32_t glyphColour()
    {
        // Only the top left 64 by 64 texels of the first tile are searched, so the text must start
        // there.
        IDirect3DTexture8* tile = box->glyphTexture->tiles[0];
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(tile->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        // The strict comparison of the top bytes keeps the first texel among equally opaque ones.
        // If nothing was drawn the result stays 0.
        std::uint32_t best = 0;
        const auto* rows = static_cast<const unsigned char*>(locked.pBits);
        for (int y = 0; y < 64; ++y) {
            // Rows are stepped by the pitch in bytes, since a locked surface may have rows longer
            // than its width times four.
            const auto* row = reinterpret_cast<const std::uint32_t*>(rows + y * locked.Pitch);
            for (int x = 0; x < 64; ++x)
                if ((row[x] >> 24) > (best >> 24)) best = row[x];
        }
        tile->UnlockRect(0);
        return best;
    }

    std::string backlogText(int position) const { return GameSession::current()->backlog.text[position]; }
    std::string backlogVoice(int position) const { return GameSession::current()->backlog.voice[position]; }

    TextLayer* box = nullptr;
    ImageLayer* picture = nullptr;
    MotionTrack* show = nullptr;
};

// ---- waits ----

TEST_F(MessageCommandTest, InputWaitWithoutArgumentsWaitsForOneClickAnywhere)
{
    ScriptContext* context = makeContext();
    // A leftover value shows that the command writes 0 when no timeout is given, rather than
    // leaving the field as it was.
    context->inputTimeout = 9;
    ASSERT_EQ(runLine(context, "#InputWait;"), 0);
    EXPECT_EQ(lastCommandResult(), COMMAND_RETURN);
    EXPECT_EQ(context->waitClicks, 1);
    EXPECT_EQ(context->inputTimeout, 0.0);
    EXPECT_EQ(context->clickRegion.x1, 0);
    EXPECT_EQ(context->clickRegion.y1, 0);
    EXPECT_EQ(context->clickRegion.x2, 800);
    EXPECT_EQ(context->clickRegion.y2, 600);
    EXPECT_EQ(context->records.back().id, CMD_INPUT_WAIT);
    // The record holds all six values, the defaults included, although the line gave none: clicks,
    // timeout and the four edges of the region.
    EXPECT_EQ(context->records.back().numbers.size(), 6u);
}

TEST_F(MessageCommandTest, InputWaitTakesItsClicksTimeoutAndRegion)
{
    ScriptContext* context = makeContext();
    // Clicks and edges lose their fraction towards zero: 2.9 gives 2, 10.7 gives 10 and -4.2 gives
    // -4, where rounding down would give -5. The timeout keeps its fraction.
    ASSERT_EQ(runLine(context, "#InputWait,2.9,1.5,10.7,20,300,-4.2;"), 0);
    EXPECT_EQ(context->waitClicks, 2);
    EXPECT_DOUBLE_EQ(context->inputTimeout, 1.5);
    EXPECT_EQ(context->clickRegion.x1, 10);
    EXPECT_EQ(context->clickRegion.y1, 20);
    EXPECT_EQ(context->clickRegion.x2, 300);
    EXPECT_EQ(context->clickRegion.y2, -4);
    // An argument is an expression, and one that divides by zero fails the whole command.
    EXPECT_EQ(runLine(context, "#InputWait,1%0;"), -1);
    EXPECT_EQ(callError().code, ERR_DIV_ZERO);
}

TEST_F(MessageCommandTest, WaitTimeDefaultsToOneSecond)
{
    ScriptContext* context = makeContext();
    ASSERT_EQ(runLine(context, "#WaitTime;"), 0);
    EXPECT_EQ(lastCommandResult(), COMMAND_RETURN);
    EXPECT_DOUBLE_EQ(context->waitTime, 1.0);
    ASSERT_EQ(runLine(context, "#WaitTime,0.25;"), 0);
    EXPECT_DOUBLE_EQ(context->waitTime, 0.25);
    EXPECT_EQ(context->records.back().id, CMD_WAIT_TIME);
}

TEST_F(MessageCommandTest, ResetStopsSkipAndAutoAndTheLayersSkipping)
{
    ScriptContext* context = makeContext();
    context->waitTime = 3;
    context->skipping = 1;
    // One layer of each kind is set, so the test sees that clearing is not limited to text layers.
    box->skip = 1;
    picture->skip = 1;
    session().skipState = SKIP_AUTO_ON;
    session().autoState = SKIP_AUTO_ON;
    ASSERT_EQ(runLine(context, "#Reset;"), 0);
    EXPECT_EQ(lastCommandResult(), COMMAND_RETURN);
    EXPECT_EQ(context->waitTime, 0.0);
    EXPECT_EQ(context->skipping, 0);
    EXPECT_EQ(box->skip, 0);
    EXPECT_EQ(picture->skip, 0);
    // A running skip or auto mode goes to the stopping state, not straight to off.
    EXPECT_EQ(session().skipState, SKIP_AUTO_STOPPING);
    EXPECT_EQ(session().autoState, SKIP_AUTO_STOPPING);
    // Unlike the two waits above, this command leaves no record in the context.
    EXPECT_TRUE(context->records.empty());
}

TEST_F(MessageCommandTest, MoveWaitMarksTheContextBusy)
{
    ScriptContext* context = makeContext();
    ASSERT_EQ(runLine(context, "#MoveWait;"), 0);
    EXPECT_EQ(lastCommandResult(), COMMAND_RETURN);
    EXPECT_EQ(context->busy, 1);
    EXPECT_TRUE(context->records.empty());
    // The same command without its closing semicolon is rejected as invalid.
    EXPECT_EQ(runLine(context, "#MoveWait"), -1);
    EXPECT_EQ(callError().code, ERR_INVALID_COMMAND);
}

// ---- messages ----

TEST_F(MessageCommandTest, MsgDrawJoinsTheBlockAndRecordsTheMessage)
{
    // The comment and the empty line add nothing to the text, not even a line break. The closing
    // brace ends the block, so the command after it stays unread.
    ScriptContext* context = withBlock({"// a comment", "\x82\xA0\x81\x40\x82\xA2", "", "b c", "}", "#after;"});
    ASSERT_EQ(runLine(context, "#MsgDraw,12,\"MSG1Lay\",\"ShowMsg\";"), 0);
    EXPECT_EQ(lastCommandResult(), COMMAND_NEXT);
    // The ASCII space in "b c" is dropped. The text is 10 bytes but 7 characters: three of two
    // bytes, a line break, b, c and another line break. The text layer counts characters, not
    // bytes.
    const std::string text = "\x82\xA0\x81\x40\x82\xA2\nbc\n";  // the full-width space stays
    const GameStateBlock& state = session().gameState;
    EXPECT_EQ(state.lineCount, 5);  // the lines before and the command line
    EXPECT_EQ(state.messageId, 12);
    EXPECT_STREQ(state.messageLayer, "MSG1Lay");
    EXPECT_STREQ(state.messageMotion, "ShowMsg");
    EXPECT_EQ(state.messageText, text);
    // Four lines before, the command line and five lines of the block up to and including the
    // brace make 10.
    EXPECT_EQ(context->linesRead, 10);
    // The context keeps the ids in its first slot and the session keeps them as well; the strings
    // above go into the saved state.
    EXPECT_EQ(context->messageLayers[0], box->id);
    EXPECT_EQ(context->messageMotions[0], show->id);
    EXPECT_EQ(session().messageLayer, box->id);
    EXPECT_EQ(session().messageMotion, show->id);
    // Typed at the text speed of the settings.
    ASSERT_EQ(box->characters.size(), 7u);
    EXPECT_EQ(box->track, show);
    EXPECT_EQ(box->characters[0].track, show);
    EXPECT_EQ(show->characterDelay, session().systemData.textSpeed);
    // A negative step holds a character back: the second one waits one text speed. Text that is
    // shown at once has 0 here.
    EXPECT_EQ(box->characters[1].step, -session().systemData.textSpeed);
    EXPECT_EQ(context->textPrinting, 1);
    EXPECT_EQ(session().systemData.readFlags[12], 1);
    // Backlog: the text and (no) voice at position 0, then position 1.
    EXPECT_EQ(backlogText(0), text);
    EXPECT_EQ(backlogVoice(0), "");
    EXPECT_EQ(session().backlogCounter->current, 1);
    // Without a voice argument the saved state names the stop motion and reports nothing as
    // started.
    EXPECT_STREQ(state.voiceMotion, "sysSndStop");
    EXPECT_EQ(state.voiceStarted, 0);
    EXPECT_EQ(context->records.back().id, CMD_MSG_DRAW);
}

TEST_F(MessageCommandTest, WithoutTheInterfaceTheTextIsALineBreakAndTheBlockIsLeft)
{
    // Replaces the 1 from SetUp; the layer and motion names in the command are still valid.
    session().interfaceMode = 0;
    ScriptContext* context = withBlock({"text", "}"});
    context->textPrinting = 1;
    ASSERT_EQ(runLine(context, "#MsgDraw,3,\"MSG1Lay\",\"ShowMsg\";"), 0);
    EXPECT_STREQ(session().gameState.messageText, "\n");
    EXPECT_EQ(context->linesRead, 5);  // nothing of the block was read
    // The message has no text of its own, so it takes no backlog entry and the counter does not
    // move.
    EXPECT_EQ(session().backlogCounter->current, 0);
    EXPECT_EQ(backlogText(0), "");
    EXPECT_EQ(box->characters.size(), 1u);
}

TEST_F(MessageCommandTest, TheJoinedTextIsCutAtAWholeCharacterToTheField)
{
    // 254 ASCII bytes on the first line; its line break fits, the next
    // two-byte character would not.
    std::string first(200, 'a');
    std::string second(53, 'b');
    // 200 + 1 + 53 is 254 bytes, and the second line break makes 255. The next character would
    // bring the text to 257, so both of its bytes are left out instead of one being kept.
    ScriptContext* context = withBlock({first, second, "\x82\xA0", "}"});
    ASSERT_EQ(runLine(context, "#MsgDraw,1,\"MSG1Lay\",\"ShowMsg\";"), 0);
    const std::string expected = first + "\n" + second + "\n";
    ASSERT_EQ(expected.size(), 255u);
    EXPECT_EQ(std::string(session().gameState.messageText), expected);
    EXPECT_EQ(backlogText(0), expected);
    // All characters left are single bytes, so here the character count equals the byte count.
    EXPECT_EQ(box->characters.size(), expected.size());
}

TEST_F(MessageCommandTest, AMessageOnAnImageLayerIsError20)
{
    // The layer named below does exist, but it is an image layer. The lookup by name alone would
    // succeed, so the error comes from its kind.
    ScriptContext* context = withBlock({"text", "}"});
    EXPECT_EQ(runLine(context, "#MsgDraw,1,\"bg\",\"ShowMsg\";"), -1);
    EXPECT_EQ(callError().code, ERR_LAYER_UNDEFINED);
    // The motion was not started on the wrong layer.
    EXPECT_EQ(picture->track, nullptr);
    // What came before the error stays: the saved message and the backlog text.
    EXPECT_STREQ(session().gameState.messageText, "text\n");
    EXPECT_EQ(backlogText(0), "text\n");
    // The text lies at position 0, but the counter has not moved past it, so the failed message
    // does not take up an entry.
    EXPECT_EQ(session().backlogCounter->current, 0);
}

struct MissingRow {
    const char* name;
    const char* line;
    int error;
    int lineNumber;  // after the block for the lookups
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of the row type.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const MissingRow& row, std::ostream* os) { *os << row.name; }

// WithParamInterface adds GetParam to a fixture that is already a test. TestWithParam would bring
// in a second Test base.
class MsgDrawErrorTest : public MessageCommandTest, public ::testing::WithParamInterface<MissingRow> {};

TEST_P(MsgDrawErrorTest, Errors)
{
    ScriptContext* context = withBlock({"text", "}"});
    EXPECT_EQ(runLine(context, GetParam().line), -1);
    EXPECT_EQ(callError().code, GetParam().error);
    EXPECT_EQ(callError().lineNumber, GetParam().lineNumber);
    // Whichever step failed, the text layer has neither a motion nor characters.
    EXPECT_EQ(box->track, nullptr);
    EXPECT_TRUE(box->characters.empty());
}

const MissingRow kMissingRows[] = {
    {"UnknownLayer", "#MsgDraw,1,\"none\",\"ShowMsg\";", ERR_LAYER_UNDEFINED, 7},
    {"UnknownMotion", "#MsgDraw,1,\"MSG1Lay\",\"none\";", ERR_MOTION_UNDEFINED, 7},
    {"LayerMissing", "#MsgDraw,1;", ERR_STRING_NOT_FOUND, 5},
    {"MotionMissing", "#MsgDraw,1,\"MSG1Lay\";", ERR_STRING_NOT_FOUND, 5},
    {"BadId", "#MsgDraw,1%0,\"MSG1Lay\",\"ShowMsg\";", ERR_DIV_ZERO, 5},
};

// The row names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Rows, MsgDrawErrorTest, ::testing::ValuesIn(kMissingRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageCommandTest, UnfoundIdsAreNotStoredAsTheGamesMessage)
{
    // Recognisable old ids: if a failed lookup were copied to the session, -1 would replace them.
    session().messageLayer = 7;
    session().messageMotion = 8;
    ScriptContext* context = withBlock({"text", "}"});
    EXPECT_EQ(runLine(context, "#MsgDraw,1,\"none\",\"nothing\";"), -1);
    // The context does take the -1 of both failed lookups; only the session keeps its earlier
    // message.
    EXPECT_EQ(context->messageLayers[0], -1);
    EXPECT_EQ(context->messageMotions[0], -1);
    EXPECT_EQ(session().messageLayer, 7);
    EXPECT_EQ(session().messageMotion, 8);
}

TEST_F(MessageCommandTest, ABlockCutByTheEndOfTheFileShowsWhatWasReadAndFails)
{
    // No closing brace follows, so reading runs into the end of the file.
    ScriptContext* context = withBlock({"one"});
    EXPECT_EQ(runLine(context, "#MsgDraw,1,\"MSG1Lay\",\"ShowMsg\";"), -1);
    EXPECT_EQ(callError().code, ERR_END_OF_SCRIPT);
    EXPECT_STREQ(session().gameState.messageText, "one\n");
    // The three letters and the line break were put on the layer before the command returned its
    // error.
    EXPECT_EQ(box->characters.size(), 4u);
}

// Read flag and colour, skip state and typing, by the settings.
struct ReadRow {
    const char* name;
    int id;
    int readBefore;      // read flag of the id before (ids in range)
    int colourButton;    // 12 marks read messages
    int skipButton;      // 10 skips read messages only
    int skipState;
    // Whether the context was already skipping; it decides how an unread message ends a skip of
    // read messages.
    int skipping;
    // A pending choice shows the text at once without any skip mode. It is cleared when a skip is
    // running and kept otherwise.
    int choicePending;
    std::uint32_t colour;
    int readAfter;
    int skipStateAfter;
    int skippingAfter;
    int printing;
    int choicePendingAfter;
};

void PrintTo(const ReadRow& row, std::ostream* os) { *os << row.name; }

class ReadFlagTest : public MessageCommandTest, public ::testing::WithParamInterface<ReadRow> {};

TEST_P(ReadFlagTest, Rows)
{
    const ReadRow& row = GetParam();
    SystemDataBlock& settings = session().systemData;
    // Some rows use ids outside the flag array, such as -3 and 16384, which must not be used as an
    // index here or in the check below.
    if (row.id >= 0 && row.id < SystemDataBlock::kReadFlags) settings.readFlags[row.id] = row.readBefore;
    settings.textColourButton = row.colourButton;
    settings.skipButton = row.skipButton;
    session().skipState = row.skipState;
    session().gameState.choicePending = row.choicePending;
    ScriptContext* context = withBlock({"\x82\xA0\x82\xA2", "}"});
    context->skipping = row.skipping;
    ASSERT_EQ(runLine(context, "#MsgDraw," + std::to_string(row.id) + ",\"MSG1Lay\",\"ShowMsg\";"), 0);
    // The top byte is masked out because it holds the opacity of the texel found, not the text
    // colour.
    EXPECT_EQ(glyphColour() & 0x00FFFFFF, row.colour & 0x00FFFFFF);
    if (row.id >= 0 && row.id < SystemDataBlock::kReadFlags) {
        EXPECT_EQ(settings.readFlags[row.id], row.readAfter);
    }
    EXPECT_EQ(session().skipState, row.skipStateAfter);
    EXPECT_EQ(context->skipping, row.skippingAfter);
    EXPECT_EQ(context->textPrinting, row.printing);
    EXPECT_EQ(session().gameState.choicePending, row.choicePendingAfter);
    // Typed or shown at once.
    EXPECT_EQ(box->characters[1].step, row.printing ? -settings.textSpeed : 0);
}

// With skip button 10, an unread message ends the skip in one of two ways. If the context was
// already skipping, the state goes from on to stopping and this message is still shown at once. If
// it was not, the state goes straight to off and the message is typed. Id 0 is drawn as unread
// even with its flag set, and 16383 is the last id with a flag; ids beyond it or below 0 count as
// unread and are not marked.
const ReadRow kReadRows[] = {
    {"UnreadIsWhiteAndMarked", 5, 0, 12, 11, SKIP_AUTO_OFF, 0, 0, kUnreadTextColour, 1, SKIP_AUTO_OFF, 0, 1, 0},
    {"ReadIsLightYellow", 5, 1, 12, 11, SKIP_AUTO_OFF, 0, 0, kReadTextColour, 1, SKIP_AUTO_OFF, 0, 1, 0},
    {"ReadUnmarkedIsWhite", 5, 1, 13, 11, SKIP_AUTO_OFF, 0, 0, kUnreadTextColour, 1, SKIP_AUTO_OFF, 0, 1, 0},
    {"IdZeroIsWhiteAndUnflagged", 0, 1, 12, 11, SKIP_AUTO_OFF, 0, 0, kUnreadTextColour, 1, SKIP_AUTO_OFF, 0, 1, 0},
    {"IdAboveTheFlagsIsUnread", 16384, 0, 12, 11, SKIP_AUTO_OFF, 0, 0, kUnreadTextColour, 0, SKIP_AUTO_OFF, 0, 1,
     0},
    {"LastIdHasAFlag", 16383, 1, 12, 11, SKIP_AUTO_OFF, 0, 0, kReadTextColour, 1, SKIP_AUTO_OFF, 0, 1, 0},
    {"NegativeIdIsUnread", -3, 0, 12, 11, SKIP_AUTO_OFF, 0, 0, kUnreadTextColour, 0, SKIP_AUTO_OFF, 0, 1, 0},
    {"UnreadStopsSkippingReadOnly", 5, 0, 12, 10, SKIP_AUTO_ON, 1, 0, kUnreadTextColour, 1, SKIP_AUTO_STOPPING, 1, 0,
     0},
    {"UnreadWithoutSkippingTurnsSkipOff", 5, 0, 12, 10, SKIP_AUTO_ON, 0, 0, kUnreadTextColour, 1, SKIP_AUTO_OFF, 0,
     1, 0},
    {"UnreadOutOfRangeStopsToo", 20000, 0, 12, 10, SKIP_AUTO_ON, 1, 0, kUnreadTextColour, 0, SKIP_AUTO_STOPPING, 1,
     0, 0},
    {"ReadGoesOnSkipping", 5, 1, 12, 10, SKIP_AUTO_ON, 1, 0, kReadTextColour, 1, SKIP_AUTO_ON, 1, 0, 0},
    {"SkipAllGoesOnOverUnread", 5, 0, 12, 11, SKIP_AUTO_ON, 1, 1, kUnreadTextColour, 1, SKIP_AUTO_ON, 1, 0, 0},
    {"ChoicePendingShowsAtOnce", 5, 0, 12, 11, SKIP_AUTO_OFF, 0, 1, kUnreadTextColour, 1, SKIP_AUTO_OFF, 1, 0, 1},
};

INSTANTIATE_TEST_SUITE_P(Settings, ReadFlagTest, ::testing::ValuesIn(kReadRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageCommandTest, HideMsgEndsThePrinting)
{
    ScriptContext* context = withBlock({"text", "}"});
    // The block is read as usual. What differs is the motion, whose single key has the value 0.0
    // where ShowMsg starts with 1.0.
    ASSERT_EQ(runLine(context, "#MsgDraw,1,\"MSG1Lay\",\"HideMsg\";"), 0);
    EXPECT_EQ(context->textPrinting, 0);
}

TEST_F(MessageCommandTest, TheClickWaitIconIsHiddenAndAutoCountsAgain)
{
    ImageLayer* icon = interfaceLayers().layer(0);
    // Values other than 0, so that the reset by the message can be seen.
    session().autoWaitCounter = 40;
    session().autoVoiceCounter = 41;
    ScriptContext* context = withBlock({"text", "}"});
    ASSERT_EQ(runLine(context, "#MsgDraw,1,\"MSG1Lay\",\"ShowMsg\";"), 0);
    EXPECT_EQ(icon->track, motions().track(SYSMOTION_HIDE_0MS));
    // Only the first interface layer gets the hiding motion; its neighbour is left without one.
    EXPECT_EQ(interfaceLayers().layer(1)->track, nullptr);
    EXPECT_EQ(session().autoWaitCounter, 0);
    EXPECT_EQ(session().autoVoiceCounter, 0);
}

struct VoiceRow {
    const char* name;
    size_t bytes;
    int kind;
    int segments;
    int seconds;
};

void PrintTo(const VoiceRow& row, std::ostream* os) { *os << row.name; }

class VoiceTest : public MessageCommandTest, public ::testing::WithParamInterface<VoiceRow> {};

TEST_P(VoiceTest, TheVoiceStreamsBySize)
{
    const VoiceRow& row = GetParam();
    // The device has to exist before the command runs, as the voice is started while the message
    // is drawn.
    ASSERT_NO_FATAL_FAILURE(startSoundDevice());
    ASSERT_NO_FATAL_FAILURE(writeVoice("data/voice/v1.ogg", row.bytes));
    ScriptContext* context = withBlock({"text", "}"});
    ASSERT_EQ(runLine(context, "#MsgDraw,1,\"MSG1Lay\",\"ShowMsg\",\"data/voice/v1.ogg\";"), 0);
    const GameStateBlock& state = session().gameState;
    EXPECT_EQ(state.voiceStreamKind, row.kind);
    EXPECT_EQ(state.voiceStarted, 1);
    EXPECT_STREQ(state.voiceMotion, "sysSndPlay2");
    EXPECT_STREQ(state.voiceFile, "data/voice/v1.ogg");
    const StreamSound& voice = session().soundChannels[CHANNEL_VOICE];
    EXPECT_EQ(voice.segments, row.segments);
    EXPECT_EQ(voice.seconds, row.seconds);
    EXPECT_EQ(voice.category, SOUND_CATEGORY_VOICE);
    EXPECT_EQ(backlogVoice(0), "data/voice/v1.ogg");
    // The stream reads a temporary copy, not the file itself.
    EXPECT_STRNE(session().streamFiles[STREAM_FILE_VOICE].name, "data/voice/v1.ogg");
}

// The two sizes sit on either side of the limit, which is why writeVoice pads to an exact length.
// 29999 bytes give kind 2 with one segment and 10 seconds; 30000 give kind 1 with 30 segments and
// 2 seconds.
const VoiceRow kVoiceRows[] = {
    {"Short", 29999, 2, 1, 10},
    {"Long", 30000, 1, 30, 2},
};

INSTANTIATE_TEST_SUITE_P(Sizes, VoiceTest, ::testing::ValuesIn(kVoiceRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageCommandTest, SkippingShowsTheTextAtOnceWithoutVoiceAndStillKeepsTheBacklog)
{
    ASSERT_NO_FATAL_FAILURE(startSoundDevice());
    ASSERT_NO_FATAL_FAILURE(writeVoice("data/voice/v1.ogg", 29999));
    session().systemData.skipButton = 11;  // skip unread messages too
    session().skipState = SKIP_AUTO_ON;
    // The state looks as if an earlier voice were playing. Had the command gone through its voice
    // step, these two values would have changed.
    session().gameState.voiceStarted = 1;
    copyFixedName(session().gameState.voiceMotion, "sysSndPlay2");
    ScriptContext* context = withBlock({"text", "}"});
    ASSERT_EQ(runLine(context, "#MsgDraw,1,\"MSG1Lay\",\"ShowMsg\",\"data/voice/v1.ogg\";"), 0);
    EXPECT_EQ(context->skipping, 1);
    EXPECT_EQ(context->textPrinting, 0);
    for (const TextCharacter& c : box->characters) EXPECT_EQ(c.step, 0);
    const GameStateBlock& state = session().gameState;
    EXPECT_EQ(state.voiceStreamKind, 0);
    EXPECT_EQ(state.voiceStarted, 1);  // the channel is not touched
    EXPECT_STREQ(state.voiceMotion, "sysSndPlay2");
    // The device runs and the file exists, so skipping is the only reason that no buffer was made.
    EXPECT_EQ(session().soundChannels[CHANNEL_VOICE].buffer, nullptr);
    EXPECT_STREQ(state.voiceFile, "data/voice/v1.ogg");
    EXPECT_EQ(backlogText(0), "text\n");
    EXPECT_EQ(backlogVoice(0), "data/voice/v1.ogg");
    // A skipped message still takes its entry, so its text and voice name stay in the backlog.
    EXPECT_EQ(session().backlogCounter->current, 1);
}

TEST_F(MessageCommandTest, AVoiceThatCannotBeOpenedPlaysNothingAndIsNotReportedAsStarted)
{
    // With a working device, the missing file is the only thing that can fail.
    ASSERT_NO_FATAL_FAILURE(startSoundDevice());
    ScriptContext* context = withBlock({"text", "}"});
    ASSERT_EQ(runLine(context, "#MsgDraw,1,\"MSG1Lay\",\"ShowMsg\",\"data/voice/none.ogg\";"), 0);
    const GameStateBlock& state = session().gameState;
    EXPECT_EQ(state.voiceStarted, 0);
    EXPECT_EQ(state.voiceStreamKind, 0);
    EXPECT_STREQ(state.voiceMotion, "sysSndStop");
    // The name still goes with the message.
    EXPECT_STREQ(state.voiceFile, "data/voice/none.ogg");
    // The command succeeds and the player sees no error box, since a message without its voice can
    // still be read.
    EXPECT_EQ(messageBoxes().size(), 0u);
}

TEST_F(MessageCommandTest, VoiceNamesNeverTakeTheMemoryForm)
{
    ASSERT_NO_FATAL_FAILURE(startSoundDevice());
    char name[64];
    static const char block[] = "OggS";
    // Builds an exclamation mark, the address of the block and its length in hex, 4 for the
    // letters without the terminator. The address is real, so only the handling of the name
    // decides whether the memory is used.
    std::snprintf(name, sizeof name, "!%p,%x", static_cast<const void*>(block), 4u);
    ScriptContext* context = withBlock({"text", "}"});
    ASSERT_EQ(runLine(context, std::string("#MsgDraw,1,\"MSG1Lay\",\"ShowMsg\",\"") + name + "\";"), 0);
    EXPECT_EQ(session().gameState.voiceStarted, 0);
    EXPECT_EQ(session().streamFiles[STREAM_FILE_VOICE].borrowed, 0);
}

TEST_F(MessageCommandTest, EveryMessageWithTextTakesTheNextBacklogEntry)
{
    // One context runs both commands: the first stops behind its brace, and the second reads on
    // from there.
    ScriptContext* context = withBlock({"one", "}", "two", "}"});
    ASSERT_EQ(runLine(context, "#MsgDraw,1,\"MSG1Lay\",\"ShowMsg\";"), 0);
    ASSERT_EQ(runLine(context, "#MsgDraw,2,\"MSG1Lay\",\"ShowMsg\";"), 0);
    EXPECT_EQ(backlogText(0), "one\n");
    EXPECT_EQ(backlogText(1), "two\n");
    EXPECT_EQ(session().backlogCounter->current, 2);
    EXPECT_EQ(session().gameState.lineCount, 8);  // 4 + one line + two block lines + the second command line
}

}  // namespace
