// "ScpCall", "ScpProcess", "ExitScp", "DeleteScp" and "TitleBack": child
// contexts and their files, the caller's state, the stop flag and the leave
// step of the game screen. Children are driven by calling the interpreter on
// them directly.
#include "script/SubScriptCommands.h"

#include "platform/ShiftJis.h"
#include "script/CommandRecord.h"
#include "script/ScreenMode.h"
#include "script/ScriptContext.h"
#include "script/ScriptInterpreter.h"
#include "script/VariableStore.h"
#include "tests/support/ScriptHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each test writes the child files it needs to the scratch directory, then runs one context at a
// time with runUntilWait. The variables a script defines serve as the trace of which lines ran.
class SubScriptCommandTest : public testsupport::ScriptHarness {
protected:
    // The child is given the caller's variable store, so this finds a name whichever of the two
    // scripts defined it.
    bool defined(const char* name) { return variables().findNumber(name) != nullptr; }
};

TEST_F(SubScriptCommandTest, ScpCallStartsAChildAndSuspendsTheCaller)
{
    scratch().write("data/scp/child.txt", crlf({"#VarNum\"child\",1;", "#ExitScp;"}));
    ScriptContext* parent = scriptContext(crlf({"#VarNum\"a\",1;", "#ScpCall\"data/scp/child.txt\";",
                                                "#VarNum\"b\",1;", "#ExitScp;"}));
    // An arbitrary nonzero value, set before the call so that the check on the child below can
    // tell a copied field from a zeroed one.
    parent->reserved = 9;
    ASSERT_EQ(runUntilWait(parent), 0);
    EXPECT_FALSE(defined("b")) << "never in the frame of the ScpCall itself";
    EXPECT_EQ(parent->runState, RUN_SUSPENDED);
    // ScpCall puts the count back to 0, where ScpProcess leaves it at the lines already read.
    // lineNumber is kept at 2, so the caller knows where to go on after VarNum and ScpCall.
    EXPECT_EQ(parent->linesRead, 0);
    EXPECT_EQ(parent->lineNumber, 2);
    EXPECT_STREQ(session().gameState.scriptFile, "data/scp/child.txt");
    ASSERT_EQ(parent->records.size(), 2u);
    EXPECT_EQ(parent->records[1].id, CMD_SCP_CALL);
    EXPECT_EQ(parent->records[1].strings.at(0).text, "data/scp/child.txt");

    ASSERT_EQ(parent->children.size(), 1u);
    ScriptContext* child = parent->children[0];
    EXPECT_EQ(child->kind, SCRIPT_CHILD);
    EXPECT_EQ(child->runState, RUN_ACTIVE);
    EXPECT_STREQ(child->scriptName, "data/scp/child.txt");
    EXPECT_STREQ(child->filePath, "data/scp/child.txt");
    EXPECT_EQ(child->window, window());
    EXPECT_EQ(child->layers, parent->layers);
    EXPECT_EQ(child->reserved, 9);
    EXPECT_EQ(child->mouse, parent->mouse);
    EXPECT_EQ(child->input, parent->input);
    EXPECT_EQ(child->variables, parent->variables);
    EXPECT_EQ(child->motions, parent->motions);
    EXPECT_EQ(child->lineNumber, 0);

    // ExitScp sets the stop flag of the child alone. Nothing in this run reaches back to the
    // caller, which therefore stays suspended.
    ASSERT_EQ(runUntilWait(child), 0);
    EXPECT_TRUE(defined("child"));
    EXPECT_EQ(child->stopFlag, kStopReading);
    EXPECT_EQ(parent->runState, RUN_SUSPENDED) << "only the runner resumes the caller";
}

TEST_F(SubScriptCommandTest, ScpProcessStartsAChildBesideTheCaller)
{
    scratch().write("data/scp/side.txt", crlf({"#VarNum\"side\",1;", "#InputWait2;"}));
    ScriptContext* parent = scriptContext(crlf({"#VarNum\"a\",1;", "#ScpProcess\"data/scp/side.txt\";",
                                                "#VarNum\"b\",1;", "#InputWait2;"}));
    // A name put in beforehand, so that a write by ScpProcess would show. ScpCall replaces this
    // field with the child's path; ScpProcess must leave it alone.
    std::strcpy(session().gameState.scriptFile, "data/scp/story.txt");
    // The caller stays active, yet ScpProcess still ends the current run. That is why "b" is
    // undefined here and appears only after the caller's second run below.
    ASSERT_EQ(runUntilWait(parent), 0);
    EXPECT_FALSE(defined("b"));
    EXPECT_EQ(parent->runState, RUN_ACTIVE);
    EXPECT_EQ(parent->linesRead, 2);
    EXPECT_STREQ(session().gameState.scriptFile, "data/scp/story.txt");
    ASSERT_EQ(parent->children.size(), 1u);
    ScriptContext* child = parent->children[0];
    EXPECT_EQ(child->kind, SCRIPT_CHILD);
    EXPECT_EQ(child->runState, RUN_ACTIVE);
    EXPECT_EQ(parent->records.back().id, CMD_SCP_PROCESS);
    // Both advance: the child first, then the caller.
    ASSERT_EQ(runUntilWait(child), 0);
    ASSERT_EQ(runUntilWait(parent), 0);
    EXPECT_TRUE(defined("side"));
    EXPECT_TRUE(defined("b"));
}

