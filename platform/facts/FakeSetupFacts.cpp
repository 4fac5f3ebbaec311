/*
 * Reports a preset version pair, or refuses and leaves both outputs untouched.
 */
#include "platform/facts/SetupFacts.h"

namespace platform::facts {

bool FakeSetupFacts::version(DWORD* version, DWORD* revision)
{
    if (!answers) return false;
    *version = versionWords;
    *revision = revisionWords;
    return true;
}

void FakeSetupFacts::set(WORD major, WORD revisionHigh, WORD revisionLow)
{
    // MAKELONG takes the low word first, so major 8 gives 0x00040008.
    versionWords = MAKELONG(major, 4);
    revisionWords = MAKELONG(revisionLow, revisionHigh);
}

}  // namespace platform::facts
