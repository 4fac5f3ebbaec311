// A fresh directory under the system temporary directory that becomes the
// current directory for the test's lifetime and is removed afterwards.
#pragma once

#include <string>

namespace testsupport {

class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return path_; }
    // Writes a file (host path relative to the directory), creating parent directories.
    void write(const std::string& relative, const std::string& bytes) const;
    std::string read(const std::string& relative) const;
    bool exists(const std::string& relative) const;

private:
    std::string path_;
    std::string previous_;
};

}  // namespace testsupport
