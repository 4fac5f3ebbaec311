// Surface loading of the Direct3D extension library: a picture file, or
// picture bytes in memory (PNG, JPEG, BMP, GIF), decoded into a 32-bit surface
// without scaling: the picture lands at the top-left of the destination, is
// cut at its edge, and the rest of the destination becomes transparent black.
// Texels equal to a non-zero colour key (ARGB) become transparent black.
#pragma once

#include "platform/Direct3D8.h"

constexpr DWORD D3DX_DEFAULT = 0xFFFFFFFF;
constexpr DWORD D3DX_FILTER_NONE = 0x00000001;
constexpr DWORD D3DX_FILTER_POINT = 0x00000002;

constexpr HRESULT D3DXERR_INVALIDDATA = MAKE_D3DHRESULT(2905);

enum D3DXIMAGE_FILEFORMAT : DWORD {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
    D3DXIFF_PPM = 5,
    D3DXIFF_DIB = 6,
    D3DXIFF_GIF = 0x100,  // decoded here as well (first frame)
};

struct D3DXIMAGE_INFO {
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

// The destination is a surface of this device layer in A8R8G8B8 or X8R8G8B8,
// not locked. Only the whole destination (a null rectangle) and the whole
// source are served, and only D3DX_FILTER_NONE; the palette is ignored.
// Results: D3D_OK; D3DERR_INVALIDCALL for arguments outside that;
// D3DXERR_INVALIDDATA when the bytes or the file cannot be read or decoded
// (the destination is then unchanged); E_OUTOFMEMORY. On success the source
// information, when asked for, gives the picture's own size and file format.
// Faults "D3DXLoadSurfaceFromFileA" and "D3DXLoadSurfaceFromFileInMemory"
// (armed code = result).
HRESULT D3DXLoadSurfaceFromFileA(IDirect3DSurface8* destSurface, const PALETTEENTRY* destPalette,
                                 const RECT* destRect, LPCSTR srcFile, const RECT* srcRect, DWORD filter,
                                 D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo);
HRESULT D3DXLoadSurfaceFromFileInMemory(IDirect3DSurface8* destSurface, const PALETTEENTRY* destPalette,
                                        const RECT* destRect, LPCVOID srcData, UINT srcDataSize, const RECT* srcRect,
                                        DWORD filter, D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo);
