// Frames that repeat the one before are neither rasterised nor shown again,
// and nobody can tell: a story of frames (repeats, a texel changed through a
// lock of the same texture, reads and writes of the back buffer in and
// between frames, a texture written or released while its drawing waits,
// frames that build on the one before, moved vertices, changed states, a
// reset) gives at every look the pixels it gives with the reuse off.
#include "platform/raster/SoftwareDevice.h"
#include "tests/support/DeviceFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using platform::RasterVertex;

struct Shot {
    std::string what;
    std::vector<std::uint32_t> pixels;
};

class FrameReuseTest : public pixelstest::DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        ASSERT_EQ(device->CreateVertexBuffer(4 * sizeof(RasterVertex), 0, 0x144, D3DPOOL_MANAGED, &buffer), D3D_OK);
        picture = makeTexture(0xFF000000u, 7);
        sprite = makeTexture(0x80000000u, 200);
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(sprite, nullptr);
    }
    void TearDown() override
    {
        if (buffer != nullptr) buffer->Release();
        if (picture != nullptr) picture->Release();
        if (sprite != nullptr) sprite->Release();
        DeviceFixture::TearDown();
    }

    IDirect3DTexture8* makeTexture(std::uint32_t alpha, int blue)
    {
        IDirect3DTexture8* t = nullptr;
        if (device->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t) != D3D_OK) return nullptr;
        D3DLOCKED_RECT locked{};
        t->LockRect(0, &locked, nullptr, 0);
        for (int y = 0; y < 256; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
            for (int x = 0; x < 256; ++x) row[x] = alpha | static_cast<std::uint32_t>(x << 16 | y << 8 | blue);
        }
        t->UnlockRect(0);
        return t;
    }

    // One texel through a lock of the texture (the same texture object).
    static void setTexel(IDirect3DTexture8* t, int x, int y, std::uint32_t value)
    {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(t->LockRect(0, &locked, nullptr, 0), D3D_OK);
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch)[x] = value;
        ASSERT_EQ(t->UnlockRect(0), D3D_OK);
    }

    // Texels [0, w) x [0, h) of a texture at (x, y), written into the buffer and drawn.
    void quad(IDirect3DTexture8* t, float x, float y, float w, float h, DWORD colour = 0xFFFFFFFFu)
    {
        ASSERT_NO_FATAL_FAILURE(pixelstest::writeTexelQuad(buffer, x, y, w, h, colour));
        device->SetTexture(0, t);
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    }

    void begin(std::uint32_t clearColour = 0x102030)
    {
        clear(clearColour);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        device->SetStreamSource(0, buffer, sizeof(RasterVertex));
        device->SetVertexShader(0x144);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, blend ? TRUE : FALSE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    }
    void end()
    {
        ASSERT_EQ(device->EndScene(), D3D_OK);
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }

    // The scene: a background picture and a blended sprite over it.
    void scene(float spriteX = 300)
    {
        begin();
        quad(picture, 10, 10, 256, 200);
        quad(sprite, spriteX, 100, 128, 128, 0xC0FFFFFFu);
        end();
    }

    // What anyone reading the back buffer now sees (a read, not a write).
    void shot(const char* what)
    {
        const platform::SoftwareSurface& back = *software->backBuffer();
        const std::uint32_t* p = back.pixels();
        shots.push_back(Shot{what, std::vector<std::uint32_t>(p, p + back.width() * back.height())});
    }

    void story()
    {
        scene();
        shot("first frame");
        scene();
        shot("the same frame again");

        // One texel of the background, in the same texture object.
        setTexel(picture, 20, 30, 0xFFFFFFFFu);
        scene();
        shot("one texel changed");
        scene();
        shot("that frame again");

        // A look in the middle of a frame that repeats the one before.
        begin();
        quad(picture, 10, 10, 256, 200);
        shot("mid-frame: the background only");
        quad(sprite, 300, 100, 128, 128, 0xC0FFFFFFu);
        end();
        shot("after the looked-at frame");
        scene();
        shot("repeated after a look");

        // A frame that stops where the one before went on.
        begin();
        quad(picture, 10, 10, 256, 200);
        end();
        shot("the frame without its sprite");
        scene();

        // A writer between frames (a stamp into the back buffer through its lock).
        IDirect3DSurface8* back = nullptr;
        ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(back->LockRect(&locked, nullptr, 0), D3D_OK);
        static_cast<std::uint32_t*>(locked.pBits)[5] = 0xFFABCDEFu;
        back->UnlockRect();
        back->Release();
        shot("stamped");
        scene();
        shot("the same frame over the stamp");

        // A texture written while a strip that uses it waits.
        begin();
        quad(picture, 10, 10, 256, 200);
        setTexel(picture, 21, 30, 0xFF00FF00u);
        quad(picture, 400, 300, 256, 200);
        end();
        shot("texture written between its strips");

        // A texture released while its strip waits.
        IDirect3DTexture8* passing = makeTexture(0xFF000000u, 99);
        ASSERT_NE(passing, nullptr);
        begin();
        quad(passing, 50, 50, 100, 100);
        end();
        begin();
        quad(passing, 50, 50, 100, 100);
        passing->Release();
        quad(sprite, 300, 100, 128, 128, 0xC0FFFFFFu);
        end();
        shot("after a released texture");

        // Frames that build on the one before: no whole clear.
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(device->BeginScene(), D3D_OK);
            quad(sprite, 300, 100, 128, 128, 0x40FFFFFFu);
            end();
            shot("a blended strip over the last frame");
        }
        D3DRECT part{0, 0, 100, 100};
        for (int i = 0; i < 2; ++i) {
            device->Clear(1, &part, D3DCLEAR_TARGET, 0x00FF00, 1.0f, 0);
            ASSERT_EQ(device->BeginScene(), D3D_OK);
            quad(sprite, 50, 50, 128, 128, 0x40FFFFFFu);
            end();
            shot("part cleared, a blended strip");
        }

        scene();
        scene(301);
        shot("the sprite moved a pixel");
        scene(301);
        blend = false;
        scene(301);
        shot("blending off");
        blend = true;

        D3DPRESENT_PARAMETERS again = parameters;
        ASSERT_EQ(device->Reset(&again), D3D_OK);
        shot("after a reset");
        scene(301);
        shot("first frame after a reset");
        scene(301);
        shot("and again");
    }

    static std::string firstDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
    {
        if (a.size() != b.size()) return "sizes differ";
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i]) {
                return "pixel (" + std::to_string(i % 800) + ", " + std::to_string(i / 800) + ") " +
                       pixelstest::hex(a[i]) + " instead of " + pixelstest::hex(b[i]);
            }
        }
        return "";
    }

    IDirect3DVertexBuffer8* buffer = nullptr;
    IDirect3DTexture8* picture = nullptr;
    IDirect3DTexture8* sprite = nullptr;
    bool blend = true;
    std::vector<Shot> shots;
};

