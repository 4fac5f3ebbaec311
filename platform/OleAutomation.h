// Automation strings and variants, as far as the DxDiag properties use them.
#pragma once

#include "platform/WinTypes.h"

// A length-prefixed, NUL-terminated UTF-16 string; null stands for "".
using BSTR = WCHAR*;
using VARTYPE = USHORT;
using VARIANT_BOOL = SHORT;

constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_BOOL = 11;
constexpr VARTYPE VT_UI4 = 19;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        ULONG ulVal;
        VARIANT_BOOL boolVal;
        BSTR bstrVal;
    };
};

BSTR SysAllocString(const WCHAR* text);
void SysFreeString(BSTR text);
// Characters of the string, not counting its NUL.
UINT SysStringLen(BSTR text);

void VariantInit(VARIANT* variant);
// Frees what the variant owns and leaves it VT_EMPTY.
HRESULT VariantClear(VARIANT* variant);

namespace platform::ole {

// Strings allocated and not yet freed.
int liveStrings();

}  // namespace platform::ole
