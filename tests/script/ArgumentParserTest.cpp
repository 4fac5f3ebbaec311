// The string and numeric argument readers over tables of lines: each row is
// the text after a command name, with the variables every row shares.
#include "script/ArgumentParser.h"

#include "platform/ShiftJis.h"
#include "script/ScriptContext.h"
#include "script/VariableStore.h"
#include "tests/support/ScriptHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <utility>

namespace {

// The variables of every row: strings name = ABC, long = 200 x, numbers n = 2,
// half = 2.5, neg = -0.25, big = 1e300; "both" is a string and a number.
void defineRowVariables(VariableStore& store)
{
    store.setStringVariable(132, {"name", "ABC"});
    // After 55 literal bytes this value brings the text to 255 bytes, which still fits; after 56
    // it makes 256 and the reader returns -3.
    store.setStringVariable(132, {"long", std::string(200, 'x')});
    // The name exists as a string and as a number, so "[both]" shows which one wins: the text, not
    // "7.000".
    store.setStringVariable(132, {"both", "text"});
    store.setNumericVariable(133, "n", 2);
    store.setNumericVariable(133, "both", 7);
    // A definition truncates: define, then assign the fractions.
    for (const auto& [name, value] : {std::pair{"half", 2.5}, {"neg", -0.25}, {"big", 1e300}}) {
        store.setNumericVariable(133, name, 0);
        // Defined directly, half would end up as 2. The 1e300 is there for its length: written out
        // it has more than 300 digits, too many for a string argument.
        store.setNumericVariable(131, name, value);
    }
}

class ArgumentParserTest : public testsupport::ScriptHarness {
protected:
    void SetUp() override
    {
        ScriptHarness::SetUp();
        defineRowVariables(variables());
        context = makeContext();
    }

