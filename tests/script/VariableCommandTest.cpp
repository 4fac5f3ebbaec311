// "VarStr", "VarNum", "VarSet", "CGFlag", "SCEFlag" and "HlmFlag" run on
// command lines the way the interpreter runs them.
#include "script/VariableCommands.h"

#include "platform/ShiftJis.h"
#include "script/CommandRecord.h"
#include "script/ScriptCommand.h"
#include "script/ScriptContext.h"
#include "script/VariableStore.h"
#include "tests/support/ScriptHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Gives each test a fresh context over the harness's variable store and session. runLine passes
// one line as a call of its own, while runCall passes several lines as a single call; the
// difference matters for parameter numbering and for what an error or HlmFlag cuts off.
class VariableCommandTest : public testsupport::ScriptHarness {
protected:
    void SetUp() override
    {
        ScriptHarness::SetUp();
        context = makeContext();
    }

    ScriptContext* context = nullptr;
};

// ---- variables ----

struct VariableRow {
    const char* name;
    std::vector<std::string> setup;  // lines run first, one call each
    std::string line;
    int error;  // the call's error, 0 for none
    // The full contents expected after the call, in order of definition, including what the setup
    // lines left behind.
    std::vector<std::pair<std::string, std::string>> strings;
    std::vector<std::pair<std::string, double>> numbers;
};

void PrintTo(const VariableRow& row, std::ostream* os) { *os << row.name; }

// VarNum cuts toward zero, so -2.9 gives -2, and with m at 3 the expression [m]*2+1 gives 7. A
// second VarNum silently keeps the old value. VarSet keeps fractions, and where a string and a
// number share a name it changes the string. For an unknown name it does not read the value, so
// 5/0 raises no error. A literal of 240 characters fits, but [l]-[l] grows to 200 + 1 + 200 = 401
// and fails with error 7.
const VariableRow kVariableRows[] = {
    {"VarNumTruncates", {}, "#VarNum\"n\",2.9;", 0, {}, {{"n", 2}}},
    {"VarNumNegativeTruncates", {}, "#VarNum\"n\",-2.9;", 0, {}, {{"n", -2}}},
    {"VarNumDefaultZero", {}, "#VarNum\"n\";", 0, {}, {{"n", 0}}},
    {"VarNumExpression", {"#VarNum\"m\",3;"}, "#VarNum\"n\",[m]*2+1;", 0, {}, {{"m", 3}, {"n", 7}}},
    {"VarNumExistingKeepsValue", {"#VarNum\"n\",2;"}, "#VarNum\"n\",5;", 0, {}, {{"n", 2}}},
    {"VarNumDivisionByZero", {}, "#VarNum\"n\",5%0;", 14, {}, {}},
    {"VarNumUnterminated", {}, "#VarNum\"n\",5", 12, {}, {}},
    {"VarSetKeepsFraction", {"#VarNum\"n\",2.9;"}, "#VarSet\"n\",2.9;", 0, {}, {{"n", 2.9}}},
    {"VarSetNumberDefault", {"#VarNum\"n\",4;"}, "#VarSet\"n\";", 0, {}, {{"n", 0}}},
    {"VarSetNumberUnterminated", {"#VarNum\"n\",4;"}, "#VarSet\"n\",5", 12, {}, {{"n", 4}}},
    {"VarStrDefines", {}, "#VarStr\"s\"\"abc\";", 0, {{"s", "abc"}}, {}},
    {"VarStrSubstitutes", {"#VarStr\"name\"\"ABC\";"}, "#VarStr\"t\"\"x[name]\";", 0,
     {{"name", "ABC"}, {"t", "xABC"}}, {}},
    {"VarStrMissingValue", {}, "#VarStr\"s\";", 5, {}, {}},
    {"VarStrMissingName", {}, "#VarStr;", 5, {}, {}},
    {"VarStrNotClosed", {}, "#VarStr\"s\"\"abc", 6, {}, {}},
    {"VarStrBracketWithoutClose", {}, "#VarStr\"s\"\"[abc\";", 18, {}, {}},
    {"VarStrLongValue", {}, "#VarStr\"s\"\"" + std::string(240, 'a') + "\";", 0, {{"s", std::string(240, 'a')}}, {}},
    {"VarStrSubstitutedTooLong", {"#VarStr\"l\"\"" + std::string(200, 'x') + "\";"}, "#VarStr\"t\"\"[l]-[l]\";", 7,
     {{"l", std::string(200, 'x')}}, {}},
    {"SpacesRemoved", {}, "#VarStr \"a b\"\t\"c d\";", 0, {{"ab", "cd"}}, {}},
    {"VarSetString", {"#VarStr\"s\"\"a\";"}, "#VarSet\"s\"\"b\";", 0, {{"s", "b"}}, {}},
    {"VarSetStringGivenANumber", {"#VarStr\"s\"\"a\";"}, "#VarSet\"s\",5;", 5, {{"s", "a"}}, {}},
    {"VarSetUndefinedReadsNothing", {}, "#VarSet\"zz\",5/0;", 0, {}, {}},
    {"VarSetStringBeforeNumber", {"#VarStr\"v\"\"t\";", "#VarNum\"v\",1;"}, "#VarSet\"v\"\"u\";", 0, {{"v", "u"}},
     {{"v", 1}}},
    {"VarStrAndVarNumIndependent", {"#VarStr\"v\"\"t\";"}, "#VarNum\"v\",1;", 0, {{"v", "t"}}, {{"v", 1}}},
    {"VarSetMissingName", {"#VarNum\"n\",4;"}, "#VarSet,5;", 5, {}, {{"n", 4}}},
};

