/*
 * Answers the DirectX version query; a failed lookup returns 0 with the caller's variables
 * untouched, and either may be null.
 */
#include "platform/DirectSetup.h"

#include "platform/facts/SetupFacts.h"

INT DirectXSetupGetVersion(DWORD* version, DWORD* revision)
{
    DWORD v = 0, r = 0;
    if (!platform::facts::facts<platform::facts::SetupFacts>().version(&v, &r)) return 0;
    if (version != nullptr) *version = v;
    if (revision != nullptr) *revision = r;
    return 1;
}
