// The fact sources: a fake in place of the host's while it lives, and the
// host's own answers in Windows' vocabulary.
#include "platform/AlertableSleep.h"
#include "platform/DirectSetup.h"
#include "platform/Direct3D8.h"
#include "platform/ProcessorQueries.h"
#include "platform/SoftwareDevice.h"
#include "platform/SystemQueries.h"
#include "platform/TimeServices.h"
#include "platform/facts/AdapterFacts.h"
#include "platform/facts/DxDiagFacts.h"
#include "platform/facts/MemoryFacts.h"
#include "platform/facts/ProcessorFacts.h"
#include "platform/facts/SetupFacts.h"
#include "platform/facts/SleepFacts.h"
#include "tests/support/PlatformFixture.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace platform::facts;

// Adds nothing itself; it gives these tests their suite name and is the base of the fixture for
// the Linux facts below.
class FactSourcesTest : public testsupport::PlatformFixture {};

TEST_F(FactSourcesTest, AFakeStandsInWhileItLives)
{
    DWORD version = 0, revision = 0;
    {
        FakeSetupFacts fake;
        // The 9 comes back in the low word of the version under a high word of 4, and 904 in the
        // low word of the revision, whose high word stays 0.
        fake.set(9, 0, 904);
        ASSERT_NE(DirectXSetupGetVersion(&version, &revision), 0);
        EXPECT_EQ(version, 0x00040009u);
        EXPECT_EQ(revision, 904u);
        {
            FakeSetupFacts inner;
            // A source that declines makes the call return 0, which is failure here; success is
            // nonzero.
            inner.answers = false;
            EXPECT_EQ(DirectXSetupGetVersion(&version, &revision), 0);
        }
        // The inner one took the place; once it is gone the host answers again.
        ASSERT_NE(DirectXSetupGetVersion(&version, &revision), 0);
        // Fakes do not stack: the outer one is still alive, yet it does not get its place back
        // when the inner one ends.
        EXPECT_EQ(version, LinuxSetupFacts::kVersion);
    }
    ASSERT_NE(DirectXSetupGetVersion(&version, &revision), 0);
    EXPECT_EQ(version, 0x00040008u);
    EXPECT_EQ(revision, 0x00010000u);
}

TEST_F(FactSourcesTest, HostProcessorAnswersTruthfully)
{
    int r[4] = {};
    // Without the instruction the first value must read 0, and the remaining checks have nothing
    // to work on.
    if (!CpuIdAvailable()) {
        CpuId(r, 0);
        EXPECT_EQ(r[0], 0);
        GTEST_SKIP() << "no identification instruction on this processor";
    }
    CpuId(r, 0);
    // Leaf 0 puts the highest supported basic leaf into the first register.
    EXPECT_GE(r[0], 1);
    char vendor[13] = {};
    // The vendor text lies in the second, fourth and third registers, in that order: "Genu",
    // "ineI", "ntel" for an Intel processor. The thirteenth byte of the array stays 0 and ends the
    // string.
    std::memcpy(vendor, &r[1], 4);
    std::memcpy(vendor + 4, &r[3], 4);
    std::memcpy(vendor + 8, &r[2], 4);
    EXPECT_EQ(std::strlen(vendor), 12u) << vendor;
    ULONGLONG a = ReadTimeStampCounter();
    ULONGLONG b = ReadTimeStampCounter();
    // Two reads in a row may give the same count, so equality is allowed.
    EXPECT_GE(b, a);
}

TEST_F(FactSourcesTest, HostSleepUsesTheClock)
{
    std::int64_t before = platform::clock::nowNanoseconds();
    // 0 means that the full interval passed, even though the wait was alertable.
    EXPECT_EQ(SleepEx(1000, TRUE), 0u);
    EXPECT_EQ(platform::clock::nowNanoseconds() - before, 1000000000);  // the virtual clock of the tests
    FakeSleepFacts fake;
    // With the fake in place the call is recorded with its arguments, so the test can tell which
    // wait was asked for.
    EXPECT_EQ(SleepEx(250, FALSE), 0u);
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(fake.calls[0].milliseconds, 250u);
    EXPECT_EQ(fake.calls[0].alertable, FALSE);
}

TEST_F(FactSourcesTest, HostMemoryAndTheFake)
{
    MEMORYSTATUSEX m{};
    // The structure's size has to be filled in before the call, as Win32 requires.
    m.dwLength = sizeof m;
    ASSERT_TRUE(GlobalMemoryStatusEx(&m));
    EXPECT_GT(m.ullTotalPhys, 0u);
    EXPECT_LE(m.ullAvailPhys, m.ullTotalPhys);
    FakeMemoryFacts fake;
    fake.record.ullTotalPhys = 24ull << 30;
    ASSERT_TRUE(GlobalMemoryStatusEx(&m));
    EXPECT_EQ(m.ullTotalPhys, 24ull << 30);
    // The amounts come from the fake's record, but the size field still holds what the caller
    // needs for the next call.
    EXPECT_EQ(m.dwLength, sizeof m);
    fake.answers = false;
    EXPECT_FALSE(GlobalMemoryStatusEx(&m));
}

