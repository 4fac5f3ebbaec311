// The installed DirectX: the naming table by version and revision words, the
// version text, and the check against a required version with its message.
#include "checker/SystemInfo.h"
#include "platform/ShiftJis.h"
#include "tests/checker/CheckerTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using checkertest::Box;

class DirectXVersionTest : public checkertest::CheckerFixture {};

// The three words the setup library reports, and the name, numbers and text that SystemInfo must
// derive from them.
struct NamingCase {
    const char* label;
    WORD major;
    WORD revisionHigh;
    WORD revisionLow;
    const char* name;
    int minor;
    // 0 when the version has no letter, and 'x' together with minor -1 when the major version is
    // not in the naming table.
    char letter;
    // "4.", the major version in two digits, then both revision words in four digits each: 9, 0,
    // 904 gives "4.09.0000.0904".
    const char* text;
};

void PrintTo(const NamingCase& c, std::ostream* os) { *os << c.label; }

class DirectXNamingTest : public DirectXVersionTest, public ::testing::WithParamInterface<NamingCase> {};

TEST_P(DirectXNamingTest, NameMinorLetterAndText)
{
    const NamingCase& c = GetParam();
    setup->set(c.major, c.revisionHigh, c.revisionLow);
    checker::SystemInfo info;
    // 0 is returned for major versions outside the naming table as well, so the result does not
    // tell whether the version was recognised.
    EXPECT_EQ(info.directXVersion(), 0);
    EXPECT_STREQ(info.directXName, c.name);
    EXPECT_EQ(info.directXMajor, c.major);
    EXPECT_EQ(info.directXMinor, c.minor);
    EXPECT_EQ(info.directXLetter, c.letter);
    EXPECT_STREQ(info.directXVersionText, c.text);
}

// The rows sit on both sides of each limit. For version 6, low word 435 is still 6.0 and 436 is
// 6.1, and just 518 carries the letter a, since 519 is plain 6.1 again. For version 7 a high word
// of 1 gives 7.1 even with low word 716, which otherwise means 7.0a. For version 9, both 903 and
// 905 are "9.0c(higher)" with minor 1 and no letter. Majors 4 and 10 take their name from the
// major and high words, so 10, 2, 7 is "DirectX10.2".
INSTANTIATE_TEST_SUITE_P(
    Table, DirectXNamingTest,
    ::testing::Values(NamingCase{"Five", 5, 0, 0, "DirectX5.0", 0, 0, "4.05.0000.0000"},
                      NamingCase{"Six435", 6, 0, 435, "DirectX6.0", 0, 0, "4.06.0000.0435"},
                      NamingCase{"Six436", 6, 0, 436, "DirectX6.1", 1, 0, "4.06.0000.0436"},
                      NamingCase{"Six517", 6, 1, 517, "DirectX6.1", 1, 0, "4.06.0001.0517"},
                      NamingCase{"Six518", 6, 0, 518, "DirectX6.1a", 1, 'a', "4.06.0000.0518"},
                      NamingCase{"Six519", 6, 0, 519, "DirectX6.1", 1, 0, "4.06.0000.0519"},
                      NamingCase{"SevenHigh1Low716", 7, 1, 716, "DirectX7.1", 1, 0, "4.07.0001.0716"},
                      NamingCase{"Seven715", 7, 0, 715, "DirectX7.0", 0, 0, "4.07.0000.0715"},
                      NamingCase{"Seven716", 7, 0, 716, "DirectX7.0a", 0, 'a', "4.07.0000.0716"},
                      NamingCase{"Eight", 8, 0, 400, "DirectX8.0", 0, 0, "4.08.0000.0400"},
                      NamingCase{"EightHigh1", 8, 1, 810, "DirectX8.1", 1, 0, "4.08.0001.0810"},
                      NamingCase{"Nine900", 9, 0, 900, "DirectX9.0", 0, 0, "4.09.0000.0900"},
                      NamingCase{"Nine901", 9, 0, 901, "DirectX9.0a", 0, 'a', "4.09.0000.0901"},
                      NamingCase{"Nine902", 9, 0, 902, "DirectX9.0b", 0, 'b', "4.09.0000.0902"},
                      NamingCase{"Nine903", 9, 0, 903, "DirectX9.0c(higher)", 1, 0, "4.09.0000.0903"},
                      NamingCase{"Nine904", 9, 0, 904, "DirectX9.0c", 0, 'c', "4.09.0000.0904"},
                      NamingCase{"Nine905", 9, 0, 905, "DirectX9.0c(higher)", 1, 0, "4.09.0000.0905"},
                      NamingCase{"Ten", 10, 0, 0, "DirectX10.0", -1, 'x', "4.10.0000.0000"},
                      NamingCase{"TenHigh2", 10, 2, 7, "DirectX10.2", -1, 'x', "4.10.0002.0007"},
                      NamingCase{"Four", 4, 0, 0, "DirectX4.0", -1, 'x', "4.04.0000.0000"}),
    [](const ::testing::TestParamInfo<NamingCase>& param) { return std::string(param.param.label); });

