/*
 * Hands a sleep to the time services and reports it as run to its end, whether or not it was asked
 * to be alertable.
 */
#include "platform/TimeServices.h"
#include "platform/facts/SleepFacts.h"

namespace platform::facts {

DWORD LinuxSleepFacts::sleep(DWORD milliseconds, BOOL /*alertable*/)
{
    Sleep(milliseconds);
    return 0;
}

template <>
SleepFacts& hostFacts<SleepFacts>()
{
    static LinuxSleepFacts host;
    return host;
}

}  // namespace platform::facts
