// The DxDiag texts and display devices: each failing step with its message,
// COM balanced on every path, the devices' fields and the property readers.
#include "checker/SystemInfo.h"
#include "platform/ComInstances.h"
#include "platform/ComServices.h"
#include "platform/FaultRegistry.h"
#include "platform/OleAutomation.h"
#include "platform/ShiftJis.h"
#include "platform/WideText.h"
#include "tests/checker/CheckerTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using checkertest::Box;
using checkertest::errorBox;
using platform::facts::DxDiagNode;
using platform::facts::DxDiagValue;
namespace sjis = checkertest::sjis;

// Checks the checker's DxDiag query against a fake tree of nodes, with the message boxes it shows
// recorded. A test first edits the tree or arms a call fault, then runs queryDxDiag or
// checkDirectX, and reads the outcome from the fields of a SystemInfo. That order matters, because
// an edit made after the query changes nothing already read. TearDown runs when the locals of the
// test body are gone, so its leak counts include what the SystemInfo destructor gives back. The
// property reader tests leave the query out and read from a container they open themselves.
class DxDiagTest : public checkertest::CheckerFixture {
protected:
    void TearDown() override
    {
        // Every path leaves no object, string or COM initialisation behind.
        EXPECT_EQ(platform::dxdiag::liveObjects(), 0);
        EXPECT_EQ(platform::ole::liveStrings(), 0);
        // A test that initialises COM itself must uninitialise it before this point, as the stop
        // test and PropertyReaderTest do.
        EXPECT_EQ(platform::com::initialisations(), 0);
        // The expectations above do not return on failure, so the base teardown is reached even
        // when a count is wrong.
        CheckerFixture::TearDown();
    }

    // Found by position: child 0 of the tree is the system information and child 1 the display
    // devices. After removeChild has taken child 0 this index no longer fits. The reference lets a
    // test edit the very tree that the query reads.
    DxDiagNode& displays() { return dxdiag->tree.children[1].second; }
};

// One row of the failure table. A step is made to fail either by arrange, which edits the tree, or
// by fault, which spoils one call; a row uses one of the two and leaves the other null.
struct FailureCase {
    const char* label;
    // Tested before the call, since calling an empty std::function throws.
    std::function<void(platform::facts::FakeDxDiagFacts&)> arrange;
    const char* fault;
    // Which call of that name fails, counted from 1. GetChildContainer fetches the system
    // information first, the display devices second and the first device third, so 1, 2 and 3 hit
    // three different steps.
    int nth;
    // The result the chosen call gives. It may be S_OK: one row has CoCreateInstance report
    // success, and the query must still fail with the same message.
    long code;
    // The message (none for a silent failure).
    const std::string* message;
};

// GoogleTest finds this overload through the argument's namespace and prints the label for a
// failing row instead of the raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

// WithParamInterface adds the row to the existing fixture, so these tests keep the leak checks of
// its TearDown.
class DxDiagFailureTest : public DxDiagTest, public ::testing::WithParamInterface<FailureCase> {};

void removeChild(DxDiagNode& node, const char* name)
{
    // A name that is not among the children removes nothing and reports nothing, so it must be
    // spelt as in the tree.
    std::erase_if(node.children, [name](const auto& child) { return child.first == name; });
}

TEST_P(DxDiagFailureTest, ShowsItsMessageAndReturnsTwo)
{
    const FailureCase& c = GetParam();
    // Built before the fault is armed, so that nth counts the calls of the query and none from the
    // constructor.
    checker::SystemInfo info;
    if (c.arrange) c.arrange(*dxdiag);
    if (c.fault != nullptr) platform::faults::failNth(c.fault, c.nth, c.code);
    EXPECT_EQ(info.queryDxDiag(), 2);
    std::vector<Box> expected;
    // A silent row leaves the list empty. Comparing whole lists also catches a second box or the
    // wrong text.
    if (c.message != nullptr) expected.push_back(errorBox(*c.message));
    EXPECT_EQ(checkertest::boxes(), expected);
    // Read while info is still alive: the query itself must have let go of both pointers on its
    // failing path, not the destructor later.
    EXPECT_EQ(info.dxDiagProvider, nullptr);
    EXPECT_EQ(info.dxDiagRoot, nullptr);
}

