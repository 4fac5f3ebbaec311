/*
 * Implements device creation, loss and reset, clearing and presenting on top of an in-memory back
 * buffer. create validates the parameters and passes them to applyParameters, which Reset uses
 * too, so both paths set up the same state. Clears go to replay_, which may put them off; Present
 * ends the frame there before it looks at the back buffer, then uploads the picture unless the
 * window already shows it. Several entry points ask the fault registry first, so a test can force
 * their result. A process-wide registry behind a mutex holds the last device created, the counters
 * and the creation attempts.
 */
#include "platform/raster/SoftwareDevice.h"

#include "platform/FaultRegistry.h"
#include "platform/core/BackEnd.h"
#include "platform/raster/SoftwareDirect3D.h"
#include "platform/raster/SoftwareResources.h"
#include "platform/windows/WindowInternals.h"
#include "platform/WindowPainting.h"
#include "platform/WindowServices.h"

#include <mutex>
#include <string>

namespace platform {
namespace {

// lock guards every other member. uploads doubles as a stamp: a device remembers the value its own
// upload produced, and a different value later means that some device has uploaded since.
struct DeviceRegistry {
    std::mutex lock;
    SoftwareDevice* current = nullptr;
    std::uint64_t presents = 0;
    std::uint64_t uploads = 0;  // pictures devices handed to a display (never reset)
    std::vector<d3d::CreateAttempt> attempts;
};

DeviceRegistry& registry()
{
    // Never destroyed: the program's application object is a global whose
    // destructor still releases its device after the statics of this file are gone.
    static DeviceRegistry* instance = new DeviceRegistry;
    return *instance;
}

HRESULT armedResult(long code, HRESULT fallback)
{
    return code == faults::kDefaultCode ? fallback : static_cast<HRESULT>(code);
}

const char* vertexProcessingName(DWORD flags)
{
    // Exactly one of the three bits must be set. Software and hardware together match none of the
    // comparisons, give null, and create answers D3DERR_INVALIDCALL.
    DWORD vp = flags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                        D3DCREATE_MIXED_VERTEXPROCESSING);
    if (vp == D3DCREATE_SOFTWARE_VERTEXPROCESSING) return "software";
    if (vp == D3DCREATE_HARDWARE_VERTEXPROCESSING) return "hardware";
    if (vp == D3DCREATE_MIXED_VERTEXPROCESSING) return "mixed";
    return nullptr;
}

// Only checks, and changes nothing. A windowed request may leave the size 0 and the format
// unknown, because applyParameters fills them in from the window and the adapter, while a
// full-screen request has to name them.
HRESULT checkParameters(const D3DPRESENT_PARAMETERS* p)
{
    if (p == nullptr) return D3DERR_INVALIDCALL;
    if (p->BackBufferCount > 3 || p->MultiSampleType != D3DMULTISAMPLE_NONE) return D3DERR_INVALIDCALL;
    if (p->SwapEffect < D3DSWAPEFFECT_DISCARD || p->SwapEffect > D3DSWAPEFFECT_COPY_VSYNC) return D3DERR_INVALIDCALL;
    if (p->EnableAutoDepthStencil) return D3DERR_NOTAVAILABLE;  // no depth buffers here
    if (p->Windowed) {
        if (p->FullScreen_RefreshRateInHz != 0 || p->FullScreen_PresentationInterval != D3DPRESENT_INTERVAL_DEFAULT) {
            return D3DERR_INVALIDCALL;
        }
    } else if (p->BackBufferWidth == 0 || p->BackBufferHeight == 0) {
        return D3DERR_INVALIDCALL;
    }
    D3DFORMAT f = p->BackBufferFormat;
    if (f != D3DFMT_X8R8G8B8 && f != D3DFMT_A8R8G8B8 && !(p->Windowed && f == D3DFMT_UNKNOWN)) {
        return D3DERR_NOTAVAILABLE;
    }
    return D3D_OK;
}

}  // namespace

