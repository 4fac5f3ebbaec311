#include "platform/FaultRegistry.h"
#include "platform/MessageBox.h"
#include "platform/ShiftJis.h"
#include "platform/TimeServices.h"
#include "tests/support/PlatformFixture.h"

#include <gtest/gtest.h>

namespace {

class TestControlsTest : public testsupport::PlatformFixture {};

TEST_F(TestControlsTest, FaultsFailTheNthCallOrEveryCall)
{
    using namespace platform::faults;
    failNth("Point", 3, 42);
    long code = 0;
    EXPECT_FALSE(hit("Point", &code));
    EXPECT_FALSE(hit("Point", &code));
    EXPECT_TRUE(hit("Point", &code));
    EXPECT_EQ(code, 42);
    EXPECT_FALSE(hit("Point", &code));
    failAlways("Other");
    EXPECT_TRUE(hit("Other"));
    EXPECT_TRUE(hit("Other"));
    clear("Other");
    EXPECT_FALSE(hit("Other"));
}

TEST_F(TestControlsTest, VirtualClockDrivesEveryTimer)
{
    LARGE_INTEGER f;
    LARGE_INTEGER a;
    LARGE_INTEGER b;
    ASSERT_TRUE(QueryPerformanceFrequency(&f));
    QueryPerformanceCounter(&a);
    DWORD ms = timeGetTime();
    Sleep(16);
    QueryPerformanceCounter(&b);
    EXPECT_EQ(b.QuadPart - a.QuadPart, f.QuadPart * 16 / 1000);
    EXPECT_EQ(timeGetTime() - ms, 16u);
    platform::clock::advanceMilliseconds(1000);
    EXPECT_EQ(timeGetTime() - ms, 1016u);
    EXPECT_EQ(platform::clock::sleepCount(), 1u);
    EXPECT_EQ(platform::clock::sleptMilliseconds(), 16u);
}

TEST_F(TestControlsTest, MessageBoxesAreLoggedAndAnsweredFromTheScript)
{
    platform::msgbox::queueAnswer(IDNO);
    const char* question = platform::sjisText("終了しますか？");
    EXPECT_EQ(MessageBoxA(nullptr, question, platform::sjisText("終了確認"), MB_YESNO | MB_ICONQUESTION), IDNO);
    // Without a scripted answer, the default button.
    EXPECT_EQ(MessageBoxA(nullptr, question, "x", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, question, "x", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "ok", nullptr, MB_OK), IDOK);
    auto log = platform::msgbox::log();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].text, "終了しますか？");
    EXPECT_EQ(log[0].caption, "終了確認");
    EXPECT_EQ(log[0].flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(log[0].answer, IDNO);
    EXPECT_EQ(log[3].caption, "Error");
}

TEST_F(TestControlsTest, ShiftJisConversionUsesCodePage932)
{
    // 0x5C stays a backslash, and the wave dash of code page 932 converts.
    EXPECT_EQ(platform::sjisToUtf8("a\\b"), "a\\b");
    EXPECT_EQ(platform::sjisToUtf8("\x82\xa0\x81\x60"), "あ～");
    EXPECT_EQ(platform::utf8ToSjis("表"), "\x95\x5c");
    EXPECT_EQ(platform::sjisToUtf8(platform::utf8ToSjis("ＭＳ ゴシック")), "ＭＳ ゴシック");
    // A lone lead byte at the end does not convert and is not read past.
    EXPECT_EQ(platform::sjisToUtf8("ab\x82"), "ab?");
    // A UTF-8 literal becomes its code-page-932 bytes, converted once: every
    // call gives the same text at the same address.
    const char* caption = platform::sjisText("エラー");
    EXPECT_STREQ(caption, "\x83\x47\x83\x89\x81\x5b");
    EXPECT_EQ(platform::sjisText("エラー"), caption);
    EXPECT_STREQ(platform::sjisText("ok"), "ok");
}

}  // namespace
