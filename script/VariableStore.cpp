/*
 * Numbers and strings are kept in two separate lists, so one name can exist in both. The command
 * code passed to a setter chooses between defining and assigning, and the refusal to define a
 * taken name keeps names unique within a list. Lookups walk the list from the front.
 */
#include "script/VariableStore.h"

#include "frame/Truncation.h"
#include "script/CommandRecord.h"

int VariableStore::setStringVariable(int command, const StrVarRecord& record)
{
    StrVarRecord* existing = findString(record.name);
    if (command == CMD_VAR_STR) {
        if (existing != nullptr) return -1;
        // Each record has its own allocation, so pointers handed out by findString stay valid when
        // the vector grows.
        strings.push_back(std::make_unique<StrVarRecord>(record));
        return 0;
    }
    if (command == CMD_VAR_SET) {
        if (existing == nullptr) return -1;
        existing->value = record.value;
        return 0;
    }
    return 0;
}

int VariableStore::setNumericVariable(int command, std::string_view name, double value)
{
    NumVarRecord* existing = findNumber(name);
    if (command == CMD_VAR_NUM) {
        if (existing != nullptr) return -1;
        // The truncated value is stored as a double again: -2.7 becomes -2.0.
        numbers.push_back(std::make_unique<NumVarRecord>(NumVarRecord{std::string(name), static_cast<double>(truncateToInt32(value))}));
        return 0;
    }
    if (command == CMD_VAR_SET) {
        if (existing == nullptr) return -1;
        existing->value = value;
        return 0;
    }
    return 0;
}

StrVarRecord* VariableStore::findString(std::string_view name) const
{
    for (const auto& variable : strings)
        if (variable->name == name) return variable.get();
    return nullptr;
}

NumVarRecord* VariableStore::findNumber(std::string_view name) const
{
    for (const auto& variable : numbers)
        if (variable->name == name) return variable.get();
    return nullptr;
}
