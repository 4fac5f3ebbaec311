/*
 * Answers display mode and device capability queries from preset values, so callers can meet a
 * chosen adapter or failure.
 */
#include "platform/facts/AdapterFacts.h"

namespace platform::facts {

HRESULT FakeAdapterFacts::displayMode(D3DDISPLAYMODE* out)
{
    // On failure the caller's record stays untouched; on success the preset code itself is
    // returned, so it need not be D3D_OK.
    if (FAILED(modeResult)) return modeResult;
    *out = mode;
    return modeResult;
}

HRESULT FakeAdapterFacts::deviceCaps(D3DDEVTYPE type, D3DCAPS8* caps)
{
    capsQueries.push_back(type);
    // Any type other than HAL gets the reference answer.
    const DeviceAnswer& answer = type == D3DDEVTYPE_HAL ? hal : reference;
    if (FAILED(answer.result)) return answer.result;
    *caps = D3DCAPS8{};
    caps->DeviceType = type;
    caps->AdapterOrdinal = D3DADAPTER_DEFAULT;
    caps->MaxTextureWidth = 2048;
    caps->MaxTextureHeight = 2048;
    caps->MaxStreams = answer.maxStreams;
    caps->MaxStreamStride = 255;
    return answer.result;
}

}  // namespace platform::facts
