// SleepEx: the sleep that asynchronous callbacks may end early (none are ever
// queued here, so it always sleeps the whole time and returns 0).
#pragma once

#include "platform/WinTypes.h"

// The sleep comes from the sleep facts.
DWORD SleepEx(DWORD milliseconds, BOOL alertable);
