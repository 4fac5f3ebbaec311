// Parser results become script errors; an error's report names its line.
#include "script/ScriptError.h"

#include "platform/MessageBox.h"
#include "platform/ShiftJis.h"
#include "script/ScriptContext.h"
#include "tests/support/PlatformFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// One parser result and the script error it must become. The flag numeric chooses between
// numberArgumentError and stringArgumentError, since the same result means different things for
// the two.
struct MappingRow {
    const char* name;
    bool numeric;
    int result;
    int error;
};

// GoogleTest finds this by argument lookup and prints the row's name in a failure instead of the
// raw bytes of the struct.
void PrintTo(const MappingRow& row, std::ostream* os) { *os << row.name; }

// The two parsers share result numbers but not meanings: -1 is ERR_STRING_NOT_FOUND for a string
// and ERR_PARAM_NOT_FOUND for a number. Results of zero or more are no error, so an empty string
// with result 0 passes.
const MappingRow kMappingRows[] = {
    {"StringNoQuote", false, -1, ERR_STRING_NOT_FOUND},
    {"StringNotClosed", false, -2, ERR_QUOTE_NOT_CLOSED},
    {"StringTooLong", false, -3, ERR_BUFFER_OVER},
    {"StringBracket", false, -4, ERR_FORMAT},
    {"StringRead", false, 3, ERR_NONE},
    {"StringEmpty", false, 0, ERR_NONE},
    {"NumberAbsentRequired", true, -1, ERR_PARAM_NOT_FOUND},
    {"NumberNotTerminated", true, -2, ERR_PARAM_UNPARSABLE},
    {"NumberThree", true, -3, ERR_NO_PARAM},
    {"NumberBracket", true, -4, ERR_STACK_OVER},
    {"NumberFive", true, -5, ERR_STACK_UNDER},
    {"NumberDivision", true, -6, ERR_BAD_EXPRESSION},
    {"NumberRemainder", true, -7, ERR_DIV_ZERO},
    {"NumberNegative", true, 2, ERR_NONE},
};

class ArgumentErrorTest : public ::testing::TestWithParam<MappingRow> {};

TEST_P(ArgumentErrorTest, MapsTheResult)
{
    const MappingRow& row = GetParam();
    EXPECT_EQ(row.numeric ? numberArgumentError(row.result) : stringArgumentError(row.result), row.error);
}

// The lambda names each test after its row, so names must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Rows, ArgumentErrorTest, ::testing::ValuesIn(kMappingRows),
                         [](const ::testing::TestParamInfo<MappingRow>& info) { return std::string(info.param.name); });

class ScriptErrorReportTest : public testsupport::PlatformFixture {};

TEST_F(ScriptErrorReportTest, KeepsTheFirstErrorOfTheCall)
{
    // raise takes the line number from the context at the moment of the call, so the test moves
    // lineNumber between the two errors to tell them apart.
    ScriptContext context(nullptr, "a", "a", SCRIPT_TOP, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
    ScriptCallError error;
    context.lineNumber = 12;
    error.raise(context, ERR_DIV_ZERO);
    context.lineNumber = 13;
    error.raise(context, ERR_FORMAT);
    EXPECT_EQ(error.lineNumber, 12);
    EXPECT_EQ(error.code, ERR_DIV_ZERO);
    error.clear();
    EXPECT_FALSE(error.failed());
}

TEST_F(ScriptErrorReportTest, ShowsTheLineAndTheMessage)
{
    // Each error is a line number, a code and a name. The name shows up only in the undefined
    // variable's message, where "v" appears in brackets.
    const std::vector<std::pair<ScriptCallError, std::string>> cases = {
        {{7, ERR_STRING_NOT_FOUND, ""}, "7行目：文字列が見つかりません。「\"」で文字列を囲んでいない可能性があります\n"},
        {{1, ERR_QUOTE_NOT_CLOSED, ""}, "1行目：「\"」が閉じられていない可能性があります。\n"},
        {{30, ERR_DIV_ZERO, ""}, "30行目：(DIV/0)が発生しました。(０で割ることはできません)\n"},
        {{2, ERR_VARIABLE_UNDEFINED, "v"}, "2行目：定義されていない変数(v)は使用できません\n"},
    };
    for (const auto& [error, text] : cases) {
        // scriptErrorText gives Shift-JIS while the box log keeps UTF-8, so the expected text is
        // converted here and compared as it is in the loop below.
        EXPECT_EQ(scriptErrorText(error), platform::utf8ToSjis(text));
        reportScriptError(error);
    }
    const std::vector<platform::msgbox::Entry> boxes = platform::msgbox::log();
    // The count is asserted, not just expected, because the loop indexes boxes by the position in
    // cases.
    ASSERT_EQ(boxes.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(boxes[i].text, cases[i].second);
        EXPECT_EQ(boxes[i].caption, "スクリプトエラー");
        EXPECT_EQ(boxes[i].owner, nullptr);
        EXPECT_EQ(boxes[i].flags, MB_OK);
    }
}

}  // namespace
