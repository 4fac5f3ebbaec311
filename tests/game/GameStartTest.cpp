// The start of the game: the window and its settings, the accelerators, the
// font faces and fonts, and the sound start with its three ways to fail.
#include "platform/FaultRegistry.h"
#include "game/WinMain.h"
#include "platform/FileServices.h"
#include "platform/FontServices.h"
#include "platform/KernelObject.h"
#include "platform/NamedMutex.h"
#include "platform/ShiftJis.h"
#include "platform/WindowServices.h"
#include "tests/sound/SoundTestSupport.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

class GameStartTest : public testsupport::GameFixture {};

TEST_F(GameStartTest, TheWindowIsConfiguredAsTheGamesOwn)
{
    harness().start();
    ASSERT_TRUE(harness().runFrames(1));
    GameApplication& g = game();
    const auto info = platform::windows::windowInfo(g.window);
    EXPECT_EQ(info.title, "Velmora【体験版】 - Version1.00");
    EXPECT_TRUE(info.visible);
    EXPECT_EQ(info.style, static_cast<DWORD>(WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_EQ(info.clientRect.right - info.clientRect.left, 800);
    EXPECT_EQ(info.clientRect.bottom - info.clientRect.top, 600);
    // The window rectangle includes the caption and borders, the client area is 800 by 600. Their
    // difference is what frameSize must hold at the end of this test: a window 806 wide gives a
    // frameSize.width of 6.
    const int width = info.windowRect.right - info.windowRect.left;
    const int height = info.windowRect.bottom - info.windowRect.top;
    // Centred as the frame centres a window: half the screen less half the window.
    EXPECT_EQ(info.windowRect.left, GetSystemMetrics(SM_CXSCREEN) / 2 - width / 2);
    // Each half is cut to a whole number before the subtraction, which matters for odd sizes. With
    // a screen of 1920 and a width of 807 the result is 960 - 403 = 557, while (1920 - 807) / 2
    // would give 556.
    EXPECT_EQ(info.windowRect.top, GetSystemMetrics(SM_CYSCREEN) / 2 - height / 2);
    EXPECT_STREQ(g.className, "classname");
    EXPECT_STREQ(g.propertyName, "winprop");
    // A started harness runs the game under its own guard name; the name set by prepareGame alone
    // is checked in the next test.
    EXPECT_STREQ(g.mutexName, testsupport::GameHarness::mutexName().c_str());
    EXPECT_EQ(g.fullscreenState, 0);
    EXPECT_EQ(g.fullscreenStyle, static_cast<DWORD>(WS_POPUP | WS_VISIBLE));
    EXPECT_EQ(g.showFps, 0);
    EXPECT_EQ(g.pauseWhenInactive, 1);
    EXPECT_EQ(g.closeConfirmMode, CLOSE_ASK);
    EXPECT_EQ(g.hasMenu, 0);
    EXPECT_NE(g.accelerators, nullptr);
    EXPECT_EQ(g.dataRootMode, 1);
    EXPECT_EQ(g.programDirectory, harness().directory().path());
    EXPECT_EQ(GameSession::current(), &g);
    // One frame is still the boot. The change to the logo shows after the second frame, as the
    // sound tests below expect.
    EXPECT_EQ(g.screenMode, SCREEN_BOOT);
    EXPECT_EQ(g.frameSize.width, width - 800);
    EXPECT_EQ(g.frameSize.height, height - 600);
}

TEST_F(GameStartTest, TheEntryPreparesTheProgramDirectoryAndTheGuard)
{
    const std::string directory = harness().directory().path();
    // The working directory is moved away first, so that finding the program directory afterwards
    // proves that prepareGame changed it.
    ASSERT_EQ(SetCurrentDirectoryA("/"), TRUE);
    // The entry is called directly, with no harness start before it, so the mutex name seen below
    // is the one that prepareGame leaves.
    prepareGame(directory.c_str());
    char current[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, current);
    EXPECT_EQ(std::string(current), directory);
    EXPECT_EQ(game().programDirectory, directory);
    EXPECT_EQ(game().dataRootMode, 1);
    EXPECT_STREQ(game().mutexName, "mutexname");
}

TEST_F(GameStartTest, ASecondInstanceIsRefused)
{
    const std::string guard = testsupport::GameHarness::mutexName();
    // The test plays the first instance: it holds the mutex under the name the harness game will
    // use, so the start finds the name taken. The game then ends inside start() with -1 and one
    // message box, before a window is made, and no frame is run.
    HANDLE first = CreateMutexA(nullptr, TRUE, guard.c_str());
    ASSERT_NE(first, nullptr);
    harness().start();
    EXPECT_TRUE(harness().finished());
    EXPECT_EQ(harness().result(), -1);
    auto boxes = harness().boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "二重起動できません");
    EXPECT_EQ(game().window, nullptr);
    // The mutex is released and its handle closed so that the name is free again for later tests
    // in this process.
    ReleaseMutex(first);
    CloseHandle(first);
}

TEST_F(GameStartTest, TheEnumeratedFacesLeaveOutTheVerticalOnesAndMakeTheFonts)
{
    harness().start();
    ASSERT_TRUE(harness().runFrames(1));
    GameApplication& g = game();
    ASSERT_FALSE(g.fontFaces.empty());
    // Windows lists the vertical variant of a face under the same name with a leading '@'; those
    // must not get into the list.
    for (const std::string& face : g.fontFaces) EXPECT_NE(face[0], '@') << face;
    // The index is checked against the list before it is used to read from it.
    ASSERT_LT(g.gothicFaceIndex, static_cast<int>(g.fontFaces.size()));
    const std::string& gothic = g.fontFaces[static_cast<size_t>(g.gothicFaceIndex)];
    struct Expected {
        HFONT font;
        double pixels;
    };
    for (const Expected& e : {Expected{g.saveLabelFont, 18}, Expected{g.saveCommentFont, 21}, Expected{g.sampleFont, 29}}) {
        platform::fonts::FontDescription d;
        ASSERT_TRUE(platform::fonts::describeFont(e.font, &d));
        EXPECT_EQ(d.requested, gothic);
        EXPECT_FALSE(d.syntheticBold);
        EXPECT_FALSE(d.syntheticItalic);
    }
    // The start makes the three fonts above but leaves the message font unset.
    EXPECT_EQ(g.messageFont, nullptr);
}

// One enumeration and its outcome. The two indexes count in the kept list, not in the enumerated
// one: with the '@' faces left out, the gothic face is enumerated second but has index 0.
struct FaceCase {
    const char* name;
    std::vector<const char*> enumerated;  // UTF-8
    std::vector<const char*> kept;        // UTF-8
    int gothic;
    int mincho;
};

// GoogleTest finds this overload by argument type and prints the case by its name instead of
// dumping the bytes of the struct.
void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.name; }