HRESULT SoftwareDevice::create(D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                               D3DPRESENT_PARAMETERS* parameters, SoftwareDevice** device)
{
    HRESULT result = D3D_OK;
    const char* vp = vertexProcessingName(behaviorFlags);
    long code = faults::kDefaultCode;
    // The general fault is asked first, then the one for the exact kind of device, such as
    // CreateDevice.HAL.hardware; the latter is reached only when the flags and the type are valid.
    if (faults::hit("CreateDevice", &code)) {
        result = armedResult(code, D3DERR_NOTAVAILABLE);
    } else if (vp == nullptr) {
        result = D3DERR_INVALIDCALL;
    } else if (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF) {
        result = D3DERR_NOTAVAILABLE;
    } else {
        std::string point = std::string("CreateDevice.") + (type == D3DDEVTYPE_HAL ? "HAL." : "REF.") + vp;
        if (faults::hit(point.c_str(), &code)) result = armedResult(code, D3DERR_NOTAVAILABLE);
    }
    HWND window = parameters && parameters->hDeviceWindow ? parameters->hDeviceWindow : focusWindow;
    if (SUCCEEDED(result) && (device == nullptr || !IsWindow(window))) result = D3DERR_INVALIDCALL;
    if (SUCCEEDED(result)) result = checkParameters(parameters);
    SoftwareDevice* made = nullptr;
    if (SUCCEEDED(result)) {
        made = new SoftwareDevice(type, window, behaviorFlags);
        result = made->applyParameters(*parameters);
        if (FAILED(result)) {
            // The destructor takes the registry lock itself, so the failed device is released
            // before that lock is taken below; the mutex is not recursive.
            made->Release();
            made = nullptr;
        }
    }
    {
        DeviceRegistry& r = registry();
        std::lock_guard<std::mutex> guard(r.lock);
        r.attempts.push_back(d3d::CreateAttempt{type, behaviorFlags, result});
        if (made) r.current = made;
    }
    if (device) *device = made;
    return result;
}

SoftwareDevice::SoftwareDevice(D3DDEVTYPE type, HWND window, DWORD behaviorFlags)
    : type_(type), window_(window), behaviorFlags_(behaviorFlags), ledger_(new DeviceLedger)
{
}

SoftwareDevice::~SoftwareDevice()
{
    // Resources still alive keep the ledger; they no longer count for a device.
    for (SoftwareTexture*& bound : ledger_->boundTextures) bound = nullptr;
    ledger_->boundStream = nullptr;
    ledger_->release();
    // replay_ is detached while the back buffer is still alive, because detaching draws what was
    // put off and takes the observer off the surface. Only then is the device's reference to it
    // given up.
    replay_.attach(nullptr);
    if (backBuffer_) backBuffer_->Release();
    windows::internal::setFullscreen(window_, false);
    DeviceRegistry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    if (r.current == this) r.current = nullptr;
}

ULONG SoftwareDevice::AddRef() { return ++references_; }

