// The Direct3D 8 interface object: one adapter (the desktop), HAL and
// reference devices over the same software device.
#pragma once

#include "platform/Direct3D8.h"

#include <atomic>

namespace platform {

class SoftwareDirect3D final : public IDirect3D8 {
public:
    SoftwareDirect3D() = default;

    ULONG AddRef() override;
    ULONG Release() override;
    // Fault "GetAdapterDisplayMode" (armed code = result).
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override;
    // Faults "GetDeviceCaps.HAL" and "GetDeviceCaps.REF" (armed code = result).
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device) override;

private:
    ~SoftwareDirect3D() override = default;
    std::atomic<ULONG> references_{1};
};

namespace d3d {

// The adapter's current display mode (the desktop's, or the headless one).
D3DDISPLAYMODE adapterMode();
// MaxStreams of a device type's caps (16 until told otherwise).
DWORD maxStreams(D3DDEVTYPE type);
void resetAdapterControls();

}  // namespace d3d

}  // namespace platform
