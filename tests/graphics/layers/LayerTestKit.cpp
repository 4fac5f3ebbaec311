/*
 * Sets up a window and a headless Direct3D device for each test and lets the test drive a layer
 * set frame by frame. A frame first advances the virtual clock, then updates the set, then clears
 * and draws inside a scene. The readers cast the device to its software class to get at pixels and
 * counters, so they work with this device alone. Sets made here use the fixture's device and must
 * be gone before TearDown releases it.
 */
#include "tests/graphics/layers/LayerTestKit.h"

#include "graphics/MotionParameter.h"
#include "graphics/TiledTexture.h"
#include "platform/raster/SoftwareDevice.h"
#include "platform/raster/SoftwareResources.h"
#include "platform/TimeServices.h"
#include "tests/support/HeadlessDevice.h"
#include "tests/support/ImageFixtures.h"

namespace layertest {

std::unique_ptr<MotionTrack> makeTrack(std::initializer_list<NamedKey> keys, const char* name)
{
    auto t = std::make_unique<MotionTrack>(name);
    for (const NamedKey& k : keys) {
        int p = findMotionParameter(k.name);
        // A name without a parameter gives a negative index and fails the test, with the name in
        // the message.
        EXPECT_GE(p, 0) << k.name;
        t->addKey(k.step, p, k.value);
    }
    return t;
}

std::string pngBytes(int width, int height, const std::function<std::uint32_t(int, int)>& pixel)
{
    testsupport::Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.at(x, y) = pixel(x, y);
    return testsupport::writePng(picture);
}

std::string solidPng(int width, int height, std::uint32_t argb)
{
    return testsupport::writePng(testsupport::Picture(width, height, argb));
}

void LayerFixture::SetUp()
{
    WindowFixture::SetUp();
    scratch_ = std::make_unique<testsupport::ScratchDirectory>();
    // The device needs the window, so a fatal failure here ends SetUp before the device is
    // created. TearDown therefore checks each handle for null.
    ASSERT_NO_FATAL_FAILURE(testsupport::createTestWindow("layerTestClass", "layers", &window_));
    ASSERT_NO_FATAL_FAILURE(testsupport::createHeadlessDevice(window_, &direct3D_, &device_));
}

void LayerFixture::TearDown()
{
    if (device_) device_->Release();
    if (direct3D_) direct3D_->Release();
    if (window_) DestroyWindow(window_);
    // A window class can be unregistered only after its windows are destroyed.
    UnregisterClassA("layerTestClass", nullptr);
    device_ = nullptr;
    direct3D_ = nullptr;
    window_ = nullptr;
    scratch_.reset();
    WindowFixture::TearDown();
}

std::unique_ptr<LayerSet> LayerFixture::makeSet()
{
    return std::make_unique<LayerSet>(device_, kCanvasWidth, kCanvasHeight, nullptr, 0);
}

void LayerFixture::render(LayerSet& set)
{
    set.clearTarget();
    device_->BeginScene();
    set.setUpRenderStates();
    set.drawAll();
    device_->EndScene();
}

void LayerFixture::updateOnly(LayerSet& set)
{
    // The clock moves first, so that the update sees these 16 ms as elapsed.
    platform::clock::advanceMilliseconds(16);
    set.update();
}

void LayerFixture::frame(LayerSet& set)
{
    updateOnly(set);
    render(set);
}

std::uint32_t LayerFixture::pixel(int x, int y) const
{
    auto* device = static_cast<platform::SoftwareDevice*>(device_);
    return device->backBuffer()->pixel(static_cast<UINT>(x), static_cast<UINT>(y)) & 0x00FFFFFFu;
}

}  // namespace layertest

namespace layertest {

long LayerFixture::drawCalls() const
{
    return static_cast<long>(static_cast<platform::SoftwareDevice*>(device_)->drawCalls());
}

long LayerFixture::liveResources() const
{
    return static_cast<platform::SoftwareDevice*>(device_)->liveResources();
}

std::uint32_t LayerFixture::texel(const TiledTexture& t, int x, int y)
{
    int col = x / 256, row = y / 256;
    // Negative coordinates need their own test, because -1 / 256 is 0 in C++ and would pass as
    // column 0.
    if (x < 0 || y < 0 || col >= t.cols || row >= t.rows) return 0xDEADBEEF;
    IDirect3DTexture8* tile = t.tiles[row * t.cols + col];
    if (tile == nullptr) return 0xDEADBEEF;
    auto* ours = static_cast<platform::SoftwareTexture*>(tile);
    // Tiles are stored row by row, 256 texels a side: x = 300 is texel 44 of column 1.
    return ours->level()->pixel(static_cast<UINT>(x % 256), static_cast<UINT>(y % 256));
}

}  // namespace layertest
