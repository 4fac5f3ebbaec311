// playthrough [--dir PROGRAM_DIRECTORY] [--trace FILE] [--shots DIRECTORY] INPUT
// Plays INPUT on the game headless (the program directory defaults to the one
// this program lies in) and writes the trace to FILE or the standard output.
#include "platform/Headless.h"
#include "platform/TimeServices.h"
#include "tools/playthrough/Playthrough.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

// Exit codes: 2 for a bad command line, 1 when the trace file cannot be opened, otherwise whatever
// play returns.
int main(int argc, char** argv)
{
    playthrough::Options options;
    std::string tracePath;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option is taken only when a value follows it. A trailing "--dir" starts with '-', so
        // it falls through to the last branch and ends in the usage text.
        if ((arg == "--dir" || arg == "--trace" || arg == "--shots") && i + 1 < argc) {
            std::string value = argv[++i];
            if (arg == "--dir") options.programDirectory = value;
            if (arg == "--trace") tracePath = value;
            if (arg == "--shots") options.shotDirectory = value;
        } else if (options.inputPath.empty() && !arg.empty() && arg[0] != '-') {
            options.inputPath = arg;
        } else {
            // An empty input path is the error mark tested after the loop. Unknown options, empty
            // arguments and a second input land here.
            options.inputPath.clear();
            break;
        }
    }
    if (options.inputPath.empty()) {
        std::cerr << "usage: playthrough [--dir PROGRAM_DIRECTORY] [--trace FILE] [--shots DIRECTORY] INPUT\n";
        return 2;
    }
    std::error_code error;
    if (options.programDirectory.empty()) {
        // This link names the running executable, so the default does not depend on the working
        // directory.
        options.programDirectory = std::filesystem::read_symlink("/proc/self/exe", error).parent_path().string();
    }
    options.programDirectory = std::filesystem::absolute(options.programDirectory, error).lexically_normal().string();
    if (options.shotDirectory.empty()) options.shotDirectory = ".";
    options.shotDirectory = std::filesystem::absolute(options.shotDirectory, error).lexically_normal().string();
    options.inputPath = std::filesystem::absolute(options.inputPath, error).string();

    // Headless mode and the virtual clock are switched on before play starts the game.
    platform::setHeadless(true);
    platform::clock::useVirtual(true);
    if (tracePath.empty()) return playthrough::play(options, std::cout, std::cerr);
    std::ofstream trace(tracePath);
    if (!trace) {
        std::cerr << "playthrough: cannot write the trace to " << tracePath << '\n';
        return 1;
    }
    return playthrough::play(options, trace, std::cerr);
}
