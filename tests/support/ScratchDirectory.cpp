/*
 * Creates a uniquely named directory, moves the process into it, and on destruction moves back and
 * deletes the whole tree. The current directory belongs to the process, so nested objects have to
 * be destroyed in reverse order.
 */
#include "tests/support/ScratchDirectory.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {

ScratchDirectory::ScratchDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "dresmul-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the pattern then holds the real name.
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    previous_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

ScratchDirectory::~ScratchDirectory()
{
    // Errors go into this code because an exception leaving a destructor would end the process.
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::write(const std::string& relative, const std::string& bytes) const
{
    std::filesystem::path full = std::filesystem::path(path_) / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ScratchDirectory::read(const std::string& relative) const
{
    std::ifstream in(std::filesystem::path(path_) / relative, std::ios::binary);
    // A file that cannot be opened reads as an empty string; exists() tells the two apart.
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool ScratchDirectory::exists(const std::string& relative) const
{
    return std::filesystem::exists(std::filesystem::path(path_) / relative);
}

}  // namespace testsupport
