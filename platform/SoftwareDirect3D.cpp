/*
 * Implements the Direct3D 8 entry object: it answers adapter queries, creates software devices and
 * counts its own references. The two adapter queries try an armed fault first, then check their
 * arguments, then pass the request to AdapterFacts. Adapter figures that can be changed at run
 * time live in one Controls object behind a mutex, and adapterMode and maxStreams read them from
 * there.
 */
#include "platform/SoftwareDirect3D.h"

#include "platform/FaultRegistry.h"
#include "platform/Headless.h"
#include "platform/SdlDisplay.h"
#include "platform/SoftwareDevice.h"
#include "platform/facts/AdapterFacts.h"

#include <mutex>

namespace platform {
namespace {

// The lock covers all the fields, so a reader never gets the width of one setting with the height
// of another.
struct Controls {
    std::mutex lock;
    UINT width = 1024;
    UINT height = 768;
    UINT refreshRate = 60;
    DWORD halStreams = 16;
    DWORD refStreams = 16;
};

Controls& controls()
{
    static Controls* instance = new Controls;  // never destroyed (used by late destructors)
    return *instance;
}

// A fault armed without a code of its own carries kDefaultCode and yields the fallback the calling
// method chose; another code is returned as the result itself.
HRESULT armedResult(long code, HRESULT fallback)
{
    return code == faults::kDefaultCode ? fallback : static_cast<HRESULT>(code);
}

}  // namespace

namespace d3d {

D3DDISPLAYMODE adapterMode()
{
    D3DDISPLAYMODE mode{};
    mode.Format = D3DFMT_X8R8G8B8;
    if (!isHeadless()) {
        int width = 0, height = 0, refresh = 0;
        display::screenMode(&width, &height, &refresh);
        // A desktop of 1920 x 1080 with refresh 0 is reported at 60 Hz. If either dimension is 0,
        // the desktop's answer is dropped and the Controls values below are used, as in headless
        // mode.
        if (width > 0 && height > 0) {
            mode.Width = static_cast<UINT>(width);
            mode.Height = static_cast<UINT>(height);
            mode.RefreshRate = static_cast<UINT>(refresh > 0 ? refresh : 60);
            return mode;
        }
    }
    Controls& c = controls();
    std::lock_guard<std::mutex> guard(c.lock);
    mode.Width = c.width;
    mode.Height = c.height;
    mode.RefreshRate = c.refreshRate;
    return mode;
}

void setAdapterMode(UINT width, UINT height, UINT refreshRate)
{
    Controls& c = controls();
    std::lock_guard<std::mutex> guard(c.lock);
    c.width = width;
    c.height = height;
    c.refreshRate = refreshRate;
}

void setMaxStreams(D3DDEVTYPE type, DWORD streams)
{
    Controls& c = controls();
    std::lock_guard<std::mutex> guard(c.lock);
    // Types other than HAL and REF change nothing here, while maxStreams answers for them with the
    // REF value.
    if (type == D3DDEVTYPE_HAL) c.halStreams = streams;
    if (type == D3DDEVTYPE_REF) c.refStreams = streams;
}

DWORD maxStreams(D3DDEVTYPE type)
{
    Controls& c = controls();
    std::lock_guard<std::mutex> guard(c.lock);
    return type == D3DDEVTYPE_HAL ? c.halStreams : c.refStreams;
}

void resetAdapterControls()
{
    Controls& c = controls();
    std::lock_guard<std::mutex> guard(c.lock);
    // Keep these equal to the initial values in Controls. They are set one by one because the
    // mutex in the struct cannot be assigned.
    c.width = 1024;
    c.height = 768;
    c.refreshRate = 60;
    c.halStreams = 16;
    c.refStreams = 16;
}

}  // namespace d3d

ULONG SoftwareDirect3D::AddRef() { return ++references_; }

ULONG SoftwareDirect3D::Release()
{
    // The count is kept in a local because the member is gone after the delete. The atomic
    // decrement lets just one caller see zero.
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT SoftwareDirect3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode)
{
    long code = faults::kDefaultCode;
    // Tested before the arguments, so an armed fault decides the result even when mode is null.
    if (faults::hit("GetAdapterDisplayMode", &code)) return armedResult(code, D3DERR_INVALIDCALL);
    if (adapter != D3DADAPTER_DEFAULT || mode == nullptr) return D3DERR_INVALIDCALL;
    return facts::facts<facts::AdapterFacts>().displayMode(mode);
}

HRESULT SoftwareDirect3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps)
{
    long code = faults::kDefaultCode;
    // The type is compared first, so a REF query does not touch the HAL fault.
    if (type == D3DDEVTYPE_HAL && faults::hit("GetDeviceCaps.HAL", &code)) {
        return armedResult(code, D3DERR_NOTAVAILABLE);
    }
    if (type == D3DDEVTYPE_REF && faults::hit("GetDeviceCaps.REF", &code)) {
        return armedResult(code, D3DERR_NOTAVAILABLE);
    }
    if (adapter != D3DADAPTER_DEFAULT || caps == nullptr) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF) return D3DERR_NOTAVAILABLE;
    return facts::facts<facts::AdapterFacts>().deviceCaps(type, caps);
}

HRESULT SoftwareDirect3D::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                                       D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device)
{
    if (device == nullptr) return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (adapter != D3DADAPTER_DEFAULT) return D3DERR_INVALIDCALL;
    // The caller's pointer was cleared above and receives the device only on success, so it stays
    // null after a failed create.
    SoftwareDevice* made = nullptr;
    HRESULT result = SoftwareDevice::create(type, focusWindow, behaviorFlags, parameters, &made);
    if (SUCCEEDED(result)) *device = made;
    return result;
}

}  // namespace platform

IDirect3D8* Direct3DCreate8(UINT sdkVersion)
{
    // An armed fault and a wrong SDK version look the same to the caller: null. Otherwise the
    // caller owns the object's first reference and gives it up with Release.
    if (platform::faults::hit("Direct3DCreate8")) return nullptr;
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    return new platform::SoftwareDirect3D();
}
