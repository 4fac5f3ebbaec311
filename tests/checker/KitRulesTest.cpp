// The kit's two naming rules: the directory with its separator, and the
// single-instance name made from the program's path.
#include "platform/GameKit.h"
#include "platform/ShiftJis.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Both tables share this row type. gtest builds the test name from label, so each label must be
// unique in its table and hold letters, digits or underscores alone.
struct RuleCase {
    const char* label;
    std::string given;
    std::string expected;
};

// gtest finds this by argument-dependent lookup, so a failing case prints its label instead of the
// raw bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* out) { *out << c.label; }

// The literals here are UTF-8 while the rules work on Shift-JIS bytes, so 表 has to be converted
// before it can stand for the two-byte case.
std::string sjis(const char* utf8) { return platform::utf8ToSjis(utf8); }

class CurrentDirectoryRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(CurrentDirectoryRule, AppendsASlashUnlessASeparatorEndsIt)
{
    EXPECT_EQ(gamekit::withTrailingSeparator(GetParam().given), GetParam().expected);
}

// The last character decides, not the last byte. A separator already there is kept as it is, an
// added one is a forward slash even after a Windows path, and an empty directory stays empty
// instead of turning into the root "/".
INSTANTIATE_TEST_SUITE_P(
    Table, CurrentDirectoryRule,
    ::testing::Values(RuleCase{"plain", "/home/player/game", "/home/player/game/"},
                      RuleCase{"slash", "/home/player/game/", "/home/player/game/"},
                      RuleCase{"root", "/", "/"},
                      RuleCase{"backslash", "C:\\Games\\Velmora\\", "C:\\Games\\Velmora\\"},
                      RuleCase{"windowsWithout", "C:\\Games\\Velmora", "C:\\Games\\Velmora/"},
                      RuleCase{"single", "a", "a/"},
                      // 表 is 0x95 0x5C: its second byte is not a backslash.
                      RuleCase{"trailByte", "/data/" + sjis("表"), "/data/" + sjis("表") + "/"},
                      RuleCase{"twoByteThenSlash", "/data/" + sjis("表") + "/", "/data/" + sjis("表") + "/"},
                      RuleCase{"twoByteThenBackslash", "/data/" + sjis("表") + "\\", "/data/" + sjis("表") + "\\"},
                      // A lead byte alone at the end is a character by itself.
                      RuleCase{"loneLeadByte", std::string("/data/\x95"), std::string("/data/\x95/")},
                      RuleCase{"empty", "", ""}),
    [](const ::testing::TestParamInfo<RuleCase>& testInfo) { return std::string(testInfo.param.label); });

class InstanceNameRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(InstanceNameRule, EveryBackslashBecomesAQuestionMark)
{
    EXPECT_EQ(gamekit::instanceNameForPath(GetParam().given.c_str()), GetParam().expected);
}

// Forward slashes and question marks pass through, so the name cannot be turned back into a path:
// "C:\a?b" and "C:\a\b" both give "C:?a?b".
INSTANTIATE_TEST_SUITE_P(
    Table, InstanceNameRule,
    ::testing::Values(RuleCase{"windowsPath", "C:\\Games\\Velmora\\dxcheck.exe", "C:?Games?Velmora?dxcheck.exe"},
                      RuleCase{"linuxPath", "/opt/velmora/dxcheck", "/opt/velmora/dxcheck"},
                      RuleCase{"mixed", "/opt\\velmora/dx\\check", "/opt?velmora/dx?check"},
                      RuleCase{"doubled", "\\\\server\\share", "??server?share"},
                      RuleCase{"trailByte", "C:\\" + sjis("表") + "\\dxcheck.exe",
                               "C:?" + sjis("表") + "?dxcheck.exe"},
                      RuleCase{"questionMarkKept", "C:\\a?b", "C:?a?b"},
                      RuleCase{"empty", "", ""}),
    [](const ::testing::TestParamInfo<RuleCase>& testInfo) { return std::string(testInfo.param.label); });

// Null needs its own test because RuleCase::given is a std::string, which cannot hold a null
// pointer.
TEST(InstanceNameRuleNull, ANullPathIsEmpty) { EXPECT_EQ(gamekit::instanceNameForPath(nullptr), ""); }

}  // namespace