    ScriptContext* context = nullptr;
};

// ---- string arguments ----

struct StringRow {
    const char* name;
    std::string line;
    // On success the length of the text in bytes, so 6 for three two-byte characters. Below zero:
    // -1 no opening quote, -2 not closed, -3 too long, -4 a bracket without its close.
    int result;
    std::string text;  // the output
    std::string rest;  // where the cursor stands afterwards (checked on success)
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of the bytes of the struct.
void PrintTo(const StringRow& row, std::ostream* os) { *os << row.name; }

// The second byte of a Shift-JIS character can equal an ASCII sign the parser looks for: ー is 0x81
// 0x5B, and 0x5B alone is an opening bracket.
std::string sjis(const char* utf8) { return platform::utf8ToSjis(utf8); }

// A semicolon inside the quotes closes the text and is consumed: "a;b"; gives a and leaves b";
// behind. Only the first bracket is substituted, so [name][n] gives ABC[n]. Numbers are written
// with three decimals. An undefined name leaves its closing bracket in the output, hence the
// result 1. A lead byte takes the next byte with it, so 0x81 before the closing quote hides that
// quote and the row ends in -2.
const StringRow kStringRows[] = {
    {"NoTextLeft", "", 0, "", ""},
    {"SemicolonOnly", ";", -1, "", ""},
    {"Quoted", "\"abc\";", 3, "abc", ";"},
    {"QuotedTwice", "\"a\"\"b\";", 1, "a", "\"b\";"},
    {"EndsAtSemicolon", "\"a;b\";", 1, "a", "b\";"},
    {"TextBeforeTheQuoteIgnored", "xyz\"abc\"", 3, "abc", ""},
    {"NotClosed", "\"abc", -2, "", ""},
    {"NoQuote", "abc", -1, "", ""},
    {"Exactly255Bytes", "\"" + std::string(255, 'a') + "\"", 255, std::string(255, 'a'), ""},
    {"Bytes256TooLong", "\"" + std::string(256, 'a') + "\"", -3, "", ""},
    {"StringVariable", "\"x[name]y\"", 5, "xABCy", ""},
    {"NumberVariable", "\"[n]\"", 5, "2.000", ""},
    {"NegativeFraction", "\"[neg]\"", 6, "-0.250", ""},
    {"AfterSubstitutionPlain", "\"[name][n]\"", 6, "ABC[n]", ""},
    {"SpaceAfterSubstitutionKept", "\"[name] x\"", 5, "ABC x", ""},
    {"QuoteAfterSubstitutionCloses", "\"[name]\";", 3, "ABC", ";"},
    {"UndefinedName", "\"[zz]\"", 1, "]", ""},
    {"StringWinsOverNumber", "\"[both]\"", 4, "text", ""},
    {"BracketWithoutClose", "\"[abc\"", -4, "", ""},
    {"BracketAtSemicolon", "\"[abc;\"", -4, "", ""},
    {"BracketAtLineEnd", "\"[abc", -4, "", ""},
    {"SubstitutionBeforeQuote", "[name]\"x\"", -2, "", ""},
    {"HugeNumberTooLong", "\"[big]\"", -3, "", ""},
    {"SubstitutionFillsBuffer", "\"" + std::string(55, 'a') + "[long]\"", 255, std::string(55, 'a') + std::string(200, 'x'), ""},
    {"SubstitutionOverflows", "\"" + std::string(56, 'a') + "[long]\"", -3, "", ""},
    {"TwoByteCharacters", "\"" + sjis("ソー表") + "\"", 6, sjis("ソー表"), ""},
    {"TrailByteBracketInName", "\"[" + sjis("ー") + "]\"", 1, "]", ""},
    {"LeadByteBeforeEnd", "\"ab\x81", -2, "", ""},
    {"LeadByteBeforeQuote", "\"ab\x81\"", -2, "", ""},
};

// WithParamInterface adds GetParam() without bringing in a second ::testing::Test base next to the
// one the fixture already has.
class StringArgumentTest : public ArgumentParserTest, public ::testing::WithParamInterface<StringRow> {};

TEST_P(StringArgumentTest, ReadsTheArgument)
{
    const StringRow& row = GetParam();
    std::string line = row.line;
    char* cursor = line.data();
    char out[kStringArgSize];
    // The fill leaves no NUL in the buffer, so the empty text expected in failing rows can come
    // only from a terminator the parser wrote.
    std::memset(out, 'Z', sizeof out);
    int result = parseStringArg(out, context, &cursor, kStringArgSize, '"');
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(std::string(out), row.text);
    if (row.result >= 0) {
        EXPECT_EQ(std::string(cursor), row.rest);
    }
    EXPECT_GE(cursor, line.data());
    // The end itself, where the NUL stands, is allowed. Stepping two bytes over a lead byte in
    // last place would land one past it.
    EXPECT_LE(cursor, line.data() + line.size());
}

INSTANTIATE_TEST_SUITE_P(Rows, StringArgumentTest, ::testing::ValuesIn(kStringRows),
                         [](const ::testing::TestParamInfo<StringRow>& info) { return std::string(info.param.name); });

TEST_F(ArgumentParserTest, StringArgumentsFollowOneAnother)
{
    std::string line = "\"SE1Lay\"\"Sound_Play_Loop\";";
    char* cursor = line.data();
    char first[kStringArgSize];
    char second[kStringArgSize];
    char third[kStringArgSize];
    EXPECT_EQ(parseStringArg(first, context, &cursor, kStringArgSize, '"'), 6);
    EXPECT_EQ(parseStringArg(second, context, &cursor, kStringArgSize, '"'), 15);
    EXPECT_STREQ(first, "SE1Lay");
    EXPECT_STREQ(second, "Sound_Play_Loop");
    // Only the ";" is left: no opening quote.
    EXPECT_EQ(parseStringArg(third, context, &cursor, kStringArgSize, '"'), -1);
}

TEST_F(ArgumentParserTest, SmallerSizeBoundsTheText)
{
    std::string line = "\"abcd\"";
    char* cursor = line.data();
    char out[kStringArgSize];
    // The size counts the NUL: four letters fit in 5 and fail with 4, although the array behind
    // them is larger in both calls.
    EXPECT_EQ(parseStringArg(out, context, &cursor, 5, '"'), 4);
    cursor = line.data();
    EXPECT_EQ(parseStringArg(out, context, &cursor, 4, '"'), -3);
}

// ---- numeric arguments ----

struct NumberRow {
    const char* name;
    std::string line;
    // On success this tells the sign: 1 above zero, 2 below, 0 for zero or an empty argument.
    // Below zero: -1 no separator, -2 no terminator, -4 an unclosed bracket or too many tokens, -6
    // division by zero or a stray closing bracket, -7 remainder by zero.
    int result;
    double value;      // checked when the result is 0 or more
    // The closing comma is not consumed: ,3,12; leaves ,12; and that same comma opens the next
    // argument.
    std::string rest;  // where the cursor stands afterwards (checked on success)
};

void PrintTo(const NumberRow& row, std::ostream* os) { *os << row.name; }

// Builds the rows around the token limit: 31 times "1+" and a final 1 make 63 numbers and
// operators, which pass with the sum 32; 32 times make 65 and give -4.
std::string repeated(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

const NumberRow kNumberRows[] = {
    {"Precedence", ",1+2*3;", 1, 7, ";"},
    {"Brackets", ",(1+2)*3;", 1, 9, ";"},
    {"DivisionGroupsLeft", ",8/2/2;", 1, 2, ";"},
    {"SubtractionGroupsLeft", ",8-2-1;", 1, 5, ";"},
    {"UnaryMinus", ",-5;", 2, -5, ";"},
    {"UnaryMinusAfterOperator", ",2*-3;", 2, -6, ";"},
    {"MinusBeforeBracketWaits", ",-(2+3);", 1, 1, ";"},
    {"MinusBeforeVariableWaits", ",-[n]+1;", 1, 1, ";"},
    {"MinusAfterMinus", ",5--3;", 1, 8, ";"},
    {"GroupThenSign", ",(1+2)-3;", 1, 3, ";"},
    {"Remainder", ",10%3;", 1, 1, ";"},
    {"RemainderSignOfDividend", ",-7%3;", 2, -1, ";"},
    {"RemainderNegativeDivisor", ",7%-3;", 1, 1, ";"},
    {"RemainderOfTruncatedOperands", ",7.9%2.5;", 1, 1, ";"},
    {"RemainderSmallestByMinusOne", ",-2147483648%-1;", 0, 0, ";"},
    {"RemainderOfSaturatedOperand", ",99999999999*99999999999%7;", 1, 1, ";"},
    {"Fraction", ",1.5;", 1, 1.5, ";"},
    {"FractionDigits", ",1.05;", 1, 1.05, ";"},
    {"TrueDivision", ",7/2;", 1, 3.5, ";"},
    {"DivisionByZero", ",5/0;", -6, 0, ""},
    {"RemainderByZero", ",5%0;", -7, 0, ""},
    {"RemainderByTruncatedZero", ",5%0.5;", -7, 0, ""},
    {"CloseWithoutOpen", ",1)+2;", -6, 0, ""},
    {"EmptyArgument", ",;", 0, 0, ";"},
    {"EmptyBetweenCommas", ",,", 0, 0, ","},
    {"ClosedByComma", ",3,12;", 1, 3, ",12;"},
    {"NoTerminator", ",5", -2, 0, ""},
    {"NothingLeft", "", -1, 0, ""},
    {"ArgumentsRanOut", ";", -1, 0, ""},
    {"TextBeforeCommaSkipped", "\"n\",4;", 1, 4, ";"},
    {"Variable", ",[half]+1;", 1, 3.5, ";"},
    {"UndefinedVariable", ",[zz]+1;", 1, 1, ";"},
    {"StringVariableNotANumber", ",[name]+1;", 1, 1, ";"},
    {"BracketWithoutClose", ",[n+1;", -4, 0, ""},
    {"BracketAtComma", ",[n,1;", -4, 0, ""},
    {"LettersIgnored", ",1a+b2;", 1, 3, ";"},
    {"OperatorWithoutOperands", ",+;", 0, 0, ";"},
    {"MissingOperandKeepsPrevious", ",1+2*;", 1, 3, ";"},
    {"TwelveDigitLiteral", ",123456789012;", 1, 123456789012.0, ";"},
    {"LongLiteralSaturates", "," + std::string(40, '9') + ";", 1, 9223372036854775807.0, ";"},
    {"TwoByteTrailBracketIgnored", "," + sjis("ー") + "5;", 1, 5, ";"},
    {"LeadByteBeforeEnd", ",5\x81", -2, 0, ""},
    {"SixtyFourTokens", "," + repeated("1+", 31) + "1;", 1, 32, ";"},
    {"TooManyTokens", "," + repeated("1+", 32) + "1;", -4, 0, ""},
    {"DeepBrackets", "," + repeated("(", 62) + "1;", 1, 1, ";"},
};

class NumberArgumentTest : public ArgumentParserTest, public ::testing::WithParamInterface<NumberRow> {};

TEST_P(NumberArgumentTest, ReadsTheArgument)
{
    const NumberRow& row = GetParam();
    std::string line = row.line;
    char* cursor = line.data();
    // No row yields this value, so a write by a failing call shows.
    const double untouched = -12345.0;
    double value = untouched;
    int result = parseNumberArg(&value, context, &cursor, ',');
    EXPECT_EQ(result, row.result);
    if (row.result >= 0) {
        EXPECT_DOUBLE_EQ(value, row.value);
        EXPECT_EQ(std::string(cursor), row.rest);
    } else {
        EXPECT_EQ(value, untouched);
    }
    EXPECT_GE(cursor, line.data());
    EXPECT_LE(cursor, line.data() + line.size());
}

INSTANTIATE_TEST_SUITE_P(Rows, NumberArgumentTest, ::testing::ValuesIn(kNumberRows),
                         [](const ::testing::TestParamInfo<NumberRow>& info) { return std::string(info.param.name); });

TEST_F(ArgumentParserTest, NumbersFollowOneAnother)
{
    std::string line = ",3,12;";
    char* cursor = line.data();
    double row = 0;
    double column = 0;
    double third = -1;
    EXPECT_EQ(parseNumberArg(&row, context, &cursor, ','), 1);
    EXPECT_EQ(parseNumberArg(&column, context, &cursor, ','), 1);
    EXPECT_EQ(parseNumberArg(&third, context, &cursor, ','), -1);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(column, 12);
    EXPECT_EQ(third, -1);
}

TEST_F(ArgumentParserTest, NotANumberIsResultZero)
{
    variables().setNumericVariable(133, "inf", 0);
    variables().setNumericVariable(131, "inf", std::numeric_limits<double>::infinity());
    std::string line = ",[inf]-[inf];";
    char* cursor = line.data();
    double value = 1;
    EXPECT_EQ(parseNumberArg(&value, context, &cursor, ','), 0);
    // NaN is the one value unequal to itself, so EXPECT_EQ could not check it. Result 0 therefore
    // does not prove that the value is zero.
    EXPECT_TRUE(value != value);
}

}  // namespace
