/*
 * Holds the zero-initialised pixel memory of a surface and controls outside access to it. Small
 * surfaces live on the heap and larger ones in an anonymous mapping, and mapped_ remembers which
 * for the destructor and for unlocking. Outside access goes through access(), which calls the
 * observer before the pixels are touched, while deviceFill() bypasses it and only raises the
 * generation. A lock records its rows, and the matching unlock uses them to hand all-zero pages
 * back to the system.
 */
#include "platform/raster/SoftwareSurface.h"

#include "platform/FaultRegistry.h"
#include "platform/raster/SoftwareResources.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace platform {
namespace {

// Atomic, so surfaces created on different threads still get distinct serials; 0 is not handed out
// at the start.
std::atomic<std::uint64_t> nextSerial{1};

// From this size on a surface maps pages of its own.
constexpr std::size_t kMappedBytes = 64 * 1024;

// Widened before multiplying, so the product is computed in size_t rather than UINT.
std::size_t bytesOf(UINT width, UINT height) { return static_cast<std::size_t>(width) * height * 4; }

constexpr std::size_t kPage = 4096;

// ORs 64 bytes at a time and stops at the first group with a set bit, so only a page of zeros is
// read to its end.
bool zeroPage(const std::uint8_t* page)
{
    const auto* words = reinterpret_cast<const std::uint64_t*>(page);
    std::uint64_t any = 0;
    for (std::size_t i = 0; i < kPage / 8; i += 8) {
        for (std::size_t k = 0; k < 8; ++k) any |= words[i + k];
        if (any != 0) return false;
    }
    return true;
}

// Gives the pages of [begin, end) that hold only zeros back to the system:
// they read as zeros again and take no memory until written.
void releaseZeroPages(std::uint8_t* base, std::size_t begin, std::size_t end)
{
    // Rounds inward to whole pages: bytes 5000 to 20000 give 8192 to 16384. A range without a
    // whole page leaves last at or below first, and nothing is released.
    std::size_t first = (begin + kPage - 1) / kPage * kPage;
    std::size_t last = end / kPage * kPage;
    // Start of the current stretch of zero pages. A page with content ends the stretch, so
    // neighbouring zero pages share one madvise call.
    std::size_t run = first;
    for (std::size_t at = first; at < last; at += kPage) {
        if (zeroPage(base + at)) continue;
        if (run < at) madvise(base + run, at - run, MADV_DONTNEED);
        run = at + kPage;
    }
    if (run < last) madvise(base + run, last - run, MADV_DONTNEED);
}

}  // namespace

SoftwareSurface* SoftwareSurface::create(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, DWORD usage)
{
    // The side limit caps a surface at 16384 * 16384 * 4 = 2^30 bytes, which also fits the 32-bit
    // Size in GetDesc().
    if (width == 0 || height == 0 || width > 16384 || height > 16384) return nullptr;
    if (format != D3DFMT_X8R8G8B8 && format != D3DFMT_A8R8G8B8) return nullptr;
    std::size_t bytes = bytesOf(width, height);
    // 128 x 128 pixels is exactly 65536 bytes and is mapped; 128 x 127 comes from calloc. Both
    // start as zeros.
    bool mapped = bytes >= kMappedBytes;
    void* pixels = nullptr;
    if (mapped) {
        pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pixels == MAP_FAILED) return nullptr;
    } else {
        pixels = std::calloc(bytes, 1);
        if (pixels == nullptr) return nullptr;
    }
    return new SoftwareSurface(width, height, format, pool, usage, static_cast<std::uint32_t*>(pixels), mapped);
}

SoftwareSurface::SoftwareSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, DWORD usage,
                                 std::uint32_t* pixels, bool mapped)
    : width_(width), height_(height), format_(format), pool_(pool), usage_(usage), serial_(nextSerial++),
      pixels_(pixels), mapped_(mapped)
{
}

SoftwareSurface::~SoftwareSurface()
{
    if (mapped_) {
        munmap(pixels_, bytesOf(width_, height_));
    } else {
        std::free(pixels_);
    }
    if (ledger_ != nullptr) {
        // Counted down while this surface still holds its reference to the ledger.
        --ledger_->imageSurfaces;
        ledger_->release();
    }
}

void SoftwareSurface::countIn(DeviceLedger* ledger)
{
    // The first ledger stays for life; later calls do nothing, so a surface is counted once.
    if (ledger_ != nullptr || ledger == nullptr) return;
    ledger_ = ledger;
    ledger_->addRef();
    ++ledger_->imageSurfaces;
}

ULONG SoftwareSurface::AddRef() { return ++references_; }

ULONG SoftwareSurface::Release()
{
    // Kept in a local because the members are gone after the delete.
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

void SoftwareSurface::access(bool write) const
{
    // The observer runs before the generation rises, so during the call it still sees the old
    // number.
    if (observer_ != nullptr) observer_->beforeAccess(const_cast<SoftwareSurface*>(this), write);
    if (write) ++generation_;
}

std::uint32_t* SoftwareSurface::pixels()
{
    access(true);
    return pixels_;
}

const std::uint32_t* SoftwareSurface::pixels() const
{
    access(false);
    return pixels_;
}

std::uint32_t SoftwareSurface::pixel(UINT x, UINT y) const
{
    access(false);
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

HRESULT SoftwareSurface::lock(D3DLOCKED_RECT* locked, const RECT* rect)
{
    // One lock at a time. Every refusal comes before any state changes or the observer is told.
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
    lockedRows_[0] = static_cast<UINT>(top);
    lockedRows_[1] = rect != nullptr ? static_cast<UINT>(rect->bottom) : height_;
    // A lock may write anywhere in the rectangle until it is unlocked.
    access(true);
    locked->Pitch = pitch();
    // The pitch stays that of the full surface. At width 256, left 10 and top 2 give pixel 2 * 256
    // + 10 = 522.
    locked->pBits = pixels_ + static_cast<size_t>(top) * width_ + static_cast<size_t>(left);
    locked_ = true;
    return D3D_OK;
}

HRESULT SoftwareSurface::UnlockRect()
{
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    // A picture smaller than its texture leaves the rest zero: that part needs no memory.
    if (mapped_) {
        // Mapped surfaces only: heap pages may be shared with other allocations.
        releaseZeroPages(reinterpret_cast<std::uint8_t*>(pixels_), static_cast<std::size_t>(lockedRows_[0]) * pitch(),
                         static_cast<std::size_t>(lockedRows_[1]) * pitch());
    }
    return D3D_OK;
}

void SoftwareSurface::fill(LONG left, LONG top, LONG right, LONG bottom, std::uint32_t value)
{
    access(true);
    deviceFill(left, top, right, bottom, value);
}

void SoftwareSurface::deviceFill(LONG left, LONG top, LONG right, LONG bottom, std::uint32_t value)
{
    // Raised even if clipping leaves nothing to fill; through fill() the generation therefore
    // rises by two.
    ++generation_;
    left = std::max<LONG>(left, 0);
    top = std::max<LONG>(top, 0);
    right = std::min<LONG>(right, static_cast<LONG>(width_));
    bottom = std::min<LONG>(bottom, static_cast<LONG>(height_));
    // A rectangle wholly outside ends up empty or reversed after clipping, and std::fill needs an
    // ordered range.
    if (left >= right || top >= bottom) return;
    for (LONG y = top; y < bottom; ++y) {
        std::uint32_t* row = pixels_ + static_cast<size_t>(y) * width_;
        std::fill(row + left, row + right, value);
    }
}

}  // namespace platform
