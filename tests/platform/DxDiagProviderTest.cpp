// The DxDiag provider as COM serves it: creation, initialisation, the tree of
// containers with typed properties, and reference counting.
#include "platform/ComInstances.h"
#include "platform/ComServices.h"
#include "platform/DxDiag.h"
#include "platform/OleAutomation.h"
#include "platform/WideText.h"
#include "platform/facts/DxDiagFacts.h"
#include "tests/support/PlatformFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::facts::DxDiagNode;
using platform::facts::DxDiagValue;

// Fixture that puts a small fake fact tree behind the provider and, once a test is over, checks
// that its COM objects, strings and initialisations have all been given back. A test that leaves
// out a Release, a VariantClear or a CoUninitialize therefore fails in TearDown, even if its own
// expectations held.
class DxDiagProviderTest : public testsupport::PlatformFixture {
protected:
    void SetUp() override
    {
        PlatformFixture::SetUp();
        facts = std::make_unique<platform::facts::FakeDxDiagFacts>();
        // Both properties and siblings hang off the same tree, so system is filled completely
        // before the next top-level container is added and its reference is not used after that.
        DxDiagNode& system = facts->tree.addChild("DxDiag_SystemInfo");
        system.set("szText", DxDiagValue::ofText("テキスト"));
        system.set("dwNumber", DxDiagValue::ofNumber(42));
        system.set("bFlag", DxDiagValue::ofFlag(true));
        DxDiagNode& displays = facts->tree.addChild("DxDiag_DisplayDevices");
        displays.addChild("0");
        displays.addChild("1");
    }

    void TearDown() override
    {
        // The fake goes first, while the base fixture is still up. The counts below are also
        // checked when an ASSERT ended the test early, since TearDown still runs then.
        facts.reset();
        EXPECT_EQ(platform::dxdiag::liveObjects(), 0);
        EXPECT_EQ(platform::ole::liveStrings(), 0);
        EXPECT_EQ(platform::com::initialisations(), 0);
        PlatformFixture::TearDown();
    }

    static DXDIAG_INIT_PARAMS parameters()
    {
        // A fresh, valid set on each call, so a test can spoil one field and know that this field
        // caused the refusal.
        return DXDIAG_INIT_PARAMS{sizeof(DXDIAG_INIT_PARAMS), DXDIAG_DX9_SDK_VERSION, FALSE, nullptr};
    }

    static IDxDiagProvider* create()
    {
        IDxDiagProvider* provider = nullptr;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The caller receives the one reference and has to release it.
        EXPECT_EQ(CoCreateInstance(CLSID_DxDiagProvider, nullptr, CLSCTX_INPROC_SERVER, IID_IDxDiagProvider,
                                   reinterpret_cast<LPVOID*>(&provider)),
                  S_OK);
        return provider;
    }

    std::unique_ptr<platform::facts::FakeDxDiagFacts> facts;
};

