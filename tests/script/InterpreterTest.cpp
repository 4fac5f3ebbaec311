// The interpreter loop over script files: the error report of every code the
// loop and the commands raise, which commands end a call, line kinds, jumps,
// blocks, the wait for running motions and the continuation of a loaded game.
#include "script/ScriptInterpreter.h"

#include "frame/ShiftJisText.h"
#include "graphics/LayerSet.h"
#include "platform/ShiftJis.h"
#include "script/CommandRecord.h"
#include "script/ScriptContext.h"
#include "script/ScriptLine.h"
#include "script/VariableStore.h"
#include "tests/support/ScriptHarness.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testsupport::ScriptHarness;

// "スクリプトエラー" in code page 932.
const std::string kErrorCaption = "\x83\x58\x83\x4e\x83\x8a\x83\x76\x83\x67\x83\x47\x83\x89\x81\x5b";

// Drives runUntilWait over script files and checks where each call stops, through lineNumber, the
// variables defined and the message boxes shown. A call returns 0 when a command ends it, a motion
// holds it or the script has stopped, and -1 after an error was reported. The context carries
// position, pending jump, records and stop flag from one call to the next, so many tests call it
// several times on one context.
class InterpreterTest : public ScriptHarness {
protected:
    bool numberDefined(const char* name) { return variables().findNumber(name) != nullptr; }
};

// ---- the error table ----

struct ErrorRow {
    // Calls before the reporting one must return 0 without a message box. The expected line is
    // both the number that opens the message and the context's final lineNumber.
    const char* name;
    std::optional<std::string> file;  // absent: no file at all
    int call;                         // the call (from 1) that reports the error
    int line;
    const char* message;              // UTF-8, after the line number
};

void PrintTo(const ErrorRow& row, std::ostream* os) { *os << row.name; }

// 2 + 253 bytes is the longest line accepted, and one byte more is refused. Both are comments, so
// the length limit is seen to hold for lines that run nothing.
const std::string kLong255 = "//" + std::string(253, 'x');
const std::string kLong256 = "//" + std::string(254, 'x');
const std::string kLongVariable = "#VarStr\"l\"\"" + std::string(200, 'x') + "\";";

const char* const kEnd = "行目：スクリプトの終端に達しました。\n";
const char* const kTooLong = "行目：バッファオーバーです(命令が長すぎます)。\n";
const char* const kInvalid = "行目：有効な命令ではありません。命令を確認して下さい。\n";