TEST_F(DirectXVersionTest, TheTextIsRebuiltOnEveryCall)
{
    checker::SystemInfo info;  // gathering asked once already
    EXPECT_STREQ(info.directXVersionText, "4.09.0000.0904");
    // Asking again with unchanged facts would show a text that was appended to instead of rebuilt.
    info.directXVersion();
    EXPECT_STREQ(info.directXName, "DirectX9.0c");
    EXPECT_STREQ(info.directXVersionText, "4.09.0000.0904");
    // The object sees the new facts at the next directXVersion() call, and both name and text must
    // follow them.
    setup->set(8, 1, 881);
    info.directXVersion();
    EXPECT_STREQ(info.directXName, "DirectX8.1");
    EXPECT_STREQ(info.directXVersionText, "4.08.0001.0881");
}

TEST_F(DirectXVersionTest, ASetupLibraryThatCannotTellGivesVersionZero)
{
    // Without an answer the words count as zero, and the text starts with "0." instead of "4.".
    // The minor version is -1, as for other majors outside the naming table.
    setup->answers = false;
    checker::SystemInfo info;
    EXPECT_STREQ(info.directXName, "DirectX0.0");
    EXPECT_EQ(info.directXMajor, 0);
    EXPECT_EQ(info.directXMinor, -1);
    EXPECT_STREQ(info.directXVersionText, "0.00.0000.0000");
}

// An installed version, the version asked for, and the outcome. A required letter of 0 asks for
// none, and the message then names the version without one, as in "9.0".
struct RequirementCase {
    const char* label;
    WORD major;
    WORD revisionHigh;
    WORD revisionLow;
    int requiredMajor;
    int requiredMinor;
    char requiredLetter;
    // 0 when the installed version suffices, 2 when it is too old.
    int result;
    // The installed and required versions the message names (none when the check passes).
    const char* installedText;
    const char* requiredText;
};

void PrintTo(const RequirementCase& c, std::ostream* os) { *os << c.label; }

class DirectXRequirementTest : public DirectXVersionTest, public ::testing::WithParamInterface<RequirementCase> {};

TEST_P(DirectXRequirementTest, ComparesAndTellsTheUser)
{
    const RequirementCase& c = GetParam();
    setup->set(c.major, c.revisionHigh, c.revisionLow);
    checker::SystemInfo info;
    EXPECT_EQ(info.checkDirectX(c.requiredMajor, c.requiredMinor, c.requiredLetter), c.result);
    auto log = checkertest::boxes();
    // A null text marks a passing row: no box may appear, and the check must have gone on to
    // collect from DxDiag once and settle on the HAL device.
    if (c.installedText == nullptr) {
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(info.deviceType, D3DDEVTYPE_HAL);
        EXPECT_EQ(dxdiag->collections, 1);
    } else {
        // An ASSERT, so that log[0] is not read from an empty list.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], (Box{checkertest::sjis::directXMessage(c.installedText, c.requiredText),
                               checkertest::sjis::kDirectXCaption, MB_ICONERROR}));
        // Nothing further is asked once the version is too old.
        EXPECT_EQ(dxdiag->collections, 0);
        EXPECT_TRUE(adapterFacts->capsQueries.empty());
        // -1 is the value before a device type has been chosen.
        EXPECT_EQ(info.deviceType, -1);
    }
}

// Major, minor and letter count in that order. 6.1a fails against 7.0a although its minor is
// higher, while 7.1 passes without a letter because its minor already exceeds 0. With equal
// numbers the letter decides: no letter is below 'a', and 'c' satisfies 'b'. Version 10 passes on
// its major alone, despite its minor of -1. Version 4 also has minor -1, yet the message must call
// it "4.0".
INSTANTIATE_TEST_SUITE_P(
    Table, DirectXRequirementTest,
    ::testing::Values(RequirementCase{"Installed70", 7, 0, 700, 7, 0, 'a', 2, "7.0", "7.0a"},
                      RequirementCase{"Installed61a", 6, 0, 518, 7, 0, 'a', 2, "6.1a", "7.0a"},
                      RequirementCase{"InstalledMajor4", 4, 0, 0, 7, 0, 'a', 2, "4.0", "7.0a"},
                      RequirementCase{"Installed70a", 7, 0, 716, 7, 0, 'a', 0, nullptr, nullptr},
                      RequirementCase{"Installed71", 7, 1, 716, 7, 0, 'a', 0, nullptr, nullptr},
                      RequirementCase{"Installed81", 8, 1, 810, 7, 0, 'a', 0, nullptr, nullptr},
                      RequirementCase{"Installed10", 10, 0, 0, 7, 0, 'a', 0, nullptr, nullptr},
                      RequirementCase{"Installed90cFor90b", 9, 0, 904, 9, 0, 'b', 0, nullptr, nullptr},
                      RequirementCase{"Installed90aFor90c", 9, 0, 901, 9, 0, 'c', 2, "9.0a", "9.0c"},
                      RequirementCase{"Installed81ForNineWithoutLetter", 8, 1, 810, 9, 0, 0, 2, "8.1", "9.0"}),
    [](const ::testing::TestParamInfo<RequirementCase>& param) { return std::string(param.param.label); });

TEST_F(DirectXVersionTest, CheckAsksTheSetupLibraryAgain)
{
    checker::SystemInfo info;
    // The object was created while 9.0c was installed. A check that relied on the version gathered
    // then would pass with 0, so the result 2 proves a fresh query.
    setup->set(7, 0, 700);
    EXPECT_EQ(info.checkDirectX(7, 0, 'a'), 2);
    EXPECT_STREQ(info.directXName, "DirectX7.0");
}

}  // namespace