class FaceListTest : public GameStartTest, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(FaceListTest, FindsTheFacesAndMakesTheFontsOnTheGothicOne)
{
    const FaceCase& c = GetParam();
    GameApplication& g = game();
    for (const char* face : c.enumerated) {
        // The zeroed structure supplies the terminator: strncpy copies at most LF_FACESIZE - 1 =
        // 31 bytes and adds none itself when the name fills them.
        LOGFONTA font{};
        font.lfCharSet = SHIFTJIS_CHARSET;
        std::strncpy(font.lfFaceName, platform::utf8ToSjis(face).c_str(), LF_FACESIZE - 1);
        // This stands in for the system's enumeration: the callback gets the game through the
        // LPARAM and has to return nonzero, since 0 would end a real enumeration early.
        EXPECT_EQ(GameApplication::enumFontFamilyProc(&font, nullptr, 0, reinterpret_cast<LPARAM>(&g)), 1);
    }
    // The order matters. An empty list first gets its one face, then the indexes are looked up in
    // the finished list, and the fonts are made last because they take their face from the gothic
    // index.
    g.ensureOneFace();
    g.findFaceIndexes();
    g.createFonts();
    std::vector<std::string> kept;
    for (const std::string& face : g.fontFaces) kept.push_back(platform::sjisToUtf8(face));
    EXPECT_EQ(kept, std::vector<std::string>(c.kept.begin(), c.kept.end()));
    EXPECT_EQ(g.gothicFaceIndex, c.gothic);
    EXPECT_EQ(g.minchoFaceIndex, c.mincho);
    for (HFONT font : {g.saveLabelFont, g.saveCommentFont, g.sampleFont}) {
        platform::fonts::FontDescription d;
        ASSERT_TRUE(platform::fonts::describeFont(font, &d));
        // The expected face is read from the kept list by the expected index, so this also ties
        // the font to the list entry and not just to a name.
        EXPECT_EQ(platform::sjisToUtf8(d.requested), c.kept[static_cast<size_t>(c.gothic)]);
    }
    // The loop goes over the addresses of the handles so that the game's own fields can be set to
    // null after the deletion; copies would leave deleted handles in the game.
    for (HFONT* font : {&g.saveLabelFont, &g.saveCommentFont, &g.sampleFont}) {
        DeleteObject(*font);
        *font = nullptr;
    }
}

