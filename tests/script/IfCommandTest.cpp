// "IF", "ELSE" and "ENDIF": the six operators by their first two characters,
// doubles compared, the skipped branches and the one IF state of a context.
#include "script/FlowCommands.h"

#include "script/CommandRecord.h"
#include "script/ScriptContext.h"
#include "script/ScriptInterpreter.h"
#include "script/VariableStore.h"
#include "tests/support/ScriptHarness.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Runs short scripts and judges IF, ELSE and ENDIF by the variables left behind: a VarNum line
// that ran defines its name, a skipped one does not. Tables cover the operators and the lines that
// end a skip, and single tests follow the context's ifState. Skips do not count nesting, and a
// skip consumes its ENDIF without running it, so the state outlives the block.
class IfCommandTest : public testsupport::ScriptHarness {
protected:
    bool defined(const char* name) { return variables().findNumber(name) != nullptr; }
    // Runs the lines, then "ExitScp", in one call; expects no error.
    ScriptContext* run(std::initializer_list<std::string> lines)
    {
        // Without ExitScp the interpreter would run off the end of the text, report an error in a
        // message box and return -1.
        std::string text = crlf(lines) + "#ExitScp;\r\n";
        ScriptContext* context = scriptContext(text);
        EXPECT_EQ(runUntilWait(context), 0);
        EXPECT_TRUE(messageBoxes().empty());
        return context;
    }
};

// The operands a and b are script text, so a row can hold an expression such as 2*3; op is placed
// between quotes in the script line.
struct OperatorRow {
    const char* name;
    const char* a;
    const char* op;
    const char* b;
    bool holds;
};

// GoogleTest finds this overload by argument type and prints the row's name on failure instead of
// the struct's bytes.
void PrintTo(const OperatorRow& row, std::ostream* os) { *os << row.name; }

// Two characters decide: "<==" counts as "<=" and "==x" as "==". "<>" compares as less, so 1<>2
// holds and 2<>1 does not, while "><" compares as greater. The fractional rows would come out
// differently if operands were truncated: 0.5 and 0.7 would both be 0 and "==" would hold.
const OperatorRow kOperatorRows[] = {
    {"EqualTrue", "2", "==", "2", true},
    {"EqualFalse", "2", "==", "3", false},
    {"NotEqualTrue", "2", "!=", "3", true},
    {"NotEqualFalse", "2", "!=", "2", false},
    {"LessTrue", "2", "<", "3", true},
    {"LessFalseWhenEqual", "3", "<", "3", false},
    {"LessEqualTrueWhenEqual", "3", "<=", "3", true},
    {"LessEqualFalse", "4", "<=", "3", false},
    {"GreaterTrue", "4", ">", "3", true},
    {"GreaterFalseWhenEqual", "3", ">", "3", false},
    {"GreaterEqualTrueWhenEqual", "3", ">=", "3", true},
    {"GreaterEqualFalse", "2", ">=", "3", false},
    {"LessGreaterIsLessTrue", "1", "<>", "2", true},
    {"LessGreaterIsLessFalse", "2", "<>", "1", false},
    {"GreaterLessIsGreater", "1", "><", "2", false},
    {"ThreeCharactersCountTwo", "3", "<==", "3", true},
    {"EqualEqualAnything", "3", "==x", "3", true},
    {"DoublesNotTruncatedLess", "0.5", "<", "0.7", true},
    {"DoublesNotTruncatedEqual", "0.5", "==", "0.7", false},
    {"NegativeDoubles", "-0.5", ">", "-0.7", true},
    {"Expressions", "2*3", "==", "12/2", true},
};

class IfOperatorTest : public IfCommandTest, public ::testing::WithParamInterface<OperatorRow> {};

TEST_P(IfOperatorTest, SelectsTheBranch)
{
    const OperatorRow& row = GetParam();
    // The first row gives #IF,2,"==",2; as its line.
    std::string line = std::string("#IF,") + row.a + ",\"" + row.op + "\"," + row.b + ";";
    ScriptContext* context =
        run({line, "#VarNum\"then\",1;", "#ELSE;", "#VarNum\"else\",1;", "#ENDIF;", "#VarNum\"after\",1;"});
    // Both names are checked, so a run that took both branches, or neither, fails as well.
    EXPECT_EQ(defined("then"), row.holds);
    EXPECT_EQ(defined("else"), !row.holds);
    EXPECT_TRUE(defined("after"));
    // The ELSE skip consumes its ENDIF, so a true state stays; the else branch runs its ENDIF.
    EXPECT_EQ(context->ifState, row.holds ? IF_TRUE : IF_NONE);
}

