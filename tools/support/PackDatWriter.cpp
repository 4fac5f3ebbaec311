/*
 * Builds an archive in memory in two passes over the same list, first the entry table and then the
 * contents, so the offsets agree with the data order.
 */
#include "tools/support/PackDatWriter.h"

#include <cstdint>

namespace toolsupport {

namespace {

void putLe32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::string buildPackDat1(const std::vector<PackDatFile>& files)
{
    constexpr size_t kNameSize = 64;
    constexpr size_t kEntrySize = 72;
    std::string out("PackDat1", 8);
    putLe32(out, static_cast<std::uint32_t>(files.size()));
    // Contents start right after the 12-byte header and the table: with two files, at 12 + 144 =
    // 156.
    std::uint32_t offset = static_cast<std::uint32_t>(12 + kEntrySize * files.size());
    for (const PackDatFile& f : files) {
        // A 64-byte name is refused as well, so at least one zero byte ends the field.
        if (f.name.empty() || f.name.size() >= kNameSize || f.name.find_first_of("/\\") != std::string::npos) {
            return {};
        }
        std::string field = f.name;
        field.resize(kNameSize, '\0');
        out += field;
        putLe32(out, offset);
        putLe32(out, static_cast<std::uint32_t>(f.content.size()));
        offset += static_cast<std::uint32_t>(f.content.size());
    }
    for (const PackDatFile& f : files) out += f.content;
    return out;
}

}  // namespace toolsupport
