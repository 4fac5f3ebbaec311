// Builds the demo game's program directory: data/ with every script, picture
// and sound the game opens, made here from code, and the empty config/ and
// save/ directories the game writes into. The output is the same byte for byte
// on every run; files that are already right are not rewritten.
// Usage: make_demo_data PROGRAM_DIRECTORY [--sheets PREFIX [FILTER [CELL_WIDTH]]]
// (--sheets also writes contact sheets of the pictures, PREFIX01.png ...)
#include "platform/FileServices.h"
#include "tools/demo/ContactSheets.h"
#include "tools/demo/DemoData.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    if (argc != 2 && !(argc >= 4 && std::string(argv[2]) == "--sheets")) {
        std::fprintf(stderr, "usage: %s PROGRAM_DIRECTORY [--sheets PREFIX [FILTER [CELL_WIDTH]]]\n", argv[0]);
        return 2;
    }
    const std::string programDirectory = argv[1];
    demo::DemoTree tree;
    demo::Gallery gallery;
    // The sounds are made by three workers while the pictures are painted.
    demo::DemoTree sounds;
    std::thread soundMaker([&sounds] { demo::buildSounds(sounds, 3); });
    demo::buildStoryArt(tree, gallery);
    demo::buildInterfaceArt(tree, gallery);
    demo::buildScripts(tree);
    soundMaker.join();
    tree.merge(std::move(sounds));

    if (argc >= 4) {
        demo::writeContactSheets(tree, argv[3], argc >= 5 ? argv[4] : "", argc >= 6 ? std::atoi(argv[5]) : 230);
        demo::writeScreenMocks(tree, argv[3]);
    }
    std::vector<std::string> problems = demo::validateInMemory(tree);
    if (problems.empty()) {
        demo::WriteReport report;
        std::string error;
        if (!demo::writeTree(tree, programDirectory, report, error)) {
            std::fprintf(stderr, "make_demo_data: %s\n", error.c_str());
            return 1;
        }
        const std::string absolute = std::filesystem::absolute(programDirectory).string();
        SetCurrentDirectoryA(absolute.c_str());
        problems = demo::validateOnDisk(tree);
        if (problems.empty()) {
            std::printf("make_demo_data: %zu files in %s/data (%d written, %d unchanged, %d removed)\n",
                        tree.files().size(), programDirectory.c_str(), report.written, report.unchanged,
                        report.removed);
            return 0;
        }
    }
    for (const std::string& p : problems) std::fprintf(stderr, "make_demo_data: %s\n", p.c_str());
    return 1;
}
