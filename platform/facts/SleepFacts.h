// Sleeping for a while (the alertable sleep of the processor clock measurement).
#pragma once

#include "platform/WinTypes.h"
#include "platform/facts/FactSource.h"

#include <functional>
#include <vector>

namespace platform::facts {

class SleepFacts {
public:
    virtual ~SleepFacts() = default;
    // Returns 0 when the whole time has passed (nothing here queues callbacks
    // that could end an alertable sleep early).
    virtual DWORD sleep(DWORD milliseconds, BOOL alertable) = 0;
};

// The host's sleep: Sleep of the time services (a virtual clock in tests moves instead).
class LinuxSleepFacts final : public SleepFacts {
public:
    DWORD sleep(DWORD milliseconds, BOOL alertable) override;
};

template <>
SleepFacts& hostFacts<SleepFacts>();

// A sleep that returns at once: it records the call and runs the test's hook
// (which typically moves a fake time-stamp counter).
class FakeSleepFacts final : public Installed<SleepFacts> {
public:
    DWORD sleep(DWORD milliseconds, BOOL alertable) override;

    struct Call {
        DWORD milliseconds;
        BOOL alertable;
    };
    std::vector<Call> calls;
    std::function<void(DWORD milliseconds)> onSleep;
};

}  // namespace platform::facts