// The end of the script counts as a line, so a script of one line reports 2. LF alone does not
// split lines: "#InputWait2;", an LF, 250 slashes and an LF make one line of 264 bytes, too long.
// A terminated unknown command is passed over, an unterminated one is an error, also inside a
// false IF but not while a jump is pending. An unterminated label is an error only during a jump.
// 1/0 in IFMode and 1%0 in InputWait2 lead to different messages.
const ErrorRow kErrorRows[] = {
    {"EndAfterLastLine", ScriptHarness::crlf({"#VarNum\"a\",1;"}), 1, 2, kEnd},
    {"EndInTheNextCall", ScriptHarness::crlf({"#InputWait2;", "//c"}), 2, 3, kEnd},
    {"EmptyFile", std::string(), 1, 1, kEnd},
    {"LastLineWithoutLineEnd", std::string("#InputWait2;\r\n#VarNum\"a\",1;"), 2, 3, kEnd},
    {"Line255Bytes", ScriptHarness::crlf({kLong255, "#InputWait2;"}), 2, 3, kEnd},
    {"Line256Bytes", ScriptHarness::crlf({"#InputWait2;", kLong256}), 2, 2, kTooLong},
    {"LfOnlyIsOneLine", std::string("#InputWait2;\n//x\n#VarNum\"a\",1;\n"), 2, 2, kEnd},
    {"LfOnlyPast255Bytes", std::string("#InputWait2;\n" + std::string(250, '/') + "\n"), 1, 1, kTooLong},
    {"FileNotRead", std::nullopt, 1, 1, "行目：ファイルが正常に読み込まれていません。\n"},
    {"InvalidCommandCountsEveryLine",
     ScriptHarness::crlf({"#InputWait2;", "", "//c", "@label;", "#Unknown;", "plain", "#VarNum"}), 2, 7, kInvalid},
    {"UnterminatedLabelInAJump", ScriptHarness::crlf({"#LabelJump\"b\";", "@a", "@b;"}), 1, 2, kInvalid},
    {"UnterminatedCommandInAFalseIf", ScriptHarness::crlf({"#IF,1,\"==\",2;", "@a", "#VarNum", "#ENDIF;"}), 1, 3,
     kInvalid},
    {"UnterminatedCommandJumpedOver", ScriptHarness::crlf({"#LabelJump\"b\";", "#VarNum", "@b;", "#InputWait2;"}), 2,
     5, kEnd},
    {"UnterminatedLabelWithoutAJump", ScriptHarness::crlf({"@a", "#InputWait2;"}), 2, 3, kEnd},
    {"JumpToALabelAbove", ScriptHarness::crlf({"@top;", "#LabelJump\"top\";", "#VarNum\"n\",1;", "//end"}), 1, 5, kEnd},
    {"JumpToAMissingLabel", ScriptHarness::crlf({"#LabelJump\"nowhere\";", "@somewhere;"}), 1, 3, kEnd},
    {"StringNotFound", ScriptHarness::crlf({"#MsgBox;"}), 1, 1,
     "行目：文字列が見つかりません。「\"」で文字列を囲んでいない可能性があります\n"},
    {"QuoteNotClosed", ScriptHarness::crlf({"#InputWait2;", "#SetCaption\"abc"}), 2, 2,
     "行目：「\"」が閉じられていない可能性があります。\n"},
    {"BufferOver", ScriptHarness::crlf({kLongVariable, "#MsgBox\"[l]-[l]\";"}), 1, 2,
     "行目：バッファーオーバーが発生しました。危険回避の為、値を取得しませんでした。\n"},
    {"JumpLabelTooLong", ScriptHarness::crlf({"#LabelJump\"" + std::string(64, 'a') + "\";"}), 1, 1,
     "行目：バッファーオーバーが発生しました。危険回避の為、値を取得しませんでした。\n"},
    {"StackOver", ScriptHarness::crlf({"#IFMode,[a;"}), 1, 1, "行目：スタックオーバーが発生しました。\n"},
    {"BadOperator", ScriptHarness::crlf({"#IF,1,\"=<\",2;"}), 1, 1, "行目：式が間違っています。\n"},
    {"BadExpression", ScriptHarness::crlf({"#IFMode,1/0;"}), 1, 1, "行目：式が間違っています。\n"},
    {"ParamNotFound", ScriptHarness::crlf({"#VarNum\"a\",1;", "#IFMode;"}), 1, 2, "行目：パラメータが見つかりません\n"},
    {"IfWithoutB", ScriptHarness::crlf({"#IF,1,\"==\";"}), 1, 1, "行目：パラメータが見つかりません\n"},
    {"ParamUnparsable", ScriptHarness::crlf({"#IFMode,1"}), 1, 1, "行目：パラメータを解析できません。\n"},
    {"DivZero", ScriptHarness::crlf({"#InputWait2,1%0;"}), 1, 1,
     "行目：(DIV/0)が発生しました。(０で割ることはできません)\n"},
    {"VariableDefined", ScriptHarness::crlf({"#VarStr\"表示\"\"a\";", "//", "#VarStr\"表示\"\"b\";"}), 1, 3,
     "行目：すでに定義済みの変数(表示)です、再定義はできません\n"},
    {"Format", ScriptHarness::crlf({"#MovieLoad\"[abc\";"}), 1, 1, "行目：書式が間違っています\n"},
    {"ScpCallWithoutPath", ScriptHarness::crlf({"#ScpCall;"}), 1, 1,
     "行目：文字列が見つかりません。「\"」で文字列を囲んでいない可能性があります\n"},
};

class InterpreterErrorTest : public InterpreterTest, public ::testing::WithParamInterface<ErrorRow> {};

TEST_P(InterpreterErrorTest, ReportsTheLineAndTheMessage)
{
    const ErrorRow& row = GetParam();
    if (row.file) scratch().write(kScriptPath, platform::utf8ToSjis(*row.file));
    ScriptContext* context = makeContext();
    for (int call = 1; call < row.call; ++call) {
        ASSERT_EQ(runUntilWait(context), 0) << "call " << call;
        ASSERT_TRUE(messageBoxes().empty()) << "call " << call;
    }
    EXPECT_EQ(runUntilWait(context), -1);
    const auto boxes = messageBoxes();
    // Exactly one box: an error is reported once, and the size must hold before boxes[0] is read.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(platform::utf8ToSjis(boxes[0].caption), kErrorCaption);
    // Number and message are joined without a space; the box text is converted back to code page
    // 932 before the comparison.
    EXPECT_EQ(platform::utf8ToSjis(boxes[0].text), std::to_string(row.line) + platform::utf8ToSjis(row.message));
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].flags, MB_OK);
    EXPECT_EQ(context->lineNumber, row.line);
}

