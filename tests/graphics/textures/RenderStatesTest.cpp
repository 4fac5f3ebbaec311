// The states the texture manager sets for layer drawing, and the viewport's message.
#include "graphics/TextureManager.h"
#include "platform/FaultRegistry.h"
#include "platform/MessageBox.h"
#include "tests/support/DeviceFixture.h"

#include <gtest/gtest.h>

namespace {

class RenderStatesTest : public pixelstest::DeviceFixture {};

DWORD renderState(IDirect3DDevice8* d, D3DRENDERSTATETYPE s)
{
    // Preloaded so that a query that writes nothing leaves 0xDEAD, which equals none of the
    // expected states, and the comparison fails although the HRESULT is dropped.
    DWORD v = 0xDEAD;
    d->GetRenderState(s, &v);
    return v;
}

DWORD stageState(IDirect3DDevice8* d, D3DTEXTURESTAGESTATETYPE s)
{
    DWORD v = 0xDEAD;
    d->GetTextureStageState(0, s, &v);
    return v;
}

TEST_F(RenderStatesTest, LayerDrawingStates)
{
    TextureManager manager(device, 800, 600);
    // Shrinks the viewport first, so the 800 x 600 at the origin read back below can only come
    // from setUpRenderStates.
    D3DVIEWPORT8 small{10, 10, 100, 100, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(&small), D3D_OK);
    manager.setUpRenderStates();
    EXPECT_EQ(renderState(device, D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_NONE));
    EXPECT_EQ(renderState(device, D3DRS_LIGHTING), static_cast<DWORD>(FALSE));
    EXPECT_EQ(renderState(device, D3DRS_ZENABLE), static_cast<DWORD>(D3DZB_FALSE));
    EXPECT_EQ(renderState(device, D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(TRUE));
    EXPECT_EQ(renderState(device, D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
    EXPECT_EQ(renderState(device, D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(stageState(device, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_MODULATE));
    EXPECT_EQ(stageState(device, D3DTSS_COLORARG1), D3DTA_TEXTURE);
    EXPECT_EQ(stageState(device, D3DTSS_COLORARG2), D3DTA_DIFFUSE);
    EXPECT_EQ(stageState(device, D3DTSS_ALPHAOP), static_cast<DWORD>(D3DTOP_MODULATE));
    EXPECT_EQ(stageState(device, D3DTSS_ALPHAARG1), D3DTA_TEXTURE);
    EXPECT_EQ(stageState(device, D3DTSS_ALPHAARG2), D3DTA_DIFFUSE);
    D3DVIEWPORT8 v{};
    ASSERT_EQ(device->GetViewport(&v), D3D_OK);
    EXPECT_EQ(v.X, 0u);
    EXPECT_EQ(v.Y, 0u);
    EXPECT_EQ(v.Width, 800u);
    EXPECT_EQ(v.Height, 600u);
    EXPECT_EQ(v.MinZ, 0.0f);
    EXPECT_EQ(v.MaxZ, 1.0f);
    EXPECT_TRUE(platform::msgbox::log().empty());
}

TEST_F(RenderStatesTest, FailedViewportIsReportedAndDrawingGoesOn)
{
    TextureManager manager(device, 800, 600);
    struct Case {
        long code;
        const char* caption;
    };
    // The caption holds the HRESULT as a signed decimal: E_FAIL is 0x80004005, or 2147500037
    // unsigned, and subtracting 2^32 gives -2147467259.
    const Case cases[] = {
        {platform::faults::kDefaultCode, "Error(-2005530516)"},  // D3DERR_INVALIDCALL
        {static_cast<long>(E_FAIL), "Error(-2147467259)"},
    };
    for (const Case& c : cases) {
        // The log outlives a round. Without this, the second case would find two entries and fail
        // the size check.
        platform::msgbox::clearLog();
        // Armed again in each round, because one call to failNth covers a single failing
        // SetViewport.
        platform::faults::failNth("SetViewport", 1, c.code);
        manager.setUpRenderStates();
        auto log = platform::msgbox::log();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].text, "DirectX ビューポートの設定に失敗しました");
        EXPECT_EQ(log[0].caption, c.caption);
        EXPECT_EQ(log[0].flags, static_cast<UINT>(MB_OK));
        EXPECT_EQ(log[0].owner, nullptr);
        // The states were set all the same.
        EXPECT_EQ(renderState(device, D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(TRUE));
    }
}

TEST_F(RenderStatesTest, UnreadableBackBufferGivesAnEmptyViewport)
{
    TextureManager manager(device, 800, 600);
    // The viewport size is read from the back buffer, not from the 800 x 600 given to the
    // constructor, so a failed read leaves it at 0 x 0. SetViewport itself still succeeds, hence
    // the empty message log.
    platform::faults::failNth("GetBackBuffer", 1);
    manager.setUpRenderStates();
    D3DVIEWPORT8 v{};
    ASSERT_EQ(device->GetViewport(&v), D3D_OK);
    EXPECT_EQ(v.Width, 0u);
    EXPECT_EQ(v.Height, 0u);
    EXPECT_TRUE(platform::msgbox::log().empty());
}

TEST_F(RenderStatesTest, FailedCreationsLeaveNullPointers)
{
    // Both faults must be armed before the constructor runs, as it makes these resources. Calls
    // are counted per function name: the second CreateImageSurface is the one for textSurface, so
    // imageSurface survives and is the single live resource at the end.
    platform::faults::failNth("CreateVertexBuffer", 1);
    platform::faults::failNth("CreateImageSurface", 2);
    TextureManager manager(device, 800, 600);
    EXPECT_EQ(manager.vertexBuffer, nullptr);
    EXPECT_NE(manager.imageSurface, nullptr);
    EXPECT_EQ(manager.textSurface, nullptr);
    EXPECT_EQ(software->liveResources(), 1);
}

TEST_F(RenderStatesTest, ClearingFieldsForgetsWithoutReleasing)
{
    auto* manager = new TextureManager(device, 800, 600);
    // The pointers are copied before the fields are cleared. Afterwards the manager no longer
    // knows them, and this test alone can release them.
    IDirect3DVertexBuffer8* vb = manager->vertexBuffer;
    IDirect3DSurface8* image = manager->imageSurface;
    IDirect3DSurface8* text = manager->textSurface;
    manager->clearDeviceFields();
    manager->clearSurfaceFields();
    EXPECT_EQ(manager->device, nullptr);
    EXPECT_EQ(manager->vertexBuffer, nullptr);
    EXPECT_EQ(manager->tileSize, 0);
    EXPECT_EQ(manager->tiled, 0);
    EXPECT_EQ(manager->imageSurface, nullptr);
    EXPECT_EQ(manager->textSurface, nullptr);
    EXPECT_EQ(manager->canvasWidth, 0);
    EXPECT_EQ(manager->canvasHeight, 0);
    // Still the vertex buffer and the two surfaces: clearing the fields drops the pointers without
    // calling Release.
    EXPECT_EQ(software->liveResources(), 3);
    delete manager;
    // The destructor finds null fields and releases nothing, so the count stays at 3 until the
    // three calls below.
    EXPECT_EQ(software->liveResources(), 3);
    vb->Release();
    image->Release();
    text->Release();
    EXPECT_EQ(software->liveResources(), 0);
}

}  // namespace
