// The installed DirectX as the setup library reports it: a version pair
// (high word 4, low word the major number) and a revision pair (high word the
// minor number, low word the build).
#pragma once

#include "platform/WinTypes.h"
#include "platform/facts/FactSource.h"

namespace platform::facts {

class SetupFacts {
public:
    virtual ~SetupFacts() = default;
    // False when the version cannot be told.
    virtual bool version(DWORD* version, DWORD* revision) = 0;
};

// The host's answer: the level our Direct3D and DirectSound stand-ins
// implement, DirectX 8.1, with a revision build of our own.
class LinuxSetupFacts final : public SetupFacts {
public:
    static constexpr DWORD kVersion = 0x00040008;   // 4.08
    static constexpr DWORD kRevision = 0x00010000;  // minor 1, build 0
    bool version(DWORD* version, DWORD* revision) override;
};

template <>
SetupFacts& hostFacts<SetupFacts>();

// A setup library that answers what the test sets.
class FakeSetupFacts final : public Installed<SetupFacts> {
public:
    bool version(DWORD* version, DWORD* revision) override;
    // Sets the words from the major, the revision's high and low words.
    void set(WORD major, WORD revisionHigh, WORD revisionLow);

    bool answers = true;
    DWORD versionWords = LinuxSetupFacts::kVersion;
    DWORD revisionWords = LinuxSetupFacts::kRevision;
};

}  // namespace platform::facts