// The repeated case fixes that a later match replaces an earlier one: the gothic face stands at 0
// and 2 and the result is 2, the mincho face at 1 and 3 gives 3. A face that is not found leaves
// index 0, which is the first face of the list. A list that ends up empty, either from no faces or
// from '@' faces alone, is given one gothic face, so index 0 is valid there too.
INSTANTIATE_TEST_SUITE_P(
    Table, FaceListTest,
    ::testing::Values(
        FaceCase{"GothicAndMinchoFound", {"IPAGothic", "ＭＳ ゴシック", "ＭＳ 明朝"}, {"IPAGothic", "ＭＳ ゴシック", "ＭＳ 明朝"}, 1, 2},
        FaceCase{"ARepeatedFaceTakesTheLaterIndex",
                 {"ＭＳ ゴシック", "ＭＳ 明朝", "ＭＳ ゴシック", "ＭＳ 明朝", "IPAGothic"},
                 {"ＭＳ ゴシック", "ＭＳ 明朝", "ＭＳ ゴシック", "ＭＳ 明朝", "IPAGothic"},
                 2,
                 3},
        FaceCase{"AtSignFacesLeftOut",
                 {"@ＭＳ ゴシック", "ＭＳ ゴシック", "@ＭＳ 明朝", "ＭＳ 明朝"},
                 {"ＭＳ ゴシック", "ＭＳ 明朝"},
                 0,
                 1},
        FaceCase{"WithoutGothicTheFirstFace", {"IPAMincho", "ＭＳ 明朝"}, {"IPAMincho", "ＭＳ 明朝"}, 0, 1},
        FaceCase{"NoFaceAtAllGetsTheGothicFace", {}, {"ＭＳ ゴシック"}, 0, 0},
        FaceCase{"OnlyVerticalFacesGetTheGothicFace", {"@IPAGothic"}, {"ＭＳ ゴシック"}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameStartTest, WithoutAnAcceleratorTableTheKeysHaveNoCommand)
{
    // The fault has to be in place before start(), where the table is created.
    platform::faults::failAlways("CreateAcceleratorTableA");
    harness().start();
    ASSERT_TRUE(harness().runFrames(3));
    EXPECT_EQ(game().accelerators, nullptr);
    harness().keyDown(VK_ESCAPE);
    harness().keyDown('H');
    harness().keyDown(VK_RETURN, true);
    ASSERT_TRUE(harness().runFrames(2));
    // None of the three keys may leave a trace: no message box, no shortcut switch and no change
    // to fullscreen.
    EXPECT_TRUE(harness().boxes().empty());
    EXPECT_EQ(game().shortcutOn, 0);
    EXPECT_EQ(game().fullscreenState, 0);
}

// Writes both system sounds where the game opens them. It has to run before harness().start(),
// because the opens are already in the log after the second frame.
void writeSystemSounds(const testsupport::ScratchDirectory& directory)
{
    const std::string bytes = soundtest::wave(1, 22050, soundtest::ramp(2205));
    directory.write("data/sysse/sysover.wav", bytes);
    directory.write("data/sysse/sysclick.wav", bytes);
}

TEST_F(GameStartTest, TheSoundStartSetsTheCategoriesAndMakesBothSystemSounds)
{
    writeSystemSounds(harness().directory());
    harness().start();
    ASSERT_TRUE(harness().runFrames(2));
    GameApplication& g = game();
    EXPECT_NE(g.soundDevice.directSound, nullptr);
    // The size of DirectSound's DSCAPS, 24 fields of 4 bytes, which the caller has to fill in
    // before GetCaps accepts the structure.
    EXPECT_EQ(g.soundDevice.caps.dwSize, 96u);
    EXPECT_EQ(g.soundDevice.masterVolume, 1.0f);
    struct Expected {
        const char* operation;
        const char* target;
        const char* path;
        int volume;
        float factor;
    };
    // For "category volume" the volume column holds the category and the factor column its level.
    // The sound start sets the categories in the order 1, 2, 0, 3 and opens the two sounds; the
    // boot then sets them again in the order 2, 1, 0, 3. The order of the rows is part of the
    // check.
    const Expected expected[] = {
        {"category volume", "soundDevice", "", 1, 0.9f},
        {"category volume", "soundDevice", "", 2, 0.9f},
        {"category volume", "soundDevice", "", 0, 0.9f},
        {"category volume", "soundDevice", "", 3, 1.0f},
        {"open", "systemSounds[0]", "data/sysse/sysover.wav", 0, 0.0f},
        {"open", "systemSounds[1]", "data/sysse/sysclick.wav", 0, 0.0f},
        // The boot's levels from the settings (here the defaults).
        {"category volume", "soundDevice", "", 2, 0.9f},
        {"category volume", "soundDevice", "", 1, 0.9f},
        {"category volume", "soundDevice", "", 0, 0.9f},
        {"category volume", "soundDevice", "", 3, 1.0f},
    };
    auto calls = harness().soundCalls();
    ASSERT_EQ(calls.size(), std::size(expected));
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].operation, expected[i].operation) << i;
        EXPECT_EQ(calls[i].target, expected[i].target) << i;
        EXPECT_EQ(calls[i].path, expected[i].path) << i;
        EXPECT_EQ(calls[i].volume, expected[i].volume) << i;
        EXPECT_EQ(calls[i].factor, expected[i].factor) << i;
    }
    for (const MultiVoiceSound& sound : g.systemSounds) EXPECT_EQ(sound.count, 10u);
    EXPECT_EQ(g.soundDevice.categoryVolume(SOUND_CATEGORY_VOICE), 1.0f);
    EXPECT_EQ(g.screenMode, SCREEN_LOGO);
}

