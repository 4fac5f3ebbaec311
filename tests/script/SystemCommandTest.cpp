// "InputWait2", "IFMode", "MsgBox", "SetCaption" and "MovieLoad".
#include "script/SystemCommands.h"

#include "graphics/LayerSet.h"
#include "graphics/MotionTrackList.h"
#include "platform/ShiftJis.h"
#include "platform/WindowServices.h"
#include "script/CommandRecord.h"
#include "script/ScriptContext.h"
#include "script/ScriptInterpreter.h"
#include "script/SystemMotion.h"
#include "script/VariableStore.h"
#include "platform/AudioMixer.h"
#include "platform/DirectSound.h"
#include "sound/SoundCallLog.h"
#include "tests/support/OggFixture.h"
#include "tests/support/ScriptHarness.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Adds a log of Stop calls to the harness. An observer notes the address of every sound that is
// stopped, and voiceStops counts those that belong to the voice channel, whether or not anything
// was playing.
class SystemCommandTest : public testsupport::ScriptHarness {
protected:
    void SetUp() override
    {
        ScriptHarness::SetUp();
        // The list is static and outlives each test, so it has to be emptied here or the stops of
        // an earlier test would be counted again.
        stops().clear();
        soundlog::setObserver(&recordStop);
    }
    void TearDown() override
    {
        // Removed before the harness shuts down, so that stops made during the teardown no longer
        // reach the list.
        soundlog::setObserver(nullptr);
        ScriptHarness::TearDown();
    }

    // Static because the observer is a plain function pointer and has no fixture object from which
    // to reach a member.
    static std::vector<const void*>& stops()
    {
        static std::vector<const void*> sounds;
        return sounds;
    }
    static void recordStop(const soundlog::Call& call)
    {
        if (call.operation == soundlog::Operation::Stop) stops().push_back(call.sound);
    }
    int voiceStops()
    {
        int count = 0;
        for (const void* sound : stops()) count += sound == &session().soundChannels[CHANNEL_VOICE] ? 1 : 0;
        return count;
    }

    bool defined(const char* name) { return variables().findNumber(name) != nullptr; }
};

// ---- InputWait2 ----

struct WaitRow {
    const char* name;
    // The text that directly follows the keyword, with its leading comma and closing semicolon. A
    // lone ";" therefore means that no argument is given.
    const char* arguments;
    int clicks;
    double timeout;
    ClickRegion region;
};

// GoogleTest finds this overload by the argument's type and prints the row's name in reports
// instead of its raw bytes.
void PrintTo(const WaitRow& row, std::ostream* os) { *os << row.name; }

// In "Truncated" the click count 2.9 becomes 2 and the corner -1.5 becomes -1, cut toward zero,
// while the timeout keeps its fraction. The two corners left out fall back to 800 and 600.
// "NoClicks" shows that a written 0 is kept and not replaced by the default of 1.
const WaitRow kWaitRows[] = {
    {"Defaults", ";", 1, 0.0, {0, 0, 800, 600}},
    {"AllGiven", ",2,1.5,10,20,400,300;", 2, 1.5, {10, 20, 400, 300}},
    {"Truncated", ",2.9,0.25,-1.5,1.9;", 2, 0.25, {-1, 1, 800, 600}},
    {"NoClicks", ",0;", 0, 0.0, {0, 0, 800, 600}},
};

class InputWait2Test : public SystemCommandTest, public ::testing::WithParamInterface<WaitRow> {};

