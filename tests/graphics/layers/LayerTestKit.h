// Helpers of the layer tests: a headless 800 x 600 device with its back buffer,
// layer sets on it, one-frame drivers on the virtual clock, pictures written
// by the tests, and tracks built from parameter names.
#pragma once

#include "graphics/ImageLayer.h"
#include "graphics/LayerSet.h"
#include "graphics/MotionTrack.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/Direct3D8.h"
#include "platform/WindowServices.h"

namespace layertest {

constexpr int kCanvasWidth = 800;
constexpr int kCanvasHeight = 600;

struct NamedKey {
    int step;
    const char* name;
    double value;
};

std::unique_ptr<MotionTrack> makeTrack(std::initializer_list<NamedKey> keys, const char* name = "test");

// PNG bytes of a picture whose pixels (ARGB) come from the function.
std::string pngBytes(int width, int height, const std::function<std::uint32_t(int, int)>& pixel);
std::string solidPng(int width, int height, std::uint32_t argb);

class LayerFixture : public testsupport::WindowFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    IDirect3DDevice8* device() const { return device_; }
    std::unique_ptr<LayerSet> makeSet();

    // Writes a picture below the scratch directory (host path, '/' separators).
    void writePicture(const std::string& relative, const std::string& bytes) { scratch_->write(relative, bytes); }
    const testsupport::ScratchDirectory& scratch() const { return *scratch_; }

    // Clears the back buffer to opaque black and draws the set.
    void render(LayerSet& set);
    // 16 ms of virtual time, the set's update, then render.
    void frame(LayerSet& set);
    // Only the update part of a frame (16 ms, then the set's update).
    void updateOnly(LayerSet& set);

    // Back-buffer pixel as 0xRRGGBB.
    std::uint32_t pixel(int x, int y) const;
    // Draw calls issued since the fixture began.
    long drawCalls() const;
    // Textures, surfaces and vertex buffers alive on the device.
    long liveResources() const;
    // A texel (ARGB) of a tiled texture.
    static std::uint32_t texel(const TiledTexture& texture, int x, int y);

private:
    HWND window_ = nullptr;
    IDirect3D8* direct3D_ = nullptr;
    IDirect3DDevice8* device_ = nullptr;
    std::unique_ptr<testsupport::ScratchDirectory> scratch_;
};

}  // namespace layertest
