// UTF-16 text to code page 932 through iconv, and to and from UTF-8.
#include "platform/WideText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A source length of -1 converts up to and including the terminator; an explicit length converts
// just those units and adds no NUL. A takes one byte and the other four characters two each, so
// the text is 9 bytes.
TEST(WideTextTest, ConvertsToCodePage932)
{
    const std::u16string text = u"Aあテスト";
    char out[16] = {};
    int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out, sizeof out, nullptr, nullptr);
    EXPECT_EQ(n, 10);  // the NUL converts too
    // The literal is split after \x83 because the e that follows is a hex digit and would be read
    // into the escape.
    EXPECT_EQ(std::string(out), "A\x82\xA0\x83" "e\x83X\x83g");
    EXPECT_EQ(WideCharToMultiByte(932, 0, text.c_str(), static_cast<int>(text.size()), out, sizeof out, nullptr,
                                  nullptr),
              9);
}

TEST(WideTextTest, SizeQueryAndShortBuffer)
{
    const std::u16string text = u"あい";
    // With no output buffer the call returns the bytes needed: two characters of two bytes, plus
    // the NUL.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr), 5);
    char out[4] = {'Z', 'Z', 'Z', 'Z'};
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out, sizeof out, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(65001, 0, text.c_str(), -1, out, sizeof out, nullptr, nullptr), 0);
}

TEST(WideTextTest, MissingCharactersBecomeTheDefault)
{
    const std::u16string text = u"a\u00E9b\U0001F600c";  // é and an emoji are not in code page 932
    char out[16] = {};
    BOOL used = FALSE;
    int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out, sizeof out, nullptr, &used);
    // The emoji is two UTF-16 units but yields one default character.
    EXPECT_EQ(std::string(out), "a?b?c");
    EXPECT_EQ(n, 6);
    EXPECT_EQ(used, TRUE);
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out, sizeof out, "*", &used);
    EXPECT_EQ(std::string(out), "a*b*c");
    WideCharToMultiByte(CP_ACP, 0, u"abc", -1, out, sizeof out, nullptr, &used);
    EXPECT_EQ(used, FALSE);
}

TEST(WideTextTest, Utf8RoundTrip)
{
    EXPECT_EQ(platform::utf8ToWide("Aあ\U0001F600"), u"Aあ\U0001F600");
    EXPECT_EQ(platform::wideToUtf8(u"Aあ\U0001F600"), "Aあ\U0001F600");
    // 0xFF cannot occur in UTF-8; it becomes one U+FFFD and the text after it survives.
    EXPECT_EQ(platform::utf8ToWide("a\xFF" "b"), u"a\uFFFDb");
}

}  // namespace
