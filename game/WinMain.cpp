/*
 * Finds the directory the executable lies in, makes it the current one and then hands control to
 * the application object for the whole run.
 */
#include "game/WinMain.h"

#include "frame/ShiftJisText.h"
#include "game/GameApplication.h"
#include "platform/FileServices.h"

#include <string>

namespace {

// The directory part of the executable's path, up to and with its last
// separator (never inside a two-byte character).
std::string executableDirectory()
{
    // Zero-filled, so a failed call leaves an empty text and the result is an empty directory.
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string text(path);
    size_t cut = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        // The second byte of a Shift-JIS character can be 0x5C, the code of the backslash, so both
        // bytes are skipped together.
        if (isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
            ++i;
        } else if (text[i] == '\\' || text[i] == '/') {
            cut = i;
        }
    }
    return cut == std::string::npos ? std::string() : text.substr(0, cut + 1);
}

}  // namespace

void prepareGame(const char* directory)
{
    // Must happen before the run, since relative names such as "config/conf.dat" depend on it. A
    // null or empty directory leaves the current one in place.
    if (directory != nullptr && directory[0] != '\0') SetCurrentDirectoryA(directory);
    application.programDirectory = directory != nullptr ? directory : "";
    application.dataRootMode = 1;
    application.setMutexName("mutexname");
}

int runGameIn(const char* directory, HINSTANCE instance, HINSTANCE previousInstance, char* commandLine,
              int showCommand)
{
    prepareGame(directory);
    return application.run(instance, previousInstance, commandLine, showCommand);
}

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, char* commandLine, int showCommand)
{
    // The temporary string lives until this full expression ends, so the pointer stays valid
    // throughout the run.
    return runGameIn(executableDirectory().c_str(), instance, previousInstance, commandLine, showCommand);
}