class VariableLineTest : public VariableCommandTest, public ::testing::WithParamInterface<VariableRow> {};

TEST_P(VariableLineTest, ChangesTheStore)
{
    const VariableRow& row = GetParam();
    // A setup line that failed would leave its own error and message box behind and spoil the
    // checks below, so the test ends there.
    for (const std::string& line : row.setup) ASSERT_EQ(runLine(context, line), 0) << line;
    EXPECT_EQ(runLine(context, row.line), row.error == 0 ? 0 : -1);
    EXPECT_EQ(callError().code, row.error);
    EXPECT_EQ(lastCommandResult(), row.error == 0 ? COMMAND_NEXT : COMMAND_FAILED);
    // The sizes are compared first, which keeps the indexing below in range and also catches a
    // variable that should not exist.
    ASSERT_EQ(variables().strings.size(), row.strings.size());
    for (size_t i = 0; i < row.strings.size(); ++i) {
        EXPECT_EQ(variables().strings[i]->name, row.strings[i].first);
        EXPECT_EQ(variables().strings[i]->value, row.strings[i].second);
    }
    ASSERT_EQ(variables().numbers.size(), row.numbers.size());
    for (size_t i = 0; i < row.numbers.size(); ++i) {
        EXPECT_EQ(variables().numbers[i]->name, row.numbers[i].first);
        EXPECT_EQ(variables().numbers[i]->value, row.numbers[i].second);
    }
    // One box for each failed call, none for a successful one.
    EXPECT_EQ(messageBoxes().size(), row.error == 0 ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Rows, VariableLineTest, ::testing::ValuesIn(kVariableRows),
                         [](const ::testing::TestParamInfo<VariableRow>& info) { return std::string(info.param.name); });

TEST_F(VariableCommandTest, SecondVarStrIsError16NamingTheVariable)
{
    ASSERT_EQ(runLine(context, "#VarStr\"s\"\"first\";"), 0);
    EXPECT_EQ(runLine(context, "#VarStr\"s\"\"second\";"), -1);
    EXPECT_EQ(callError().code, ERR_VARIABLE_DEFINED);
    EXPECT_EQ(callError().lineNumber, 2);
    EXPECT_EQ(callError().name, "s");
    ASSERT_EQ(variables().strings.size(), 1u);
    // The failed definition leaves the first value in place. VarNum also keeps the first value but
    // reports no error.
    EXPECT_EQ(variables().strings[0]->value, "first");

    const std::vector<platform::msgbox::Entry> boxes = messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    const platform::msgbox::Entry& box = boxes[0];
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.caption, "スクリプトエラー");
    EXPECT_EQ(box.text, "2行目：すでに定義済みの変数(s)です、再定義はできません\n");
    EXPECT_EQ(box.flags, MB_OK);
}

