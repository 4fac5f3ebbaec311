#include "platform/Headless.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

std::atomic<int> headlessState{-1};  // -1 not yet decided

}  // namespace

bool isHeadless()
{
    int state = headlessState.load(std::memory_order_relaxed);
    if (state < 0) {
        const char* value = std::getenv("DRESMUL_HEADLESS");
        state = (value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0) ? 1 : 0;
        headlessState.store(state, std::memory_order_relaxed);
    }
    return state == 1;
}

void setHeadless(bool on)
{
    headlessState.store(on ? 1 : 0, std::memory_order_relaxed);
}

}  // namespace platform