INSTANTIATE_TEST_SUITE_P(Codes, InterpreterErrorTest, ::testing::ValuesIn(kErrorRows),
                         [](const ::testing::TestParamInfo<ErrorRow>& info) { return std::string(info.param.name); });

TEST_F(InterpreterTest, ErrorTextEndsInOneLineFeed)
{
    ScriptContext* context = scriptContext(crlf({"#IFMode;"}));
    ASSERT_EQ(runUntilWait(context), -1);
    const std::string text = platform::utf8ToSjis(messageBoxes().at(0).text);
    // "1行目：" in code page 932, then the message, then exactly one LF.
    EXPECT_EQ(text.substr(0, 7), "1\x8d\x73\x96\xda\x81\x46");
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.back(), '\n');
    // A trail byte in code page 932 is never 0x0A or 0x0D, so looking at single bytes cannot
    // mistake half a character for a line end.
    EXPECT_NE(text[text.size() - 2], '\n');
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST_F(InterpreterTest, ErrorStopsTheCallWhatRanBeforeItStays)
{
    ScriptContext* context = scriptContext(crlf({"#VarNum\"a\",1;", "#MsgBox\"x", "#VarNum\"b\",1;"}));
    EXPECT_EQ(runUntilWait(context), -1);
    EXPECT_TRUE(numberDefined("a"));
    EXPECT_FALSE(numberDefined("b"));
    EXPECT_EQ(context->lineNumber, 2);
    EXPECT_EQ(context->linesRead, 2);
}

// ---- which commands end a call ----

TEST_F(InterpreterTest, ReturningCommandsEndTheCall)
{
    // ScpProcess and ScpCall in the script below name these files.
    scratch().write("data/scp/p.txt", crlf({"#ExitScp;"}));
    scratch().write("data/scp/c.txt", crlf({"#ExitScp;"}));
    ScriptContext* context = scriptContext(crlf({
        "#VarNum\"n\",1;",                 // 1
        "#IFMode,1;",                      // 2
        "#MsgBox\"a\";",                   // 3
        "#SetCaption\"c\";",               // 4
        "#MovieLoad\"m\";",                // 5
        "#LabelJump\"L\";",                // 6
        "#VarNum\"jumped\",1;",            // 7
        "@L;",                             // 8
        "#IF,1,\"==\",1;",                 // 9
        "#ELSE;",                          // 10
        "#VarNum\"else\",1;",              // 11
        "#ENDIF;",                         // 12
        "#CGFlag,1,0;",                    // 13
        "#VarSet\"n\",2;",                 // 14
        "#InputWait2;",                    // 15 ends call 1
        "#HlmFlag,1;",                     // 16 ends call 2
        "#ScpProcess\"data/scp/p.txt\";",  // 17 ends call 3
        "#ScpCall\"data/scp/c.txt\";",     // 18 ends call 4
        "#DeleteScp;",                     // 19 ends call 5
        "#SCEFlag,1,0;",                   // 20
        "#Unknown;",                       // 21
        "#ExitScp;",                       // 22 ends call 6 and stops
        "#VarNum\"after\",1;",             // 23
    }));
    std::vector<int> ends;
    for (int call = 0; call < 8; ++call) {
        ASSERT_EQ(runUntilWait(context), 0);
        ends.push_back(context->lineNumber);
    }
    EXPECT_EQ(ends, (std::vector<int>{15, 16, 17, 18, 19, 22, 22, 22}));
    EXPECT_EQ(variables().findNumber("n")->value, 2.0);
    EXPECT_FALSE(numberDefined("jumped"));
    EXPECT_FALSE(numberDefined("else"));
    EXPECT_FALSE(numberDefined("after"));
    EXPECT_EQ(context->stopFlag, kStopReading);
    EXPECT_EQ(messageBoxes().size(), 1u);  // the MsgBox
}

TEST_F(InterpreterTest, InputWait2WithEffectsOffDoesNotEndTheCall)
{
    session().systemData.effects = 6;
    ScriptContext* context = scriptContext(crlf({"#InputWait2;", "#VarNum\"a\",1;", "#InputWait2;", "#ExitScp;"}));
    ASSERT_EQ(runUntilWait(context), 0);
    EXPECT_EQ(context->lineNumber, 4);
    EXPECT_TRUE(numberDefined("a"));
}