ULONG SoftwareDevice::Release()
{
    // The count is kept in a local because references_ is gone after delete.
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

// Expects parameters that passed checkParameters. The one failure, a back buffer that cannot be
// made, returns before any member is changed, so the old buffer and its replay stay in place.
HRESULT SoftwareDevice::applyParameters(const D3DPRESENT_PARAMETERS& requested)
{
    D3DPRESENT_PARAMETERS p = requested;
    if (p.Windowed) {
        int width = 0, height = 0;
        windows::internal::clientSize(window_, &width, &height);
        // A client area of 0 by 0 gives a back buffer of 1 by 1, so the size is never zero.
        if (p.BackBufferWidth == 0) p.BackBufferWidth = static_cast<UINT>(width > 0 ? width : 1);
        if (p.BackBufferHeight == 0) p.BackBufferHeight = static_cast<UINT>(height > 0 ? height : 1);
        if (p.BackBufferFormat == D3DFMT_UNKNOWN) p.BackBufferFormat = d3d::adapterMode().Format;
    }
    if (p.BackBufferCount == 0) p.BackBufferCount = 1;
    if (backBuffer_ == nullptr || backBuffer_->width() != p.BackBufferWidth ||
        backBuffer_->height() != p.BackBufferHeight || backBuffer_->format() != p.BackBufferFormat) {
        SoftwareSurface* surface = SoftwareSurface::create(p.BackBufferWidth, p.BackBufferHeight, p.BackBufferFormat,
                                                           D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
        if (surface == nullptr) return D3DERR_OUTOFVIDEOMEMORY;
        replay_.attach(nullptr);
        if (backBuffer_) backBuffer_->Release();
        backBuffer_ = surface;
    } else {
        // Detaching first draws what was put off, so that it cannot land on top of the zero fill;
        // attaching again below starts with no frame to compare with.
        replay_.attach(nullptr);
        backBuffer_->deviceFill(0, 0, static_cast<LONG>(p.BackBufferWidth), static_cast<LONG>(p.BackBufferHeight),
                                0);
    }
    replay_.attach(backBuffer_);
    // A new buffer could happen to have the generation remembered for the old one; forgetting the
    // window makes the next Present upload.
    shownOn_ = nullptr;
    parameters_ = p;
    resetDrawingState();
    windows::internal::setFullscreen(window_, !p.Windowed);
    if (backend::NativeWindow* native = windows::internal::nativeWindow(window_)) {
        native->attachCanvas(static_cast<int>(p.BackBufferWidth), static_cast<int>(p.BackBufferHeight));
    }
    inScene_ = false;
    lost_ = LostState::Operational;
    lostByFocus_ = false;
    return D3D_OK;
}

HRESULT SoftwareDevice::TestCooperativeLevel()
{
    long code = faults::kDefaultCode;
    if (faults::hit("TestCooperativeLevel", &code)) return armedResult(code, D3DERR_DRIVERINTERNALERROR);
    // Only a loss by focus becomes resettable by itself when the window is in front; after lose it
    // takes allowReset.
    if (lost_ == LostState::Lost && lostByFocus_ && GetForegroundWindow() == window_) lost_ = LostState::NotReset;
    switch (lost_) {
    case LostState::Operational:
        return D3D_OK;
    case LostState::Lost:
        return D3DERR_DEVICELOST;
    case LostState::NotReset:
    default:
        return D3DERR_DEVICENOTRESET;
    }
}

HRESULT SoftwareDevice::Reset(D3DPRESENT_PARAMETERS* parameters)
{
    long code = faults::kDefaultCode;
    if (faults::hit("Reset", &code)) {
        HRESULT result = armedResult(code, D3DERR_INVALIDCALL);
        // An armed fault puts a working device out of action; a device that is already lost keeps
        // its state.
        if (lost_ == LostState::Operational) lost_ = result == D3DERR_DEVICELOST ? LostState::Lost : LostState::NotReset;
        return result;
    }
    if (lost_ == LostState::Lost && lostByFocus_ && GetForegroundWindow() == window_) lost_ = LostState::NotReset;
    if (lost_ == LostState::Lost) return D3DERR_DEVICELOST;
    HRESULT result = checkParameters(parameters);
    // Every reference to the back buffer but the device's own must be gone, and
    // every resource of the default pool.
    if (SUCCEEDED(result) && backBuffer_ && backBuffer_->references() > 1) result = D3DERR_INVALIDCALL;
    if (SUCCEEDED(result) && ledger_->defaultPoolResources > 0) result = D3DERR_INVALIDCALL;
    if (SUCCEEDED(result)) result = applyParameters(*parameters);
    // Any refusal here, even for a working device, leaves it NotReset until a later reset
    // succeeds. A caller still holding the surface from GetBackBuffer, for example, makes its
    // count 2 and ends up here.
    if (FAILED(result)) {
        lost_ = LostState::NotReset;
        return result;
    }
    ++resets_;
    return D3D_OK;
}

HRESULT SoftwareDevice::Present(const RECT* /*sourceRect*/, const RECT* /*destRect*/, HWND destWindowOverride,
                                const void* /*dirtyRegion*/)
{
    long code = faults::kDefaultCode;
    if (faults::hit("Present", &code)) return armedResult(code, D3DERR_INVALIDCALL);
    if (lost_ == LostState::Operational && !parameters_.Windowed && GetForegroundWindow() != window_) {
        // A full-screen device loses the display when its window is no longer in front.
        lost_ = LostState::Lost;
        lostByFocus_ = true;
    }
    if (lost_ != LostState::Operational) {
        // A frame with calls skipped during the loss must not serve as a model. spoil draws what
        // waits and drops the record, and endFrame then opens a new frame in which nothing waits.
        replay_.spoil();
        replay_.endFrame();
        return D3DERR_DEVICELOST;
    }
    // Must come before the generation is read below: it either draws what was put off, which
    // changes the back buffer, or finds a repeat and leaves the buffer alone.
    replay_.endFrame();
    ++presents_;
    std::uint64_t uploads = 0;
    {
        DeviceRegistry& r = registry();
        std::lock_guard<std::mutex> guard(r.lock);
        ++r.presents;
        uploads = r.uploads;
    }
    HWND target = destWindowOverride ? destWindowOverride : window_;
    if (backend::NativeWindow* native = windows::internal::nativeWindow(target)) {
        // The window shows this very picture already when the last picture it
        // got came from here and the back buffer did not change since.
        std::uint64_t surfaces = windows::surfacePresents();
        // All four have to agree. If this device's upload made the stamp 5 and another device then
        // uploads, uploads is 6, so the picture is sent again and the stamp becomes 7.
        if (native == shownOn_ && backBuffer_->generation() == shownGeneration_ && uploads == shownStamp_ &&
            surfaces == shownSurfaces_) {
            ++uploadsSkipped_;
        } else {
            native->present(backBuffer_->devicePixels(), backBuffer_->pitch(), static_cast<int>(backBuffer_->width()),
                            static_cast<int>(backBuffer_->height()));
            ++uploads_;
            DeviceRegistry& r = registry();
            std::lock_guard<std::mutex> guard(r.lock);
            shownStamp_ = ++r.uploads;
            shownOn_ = native;
            shownGeneration_ = backBuffer_->generation();
            shownSurfaces_ = surfaces;
        }
    }
    return D3D_OK;
}

HRESULT SoftwareDevice::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface)
{
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    long code = faults::kDefaultCode;
    if (faults::hit("GetBackBuffer", &code)) return armedResult(code, D3DERR_INVALIDCALL);
    if (index != 0 || type != D3DBACKBUFFER_TYPE_MONO || backBuffer_ == nullptr) return D3DERR_INVALIDCALL;
    backBuffer_->AddRef();
    *surface = backBuffer_;
    return D3D_OK;
}

HRESULT SoftwareDevice::GetDisplayMode(D3DDISPLAYMODE* mode)
{
    long code = faults::kDefaultCode;
    if (faults::hit("GetDisplayMode", &code)) return armedResult(code, D3DERR_INVALIDCALL);
    if (mode == nullptr) return D3DERR_INVALIDCALL;
    if (parameters_.Windowed) {
        *mode = d3d::adapterMode();
        return D3D_OK;
    }
    // Full screen: the mode the device asked for.
    mode->Width = parameters_.BackBufferWidth;
    mode->Height = parameters_.BackBufferHeight;
    mode->RefreshRate = parameters_.FullScreen_RefreshRateInHz ? parameters_.FullScreen_RefreshRateInHz
                                                               : d3d::adapterMode().RefreshRate;
    mode->Format = parameters_.BackBufferFormat;
    return D3D_OK;
}

HRESULT SoftwareDevice::BeginScene()
{
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    return D3D_OK;
}

HRESULT SoftwareDevice::EndScene()
{
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    return D3D_OK;
}

HRESULT SoftwareDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float /*z*/,
                              DWORD /*stencil*/)
{
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0) return D3DERR_INVALIDCALL;  // no depth buffer
    if ((flags & D3DCLEAR_TARGET) == 0) return D3D_OK;
    if (count > 0 && rects == nullptr) return D3DERR_INVALIDCALL;
    // The unused byte of X8R8G8B8 is written as 0xFF.
    std::uint32_t value = backBuffer_->format() == D3DFMT_X8R8G8B8 ? (color | 0xFF000000u) : color;
    replay_.clear(count, rects, value);
    return D3D_OK;
}

