// Construction, the two clear operations and destruction of script contexts.
#include "script/ScriptContext.h"

#include "frame/DataFile.h"
#include "graphics/LayerSet.h"
#include "graphics/MotionTrackList.h"
#include "platform/FileServices.h"
#include "platform/ShiftJis.h"
#include "script/VariableStore.h"
#include "tests/support/ScriptHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Checks which fields of a script context are set, cleared or freed at each stage of its life.
// Most tests take a context from the harness, which puts it on the script stack and marks it
// active; others call the constructor directly to see its own result or to control who deletes the
// object. The fields form two groups, header and state, and each clear operation touches one of
// them, so those tests fill both and check that the other survives. The name table covers how long
// paths are cut to the fixed fields.
class ScriptContextTest : public testsupport::ScriptHarness {};

TEST_F(ScriptContextTest, MadeAsTheGameScreenMakesOne)
{
    ScriptContext* context = makeContext("data/scp/missing.txt");
    EXPECT_STREQ(context->scriptName, "data/scp/missing.txt");
    EXPECT_STREQ(context->filePath, "data/scp/missing.txt");
    EXPECT_EQ(context->kind, SCRIPT_TOP);
    // The harness sets this as the game screen does; the constructor alone leaves the state new.
    EXPECT_EQ(context->runState, RUN_ACTIVE);
    EXPECT_EQ(context->window, window());
    EXPECT_EQ(context->layers, &gameLayers());
    EXPECT_EQ(context->layers->count(), 0);
    EXPECT_EQ(context->reserved, 0);
    EXPECT_EQ(context->mouse, &session().mouse);
    EXPECT_EQ(context->input, session().input);
    EXPECT_EQ(context->variables, &variables());
    EXPECT_EQ(context->motions, &motions());
    EXPECT_EQ(context->lineNumber, 0);
    EXPECT_EQ(context->linesRead, 0);
    EXPECT_EQ(context->paramsThisCall, 0);
    EXPECT_EQ(context->stopFlag, 0);
    EXPECT_EQ(context->ifState, IF_NONE);
    EXPECT_EQ(context->chosenChoice, 0);
    EXPECT_EQ(context->jumpLabel[0], '\0');
    EXPECT_TRUE(context->records.empty());
    EXPECT_TRUE(context->children.empty());
    EXPECT_EQ(context->choices[4].present, 0);
    EXPECT_EQ(session().scriptStack.back(), context);
    // A missing file is no complaint: the reader just has nothing loaded.
    EXPECT_TRUE(messageBoxes().empty());
    ASSERT_NE(context->reader, nullptr);
    char line[256];
    // A reader exists even when its file does not, so callers get a result code instead of meeting
    // a null pointer.
    EXPECT_EQ(context->reader->readLine(line, sizeof line), DataFile::READ_NOTHING_LOADED);
}

TEST_F(ScriptContextTest, HarnessSessionIsFreshAsAtBoot)
{
    // The other tests count on this starting point: no variables, no layers and a saved state of
    // zeros.
    EXPECT_EQ(GameSession::current(), &session());
    EXPECT_TRUE(variables().numbers.empty());
    EXPECT_TRUE(variables().strings.empty());
    // The built-in motions are there from the start, so tracks that a test adds come after index
    // 14.
    EXPECT_EQ(motions().count(), 15);
    EXPECT_EQ(motions().findTrack("sysShow_0ms"), 4);
    EXPECT_EQ(motions().findTrack("sysSndPlay2"), 14);
    EXPECT_EQ(gameLayers().count(), 0);
    const GameStateBlock zero{};
    // Comparing the whole block also covers fields that are added to it later.
    EXPECT_EQ(std::memcmp(&session().gameState, &zero, sizeof zero), 0);
    EXPECT_EQ(session().systemData.textSpeed, 5);
    EXPECT_EQ(session().systemData.autoWait, 300);
    EXPECT_EQ(session().systemData.effects, 1);
    EXPECT_EQ(session().systemData.font, 103);
    EXPECT_EQ(session().systemData.cgFlags[0][0], 0);
}