TEST_F(VariableCommandTest, Error16NamesATwoByteVariable)
{
    // ソ ends in byte 0x5C, the backslash, so the name would be damaged if the text were handled
    // byte by byte.
    const std::string name = platform::utf8ToSjis("名前ソ");
    ASSERT_EQ(runLine(context, "#VarStr\"" + name + "\"\"a\";"), 0);
    EXPECT_EQ(runLine(context, "#VarStr\"" + name + "\"\"b\";"), -1);
    // scriptErrorText delivers code page 932, whereas the message box log holds UTF-8, so the same
    // sentence is compared in both encodings.
    EXPECT_EQ(scriptErrorText(callError()),
              "2" + platform::utf8ToSjis("行目：すでに定義済みの変数(名前ソ)です、再定義はできません\n"));
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].text, "2行目：すでに定義済みの変数(名前ソ)です、再定義はできません\n");
}

TEST_F(VariableCommandTest, FirstErrorEndsTheCall)
{
    // Lines before the error keep their effect and lines after it are not run: "a" stays defined
    // and "b" never is.
    EXPECT_EQ(runCall(context, {"#VarNum\"a\",1;", "#VarStr;", "#VarNum\"b\",2;"}), -1);
    EXPECT_EQ(callError().code, ERR_STRING_NOT_FOUND);
    EXPECT_EQ(callError().lineNumber, 2);
    EXPECT_NE(variables().findNumber("a"), nullptr);
    EXPECT_EQ(variables().findNumber("b"), nullptr);
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].text, "2行目：文字列が見つかりません。「\"」で文字列を囲んでいない可能性があります\n");
}

TEST_F(VariableCommandTest, VariablesOutliveTheContext)
{
    ASSERT_EQ(runLine(context, "#VarNum\"n\",5;"), 0);
    // The second context works on the same store. Its VarNum finds "n" already defined and leaves
    // 5, and its VarSet then reads that 5 and stores 5.5.
    ScriptContext* later = makeContext("data/scp/later.txt");
    ASSERT_EQ(runLine(later, "#VarNum\"n\",9;"), 0);
    EXPECT_EQ(variables().findNumber("n")->value, 5);
    ASSERT_EQ(runLine(later, "#VarSet\"n\",[n]+0.5;"), 0);
    EXPECT_EQ(variables().findNumber("n")->value, 5.5);
}

// ---- CG and scene flags ----

enum FlagTable { CG_TABLE, SCENE_TABLE };

struct FlagRow {
    const char* name;
    std::string line;
    FlagTable table;
    // The flat index, row * 30 + column, so row 3 and column 12 give 102. A value of -1 stands for
    // arguments outside the table.
    int element;  // the one element set, -1 for none
};

void PrintTo(const FlagRow& row, std::ostream* os) { *os << row.name; }

// Without arguments the row is 1 and the column 0, giving element 30. 2.7 and 1.9 are cut to 2 and
// 1, giving 61. The offset row works out as (464 - 96) / 4 = 92, the same as 3 * 30 + 2. Column 30
// in row 0 must not spill into element 30, nor column -1 in row 1 into element 29, so row and
// column are each checked by themselves. The huge row does not fit in 32 bits and must not wrap
// round to a valid one.
const FlagRow kFlagRows[] = {
    {"CGRowAndColumn", "#CGFlag,3,12;", CG_TABLE, 102},
    {"CGDefaults", "#CGFlag;", CG_TABLE, 30},
    {"CGDefaultColumn", "#CGFlag,3;", CG_TABLE, 90},
    {"CGTruncated", "#CGFlag,2.7,1.9;", CG_TABLE, 61},
    {"CGFileOffset0x1D0", "#CGFlag,3,2;", CG_TABLE, (0x1D0 - 0x60) / 4},
    {"CGLastElement", "#CGFlag,99,29;", CG_TABLE, 2999},
    {"CGFirstElement", "#CGFlag,0,0;", CG_TABLE, 0},
    {"CGExpressions", "#CGFlag,1+2,(3*4);", CG_TABLE, 102},
    {"CGNegativeRow", "#CGFlag,-1,0;", CG_TABLE, -1},
    {"CGRow100", "#CGFlag,100,0;", CG_TABLE, -1},
    {"CGColumn30", "#CGFlag,0,30;", CG_TABLE, -1},
    {"CGNegativeColumn", "#CGFlag,1,-1;", CG_TABLE, -1},
    {"CGHugeRow", "#CGFlag,99999999999,0;", CG_TABLE, -1},
    {"SceneRowAndColumn", "#SCEFlag,5,1;", SCENE_TABLE, 151},
    {"SceneDefaults", "#SCEFlag;", SCENE_TABLE, 30},
    {"SceneNegativeRow", "#SCEFlag,-3,1;", SCENE_TABLE, -1},
    {"SceneColumn30", "#SCEFlag,2,30;", SCENE_TABLE, -1},
};