TEST_P(InputWait2Test, StartsAClickWaitWhileEffectsAreOn)
{
    const WaitRow& row = GetParam();
    // The command waits only while effects are on, so the test first makes sure that the session
    // starts that way.
    ASSERT_EQ(session().systemData.effects, 1);
    ScriptContext* context = scriptContext(crlf({std::string("#InputWait2") + row.arguments, "#VarNum\"a\",1;"}));
    // A region that no row expects, so that defaults which were merely left unwritten would be
    // noticed.
    context->clickRegion = ClickRegion{5, 5, 5, 5};
    ASSERT_EQ(runUntilWait(context), 0);
    EXPECT_FALSE(defined("a"));
    EXPECT_EQ(context->waitClicks, row.clicks);
    EXPECT_EQ(context->inputTimeout, row.timeout);
    EXPECT_EQ(context->clickRegion.x1, row.region.x1);
    EXPECT_EQ(context->clickRegion.y1, row.region.y1);
    EXPECT_EQ(context->clickRegion.x2, row.region.x2);
    EXPECT_EQ(context->clickRegion.y2, row.region.y2);
    EXPECT_EQ(context->waitTimer.stopped, 0);
    ASSERT_EQ(context->records.size(), 1u);
    EXPECT_EQ(context->records[0].id, CMD_INPUT_WAIT);
    // Click count, timeout and four corners: all six are recorded even when the line gives none of
    // them.
    EXPECT_EQ(context->records[0].numbers.size(), 6u);
}

// The row's name becomes part of the test's name, so names must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Arguments, InputWait2Test, ::testing::ValuesIn(kWaitRows),
                         [](const ::testing::TestParamInfo<WaitRow>& info) { return std::string(info.param.name); });

TEST_F(SystemCommandTest, InputWait2IsPassedOverWhileEffectsAreOff)
{
    // The value 6 is nonzero and still counts as off, so testing the setting for mere truth would
    // be wrong.
    session().systemData.effects = 6;
    // The argument 1%0 would be an error if it were evaluated. That no message appears proves the
    // line was passed over without reading its arguments. The two records are those of VarNum and
    // ExitScp.
    ScriptContext* context = scriptContext(crlf({"#InputWait2,3,1%0;", "#VarNum\"a\",1;", "#ExitScp;"}));
    ASSERT_EQ(runUntilWait(context), 0);
    EXPECT_TRUE(defined("a")) << "the next line follows at once";
    EXPECT_EQ(context->waitClicks, 0);
    ASSERT_EQ(context->records.size(), 2u) << "no record, no argument read";
    EXPECT_EQ(context->records[0].id, CMD_VAR_NUM);
    EXPECT_TRUE(messageBoxes().empty());
}

// ---- IFMode ----

struct ModeRow {
    const char* name;
    const char* mode;
    // The value expected in the session: the argument cut toward zero, so 1.5 is stored as 1 and
    // 0.9 as 0.
    int interfaceMode;
    bool shown;
};

void PrintTo(const ModeRow& row, std::ostream* os) { *os << row.name; }

// The bar is shown from 1 upward, judged after the cut. So 0.9 hides it just as 0 does, and so
// does a negative mode, which is still stored as -1.
const ModeRow kModeRows[] = {
    {"One", "1", 1, true},
    {"Two", "2", 2, true},
    {"OneAndAHalf", "1.5", 1, true},
    {"Zero", "0", 0, false},
    {"BelowOne", "0.9", 0, false},
    {"Negative", "-1", -1, false},
};

class IFModeTest : public SystemCommandTest, public ::testing::WithParamInterface<ModeRow> {};

TEST_P(IFModeTest, ShowsOrHidesTheBar)
{
    const ModeRow& row = GetParam();
    // Every layer starts with this track, so a layer the command skips can be told from one it has
    // changed.
    MotionTrack* marker = motions().createTrack("marker");
    for (int id = 0; id < kInterfaceLayers; ++id) interfaceLayers().layer(id)->attach(marker);
    // The 7 here and the textPrinting of 1 below differ from every expected result, so both must
    // really be written.
    session().interfaceMode = 7;
    ScriptContext* context = scriptContext(crlf({std::string("#IFMode,") + row.mode + ";", "#VarNum\"a\",1;",
                                                 "#ExitScp;"}));
    context->textPrinting = 1;
    ASSERT_EQ(runUntilWait(context), 0);
    EXPECT_TRUE(defined("a")) << "the next line follows";
    EXPECT_EQ(session().interfaceMode, row.interfaceMode);
    EXPECT_EQ(context->textPrinting, 0);
    MotionTrack* expected = motions().track(row.shown ? SYSMOTION_SHOW_0MS : SYSMOTION_HIDE_0MS);
    ASSERT_NE(expected, nullptr);
    // Just layers 1 to 7 form the bar. Layer 0 and those above 7 must keep the marker.
    for (int id = 0; id < kInterfaceLayers; ++id) {
        bool bar = id >= 1 && id <= 7;
        EXPECT_EQ(interfaceLayers().layer(id)->track, bar ? expected : marker) << "layer " << id;
    }
    // Hiding stops the voice channel once even though nothing plays in this test; showing does not
    // touch it.
    EXPECT_EQ(voiceStops(), row.shown ? 0 : 1);
    EXPECT_EQ(context->records.at(0).id, CMD_IF_MODE);
}

