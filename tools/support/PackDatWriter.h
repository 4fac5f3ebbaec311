// PackDat archives for the tools: the bytes of an archive that stands for one
// directory (magic "PackDat1", entry count, 72-byte entries of a 64-byte name,
// data offset and size, then the files' bytes in entry order).
#pragma once

#include <string>
#include <vector>

namespace toolsupport {

struct PackDatFile {
    std::string name;     // bare file name, at most 63 bytes
    std::string content;
};

// Empty when a name does not fit its field.
std::string buildPackDat1(const std::vector<PackDatFile>& files);

}  // namespace toolsupport
