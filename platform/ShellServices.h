// Starting programs by their file.
#pragma once

#include "platform/WindowServices.h"

#include <string>
#include <vector>

// "open" on a program file: the file at that path is started directly (no
// shell, no search path), with the caller's current directory, and not
// waited for. A name ending in ".exe" that names no file stands for the
// native program of the same name without the extension beside it. Returns
// a value above 32 when the program was started, otherwise
// SE_ERR_FNF (2: no such file) or SE_ERR_ACCESSDENIED (5). Only "open" (or
// a null verb) is known; parameters are passed as one argument when given.
HINSTANCE ShellExecuteA(HWND window, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show);

constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_ACCESSDENIED = 5;

namespace platform::shell {

// Every ShellExecuteA call: the host path it tried to start and whether it started (tests).
struct Launch {
    std::string path;
    bool started = false;
    int processId = 0;
};
std::vector<Launch> launches();
void forgetLaunches();
// Tests: record the calls without starting anything (every call then fails with SE_ERR_FNF).
void setDryRun(bool dryRun);

}  // namespace platform::shell