TEST_P(DxDiagFailureTest, TheDirectXCheckStopsThereWithCOMBalanced)
{
    const FailureCase& c = GetParam();
    // COM already initialised by someone else stays initialised exactly once.
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    {
        // The inner scope ends the life of info before the initialisation count is read below.
        checker::SystemInfo info;
        if (c.arrange) c.arrange(*dxdiag);
        if (c.fault != nullptr) platform::faults::failNth(c.fault, c.nth, c.code);
        // The 2 of the failed DxDiag query comes through checkDirectX unchanged.
        EXPECT_EQ(info.checkDirectX(7, 0, 'a'), 2);
        // No caps query may be recorded, because the adapter part must not start once DxDiag has
        // failed.
        EXPECT_TRUE(adapterFacts->capsQueries.empty());
        EXPECT_EQ(checkertest::boxes().size(), c.message != nullptr ? 1u : 0u);
    }
    // The one left is this test's own. A 0 would mean the checker ended an initialisation it did
    // not own, a 2 that it left one behind.
    EXPECT_EQ(platform::com::initialisations(), 1);
    CoUninitialize();
}

const long kDefault = platform::faults::kDefaultCode;

// The rows follow the order of the query's steps, so each one needs the steps before it to
// succeed. The closing lambda names the instances after their labels, which GoogleTest requires to
// be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Steps, DxDiagFailureTest,
    ::testing::Values(
        FailureCase{"CoInitialize", nullptr, "CoInitialize", 1, kDefault, &sjis::kComInit},
        FailureCase{"CoCreateInstance", nullptr, "CoCreateInstance", 1, kDefault, &sjis::kComInstance},
        FailureCase{"CoCreateInstanceWithoutObject", nullptr, "CoCreateInstance", 1, S_OK, &sjis::kComInstance},
        FailureCase{"Initialize", nullptr, "IDxDiagProvider::Initialize", 1, kDefault, &sjis::kContainerInit},
        FailureCase{"GetRootContainer", nullptr, "IDxDiagProvider::GetRootContainer", 1, kDefault,
                    &sjis::kContainerGet},
        FailureCase{"NoSystemInfo",
                    [](auto& dx) { removeChild(dx.tree, "DxDiag_SystemInfo"); }, nullptr, 0, 0,
                    &sjis::kNoSystemInfo},
        FailureCase{"SystemInfoRefused", nullptr, "IDxDiagContainer::GetChildContainer", 1, kDefault,
                    &sjis::kNoSystemInfo},
        FailureCase{"NoDisplayDevices",
                    [](auto& dx) { removeChild(dx.tree, "DxDiag_DisplayDevices"); }, nullptr, 0, 0,
                    &sjis::kNoDisplayDevices},
        FailureCase{"DisplayDevicesRefused", nullptr, "IDxDiagContainer::GetChildContainer", 2, kDefault,
                    &sjis::kNoDisplayDevices},
        FailureCase{"DisplayDevicesUncounted", nullptr, "IDxDiagContainer::GetNumberOfChildContainers", 1, kDefault,
                    &sjis::kNoDisplayDevices},
        // Step 6 fails silently.
        FailureCase{"DeviceNameRefused", nullptr, "IDxDiagContainer::EnumChildContainerNames", 1, kDefault,
                    nullptr},
        FailureCase{"DeviceRefused", nullptr, "IDxDiagContainer::GetChildContainer", 3, kDefault, nullptr}),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.label); });

