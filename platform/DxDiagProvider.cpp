/*
 * Serves a tree of diagnostic values through reference-counted provider and container objects. A
 * caller creates a provider, calls Initialize to take the tree from the facts, then asks for the
 * root container and walks down by child name, reading properties as variants. The tree is
 * constant once taken and shared by pointer, so containers stay usable after their provider is
 * released. The interface calls other than AddRef and Release pass a named fault point, which can
 * force a failure result.
 */
#include "platform/DxDiag.h"

#include "platform/ComInstances.h"
#include "platform/FaultRegistry.h"
#include "platform/WideText.h"
#include "platform/facts/DxDiagFacts.h"

#include <atomic>
#include <memory>

const GUID CLSID_DxDiagProvider = {0xA65B8071, 0x3BFE, 0x4213, {0x9A, 0x5B, 0x49, 0x1D, 0xA4, 0x46, 0x1C, 0xA7}};
const IID IID_IDxDiagProvider = {0x9C6B4CB0, 0x23F8, 0x49CC, {0xA3, 0xED, 0x45, 0xA5, 0x50, 0x00, 0xA6, 0xD2}};
const IID IID_IDxDiagContainer = {0x7D0F462F, 0x4064, 0x4862, {0xBC, 0x7F, 0x93, 0x3E, 0x50, 0x58, 0xC1, 0x0F}};

namespace platform::dxdiag {
namespace {

using facts::DxDiagNode;
using facts::DxDiagValue;

std::atomic<int> live{0};

// The armed result of a fault point, E_FAIL by default; S_OK when it is not armed.
HRESULT fault(const char* point)
{
    // Callers test the result for non-zero, so even an armed success code such as S_FALSE ends
    // their call early.
    long code = faults::kDefaultCode;
    if (!faults::hit(point, &code)) return S_OK;
    return code == faults::kDefaultCode ? E_FAIL : static_cast<HRESULT>(code);
}

std::string nameOf(const WCHAR* name)
{
    std::u16string_view view;
    if (name != nullptr) view = std::u16string_view(name);
    return wideToUtf8(view);
}

// Reference counting shared by the provider and the containers.
template <class Interface>
class Counted : public Interface {
public:
    Counted() { live.fetch_add(1); }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override
    {
        // The new count is kept in a local because the members are gone once the object deletes
        // itself.
        ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    ~Counted() override { live.fetch_sub(1); }

private:
    // Starts at 1 for the creator, so a new object is handed out without a further AddRef.
    std::atomic<ULONG> references_{1};
};

// A view of one node. Every child lookup builds a new container, so asking twice for the same name
// gives two objects, each to be released.
class Container final : public Counted<IDxDiagContainer> {
public:
    // The node lives in the tree, which every container of it keeps.
    Container(std::shared_ptr<const DxDiagNode> tree, const DxDiagNode* node) : tree_(std::move(tree)), node_(node) {}

    HRESULT GetNumberOfChildContainers(DWORD* count) override
    {
        if (HRESULT failed = fault("IDxDiagContainer::GetNumberOfChildContainers")) return failed;
        if (count == nullptr) return E_INVALIDARG;
        *count = static_cast<DWORD>(node_->children.size());
        return S_OK;
    }

    HRESULT EnumChildContainerNames(DWORD index, WCHAR* name, DWORD capacity) override
    {
        if (HRESULT failed = fault("IDxDiagContainer::EnumChildContainerNames")) return failed;
        if (name == nullptr || index >= node_->children.size()) return E_INVALIDARG;
        std::u16string text = utf8ToWide(node_->children[index].first);
        // The terminator counts: a name of 5 characters needs a capacity of 6, and with 5 the call
        // fails before writing anything.
        if (text.size() + 1 > capacity) return DXDIAG_E_INSUFFICIENT_BUFFER;
        text.copy(name, text.size());
        name[text.size()] = 0;
        return S_OK;
    }

    HRESULT GetChildContainer(const WCHAR* name, IDxDiagContainer** child) override
    {
        if (child == nullptr) return E_INVALIDARG;
        *child = nullptr;
        // The output is already null here, so a forced failure leaves no stale pointer with the
        // caller.
        if (HRESULT failed = fault("IDxDiagContainer::GetChildContainer")) return failed;
        const DxDiagNode* found = name != nullptr ? node_->child(nameOf(name)) : nullptr;
        if (found == nullptr) return E_INVALIDARG;
        *child = new Container(tree_, found);
        return S_OK;
    }

    HRESULT GetProp(const WCHAR* name, VARIANT* value) override
    {
        if (value == nullptr) return E_INVALIDARG;
        if (HRESULT failed = fault("IDxDiagContainer::GetProp")) return failed;
        const DxDiagValue* found = name != nullptr ? node_->property(nameOf(name)) : nullptr;
        if (found == nullptr) return E_INVALIDARG;
        // Frees what the variant held, so the caller must pass an initialised one. A failed lookup
        // returns earlier and keeps the old value.
        VariantClear(value);
        switch (found->kind) {
        case DxDiagValue::Kind::Text:
            value->vt = VT_BSTR;
            // The string is a fresh allocation that passes to the caller, who frees it by clearing
            // the variant.
            value->bstrVal = SysAllocString(utf8ToWide(found->text).c_str());
            break;
        case DxDiagValue::Kind::Number:
            value->vt = VT_UI4;
            value->ulVal = found->number;
            break;
        case DxDiagValue::Kind::Flag:
            value->vt = VT_BOOL;
            value->boolVal = found->flag ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        }
        return S_OK;
    }

private:
    std::shared_ptr<const DxDiagNode> tree_;
    const DxDiagNode* node_;
};

class Provider final : public Counted<IDxDiagProvider> {
public:
    HRESULT Initialize(DXDIAG_INIT_PARAMS* parameters) override
    {
        if (HRESULT failed = fault("IDxDiagProvider::Initialize")) return failed;
        if (parameters == nullptr || parameters->dwSize != sizeof(DXDIAG_INIT_PARAMS) ||
            parameters->dwDxDiagHeaderVersion != DXDIAG_DX9_SDK_VERSION) {
            return E_INVALIDARG;
        }
        // Calls rejected above leave the tree unset, so Initialize can be tried again after them.
        if (tree_ != nullptr) return E_FAIL;  // initialised once
        tree_ = std::make_shared<const DxDiagNode>(facts::facts<facts::DxDiagFacts>().collect());
        return S_OK;
    }

    HRESULT GetRootContainer(IDxDiagContainer** root) override
    {
        if (root == nullptr) return E_INVALIDARG;
        *root = nullptr;
        if (HRESULT failed = fault("IDxDiagProvider::GetRootContainer")) return failed;
        if (tree_ == nullptr) return CO_E_NOTINITIALIZED;
        *root = new Container(tree_, tree_.get());
        return S_OK;
    }

private:
    // Null until Initialize succeeds, which is how GetRootContainer tells the two states apart.
    std::shared_ptr<const DxDiagNode> tree_;
};

}  // namespace

// An unknown interface id leaves the output null and creates nothing. On success the caller owns
// the first reference; the cast fixes the interface type before the pointer becomes untyped.
HRESULT createProvider(REFIID interfaceId, LPVOID* object)
{
    *object = nullptr;
    if (!(interfaceId == IID_IDxDiagProvider)) return E_NOINTERFACE;
    *object = static_cast<IDxDiagProvider*>(new Provider());
    return S_OK;
}

int liveObjects() { return live.load(); }

}  // namespace platform::dxdiag
