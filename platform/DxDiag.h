// The DxDiag provider and its containers: a tree of named containers whose
// properties are read as variants. The tree comes from the DxDiag facts when
// the provider is initialised.
#pragma once

#include "platform/OleAutomation.h"
#include "platform/WinTypes.h"

extern const GUID CLSID_DxDiagProvider;
extern const IID IID_IDxDiagProvider;
extern const IID IID_IDxDiagContainer;

constexpr DWORD DXDIAG_DX9_SDK_VERSION = 111;
constexpr HRESULT DXDIAG_E_INSUFFICIENT_BUFFER = static_cast<HRESULT>(0x8007007A);

struct DXDIAG_INIT_PARAMS {
    DWORD dwSize;
    DWORD dwDxDiagHeaderVersion;
    BOOL bAllowWHQLChecks;
    LPVOID pReserved;
};

class IDxDiagContainer {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT GetNumberOfChildContainers(DWORD* count) = 0;
    // The name of child index into name (capacity in characters, NUL included).
    virtual HRESULT EnumChildContainerNames(DWORD index, WCHAR* name, DWORD capacity) = 0;
    // E_INVALIDARG when there is no child of that name.
    virtual HRESULT GetChildContainer(const WCHAR* name, IDxDiagContainer** child) = 0;
    // The property as VT_BSTR, VT_UI4 or VT_BOOL; E_INVALIDARG when there is none.
    virtual HRESULT GetProp(const WCHAR* name, VARIANT* value) = 0;

protected:
    virtual ~IDxDiagContainer() = default;
};

class IDxDiagProvider {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    // Takes the tree; E_INVALIDARG for a wrong size or header version.
    virtual HRESULT Initialize(DXDIAG_INIT_PARAMS* parameters) = 0;
    // CO_E_NOTINITIALIZED before Initialize.
    virtual HRESULT GetRootContainer(IDxDiagContainer** root) = 0;

protected:
    virtual ~IDxDiagProvider() = default;
};

// Fault points: "IDxDiagProvider::Initialize", "IDxDiagProvider::GetRootContainer",
// "IDxDiagContainer::GetNumberOfChildContainers", "IDxDiagContainer::EnumChildContainerNames",
// "IDxDiagContainer::GetChildContainer", "IDxDiagContainer::GetProp" (armed code = result, E_FAIL by default).
namespace platform::dxdiag {

// The provider for CoCreateInstance.
HRESULT createProvider(REFIID interfaceId, LPVOID* object);
// Providers and containers alive.
int liveObjects();

}  // namespace platform::dxdiag
