/*
 * Finds the window procedure of a built-in control class by name, ignoring ASCII case, so "BUTTON"
 * and "Button" both give buttonProcedure; null and unknown names give nullptr.
 */
#include "platform/CommonControls.h"

#include "platform/windows/WindowInternals.h"
#include "platform/controls/ControlProcedures.h"

#include <cstring>
#include <string>

// Has nothing to do, since builtInClass finds the classes without any registration.
void InitCommonControls() {}

namespace platform::windows::internal {

WindowProcedure builtInClass(const char* className)
{
    if (className == nullptr) return nullptr;
    std::string name = className;
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (name == "button") return &controls::buttonProcedure;
    if (name == "msctls_progress32") return &controls::progressBarProcedure;
    if (name == "systreeview32") return &controls::treeViewProcedure;
    return nullptr;
}

}  // namespace platform::windows::internal