// The second device has two properties only. Its other fields must come out empty or 0 and not
// carry over values of the first device.
TEST_F(DxDiagTest, ReadsTheFourTextsAndEveryDevice)
{
    DxDiagNode second;
    second.set("szChipType", DxDiagValue::ofText("Kestrel 2D"));
    // There is no DDI text beside this number, so the version reads "7" alone, while the first
    // device, which has a text, reads "9 (or higher)".
    second.set("dwDDIVersion", DxDiagValue::ofNumber(7));
    displays().addChild("1", second);
    checker::SystemInfo info;
    EXPECT_EQ(info.queryDxDiag(), 0);
    EXPECT_TRUE(checkertest::boxes().empty());
    EXPECT_STREQ(info.systemManufacturer, "Ardent Works");
    EXPECT_STREQ(info.systemModel, "AW-2800");
    EXPECT_STREQ(info.processorName, "Intel(R) Pentium(R) 4 CPU 2.80GHz");
    EXPECT_STREQ(info.physicalMemoryText, "512MB RAM");
    ASSERT_EQ(info.displayDeviceCount, 2u);
    // Refers into the array that info owns, so neither this nor the second reference may be used
    // after the release below.
    const DisplayDeviceInfo& first = info.displayDevices[0];
    EXPECT_STREQ(first.chipType, "Kestrel 3D");
    EXPECT_STREQ(first.displayMemory, "64.0 MB");
    EXPECT_STREQ(first.ddiVersion, "9 (or higher)");
    EXPECT_STREQ(first.deviceIdentifier, "{D7B71EE2-1234-11CF-5678-0000ABCDEF01}");
    EXPECT_STREQ(first.driverVersion, "6.14.0010.6255");
    EXPECT_EQ(first.accelerated, 1);
    EXPECT_EQ(first.agp, 1);
    const DisplayDeviceInfo& other = info.displayDevices[1];
    EXPECT_STREQ(other.chipType, "Kestrel 2D");
    EXPECT_STREQ(other.ddiVersion, "7");
    EXPECT_STREQ(other.driverVersion, "");
    EXPECT_EQ(other.accelerated, 0);
    EXPECT_EQ(other.agp, 0);
    // The provider and the root are gone after success too: everything asked for has been put into
    // info's own fields by then.
    EXPECT_EQ(info.dxDiagProvider, nullptr);
    EXPECT_EQ(info.dxDiagRoot, nullptr);

    // Called directly instead of being left to the destructor, so that the emptied state can still
    // be looked at.
    info.release();
    EXPECT_EQ(info.displayDeviceCount, 0u);
    EXPECT_EQ(info.displayDevices, nullptr);
    EXPECT_STREQ(info.processorName, "");
    EXPECT_STREQ(info.physicalMemoryText, "");
}

TEST_F(DxDiagTest, ASecondQueryStartsAfresh)
{
    checker::SystemInfo info;
    ASSERT_EQ(info.queryDxDiag(), 0);
    ASSERT_EQ(info.displayDeviceCount, 1u);
    DxDiagNode& system = dxdiag->tree.children[0].second;
    // The node stays and only its properties go. A missing node would make the query fail with 2,
    // while an empty one is a success with empty texts.
    system.properties.clear();
    // The same holds for the devices: a node without children counts 0 devices and is no failure.
    displays().children.clear();
    ASSERT_EQ(info.queryDxDiag(), 0);
    // If the query did not reset its results, the one device and the manufacturer of the first run
    // would still be here.
    EXPECT_EQ(info.displayDeviceCount, 0u);
    EXPECT_STREQ(info.systemManufacturer, "");
    EXPECT_STREQ(info.processorName, "");
}

// One edit to the fixture's single device and the three fields that must follow from it. The edit
// is called without a test for empty, so a row that changes nothing passes an empty lambda.
struct DeviceCase {
    const char* label;
    std::function<void(DxDiagNode&)> edit;
    const char* ddiVersion;
    int accelerated;
    int agp;
};

void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.label; }

