/*
 * Implements one-level textures and vertex buffers as reference-counted objects that delete
 * themselves when their count reaches zero. Each constructor enters its object in the shared
 * ledger, and the destructor takes it out again and clears bindings that still point to it.
 * Texture calls that take a level accept only level 0 and work on one owned surface, while a
 * vertex buffer hands out pointers into its own bytes and counts its locks. Both lock calls ask
 * the fault registry first, so an armed fault wins over the argument checks.
 */
#include "platform/raster/SoftwareResources.h"

#include "platform/FaultRegistry.h"

#include <new>

namespace platform {
namespace {

HRESULT armedResult(long code, HRESULT fallback)
{
    return code == faults::kDefaultCode ? fallback : static_cast<HRESULT>(code);
}

}  // namespace

// ---- textures ---------------------------------------------------------------------------------

SoftwareTexture* SoftwareTexture::create(DeviceLedger* ledger, UINT width, UINT height, D3DFORMAT format,
                                         D3DPOOL pool)
{
    // The surface comes first, so a failure here returns before the ledger has been touched.
    SoftwareSurface* level = SoftwareSurface::create(width, height, format, pool, 0);
    if (level == nullptr) return nullptr;
    return new SoftwareTexture(ledger, level, pool);
}

// Takes over the caller's reference to the level without adding one; the destructor gives it back.
SoftwareTexture::SoftwareTexture(DeviceLedger* ledger, SoftwareSurface* level, D3DPOOL pool)
    : ledger_(ledger), level_(level), pool_(pool)
{
    ledger_->addRef();
    ++ledger_->textures;
    if (pool_ == D3DPOOL_DEFAULT) ++ledger_->defaultPoolResources;
}

SoftwareTexture::~SoftwareTexture()
{
    // One texture may sit in several stages, so the loop goes on after a match; a pointer left
    // behind would dangle.
    for (SoftwareTexture*& bound : ledger_->boundTextures) {
        if (bound == this) bound = nullptr;
    }
    --ledger_->textures;
    if (pool_ == D3DPOOL_DEFAULT) --ledger_->defaultPoolResources;
    // Must follow the ledger updates above, since dropping the last reference deletes the ledger.
    ledger_->release();
    level_->Release();
}

ULONG SoftwareTexture::AddRef() { return ++references_; }

ULONG SoftwareTexture::Release()
{
    // The new count is kept in a local because no member may be read after the delete.
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT SoftwareTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (level != 0 || desc == nullptr) return D3DERR_INVALIDCALL;
    return level_->GetDesc(desc);
}

HRESULT SoftwareTexture::GetSurfaceLevel(UINT level, IDirect3DSurface8** surface)
{
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (level != 0) return D3DERR_INVALIDCALL;
    // The caller owns this reference, so the surface can outlive the texture.
    level_->AddRef();
    *surface = level_;
    return D3D_OK;
}

HRESULT SoftwareTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD /*flags*/)
{
    long code = faults::kDefaultCode;
    if (faults::hit("Texture.LockRect", &code)) return armedResult(code, D3DERR_INVALIDCALL);
    if (level != 0) return D3DERR_INVALIDCALL;
    return level_->lock(locked, rect);
}

HRESULT SoftwareTexture::UnlockRect(UINT level)
{
    if (level != 0) return D3DERR_INVALIDCALL;
    return level_->UnlockRect();
}

// ---- vertex buffers ---------------------------------------------------------------------------

SoftwareVertexBuffer* SoftwareVertexBuffer::create(DeviceLedger* ledger, UINT length, DWORD usage, DWORD fvf,
                                                   D3DPOOL pool)
{
    if (length == 0 || length > (1u << 26)) return nullptr;
    // The trailing parentheses zero the bytes, and nothrow turns a failed allocation into null.
    std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[length]());
    if (!bytes) return nullptr;
    return new SoftwareVertexBuffer(ledger, length, usage, fvf, pool, std::move(bytes));
}

SoftwareVertexBuffer::SoftwareVertexBuffer(DeviceLedger* ledger, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                           std::unique_ptr<std::uint8_t[]> bytes)
    : ledger_(ledger), length_(length), usage_(usage), fvf_(fvf), pool_(pool), bytes_(std::move(bytes))
{
    ledger_->addRef();
    ++ledger_->vertexBuffers;
    if (pool_ == D3DPOOL_DEFAULT) ++ledger_->defaultPoolResources;
}

SoftwareVertexBuffer::~SoftwareVertexBuffer()
{
    if (ledger_->boundStream == this) ledger_->boundStream = nullptr;
    --ledger_->vertexBuffers;
    if (pool_ == D3DPOOL_DEFAULT) --ledger_->defaultPoolResources;
    ledger_->release();
}

ULONG SoftwareVertexBuffer::AddRef() { return ++references_; }

ULONG SoftwareVertexBuffer::Release()
{
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT SoftwareVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    desc->Format = D3DFMT_VERTEXDATA;
    desc->Type = D3DRTYPE_VERTEXBUFFER;
    desc->Usage = usage_;
    desc->Pool = pool_;
    desc->Size = length_;
    desc->FVF = fvf_;
    return D3D_OK;
}

HRESULT SoftwareVertexBuffer::Lock(UINT offset, UINT size, BYTE** data, DWORD /*flags*/)
{
    long code = faults::kDefaultCode;
    if (faults::hit("VertexBuffer.Lock", &code)) {
        if (data != nullptr) *data = nullptr;
        return armedResult(code, D3DERR_INVALIDCALL);
    }
    if (data == nullptr) return D3DERR_INVALIDCALL;
    *data = nullptr;
    // Subtracting after the offset check avoids the unsigned wrap that offset + size could have.
    // With length 100 and offset 40, size 60 passes and 61 fails; size 0 passes at any offset up
    // to 100.
    if (offset > length_ || (size != 0 && size > length_ - offset)) return D3DERR_INVALIDCALL;
    *data = bytes_.get() + offset;
    ++locks_;
    return D3D_OK;
}

HRESULT SoftwareVertexBuffer::Unlock()
{
    // An Unlock without a matching Lock fails, which keeps the count from going negative.
    if (locks_ == 0) return D3DERR_INVALIDCALL;
    --locks_;
    return D3D_OK;
}

}  // namespace platform
