/*
 * Writes the header and entry table first and the contents after them, working out each content's
 * offset from the table's fixed size.
 */
#include "tests/support/PackDatBuilder.h"

#include <cstring>

namespace testsupport {
namespace {

void putLe32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::string buildPackDat(PackDatLayout layout, const std::vector<PackDatEntry>& entries, std::int64_t countOverride)
{
    const char* magic = layout == PackDatLayout::V1 ? "PackDat1" : layout == PackDatLayout::V2 ? "ViduDaz2" : "PackDat3";
    size_t nameSize = layout == PackDatLayout::V3 ? 256 : 64;
    // Name field plus offset and size, and in V2 and V3 a read length: 64 + 8 = 72, 64 + 12 = 76,
    // 256 + 12 = 268.
    size_t entrySize = layout == PackDatLayout::V1 ? 72 : layout == PackDatLayout::V2 ? 76 : 268;
    std::string out(magic, 8);
    std::int32_t count = countOverride == INT64_MIN ? static_cast<std::int32_t>(entries.size())
                                                    : static_cast<std::int32_t>(countOverride);
    putLe32(out, static_cast<std::uint32_t>(count));
    // Uses the real number of entries, not the overridden count: two V1 entries put the first
    // content at 12 + 144 = 156.
    std::uint32_t offset = static_cast<std::uint32_t>(12 + entrySize * entries.size());
    for (const PackDatEntry& e : entries) {
        // A longer name is cut, and one that fills the field has no terminating NUL.
        std::string field = e.name.substr(0, nameSize);
        field.resize(nameSize, '\0');
        out += field;
        std::uint32_t size = e.size < 0 ? static_cast<std::uint32_t>(e.content.size()) : static_cast<std::uint32_t>(e.size);
        putLe32(out, offset);
        putLe32(out, size);
        if (layout != PackDatLayout::V1) {
            putLe32(out, e.readLength < 0 ? size : static_cast<std::uint32_t>(e.readLength));
        }
        // Advances by the real content, so a false stored size does not shift later entries.
        offset += static_cast<std::uint32_t>(e.content.size());
    }
    for (const PackDatEntry& e : entries) out += e.content;
    return out;
}

}  // namespace testsupport
