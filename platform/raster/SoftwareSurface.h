// A surface in memory: 32-bit pixels (X8R8G8B8 or A8R8G8B8), rows of
// pitch() bytes, top row first.
#pragma once

#include "platform/Direct3D8.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace platform {

struct DeviceLedger;

class SoftwareSurface final : public IDirect3DSurface8 {
public:
    // Reference count 1. Only 32-bit formats are served (null otherwise).
    static SoftwareSurface* create(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, DWORD usage);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    // Fault "Surface.LockRect" (armed code = result).
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    // The lock itself, without the fault point (a texture locks its level through it).
    HRESULT lock(D3DLOCKED_RECT* locked, const RECT* rect);
    // Counts the surface among the device's image surfaces until it is destroyed.
    void countIn(DeviceLedger* ledger);

    // Direct access for the device and for tests.
    std::uint32_t* pixels() { return pixels_.data(); }
    const std::uint32_t* pixels() const { return pixels_.data(); }
    int pitch() const { return static_cast<int>(width_ * 4); }
    UINT width() const { return width_; }
    UINT height() const { return height_; }
    D3DFORMAT format() const { return format_; }
    std::uint32_t pixel(UINT x, UINT y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    bool locked() const { return locked_; }
    ULONG references() const { return references_.load(); }
    // Sets every pixel of a rectangle (clipped to the surface).
    void fill(LONG left, LONG top, LONG right, LONG bottom, std::uint32_t value);

private:
    SoftwareSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, DWORD usage);
    ~SoftwareSurface() override;

    std::atomic<ULONG> references_{1};
    UINT width_;
    UINT height_;
    D3DFORMAT format_;
    D3DPOOL pool_;
    DWORD usage_;
    bool locked_ = false;
    DeviceLedger* ledger_ = nullptr;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace platform
