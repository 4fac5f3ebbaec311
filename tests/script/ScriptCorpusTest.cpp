// The scripts of the corpus (Shift-JIS, CR LF) run as the game runs them:
// two-byte text whose trail bytes are '\' and '[' inside quoted text and
// bracketed names, a full-width space, a called script and a jump to the end.
#include "platform/ShiftJis.h"
#include "platform/WindowServices.h"
#include "script/ScriptContext.h"
#include "script/ScriptInterpreter.h"
#include "script/VariableStore.h"
#include "tests/support/ScriptHarness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// Binary mode keeps CR LF as the two bytes stored on disk. A file that cannot be opened gives an
// empty string and no error, so an emptiness check has to come before the bytes are used.
std::string corpusFile(const std::string& name)
{
    std::ifstream in(std::string(DRESMUL_SCRIPT_CORPUS) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ScriptCorpusTest : public testsupport::ScriptHarness {
protected:
    ScriptContext* corpusContext(const std::string& name)
    {
        // All three files are copied whichever is asked for, because story.txt calls sub.txt by
        // its path under data/scp and the call needs it there at run time.
        for (const char* file : {"story.txt", "sub.txt", "error.txt"})
            scratch().write(std::string("data/scp/") + file, corpusFile(file));
        return makeContext(("data/scp/" + name).c_str());
    }
    static std::string sjis(const char* utf8) { return platform::utf8ToSjis(utf8); }
};

TEST_F(ScriptCorpusTest, FilesAreShiftJisWithCrLf)
{
    for (const char* name : {"story.txt", "sub.txt", "error.txt"}) {
        const std::string bytes = corpusFile(name);
        ASSERT_FALSE(bytes.empty()) << name;
        // A line feed counts only with a carriage return directly before it. At index 0 the test i
        // > 0 fails first, so bytes[i - 1] is never read before the start.
        for (size_t i = 0; i < bytes.size(); ++i)
            if (bytes[i] == '\n') {
                EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << name << " byte " << i;
            }
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << name;
        // 83 5C ends in the byte of '\' and 81 5B in the byte of '['. A parser that went byte by
        // byte would take these second halves for syntax, so every corpus file must hold both.
        EXPECT_NE(bytes.find("\x83\x5c"), std::string::npos) << name << ": no ソ";
        EXPECT_NE(bytes.find("\x81\x5b"), std::string::npos) << name << ": no ー";
    }
    EXPECT_NE(corpusFile("story.txt").find("\x94\x5c"), std::string::npos) << "no 能";
    EXPECT_NE(corpusFile("story.txt").find("\x95\x5c"), std::string::npos) << "no 表";
    EXPECT_NE(corpusFile("story.txt").find("\x81\x40"), std::string::npos) << "no full-width space";
}

TEST_F(ScriptCorpusTest, StoryRunsWithItsCalledScript)
{
    ScriptContext* story = corpusContext("story.txt");
    ASSERT_EQ(runUntilWait(story), 0);
    EXPECT_EQ(story->lineNumber, 16);
    EXPECT_EQ(story->runState, RUN_SUSPENDED);

    const StrVarRecord* shown = variables().findString(sjis("表示名"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->value, sjis("ソフト能力表ー"));
    const NumVarRecord* count = variables().findNumber(sjis("回数"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->value, 1.0);

    auto boxes = messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The box log holds UTF-8, so its text goes back to Shift-JIS before it is compared. The
    // expected text is the value checked above, then the full-width space, which must survive the
    // removal of blanks, then the literal rest.
    EXPECT_EQ(platform::utf8ToSjis(boxes[0].text), sjis("ソフト能力表ー　です"));
    EXPECT_EQ(boxes[0].caption, "情報");
    char caption[256] = {};
    // The window text comes through the ANSI call as Shift-JIS bytes, so it needs no conversion,
    // unlike the box text.
    GetWindowTextA(window(), caption, sizeof caption);
    EXPECT_EQ(std::string(caption), sjis("能力表ソフト"));

    ASSERT_EQ(story->children.size(), 1u);
    ScriptContext* sub = story->children[0];
    EXPECT_STREQ(sub->filePath, "data/scp/sub.txt");
    // The child is run by hand here. Its stop flag shows that it ended by its own command, and the
    // second box is the one it added.
    ASSERT_EQ(runUntilWait(sub), 0);
    EXPECT_EQ(sub->stopFlag, kStopReading);
    boxes = messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(platform::utf8ToSjis(boxes[1].text), sjis("ソー"));

    // Running the caller again goes on after the call. The variable defined there proves it, and
    // the box count staying at 2 proves that no earlier line ran twice.
    ASSERT_EQ(runUntilWait(story), 0);
    EXPECT_NE(variables().findNumber(sjis("戻り")), nullptr);
    EXPECT_EQ(story->stopFlag, kStopReading);
    EXPECT_EQ(messageBoxes().size(), 2u);
}

TEST_F(ScriptCorpusTest, JumpToAMissingLabelReachesTheEnd)
{
    ScriptContext* script = corpusContext("error.txt");
    EXPECT_EQ(runUntilWait(script), -1);
    const auto boxes = messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(platform::utf8ToSjis(boxes[0].text), "6" + sjis("行目：スクリプトの終端に達しました。\n"));
    const StrVarRecord* value = variables().findString(sjis("ソ"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->value, sjis("表"));
}

}  // namespace
