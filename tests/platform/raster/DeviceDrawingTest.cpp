// The drawing half of the device: resources, their locks and counts, states,
// viewport and triangle strips into the back buffer.
#include "platform/D3DXMath.h"
#include "platform/FaultRegistry.h"
#include "platform/raster/SoftwareRasterizer.h"
#include "tests/support/DeviceFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using platform::RasterVertex;

// Adds a managed vertex buffer and a managed texture to the device. Each texel of the texture
// spells its own coordinates, so a pixel's colour tells which texel was drawn there. A test
// usually writes a quad, calls bind() and draws between BeginScene and EndScene.
class DeviceDrawingTest : public pixelstest::DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        // Room for six vertices of 28 bytes, two more than a quad's strip needs, so that tests can
        // also start a strip further in.
        ASSERT_EQ(device->CreateVertexBuffer(6 * 28, 0, 0x144, D3DPOOL_MANAGED, &buffer), D3D_OK);
        ASSERT_EQ(device->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (int y = 0; y < 256; ++y) {
            // The pitch counts bytes, so the row is found on a byte pointer before the cast to
            // texels.
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
            // Red holds x, green holds y and blue is a fixed 7: texel (29, 39) reads 0xFF1D2707.
            for (int x = 0; x < 256; ++x) row[x] = 0xFF000000u | static_cast<std::uint32_t>(x << 16 | y << 8 | 7);
        }
        texture->UnlockRect(0);
    }
    void TearDown() override
    {
        // Tests that release a resource themselves set its pointer to null, and these checks then
        // keep it from being released twice.
        if (buffer != nullptr) buffer->Release();
        if (texture != nullptr) texture->Release();
        DeviceFixture::TearDown();
    }

    // A quad of texels [0, w) x [0, h) at (x, y), unrotated, into the buffer.
    void writeQuad(float x, float y, float w, float h, DWORD colour = 0xFFFFFFFF)
    {
        pixelstest::writeTexelQuad(buffer, x, y, w, h, colour);
    }

    // Sets the three bindings the drawing tests rely on: stream 0 with its stride, the vertex
    // format and the texture of stage 0. Reset drops them, so they last no longer than that.
    void bind()
    {
        ASSERT_EQ(device->SetStreamSource(0, buffer, 28), D3D_OK);
        ASSERT_EQ(device->SetVertexShader(0x144), D3D_OK);
        ASSERT_EQ(device->SetTexture(0, texture), D3D_OK);
    }

    IDirect3DVertexBuffer8* buffer = nullptr;
    IDirect3DTexture8* texture = nullptr;
};

TEST_F(DeviceDrawingTest, TexturesAreOneLockableLevelWithAPitch)
{
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 256u);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    // The texture was created with one level, so level 0 is the last.
    EXPECT_EQ(texture->GetLevelDesc(1, &desc), D3DERR_INVALIDCALL);
    D3DLOCKED_RECT locked{};
    RECT part{10, 20, 30, 40};
    ASSERT_EQ(texture->LockRect(0, &locked, &part, 0), D3D_OK);
    // 256 texels of 4 bytes make 1024 bytes. The pitch stays that of the full row even when part
    // of the texture is locked.
    EXPECT_EQ(locked.Pitch, 1024);
    // The pointer starts at the rectangle's corner: x 10 is 0A and y 20 is 14.
    EXPECT_EQ(*static_cast<std::uint32_t*>(locked.pBits), 0xFF0A1407u);
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);  // already locked
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    // Each unlock needs a lock of its own, so the second one is refused.
    EXPECT_EQ(texture->UnlockRect(0), D3DERR_INVALIDCALL);
    IDirect3DSurface8* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
    ASSERT_EQ(level->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Height, 256u);
    level->Release();
}