// GoogleTest builds test names from these strings, so row names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Operators, IfOperatorTest, ::testing::ValuesIn(kOperatorRows),
                         [](const ::testing::TestParamInfo<OperatorRow>& info) { return std::string(info.param.name); });

TEST_F(IfCommandTest, OperatorsOutsideTheSixAreError10)
{
    // "=<" is not taken for "<=", and a single "=" is not taken for "==". The call is direct
    // because run() expects a script without errors.
    for (const char* op : {"", "=", "!", "=<", "a=", "!<", "?="}) {
        bool result = false;
        EXPECT_FALSE(compareByOperator(1.0, op, 1.0, &result)) << op;
    }
}

TEST_F(IfCommandTest, RecordsItsArguments)
{
    ScriptContext* context = run({"#IF,1.9,\"<\",2;", "#ENDIF;"});
    ASSERT_GE(context->records.size(), 1u);
    const CommandRecord& record = context->records[0];
    EXPECT_EQ(record.id, CMD_IF);
    ASSERT_EQ(record.numbers.size(), 2u);
    // The record keeps 1 for 1.9, while the comparison itself works on the double, as the 0.5 and
    // 0.7 rows show.
    EXPECT_EQ(record.numbers[0].value, 1.0);  // recorded truncated
    EXPECT_EQ(record.numbers[0].sequence, 0);
    ASSERT_EQ(record.strings.size(), 1u);
    EXPECT_EQ(record.strings[0].text, "<");
    EXPECT_EQ(record.strings[0].sequence, 1);
    // Numbers and strings sit in separate lists but share one sequence, 0, 1 and 2 here, which
    // preserves the order of the arguments.
    EXPECT_EQ(record.numbers[1].sequence, 2);
}

TEST_F(IfCommandTest, FalseBranchWithoutElseSkipsToEndIf)
{
    ScriptContext* context = run({"#IF,1,\"==\",2;", "#VarNum\"a\",1;", "@label;", "#LabelJump\"x\";", "#ENDIF;",
                                  "#VarNum\"b\",1;"});
    EXPECT_FALSE(defined("a"));
    // The LabelJump inside the skipped part did not run, so no jump is left waiting.
    EXPECT_EQ(context->jumpPending, 0);
    EXPECT_TRUE(defined("b"));
    // The skip consumed the ENDIF without running it.
    EXPECT_EQ(context->ifState, IF_FALSE);
}

TEST_F(IfCommandTest, ElseAfterEndIfDoesNothing)
{
    // The ENDIF that runs sets the state to IF_NONE, so the stray ELSE finds no true IF and does
    // not skip "b".
    ScriptContext* context =
        run({"#IF,1,\"==\",1;", "#VarNum\"a\",1;", "#ENDIF;", "#ELSE;", "#VarNum\"b\",1;", "#ENDIF;"});
    EXPECT_TRUE(defined("a"));
    EXPECT_TRUE(defined("b"));
    EXPECT_EQ(context->ifState, IF_NONE);
}

TEST_F(IfCommandTest, ElseWithoutIfDoesNothing)
{
    run({"#ELSE;", "#VarNum\"a\",1;"});
    EXPECT_TRUE(defined("a"));
}

TEST_F(IfCommandTest, ElseAfterAFalseSkipEndedAtEndIfDoesNothing)
{
    // The state stays false after the skip, so a later stray ELSE runs on.
    run({"#IF,1,\"==\",2;", "#ENDIF;", "#ELSE;", "#VarNum\"a\",1;"});
    EXPECT_TRUE(defined("a"));
}

TEST_F(IfCommandTest, TrueStateSurvivesAnElseSkipAndSkipsAgain)
{
    // An ELSE skip consumes its ENDIF without running it: the state stays true.
    ScriptContext* context = run({"#IF,1,\"==\",1;", "#ELSE;", "#VarNum\"a\",1;", "#ENDIF;", "#ELSE;",
                                  "#VarNum\"b\",1;", "#ENDIF;", "#VarNum\"c\",1;"});
    // The first ELSE skips "a" up to the first ENDIF; the second finds the state still true and
    // skips "b" up to the next.
    EXPECT_FALSE(defined("a"));
    EXPECT_FALSE(defined("b"));
    EXPECT_TRUE(defined("c"));
    EXPECT_EQ(context->ifState, IF_TRUE);
}