TEST_F(ScriptContextTest, ConstructorLeavesTheRunStateNew)
{
    // Built directly on the stack, without the harness, so nothing but the constructor has touched
    // it.
    ScriptContext context(window(), "a.txt", "a.txt", SCRIPT_CHILD, &gameLayers(), 7, &session().mouse,
                          session().input, &variables(), &motions());
    EXPECT_EQ(context.runState, RUN_NEW);
    EXPECT_EQ(context.kind, SCRIPT_CHILD);
    EXPECT_EQ(context.reserved, 7);
}

TEST_F(ScriptContextTest, ReaderHoldsTheScript)
{
    scratch().write("data/scp/first.txt", "#VarNum\"n\",1;\r\n#ExitScp;\r\n");
    ScriptContext* context = makeContext("data/scp/first.txt");
    char line[256];
    ASSERT_EQ(context->reader->readLine(line, sizeof line), DataFile::READ_OK);
    // The line comes back without its CR LF, and the second command stays unread.
    EXPECT_STREQ(line, "#VarNum\"n\",1;");
}

struct NameRow {
    const char* name;
    std::string path;
    std::string stored;
};

// Puts the row name into failure messages instead of the bytes of the struct.
void PrintTo(const NameRow& row, std::ostream* os) { *os << row.name; }

// The names are stored as Shift-JIS. The characters used in the table have 0x5C as their second
// byte, the value of a backslash, so a cut or search that goes byte by byte would go wrong on
// them.
std::string sjis(const char* utf8) { return platform::utf8ToSjis(utf8); }

// A field holds 63 bytes and a terminator. 61 letters and a two-byte character fit exactly; after
// 62 letters the character would need a 64th byte and is dropped whole. In the last row 32 bytes
// come before the run, which leaves 31: room for fifteen characters of two bytes, 62 bytes in all.
const NameRow kNameRows[] = {
    {"Short", "a.txt", "a.txt"},
    {"Exactly63", std::string(63, 'a'), std::string(63, 'a')},
    {"Bytes64Cut", std::string(64, 'a'), std::string(63, 'a')},
    {"Bytes255Cut", std::string(255, 'b'), std::string(63, 'b')},
    {"TwoByteFits", std::string(61, 'a') + sjis("ソ"), std::string(61, 'a') + sjis("ソ")},
    {"TwoByteAcrossTheEndDropped", std::string(62, 'a') + sjis("ソ"), std::string(62, 'a')},
    {"TwoByteRun", sjis("表") + std::string(30, 'x') + sjis("能能能能能能能能能能能能能能能能"),
     sjis("表") + std::string(30, 'x') + sjis("能能能能能能能能能能能能能能能")},
};

class ContextNameTest : public testsupport::ScriptHarness, public ::testing::WithParamInterface<NameRow> {};

TEST_P(ContextNameTest, CutsAtAWholeCharacter)
{
    const NameRow& row = GetParam();
    ScriptContext* context = makeContext(row.path.c_str());
    // Both fields get the same path and must be cut in the same way.
    for (const char* field : {context->scriptName, context->filePath}) {
        EXPECT_EQ(std::string(field), row.stored);
        // Nothing but zeros behind the name, up to the end of the field.
        for (size_t i = row.stored.size(); i < ScriptContext::kNameCapacity; ++i) EXPECT_EQ(field[i], '\0') << i;
    }
    EXPECT_EQ(context->kind, SCRIPT_TOP);
}

INSTANTIATE_TEST_SUITE_P(Rows, ContextNameTest, ::testing::ValuesIn(kNameRows),
                         [](const ::testing::TestParamInfo<NameRow>& info) { return std::string(info.param.name); });

TEST_F(ScriptContextTest, ClearHeaderZeroesTheHeaderAndKeepsTheReader)
{
    ScriptContext* context = makeContext();
    // Kept because clearHeader only sets the field to null; without this pointer the reader could
    // not be freed any more.
    DataFile* reader = context->reader;
    context->lineNumber = 5;
    context->linesRead = 6;
    context->paramsThisCall = 7;
    context->stopFlag = kStopReading;
    EXPECT_EQ(context->clearHeader(), 0);
    EXPECT_EQ(context->reader, nullptr);
    EXPECT_EQ(context->layers, nullptr);
    EXPECT_EQ(context->variables, nullptr);
    EXPECT_EQ(context->motions, nullptr);
    EXPECT_EQ(context->input, nullptr);
    EXPECT_EQ(context->mouse, nullptr);
    EXPECT_EQ(context->window, nullptr);
    EXPECT_EQ(context->lineNumber, 0);
    EXPECT_EQ(context->linesRead, 0);
    EXPECT_EQ(context->paramsThisCall, 0);
    // The state group is left alone.
    EXPECT_EQ(context->stopFlag, kStopReading);
    // The names belong to the state group, so the path is still there.
    EXPECT_STREQ(context->filePath, kScriptPath);
    // Not closed, not freed: the reader is still usable and is ours to free now.
    EXPECT_EQ(reader->readLine(nullptr, 0), DataFile::READ_NOTHING_LOADED);
    // The context has given up its pointer, so deleting the reader here does not free it twice.
    delete reader;
}