TEST_F(DeviceDrawingTest, CreationArgumentsAndFaults)
{
    IDirect3DTexture8* t = nullptr;
    // Each of these calls departs from a valid one in a single argument: no width, another format,
    // two levels, too wide.
    EXPECT_EQ(device->CreateTexture(0, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->CreateTexture(256, 256, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &t), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->CreateTexture(256, 256, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->CreateTexture(8192, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3DERR_INVALIDCALL);
    EXPECT_EQ(t, nullptr);
    platform::faults::failNth("CreateTexture", 1);
    EXPECT_EQ(device->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3DERR_OUTOFVIDEOMEMORY);
    // The null pointer shows that a failed creation hands nothing to the caller.
    EXPECT_EQ(t, nullptr);

    IDirect3DSurface8* s = nullptr;
    EXPECT_EQ(device->CreateImageSurface(64, 64, D3DFMT_R5G6B5, &s), D3DERR_INVALIDCALL);
    // The third argument replaces the result the fault gives; the CreateTexture fault above names
    // none and yields D3DERR_OUTOFVIDEOMEMORY.
    platform::faults::failNth("CreateImageSurface", 1, static_cast<long>(E_FAIL));
    EXPECT_EQ(device->CreateImageSurface(64, 64, D3DFMT_A8R8G8B8, &s), E_FAIL);
    ASSERT_EQ(device->CreateImageSurface(64, 32, D3DFMT_X8R8G8B8, &s), D3D_OK);
    D3DSURFACE_DESC desc{};
    s->GetDesc(&desc);
    EXPECT_EQ(desc.Pool, D3DPOOL_SYSTEMMEM);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(desc.Height, 32u);
    // A count of one also shows that the two failed creations before it left no surface behind.
    EXPECT_EQ(software->liveImageSurfaces(), 1);
    s->Release();
    EXPECT_EQ(software->liveImageSurfaces(), 0);

    IDirect3DVertexBuffer8* b = nullptr;
    platform::faults::failNth("CreateVertexBuffer", 1);
    EXPECT_EQ(device->CreateVertexBuffer(168, 0, 0x144, D3DPOOL_MANAGED, &b), D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(device->CreateVertexBuffer(0, 0, 0x144, D3DPOOL_MANAGED, &b), D3DERR_INVALIDCALL);
    EXPECT_EQ(b, nullptr);
}

TEST_F(DeviceDrawingTest, VertexBufferLocksItsRange)
{
    D3DVERTEXBUFFER_DESC desc{};
    ASSERT_EQ(buffer->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Size, 168u);
    EXPECT_EQ(desc.FVF, 0x144u);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    BYTE* whole = nullptr;
    BYTE* part = nullptr;
    // Offset 0 with size 0 locks the whole buffer.
    ASSERT_EQ(buffer->Lock(0, 0, &whole, 0), D3D_OK);
    // Unlike a texture, a buffer may be locked again while it is locked. The locks are counted, so
    // two unlocks succeed and the third is refused.
    ASSERT_EQ(buffer->Lock(28, 112, &part, 0), D3D_OK);
    EXPECT_EQ(part, whole + 28);
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL);
    // 100 + 100 = 200 runs past the 168 bytes.
    EXPECT_EQ(buffer->Lock(100, 100, &part, 0), D3DERR_INVALIDCALL);
    platform::faults::failNth("VertexBuffer.Lock", 1);
    EXPECT_EQ(buffer->Lock(0, 112, &part, 0), D3DERR_INVALIDCALL);
    // The pointer held an address from the successful lock above, so null here shows that a
    // refused lock clears it.
    EXPECT_EQ(part, nullptr);
}

TEST_F(DeviceDrawingTest, StripDrawsIntoTheBackBuffer)
{
    clear(0x000000);
    writeQuad(10, 20, 30, 40);
    bind();
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    device->EndScene();
    EXPECT_EQ(pixel(10, 20), 0xFF000007u);
    // The quad's last pixel, 10 + 29 and 20 + 39, shows texel (29, 39). One column or row further
    // on, the clear colour is still there, so the right and bottom edges are exclusive.
    EXPECT_EQ(pixel(39, 59), 0xFF1D2707u);
    EXPECT_EQ(pixel(40, 20), 0xFF000000u);
    EXPECT_EQ(pixel(10, 60), 0xFF000000u);
    EXPECT_EQ(software->drawCalls(), 1u);
    EXPECT_EQ(software->primitivesDrawn(), 2u);
    // Exactly 1200 pixels: those on the diagonal shared by the two triangles are neither drawn
    // twice nor left out.
    EXPECT_EQ(software->rasterCounters().pixels, 30u * 40u);
}

TEST_F(DeviceDrawingTest, DrawingNeedsASceneTheFormatAndAnUnlockedStream)
{
    writeQuad(0, 0, 10, 10);
    bind();
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);  // no scene
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 0), D3DERR_INVALIDCALL);
    // Two triangles of a strip take four vertices. Starting at 3 they would be 3 to 6, but the
    // last one is 5; starting at 2, as in the next call, just fits.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 3, 2), D3DERR_INVALIDCALL);  // past the buffer's six
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 2, 2), D3D_OK);
    device->SetVertexShader(D3DFVF_XYZ);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);
    device->SetVertexShader(0x144);
    // The stride has to agree with the vertex format, so 32 is refused where 28 is accepted.
    device->SetStreamSource(0, buffer, 32);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);
    device->SetStreamSource(0, buffer, 28);
    BYTE* bytes = nullptr;
    buffer->Lock(0, 0, &bytes, 0);
    // Each refusal is caused by one change that is undone before the next, so no two causes
    // overlap. The successful draw at the end shows that everything was put back.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);
    buffer->Unlock();
    D3DLOCKED_RECT locked{};
    texture->LockRect(0, &locked, nullptr, 0);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);
    texture->UnlockRect(0);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    device->EndScene();
    EXPECT_EQ(device->SetStreamSource(1, buffer, 28), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetTexture(8, texture), D3DERR_INVALIDCALL);
}

