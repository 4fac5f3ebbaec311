// "BGMLoad", "SELoad", "BGMDraw" and "SEDraw" on command lines the way the
// interpreter runs them, on a headless sound device: the channel each selects,
// how it opens, the calls each action makes (plays, stops, the armed fades and
// the loop bit) and the saved channel states.
#include "script/SoundCommands.h"

#include "frame/ShiftJisText.h"
#include "platform/ShiftJis.h"
#include "platform/DirectSound.h"
#include "script/CommandRecord.h"
#include "sound/SoundCallLog.h"
#include "tests/script/CommandTestKit.h"
#include "tests/support/OggFixture.h"

#include <gtest/gtest.h>

#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Guards calls, because the observer can be called from the refill thread as well as from the
// test's own thread.
std::mutex callsLock;
// Global because the observer is a plain function. It is not emptied between tests, so a test
// calls takeCalls before the step it measures.
std::vector<std::string> calls;
// The address of each channel at its index, by which recordCall turns a sound into a channel
// number.
const void* watched[CHANNEL_COUNT] = {};

// "play -4000", "stop" or "open" on the channel of index c, as "c:play -4000".
void recordCall(const soundlog::Call& call)
{
    // A sound that is none of the watched channels matches no entry and leaves no record.
    for (int c = 0; c < CHANNEL_COUNT; ++c) {
        if (call.sound != watched[c]) continue;
        std::string text = std::to_string(c) + ":";
        switch (call.operation) {
        case soundlog::Operation::Open: text += "open"; break;
        case soundlog::Operation::Play: text += "play " + std::to_string(call.volume); break;
        case soundlog::Operation::Stop: text += "stop"; break;
        default: return;  // volume steps of the refill thread
        }
        std::lock_guard<std::mutex> guard(callsLock);
        calls.push_back(text);
    }
}

class SoundCommandTest : public commandtest::CommandFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the session and the scratch folder used below belong
        // to it. The sound device must exist before a load line can open a channel.
        CommandFixture::SetUp();
        ASSERT_EQ(DirectSoundCreate8(nullptr, &session().soundDevice.directSound, nullptr), DS_OK);
        // One encoded tone serves as music and as effect, stored under the two paths that the load
        // lines name.
        std::string ogg = testsupport::ogg::encode(testsupport::ogg::tone(22050, 1, 22050, 440.0), 1, 22050);
        ASSERT_FALSE(ogg.empty());
        scratch().write("data/bgm/b.ogg", ogg);
        scratch().write("data/se/s.ogg", ogg);
        // The addresses are filled in before the observer is set, since recordCall reads them
        // without the lock.
        for (int c = 0; c < CHANNEL_COUNT; ++c) watched[c] = &session().soundChannels[c];
        soundlog::setObserver(recordCall);
        context = scriptContext("");
    }

    void TearDown() override
    {
        // The observer goes first, so that the stops made by releasing the channels are not
        // recorded into the next test's list. The channels are released before the files they
        // stream from are closed and before the device goes.
        soundlog::setObserver(nullptr);
        for (StreamSound& channel : session().soundChannels) channel.release();
        for (DataFile& file : session().streamFiles) file.close();
        session().soundDevice.releaseAll();
        CommandFixture::TearDown();
    }

    std::vector<std::string> takeCalls()
    {
        // Swapping under the lock takes the recorded calls and leaves the list empty in one step,
        // so no call is lost or seen twice.
        std::lock_guard<std::mutex> guard(callsLock);
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }

    StreamSound& channel(int c) { return session().soundChannels[c]; }

    ScriptContext* context = nullptr;
};