INSTANTIATE_TEST_SUITE_P(Modes, IFModeTest, ::testing::ValuesIn(kModeRows),
                         [](const ::testing::TestParamInfo<ModeRow>& info) { return std::string(info.param.name); });

// The argument is read before anything is changed, so a failed read leaves the mode, the text
// state, the voice and the layers as they were.
TEST_F(SystemCommandTest, IFModeWithoutANumberChangesNothing)
{
    session().interfaceMode = 1;
    ScriptContext* context = scriptContext(crlf({"#IFMode;"}));
    context->textPrinting = 1;
    EXPECT_EQ(runUntilWait(context), -1);
    EXPECT_EQ(session().interfaceMode, 1);
    EXPECT_EQ(context->textPrinting, 1);
    EXPECT_EQ(voiceStops(), 0);
    for (int id = 0; id < kInterfaceLayers; ++id) EXPECT_EQ(interfaceLayers().layer(id)->track, nullptr);
    EXPECT_EQ(messageBoxes().at(0).text, "1行目：パラメータが見つかりません\n");
}

TEST_F(SystemCommandTest, IFModeOffStopsAPlayingVoice)
{
    platform::audio::setNullOutputRate(44100);
    SoundDevice& device = session().soundDevice;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &device.directSound, nullptr), DS_OK);
    ASSERT_EQ(device.directSound->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    using namespace testsupport::ogg;
    // Three seconds of tone, 22050 * 3 = 66150 samples, so that the voice does not run out before
    // the checks below.
    scratch().write("voice.ogg", encode(tone(22050, 1, 22050 * 3, 440.0), 1, 22050));
    StreamSound& voice = session().soundChannels[CHANNEL_VOICE];
    ASSERT_EQ(voice.open("voice.ogg", &device, 3, 4, 1), 1);
    // Asks the sound buffer itself rather than the log of Stop calls, so this test sees whether
    // playback has really ended.
    auto bufferPlays = [&voice] {
        DWORD status = 0;
        voice.buffer->GetStatus(&status);
        return (status & DSBSTATUS_PLAYING) != 0;
    };
    ASSERT_EQ(voice.play(0, 0), 1);
    ASSERT_TRUE(bufferPlays());
    // The waits split the script into two runs, which lets the state after mode 1 be checked
    // before mode 0 is carried out.
    ScriptContext* context = scriptContext(crlf({"#IFMode,1;", "#InputWait2;", "#IFMode,0;", "#InputWait2;"}));
    ASSERT_EQ(runUntilWait(context), 0);
    EXPECT_TRUE(bufferPlays()) << "IFMode 1 leaves the voice alone";
    ASSERT_EQ(runUntilWait(context), 0);
    EXPECT_FALSE(bufferPlays());
    device.releaseAll();
}

// ---- MsgBox ----

TEST_F(SystemCommandTest, MsgBoxShowsTheTextCaptionedInformation)
{
    // The script is converted to code page 932 as a whole. [who] is replaced by its value, the
    // ASCII space between a and b is dropped and the full-width space stays. Both 表 and ソ end in
    // byte 0x5C, the backslash, which must not be taken for a character of its own.
    ScriptContext* context = scriptContext(platform::utf8ToSjis(
        crlf({"#VarStr\"who\"\"表示\";", "#MsgBox\"[who]ソー　a b\";", "#MsgBox\"\";", "#VarNum\"a\",1;",
              "#ExitScp;"})));
    ASSERT_EQ(runUntilWait(context), 0);
    EXPECT_TRUE(defined("a")) << "the next line follows";
    const auto boxes = messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    // "表示ソー　ab" and "情報" in code page 932.
    EXPECT_EQ(platform::utf8ToSjis(boxes[0].text), "\x95\x5c\x8e\xa6\x83\x5c\x81\x5b\x81\x40" "ab");
    EXPECT_EQ(platform::utf8ToSjis(boxes[0].caption), "\x8f\xee\x95\xf1");
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].flags, MB_OK);
    // An empty quoted text is valid and gives an empty box. Leaving out the quotes altogether is
    // the error tested next.
    EXPECT_EQ(boxes[1].text, "");
    EXPECT_EQ(boxes[1].caption, "情報");
    EXPECT_EQ(context->records.at(1).id, CMD_MSG_BOX);
}

