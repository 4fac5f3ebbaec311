// The resources a software device creates: textures (one level of 32-bit
// texels in memory) and vertex buffers (bytes in memory), and the ledger a
// device shares with them.
//
// The ledger counts the live resources of its device, and holds the device's
// bindings: the device does not keep a reference to a bound texture or vertex
// buffer, so a resource that is released while bound unbinds itself. The
// ledger lives as long as the device or any of its resources.
#pragma once

#include "platform/Direct3D8.h"
#include "platform/raster/SoftwareSurface.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace platform {

class SoftwareTexture;
class SoftwareVertexBuffer;

struct DeviceLedger {
    std::atomic<ULONG> references{1};
    int textures = 0;
    int imageSurfaces = 0;
    int vertexBuffers = 0;
    int defaultPoolResources = 0;  // textures and vertex buffers in D3DPOOL_DEFAULT (they block a reset)
    SoftwareTexture* boundTextures[kD3DTextureStages] = {};
    SoftwareVertexBuffer* boundStream = nullptr;

    void addRef() { ++references; }
    void release()
    {
        if (--references == 0) delete this;
    }
};

class SoftwareTexture final : public IDirect3DTexture8 {
public:
    // Reference count 1; null when the level cannot be made.
    static SoftwareTexture* create(DeviceLedger* ledger, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool);

    ULONG AddRef() override;
    ULONG Release() override;
    DWORD GetLevelCount() override { return 1; }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) override;
    // Fault "Texture.LockRect" (armed code = result).
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    // Direct access for the device and for tests.
    SoftwareSurface* level() const { return level_; }
    D3DPOOL pool() const { return pool_; }

private:
    SoftwareTexture(DeviceLedger* ledger, SoftwareSurface* level, D3DPOOL pool);
    ~SoftwareTexture() override;

    std::atomic<ULONG> references_{1};
    DeviceLedger* ledger_;
    SoftwareSurface* level_;
    D3DPOOL pool_;
};

class SoftwareVertexBuffer final : public IDirect3DVertexBuffer8 {
public:
    // Reference count 1; the bytes start as zeros.
    static SoftwareVertexBuffer* create(DeviceLedger* ledger, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;
    // Locks nest; fault "VertexBuffer.Lock" (armed code = result).
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override;
    HRESULT Unlock() override;

    const std::uint8_t* bytes() const { return bytes_.get(); }
    UINT length() const { return length_; }
    bool locked() const { return locks_ > 0; }

private:
    SoftwareVertexBuffer(DeviceLedger* ledger, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                         std::unique_ptr<std::uint8_t[]> bytes);
    ~SoftwareVertexBuffer() override;

    std::atomic<ULONG> references_{1};
    DeviceLedger* ledger_;
    UINT length_;
    DWORD usage_;
    DWORD fvf_;
    D3DPOOL pool_;
    int locks_ = 0;
    std::unique_ptr<std::uint8_t[]> bytes_;
};

}  // namespace platform
