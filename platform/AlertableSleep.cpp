/*
 * Passes both arguments to the sleep facts and returns their answer unchanged.
 */
#include "platform/AlertableSleep.h"

#include "platform/facts/SleepFacts.h"

DWORD SleepEx(DWORD milliseconds, BOOL alertable)
{
    return platform::facts::facts<platform::facts::SleepFacts>().sleep(milliseconds, alertable);
}