class DisplayDeviceFieldsTest : public DxDiagTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(DisplayDeviceFieldsTest, DdiVersionAccelerationAndAgp)
{
    const DeviceCase& c = GetParam();
    c.edit(displays().children[0].second);
    checker::SystemInfo info;
    ASSERT_EQ(info.queryDxDiag(), 0);
    // Fatal on purpose: with no device, displayDevices[0] must not be read.
    ASSERT_EQ(info.displayDeviceCount, 1u);
    EXPECT_STREQ(info.displayDevices[0].ddiVersion, c.ddiVersion);
    EXPECT_EQ(info.displayDevices[0].accelerated, c.accelerated);
    EXPECT_EQ(info.displayDevices[0].agp, c.agp);
}

// Takes the property away altogether. The table keeps a missing text and an empty text as separate
// rows, since they reach the reader in different ways.
void drop(DxDiagNode& node, const char* name)
{
    std::erase_if(node.properties, [name](const auto& p) { return p.first == name; });
}

// Each row starts from a device with everything present and enabled. Acceleration is 1 only when
// it both exists and is enabled. AGP needs three flags: with bAGPExistenceValid false and the
// other two true, agp is still 0.
INSTANTIATE_TEST_SUITE_P(
    Table, DisplayDeviceFieldsTest,
    ::testing::Values(
        DeviceCase{"Everything", [](DxDiagNode&) {}, "9 (or higher)", 1, 1},
        DeviceCase{"EmptyDdiTextGivesTheNumberAlone",
                   [](DxDiagNode& d) { d.set("szDDIVersionEnglish", DxDiagValue::ofText("")); }, "9", 1, 1},
        DeviceCase{"NoDdiTextGivesTheNumberAlone", [](DxDiagNode& d) { drop(d, "szDDIVersionEnglish"); }, "9", 1, 1},
        DeviceCase{"NoDdiAtAll",
                   [](DxDiagNode& d) {
                       // Both have to go. With the text alone dropped the number still gives "9",
                       // as the row above shows.
                       drop(d, "szDDIVersionEnglish");
                       drop(d, "dwDDIVersion");
                   },
                   "", 1, 1},
        DeviceCase{"AccelerationDisabled",
                   [](DxDiagNode& d) { d.set("b3DAccelerationEnabled", DxDiagValue::ofFlag(false)); }, "9 (or higher)",
                   0, 1},
        DeviceCase{"NoAcceleration", [](DxDiagNode& d) { d.set("b3DAccelerationExists", DxDiagValue::ofFlag(false)); },
                   "9 (or higher)", 0, 1},
        DeviceCase{"AccelerationPresenceUnknown", [](DxDiagNode& d) { drop(d, "b3DAccelerationExists"); },
                   "9 (or higher)", 0, 1},
        DeviceCase{"AgpDisabled", [](DxDiagNode& d) { d.set("bAGPEnabled", DxDiagValue::ofFlag(false)); },
                   "9 (or higher)", 1, 0},
        DeviceCase{"NoAgp", [](DxDiagNode& d) { d.set("bAGPExists", DxDiagValue::ofFlag(false)); }, "9 (or higher)",
                   1, 0},
        DeviceCase{"AgpPresenceNotKnown",
                   [](DxDiagNode& d) { d.set("bAGPExistenceValid", DxDiagValue::ofFlag(false)); }, "9 (or higher)", 1,
                   0},
        DeviceCase{"FlagsOfAnotherType",
                   [](DxDiagNode& d) {
                       // A value of another type is not converted: neither the number 1 nor the
                       // text "yes" counts as a true flag, so both fields stay 0.
                       d.set("b3DAccelerationEnabled", DxDiagValue::ofNumber(1));
                       d.set("bAGPEnabled", DxDiagValue::ofText("yes"));
                   },
                   "9 (or higher)", 0, 0},
        DeviceCase{"NothingButTheName", [](DxDiagNode& d) { d.properties.clear(); }, "", 0, 0}),
    [](const ::testing::TestParamInfo<DeviceCase>& param) { return std::string(param.param.label); });

