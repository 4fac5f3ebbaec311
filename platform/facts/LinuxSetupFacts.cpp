/*
 * Reports the fixed DirectX version pair declared with the class; nothing is read from the host,
 * so it cannot fail.
 */
#include "platform/facts/SetupFacts.h"

namespace platform::facts {

bool LinuxSetupFacts::version(DWORD* version, DWORD* revision)
{
    *version = kVersion;
    *revision = kRevision;
    return true;
}

template <>
SetupFacts& hostFacts<SetupFacts>()
{
    static LinuxSetupFacts host;
    return host;
}

}  // namespace platform::facts
