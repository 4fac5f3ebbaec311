// A surface in memory: 32-bit pixels (X8R8G8B8 or A8R8G8B8), rows of
// pitch() bytes, top row first.
//
// Every way at the pixels from outside the device (pixels(), pixel(), a lock,
// fill) tells the surface's observer first, and every way that may write
// counts up the surface's content generation. The device observes its back
// buffer and the textures of the drawing it has put off (it draws it before
// anyone sees the pixels) and compares generations to tell an unchanged
// texture from a changed one.
#pragma once

#include "platform/Direct3D8.h"

#include <atomic>
#include <cstdint>

namespace platform {

struct DeviceLedger;
class SoftwareSurface;

class SurfaceObserver {
public:
    // Before the pixels of an observed surface are read or (write) may change.
    virtual void beforeAccess(SoftwareSurface* surface, bool write) = 0;

protected:
    ~SurfaceObserver() = default;
};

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

    // Direct access for tests, tools and the D3DX loaders (observed; the
    // writable one counts as a write).
    std::uint32_t* pixels();
    const std::uint32_t* pixels() const;
    std::uint32_t pixel(UINT x, UINT y) const;
    int pitch() const { return static_cast<int>(width_ * 4); }
    UINT width() const { return width_; }
    UINT height() const { return height_; }
    D3DFORMAT format() const { return format_; }
    bool locked() const { return locked_; }
    ULONG references() const { return references_.load(); }
    // Sets every pixel of a rectangle (clipped to the surface).
    void fill(LONG left, LONG top, LONG right, LONG bottom, std::uint32_t value);

    // The device's own access, unobserved: the raw pixels and the fill.
    std::uint32_t* devicePixels() { return pixels_; }
    const std::uint32_t* devicePixels() const { return pixels_; }
    void deviceFill(LONG left, LONG top, LONG right, LONG bottom, std::uint32_t value);
    // The device changed the pixels through devicePixels().
    void deviceWrote() { ++generation_; }
    // A number no other surface of the process had, and the count of possible writes.
    std::uint64_t serial() const { return serial_; }
    std::uint64_t generation() const { return generation_; }
    // One observer at most; null removes it.
    SurfaceObserver* observer() const { return observer_; }
    void setObserver(SurfaceObserver* observer) { observer_ = observer; }

private:
    SoftwareSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, DWORD usage, std::uint32_t* pixels,
                    bool mapped);
    ~SoftwareSurface() override;
    void access(bool write) const;

    std::atomic<ULONG> references_{1};
    UINT width_;
    UINT height_;
    D3DFORMAT format_;
    D3DPOOL pool_;
    DWORD usage_;
    bool locked_ = false;
    UINT lockedRows_[2] = {0, 0};  // the rows the lock covers
    DeviceLedger* ledger_ = nullptr;
    SurfaceObserver* observer_ = nullptr;
    std::uint64_t serial_;
    mutable std::uint64_t generation_ = 0;
    // Zeros at first. A large surface has pages of its own that take memory
    // only once written; an unlock gives back the pages it left all zero (a
    // tile holding a small picture keeps little).
    std::uint32_t* pixels_;
    bool mapped_;
};

}  // namespace platform