class FlagLineTest : public VariableCommandTest, public ::testing::WithParamInterface<FlagRow> {};

TEST_P(FlagLineTest, SetsOneElement)
{
    const FlagRow& row = GetParam();
    // A copy taken before the command runs, with the one expected element set by hand. Comparing
    // the whole block then exposes a write to any other place in it.
    SystemDataBlock expected = session().systemData;
    if (row.element >= 0) {
        auto& table = row.table == CG_TABLE ? expected.cgFlags : expected.sceneFlags;
        (&table[0][0])[row.element] = 1;
    }
    const GameStateBlock state = session().gameState;
    // Arguments outside the table are no script error: the call succeeds, shows no message and
    // just sets nothing.
    EXPECT_EQ(runLine(context, row.line), 0);
    EXPECT_EQ(lastCommandResult(), COMMAND_NEXT);
    EXPECT_EQ(std::memcmp(&session().systemData, &expected, sizeof expected), 0);
    EXPECT_EQ(std::memcmp(&session().gameState, &state, sizeof state), 0);
    EXPECT_TRUE(messageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, FlagLineTest, ::testing::ValuesIn(kFlagRows),
                         [](const ::testing::TestParamInfo<FlagRow>& info) { return std::string(info.param.name); });

// The row is read successfully before the column fails. The flag may be written only once both are
// known, so the block must be unchanged.
TEST_F(VariableCommandTest, FlagWithABadExpressionWritesNothing)
{
    const SystemDataBlock before = session().systemData;
    EXPECT_EQ(runLine(context, "#CGFlag,3,5/0;"), -1);
    EXPECT_EQ(callError().code, ERR_BAD_EXPRESSION);
    EXPECT_EQ(std::memcmp(&session().systemData, &before, sizeof before), 0);
}

TEST_F(VariableCommandTest, FlagsLeaveTheSettingsAlone)
{
    ASSERT_EQ(runCall(context, {"#CGFlag,3,12;", "#SCEFlag,3,12;"}), 0);
    EXPECT_EQ(session().systemData.cgFlags[3][12], 1);
    EXPECT_EQ(session().systemData.sceneFlags[3][12], 1);
    // The values with which the session starts; they share a block with the flag tables.
    EXPECT_EQ(session().systemData.textSpeed, 5);
    EXPECT_EQ(session().systemData.windowOpacity, 50);
}

// ---- route flags ----

struct RouteOrder {
    const char* name;
    // The order in which flags 1 to 4 are set, one call each.
    int flags[4];
};

void PrintTo(const RouteOrder& row, std::ostream* os) { *os << row.name; }

const RouteOrder kRouteOrders[] = {
    {"Ascending", {1, 2, 3, 4}},
    {"Descending", {4, 3, 2, 1}},
    {"Mixed", {3, 1, 4, 2}},
    {"TwoFirst", {2, 4, 1, 3}},
};

class RouteFlagTest : public VariableCommandTest, public ::testing::WithParamInterface<RouteOrder> {};

TEST_P(RouteFlagTest, FlagZeroFollowsTheFourth)
{
    // Points into the live session, so every check in the loop sees the current state.
    const std::int32_t* flags = session().gameState.hlmFlags;
    // Flag 0 must rise with the fourth flag, whichever that is. For 2, 4, 1, 3 it stays 0 through
    // the first three calls and becomes 1 after flag 3.
    for (int i = 0; i < 4; ++i) {
        int flag = GetParam().flags[i];
        EXPECT_EQ(runLine(context, "#HlmFlag," + std::to_string(flag) + ";"), 0);
        // HlmFlag answers COMMAND_RETURN even on success, unlike the other flag commands, which
        // answer COMMAND_NEXT.
        EXPECT_EQ(lastCommandResult(), COMMAND_RETURN);
        EXPECT_EQ(flags[flag], 1);
        EXPECT_EQ(flags[0], i == 3 ? 1 : 0) << "after flag " << flag;
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, RouteFlagTest, ::testing::ValuesIn(kRouteOrders),
                         [](const ::testing::TestParamInfo<RouteOrder>& info) { return std::string(info.param.name); });

// Flag 0 can also be set by name. Doing so does not set the four others in turn.
TEST_F(VariableCommandTest, HlmFlagZeroSetsItDirectly)
{
    EXPECT_EQ(runLine(context, "#HlmFlag,0;"), 0);
    const std::int32_t* flags = session().gameState.hlmFlags;
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1] + flags[2] + flags[3] + flags[4], 0);
}

