// Drawing through tiled textures allocates nothing once the rasteriser's
// scratch rows have grown: the global allocation functions of this test
// program count their calls while a probe is armed.
#include "graphics/TextureManager.h"
#include "graphics/TiledTexture.h"
#include "tests/support/DeviceFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<bool> armed{false};
std::atomic<long> allocations{0};

}  // namespace

// Kept out of line: inlined into callers, the pairing of this operator new
// with free() in the matching operator delete trips GCC's mismatch check.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    if (armed.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

// The non-throwing form frees through the same operator delete, so it is replaced too.
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (armed.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}

[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }

[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

class DrawAllocationTest : public pixelstest::DeviceFixture {};

TEST(DrawAllocationProbe, CountsAllocations)
{
    allocations = 0;
    armed = true;
    auto* v = new std::vector<int>(3);
    armed = false;
    delete v;
    EXPECT_EQ(allocations.load(), 2);
    allocations = 0;
}

TEST_F(DrawAllocationTest, FramesOfTiledDrawsAllocateNothing)
{
    TextureManager manager(device, 800, 600);
    TiledTexture* background = manager.createTiledTexture(800, 600);
    TiledTexture* sprite = manager.createTiledTexture(400, 600);
    background->fill(0xFF204060);
    sprite->fill(0x80FFFFFF);
    auto frame = [&] {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        device->BeginScene();
        manager.setUpRenderStates();
        background->drawTransformed(0, 0, 800, 600, 0xFFFFFFFF, 0, 0, 1, 1, 0, 0, 0);
        sprite->drawTransformed(0, 0, 400, 600, 0xC0FFFFFF, 400, 300, 1.2, 0.9, 0.07, 1, 1);
        sprite->drawTransformed(10, 10, 24, 24, 0xFFFF0000, 100, 100, 1, 1, 0, 0, 0);
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    };
    frame();
    allocations = 0;
    armed = true;
    for (int i = 0; i < 3; ++i) frame();
    armed = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_GT(software->drawCalls(), 0u);
}

}  // namespace
