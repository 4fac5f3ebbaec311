/*
 * Reads the processor's identification and time-stamp instructions directly on x86, and answers
 * with zeros on other processors.
 */
#include "platform/facts/ProcessorFacts.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define DRESMUL_X86 1
#endif

namespace platform::facts {

bool LinuxProcessorFacts::hasCpuId()
{
#ifdef DRESMUL_X86
    // Zero when the identification flag of EFLAGS cannot be toggled.
    return __get_cpuid_max(0, nullptr) != 0;
#else
    return false;
#endif
}

CpuIdRegisters LinuxProcessorFacts::cpuId(DWORD leaf)
{
    CpuIdRegisters r{};
#ifdef DRESMUL_X86
    unsigned a = 0, b = 0, c = 0, d = 0;
    // Subleaf 0 is asked for explicitly, as some leaves also depend on ECX. The leaf is not
    // checked against the highest supported one, so that is left to the caller.
    __cpuid_count(leaf, 0, a, b, c, d);
    r = {a, b, c, d};
#else
    (void)leaf;
#endif
    return r;
}

ULONGLONG LinuxProcessorFacts::timeStamp()
{
#ifdef DRESMUL_X86
    return __rdtsc();
#else
    return 0;
#endif
}

template <>
ProcessorFacts& hostFacts<ProcessorFacts>()
{
    static LinuxProcessorFacts host;
    return host;
}

}  // namespace platform::facts
