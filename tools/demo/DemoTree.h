// The demo game's program directory as it is built in memory: every file by
// its path below the program directory ("data/if/IF_title_bg.png"), and the
// writer that puts the tree on disk without touching files that are already
// right.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace demo {

class DemoTree {
public:
    // Adds a file; a path given twice is a builder fault and stops the run.
    void add(const std::string& path, std::string bytes);
    // Moves every file of the other tree into this one.
    void merge(DemoTree&& other);
    bool has(const std::string& path) const { return files_.count(path) != 0; }
    const std::string& bytes(const std::string& path) const { return files_.at(path); }
    const std::map<std::string, std::string>& files() const { return files_; }

private:
    std::map<std::string, std::string> files_;
};

struct WriteReport {
    int written = 0;
    int unchanged = 0;
    int removed = 0;
};

// Writes the tree below programDirectory: every file whose bytes differ (or
// that is missing) is replaced, the others are left alone; files below data/
// that the tree no longer holds are removed; config/ and save/ are created
// when missing and their contents never touched. False with a message on
// failure.
bool writeTree(const DemoTree& tree, const std::string& programDirectory, WriteReport& report, std::string& error);

}  // namespace demo
