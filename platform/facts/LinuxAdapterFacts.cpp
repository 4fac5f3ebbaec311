/*
 * Describes the software Direct3D adapter: the mode and the stream count come from the d3d
 * functions, while the other limits are fixed.
 */
#include "platform/facts/AdapterFacts.h"

#include "platform/SoftwareDirect3D.h"
#include "platform/facts/HostDisplay.h"

namespace platform::facts {

HRESULT LinuxAdapterFacts::displayMode(D3DDISPLAYMODE* mode)
{
    *mode = d3d::adapterMode();
    return D3D_OK;
}

HRESULT LinuxAdapterFacts::deviceCaps(D3DDEVTYPE type, D3DCAPS8* caps)
{
    // Only the HAL device depends on a display, so other types are answered in headless mode as
    // well. The test precedes the write, so a refusal leaves the caller's record alone.
    if (type == D3DDEVTYPE_HAL && !hostHasDisplay()) return D3DERR_NOTAVAILABLE;
    *caps = D3DCAPS8{};
    caps->DeviceType = type;
    caps->AdapterOrdinal = D3DADAPTER_DEFAULT;
    caps->MaxTextureWidth = 4096;
    caps->MaxTextureHeight = 4096;
    caps->MaxStreams = d3d::maxStreams(type);
    caps->MaxStreamStride = 255;
    return D3D_OK;
}

template <>
AdapterFacts& hostFacts<AdapterFacts>()
{
    static LinuxAdapterFacts host;
    return host;
}

}  // namespace platform::facts
