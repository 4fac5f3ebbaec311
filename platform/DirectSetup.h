// The DirectX setup library's version query.
#pragma once

#include "platform/WinTypes.h"

// Fills the version pair (high word 4, low word the major number) and the
// revision pair (high word the minor number, low word the build); non-zero on
// success. The answer comes from the setup facts.
INT DirectXSetupGetVersion(DWORD* version, DWORD* revision);