TEST_F(InterpreterTest, StopFlagSetBeforeTheCallReadsNothing)
{
    ScriptContext* context = scriptContext(crlf({"#VarNum\"a\",1;"}));
    context->stopFlag = kStopReading;
    // A stopped script is not an error: the call returns 0 and not even the first line is counted.
    EXPECT_EQ(runUntilWait(context), 0);
    EXPECT_EQ(context->lineNumber, 0);
    EXPECT_FALSE(numberDefined("a"));
}

TEST_F(InterpreterTest, SequenceNumbersStartAtZeroInEveryCall)
{
    ScriptContext* context = scriptContext(crlf({"#VarNum\"a\",1;", "#InputWait2,1,0;", "#VarNum\"b\",2;",
                                                 "#ExitScp;"}));
    ASSERT_EQ(runUntilWait(context), 0);
    // The counter is already back at zero when the call has returned, not only when the next one
    // starts.
    EXPECT_EQ(context->paramsThisCall, 0);
    ASSERT_EQ(runUntilWait(context), 0);
    ASSERT_EQ(context->records.size(), 4u);
    EXPECT_EQ(context->records[0].strings[0].sequence, 0);
    EXPECT_EQ(context->records[0].numbers[0].sequence, 1);
    // Numbering runs on from one command to the next within a call: VarNum took 0 and 1, so
    // InputWait2 starts at 2.
    EXPECT_EQ(context->records[1].numbers[0].sequence, 2);
    // Only two numbers were written, yet a sixth is recorded; it takes 2 + 5 = 7.
    EXPECT_EQ(context->records[1].numbers[5].sequence, 7);
    // The second call starts again at 0, so a sequence number is unique only within its call.
    EXPECT_EQ(context->records[2].strings[0].sequence, 0);
    EXPECT_EQ(context->records[2].numbers[0].sequence, 1);
    EXPECT_EQ(context->records[3].id, CMD_EXIT_SCP);
}

// ---- line kinds ----

TEST_F(InterpreterTest, SpacesAndTabsGoFromTheWholeLine)
{
    // Blanks go even from inside quotes: the name "a b" becomes ab, and its value loses the tab
    // and becomes cd.
    ScriptContext* context = scriptContext(crlf({"\t# VarStr \"a b\" \"c\td\" ;", " #VarNum\"n\",1;", "#ExitScp;"}));
    ASSERT_EQ(runUntilWait(context), 0);
    const StrVarRecord* value = variables().findString("ab");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->value, "cd");
    EXPECT_TRUE(numberDefined("n"));
}

TEST_F(InterpreterTest, NamesAreComparedWholeAndCaseSensitive)
{
    // A name in other case, or one that only begins with VarNum, is an unknown command; being
    // terminated, it is passed over without a message box.
    ScriptContext* context = scriptContext(
        crlf({"#varnum\"a\",1;", "#VarNumber\"b\",1;", "#VarNum2\"c\",1;", "#VarNum\"d\",1;", "#ExitScp;"}));
    ASSERT_EQ(runUntilWait(context), 0);
    EXPECT_FALSE(numberDefined("a"));
    EXPECT_FALSE(numberDefined("b"));
    EXPECT_FALSE(numberDefined("c"));
    EXPECT_TRUE(numberDefined("d"));
    EXPECT_TRUE(messageBoxes().empty());
}

TEST_F(InterpreterTest, CommentsBlankAndOtherLinesArePassedOver)
{
    // Splitting at CR LF gives six lines; the second begins with a bare LF before its comment.
    // Text without "#" and a "#" behind a label run nothing.
    ScriptContext* context = scriptContext("\r\n\n//#VarNum\"a\",1;\r\n \t//#VarNum\"b\",1;\r\n"
                                           "VarNum\"c\",1;\r\n@x#VarNum\"d\",1;\r\n#ExitScp;\r\n");
    ASSERT_EQ(runUntilWait(context), 0);
    EXPECT_EQ(context->lineNumber, 6);
    EXPECT_EQ(context->linesRead, 6);
    EXPECT_TRUE(variables().numbers.empty());
    EXPECT_TRUE(messageBoxes().empty());
}

