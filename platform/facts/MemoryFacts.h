// The memory figures: physical memory, the commit limit (page file) and the
// virtual address space, total and available, in bytes (64-bit throughout).
#pragma once

#include "platform/SystemQueries.h"
#include "platform/facts/FactSource.h"

namespace platform::facts {

class MemoryFacts {
public:
    virtual ~MemoryFacts() = default;
    // Fills every figure of the record but its length; false when they cannot be read.
    virtual bool status(MEMORYSTATUSEX* status) = 0;
};

// The kernel's figures (sysinfo): the page file stands for memory and swap together.
class LinuxMemoryFacts final : public MemoryFacts {
public:
    bool status(MEMORYSTATUSEX* status) override;
};

template <>
MemoryFacts& hostFacts<MemoryFacts>();

// Figures that each reading takes from the record as it stands at that moment.
class FakeMemoryFacts final : public Installed<MemoryFacts> {
public:
    bool status(MEMORYSTATUSEX* status) override;

    bool answers = true;
    MEMORYSTATUSEX record{};
    int reads = 0;
};

}  // namespace platform::facts