TEST_F(SubScriptCommandTest, CalledAndProcessedChildrenAreAlike)
{
    // Nothing in a child tells how it was started, so its finishing resumes a
    // caller suspended by ScpCall the same way in either case.
    scratch().write("data/scp/c.txt", crlf({"#ExitScp;"}));
    // Both commands name the same file, so any difference between the two children could come only
    // from the command that started them.
    ScriptContext* parent =
        scriptContext(crlf({"#ScpProcess\"data/scp/c.txt\";", "#ScpCall\"data/scp/c.txt\";"}));
    // Each run ends at one of the two commands: the first after ScpProcess, the second after
    // ScpCall. The children are therefore stored in that order, and only the second run suspends
    // the caller.
    ASSERT_EQ(runUntilWait(parent), 0);
    ASSERT_EQ(runUntilWait(parent), 0);
    ASSERT_EQ(parent->children.size(), 2u);
    EXPECT_EQ(parent->runState, RUN_SUSPENDED);
    for (ScriptContext* child : parent->children) {
        EXPECT_EQ(child->kind, SCRIPT_CHILD);
        EXPECT_EQ(child->runState, RUN_ACTIVE);
        ASSERT_EQ(runUntilWait(child), 0);
        EXPECT_EQ(child->stopFlag, kStopReading);
    }
}

TEST_F(SubScriptCommandTest, ScpCallOfAMissingFileStartsAChildAllTheSame)
{
    // ScpCall does not check that the file exists. The failure surfaces at the child's first run,
    // which returns -1 and shows the message.
    ScriptContext* parent = scriptContext(crlf({"#ScpCall\"data/scp/missing.txt\";", "#VarNum\"b\",1;"}));
    ASSERT_EQ(runUntilWait(parent), 0);
    EXPECT_TRUE(messageBoxes().empty()) << "created silently";
    ASSERT_EQ(parent->children.size(), 1u);
    ScriptContext* child = parent->children[0];
    EXPECT_EQ(runUntilWait(child), -1);
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].text, "1行目：ファイルが正常に読み込まれていません。\n");
    // The child's failure does not wake the caller, so its second line stays unread.
    EXPECT_EQ(parent->runState, RUN_SUSPENDED);
    EXPECT_FALSE(defined("b"));
}

TEST_F(SubScriptCommandTest, ScriptPathsNeverTakeTheMemoryForm)
{
    // A real file is created under this odd name. Its variable can be defined only if the child
    // opened the name as an ordinary path.
    scratch().write("!1000,10", crlf({"#VarNum\"file\",1;", "#ExitScp;"}));
    ScriptContext* parent = scriptContext(crlf({"#ScpCall\"!1000,10\";"}));
    ASSERT_EQ(runUntilWait(parent), 0);
    ASSERT_EQ(parent->children.size(), 1u);
    ASSERT_EQ(runUntilWait(parent->children[0]), 0);
    EXPECT_TRUE(defined("file"));
}

// The prefix "data/scp/" has 9 bytes, and 53 more make 62. A cut after byte 63 would keep half of
// the two-byte character, so the whole character goes, and ".txt" with it.
TEST_F(SubScriptCommandTest, LongPathIsCutAtAWholeCharacter)
{
    // 62 ASCII bytes, then a two-byte character over bytes 63 and 64.
    const std::string head = "data/scp/" + std::string(53, 'p');
    const std::string full = head + platform::utf8ToSjis("表") + ".txt";
    ASSERT_EQ(head.size(), 62u);
    // The file is stored under the shortened name, not the full one, so the child finds it only if
    // it opens the path as cut.
    scratch().write(head, crlf({"#VarNum\"cut\",1;", "#ExitScp;"}));
    ScriptContext* parent = scriptContext(crlf({"#ScpCall\"" + full + "\";"}));
    ASSERT_EQ(runUntilWait(parent), 0);
    EXPECT_EQ(std::string(session().gameState.scriptFile), head);
    ASSERT_EQ(parent->children.size(), 1u);
    ScriptContext* child = parent->children[0];
    EXPECT_EQ(std::string(child->scriptName), head);
    EXPECT_EQ(std::string(child->filePath), head);
    // The file run is the one the fields name.
    ASSERT_EQ(runUntilWait(child), 0);
    EXPECT_TRUE(defined("cut"));
}

