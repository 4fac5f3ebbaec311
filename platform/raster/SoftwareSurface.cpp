#include "platform/raster/SoftwareSurface.h"

#include "platform/FaultRegistry.h"
#include "platform/raster/SoftwareResources.h"

#include <algorithm>

namespace platform {

SoftwareSurface* SoftwareSurface::create(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, DWORD usage)
{
    if (width == 0 || height == 0 || width > 16384 || height > 16384) return nullptr;
    if (format != D3DFMT_X8R8G8B8 && format != D3DFMT_A8R8G8B8) return nullptr;
    return new SoftwareSurface(width, height, format, pool, usage);
}

SoftwareSurface::SoftwareSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, DWORD usage)
    : width_(width), height_(height), format_(format), pool_(pool), usage_(usage),
      pixels_(static_cast<size_t>(width) * height, 0)
{
}

SoftwareSurface::~SoftwareSurface()
{
    if (ledger_ != nullptr) {
        --ledger_->imageSurfaces;
        ledger_->release();
    }
}

void SoftwareSurface::countIn(DeviceLedger* ledger)
{
    if (ledger_ != nullptr || ledger == nullptr) return;
    ledger_ = ledger;
    ledger_->addRef();
    ++ledger_->imageSurfaces;
}

ULONG SoftwareSurface::AddRef() { return ++references_; }

ULONG SoftwareSurface::Release()
{
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT SoftwareSurface::GetDesc(D3DSURFACE_DESC* desc)
{
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    desc->Format = format_;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = usage_;
    desc->Pool = pool_;
    desc->Size = width_ * height_ * 4;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->Width = width_;
    desc->Height = height_;
    return D3D_OK;
}

HRESULT SoftwareSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD /*flags*/)
{
    long code = faults::kDefaultCode;
    if (faults::hit("Surface.LockRect", &code)) {
        return code == faults::kDefaultCode ? D3DERR_INVALIDCALL : static_cast<HRESULT>(code);
    }
    return lock(locked, rect);
}

HRESULT SoftwareSurface::lock(D3DLOCKED_RECT* locked, const RECT* rect)
{
    if (locked == nullptr || locked_) return D3DERR_INVALIDCALL;
    LONG left = 0, top = 0;
    if (rect != nullptr) {
        if (rect->left < 0 || rect->top < 0 || rect->right > static_cast<LONG>(width_) ||
            rect->bottom > static_cast<LONG>(height_) || rect->left >= rect->right || rect->top >= rect->bottom) {
            return D3DERR_INVALIDCALL;
        }
        left = rect->left;
        top = rect->top;
    }
    locked->Pitch = pitch();
    locked->pBits = pixels_.data() + static_cast<size_t>(top) * width_ + static_cast<size_t>(left);
    locked_ = true;
    return D3D_OK;
}

HRESULT SoftwareSurface::UnlockRect()
{
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    return D3D_OK;
}

void SoftwareSurface::fill(LONG left, LONG top, LONG right, LONG bottom, std::uint32_t value)
{
    left = std::max<LONG>(left, 0);
    top = std::max<LONG>(top, 0);
    right = std::min<LONG>(right, static_cast<LONG>(width_));
    bottom = std::min<LONG>(bottom, static_cast<LONG>(height_));
    if (left >= right || top >= bottom) return;
    for (LONG y = top; y < bottom; ++y) {
        std::uint32_t* row = pixels_.data() + static_cast<size_t>(y) * width_;
        std::fill(row + left, row + right, value);
    }
}

}  // namespace platform
