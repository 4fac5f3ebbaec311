#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void count()
{
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

namespace testsupport {

void startCountingAllocations()
{
    allocations.store(0);
    counting.store(true);
}

long stopCountingAllocations()
{
    counting.store(false);
    return allocations.exchange(0);
}

}  // namespace testsupport

// Kept out of line: inlined into callers, the pairing of these operators with
// malloc() and free() trips GCC's mismatch check.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    count();
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    count();
    return std::malloc(size ? size : 1);
}

[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }

[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
