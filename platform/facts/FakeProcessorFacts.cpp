/*
 * Packs readable processor details into a map of register leaves that cpuId() reads back, and
 * hands out a counter that stands still until it is moved from outside.
 */
#include "platform/facts/ProcessorFacts.h"

#include <algorithm>
#include <cstring>

namespace platform::facts {
namespace {

// The caller must have four readable bytes; on x86 the first character lands in the low byte, as
// the registers hold it.
DWORD fourBytes(const char* text)
{
    DWORD value = 0;
    std::memcpy(&value, text, 4);
    return value;
}

}  // namespace

CpuIdRegisters FakeProcessorFacts::cpuId(DWORD leaf)
{
    auto found = leaves.find(leaf);
    // A lookup with find() keeps a query from adding an empty leaf to the map.
    return found != leaves.end() ? found->second : CpuIdRegisters{};
}

ULONGLONG FakeProcessorFacts::timeStamp()
{
    ++counterReads;
    return counter;
}

void FakeProcessorFacts::setVendor(const std::string& vendor, DWORD highestLeaf)
{
    char text[12] = {};
    // Longer text is cut at 12 bytes and shorter text keeps trailing zeros; no terminator is
    // stored.
    std::memcpy(text, vendor.data(), std::min<size_t>(vendor.size(), sizeof text));
    // The vendor text is spread over EBX, EDX, ECX in that order.
    leaves[0] = {highestLeaf, fourBytes(text), fourBytes(text + 8), fourBytes(text + 4)};
}

void FakeProcessorFacts::setSignature(DWORD type, DWORD family, DWORD model, DWORD stepping, DWORD featureBits)
{
    // Type 0, family 6, model 8, stepping 3 gives 0x683; bits beyond a field's width are dropped.
    DWORD eax = (stepping & 0xF) | ((model & 0xF) << 4) | ((family & 0xF) << 8) | ((type & 0x3) << 12);
    leaves[1] = {eax, 0, 0, featureBits};
}

void FakeProcessorFacts::setHighestExtendedLeaf(DWORD leaf) { leaves[0x80000000] = {leaf, 0, 0, 0}; }

void FakeProcessorFacts::setExtendedFeatures(DWORD featureBits) { leaves[0x80000001] = {0, 0, 0, featureBits}; }

void FakeProcessorFacts::setBrand(const std::string& brand)
{
    char text[48] = {};
    std::memcpy(text, brand.data(), std::min<size_t>(brand.size(), sizeof text));
    for (DWORD i = 0; i < 3; ++i) {
        const char* part = text + 16 * i;
        leaves[0x80000002 + i] = {fourBytes(part), fourBytes(part + 4), fourBytes(part + 8), fourBytes(part + 12)};
    }
    DWORD& highest = leaves[0x80000000][0];
    // Only raises the value: a missing leaf starts at zero and a higher one already set is kept.
    highest = std::max<DWORD>(highest, 0x80000004);
}

}  // namespace platform::facts
