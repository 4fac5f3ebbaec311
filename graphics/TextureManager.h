// Holds the device, one shared vertex buffer, the two staging surfaces (image
// decoding and text rasterising) and every tiled texture of one layer set.
#pragma once

#include <list>

class IDirect3DDevice8;
class IDirect3DVertexBuffer8;
class IDirect3DSurface8;
class TiledTexture;

class TextureManager {
public:
    TextureManager(IDirect3DDevice8* device, int canvasWidth, int canvasHeight);
    virtual ~TextureManager();
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

    // Zeroes device, vertexBuffer, tileSize and tiled (forgets, releases nothing).
    virtual void clearDeviceFields();
    // Zeroes the two surfaces and the canvas size (forgets, releases nothing).
    virtual void clearSurfaceFields();

    // A new texture of the size, owned by this manager until it is destroyed.
    TiledTexture* createTiledTexture(int width, int height);
    // Render states, texture-stage states and viewport every layer draw relies on.
    void setUpRenderStates();

    IDirect3DDevice8* device = nullptr;
    IDirect3DVertexBuffer8* vertexBuffer = nullptr;
    int tileSize = 0;
    unsigned char tiled = 0;
    IDirect3DSurface8* imageSurface = nullptr;
    IDirect3DSurface8* textSurface = nullptr;
    int canvasWidth = 0;
    int canvasHeight = 0;
    std::list<TiledTexture*> textures;
};
