// A picture of any size up to the canvas as a grid of 256 x 256 textures,
// drawn as one picture through a 2-D transform.
#pragma once

#include "platform/WinTypes.h"

class IDirect3DTexture8;
class TextureManager;
struct D3DXMATRIX;

using HFONT = HGDIOBJ;

class TiledTexture {
public:
    explicit TiledTexture(TextureManager* manager);
    virtual ~TiledTexture() = default;
    TiledTexture(const TiledTexture&) = delete;
    TiledTexture& operator=(const TiledTexture&) = delete;

    // Zeroes tiles, tileSize, tiled and created.
    virtual void clearTileFields();
    // Zeroes every field from imageWidth to the end.
    virtual void clearSizeFields();

    // (Re)creates the tile grid for width x height (both > 0); returns 0.
    int init(int width, int height);
    // Releases every present tile; returns 0.
    int release();
    // Every texel of every present tile becomes the value.
    void fill(DWORD argb);
    // Draws the source rectangle scaled and rotated (turns, clockwise) about its anchor.
    void drawTransformed(int srcX, int srcY, int w, int h, DWORD colour, double x, double y, double scaleX,
                         double scaleY, double turns, int alignX, int alignY);
    // Draws the tiles under the source rectangle through the matrix.
    void blit(int srcX, int srcY, int w, int h, DWORD colour, const D3DXMATRIX& matrix, int alignX, int alignY,
              double x, double y);
    // blit of the whole picture.
    void drawWhole(DWORD colour, const D3DXMATRIX& matrix, double x, double y, int alignX, int alignY);

    // Decodes a picture file (Shift-JIS path) into the tiles; no colour key.
    void loadFile(const char* path);
    // Decodes picture bytes into the tiles with the colour key 0xFF00FF00; the
    // picture size is taken from the rectangle (the whole texture when its right
    // edge is 0 or less, written back).
    void loadMemory(RECT* rect, const void* bytes, unsigned count);
    // Rasterises Shift-JIS text into a box and copies the box into the texture at (x, y).
    void drawText(const char* text, int x, int y, DWORD colour, HFONT font, int alignX, int alignY, SIZE* extent,
                  int boxWidth, int boxHeight);

    TextureManager* manager = nullptr;
    IDirect3DTexture8** tiles = nullptr;
    int tileSize = 0;
    unsigned char tiled = 0;
    unsigned char created = 0;
    int imageWidth = 0;
    int imageHeight = 0;
    int width = 0;
    int height = 0;
    int cols = 0;
    int rows = 0;
};