TEST_F(SoundCommandTest, LoadsOpenEachChannelWithItsOwnBufferAndClearTheSavedState)
{
    // One load line and how its channel must be opened. The member pointer saved picks the
    // matching state in the session's game state, so a single loop can check all three.
    struct Row {
        const char* line;
        int channel;
        int category, segments, seconds;
        int loop;  // the channel's loop bit after the load
        SoundChannelState GameStateBlock::*saved;
    };
    // Only the name "SE1Lay" selects the first effect channel. "SE1" and an empty name both go to
    // the second, and the music line's name has no say.
    const Row rows[] = {
        {"#BGMLoad,\"x\",\"data/bgm/b.ogg\";", CHANNEL_BGM, 2, 32, 5, 1, &GameStateBlock::bgm},
        {"#SELoad,\"SE1Lay\",\"data/se/s.ogg\";", CHANNEL_SE1, 1, 4, 20, 0, &GameStateBlock::se1},
        {"#SELoad,\"SE1\",\"data/se/s.ogg\";", CHANNEL_SE2, 1, 16, 10, 0, &GameStateBlock::se2},
        {"#SELoad,\"\",\"data/se/s.ogg\";", CHANNEL_SE2, 1, 16, 10, 0, &GameStateBlock::se2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        SoundChannelState& saved = session().gameState.*row.saved;
        // Set to 1 beforehand, so that the zeros expected after the load prove that it clears
        // them.
        saved.playing = 1;
        saved.loop = 1;
        takeCalls();
        ASSERT_EQ(runLine(context, row.line), 0);
        // Each load stops the channel before it opens the new stream, even when nothing was loaded
        // before.
        EXPECT_EQ(takeCalls(), (std::vector<std::string>{std::to_string(row.channel) + ":stop",
                                                         std::to_string(row.channel) + ":open"}));
        StreamSound& c = channel(row.channel);
        EXPECT_NE(c.buffer, nullptr);
        EXPECT_EQ(c.category, row.category);
        EXPECT_EQ(c.segments, row.segments);
        EXPECT_EQ(c.seconds, row.seconds);
        EXPECT_EQ(c.reader.loop, row.loop);
        EXPECT_EQ(c.playing.load(), 0);  // loading never plays
        EXPECT_EQ(saved.playing, 0);
        EXPECT_EQ(saved.loop, 0);
        // The script's name, not the temporary copy the channel streams from.
        EXPECT_NE(c.name.find_first_of("/"), std::string::npos);
        EXPECT_STRNE(c.name.c_str(), saved.file);
    }
    EXPECT_STREQ(session().gameState.bgm.file, "data/bgm/b.ogg");
    EXPECT_STREQ(session().gameState.se1.file, "data/se/s.ogg");
    EXPECT_EQ(context->records.back().id, CMD_SE_LOAD);
}

// One action on a channel and everything it must leave behind: the calls made, the fade armed, the
// loop bit and the saved state.
struct ActionRow {
    const char* name;
    const char* command;  // "BGMDraw" or "SEDraw"
    const char* channelName;
    const char* action;
    bool skipping;
    std::vector<std::string> calls;  // on the channel, as "play <volume>" or "stop"
    bool fadeIn;       // a fade to 0 by 500 armed
    bool fadeOut;      // a fade to silence by -300 armed, stopping there
    int loopBit;       // the channel's loop bit afterwards
    int playing, loop; // the saved state afterwards (it starts at 7, 7)
};

std::ostream& operator<<(std::ostream& out, const ActionRow& row)
{
    return out << row.name;
}

class SoundActionTest : public SoundCommandTest, public ::testing::WithParamInterface<ActionRow> {};

TEST_P(SoundActionTest, CallsAndSavedState)
{
    const ActionRow& row = GetParam();
    // The channel follows from the command first and the name second: "BGMDraw" is always the
    // music channel, and for "SEDraw" any name but the first effect channel's means the second.
    const bool music = std::string(row.command) == "BGMDraw";
    const bool first = std::string(row.channelName) == kFirstEffectChannelName;
    const int c = music ? CHANNEL_BGM : (first ? CHANNEL_SE1 : CHANNEL_SE2);
    const std::string load = music ? "#BGMLoad,\"x\",\"data/bgm/b.ogg\";"
                                   : std::string("#SELoad,\"") + row.channelName + "\",\"data/se/s.ogg\";";
    ASSERT_EQ(runLine(context, load), 0);
    // A loop bit opposite to the one the action leaves, so that a change
    // shows; a dropped action (saved state untouched) must keep it.
    const bool dropped = row.playing == 7;
    // For an action that runs, a row expecting loop bit 1 starts at 0, and one expecting 0 starts
    // at 1. For a dropped action the two sides agree, so a row expecting 1 starts at 1 and must
    // still hold it afterwards.
    channel(c).setLoop(dropped == (row.loopBit == 1) ? 1 : 0);
    SoundChannelState& saved = music ? session().gameState.bgm
                                     : (first ? session().gameState.se1 : session().gameState.se2);
    // 7 is a value no action writes, so a field left alone can be told from one set to 0 or 1. The
    // music stops while skipping show it: playing becomes 0 and loop stays 7.
    saved.playing = 7;
    saved.loop = 7;
    context->skipping = row.skipping ? 1 : 0;
    // Throws away the stop and open of the load, so that only the calls of the action are
    // compared.
    takeCalls();
    const std::string line = std::string("#") + row.command + ",\"" + row.channelName + "\",\"" + row.action + "\";";
    ASSERT_EQ(runLine(context, line), 0);
    EXPECT_EQ(lastCommandResult(), 0);  // the next line follows at once

    std::vector<std::string> expected;
    for (const std::string& call : row.calls) expected.push_back(std::to_string(c) + ":" + call);
    EXPECT_EQ(takeCalls(), expected);
    const StreamSound::Fade fade = channel(c).fade;
    // A fade-in sets only the active flag, while a fade-out also sets the one that stops the
    // channel at silence. With neither expected, both flags must be clear.
    EXPECT_EQ((fade.flags & StreamSound::kVolumeFadeActive) != 0, row.fadeIn || row.fadeOut);
    EXPECT_EQ((fade.flags & StreamSound::kStopAtSilence) != 0, row.fadeOut);
    // A faded play starts at -4000 and climbs by 500, so it reaches full volume after 8 steps.
    if (row.fadeIn) {
        EXPECT_EQ(fade.volumeTarget, 0);
        EXPECT_EQ(fade.volumeStep, 500);
    }
    // From full volume, -300 a step takes 32 steps to reach -9600, where the channel stops.
    if (row.fadeOut) {
        EXPECT_EQ(fade.volumeTarget, -9600);
        EXPECT_EQ(fade.volumeStep, -300);
    }
    EXPECT_EQ(channel(c).reader.loop, row.loopBit);
    EXPECT_EQ(saved.playing, row.playing);
    EXPECT_EQ(saved.loop, row.loop);
    // No action changes the saved file name, which still holds what the load line gave.
    EXPECT_STREQ(saved.file, music ? "data/bgm/b.ogg" : "data/se/s.ogg");
}

// 0 is full volume, the level of a play without a fade.
const std::vector<std::string> kPlayFull = {"play 0"};
// A play that fades in starts here, and the armed fade raises it from there.
const std::vector<std::string> kPlayFaded = {"play -4000"};
const std::vector<std::string> kStop = {"stop"};
// Expected in two cases: a fade-out, which only arms the fade and leaves the stop for later, and
// an action dropped while skipping.
const std::vector<std::string> kNothing = {};

// Skipping turns each fade into its immediate form: "Sound_Stop_Fade" makes a plain stop and
// "Sound_Play_Fade" plays at 0. Only "SE1Lay" drops its one-shots then; the music and the second
// effect channel still play them. Any action text not known, the empty one included, plays once at
// full volume.
INSTANTIATE_TEST_SUITE_P(
    Actions, SoundActionTest,
    ::testing::Values(
        // Music, not skipping.
        ActionRow{"MusicStopFade", "BGMDraw", "x", "Sound_Stop_Fade", false, kNothing, false, true, 0, 0, 0},
        ActionRow{"MusicStop", "BGMDraw", "x", "Sound_Stop", false, kStop, false, false, 0, 0, 0},
        ActionRow{"MusicPlayFade", "BGMDraw", "x", "Sound_Play_Fade", false, kPlayFaded, true, false, 0, 1, 0},
        ActionRow{"MusicPlayLoopFade", "BGMDraw", "x", "Sound_Play_Loop_Fade", false, kPlayFaded, true, false, 1, 1,
                  1},
        ActionRow{"MusicPlayLoop", "BGMDraw", "x", "Sound_Play_Loop", false, kPlayFull, false, false, 1, 1, 1},
        ActionRow{"MusicOtherText", "BGMDraw", "x", "Play", false, kPlayFull, false, false, 0, 1, 0},
        ActionRow{"MusicEmptyAction", "BGMDraw", "x", "", false, kPlayFull, false, false, 0, 1, 0},
        // Music, skipping: no fades; a stop keeps the saved loop.
        ActionRow{"MusicStopFadeSkipping", "BGMDraw", "x", "Sound_Stop_Fade", true, kStop, false, false, 0, 0, 7},
        ActionRow{"MusicStopSkipping", "BGMDraw", "x", "Sound_Stop", true, kStop, false, false, 0, 0, 7},
        ActionRow{"MusicPlayFadeSkipping", "BGMDraw", "x", "Sound_Play_Fade", true, kPlayFull, false, false, 0, 1, 0},
        ActionRow{"MusicPlayLoopFadeSkipping", "BGMDraw", "x", "Sound_Play_Loop_Fade", true, kPlayFull, false, false,
                  1, 1, 1},
        ActionRow{"MusicPlayLoopSkipping", "BGMDraw", "x", "Sound_Play_Loop", true, kPlayFull, false, false, 1, 1, 1},
        ActionRow{"MusicOtherSkipping", "BGMDraw", "x", "Play", true, kPlayFull, false, false, 0, 1, 0},
        // Effects, not skipping (both channels alike).
        ActionRow{"Se1StopFade", "SEDraw", "SE1Lay", "Sound_Stop_Fade", false, kNothing, false, true, 0, 0, 0},
        ActionRow{"Se1Stop", "SEDraw", "SE1Lay", "Sound_Stop", false, kStop, false, false, 0, 0, 0},
        ActionRow{"Se1PlayFade", "SEDraw", "SE1Lay", "Sound_Play_Fade", false, kPlayFaded, true, false, 0, 1, 0},
        ActionRow{"Se1PlayLoopFade", "SEDraw", "SE1Lay", "Sound_Play_Loop_Fade", false, kPlayFaded, true, false, 1, 1,
                  1},
        ActionRow{"Se1PlayLoop", "SEDraw", "SE1Lay", "Sound_Play_Loop", false, kPlayFull, false, false, 1, 1, 1},
        ActionRow{"Se1Other", "SEDraw", "SE1Lay", "Play", false, kPlayFull, false, false, 0, 1, 0},
        ActionRow{"Se2StopFade", "SEDraw", "SE2", "Sound_Stop_Fade", false, kNothing, false, true, 0, 0, 0},
        ActionRow{"Se2PlayFade", "SEDraw", "SE2", "Sound_Play_Fade", false, kPlayFaded, true, false, 0, 1, 0},
        ActionRow{"Se2PlayLoop", "SEDraw", "SE2", "Sound_Play_Loop", false, kPlayFull, false, false, 1, 1, 1},
        ActionRow{"Se2Other", "SEDraw", "SE2", "Play", false, kPlayFull, false, false, 0, 1, 0},
        // Effects, skipping: no fades; a one-shot on "SE1Lay" is dropped.
        ActionRow{"Se1StopFadeSkipping", "SEDraw", "SE1Lay", "Sound_Stop_Fade", true, kStop, false, false, 0, 0, 0},
        ActionRow{"Se1StopSkipping", "SEDraw", "SE1Lay", "Sound_Stop", true, kStop, false, false, 0, 0, 0},
        ActionRow{"Se1PlayLoopSkipping", "SEDraw", "SE1Lay", "Sound_Play_Loop", true, kPlayFull, false, false, 1, 1,
                  1},
        ActionRow{"Se1PlayLoopFadeSkipping", "SEDraw", "SE1Lay", "Sound_Play_Loop_Fade", true, kPlayFull, false,
                  false, 1, 1, 1},
        ActionRow{"Se1PlayFadeSkippingDropped", "SEDraw", "SE1Lay", "Sound_Play_Fade", true, kNothing, false, false,
                  1, 7, 7},
        ActionRow{"Se1OtherSkippingDropped", "SEDraw", "SE1Lay", "Play", true, kNothing, false, false, 1, 7, 7},
        ActionRow{"Se2StopFadeSkipping", "SEDraw", "", "Sound_Stop_Fade", true, kStop, false, false, 0, 0, 0},
        ActionRow{"Se2PlayLoopFadeSkipping", "SEDraw", "", "Sound_Play_Loop_Fade", true, kPlayFull, false, false, 1,
                  1, 1},
        ActionRow{"Se2PlayFadeSkipping", "SEDraw", "", "Sound_Play_Fade", true, kPlayFull, false, false, 0, 1, 0},
        ActionRow{"Se2OtherSkipping", "SEDraw", "", "Play", true, kPlayFull, false, false, 0, 1, 0}),
    [](const ::testing::TestParamInfo<ActionRow>& info) { return std::string(info.param.name); });

TEST_F(SoundCommandTest, AFadeOutArmedBeforeAStopSurvivesTheNextPlayWithoutFade)
{
    // The order matters: the fade-out is armed while the sound plays, then a plain stop and a
    // plain looped play follow. Neither of these clears the armed fade.
    ASSERT_EQ(runCall(context, {"#SELoad,\"SE1Lay\",\"data/se/s.ogg\";", "#SEDraw,\"SE1Lay\",\"Sound_Play_Loop\";",
                                "#SEDraw,\"SE1Lay\",\"Sound_Stop_Fade\";", "#SEDraw,\"SE1Lay\",\"Sound_Stop\";",
                                "#SEDraw,\"SE1Lay\",\"Sound_Play_Loop\";"}),
              0);
    // The channel plays on towards silence (and stops there) while the saved
    // state says it plays.
    const StreamSound::Fade fade = channel(CHANNEL_SE1).fade;
    EXPECT_NE(fade.flags & StreamSound::kStopAtSilence, 0u);
    EXPECT_EQ(fade.volumeTarget, -9600);
    EXPECT_EQ(session().gameState.se1.playing, 1);
    EXPECT_EQ(session().gameState.se1.loop, 1);
}

TEST_F(SoundCommandTest, ActionsOnAChannelWithoutAStreamChangeOnlyTheSavedState)
{
    // A load whose file is missing still returns 0 and reports nothing, so a script goes on
    // without its music. The second effect channel is used here without any load before it.
    ASSERT_EQ(runCall(context, {"#BGMLoad,\"x\",\"data/bgm/missing.ogg\";", "#BGMDraw,\"x\",\"Sound_Play_Loop_Fade\";",
                                "#SEDraw,\"SE2\",\"Sound_Play_Fade\";", "#SEDraw,\"SE2\",\"Sound_Stop_Fade\";"}),
              0);
    EXPECT_EQ(channel(CHANNEL_BGM).buffer, nullptr);
    // Without a buffer the fade is not armed either, though the action asks for one.
    EXPECT_EQ(channel(CHANNEL_BGM).fade.flags, 0u);
    EXPECT_STREQ(session().gameState.bgm.file, "data/bgm/missing.ogg");
    // The saved state records what the script asked for, not what can be heard: the music counts
    // as playing in a loop. On the second effect channel the stop came last, so it ends at 0.
    EXPECT_EQ(session().gameState.bgm.playing, 1);
    EXPECT_EQ(session().gameState.bgm.loop, 1);
    EXPECT_EQ(session().gameState.se2.playing, 0);
    EXPECT_EQ(messageBoxes().size(), 0u);
}

TEST_F(SoundCommandTest, ALongFileNameIsCutOnAWholeCharacterAndNeverTakesTheMemoryForm)
{
    // 62 single bytes, then a two-byte character that would end past byte 63.
    const std::string name = std::string(62, 'a') + platform::sjisText("音") + ".ogg";
    // The two-byte character would fill bytes 63 and 64, and the saved name must not keep half of
    // it, so only the 62 single bytes remain. No such file exists, and the line still succeeds.
    ASSERT_EQ(runLine(context, "#SELoad,\"SE1Lay\",\"" + name + "\";"), 0);
    EXPECT_EQ(std::string(session().gameState.se1.file), std::string(62, 'a'));
    // A shorter name after the long one must replace it whole, with nothing of the old name left
    // behind its end.
    ASSERT_EQ(runLine(context, "#SELoad,\"SE1Lay\",\"data/se/s.ogg\";"), 0);
    EXPECT_STREQ(session().gameState.se1.file, "data/se/s.ogg");
    EXPECT_NE(session().gameState.se1.file[0], '!');
}

TEST_F(SoundCommandTest, AMissingArgumentIsAnErrorAndTouchesNoChannel)
{
    // Music is loaded and playing before the faulty lines run, so a stop made too early would
    // show.
    ASSERT_EQ(runLine(context, "#BGMLoad,\"x\",\"data/bgm/b.ogg\";"), 0);
    ASSERT_EQ(runLine(context, "#BGMDraw,\"x\",\"Sound_Play_Loop\";"), 0);
    takeCalls();
    // The file name is missing, and the line must fail before the stop that a load normally makes
    // first. That is why no call is recorded and the music plays on.
    EXPECT_EQ(runLine(context, "#BGMLoad,\"x\";"), -1);
    EXPECT_EQ(runLine(context, "#SEDraw,\"SE1Lay\";"), -1);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{});
    EXPECT_EQ(channel(CHANNEL_BGM).playing.load(), 1);
    // The saved state is left alone too: the failed load did not clear playing as a successful one
    // does.
    EXPECT_EQ(session().gameState.bgm.playing, 1);
}

}  // namespace