TEST_F(FactSourcesTest, HeadlessAdapterHasOnlyTheReferenceDevice)
{
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DCAPS8 caps{};
    // Without a display there is no hardware device, while the reference device below still
    // answers.
    EXPECT_EQ(d3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps), D3DERR_NOTAVAILABLE);
    ASSERT_EQ(d3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_REF, &caps), D3D_OK);
    EXPECT_EQ(caps.DeviceType, D3DDEVTYPE_REF);
    EXPECT_EQ(caps.MaxStreams, 16u);
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 1024u);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    {
        // The d3d object made before the fake sees its values at once, and so asks the current
        // source on each call instead of keeping what it found at creation.
        FakeAdapterFacts fake;
        fake.hal.maxStreams = 4;
        ASSERT_EQ(d3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps), D3D_OK);
        EXPECT_EQ(caps.MaxStreams, 4u);
        ASSERT_EQ(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), D3D_OK);
        EXPECT_EQ(mode.Width, 1280u);
    }
    d3d->Release();
}

// Fixture for collecting the Linux facts from files written under a scratch root, with a fixed
// amount of memory in place of the host's, so the expected texts do not depend on the machine.
class LinuxDxDiagFactsTest : public FactSourcesTest {
protected:
    void SetUp() override
    {
        FactSourcesTest::SetUp();
        memory = std::make_unique<FakeMemoryFacts>();
        memory->record.ullTotalPhys = 24ull << 30;
    }
    void TearDown() override
    {
        // Ended here, before the base fixture is taken down; left to the destructor, the fake
        // would outlive that step.
        memory.reset();
        FactSourcesTest::TearDown();
    }

    // Null both when the property is missing and when it is not text. The pointer leads into the
    // node, so the tree must outlive it.
    static const std::string* text(const DxDiagNode& node, const char* name)
    {
        const DxDiagValue* v = node.property(name);
        return v != nullptr && v->kind == DxDiagValue::Kind::Text ? &v->text : nullptr;
    }

    testsupport::ScratchDirectory scratch;
    std::unique_ptr<FakeMemoryFacts> memory;
};

// Four processors with the same model name; only the first has a vendor line, and the last block
// ends without a blank line.
const char* const kCpuInfo =
    "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz\n\n"
    "processor\t: 1\nmodel name\t: Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz\n\n"
    "processor\t: 2\nmodel name\t: Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz\n\n"
    "processor\t: 3\nmodel name\t: Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz\n";

TEST_F(LinuxDxDiagFactsTest, SystemTextsFromCpuInfoDmiAndMemory)
{
    scratch.write("proc/cpuinfo", kCpuInfo);
    scratch.write("sys/class/dmi/id/sys_vendor", "Ardent Works\n");
    // The surrounding spaces and the line end must be gone from the collected text, which is
    // expected as plain "AW-2800".
    scratch.write("sys/class/dmi/id/product_name", "  AW-2800  \n");
    DxDiagNode tree = LinuxDxDiagFacts(scratch.path()).collect();
    const DxDiagNode* system = tree.child("DxDiag_SystemInfo");
    ASSERT_NE(system, nullptr);
    ASSERT_NE(text(*system, "szProcessorEnglish"), nullptr);
    // The model name appears once, followed by the number of processor entries, here 4.
    EXPECT_EQ(*text(*system, "szProcessorEnglish"), "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz (4 CPUs)");
    ASSERT_NE(text(*system, "szSystemManufacturerEnglish"), nullptr);
    EXPECT_EQ(*text(*system, "szSystemManufacturerEnglish"), "Ardent Works");
    ASSERT_NE(text(*system, "szSystemModelEnglish"), nullptr);
    EXPECT_EQ(*text(*system, "szSystemModelEnglish"), "AW-2800");
    ASSERT_NE(text(*system, "szPhysicalMemoryEnglish"), nullptr);
    // 24 GiB divided by 1 MiB gives 24576.
    EXPECT_EQ(*text(*system, "szPhysicalMemoryEnglish"), "24576MB RAM");
    // Headless: no display, no display device.
    const DxDiagNode* displays = tree.child("DxDiag_DisplayDevices");
    ASSERT_NE(displays, nullptr);
    // The container itself is present and merely has no children, so a reader finds an empty list
    // and not a missing node.
    EXPECT_TRUE(displays->children.empty());
}

TEST_F(LinuxDxDiagFactsTest, WhatCannotBeReadIsMissing)
{
    // A processor entry without a model name, and no vendor or product files at all.
    scratch.write("proc/cpuinfo", "processor\t: 0\nfeatures\t: fp asimd\n");
    memory->answers = false;
    DxDiagNode tree = LinuxDxDiagFacts(scratch.path()).collect();
    const DxDiagNode* system = tree.child("DxDiag_SystemInfo");
    ASSERT_NE(system, nullptr);
    // Unknown facts are left out altogether instead of being stored as empty texts; the system
    // container still exists.
    EXPECT_TRUE(system->properties.empty());
}

TEST_F(LinuxDxDiagFactsTest, OneProcessorIsNotCounted)
{
    scratch.write("proc/cpuinfo", "processor\t: 0\nmodel name\t: AMD EPYC\n");
    // One byte more than 512 MiB is reported as 513, so the size is rounded up to whole megabytes.
    memory->record.ullTotalPhys = (512ull << 20) + 1;
    DxDiagNode tree = LinuxDxDiagFacts(scratch.path()).collect();
    const DxDiagNode* system = tree.child("DxDiag_SystemInfo");
    ASSERT_NE(text(*system, "szProcessorEnglish"), nullptr);
    // With a single processor the name stands alone, without a count in brackets.
    EXPECT_EQ(*text(*system, "szProcessorEnglish"), "AMD EPYC");
    EXPECT_EQ(*text(*system, "szPhysicalMemoryEnglish"), "513MB RAM");
}

}  // namespace
