// The script variables of the whole game, numeric and string, by name. One
// store lives from boot to exit and every script context shares it; it is not
// saved and never emptied. Names are compared as whole byte strings.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct NumVarRecord {
    std::string name;
    double value;
};

struct StrVarRecord {
    std::string name;
    std::string value;
};

class VariableStore {
public:
    VariableStore() = default;
    ~VariableStore() = default;
    VariableStore(const VariableStore&) = delete;
    VariableStore& operator=(const VariableStore&) = delete;

    // Command 132 defines (-1 when the name is taken), 131 assigns (-1 when
    // the name is missing); any other command changes nothing and gives 0.
    int setStringVariable(int command, const StrVarRecord& record);
    // Command 133 defines with the value truncated toward zero (-1 when the
    // name is taken), 131 assigns the value unchanged (-1 when the name is
    // missing); any other command changes nothing and gives 0.
    int setNumericVariable(int command, std::string_view name, double value);

    // The first variable defined with this name, or null.
    StrVarRecord* findString(std::string_view name) const;
    NumVarRecord* findNumber(std::string_view name) const;

    std::vector<std::unique_ptr<NumVarRecord>> numbers;  // in order of definition
    std::vector<std::unique_ptr<StrVarRecord>> strings;  // in order of definition
};
