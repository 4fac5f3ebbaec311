/*
 * Builds the fake machine the checker's tests run on and turns logged message boxes into
 * comparable Shift-JIS values. SetUp() fills each fake with a default that lets the checks pass,
 * and a test then changes single facts before it creates the object under test. The fake sleeper
 * and processor are linked: sleeping moves the counter, so a clock can be measured without
 * waiting.
 */
#include "tests/checker/CheckerTestSupport.h"

#include "platform/ShiftJis.h"

#include <ostream>

namespace checkertest {

using platform::facts::DxDiagNode;
using platform::facts::DxDiagValue;

std::vector<Box> boxes()
{
    std::vector<Box> out;
    for (const auto& e : platform::msgbox::log()) {
        out.push_back(Box{platform::utf8ToSjis(e.text), platform::utf8ToSjis(e.caption), e.flags});
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, const Box& box)
{
    // The texts go back to UTF-8 to be readable, and std::dec restores the stream, which would
    // otherwise print later numbers in hexadecimal.
    return out << "{\"" << platform::sjisToUtf8(box.text) << "\", \"" << platform::sjisToUtf8(box.caption)
               << "\", 0x" << std::hex << box.flags << std::dec << "}";
}

void CheckerFixture::SetUp()
{
    PlatformFixture::SetUp();
    setup = std::make_unique<platform::facts::FakeSetupFacts>();
    setup->set(9, 0, 904);

    processor = std::make_unique<platform::facts::FakeProcessorFacts>();
    processor->setVendor("GenuineIntel");
    // The feature bits are FPU (0), time-stamp counter (4), CMOV (15), MMX (23) and SSE (25).
    // Without bit 4 no clock is measured.
    processor->setSignature(0, 15, 2, 9, 1u << 0 | 1u << 4 | 1u << 15 | 1u << 23 | 1u << 25);
    processor->setHighestExtendedLeaf(0x80000004);
    processor->setBrand("Intel(R) Pentium(R) 4 CPU 2.80GHz");
    processor->counter = 0xFFFF0000ull;  // the low half wraps during the second

    sleeper = std::make_unique<platform::facts::FakeSleepFacts>();
    // counterHz is read at each sleep, so a test may change it after SetUp(). Multiplying before
    // dividing keeps the fraction of a second: 10 ms at 2.8 GHz adds 28000000 ticks.
    sleeper->onSleep = [this](DWORD milliseconds) { processor->counter += counterHz * milliseconds / 1000; };

    dxdiag = std::make_unique<platform::facts::FakeDxDiagFacts>();
    DxDiagNode& system = dxdiag->tree.addChild("DxDiag_SystemInfo");
    system.set("szSystemManufacturerEnglish", DxDiagValue::ofText("Ardent Works"));
    system.set("szSystemModelEnglish", DxDiagValue::ofText("AW-2800"));
    system.set("szProcessorEnglish", DxDiagValue::ofText("Intel(R) Pentium(R) 4 CPU 2.80GHz"));
    system.set("szPhysicalMemoryEnglish", DxDiagValue::ofText("512MB RAM"));
    dxdiag->tree.addChild("DxDiag_DisplayDevices").addChild("0", fullDisplayDevice());

    adapterFacts = std::make_unique<platform::facts::FakeAdapterFacts>();

    memory = std::make_unique<platform::facts::FakeMemoryFacts>();
    memory->record.ullTotalPhys = 512ull << 20;
    memory->record.ullAvailPhys = 300ull << 20;
    memory->record.ullTotalPageFile = 1024ull << 20;
    memory->record.ullAvailPageFile = 700ull << 20;
    memory->record.ullTotalVirtual = 2048ull << 20;
    memory->record.ullAvailVirtual = 2000ull << 20;
}

void CheckerFixture::TearDown()
{
    // The fakes go in reverse order of creation, so the sleeper, whose callback changes the
    // processor's counter, goes before the processor.
    memory.reset();
    adapterFacts.reset();
    dxdiag.reset();
    sleeper.reset();
    processor.reset();
    setup.reset();
    PlatformFixture::TearDown();
}

DxDiagNode CheckerFixture::fullDisplayDevice()
{
    DxDiagNode device;
    device.set("szChipType", DxDiagValue::ofText("Kestrel 3D"));
    device.set("szDisplayMemoryLocalized", DxDiagValue::ofText("64.0 MB"));
    device.set("szDDIVersionEnglish", DxDiagValue::ofText("9 (or higher)"));
    device.set("dwDDIVersion", DxDiagValue::ofNumber(9));
    device.set("szDeviceIdentifier", DxDiagValue::ofText("{D7B71EE2-1234-11CF-5678-0000ABCDEF01}"));
    device.set("szDriverVersion", DxDiagValue::ofText("6.14.0010.6255"));
    device.set("b3DAccelerationEnabled", DxDiagValue::ofFlag(true));
    device.set("b3DAccelerationExists", DxDiagValue::ofFlag(true));
    device.set("bAGPEnabled", DxDiagValue::ofFlag(true));
    device.set("bAGPExists", DxDiagValue::ofFlag(true));
    device.set("bAGPExistenceValid", DxDiagValue::ofFlag(true));
    return device;
}

}  // namespace checkertest