TEST_F(ScriptContextTest, ClearStateZeroesTheStateGroup)
{
    ScriptContext* context = makeContext();
    context->stopFlag = kStopReading;
    context->jumpPending = 1;
    std::strcpy(context->jumpLabel, "label");
    // A slot well behind the first shows that the whole array is cleared.
    context->messageLayers[7] = 3;
    context->waitTime = 2.5;
    context->clickRegion = {1, 2, 3, 4};
    // Belongs to the header group and is set only to show that clearState leaves it as it is.
    context->lineNumber = 9;
    EXPECT_EQ(context->clearState(), 0);
    EXPECT_EQ(context->scriptName[0], '\0');
    EXPECT_EQ(context->filePath[0], '\0');
    EXPECT_EQ(context->kind, 0);
    // The harness had made the context active, so this is a real change back to the new state.
    EXPECT_EQ(context->runState, RUN_NEW);
    EXPECT_EQ(context->stopFlag, 0);
    EXPECT_EQ(context->jumpPending, 0);
    EXPECT_EQ(context->jumpLabel[0], '\0');
    EXPECT_EQ(context->messageLayers[7], 0);
    EXPECT_EQ(context->waitTime, 0.0);
    EXPECT_EQ(context->clickRegion.x2, 0);
    // The header group is left alone.
    EXPECT_EQ(context->lineNumber, 9);
    EXPECT_NE(context->reader, nullptr);
}

// Asks only for the attributes, so the check does not open the file and cannot keep it from being
// deleted.
bool fileExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

TEST_F(ScriptContextTest, DestroyingAParentDestroysItsChildAndGrandchild)
{
    scratch().write("a.txt", "a\r\n");
    // Created with new and kept off the script stack, because deleting the parent has to be the
    // one thing that frees all three.
    auto* parent = new ScriptContext(window(), "a.txt", "a.txt", SCRIPT_TOP, &gameLayers(), 0, &session().mouse,
                                     session().input, &variables(), &motions());
    auto* child = new ScriptContext(window(), "a.txt", "a.txt", SCRIPT_CHILD, &gameLayers(), 0, &session().mouse,
                                    session().input, &variables(), &motions());
    auto* grandchild = new ScriptContext(window(), "a.txt", "a.txt", SCRIPT_CHILD, &gameLayers(), 0,
                                         &session().mouse, session().input, &variables(), &motions());
    // Putting a context into children hands it over to that parent, so the test must not delete it
    // itself.
    parent->children.push_back(child);
    child->children.push_back(grandchild);
    for (ScriptContext* context : {parent, child, grandchild}) {
        // One record with a number and one with a string, so that both kinds of content have to be
        // freed.
        recordNumber(context, addCommandRecord(context, CMD_CG_FLAG), 3);
        recordString(context, addCommandRecord(context, CMD_VAR_STR), "s");
    }
    // Each reader holds a temporary copy that only closing the reader deletes.
    std::vector<std::string> copies;
    for (ScriptContext* context : {parent, child, grandchild}) {
        ASSERT_EQ(context->reader->materialize(true), 0);
        // The names are copied out because the readers that hold them are gone once the parent is
        // deleted.
        copies.push_back(context->reader->name);
        EXPECT_TRUE(fileExists(copies.back().c_str()));
    }
    delete parent;  // LeakSanitizer checks that the contexts and their records are freed
    // The grandchild's copy can only disappear if the deletion went through the child, since the
    // parent does not list it.
    for (const std::string& copy : copies) EXPECT_FALSE(fileExists(copy.c_str())) << copy;
}

}  // namespace
