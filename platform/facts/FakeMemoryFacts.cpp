/*
 * Answers memory queries from a preset record and counts the refused reads too.
 */
#include "platform/facts/MemoryFacts.h"

namespace platform::facts {

bool FakeMemoryFacts::status(MEMORYSTATUSEX* status)
{
    ++reads;
    if (!answers) return false;
    *status = record;
    // Set on the caller's copy, so a record left zeroed still reports its length.
    status->dwLength = sizeof *status;
    return true;
}

}  // namespace platform::facts
