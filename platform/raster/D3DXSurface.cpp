/*
 * Loads an encoded image from a file or from memory into a software surface. Both entry points
 * take the same path: an armed fault is answered first, writableSurface() accepts or refuses the
 * destination, the decoder writes straight into its pixels, and finish() turns the decoder's
 * result into an HRESULT and fills the optional image information. Only whole, unlocked 32-bit
 * surfaces without filtering are supported; anything else is D3DERR_INVALIDCALL.
 */
#include "platform/D3DXSurface.h"

#include "platform/FaultRegistry.h"
#include "platform/codecs/ImageDecoder.h"
#include "platform/raster/SoftwareSurface.h"

namespace {

using platform::ImageResult;

HRESULT armedResult(long code, HRESULT fallback)
{
    // The default code means that the fault names no result of its own, so the caller's fallback
    // applies.
    return code == platform::faults::kDefaultCode ? fallback : static_cast<HRESULT>(code);
}

// The destination's memory, when it is a surface this layer can write.
platform::SoftwareSurface* writableSurface(IDirect3DSurface8* destSurface, const RECT* destRect, const RECT* srcRect,
                                           DWORD filter)
{
    // Part copies are refused, because the decoder is given the start and size of the whole
    // surface.
    if (destSurface == nullptr || destRect != nullptr || srcRect != nullptr) return nullptr;
    if (filter != D3DX_FILTER_NONE) return nullptr;
    auto* surface = dynamic_cast<platform::SoftwareSurface*>(destSurface);
    // The cast gives null for a surface of another class, whose pixels cannot be reached here. A
    // locked one is refused as well, since its holder may be using the same memory.
    if (surface == nullptr || surface->locked()) return nullptr;
    // Both formats take four bytes per pixel.
    if (surface->format() != D3DFMT_A8R8G8B8 && surface->format() != D3DFMT_X8R8G8B8) return nullptr;
    return surface;
}

D3DXIMAGE_FILEFORMAT fileFormat(platform::ImageFormat format)
{
    // An unrecognised format is reported as BMP, so the caller gets a valid value in every case.
    switch (format) {
    case platform::ImageFormat::Jpeg:
        return D3DXIFF_JPG;
    case platform::ImageFormat::Png:
        return D3DXIFF_PNG;
    case platform::ImageFormat::Gif:
        return D3DXIFF_GIF;
    case platform::ImageFormat::Bmp:
    case platform::ImageFormat::Unknown:
    default:
        return D3DXIFF_BMP;
    }
}

HRESULT finish(ImageResult r, const platform::ImageInfo& info, D3DXIMAGE_INFO* srcInfo)
{
    if (r == ImageResult::OutOfMemory) return E_OUTOFMEMORY;
    if (r != ImageResult::Ok) return D3DXERR_INVALIDDATA;
    // Filled on success only; after a failure the caller's structure is unchanged. Width and
    // height come from the decoder's information, whereas Format is always A8R8G8B8, whatever the
    // file stored.
    if (srcInfo != nullptr) {
        srcInfo->Width = static_cast<UINT>(info.width);
        srcInfo->Height = static_cast<UINT>(info.height);
        srcInfo->Depth = 1;
        srcInfo->MipLevels = 1;
        srcInfo->Format = D3DFMT_A8R8G8B8;
        srcInfo->ResourceType = D3DRTYPE_SURFACE;
        srcInfo->ImageFileFormat = fileFormat(info.format);
    }
    return D3D_OK;
}

}  // namespace

HRESULT D3DXLoadSurfaceFromFileA(IDirect3DSurface8* destSurface, const PALETTEENTRY* /*destPalette*/,
                                 const RECT* destRect, LPCSTR srcFile, const RECT* srcRect, DWORD filter,
                                 D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo)
{
    long code = platform::faults::kDefaultCode;
    // Comes before the argument checks, so an armed fault decides the result even for a call with
    // bad arguments.
    if (platform::faults::hit("D3DXLoadSurfaceFromFileA", &code)) return armedResult(code, D3DXERR_INVALIDDATA);
    platform::SoftwareSurface* surface = writableSurface(destSurface, destRect, srcRect, filter);
    if (surface == nullptr || srcFile == nullptr) return D3DERR_INVALIDCALL;
    platform::ImageInfo info;
    // The pitch goes along with the width because rows in memory may be longer than their visible
    // pixels.
    ImageResult r = platform::loadSurfaceFromFile(srcFile, reinterpret_cast<std::uint8_t*>(surface->pixels()),
                                                  surface->pitch(), static_cast<int>(surface->width()),
                                                  static_cast<int>(surface->height()), colorKey, &info);
    return finish(r, info, srcInfo);
}

HRESULT D3DXLoadSurfaceFromFileInMemory(IDirect3DSurface8* destSurface, const PALETTEENTRY* /*destPalette*/,
                                        const RECT* destRect, LPCVOID srcData, UINT srcDataSize, const RECT* srcRect,
                                        DWORD filter, D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo)
{
    long code = platform::faults::kDefaultCode;
    if (platform::faults::hit("D3DXLoadSurfaceFromFileInMemory", &code)) {
        return armedResult(code, D3DXERR_INVALIDDATA);
    }
    platform::SoftwareSurface* surface = writableSurface(destSurface, destRect, srcRect, filter);
    // An empty buffer counts as a bad call, while data that fails to decode gives
    // D3DXERR_INVALIDDATA, or E_OUTOFMEMORY when memory ran out.
    if (surface == nullptr || srcData == nullptr || srcDataSize == 0) return D3DERR_INVALIDCALL;
    platform::ImageInfo info;
    ImageResult r = platform::loadSurfaceFromMemory(srcData, srcDataSize,
                                                    reinterpret_cast<std::uint8_t*>(surface->pixels()),
                                                    surface->pitch(), static_cast<int>(surface->width()),
                                                    static_cast<int>(surface->height()), colorKey, &info);
    return finish(r, info, srcInfo);
}