TEST_F(DxDiagTest, ADeviceWithoutPropertiesIsEmpty)
{
    displays().children[0].second.properties.clear();
    checker::SystemInfo info;
    ASSERT_EQ(info.queryDxDiag(), 0);
    const DisplayDeviceInfo& d = info.displayDevices[0];
    const DisplayDeviceInfo empty{};
    // Compares every byte, including those behind a terminator, so a record that was not cleared
    // as a whole would fail even if its texts read as empty.
    EXPECT_EQ(std::memcmp(&d, &empty, sizeof d), 0);
}

TEST_F(DxDiagTest, JapaneseTextsArriveInShiftJis)
{
    DxDiagNode& system = dxdiag->tree.children[0].second;
    // Seven characters become 14 bytes. In the expected text below, the literal is split before
    // the "e" because a hex escape takes in every hex digit that follows it, and would swallow the
    // letter.
    system.set("szSystemManufacturerEnglish", DxDiagValue::ofText("株式会社テスト"));
    checker::SystemInfo info;
    ASSERT_EQ(info.queryDxDiag(), 0);
    // 株式会社テスト
    EXPECT_EQ(std::string(info.systemManufacturer), "\x8A\x94\x8E\xAE\x89\xEF\x8E\xD0\x83" "e\x83X\x83g");
}

// The property readers straight on a container of the provider.
class PropertyReaderTest : public DxDiagTest {
protected:
    void SetUp() override
    {
        // The base SetUp comes first, since the tree edited below belongs to it.
        DxDiagTest::SetUp();
        DxDiagNode& system = dxdiag->tree.children[0].second;
        // Leaves only the names set here, so that "missing" is truly absent.
        system.properties.clear();
        system.set("text", DxDiagValue::ofText("Ardent"));
        // The largest DWORD, to show that the value arrives whole and unsigned.
        system.set("number", DxDiagValue::ofNumber(0xFFFFFFFFu));
        system.set("yes", DxDiagValue::ofFlag(true));
        system.set("no", DxDiagValue::ofFlag(false));
        system.set("empty", DxDiagValue::ofText(""));
        // 126 bytes of 'a', then two-byte characters: the first would end on the byte of the terminator.
        system.set("long", DxDiagValue::ofText(std::string(126, 'a') + "テスト"));
        system.set("japanese", DxDiagValue::ofText("あい"));
        // A character code page 932 lacks.
        system.set("foreign", DxDiagValue::ofText("x€y"));
        // The provider must be initialised before it gives out its root. Each step is fatal, and a
        // pointer not reached stays null, so TearDown, which GoogleTest runs even then, knows what
        // to release.
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_DxDiagProvider, nullptr, CLSCTX_INPROC_SERVER,
                                               IID_IDxDiagProvider, reinterpret_cast<LPVOID*>(&provider))));
        // The first field is the size of the structure itself. FALSE turns off the WHQL signature
        // checks, which could go online.
        DXDIAG_INIT_PARAMS p{sizeof(DXDIAG_INIT_PARAMS), DXDIAG_DX9_SDK_VERSION, FALSE, nullptr};
        ASSERT_EQ(provider->Initialize(&p), S_OK);
        ASSERT_EQ(provider->GetRootContainer(&root), S_OK);
        ASSERT_EQ(root->GetChildContainer(u"DxDiag_SystemInfo", &container), S_OK);
    }

    void TearDown() override
    {
        // The objects are released before CoUninitialize, and both come before the base TearDown,
        // which expects no live object and no open initialisation.
        if (container != nullptr) container->Release();
        if (root != nullptr) root->Release();
        if (provider != nullptr) provider->Release();
        CoUninitialize();
        DxDiagTest::TearDown();
    }

    // Each pointer holds one reference from SetUp, given back in TearDown.
    IDxDiagProvider* provider = nullptr;
    IDxDiagContainer* root = nullptr;
    IDxDiagContainer* container = nullptr;
};