TEST_F(DeviceDrawingTest, WithoutATextureTheVertexColourDraws)
{
    clear(0x000000);
    writeQuad(0, 0, 4, 4, 0xFF336699);
    bind();
    // With no texture bound the pixels take the diffuse colour of the vertices unchanged.
    device->SetTexture(0, nullptr);
    device->BeginScene();
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    device->EndScene();
    EXPECT_EQ(pixel(3, 3), 0xFF336699u);
}

TEST_F(DeviceDrawingTest, ViewportClipsAndMustLieInsideTheBackBuffer)
{
    D3DVIEWPORT8 v{};
    ASSERT_EQ(device->GetViewport(&v), D3D_OK);
    EXPECT_EQ(v.Width, 800u);
    EXPECT_EQ(v.Height, 600u);
    // 700 + 101 = 801 is one column past the back buffer's 800.
    D3DVIEWPORT8 outside{700, 0, 101, 600, 0.0f, 1.0f};
    EXPECT_EQ(device->SetViewport(&outside), D3DERR_INVALIDCALL);
    D3DVIEWPORT8 badDepth{0, 0, 800, 600, 0.0f, 2.0f};
    EXPECT_EQ(device->SetViewport(&badDepth), D3DERR_INVALIDCALL);
    D3DVIEWPORT8 part{15, 25, 10, 10, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(&part), D3D_OK);
    platform::faults::failNth("SetViewport", 1);
    EXPECT_EQ(device->SetViewport(&outside), D3DERR_INVALIDCALL);
    ASSERT_EQ(device->GetViewport(&v), D3D_OK);
    // X is still 15, so a refused viewport leaves the one before it in force.
    EXPECT_EQ(v.X, 15u);

    clear(0x000000);
    // The quad starts at (0, 0), so each pixel shows the texel of its own coordinates: (15, 25)
    // reads 0F and 19, (24, 34) reads 18 and 22. Clipping therefore cuts the picture without
    // shifting it.
    writeQuad(0, 0, 100, 100);
    bind();
    device->BeginScene();
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    device->EndScene();
    EXPECT_EQ(pixel(14, 30), 0xFF000000u);
    EXPECT_EQ(pixel(15, 25), 0xFF0F1907u);
    EXPECT_EQ(pixel(24, 34), 0xFF182207u);
    EXPECT_EQ(pixel(25, 30), 0xFF000000u);
    // Just the 10 by 10 pixels inside the viewport are counted, not the 10000 of the quad.
    EXPECT_EQ(software->rasterCounters().pixels, 100u);
}