TEST_F(SubScriptCommandTest, ScpCallWithoutAPathStartsNothing)
{
    // With no quoted string to read, the command fails before it changes anything: no child is
    // added, the caller is not suspended and the session's script name stays empty.
    ScriptContext* parent = scriptContext(crlf({"#ScpCall;"}));
    EXPECT_EQ(runUntilWait(parent), -1);
    EXPECT_TRUE(parent->children.empty());
    EXPECT_EQ(parent->runState, RUN_ACTIVE);
    EXPECT_EQ(session().gameState.scriptFile[0], '\0');
}

TEST_F(SubScriptCommandTest, ExitScpStopsReading)
{
    ScriptContext* context = scriptContext(crlf({"#ExitScp;", "#VarNum\"a\",1;"}));
    ASSERT_EQ(runUntilWait(context), 0);
    EXPECT_EQ(context->stopFlag, kStopReading);
    EXPECT_EQ(context->runState, RUN_ACTIVE) << "the runner sets RUN_FINISHED";
    ASSERT_EQ(context->records.size(), 1u);
    EXPECT_EQ(context->records[0].id, CMD_EXIT_SCP);
    // A second run on a stopped context succeeds but reads nothing, so lineNumber stays at 1 and
    // "a" is never defined.
    ASSERT_EQ(runUntilWait(context), 0);
    EXPECT_EQ(context->lineNumber, 1);
    EXPECT_FALSE(defined("a"));
}

TEST_F(SubScriptCommandTest, DeleteScpMarksTheContext)
{
    // DeleteScp ends the run through runState and leaves the stop flag at 0. ExitScp does the
    // reverse, so code that looks at just one of the two fields misses the other case.
    ScriptContext* context = scriptContext(crlf({"#DeleteScp;", "#VarNum\"a\",1;"}));
    ASSERT_EQ(runUntilWait(context), 0);
    EXPECT_EQ(context->runState, RUN_DELETE);
    EXPECT_EQ(context->stopFlag, 0);
    EXPECT_FALSE(defined("a"));
    ASSERT_EQ(context->records.size(), 1u);
    EXPECT_EQ(context->records[0].id, CMD_DELETE_SCP);
}

TEST_F(SubScriptCommandTest, DeleteScpInACalledChildLeavesTheCallerSuspended)
{
    scratch().write("data/scp/del.txt", crlf({"#DeleteScp;"}));
    ScriptContext* parent = scriptContext(crlf({"#ScpCall\"data/scp/del.txt\";", "#VarNum\"b\",1;"}));
    ASSERT_EQ(runUntilWait(parent), 0);
    ScriptContext* child = parent->children.at(0);
    ASSERT_EQ(runUntilWait(child), 0);
    EXPECT_EQ(child->runState, RUN_DELETE);
    EXPECT_EQ(child->stopFlag, 0) << "a deleted child is not a finished one";
    EXPECT_EQ(parent->runState, RUN_SUSPENDED);
}

TEST_F(SubScriptCommandTest, TitleBackStopsAndLeavesTheGameScreen)
{
    // The screen step and haremStart begin at values the command has to change; otherwise the
    // checks below would pass without it.
    session().screenMode = SCREEN_GAME;
    session().screenStep = STEP_RUN;
    session().haremStart = 1;
    ScriptContext* context = scriptContext(crlf({"#VarNum\"a\",1;", "#TitleBack;", "#VarNum\"b\",1;"}));
    ASSERT_EQ(runUntilWait(context), 0);
    EXPECT_EQ(session().screenStep, STEP_LEAVE);
    // TitleBack moves only the step. The mode still says game screen when the command returns.
    EXPECT_EQ(session().screenMode, SCREEN_GAME);
    EXPECT_EQ(session().haremStart, 0);
    EXPECT_EQ(context->stopFlag, kStopReading);
    EXPECT_EQ(context->records.size(), 1u) << "TitleBack appends no record";
    // Like ExitScp, the stop flag holds for later runs: the count stays at the two lines read and
    // the third is not reached.
    ASSERT_EQ(runUntilWait(context), 0);
    EXPECT_EQ(context->lineNumber, 2);
    EXPECT_FALSE(defined("b"));
}

}  // namespace
