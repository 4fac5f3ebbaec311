// A headless 800 x 600 device for the drawing tests, with readers of the back
// buffer and of tiled-texture texels.
#pragma once

#include "graphics/TextureManager.h"
#include "graphics/TiledTexture.h"
#include "platform/Direct3D8.h"
#include "platform/raster/SoftwareDevice.h"
#include "platform/raster/SoftwareResources.h"
#include "platform/WindowServices.h"
#include "tests/support/HeadlessDevice.h"
#include "tests/support/WindowFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace pixelstest {

inline std::string hex(std::uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", v);
    return buf;
}

// Four vertices into a vertex buffer: the upright quad of texels [0, w) x
// [0, h) of a 256 x 256 texture, drawn texel for pixel at (x, y).
inline void writeTexelQuad(IDirect3DVertexBuffer8* buffer, float x, float y, float w, float h, DWORD colour)
{
    platform::RasterVertex v[4];
    const float cx[4] = {0, w, 0, w}, cy[4] = {0, 0, h, h};
    for (int k = 0; k < 4; ++k) v[k] = {x + cx[k] - 0.5f, y + cy[k] - 0.5f, 0, 1, colour, cx[k] / 256, cy[k] / 256};
    BYTE* bytes = nullptr;
    ASSERT_EQ(buffer->Lock(0, sizeof v, &bytes, 0), D3D_OK);
    std::memcpy(bytes, v, sizeof v);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
}

class DeviceFixture : public testsupport::WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(testsupport::createTestWindow("pixelsTestClass", "pixels", &window));
        IDirect3DDevice8* made = nullptr;
        ASSERT_NO_FATAL_FAILURE(testsupport::createHeadlessDevice(window, &direct3D, &made, &parameters));
        device = made;
        software = static_cast<platform::SoftwareDevice*>(made);
    }

    void TearDown() override
    {
        if (device != nullptr) device->Release();
        if (direct3D != nullptr) direct3D->Release();
        device = nullptr;
        direct3D = nullptr;
        WindowFixture::TearDown();
    }

    // The back buffer's pixel (its fourth byte is always 0xFF).
    std::uint32_t pixel(int x, int y) const { return software->backBuffer()->pixel(x, y); }
    void clear(std::uint32_t rgb) { device->Clear(0, nullptr, D3DCLEAR_TARGET, rgb, 1.0f, 0); }

    HWND window = nullptr;
    IDirect3D8* direct3D = nullptr;
    IDirect3DDevice8* device = nullptr;
    platform::SoftwareDevice* software = nullptr;
    D3DPRESENT_PARAMETERS parameters{};
};

// The texel of a tiled texture at picture coordinates (x, y); 0xDEADBEEF without a tile there.
inline std::uint32_t texel(const TiledTexture& t, int x, int y)
{
    int col = x / 256, row = y / 256;
    if (x < 0 || y < 0 || col >= t.cols || row >= t.rows) return 0xDEADBEEF;
    IDirect3DTexture8* tile = t.tiles[row * t.cols + col];
    if (tile == nullptr) return 0xDEADBEEF;
    auto* ours = static_cast<platform::SoftwareTexture*>(tile);
    return ours->level()->pixel(static_cast<UINT>(x % 256), static_cast<UINT>(y % 256));
}

// Sets the texels of a tiled texture from a function of picture coordinates.
template <class F>
void paint(TiledTexture& t, F colourAt)
{
    for (int row = 0; row < t.rows; ++row)
        for (int col = 0; col < t.cols; ++col) {
            IDirect3DTexture8* tile = t.tiles[row * t.cols + col];
            if (tile == nullptr) continue;
            auto* level = static_cast<platform::SoftwareTexture*>(tile)->level();
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 256; ++x)
                    level->pixels()[y * 256 + x] = colourAt(col * 256 + x, row * 256 + y);
        }
}

}  // namespace pixelstest
