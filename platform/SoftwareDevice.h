// The Direct3D 8 device: renders into a back buffer in memory and shows it
// through the window layer on Present.
//
// Lost devices: a full-screen device whose window is not in front when it
// presents is lost (Present reports D3DERR_DEVICELOST); once its window is in
// front again TestCooperativeLevel reports D3DERR_DEVICENOTRESET and Reset
// restores it. Tests lose a device at will (lose, allowReset).
#pragma once

#include "platform/Direct3D8.h"
#include "platform/SoftwareSurface.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace platform {

class SoftwareDevice final : public IDirect3DDevice8 {
public:
    enum class LostState { Operational, Lost, NotReset };

    // Validates the parameters as Reset does. Faults: "CreateDevice", then
    // "CreateDevice.<HAL|REF>.<hardware|software|mixed>" (armed code = result).
    static HRESULT create(D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags, D3DPRESENT_PARAMETERS* parameters,
                          SoftwareDevice** device);

    ULONG AddRef() override;
    ULONG Release() override;
    // Fault "TestCooperativeLevel" (armed code = result).
    HRESULT TestCooperativeLevel() override;
    // Fault "Reset" (armed code = result; the device is then lost until a good reset).
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    // Fault "Present" (armed code = result).
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                    const void* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface) override;
    // Fault "GetDisplayMode".
    HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;

    // For tests and the drawing calls.
    SoftwareSurface* backBuffer() const { return backBuffer_; }
    const D3DPRESENT_PARAMETERS& presentParameters() const { return parameters_; }
    D3DDEVTYPE deviceType() const { return type_; }
    DWORD behaviorFlags() const { return behaviorFlags_; }
    HWND window() const { return window_; }
    bool inScene() const { return inScene_; }
    LostState lostState() const { return lost_; }
    int presents() const { return presents_; }
    int resets() const { return resets_; }

    // Loses the device; Reset is refused until allowReset (or, for a loss by
    // focus, until the window is in front again).
    void lose();
    void allowReset();

private:
    SoftwareDevice(D3DDEVTYPE type, HWND window, DWORD behaviorFlags);
    ~SoftwareDevice() override;
    HRESULT applyParameters(const D3DPRESENT_PARAMETERS& parameters);

    std::atomic<ULONG> references_{1};
    D3DDEVTYPE type_;
    HWND window_;
    DWORD behaviorFlags_;
    D3DPRESENT_PARAMETERS parameters_{};
    SoftwareSurface* backBuffer_ = nullptr;
    bool inScene_ = false;
    LostState lost_ = LostState::Operational;
    bool lostByFocus_ = false;
    int presents_ = 0;
    int resets_ = 0;
};

namespace d3d {

// The device created last that still lives (null when none).
SoftwareDevice* currentDevice();
// Presents of every device since resetControls.
std::uint64_t presentCount();

struct CreateAttempt {
    D3DDEVTYPE type;
    DWORD behaviorFlags;
    HRESULT result;
};
// Every CreateDevice call since resetControls, in order.
std::vector<CreateAttempt> createAttempts();

// The adapter as headless mode reports it (1024 x 768, 60 Hz, X8R8G8B8 until told otherwise).
void setAdapterMode(UINT width, UINT height, UINT refreshRate);
// MaxStreams reported for a device type (16 until told otherwise; 0 fails the program's gate).
void setMaxStreams(D3DDEVTYPE type, DWORD streams);

void resetControls();

}  // namespace d3d

}  // namespace platform