TEST_F(InterpreterTest, JumpRunsForwardToItsLabel)
{
    ScriptContext* context = scriptContext(crlf({"#LabelJump\"target\";", "#VarNum\"a\",1;", "@targetX;",
                                                 "@tar;", "#VarNum\"b\",1;", "@target;", "#VarNum\"c\",1;",
                                                 "@target;", "#ExitScp;"}));
    ASSERT_EQ(runUntilWait(context), 0);
    EXPECT_FALSE(numberDefined("a"));
    EXPECT_FALSE(numberDefined("b"));
    EXPECT_TRUE(numberDefined("c"));
    // Arriving clears the pending flag but leaves the label text, so jumpPending alone tells
    // whether a jump is under way. The second @target is then an ordinary line.
    EXPECT_EQ(context->jumpPending, 0);
    EXPECT_STREQ(context->jumpLabel, "target");
    EXPECT_EQ(context->lineNumber, 9);
}

TEST_F(InterpreterTest, JumpLabelIsTheWholeRunOfNameCharacters)
{
    // The label name stops at the first byte that is no letter, digit or '_'.
    ScriptContext* context =
        scriptContext(crlf({"#LabelJump\"a_1\";", "@a_1-x", "#VarNum\"n\",1;", "#ExitScp;"}));
    ASSERT_EQ(runUntilWait(context), 0);
    EXPECT_TRUE(numberDefined("n"));
}

TEST_F(InterpreterTest, ChosenChoiceJumpsToItsEntrysLabel)
{
    ScriptContext* context = scriptContext(crlf({"@first;", "#VarNum\"a\",1;", "@second;", "#VarNum\"b\",1;",
                                                 "#ExitScp;"}));
    copyFixedName(context->choices[0].label, "first");
    copyFixedName(context->choices[1].label, "second");
    // Choices count from 1: 2 selects choices[1], whose label is "second". 0 means no choice, and
    // taking the jump sets it back to 0.
    context->chosenChoice = 2;
    ASSERT_EQ(runUntilWait(context), 0);
    EXPECT_EQ(context->chosenChoice, 0);
    EXPECT_FALSE(numberDefined("a"));
    EXPECT_TRUE(numberDefined("b"));
}

// ---- blocks ----

TEST_F(InterpreterTest, BlockLinesEndAtATerminatorInTheFirstByte)
{
    ScriptContext* context = scriptContext(crlf({"a b", "", "//c", "\t}", "}", "x", " ;", ";", "y"}));
    ScriptCallError error;
    char line[kScriptLineSize];
    // Starts as true so that the first read has to set it to false itself.
    bool ended = true;
    ASSERT_TRUE(readBlockLine(*context, line, &ended, error));
    EXPECT_FALSE(ended);
    // Blanks are removed from block text, as from command lines.
    EXPECT_STREQ(line, "ab");
    ASSERT_TRUE(readBlockLine(*context, line, &ended, error));
    EXPECT_FALSE(ended) << "an indented terminator is block text";
    EXPECT_STREQ(line, "}");
    ASSERT_TRUE(readBlockLine(*context, line, &ended, error));
    EXPECT_TRUE(ended);
    EXPECT_EQ(context->lineNumber, 5);
    // Reading goes on after a terminator; the caller has to stop when ended is true.
    ASSERT_TRUE(readBlockLine(*context, line, &ended, error));
    EXPECT_STREQ(line, "x");
    ASSERT_TRUE(readBlockLine(*context, line, &ended, error));
    EXPECT_STREQ(line, ";");
    EXPECT_FALSE(ended);
    ASSERT_TRUE(readBlockLine(*context, line, &ended, error));
    EXPECT_TRUE(ended);
    ASSERT_TRUE(readBlockLine(*context, line, &ended, error));
    EXPECT_STREQ(line, "y");
    EXPECT_FALSE(readBlockLine(*context, line, &ended, error));
    EXPECT_EQ(error.code, ERR_END_OF_SCRIPT);
    // The nine lines are used up, and the failed read counts as the tenth in both counters.
    EXPECT_EQ(error.lineNumber, 10);
    EXPECT_EQ(context->linesRead, 10);
}

// ---- the wait for running motions ----

struct MotionRow {
    // The layer gets the two flags as given; reads tells whether the call may run script lines.
    const char* name;
    const char* layer;
    std::uint8_t finished;
    std::uint8_t realTime;
    bool reads;
};

void PrintTo(const MotionRow& row, std::ostream* os) { *os << row.name; }