TEST_F(SystemCommandTest, MsgBoxWithoutTextShowsOnlyTheError)
{
    ScriptContext* context = scriptContext(crlf({"#MsgBox;"}));
    EXPECT_EQ(runUntilWait(context), -1);
    const auto boxes = messageBoxes();
    // The one box is the error report, as its caption shows; the command's own box never opens.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "スクリプトエラー");
}

// ---- SetCaption ----

TEST_F(SystemCommandTest, SetCaptionChangesTheWindowCaption)
{
    // Three of these characters, 能, 表 and ソ, have 0x5C as their second byte, so the caption must
    // pass through unaltered byte for byte.
    const std::string caption = platform::utf8ToSjis("能力表示ソフト");
    ScriptContext* context =
        scriptContext(crlf({"#SetCaption\"" + caption + "\";", "#VarNum\"a\",1;", "#ExitScp;"}));
    ASSERT_EQ(runUntilWait(context), 0);
    char text[256] = {};
    GetWindowTextA(window(), text, sizeof text);
    EXPECT_EQ(std::string(text), caption);
    // One more sequence number after the call: the next parameter gets 2.
    ASSERT_EQ(context->records.size(), 3u);
    EXPECT_EQ(context->records[0].id, CMD_SET_CAPTION);
    EXPECT_EQ(context->records[0].strings.at(0).sequence, 0);
    EXPECT_EQ(context->records[1].strings.at(0).sequence, 2);
}

TEST_F(SystemCommandTest, SetCaptionWithABadTextKeepsTheCaption)
{
    SetWindowTextA(window(), "before");
    // The closing quote is missing, so reading the text fails before the window is touched.
    ScriptContext* context = scriptContext(crlf({"#SetCaption\"after"}));
    EXPECT_EQ(runUntilWait(context), -1);
    char text[256] = {};
    GetWindowTextA(window(), text, sizeof text);
    EXPECT_STREQ(text, "before");
}

// ---- MovieLoad ----

TEST_F(SystemCommandTest, MovieLoadIsOnlyRecorded)
{
    // The first line leaves out the size and gets 800 by 600. The second gives 640.7, which is
    // recorded as 640. Neither ends the run, so all four lines are logged in one go.
    ScriptContext* context = scriptContext(crlf({"#MovieLoad\"op.mpg\";", "#MovieLoad\"ed.mpg\",640.7,480;",
                                                 "#VarNum\"a\",1;", "#ExitScp;"}));
    ASSERT_EQ(runUntilWait(context), 0);
    EXPECT_TRUE(defined("a"));
    ASSERT_EQ(context->records.size(), 4u);
    for (int i = 0; i < 2; ++i) {
        const CommandRecord& record = context->records[i];
        EXPECT_EQ(record.id, CMD_MOVIE_LOAD);
        ASSERT_EQ(record.strings.size(), 1u);
        ASSERT_EQ(record.numbers.size(), 2u);
    }
    EXPECT_EQ(context->records[0].strings[0].text, "op.mpg");
    EXPECT_EQ(context->records[0].numbers[0].value, 800.0);
    EXPECT_EQ(context->records[0].numbers[1].value, 600.0);
    EXPECT_EQ(context->records[1].numbers[0].value, 640.0);
    EXPECT_EQ(context->records[1].numbers[1].value, 480.0);
    EXPECT_TRUE(messageBoxes().empty());
}

}  // namespace
