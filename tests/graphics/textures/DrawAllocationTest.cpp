// Drawing through tiled textures allocates nothing once the rasteriser's
// scratch rows have grown, counted by the allocation counter of tests/support.
#include "graphics/TextureManager.h"
#include "graphics/TiledTexture.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

namespace {

class DrawAllocationTest : public pixelstest::DeviceFixture {};

// Shows that the counter really counts, since the zero expected by the other test would mean
// nothing otherwise. The vector object is one allocation and its buffer of three ints the second.
TEST(DrawAllocationProbe, CountsAllocations)
{
    testsupport::startCountingAllocations();
    auto* v = new std::vector<int>(3);
    EXPECT_EQ(testsupport::stopCountingAllocations(), 2);
    delete v;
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
    // The first frame runs uncounted so that the scratch rows can grow to the size these draws
    // need; the three counted frames then reuse them.
    frame();
    testsupport::startCountingAllocations();
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(testsupport::stopCountingAllocations(), 0);
    // Frames that drew nothing would also allocate nothing, so this makes sure the rasteriser had
    // work to do.
    EXPECT_GT(software->drawCalls(), 0u);
}

}  // namespace
