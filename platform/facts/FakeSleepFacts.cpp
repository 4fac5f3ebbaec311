/*
 * Logs sleep requests and returns without waiting.
 */
#include "platform/facts/SleepFacts.h"

namespace platform::facts {

DWORD FakeSleepFacts::sleep(DWORD milliseconds, BOOL alertable)
{
    // Recorded before the hook runs, so the hook already finds its own call in the list.
    calls.push_back(Call{milliseconds, alertable});
    if (onSleep) onSleep(milliseconds);
    return 0;
}

}  // namespace platform::facts
