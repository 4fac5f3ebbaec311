// The processor's identification instruction and time-stamp counter, as the
// compiler intrinsics offer them. The answers come from the processor facts.
#pragma once

#include "platform/WinTypes.h"

// True when bit 21 of EFLAGS can be toggled (the identification instruction exists).
BOOL CpuIdAvailable();
// EAX, EBX, ECX, EDX of a leaf into registers[0..3].
void CpuId(int registers[4], int leaf);
ULONGLONG ReadTimeStampCounter();
