/*
 * Starts a program file as a child process and keeps a record of the attempts. ShellExecuteA
 * resolves the path, reads the dry-run flag, spawns the child if allowed, then appends a Launch.
 * The record and the flag share one State behind a mutex, which the functions in platform::shell
 * also take.
 */
#include "platform/ShellServices.h"

#include "platform/FileServices.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <mutex>

extern char** environ;

namespace {

struct State {
    std::mutex lock;
    std::vector<platform::shell::Launch> launches;
    bool dryRun = false;
};

State& state()
{
    static State* instance = new State;
    return *instance;
}

bool isFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

HINSTANCE result(int code) { return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(code)); }

}  // namespace

HINSTANCE ShellExecuteA(HWND /*window*/, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR /*directory*/,
                        int /*show*/)
{
    // A call refused here returns before anything is recorded.
    if (file == nullptr || (verb != nullptr && std::strcmp(verb, "open") != 0)) return result(SE_ERR_FNF);
    std::string path = platform::hostPath(file);
    // With a path of "tool.exe" (8 bytes) that is no regular file, "tool" is tried and kept only
    // if it exists. Otherwise the path stays unchanged for the record.
    if (!isFile(path) && path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".exe") == 0 &&
        isFile(path.substr(0, path.size() - 4)))
        path.resize(path.size() - 4);
    platform::shell::Launch launch;
    launch.path = path;
    State& s = state();
    bool dryRun;
    {
        // Only the flag is read under the lock, so other threads are not held up during the spawn.
        std::lock_guard<std::mutex> guard(s.lock);
        dryRun = s.dryRun;
    }
    int code = SE_ERR_FNF;
    if (!dryRun && isFile(path)) {
        // The file exists from here on, so a missing execute permission and a failed spawn both
        // report access denied.
        code = SE_ERR_ACCESSDENIED;
        if (::access(path.c_str(), X_OK) == 0) {
            // Must outlive the spawn call, because argv holds only pointers into it.
            std::string argument = parameters != nullptr ? platform::hostPath(parameters) : std::string();
            std::vector<char*> argv{const_cast<char*>(path.c_str())};
            if (parameters != nullptr) argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            pid_t child = 0;
            if (::posix_spawn(&child, path.c_str(), nullptr, nullptr, argv.data(), environ) == 0) {
                launch.started = true;
                launch.processId = child;
                code = 42;
            }
        }
    }
    std::lock_guard<std::mutex> guard(s.lock);
    s.launches.push_back(launch);
    return result(code);
}

namespace platform::shell {

std::vector<Launch> launches()
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.launches;
}

void forgetLaunches()
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.launches.clear();
}

void setDryRun(bool dryRun)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.dryRun = dryRun;
}

}  // namespace platform::shell
