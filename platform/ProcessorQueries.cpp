/*
 * Forwards the processor queries to ProcessorFacts and executes no processor instruction here.
 */
#include "platform/ProcessorQueries.h"

#include "platform/facts/ProcessorFacts.h"

using platform::facts::ProcessorFacts;

BOOL CpuIdAvailable() { return platform::facts::facts<ProcessorFacts>().hasCpuId() ? TRUE : FALSE; }

void CpuId(int registers[4], int leaf)
{
    // The cast keeps the bit pattern, so a leaf such as 0x80000000, negative as an int, arrives
    // intact.
    platform::facts::CpuIdRegisters r = platform::facts::facts<ProcessorFacts>().cpuId(static_cast<DWORD>(leaf));
    for (int i = 0; i < 4; ++i) registers[i] = static_cast<int>(r[i]);
}

ULONGLONG ReadTimeStampCounter() { return platform::facts::facts<ProcessorFacts>().timeStamp(); }
