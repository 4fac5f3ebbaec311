#include "frame/ShiftJisText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ReplaceCase {
    std::string text;
    std::string pattern;
    std::string replacement;
    std::string expected;
};

TEST(ShiftJisTextTest, ReplaceAllKeepsTwoByteCharactersWhole)
{
    const ReplaceCase cases[] = {
        {"a b\tc", " ", "", "ab\tc"},
        {"ab\tc", "\t", "", "abc"},
        // The trail byte 0x5C of this character is not a backslash.
        {"\x95\x5c" "a\\b", "\\", "/", "\x95\x5c" "a/b"},
        // A two-byte pattern matches the whole character only.
        {"\x82\xa0x\x82\xa0", "\x82\xa0", "-", "-x-"},
        // Two ASCII bytes never match.
        {"abab", "ab", "", "abab"},
        // A one-byte pattern never matches a trail byte.
        {"\x83\x41" "A", "A", "", "\x83\x41"},
        // A lead byte at the very end stands alone; nothing is read past it.
        {"x \x82", " ", "", "x\x82"},
        {"\x82", "\x82", "", ""},
        // Lead bytes end at 0xFC here: 0xFC takes the space as its trail byte,
        // 0xFD and 0xFE are characters by themselves (isLeadByte differs).
        {"\xFC a", " ", "", "\xFC a"},
        {"\xFD a", " ", "", "\xFD" "a"},
        {"\xFE a", " ", "", "\xFE" "a"},
        {"\xFE\xFD", "\xFD", "", "\xFE"},
    };
    for (const ReplaceCase& c : cases) {
        std::string buffer = c.text;
        buffer.resize(c.text.size() + 8, '\0');
        EXPECT_EQ(replaceAll(buffer.data(), c.pattern.c_str(), c.replacement.c_str()), 0) << c.text;
        EXPECT_STREQ(buffer.c_str(), c.expected.c_str()) << c.text;
    }
}

TEST(ShiftJisTextTest, ReplaceAllOnEmptyTextReturnsOne)
{
    char text[4] = "";
    EXPECT_EQ(replaceAll(text, " ", ""), 1);
    EXPECT_STREQ(text, "");
}

TEST(ShiftJisTextTest, CharacterClasses)
{
    EXPECT_TRUE(isAlphanumeric('a'));
    EXPECT_TRUE(isAlphanumeric('Z'));
    EXPECT_TRUE(isAlphanumeric('7'));
    EXPECT_FALSE(isAlphanumeric('_'));
    EXPECT_FALSE(isAlphanumeric(static_cast<char>(0xC1)));
    for (int b : {0x80, 0xA0, 0xDF, 0xFF, 0x5C, 0x00}) EXPECT_FALSE(isLeadByte(static_cast<unsigned char>(b))) << b;
    for (int b : {0x81, 0x9F, 0xE0, 0xFC, 0xFD, 0xFE}) EXPECT_TRUE(isLeadByte(static_cast<unsigned char>(b))) << b;
}

}  // namespace
