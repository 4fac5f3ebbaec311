/*
 * Holds the built files in memory and brings a program directory into line with them. Stages fill
 * trees through add, and merge joins trees under the same rule that a path is made once. writeTree
 * then compares each file with the disk, replaces what differs, and only after all writes have
 * succeeded clears leftovers below data. A failed write therefore returns early with the old files
 * still there.
 */
#include "tools/demo/DemoTree.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

namespace demo {

namespace fs = std::filesystem;

void DemoTree::add(const std::string& path, std::string bytes)
{
    if (!files_.emplace(path, std::move(bytes)).second) {
        std::fprintf(stderr, "make_demo_data: %s is made twice\n", path.c_str());
        std::exit(1);
    }
}

// Goes through add, so a path present in both trees stops the run. The other tree is emptied, as
// its strings have been moved from.
void DemoTree::merge(DemoTree&& other)
{
    for (auto& [path, bytes] : other.files_) add(path, std::move(bytes));
    other.files_.clear();
}

namespace {

bool sameContent(const fs::path& file, const std::string& bytes)
{
    std::error_code ec;
    // The size test spares reading most changed files. If the size cannot be had, file_size
    // returns the largest value, which does not match, and the file counts as different.
    if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) != bytes.size()) return false;
    std::ifstream in(file, std::ios::binary);
    std::string existing((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return existing == bytes;
}

// Writes beside the target and renames, so that a reader never sees half a file.
bool replaceFile(const fs::path& file, const std::string& bytes, std::string& error)
{
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    const fs::path temporary = file.string() + ".new";
    {
        // The inner block closes the stream before the file is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            error = "cannot write " + temporary.string();
            return false;
        }
    }
    fs::rename(temporary, file, ec);
    if (ec) {
        error = "cannot replace " + file.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace

bool writeTree(const DemoTree& tree, const std::string& programDirectory, WriteReport& report, std::string& error)
{
    const fs::path root(programDirectory);
    std::error_code ec;
    if (fs::is_symlink(root / "data", ec)) {
        error = (root / "data").string() + " is a symbolic link; remove it so that the data can be built there";
        return false;
    }
    for (const char* directory : {"data", "config", "save"}) {
        fs::create_directories(root / directory, ec);
        if (ec) {
            error = "cannot create " + (root / directory).string() + ": " + ec.message();
            return false;
        }
    }
    std::set<fs::path> wanted;
    for (const auto& [path, bytes] : tree.files()) {
        const fs::path file = root / path;
        // Paths are normalised here and in the scan below, because the set compares them as
        // written: "./data/x" and "data/x" would otherwise be two entries.
        wanted.insert(file.lexically_normal());
        if (sameContent(file, bytes)) {
            ++report.unchanged;
            continue;
        }
        if (!replaceFile(file, bytes, error)) return false;
        ++report.written;
    }
    // What an earlier build left below data/ and this one no longer makes.
    std::vector<fs::path> stale, directories;
    // The scan only collects paths. Deleting during the walk could disturb the iterator, so
    // removal waits until it has ended.
    for (auto it = fs::recursive_directory_iterator(root / "data", ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_directory()) {
            directories.push_back(it->path());
        } else if (!wanted.count(it->path().lexically_normal())) {
            stale.push_back(it->path());
        }
    }
    for (const fs::path& file : stale) {
        if (fs::remove(file, ec)) ++report.removed;
    }
    // The walk lists a directory before its subdirectories. Going backwards removes an empty
    // data/a/b first, so that data/a can be found empty in turn.
    for (auto it = directories.rbegin(); it != directories.rend(); ++it) {
        if (fs::is_empty(*it, ec)) fs::remove(*it, ec);
    }
    return true;
}

}  // namespace demo