TEST_F(FrameReuseTest, EveryLookSeesThePixelsOfDrawingEveryFrame)
{
    platform::d3d::setFrameReuse(false);
    ASSERT_NO_FATAL_FAILURE(story());
    EXPECT_EQ(software->framesRepeated(), 0u);
    std::vector<Shot> drawn = std::move(shots);

    // The same story again on a fresh device and textures, with the reuse on.
    TearDown();
    SetUp();
    shots.clear();
    platform::d3d::setFrameReuse(true);
    ASSERT_NO_FATAL_FAILURE(story());
    ASSERT_EQ(shots.size(), drawn.size());
    for (size_t i = 0; i < shots.size(); ++i) {
        EXPECT_EQ(firstDifference(shots[i].pixels, drawn[i].pixels), "") << "shot " << i << ": " << shots[i].what;
    }
    // The story's changes show, so the comparison compares something.
    EXPECT_NE(firstDifference(shots[2].pixels, shots[0].pixels), "");
    EXPECT_NE(firstDifference(shots[7].pixels, shots[6].pixels), "");
    EXPECT_NE(firstDifference(shots[13].pixels, shots[12].pixels), "");
    EXPECT_NE(firstDifference(shots[9].pixels, shots[8].pixels), "");
    // The repeats were taken: the second frame, the one after the changed
    // texel, the one after the looked-at frame, the moved sprite's second
    // frame and the second frame after the reset.
    EXPECT_EQ(software->framesRepeated(), 5u);
}

TEST_F(FrameReuseTest, ARepeatedFrameIsNeitherRasterisedNorUploaded)
{
    scene();
    std::uint64_t pixels = software->rasterCounters().pixels;
    std::uint64_t uploads = software->pictureUploads();
    EXPECT_GT(pixels, 0u);
    EXPECT_EQ(uploads, 1u);
    for (int i = 0; i < 3; ++i) scene();
    EXPECT_EQ(software->framesRepeated(), 3u);
    EXPECT_EQ(software->rasterCounters().pixels, pixels);
    EXPECT_EQ(software->pictureUploads(), uploads);
    EXPECT_EQ(software->uploadsSkipped(), 3u);
    EXPECT_EQ(software->presents(), 4);
    // Draw calls still count as made.
    EXPECT_EQ(software->drawCalls(), 8u);

    // With the reuse off every frame is drawn and shown.
    platform::d3d::setFrameReuse(false);
    scene();
    scene();
    EXPECT_EQ(software->framesRepeated(), 3u);
    EXPECT_EQ(software->pictureUploads(), uploads + 2);
}

TEST_F(FrameReuseTest, AFrameDrawsAsItGoesOnceItDiffers)
{
    scene();
    scene();
    // The counters read mid-frame include the strips that waited.
    begin();
    quad(picture, 10, 10, 256, 200);
    std::uint64_t before = software->rasterCounters().pixels;
    EXPECT_GT(before, 0u);
    quad(sprite, 20, 20, 16, 16);
    EXPECT_GT(software->rasterCounters().pixels, before);
    end();
    EXPECT_EQ(software->framesRepeated(), 1u);
    EXPECT_EQ(software->framesDrawn(), 2u);
}

}  // namespace