TEST_F(DxDiagProviderTest, CreationNeedsCOMAndTheRightIds)
{
    // A non-null start value, so the null found after the failed call shows that the call itself
    // cleared the pointer.
    LPVOID object = reinterpret_cast<LPVOID>(1);
    EXPECT_EQ(CoCreateInstance(CLSID_DxDiagProvider, nullptr, CLSCTX_INPROC_SERVER, IID_IDxDiagProvider, &object),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(object, nullptr);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    // An interface id in the place of the class id: COM is running now, so the refusal is about
    // the unknown class.
    EXPECT_EQ(CoCreateInstance(IID_IDxDiagProvider, nullptr, CLSCTX_INPROC_SERVER, IID_IDxDiagProvider, &object),
              REGDB_E_CLASSNOTREG);
    // Here the class is known but does not offer the container interface. The live count further
    // down shows that no provider is left behind by this refusal.
    EXPECT_EQ(CoCreateInstance(CLSID_DxDiagProvider, nullptr, CLSCTX_INPROC_SERVER, IID_IDxDiagContainer, &object),
              E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(CoCreateInstance(CLSID_DxDiagProvider, nullptr, CLSCTX_INPROC_SERVER, IID_IDxDiagProvider, nullptr),
              E_POINTER);
    EXPECT_EQ(platform::dxdiag::liveObjects(), 0);
    CoUninitialize();
}

TEST_F(DxDiagProviderTest, InitialiseOnceWithTheRightParameters)
{
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    IDxDiagProvider* provider = create();
    ASSERT_NE(provider, nullptr);
    IDxDiagContainer* root = nullptr;
    // COM is initialised here; the same error code now means that the provider's own Initialize
    // has not yet succeeded.
    EXPECT_EQ(provider->GetRootContainer(&root), CO_E_NOTINITIALIZED);
    DXDIAG_INIT_PARAMS p = parameters();
    p.dwDxDiagHeaderVersion = 110;
    EXPECT_EQ(provider->Initialize(&p), E_INVALIDARG);
    p = parameters();
    // The version is valid again, so the size alone is what gets refused.
    p.dwSize = 16;
    EXPECT_EQ(provider->Initialize(&p), E_INVALIDARG);
    p = parameters();
    // The two refusals leave the provider usable: a correct call still succeeds, and after it even
    // the same correct parameters fail.
    EXPECT_EQ(provider->Initialize(&p), S_OK);
    EXPECT_EQ(provider->Initialize(&p), E_FAIL);
    // One collection for four Initialize calls: neither the refused ones nor the repeated one
    // gathered the facts.
    EXPECT_EQ(facts->collections, 1);
    EXPECT_EQ(provider->Release(), 0u);
    CoUninitialize();
}

TEST_F(DxDiagProviderTest, TheTreeIsTakenAtInitialisation)
{
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    IDxDiagProvider* provider = create();
    DXDIAG_INIT_PARAMS p = parameters();
    ASSERT_EQ(provider->Initialize(&p), S_OK);
    facts->tree.children.clear();  // later changes are not seen
    IDxDiagContainer* root = nullptr;
    ASSERT_EQ(provider->GetRootContainer(&root), S_OK);
    // The containers keep the tree after the provider is gone.
    provider->Release();
    DWORD count = 0;
    ASSERT_EQ(root->GetNumberOfChildContainers(&count), S_OK);
    EXPECT_EQ(count, 2u);
    WCHAR name[32];
    // Indices start at 0, so 1 is the second of the two containers and 2 is already past the end.
    ASSERT_EQ(root->EnumChildContainerNames(1, name, 32), S_OK);
    EXPECT_EQ(std::u16string(name), u"DxDiag_DisplayDevices");
    EXPECT_EQ(root->EnumChildContainerNames(2, name, 32), E_INVALIDARG);
    // The name has 21 characters and needs a 22nd place for the terminator: a buffer of 21 is one
    // short, 22 fits exactly.
    EXPECT_EQ(root->EnumChildContainerNames(1, name, 21), DXDIAG_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(root->EnumChildContainerNames(1, name, 22), S_OK);
    // Again a non-null start value, to show that a failed lookup resets the pointer.
    IDxDiagContainer* child = reinterpret_cast<IDxDiagContainer*>(1);
    EXPECT_EQ(root->GetChildContainer(u"DxDiag_Nothing", &child), E_INVALIDARG);
    EXPECT_EQ(child, nullptr);
    ASSERT_EQ(root->GetChildContainer(u"DxDiag_DisplayDevices", &child), S_OK);
    ASSERT_EQ(child->GetNumberOfChildContainers(&count), S_OK);
    EXPECT_EQ(count, 2u);
    child->Release();
    root->Release();
    CoUninitialize();
}

TEST_F(DxDiagProviderTest, PropertiesArriveAsTypedVariants)
{
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    IDxDiagProvider* provider = create();
    DXDIAG_INIT_PARAMS p = parameters();
    ASSERT_EQ(provider->Initialize(&p), S_OK);
    IDxDiagContainer* root = nullptr;
    ASSERT_EQ(provider->GetRootContainer(&root), S_OK);
    IDxDiagContainer* system = nullptr;
    ASSERT_EQ(root->GetChildContainer(u"DxDiag_SystemInfo", &system), S_OK);
    VARIANT v;
    // GetProp releases what the variant already holds, so the variant must start as a valid empty
    // one; an uninitialised type could make it free a stray pointer.
    VariantInit(&v);
    ASSERT_EQ(system->GetProp(u"szText", &v), S_OK);
    ASSERT_EQ(v.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(v.bstrVal), u"テキスト");
    // The length counts UTF-16 units, one for each of the four characters, not the bytes of the
    // UTF-8 text that was put into the tree.
    EXPECT_EQ(SysStringLen(v.bstrVal), 4u);
    EXPECT_EQ(platform::ole::liveStrings(), 1);
    // A second read into the same variant frees the first string.
    ASSERT_EQ(system->GetProp(u"dwNumber", &v), S_OK);
    EXPECT_EQ(platform::ole::liveStrings(), 0);
    ASSERT_EQ(v.vt, VT_UI4);
    EXPECT_EQ(v.ulVal, 42u);
    ASSERT_EQ(system->GetProp(u"bFlag", &v), S_OK);
    ASSERT_EQ(v.vt, VT_BOOL);
    // VARIANT_TRUE is -1, not 1, so a plain C++ true copied into the field would fail here.
    EXPECT_EQ(v.boolVal, VARIANT_TRUE);
    EXPECT_EQ(system->GetProp(u"szMissing", &v), E_INVALIDARG);
    EXPECT_EQ(v.vt, VT_BOOL);  // left as it was
    VariantClear(&v);
    EXPECT_EQ(v.vt, VT_EMPTY);
    // The provider, the root and the system container are still held, and each counts as one
    // object.
    EXPECT_EQ(platform::dxdiag::liveObjects(), 3);
    system->Release();
    root->Release();
    provider->Release();
    CoUninitialize();
}

TEST_F(DxDiagProviderTest, ReferenceCounting)
{
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    IDxDiagProvider* provider = create();
    // Creation already holds one reference, so AddRef answers 2. The first Release returns to 1
    // and the object stays; the second reaches 0 and destroys it.
    EXPECT_EQ(provider->AddRef(), 2u);
    EXPECT_EQ(provider->Release(), 1u);
    EXPECT_EQ(platform::dxdiag::liveObjects(), 1);
    EXPECT_EQ(provider->Release(), 0u);
    EXPECT_EQ(platform::dxdiag::liveObjects(), 0);
    CoUninitialize();
}

}  // namespace
