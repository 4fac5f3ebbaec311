// Loading pictures into surfaces: source information, placement, colour key
// and the refusals.
#include "platform/D3DXSurface.h"
#include "platform/FaultRegistry.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::Picture;

// Gives each test a 64 by 32 surface filled with a grey that the tests treat as untouched. Loads
// go through the D3DX functions, while fill and look go straight to the software surface without a
// lock.
class D3DXSurfaceTest : public pixelstest::DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        ASSERT_EQ(device->CreateImageSurface(64, 32, D3DFMT_A8R8G8B8, &surface), D3D_OK);
        fillSurface(0x77777777);
    }
    void TearDown() override
    {
        // The surface goes before the base fixture tears down; it is still null if its creation
        // failed.
        if (surface != nullptr) surface->Release();
        DeviceFixture::TearDown();
    }
    void fillSurface(std::uint32_t v) { static_cast<platform::SoftwareSurface*>(surface)->fill(0, 0, 64, 32, v); }
    std::uint32_t at(int x, int y) const { return static_cast<platform::SoftwareSurface*>(surface)->pixel(x, y); }

    IDirect3DSurface8* surface = nullptr;
    testsupport::ScratchDirectory scratch;
};

TEST_F(D3DXSurfaceTest, SourceInformationGivesThePicturesOwnSizeAndFormat)
{
    // The picture is wider than the surface (80 against 64) and shorter (20 against 32), so one
    // load shows both the cut and the filling below.
    Picture p = testsupport::patternPicture(80, 20, false);
    // Every index is 1, which picks the opaque white entry of the two-colour palette given to the
    // GIF writer.
    std::vector<std::uint8_t> indices(80 * 20, 1);
    struct Case {
        const char* name;
        std::string bytes;
        D3DXIMAGE_FILEFORMAT format;
    };
    const Case cases[] = {
        {"p.png", testsupport::writePng(p), D3DXIFF_PNG},
        {"p.jpg", testsupport::writeJpeg(p), D3DXIFF_JPG},
        {"p.bmp", testsupport::writeBmp(p), D3DXIFF_BMP},
        {"p.gif", testsupport::writeGif(80, 20, indices, {0xFF000000, 0xFFFFFFFF}), D3DXIFF_GIF},
    };
    for (const Case& c : cases) {
        scratch.write(c.name, c.bytes);
        D3DXIMAGE_INFO fromFile{}, fromMemory{};
        // The grey goes back before each format, so that zeros left by the previous picture cannot
        // satisfy the checks below.
        fillSurface(0x77777777);
        ASSERT_EQ(D3DXLoadSurfaceFromFileA(surface, nullptr, nullptr, c.name, nullptr, D3DX_FILTER_NONE, 0, &fromFile),
                  D3D_OK)
            << c.name;
        ASSERT_EQ(D3DXLoadSurfaceFromFileInMemory(surface, nullptr, nullptr, c.bytes.data(),
                                                  static_cast<UINT>(c.bytes.size()), nullptr, D3DX_FILTER_NONE, 0,
                                                  &fromMemory),
                  D3D_OK)
            << c.name;
        for (const D3DXIMAGE_INFO& info : {fromFile, fromMemory}) {
            // The information describes the picture in the file, so the width stays 80 although
            // just 64 columns fit.
            EXPECT_EQ(info.Width, 80u) << c.name;
            EXPECT_EQ(info.Height, 20u) << c.name;
            EXPECT_EQ(info.ImageFileFormat, c.format) << c.name;
        }
        // Cut at the right edge, transparent black below the picture.
        EXPECT_EQ(at(0, 20), 0u) << c.name;
        EXPECT_EQ(at(63, 31), 0u) << c.name;
        // Row 19 is the picture's last. Just the alpha is compared, because JPEG does not keep
        // colours exactly.
        EXPECT_EQ(at(63, 19) >> 24, 0xFFu) << c.name;
    }
}

TEST_F(D3DXSurfaceTest, ColourKeyTurnsMatchingTexelsTransparentBlack)
{
    Picture p(4, 1);
    p.at(0, 0) = 0xFF00FF00;
    // One step of green away from the key; it has to survive, so the match is exact and not a near
    // one.
    p.at(1, 0) = 0xFF00FE00;
    p.at(2, 0) = 0xFF123456;
    p.at(3, 0) = 0xFF00FF00;
    // The file stores no alpha, so its texels load as opaque. That is why the key passed below
    // carries FF in its top byte: 0xFF00FF00 equals the loaded texel in full.
    std::string png = testsupport::writePng(p, {testsupport::PngColour::Rgb});
    ASSERT_EQ(D3DXLoadSurfaceFromFileInMemory(surface, nullptr, nullptr, png.data(), static_cast<UINT>(png.size()),
                                              nullptr, D3DX_FILTER_NONE, 0xFF00FF00, nullptr),
              D3D_OK);
    EXPECT_EQ(at(0, 0), 0u);
    EXPECT_EQ(at(1, 0), 0xFF00FE00u);
    EXPECT_EQ(at(2, 0), 0xFF123456u);
    EXPECT_EQ(at(3, 0), 0u);
}

