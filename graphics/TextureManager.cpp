/*
 * Creates and owns the Direct3D resources that the tiled textures of a layer set share, and sets
 * the device up for drawing them. The constructor makes the vertex buffer that blits fill and the
 * two staging surfaces that pictures and text pass through on their way into tiles. Textures made
 * by createTiledTexture stay in the list until the destructor releases them. setUpRenderStates
 * must have run on the device before layers are drawn.
 */
#include "graphics/TextureManager.h"

#include "graphics/TiledTexture.h"
#include "platform/Direct3D8.h"
#include "platform/MessageBox.h"
#include "platform/ShiftJis.h"

#include <cstdio>

namespace {

constexpr int kTileSize = 256;
constexpr UINT kVertexBufferBytes = 6 * 28;  // room for six vertices; a tile uses four
constexpr DWORD kVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// The staging size for a canvas side: rounded up to whole tiles.
UINT stagingSide(int side)
{
    if (side <= 0) return 0;
    // Adding 255 before the division rounds up: a side of 640 becomes 768, while 256 stays 256.
    long long rounded = (static_cast<long long>(side) + kTileSize - 1) / kTileSize * kTileSize;
    return static_cast<UINT>(rounded);
}

}  // namespace

TextureManager::TextureManager(IDirect3DDevice8* device_, int canvasWidth_, int canvasHeight_)
    : device(device_), tileSize(kTileSize), tiled(1), canvasWidth(canvasWidth_), canvasHeight(canvasHeight_)
{
    if (device == nullptr) return;
    // Failures leave the pointers null: drawing, loading and text then skip what they need.
    device->CreateVertexBuffer(kVertexBufferBytes, 0, kVertexFormat, D3DPOOL_MANAGED, &vertexBuffer);
    UINT w = stagingSide(canvasWidth), h = stagingSide(canvasHeight);
    device->CreateImageSurface(w, h, D3DFMT_A8R8G8B8, &imageSurface);
    // drawText writes 32-bit texels here and copies them unchanged into A8R8G8B8 tiles, so the
    // byte this format leaves unused carries the alpha.
    device->CreateImageSurface(w, h, D3DFMT_X8R8G8B8, &textSurface);
}

TextureManager::~TextureManager()
{
    for (TiledTexture* texture : textures) {
        // Gives up the tile references before the object that holds their array is deleted.
        texture->release();
        delete texture;
    }
    textures.clear();
    if (vertexBuffer != nullptr) vertexBuffer->Release();
    if (imageSurface != nullptr) imageSurface->Release();
    if (textSurface != nullptr) textSurface->Release();
    vertexBuffer = nullptr;
    imageSurface = nullptr;
    textSurface = nullptr;
}

void TextureManager::clearDeviceFields()
{
    device = nullptr;
    // Once forgotten here, the buffer is no longer released by the destructor.
    vertexBuffer = nullptr;
    tileSize = 0;
    tiled = 0;
}

void TextureManager::clearSurfaceFields()
{
    imageSurface = nullptr;
    textSurface = nullptr;
    canvasWidth = 0;
    canvasHeight = 0;
}

TiledTexture* TextureManager::createTiledTexture(int width, int height)
{
    auto* texture = new TiledTexture(this);
    texture->init(width, height);
    textures.push_back(texture);
    return texture;
}

void TextureManager::setUpRenderStates()
{
    if (device == nullptr) return;
    // Both windings are drawn, so a quad mirrored by a negative scale stays visible.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // Without a depth test, the order of the draw calls alone decides what lies on top.
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Ordinary alpha blending: source times its alpha plus destination times the remainder.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);

    // The vertex colour tints and fades every texel.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);

    // The viewport covers the back buffer (nothing when it cannot be read).
    D3DVIEWPORT8 viewport{0, 0, 0, 0, 0.0f, 1.0f};
    IDirect3DSurface8* backBuffer = nullptr;
    if (SUCCEEDED(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) && backBuffer != nullptr) {
        D3DSURFACE_DESC desc{};
        if (SUCCEEDED(backBuffer->GetDesc(&desc))) {
            viewport.Width = desc.Width;
            viewport.Height = desc.Height;
        }
        // GetBackBuffer added a reference, which has to be returned whether or not the description
        // could be read.
        backBuffer->Release();
    }
    HRESULT result = device->SetViewport(&viewport);
    if (FAILED(result)) {
        char caption[32];
        std::snprintf(caption, sizeof caption, "Error(%d)", static_cast<int>(result));
        MessageBoxA(nullptr, platform::sjisText("DirectX ビューポートの設定に失敗しました"), caption, MB_OK);
    }
}
