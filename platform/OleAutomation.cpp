/*
 * Builds length-prefixed strings in single malloc blocks and counts those alive; SysAllocString,
 * SysFreeString and SysStringLen must agree on the sizeof(UINT) bytes that precede the characters.
 */
#include "platform/OleAutomation.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<int> strings{0};

}  // namespace

BSTR SysAllocString(const WCHAR* text)
{
    if (text == nullptr) return nullptr;
    UINT length = 0;
    while (text[length] != 0) ++length;
    // The byte length sits just before the characters.
    auto* block = static_cast<unsigned char*>(std::malloc(sizeof(UINT) + (length + 1) * sizeof(WCHAR)));
    if (block == nullptr) return nullptr;
    // The prefix counts bytes without the NUL: "ab" stores 4 in a 10-byte block, and SysStringLen
    // returns 4 / 2 = 2.
    UINT bytes = length * static_cast<UINT>(sizeof(WCHAR));
    std::memcpy(block, &bytes, sizeof bytes);
    auto* characters = reinterpret_cast<WCHAR*>(block + sizeof(UINT));
    std::memcpy(characters, text, (length + 1) * sizeof(WCHAR));
    strings.fetch_add(1);
    return characters;
}

void SysFreeString(BSTR text)
{
    if (text == nullptr) return;
    strings.fetch_sub(1);
    // Steps back to the address malloc returned, so only pointers from SysAllocString may come
    // here.
    std::free(reinterpret_cast<unsigned char*>(text) - sizeof(UINT));
}

UINT SysStringLen(BSTR text)
{
    if (text == nullptr) return 0;
    UINT bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<unsigned char*>(text) - sizeof(UINT), sizeof bytes);
    return bytes / static_cast<UINT>(sizeof(WCHAR));
}

void VariantInit(VARIANT* variant)
{
    if (variant == nullptr) return;
    std::memset(variant, 0, sizeof *variant);
    variant->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* variant)
{
    if (variant == nullptr) return E_INVALIDARG;
    // Depends on vt, so the variant must be initialised before; a second clear finds VT_EMPTY and
    // frees nothing.
    if (variant->vt == VT_BSTR) SysFreeString(variant->bstrVal);
    VariantInit(variant);
    return S_OK;
}

namespace platform::ole {

int liveStrings() { return strings.load(); }

}  // namespace platform::ole
