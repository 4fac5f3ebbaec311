// The Shift-JIS module: the two lead-byte ranges and the parts of a path.
#include "platform/ShiftJis.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include <unistd.h>

namespace {

// Checks the Shift-JIS helpers with two tables of cases, each fed row by row to a parameterized
// test, and two plain tests. The first table pins the edges of the lead-byte ranges, and a sweep
// over the byte values then compares the two predicates with each other. The second table splits
// paths into directory and file, where a backslash byte may be half of a character. The last test
// compares the program's directory with one worked out from the running executable.
struct LeadCase {
    const char* name;
    unsigned char byte;
    bool character;  // 0x81-0x9F, 0xE0-0xFC
    bool to0xFE;     // 0x81-0x9F, 0xE0-0xFE
};

const LeadCase kLeadCases[] = {
    {"Nul", 0x00, false, false},        {"Backslash", 0x5C, false, false}, {"Below", 0x80, false, false},
    {"FirstLead", 0x81, true, true},    {"LastLowLead", 0x9F, true, true}, {"HalfWidthKana", 0xA0, false, false},
    {"LastKana", 0xDF, false, false},   {"FirstHighLead", 0xE0, true, true}, {"LastCharacterLead", 0xFC, true, true},
    {"Fd", 0xFD, false, true},          {"Fe", 0xFE, false, true},         {"Ff", 0xFF, false, false},
};

// GoogleTest finds this overload through the argument's type and prints the row's name when a test
// fails, instead of the raw bytes of the struct.
void PrintTo(const LeadCase& c, std::ostream* out) { *out << c.name; }

class LeadByteTest : public ::testing::TestWithParam<LeadCase> {};

TEST_P(LeadByteTest, RangesSayWhichIsWhich)
{
    const LeadCase& c = GetParam();
    EXPECT_EQ(sjis::isCharacterLead(c.byte), c.character);
    EXPECT_EQ(sjis::isCharacterLeadTo0xFE(c.byte), c.to0xFE);
}

// The row's name becomes part of the test's name, so names must be unique within the table and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Bytes, LeadByteTest, ::testing::ValuesIn(kLeadCases),
                         [](const ::testing::TestParamInfo<LeadCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

TEST(LeadByteRanges, DifferOnlyAtFdAndFe)
{
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // never end.
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        if (b == 0xFD || b == 0xFE) continue;
        EXPECT_EQ(sjis::isCharacterLead(byte), sjis::isCharacterLeadTo0xFE(byte)) << b;
    }
}

// In every row directory followed by file gives path again: the separator stays with the directory
// and no byte is lost.
struct PathCase {
    const char* name;
    const char* path;
    sjis::Separators separators;
    const char* directory;
    const char* file;
};

// Literals such as "\x83\x5C" "b" are split because a hex escape takes in every hex digit after
// it, and b is one.
const PathCase kPathCases[] = {
    {"Plain", "data\\bg\\room.png", sjis::Separators::Backslash, "data\\bg\\", "room.png"},
    {"NoSeparator", "room.png", sjis::Separators::Backslash, "", "room.png"},
    {"Empty", "", sjis::Separators::Backslash, "", ""},
    {"TrailingSeparator", "dir\\", sjis::Separators::Backslash, "dir\\", ""},
    {"SlashIsACharacter", "data/bg/room.png", sjis::Separators::Backslash, "", "data/bg/room.png"},
    {"SlashSeparates", "data/bg/room.png", sjis::Separators::BackslashOrSlash, "data/bg/", "room.png"},
    {"MixedLastWins", "data\\bg/room.png", sjis::Separators::BackslashOrSlash, "data\\bg/", "room.png"},
    // 0x83 0x5C is a katakana whose trail byte is a backslash.
    {"TrailByteBackslash", "dir\\\x83\x5C", sjis::Separators::Backslash, "dir\\", "\x83\x5C"},
    {"OnlyATrailByte", "\x83\x5C", sjis::Separators::BackslashOrSlash, "", "\x83\x5C"},
    {"TrailAfterSlash", "a/\x83\x5C" "b", sjis::Separators::BackslashOrSlash, "a/", "\x83\x5C" "b"},
    // 0xFD leads nothing here: the backslash after it separates.
    {"FdIsNoLead", "a\xFD\\b", sjis::Separators::Backslash, "a\xFD\\", "b"},
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

class PathPartsTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathPartsTest, DirectoryAndFileParts)
{
    const PathCase& c = GetParam();
    EXPECT_EQ(sjis::directoryPart(c.path, c.separators), c.directory);
    EXPECT_EQ(sjis::fileNamePart(c.path, c.separators), c.file);
    const std::string directory = c.directory;
    // The directory ends with its separator, so the last index is the one expected: "data\\bg\\"
    // has 8 bytes and gives 7. An empty directory means that no separator was found.
    EXPECT_EQ(sjis::lastSeparator(c.path, c.separators),
              directory.empty() ? std::string::npos : directory.size() - 1);
}

INSTANTIATE_TEST_SUITE_P(Paths, PathPartsTest, ::testing::ValuesIn(kPathCases),
                         [](const ::testing::TestParamInfo<PathCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

TEST(ProgramDirectoryTest, IsTheProgramFilesDirectoryWithBackslashes)
{
    char host[4096] = {};
    // readlink writes no terminating zero and returns the length, which is why the string is built
    // from n.
    ssize_t n = readlink("/proc/self/exe", host, sizeof host - 1);
    ASSERT_GT(n, 0);
    std::string expected(host, static_cast<size_t>(n));
    // Cuts after the last slash and keeps it, so "/a/bin/test" becomes "/a/bin/".
    expected.resize(expected.rfind('/') + 1);
    for (char& c : expected) {
        if (c == '/') c = '\\';
    }
    const std::string directory = sjis::programDirectory();
    EXPECT_EQ(directory, platform::utf8ToSjis(expected));
    EXPECT_EQ(directory.find('/'), std::string::npos);
    EXPECT_EQ(directory.back(), '\\');
}

}  // namespace