TEST_F(DeviceDrawingTest, StatesStartAtTheirDefaultsAndResetRestoresThem)
{
    DWORD v = 0;
    device->GetRenderState(D3DRS_CULLMODE, &v);
    EXPECT_EQ(v, static_cast<DWORD>(D3DCULL_CCW));
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
    EXPECT_EQ(v, static_cast<DWORD>(FALSE));
    device->GetTextureStageState(0, D3DTSS_COLOROP, &v);
    EXPECT_EQ(v, static_cast<DWORD>(D3DTOP_MODULATE));
    device->GetTextureStageState(0, D3DTSS_ALPHAOP, &v);
    EXPECT_EQ(v, static_cast<DWORD>(D3DTOP_SELECTARG1));
    device->GetTextureStageState(1, D3DTSS_COLOROP, &v);
    EXPECT_EQ(v, static_cast<DWORD>(D3DTOP_DISABLE));

    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // rasterState() is what the rasterizer works from, so this checks that the device states were
    // carried over into it, beyond being stored.
    EXPECT_EQ(software->rasterState().cull, platform::RasterCull::None);
    EXPECT_TRUE(software->rasterState().alphaBlend);
    D3DVIEWPORT8 part{1, 2, 3, 4, 0.0f, 1.0f};
    device->SetViewport(&part);
    // This reset succeeds with a texture and a buffer alive because both are in the managed pool;
    // the next test shows the other case.
    ASSERT_EQ(device->Reset(&parameters), D3D_OK);
    device->GetRenderState(D3DRS_CULLMODE, &v);
    EXPECT_EQ(v, static_cast<DWORD>(D3DCULL_CCW));
    EXPECT_FALSE(software->rasterState().alphaBlend);
    D3DVIEWPORT8 after{};
    device->GetViewport(&after);
    EXPECT_EQ(after.Width, 800u);
    // Managed resources live on; bindings are gone.
    EXPECT_EQ(software->liveTextures(), 1);
    EXPECT_EQ(software->liveVertexBuffers(), 1);
    writeQuad(0, 0, 10, 10);
    // The vertex format is set again, so that the missing stream is what stops the draw.
    device->SetVertexShader(0x144);
    device->BeginScene();
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);  // no stream bound
    device->EndScene();
}

TEST_F(DeviceDrawingTest, DefaultPoolResourcesBlockAReset)
{
    IDirect3DTexture8* inVideoMemory = nullptr;
    ASSERT_EQ(device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &inVideoMemory), D3D_OK);
    EXPECT_EQ(device->Reset(&parameters), D3DERR_INVALIDCALL);
    // Releasing the one resource in the default pool is enough for the same reset to succeed.
    inVideoMemory->Release();
    EXPECT_EQ(device->Reset(&parameters), D3D_OK);
}

TEST_F(DeviceDrawingTest, AResourceReleasedWhileBoundIsUnbound)
{
    // Binding comes first, because the test is about what the device does with a resource it still
    // refers to.
    bind();
    texture->Release();
    texture = nullptr;
    buffer->Release();
    buffer = nullptr;
    // No live resources while both were bound means that a binding does not keep a resource alive.
    EXPECT_EQ(software->liveResources(), 0);
    device->BeginScene();
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);
    device->EndScene();
}

TEST_F(DeviceDrawingTest, ResourcesMayOutliveTheirDevice)
{
    // Adds a second reference to the same texture; the releases through kept and texture further
    // down give up one each.
    texture->AddRef();
    IDirect3DTexture8* kept = texture;
    device->Release();
    // The reference is already given up here, so the pointer is cleared before the fixture's own
    // teardown.
    device = nullptr;
    D3DLOCKED_RECT locked{};
    // The texture still locks with its device gone, so its texels do not depend on the device.
    EXPECT_EQ(kept->LockRect(0, &locked, nullptr, 0), D3D_OK);
    kept->UnlockRect(0);
    kept->Release();
    texture->Release();
    texture = nullptr;
    buffer->Release();
    buffer = nullptr;
}

TEST_F(DeviceDrawingTest, ALostDeviceAcceptsDrawsAndDrawsNothing)
{
    clear(0x000000);
    writeQuad(0, 0, 10, 10);
    bind();
    device->BeginScene();
    // The device is lost in the middle of a scene, after the clear and the bindings, so the loss
    // is the one reason for nothing being drawn.
    software->lose();
    // The draw reports success, so a caller does not learn of the loss from it; the untouched
    // pixel and the count of zero show that it did nothing.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    device->EndScene();
    EXPECT_EQ(pixel(5, 5), 0xFF000000u);
    EXPECT_EQ(software->primitivesDrawn(), 0u);
}

}  // namespace