const RasterCounters& SoftwareDevice::rasterCounters() const
{
    // Reading the counters in mid-frame has a price: once waiting commands are drawn, the rest of
    // that frame is drawn at once and it can no longer count as a repeat.
    replay_.flush();
    return rasterizer_.counters();
}

void SoftwareDevice::lose()
{
    lost_ = LostState::Lost;
    lostByFocus_ = false;
}

void SoftwareDevice::allowReset()
{
    if (lost_ == LostState::Lost) lost_ = LostState::NotReset;
}

namespace d3d {

// No reference is taken, so the pointer is good only while its owner keeps the device alive.
SoftwareDevice* currentDevice()
{
    DeviceRegistry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.current;
}

std::uint64_t presentCount()
{
    DeviceRegistry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.presents;
}

void setFrameReuse(bool on) { FrameReplay::setEnabled(on); }

std::vector<CreateAttempt> createAttempts()
{
    DeviceRegistry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.attempts;
}

void resetControls()
{
    {
        DeviceRegistry& r = registry();
        std::lock_guard<std::mutex> guard(r.lock);
        // uploads is not reset here: a device whose stamp is 1 would take another device's first
        // upload after the reset, also 1, for its own and skip showing its picture.
        r.presents = 0;
        r.attempts.clear();
    }
    FrameReplay::setEnabled(true);
    resetAdapterControls();
}

}  // namespace d3d

}  // namespace platform
