// The processor's identification leaves and its time-stamp counter.
#pragma once

#include "platform/WinTypes.h"
#include "platform/facts/FactSource.h"

#include <array>
#include <map>
#include <string>

namespace platform::facts {

// EAX, EBX, ECX, EDX of one identification leaf.
using CpuIdRegisters = std::array<DWORD, 4>;

class ProcessorFacts {
public:
    virtual ~ProcessorFacts() = default;
    // Whether the processor has the identification instruction.
    virtual bool hasCpuId() = 0;
    virtual CpuIdRegisters cpuId(DWORD leaf) = 0;
    virtual ULONGLONG timeStamp() = 0;
};

// The host's processor: the instructions themselves on x86; elsewhere there
// is no identification instruction and no counter.
class LinuxProcessorFacts final : public ProcessorFacts {
public:
    bool hasCpuId() override;
    CpuIdRegisters cpuId(DWORD leaf) override;
    ULONGLONG timeStamp() override;
};

template <>
ProcessorFacts& hostFacts<ProcessorFacts>();

// A processor made of the leaves the test sets (others read as zeros) and a
// counter the test moves.
class FakeProcessorFacts final : public Installed<ProcessorFacts> {
public:
    bool hasCpuId() override { return identifies; }
    CpuIdRegisters cpuId(DWORD leaf) override;
    ULONGLONG timeStamp() override;

    // Leaf 0 with the highest basic leaf and the 12-character vendor text.
    void setVendor(const std::string& vendor, DWORD highestLeaf = 1);
    // Leaf 1: the signature fields and the feature bits of EDX.
    void setSignature(DWORD type, DWORD family, DWORD model, DWORD stepping, DWORD featureBits);
    // Leaf 0x80000000 with the highest extended leaf.
    void setHighestExtendedLeaf(DWORD leaf);
    // Leaf 0x80000001's EDX.
    void setExtendedFeatures(DWORD featureBits);
    // Leaves 0x80000002 to 0x80000004 (at most 48 bytes; the rest zeros);
    // raises the highest extended leaf to 0x80000004.
    void setBrand(const std::string& brand);

    bool identifies = true;
    std::map<DWORD, CpuIdRegisters> leaves;
    ULONGLONG counter = 0;
    int counterReads = 0;
};

}  // namespace platform::facts
