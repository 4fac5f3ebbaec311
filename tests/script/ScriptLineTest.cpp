// Spaces and tabs leave a script line as whole characters do: the one pass
// gives what replacing every tab and then every space by nothing gives.
#include "script/ScriptLine.h"

#include "frame/ShiftJisText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

namespace {

// A line as the script holds it and what must be left of it. The rows serve both tests below.
struct SpacesRow {
    const char* name;
    std::string line;
    std::string expected;
};

void PrintTo(const SpacesRow& row, std::ostream* os) { *os << row.name; }

// A lead byte takes the next byte with it, whatever that is: after 81 a space stays. In "\xFC  "
// the first space belongs to FC and the second goes. FD, A0 and 80 lead nothing, so the spaces
// after them all go.
const SpacesRow kSpacesRows[] = {
    {"Empty", "", ""},
    {"Command", "#VarNum \"a\",\t1 ;\r\n", "#VarNum\"a\",1;\r\n"},
    {"OnlyBlanks", " \t \t", ""},
    {"LeadTakesSpace", "a\x81 b", "a\x81 b"},
    {"LeadTakesTab", "\x82\tc d", "\x82\tcd"},
    {"LeadAtEnd", "x \xE0", "x\xE0"},
    {"UpperLead", "\xFC  ", "\xFC "},
    {"NotLead", "\xFD \xA0 \x80 ", "\xFD\xA0\x80"},
    {"TabBeforeLead", "\t\x81 ", "\x81 "},
    {"Kanji", "\x93\xFA \x96\x7B", "\x93\xFA\x96\x7B"},
};

class RemoveSpaces : public ::testing::TestWithParam<SpacesRow> {};

TEST_P(RemoveSpaces, KeepsWholeCharacters)
{
    const SpacesRow& row = GetParam();
    char line[kScriptLineSize] = {};
    // Copying one byte less than the size into a zeroed buffer leaves the terminator in place for
    // a row of any length.
    std::strncpy(line, row.line.c_str(), sizeof line - 1);
    removeSpaces(line);
    EXPECT_EQ(std::string(line), row.expected);
}

TEST_P(RemoveSpaces, AgreesWithReplacingTabsThenSpaces)
{
    const SpacesRow& row = GetParam();
    char line[kScriptLineSize] = {};
    char twice[kScriptLineSize] = {};
    std::strncpy(line, row.line.c_str(), sizeof line - 1);
    std::strncpy(twice, row.line.c_str(), sizeof twice - 1);
    removeSpaces(line);
    // The slower way, tabs first and then spaces, is the reference here, so this test does not
    // rely on the expected column of the rows.
    replaceAll(twice, "\t", "");
    replaceAll(twice, " ", "");
    EXPECT_STREQ(line, twice);
}

INSTANTIATE_TEST_SUITE_P(Lines, RemoveSpaces, ::testing::ValuesIn(kSpacesRows),
                         [](const ::testing::TestParamInfo<SpacesRow>& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
