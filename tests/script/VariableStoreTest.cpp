// The variable store's define and assign rules over a table of steps.
#include "script/VariableStore.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

enum Kind { STRING, NUMBER };

// One call on the store. The kind picks the setter and decides which of text and number is read;
// the other is filler in the table.
struct Step {
    Kind kind;
    // 131 assigns to an existing variable, 132 defines a string and 133 defines a number. The rows
    // expect other commands, such as 130, or 133 given with a string, to return 0 and change
    // nothing.
    int command;
    const char* name;
    const char* text;  // the value of a string step
    double number;     // the value of a numeric step
    // 0 when the step is carried out or ignored, -1 when it defines a name already taken in its
    // kind or assigns to one not defined there.
    int result;
};

struct StoreRow {
    const char* name;
    std::vector<Step> steps;
    // Afterwards, in order of definition.
    std::vector<std::pair<std::string, std::string>> strings;
    std::vector<std::pair<std::string, double>> numbers;
};

void PrintTo(const StoreRow& row, std::ostream* os) { *os << row.name; }

// Defining a number cuts the fraction toward zero, so 3.7 gives 3 and -2.9 gives -2, and caps 1e20
// at 2147483647. Assigning keeps the double as given, so 3.7 survives the second step of
// AssignKeepsFraction.
const StoreRow kRows[] = {
    {"DefineStringTwice",
     {{STRING, 132, "s", "first", 0, 0}, {STRING, 132, "s", "second", 0, -1}},
     {{"s", "first"}},
     {}},
    {"DefineNumberTwice", {{NUMBER, 133, "n", "", 2, 0}, {NUMBER, 133, "n", "", 5, -1}}, {}, {{"n", 2}}},
    {"AssignMissingString", {{STRING, 131, "s", "x", 0, -1}}, {}, {}},
    {"AssignMissingNumber", {{NUMBER, 131, "n", "", 1, -1}}, {}, {}},
    {"AssignString", {{STRING, 132, "s", "a", 0, 0}, {STRING, 131, "s", "b", 0, 0}}, {{"s", "b"}}, {}},
    {"DefineTruncates", {{NUMBER, 133, "n", "", 3.7, 0}, {NUMBER, 133, "m", "", -2.9, 0}}, {}, {{"n", 3}, {"m", -2}}},
    {"AssignKeepsFraction", {{NUMBER, 133, "n", "", 3.7, 0}, {NUMBER, 131, "n", "", 3.7, 0}}, {}, {{"n", 3.7}}},
    {"DefineSaturates", {{NUMBER, 133, "n", "", 1e20, 0}}, {}, {{"n", 2147483647}}},
    {"OneNameBothKinds",
     {{STRING, 132, "v", "text", 0, 0}, {NUMBER, 133, "v", "", 4, 0}, {NUMBER, 131, "v", "", 6.5, 0}},
     {{"v", "text"}},
     {{"v", 6.5}}},
    {"AssignStringToNumberOnlyName", {{NUMBER, 133, "v", "", 4, 0}, {STRING, 131, "v", "x", 0, -1}}, {}, {{"v", 4}}},
    {"OtherCommandChangesNothing",
     {{STRING, 130, "s", "x", 0, 0}, {NUMBER, 129, "n", "", 1, 0}, {STRING, 132, "t", "y", 0, 0},
      {STRING, 133, "t", "z", 0, 0}},
     {{"t", "y"}},
     {}},
    {"NamesAreWholeBytes",
     {{STRING, 132, "ab", "1", 0, 0}, {STRING, 132, "a", "2", 0, 0}, {STRING, 132, "A", "3", 0, 0}},
     {{"ab", "1"}, {"a", "2"}, {"A", "3"}},
     {}},
};

class VariableStoreTest : public ::testing::TestWithParam<StoreRow> {};

TEST_P(VariableStoreTest, FollowsTheSteps)
{
    const StoreRow& row = GetParam();
    // Each row gets a new store, and its steps run in order on that one store, so a later step
    // sees what the earlier ones left.
    VariableStore store;
    for (const Step& step : row.steps) {
        int result = step.kind == STRING ? store.setStringVariable(step.command, {step.name, step.text})
                                         : store.setNumericVariable(step.command, step.name, step.number);
        EXPECT_EQ(result, step.result) << step.name;
    }
    // A size mismatch ends the test here, because the loop below indexes the store by the row's
    // size.
    ASSERT_EQ(store.strings.size(), row.strings.size());
    for (size_t i = 0; i < row.strings.size(); ++i) {
        EXPECT_EQ(store.strings[i]->name, row.strings[i].first);
        EXPECT_EQ(store.strings[i]->value, row.strings[i].second);
    }
    ASSERT_EQ(store.numbers.size(), row.numbers.size());
    for (size_t i = 0; i < row.numbers.size(); ++i) {
        EXPECT_EQ(store.numbers[i]->name, row.numbers[i].first);
        // An exact comparison of doubles: a value narrowed to float on the way would fail at 3.7.
        EXPECT_EQ(store.numbers[i]->value, row.numbers[i].second);
    }
}

// The row names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Rows, VariableStoreTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<StoreRow>& info) { return std::string(info.param.name); });

TEST(VariableStoreLookup, FindsTheFirstOfItsKind)
{
    VariableStore store;
    store.setStringVariable(132, {"x", "s"});
    store.setNumericVariable(133, "x", 9);
    EXPECT_EQ(store.findString("x")->value, "s");
    EXPECT_EQ(store.findNumber("x")->value, 9);
    EXPECT_EQ(store.findString("y"), nullptr);
    // The stored x is a prefix of xx, so a lookup that compared only the leading characters would
    // be caught here.
    EXPECT_EQ(store.findNumber("xx"), nullptr);
}

}  // namespace
