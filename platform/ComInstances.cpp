/*
 * Clears the caller's pointer once it is known to be non-null, so later refusals leave it null,
 * then tests fault, initialisation, aggregation and class before asking for the provider.
 */
#include "platform/ComInstances.h"

#include "platform/ComServices.h"
#include "platform/DxDiag.h"
#include "platform/FaultRegistry.h"

HRESULT CoCreateInstance(REFCLSID classId, LPVOID outer, DWORD context, REFIID interfaceId, LPVOID* object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    long code = platform::faults::kDefaultCode;
    if (platform::faults::hit("CoCreateInstance", &code)) {
        // A code still at its default means no particular result was armed, so E_FAIL stands in.
        return code == platform::faults::kDefaultCode ? E_FAIL : static_cast<HRESULT>(code);
    }
    if (platform::com::initialisations() == 0) return CO_E_NOTINITIALIZED;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    if ((context & CLSCTX_INPROC_SERVER) == 0 || !(classId == CLSID_DxDiagProvider)) return REGDB_E_CLASSNOTREG;
    return platform::dxdiag::createProvider(interfaceId, object);
}
