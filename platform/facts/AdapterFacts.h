// The Direct3D adapter: its current display mode and the capabilities of its
// device types.
#pragma once

#include "platform/Direct3D8.h"
#include "platform/facts/FactSource.h"

#include <vector>

namespace platform::facts {

class AdapterFacts {
public:
    virtual ~AdapterFacts() = default;
    virtual HRESULT displayMode(D3DDISPLAYMODE* mode) = 0;
    // type is D3DDEVTYPE_HAL or D3DDEVTYPE_REF.
    virtual HRESULT deviceCaps(D3DDEVTYPE type, D3DCAPS8* caps) = 0;
};

// The host's adapter is our Direct3D stand-in: the desktop's mode (the
// headless one without a display); the HAL is there only with a display, the
// reference device (the software path) always.
class LinuxAdapterFacts final : public AdapterFacts {
public:
    HRESULT displayMode(D3DDISPLAYMODE* mode) override;
    HRESULT deviceCaps(D3DDEVTYPE type, D3DCAPS8* caps) override;
};

template <>
AdapterFacts& hostFacts<AdapterFacts>();

// An adapter whose answers the test sets per device type.
class FakeAdapterFacts final : public Installed<AdapterFacts> {
public:
    HRESULT displayMode(D3DDISPLAYMODE* mode) override;
    HRESULT deviceCaps(D3DDEVTYPE type, D3DCAPS8* caps) override;

    struct DeviceAnswer {
        HRESULT result = D3D_OK;
        DWORD maxStreams = 16;
    };
    DeviceAnswer hal;
    DeviceAnswer reference;
    HRESULT modeResult = D3D_OK;
    D3DDISPLAYMODE mode{1280, 1024, 60, D3DFMT_X8R8G8B8};
    // Device types asked for, in order.
    std::vector<D3DDEVTYPE> capsQueries;
};

}  // namespace platform::facts
