// Creating COM objects by class id. The only class served is the DxDiag provider.
#pragma once

#include "platform/WinTypes.h"

using CLSID = GUID;
using REFCLSID = const CLSID&;

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;

constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);

// Fails with CO_E_NOTINITIALIZED unless COM is initialised on the process.
// Fault "CoCreateInstance": the armed code is returned (E_FAIL by default); an
// armed success code is returned with no object.
HRESULT CoCreateInstance(REFCLSID classId, LPVOID outer, DWORD context, REFIID interfaceId, LPVOID* object);