// Without an argument flag 1 is set, and one flag of four is not enough to raise flag 0.
TEST_F(VariableCommandTest, HlmFlagDefaultIsOne)
{
    EXPECT_EQ(runLine(context, "#HlmFlag;"), 0);
    EXPECT_EQ(session().gameState.hlmFlags[1], 1);
    EXPECT_EQ(session().gameState.hlmFlags[0], 0);
}

TEST_F(VariableCommandTest, HlmFlagEndsTheCall)
{
    // The call returns 0 after its first line. The CGFlag line is not an error but is left unread,
    // as the line count of 1 shows.
    EXPECT_EQ(runCall(context, {"#HlmFlag,2;", "#CGFlag,3,12;"}), 0);
    EXPECT_EQ(lastCommandResult(), COMMAND_RETURN);
    EXPECT_EQ(context->lineNumber, 1);
    EXPECT_EQ(session().systemData.cgFlags[3][12], 0);
}

TEST_F(VariableCommandTest, HlmFlagOutsideTheTableWritesNothing)
{
    // All four flags are set by hand, so a look at them would now find them complete and raise
    // flag 0. An unchanged block proves that a number outside the table ends the command before
    // that step.
    session().gameState.hlmFlags[1] = session().gameState.hlmFlags[2] = session().gameState.hlmFlags[3] = 1;
    session().gameState.hlmFlags[4] = 1;  // flag 0 is still 0: only a command sets it
    const GameStateBlock before = session().gameState;
    // One past the end, one below the start, and a value too large for 32 bits.
    for (const char* line : {"#HlmFlag,5;", "#HlmFlag,-1;", "#HlmFlag,99999999999;"}) {
        EXPECT_EQ(runLine(context, line), 0) << line;
        EXPECT_EQ(lastCommandResult(), COMMAND_RETURN) << line;
    }
    EXPECT_EQ(std::memcmp(&session().gameState, &before, sizeof before), 0);
    EXPECT_TRUE(messageBoxes().empty());
}

// ---- the command log ----

