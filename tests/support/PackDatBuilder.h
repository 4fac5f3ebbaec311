// Builds PackDat archive bytes in memory for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

enum class PackDatLayout { V1, V2, V3 };

struct PackDatEntry {
    std::string name;            // stored as given (padded with NULs to the field)
    std::string content;
    std::int64_t readLength = -1;  // -1: the content's size (layouts 2 and 3 only)
    std::int64_t size = -1;        // -1: the content's size
};

// The archive's bytes: magic, count, entries, then each content in order.
// countOverride replaces the stored count when >= -1000000 (to write 0 or a negative count).
std::string buildPackDat(PackDatLayout layout, const std::vector<PackDatEntry>& entries,
                         std::int64_t countOverride = INT64_MIN);

}  // namespace testsupport