// An unfinished layer holds the script unless realTime is exactly 1; 2 does not count. MSG1Lay
// holds it even with realTime 1 and lets it go only when finished.
const MotionRow kMotionRows[] = {
    {"Finished", "BG", 1, 0, true},
    {"Running", "BG", 0, 0, false},
    {"RunningRealTime", "BG", 0, 1, true},
    {"RealTimeFlagTwo", "BG", 0, 2, false},
    {"MessageWindowRealTime", "MSG1Lay", 0, 1, false},
    {"MessageWindowFinished", "MSG1Lay", 1, 1, true},
};

class MotionWaitTest : public InterpreterTest, public ::testing::WithParamInterface<MotionRow> {};

TEST_P(MotionWaitTest, ReadsOnlyWhenTheMotionsAllow)
{
    const MotionRow& row = GetParam();
    // A finished layer comes first, so the check must look past it to find the one under test.
    gameLayers().createImageLayer("first", 16, 16)->finished = 1;
    ImageLayer* layer = gameLayers().createImageLayer(row.layer, 16, 16);
    layer->finished = row.finished;
    layer->realTime = row.realTime;
    ScriptContext* context = scriptContext(crlf({"#VarNum\"a\",1;", "#ExitScp;"}));
    // Set beforehand to show both outcomes: a call that reads clears it, a call held by a motion
    // leaves it at 1.
    context->busy = 1;
    EXPECT_EQ(runUntilWait(context), 0);
    EXPECT_EQ(numberDefined("a"), row.reads);
    // Both lines are read in one call, or none at all.
    EXPECT_EQ(context->lineNumber, row.reads ? 2 : 0);
    EXPECT_EQ(context->busy, row.reads ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Layers, MotionWaitTest, ::testing::ValuesIn(kMotionRows),
                         [](const ::testing::TestParamInfo<MotionRow>& info) { return std::string(info.param.name); });

TEST_F(InterpreterTest, MotionWaitHoldsUntilTheMotionFinishes)
{
    ImageLayer* layer = gameLayers().createImageLayer("BG", 16, 16);
    layer->finished = 0;
    ScriptContext* context = scriptContext(crlf({"#InputWait2;", "#VarNum\"a\",1;", "#ExitScp;"}));
    // The layer was unfinished while the context was made; the first call still reads, because the
    // state at the time of the call decides.
    layer->finished = 1;
    ASSERT_EQ(runUntilWait(context), 0);
    EXPECT_EQ(context->lineNumber, 1);
    layer->finished = 0;
    // A held call returns 0, as a normal wait does, so it can be repeated each frame without
    // moving the line or showing an error.
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(runUntilWait(context), 0);
    EXPECT_EQ(context->lineNumber, 1);
    layer->finished = 1;
    ASSERT_EQ(runUntilWait(context), 0);
    EXPECT_TRUE(numberDefined("a"));
}

// ---- the continuation of a loaded game ----

TEST_F(InterpreterTest, LoadedGamePassesOverThePlayedLines)
{
    session().gameState.resumeFlag = 1;
    session().gameState.lineCount = 2;
    ScriptContext* context = scriptContext(
        crlf({"#VarNum\"a\",1;", "#LabelJump\"x\";", "#VarNum\"c\",1;", "#InputWait2;", "#ExitScp;"}));
    ASSERT_EQ(runUntilWait(context), 0);
    EXPECT_FALSE(numberDefined("a"));
    EXPECT_EQ(context->jumpPending, 0);
    EXPECT_TRUE(numberDefined("c"));
    EXPECT_EQ(context->lineNumber, 4);
    EXPECT_EQ(context->linesRead, 4);
    // Cleared once the lines are passed, so a later call does not pass over lines again.
    EXPECT_EQ(session().gameState.resumeFlag, 0);
}

TEST_F(InterpreterTest, LoadedGameLongerThanTheScriptEndsWithError1)
{
    session().gameState.resumeFlag = 1;
    session().gameState.lineCount = 5;
    ScriptContext* context = scriptContext(crlf({"#VarNum\"a\",1;", "#ExitScp;"}));
    EXPECT_EQ(runUntilWait(context), -1);
    EXPECT_EQ(platform::utf8ToSjis(messageBoxes().at(0).text), "3" + platform::utf8ToSjis(kEnd));
    // The flag is cleared on failure too.
    EXPECT_EQ(session().gameState.resumeFlag, 0);
    EXPECT_EQ(context->linesRead, 5);
    EXPECT_FALSE(numberDefined("a"));
}

}  // namespace
