// COM initialisation: a counter per process. Nothing here needs COM; the
// program initialises it before Direct3D as the platform requires.
#pragma once

#include "platform/WinTypes.h"

// S_OK the first time, S_FALSE when already initialised. Fault "CoInitialize"
// makes it fail with the armed code (E_FAIL by default) and count nothing.
HRESULT CoInitialize(LPVOID reserved);
// Undoes one successful CoInitialize; extra calls do nothing.
void CoUninitialize();

namespace platform::com {

int initialisations();

}  // namespace platform::com
