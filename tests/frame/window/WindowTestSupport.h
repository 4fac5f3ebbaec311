// Helpers shared by the window tests.
#pragma once

#include "platform/MessageBox.h"

#include <string>
#include <unistd.h>
#include <vector>

namespace windowtest {

struct Box {
    std::string text;
    std::string caption;
    UINT flags;
};

inline std::vector<Box> boxes()
{
    std::vector<Box> out;
    for (const auto& e : platform::msgbox::log()) out.push_back(Box{e.text, e.caption, e.flags});
    return out;
}

inline std::vector<std::string> boxTexts()
{
    std::vector<std::string> out;
    for (const auto& e : platform::msgbox::log()) out.push_back(e.text);
    return out;
}

// A mutex name no other test (or test program) uses.
inline std::string uniqueMutexName(const char* what)
{
    static int counter = 0;
    return std::string("dresmul-test-") + what + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

// "Error(%d)" of E_FAIL.
inline const char* const kEFailCaption = "Error(-2147467259)";

}  // namespace windowtest