TEST_F(IfCommandTest, InnerElseEndsAnOuterFalseSkip)
{
    // The false skip stops at the first ELSE it meets, which belongs to the inner IF. That IF
    // never ran, and from there "c" and "d" run although they stand inside the false outer block.
    run({"#IF,1,\"==\",2;", "#VarNum\"a\",1;", "#IF,1,\"==\",1;", "#VarNum\"b\",1;", "#ELSE;", "#VarNum\"c\",1;",
         "#ENDIF;", "#VarNum\"d\",1;", "#ENDIF;"});
    EXPECT_FALSE(defined("a"));
    EXPECT_FALSE(defined("b"));
    EXPECT_TRUE(defined("c"));
    EXPECT_TRUE(defined("d"));
}

TEST_F(IfCommandTest, InnerEndIfEndsAnOuterFalseSkip)
{
    // The first ENDIF closes the skip even though it belongs to the inner IF, so "b" runs.
    run({"#IF,1,\"==\",2;", "#IF,1,\"==\",1;", "#VarNum\"a\",1;", "#ENDIF;", "#VarNum\"b\",1;", "#ENDIF;"});
    EXPECT_FALSE(defined("a"));
    EXPECT_TRUE(defined("b"));
}

TEST_F(IfCommandTest, ElseSkipPassesOverAnInnerElse)
{
    // A skip begun by ELSE looks for ENDIF or a terminator line; a second ELSE is passed over and
    // "b" stays undefined.
    run({"#IF,1,\"==\",1;", "#ELSE;", "#VarNum\"a\",1;", "#ELSE;", "#VarNum\"b\",1;", "#ENDIF;",
         "#VarNum\"c\",1;"});
    EXPECT_FALSE(defined("a"));
    EXPECT_FALSE(defined("b"));
    EXPECT_TRUE(defined("c"));
}

// The line is placed unchanged inside a skipped block; endsSkip tells whether the lines after it
// run.
struct TerminatorRow {
    const char* name;
    const char* line;
    bool endsSkip;
};

void PrintTo(const TerminatorRow& row, std::ostream* os) { *os << row.name; }

// Only the first byte of the raw line counts: "}x" ends the skip, but a tab or space before the
// terminator makes it ordinary skipped text.
const TerminatorRow kTerminatorRows[] = {
    {"Brace", "}", true},
    {"Semicolon", ";", true},
    {"BraceWithText", "}x", true},
    {"IndentedBrace", "\t}", false},
    {"SpaceBeforeSemicolon", " ;", false},
    {"BraceInTheLine", "a}", false},
};

class IfTerminatorTest : public IfCommandTest, public ::testing::WithParamInterface<TerminatorRow> {};

TEST_P(IfTerminatorTest, FalseSkipEndsAtATerminatorLine)
{
    const TerminatorRow& row = GetParam();
    // "b" runs only if the row's line ended the skip; otherwise the skip goes on to the ENDIF. "c"
    // runs either way.
    run({"#IF,1,\"==\",2;", "#VarNum\"a\",1;", row.line, "#VarNum\"b\",1;", "#ENDIF;", "#VarNum\"c\",1;"});
    EXPECT_FALSE(defined("a"));
    EXPECT_EQ(defined("b"), row.endsSkip);
    EXPECT_TRUE(defined("c"));
}

TEST_P(IfTerminatorTest, ElseSkipEndsAtATerminatorLine)
{
    const TerminatorRow& row = GetParam();
    // The same lines end a skip begun by ELSE after a true IF, so both kinds of skip share the
    // terminator rule.
    run({"#IF,1,\"==\",1;", "#ELSE;", "#VarNum\"a\",1;", row.line, "#VarNum\"b\",1;", "#ENDIF;",
         "#VarNum\"c\",1;"});
    EXPECT_FALSE(defined("a"));
    EXPECT_EQ(defined("b"), row.endsSkip);
    EXPECT_TRUE(defined("c"));
}

INSTANTIATE_TEST_SUITE_P(Lines, IfTerminatorTest, ::testing::ValuesIn(kTerminatorRows),
                         [](const ::testing::TestParamInfo<TerminatorRow>& info) { return std::string(info.param.name); });

TEST_F(IfCommandTest, SkipCountsEveryLineAndStopsAtTheEnd)
{
    // run() is not used because it adds ExitScp and expects no error, and here the skip must meet
    // the end of the text.
    ScriptContext* context = scriptContext(crlf({"#IF,1,\"==\",2;", "", "//c", "#VarNum\"a\",1;"}));
    EXPECT_EQ(runUntilWait(context), -1);
    // The blank line and the comment count too: four lines, and the failed read of the fifth.
    EXPECT_EQ(context->lineNumber, 5);
    EXPECT_FALSE(defined("a"));
}

}  // namespace