TEST_F(VariableCommandTest, RecordsTakeSequenceNumbersOfTheCall)
{
    // One call of three lines. The numbering runs on across commands: the name takes 0, its value
    // 1, the CG flag 2 and 3, the scene flag 4 and 5.
    ASSERT_EQ(runCall(context, {"#VarNum\"n\",2.9;", "#CGFlag,3,12;", "#SCEFlag;"}), 0);
    ASSERT_EQ(context->records.size(), 3u);
    const CommandRecord& varNum = context->records[0];
    EXPECT_EQ(varNum.id, CMD_VAR_NUM);
    ASSERT_EQ(varNum.strings.size(), 1u);
    EXPECT_EQ(varNum.strings[0].sequence, 0);
    EXPECT_EQ(varNum.strings[0].reserved, 0);
    EXPECT_EQ(varNum.strings[0].text, "n");
    ASSERT_EQ(varNum.numbers.size(), 1u);
    EXPECT_EQ(varNum.numbers[0].sequence, 1);
    EXPECT_EQ(varNum.numbers[0].value, 2);  // truncated

    const CommandRecord& cg = context->records[1];
    EXPECT_EQ(cg.id, CMD_CG_FLAG);
    ASSERT_EQ(cg.numbers.size(), 2u);
    EXPECT_EQ(cg.numbers[0].sequence, 2);
    EXPECT_EQ(cg.numbers[0].value, 3);
    EXPECT_EQ(cg.numbers[1].sequence, 3);
    EXPECT_EQ(cg.numbers[1].value, 12);

    // Defaults are recorded like arguments.
    const CommandRecord& scene = context->records[2];
    EXPECT_EQ(scene.id, CMD_SCE_FLAG);
    ASSERT_EQ(scene.numbers.size(), 2u);
    EXPECT_EQ(scene.numbers[0].sequence, 4);
    EXPECT_EQ(scene.numbers[0].value, 1);
    EXPECT_EQ(scene.numbers[1].sequence, 5);
    EXPECT_EQ(scene.numbers[1].value, 0);
    // A successful call resets the counter at its end; after a failing one it keeps its value.
    EXPECT_EQ(context->paramsThisCall, 0);

    // The next call numbers from 0 again.
    ASSERT_EQ(runLine(context, "#VarStr\"s\"\"x[n]\";"), 0);
    const CommandRecord& varStr = context->records[3];
    EXPECT_EQ(varStr.id, CMD_VAR_STR);
    ASSERT_EQ(varStr.strings.size(), 2u);
    EXPECT_EQ(varStr.strings[0].sequence, 0);
    EXPECT_EQ(varStr.strings[1].sequence, 1);
    // A number put into a string is written with three decimals, so n, stored as 2, yields
    // "x2.000".
    EXPECT_EQ(varStr.strings[1].text, "x2.000");
}

TEST_F(VariableCommandTest, AFailingCommandKeepsItsRecord)
{
    // The record is added before the parameters are read and is not taken back on failure, so the
    // log shows how far the command got.
    EXPECT_EQ(runLine(context, "#VarStr\"s\";"), -1);
    ASSERT_EQ(context->records.size(), 1u);
    EXPECT_EQ(context->records[0].id, CMD_VAR_STR);
    ASSERT_EQ(context->records[0].strings.size(), 1u);  // the name was read, the value was not
    EXPECT_EQ(context->paramsThisCall, 1);
}

TEST_F(VariableCommandTest, VarSetRecordsWhatItReads)
{
    ASSERT_EQ(runCall(context, {"#VarNum\"n\",1;", "#VarSet\"n\",7.5;", "#VarSet\"zz\",5;"}), 0);
    ASSERT_EQ(context->records.size(), 3u);
    EXPECT_EQ(context->records[1].id, CMD_VAR_SET);
    ASSERT_EQ(context->records[1].numbers.size(), 1u);
    // The record holds the value cut to 7, although VarSet stores numbers with their fraction. The
    // log is thus no source for the exact value.
    EXPECT_EQ(context->records[1].numbers[0].value, 7);
    // VarNum used 0 and 1 and the name in VarSet took 2, which leaves 3 for the value.
    EXPECT_EQ(context->records[1].numbers[0].sequence, 3);
    // An unknown name reads no value.
    EXPECT_EQ(context->records[2].strings.size(), 1u);
    EXPECT_TRUE(context->records[2].numbers.empty());
}

TEST(ScriptCommandTable, FindsCommandsByTheirExactName)
{
    for (const char* name : {"VarStr", "VarNum", "VarSet", "CGFlag", "SCEFlag", "HlmFlag"}) {
        const ScriptCommandEntry* entry = findScriptCommand(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_STREQ(entry->keyword, name);
    }
    // Beyond the keyword, the entry must lead to the right function, since a mixed-up table would
    // still pass the name checks.
    EXPECT_EQ(findScriptCommand("VarStr")->run, &runVarStr);
    EXPECT_EQ(findScriptCommand("HlmFlag")->run, &runHlmFlag);
    // The lookup is case-sensitive and takes neither a prefix nor a longer word; an empty name
    // finds nothing.
    for (const char* name : {"varstr", "VarStrX", "Var", "", "CGflag"}) EXPECT_EQ(findScriptCommand(name), nullptr);
}

}  // namespace