TEST_F(PropertyReaderTest, EachReaderTakesOnlyItsType)
{
    using checker::SystemInfo;
    // At most one of the three as-fields is true in a row, which names the one reader that must
    // accept the property.
    struct Case {
        const char16_t* name;
        bool asText;
        const char* text;
        bool asNumber;
        DWORD number;
        bool asFlag;
        int flag;
    };
    const Case cases[] = {
        {u"text", true, "Ardent", false, 0, false, 0},
        {u"empty", true, "", false, 0, false, 0},
        {u"number", false, nullptr, true, 0xFFFFFFFFu, false, 0},
        {u"yes", false, nullptr, false, 0, true, 1},
        {u"no", false, nullptr, false, 0, true, 0},
        {u"missing", false, nullptr, false, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::wideToUtf8(c.name));
        // Each destination starts with a value that no row expects. Starting from 0 or an empty
        // text would hide a reader that clears its destination while refusing.
        char text[16] = "unchanged";
        EXPECT_EQ(SystemInfo::getStringProperty(container, c.name, text, sizeof text), c.asText);
        EXPECT_STREQ(text, c.asText ? c.text : "unchanged");
        DWORD number = 12345;
        EXPECT_EQ(SystemInfo::getNumberProperty(container, c.name, &number), c.asNumber);
        EXPECT_EQ(number, c.asNumber ? c.number : 12345u);
        int flag = 77;
        EXPECT_EQ(SystemInfo::getFlagProperty(container, c.name, &flag), c.asFlag);
        EXPECT_EQ(flag, c.asFlag ? c.flag : 77);
    }
}

TEST_F(PropertyReaderTest, AFailingGetPropLeavesTheDestination)
{
    // Armed after SetUp has opened the container. The property exists and is a text, so the
    // refusal can only come from the failing call.
    platform::faults::failAlways("IDxDiagContainer::GetProp");
    char text[16] = "unchanged";
    EXPECT_FALSE(checker::SystemInfo::getStringProperty(container, u"text", text, sizeof text));
    EXPECT_STREQ(text, "unchanged");
}

TEST_F(PropertyReaderTest, TextsAreCutOnWholeCharactersAndTerminated)
{
    char field[128];
    // With no zero byte in the field beforehand, the length checked below depends on a terminator
    // the reader wrote itself.
    std::memset(field, 'Z', sizeof field);
    ASSERT_TRUE(checker::SystemInfo::getStringProperty(container, u"long", field, sizeof field));
    // 126 'a' and the lead of テ would be 127 bytes: the character is left out whole.
    EXPECT_EQ(std::strlen(field), 126u);
    EXPECT_EQ(std::string(field), std::string(126, 'a'));
    // Room for 3 bytes and the terminator: the first character takes 2, and the second would need
    // 4 in all.
    char small[4];
    ASSERT_TRUE(checker::SystemInfo::getStringProperty(container, u"japanese", small, sizeof small));
    EXPECT_EQ(std::string(small), "\x82\xA0");  // あ, then い does not fit before the terminator
    // One byte has room for the terminator alone. The read still counts as a success and gives an
    // empty text.
    char one[1] = {'Z'};
    ASSERT_TRUE(checker::SystemInfo::getStringProperty(container, u"text", one, sizeof one));
    EXPECT_EQ(one[0], '\0');
}

TEST_F(PropertyReaderTest, CharactersOutsideCodePage932BecomeQuestionMarks)
{
    char text[16];
    ASSERT_TRUE(checker::SystemInfo::getStringProperty(container, u"foreign", text, sizeof text));
    // The replacement is a single byte and the read still succeeds, so the characters on both
    // sides are kept.
    EXPECT_STREQ(text, "x?y");
}

}  // namespace