TEST_F(D3DXSurfaceTest, FailuresLeaveTheSurfaceUnchanged)
{
    Picture p = testsupport::patternPicture(8, 8, false);
    std::string png = testsupport::writePng(p);
    std::string damaged = png;
    // In a PNG, 8 bytes of signature, 4 of length, 4 of type and 4 of width come first, so byte 20
    // is the first byte of the height.
    damaged[20] ^= 0x55;  // the header's checksum no longer matches
    const UINT size = static_cast<UINT>(png.size());
    EXPECT_EQ(D3DXLoadSurfaceFromFileInMemory(surface, nullptr, nullptr, damaged.data(), size, nullptr,
                                              D3DX_FILTER_NONE, 0, nullptr),
              D3DXERR_INVALIDDATA);
    // Signature, length, type and header data take 8 + 4 + 4 + 13 = 29 bytes, so a size of 30 ends
    // inside the header's checksum.
    EXPECT_EQ(D3DXLoadSurfaceFromFileInMemory(surface, nullptr, nullptr, png.data(), 30, nullptr, D3DX_FILTER_NONE, 0,
                                              nullptr),
              D3DXERR_INVALIDDATA);
    // A file that is not there gives the same result as damaged data, not a separate code.
    EXPECT_EQ(D3DXLoadSurfaceFromFileA(surface, nullptr, nullptr, "none.png", nullptr, D3DX_FILTER_NONE, 0, nullptr),
              D3DXERR_INVALIDDATA);
    // Only the whole surface, the whole picture and no filtering are served.
    RECT r{0, 0, 4, 4};
    // Here the rectangle is the destination's; in the next call the same one is passed as the
    // source's.
    EXPECT_EQ(D3DXLoadSurfaceFromFileInMemory(surface, nullptr, &r, png.data(), size, nullptr, D3DX_FILTER_NONE, 0,
                                              nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXLoadSurfaceFromFileInMemory(surface, nullptr, nullptr, png.data(), size, &r, D3DX_FILTER_NONE, 0,
                                              nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXLoadSurfaceFromFileInMemory(surface, nullptr, nullptr, png.data(), size, nullptr, D3DX_DEFAULT, 0,
                                              nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXLoadSurfaceFromFileInMemory(nullptr, nullptr, nullptr, png.data(), size, nullptr, D3DX_FILTER_NONE,
                                              0, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXLoadSurfaceFromFileInMemory(surface, nullptr, nullptr, nullptr, size, nullptr, D3DX_FILTER_NONE, 0,
                                              nullptr),
              D3DERR_INVALIDCALL);
    // A surface that is already locked refuses the load. It has to be unlocked again before the
    // next step, or the lock and not the injected fault would explain that failure.
    D3DLOCKED_RECT locked{};
    surface->LockRect(&locked, nullptr, 0);
    EXPECT_EQ(D3DXLoadSurfaceFromFileInMemory(surface, nullptr, nullptr, png.data(), size, nullptr, D3DX_FILTER_NONE,
                                              0, nullptr),
              D3DERR_INVALIDCALL);
    surface->UnlockRect();
    // The arguments of this call are valid, so the refusal comes from the fault alone, and it
    // reports bad data rather than a bad call.
    platform::faults::failNth("D3DXLoadSurfaceFromFileInMemory", 1);
    EXPECT_EQ(D3DXLoadSurfaceFromFileInMemory(surface, nullptr, nullptr, png.data(), size, nullptr, D3DX_FILTER_NONE,
                                              0, nullptr),
              D3DXERR_INVALIDDATA);
    // One sweep after all the refusals covers them together: a single texel written by one of them
    // would show. ASSERT stops at the first such texel instead of reporting up to 2048.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(at(x, y), 0x77777777u);
}

TEST_F(D3DXSurfaceTest, AnX8R8G8B8SurfaceTakesPicturesToo)
{
    IDirect3DSurface8* x8 = nullptr;
    ASSERT_EQ(device->CreateImageSurface(16, 16, D3DFMT_X8R8G8B8, &x8), D3D_OK);
    Picture p = testsupport::patternPicture(16, 16, false);
    std::string bmp = testsupport::writeBmp(p);
    EXPECT_EQ(D3DXLoadSurfaceFromFileInMemory(x8, nullptr, nullptr, bmp.data(), static_cast<UINT>(bmp.size()),
                                              nullptr, D3DX_FILTER_NONE, 0, nullptr),
              D3D_OK);
    // The whole 32-bit value is compared, so the unused top byte must match the picture's as well.
    EXPECT_EQ(static_cast<platform::SoftwareSurface*>(x8)->pixel(3, 4), p.at(3, 4));
    x8->Release();
}

}  // namespace
