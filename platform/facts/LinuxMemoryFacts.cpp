/*
 * Converts the kernel's sysinfo counts to the Windows memory record. The record is built locally
 * and copied out last, so a failed call leaves the caller's untouched.
 */
#include "platform/facts/MemoryFacts.h"

#include <sys/sysinfo.h>

namespace platform::facts {

bool LinuxMemoryFacts::status(MEMORYSTATUSEX* status)
{
    struct ::sysinfo si;
    if (::sysinfo(&si) != 0) return false;
    // A unit of zero counts as one byte; its 64-bit type also widens the products below.
    DWORDLONG unit = si.mem_unit == 0 ? 1 : si.mem_unit;
    MEMORYSTATUSEX m{};
    m.dwLength = sizeof m;
    m.ullTotalPhys = si.totalram * unit;
    m.ullAvailPhys = (si.freeram + si.bufferram) * unit;
    // The page file stands for the commit limit: memory and swap together.
    m.ullTotalPageFile = (si.totalram + si.totalswap) * unit;
    m.ullAvailPageFile = (si.freeram + si.bufferram + si.freeswap) * unit;
    m.ullTotalVirtual = sizeof(void*) == 8 ? (DWORDLONG{1} << 47) : (DWORDLONG{3} << 30);
    // A nominal figure, not a measurement: 3072 MB in total gives 3024 MB available.
    m.ullAvailVirtual = m.ullTotalVirtual - m.ullTotalVirtual / 64;
    // With 8000 total and 2000 available the load is 100 - 25 = 75; a total of zero would divide
    // by zero.
    m.dwMemoryLoad = m.ullTotalPhys == 0 ? 0 : static_cast<DWORD>(100 - m.ullAvailPhys * 100 / m.ullTotalPhys);
    *status = m;
    return true;
}

template <>
MemoryFacts& hostFacts<MemoryFacts>()
{
    static LinuxMemoryFacts host;
    return host;
}

}  // namespace platform::facts
