/*
 * Keeps one process-wide count of successful CoInitialize calls not yet undone, which decides
 * between S_OK and S_FALSE.
 */
#include "platform/ComServices.h"

#include "platform/FaultRegistry.h"

#include <atomic>

namespace {

std::atomic<int> count{0};

}  // namespace

HRESULT CoInitialize(LPVOID /*reserved*/)
{
    long code = platform::faults::kDefaultCode;
    if (platform::faults::hit("CoInitialize", &code)) {
        return code == platform::faults::kDefaultCode ? E_FAIL : static_cast<HRESULT>(code);
    }
    return count.fetch_add(1) == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    int current = count.load();
    // A failed exchange reloads current, so the zero test repeats and surplus calls cannot push
    // the count below 0.
    while (current > 0 && !count.compare_exchange_weak(current, current - 1)) {
    }
}

namespace platform::com {

int initialisations() { return count.load(); }

}  // namespace platform::com