// The parameter is the name of the platform call that is made to fail.
class SoundFailureTest : public GameStartTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SoundFailureTest, ASilentGameStillReachesTheLogo)
{
    // The files are present on purpose, so that the silence can come from the failing call and not
    // from a missing sound.
    writeSystemSounds(harness().directory());
    platform::faults::failAlways(GetParam());
    harness().start();
    ASSERT_TRUE(harness().runFrames(2));
    GameApplication& g = game();
    EXPECT_EQ(g.screenMode, SCREEN_LOGO);
    EXPECT_EQ(g.screenStep, STEP_BUILD);
    // Nothing but the boot's category levels, which the device keeps without DirectSound.
    for (const auto& call : harness().soundCalls()) EXPECT_EQ(call.operation, "category volume");
    // Neither system sound was opened, so both have no voices, against 10 each after a good start.
    for (const MultiVoiceSound& sound : g.systemSounds) EXPECT_EQ(sound.count, 0u);
    EXPECT_TRUE(harness().boxes().empty());
    // The frame is measured all the same: the windowed switch needs it.
    const auto info = platform::windows::windowInfo(g.window);
    EXPECT_EQ(g.frameSize.width, (info.windowRect.right - info.windowRect.left) - 800);
    EXPECT_EQ(g.frameSize.height, (info.windowRect.bottom - info.windowRect.top) - 600);
    EXPECT_GT(g.frameSize.height, 0);
    // Playing on the silent game does nothing and breaks nothing.
    EXPECT_EQ(g.systemSounds[SYSTEM_SOUND_CLICK].play(0, 0), 0);
    // The silent game also ends normally: its result is 0 and the settings file is written on the
    // way out.
    EXPECT_EQ(harness().finish(), 0);
    EXPECT_TRUE(harness().directory().exists("config/conf.dat"));
}

INSTANTIATE_TEST_SUITE_P(Steps, SoundFailureTest,
                         ::testing::Values("DirectSoundCreate8", "IDirectSound8::SetCooperativeLevel",
                                           "IDirectSound8::GetCaps"),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in the name
                             // of a case, so the colons are dropped: "IDirectSound8::GetCaps"
                             // becomes "IDirectSound8GetCaps".
                             std::string name;
                             for (const char* p = info.param; *p != '\0'; ++p) {
                                 // The cast is needed because isalnum is undefined for negative
                                 // values, which a plain char can hold.
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

}  // namespace
