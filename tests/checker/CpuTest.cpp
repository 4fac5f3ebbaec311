// The processor: identification leaves, feature bits, brand and vendor, and
// the clock measured over a one-second sleep (the 32-bit difference).
#include "checker/SystemInfo.h"
#include "tests/checker/CheckerTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

using platform::facts::FakeProcessorFacts;

class CpuTest : public checkertest::CheckerFixture {};

// One machine and what SystemInfo must report for it. The clock is expected both as a whole number
// and with its fraction, as in 2793 and 2793.4.
struct CpuCase {
    // Becomes part of the test's name through the generator at the end of the table, so it must be
    // unique there and hold just letters, digits and underscores.
    const char* label;
    std::function<void(FakeProcessorFacts&)> arrange;
    unsigned long long hz;
    const char* name;
    unsigned clockMHz;
    double clock;
    // Sleeps of the measurement (none without a counter).
    size_t sleeps;
};

// GoogleTest finds this overload by the argument's type and prints the label where it would
// otherwise dump the struct's bytes.
void PrintTo(const CpuCase& c, std::ostream* os) { *os << c.label; }

// WithParamInterface adds the parameter alone, since the fixture already derives from the
// GoogleTest base class.
class CpuClockTest : public CpuTest, public ::testing::WithParamInterface<CpuCase> {};

TEST_P(CpuClockTest, NameAndClock)
{
    const CpuCase& c = GetParam();
    // Null leaves the default machine as it is; calling an empty std::function would throw. This
    // and the clock must be set before info is created, because its constructor already runs the
    // measurement.
    if (c.arrange) c.arrange(*processor);
    counterHz = c.hz;
    checker::SystemInfo info;
    EXPECT_STREQ(info.cpuName, c.name);
    EXPECT_EQ(info.cpuClockMHz, c.clockMHz);
    EXPECT_DOUBLE_EQ(info.cpuClock, c.clock);
    // An ASSERT, so that calls[0] below is not read from an empty list.
    ASSERT_EQ(sleeper->calls.size(), c.sleeps);
    if (c.sleeps == 1) {
        EXPECT_EQ(sleeper->calls[0].milliseconds, 1000u);
        EXPECT_EQ(sleeper->calls[0].alertable, TRUE);
        // One read before the sleep and one after it. A processor without a usable counter must
        // not be read at all.
        EXPECT_EQ(processor->counterReads, 2);
    } else {
        EXPECT_EQ(processor->counterReads, 0);
    }
}

const char* const kPentium = "Intel(R) Pentium(R) 4 CPU 2.80GHz - GenuineIntel";

// The name joins brand and vendor with " - " and becomes "UnKnown" when either is absent. A
// missing brand still leaves the clock measured, while a missing vendor also stops the
// measurement. In NoBrand the highest extended leaf, 0x80000001, lies below the brand leaves
// 0x80000002 to 0x80000004. NoCounter sets bits 0 and 23 but not bit 4. In WrapsAbove4294MHz the
// 205032704 ticks that remain give 205.032704 MHz.
INSTANTIATE_TEST_SUITE_P(
    Table, CpuClockTest,
    ::testing::Values(
        CpuCase{"At2800MHz", nullptr, 2800000000ull, kPentium, 2800, 2800.0, 1},
        CpuCase{"At2793MHz", nullptr, 2793400000ull, kPentium, 2793, 2793.4, 1},
        // 4.5 GHz does not fit the 32-bit difference: 4500000000 - 2^32.
        CpuCase{"WrapsAbove4294MHz", nullptr, 4500000000ull, kPentium, 205, 205.032704, 1},
        CpuCase{"NoBrand", [](FakeProcessorFacts& p) { p.setHighestExtendedLeaf(0x80000001); }, 2800000000ull,
                "UnKnown", 2800, 2800.0, 1},
        CpuCase{"EmptyBrand", [](FakeProcessorFacts& p) { p.setBrand(""); }, 2800000000ull, "UnKnown", 2800, 2800.0,
                1},
        CpuCase{"NoVendor", [](FakeProcessorFacts& p) { p.setVendor("", 0); }, 2800000000ull, "UnKnown", 0, 0.0, 0},
        CpuCase{"NoCounter", [](FakeProcessorFacts& p) { p.setSignature(0, 6, 8, 3, 1u << 0 | 1u << 23); },
                2800000000ull, kPentium, 0, 0.0, 0},
        CpuCase{"NoIdentification", [](FakeProcessorFacts& p) { p.identifies = false; }, 2800000000ull, "UnKnown", 0,
                0.0, 0},
        CpuCase{"AmdVendorOrder",
                [](FakeProcessorFacts& p) {
                    p.setVendor("AuthenticAMD");
                    p.setBrand("AMD Athlon(tm) XP 2500+");
                },
                1833000000ull, "AMD Athlon(tm) XP 2500+ - AuthenticAMD", 1833, 1833.0, 1}),
    [](const ::testing::TestParamInfo<CpuCase>& param) { return std::string(param.param.label); });

TEST_F(CpuTest, VendorTextIsEbxEdxEcx)
{
    // The values stand in the order EAX, EBX, ECX, EDX, each text low byte first. Joining them in
    // that order would give "GenuntelineI", so EDX has to come before ECX.
    processor->leaves[0] = {1, 0x756E6547, 0x6C65746E, 0x49656E69};  // "Genu", "ntel", "ineI"
    checker::SystemInfo info;
    EXPECT_STREQ(info.cpuVendor, "GenuineIntel");
}

TEST_F(CpuTest, SignatureFields)
{
    // From the lowest digit up, 0x2F29 holds stepping 9, model 2, family 0xF (15) and, in bits 12
    // and 13, type 2.
    processor->leaves[1] = {0x00002F29, 0, 0, 0};
    checker::SystemInfo info;
    EXPECT_EQ(info.cpuStepping, 9);
    EXPECT_EQ(info.cpuModel, 2);
    EXPECT_EQ(info.cpuFamily, 15);
    EXPECT_EQ(info.cpuType, 2);
}

struct FeatureCase {
    const char* label;
    DWORD basic;
    bool extendedLeaf;
    DWORD extended;
    checker::CpuFeatures expected;
};

void PrintTo(const FeatureCase& c, std::ostream* os) { *os << c.label; }

class CpuFeatureTest : public CpuTest, public ::testing::WithParamInterface<FeatureCase> {};

TEST_P(CpuFeatureTest, Bits)
{
    const FeatureCase& c = GetParam();
    processor->setSignature(0, 6, 0, 0, c.basic);
    // The brand leaves lie above the highest extended leaf set below, which is 0x80000001 at most,
    // so they are removed to keep the fake processor consistent.
    processor->leaves.erase(0x80000002);
    processor->leaves.erase(0x80000003);
    processor->leaves.erase(0x80000004);
    processor->setHighestExtendedLeaf(c.extendedLeaf ? 0x80000001 : 0);
    // Set even when the extended leaf is not offered, so that the last row of the table can show
    // that its bits are then ignored.
    processor->setExtendedFeatures(c.extended);
    checker::SystemInfo info;
    const checker::CpuFeatures& f = info.cpuFeatures;
    const checker::CpuFeatures& e = c.expected;
    EXPECT_EQ(f.fpu, e.fpu);
    EXPECT_EQ(f.tsc, e.tsc);
    EXPECT_EQ(f.cmov, e.cmov);
    EXPECT_EQ(f.cpuid, e.cpuid);
    EXPECT_EQ(f.mmx, e.mmx);
    EXPECT_EQ(f.mmxExtensions, e.mmxExtensions);
    EXPECT_EQ(f.sse, e.sse);
    EXPECT_EQ(f.threeDNow, e.threeDNow);
    EXPECT_EQ(f.threeDNowExtensions, e.threeDNowExtensions);
}

// The one is unsigned so that bit(31) gives 0x80000000; a signed one would turn negative there.
constexpr DWORD bit(int n) { return DWORD{1} << n; }

// The expected flags follow the order of the comparisons in the test, and cpuid is 1 throughout
// because the processor identifies itself. Basic bit 25 sets sse and, without an extended leaf,
// mmxExtensions too. Once that leaf exists, its bit 22 decides mmxExtensions instead, so bit 25
// alone then leaves it 0.
INSTANTIATE_TEST_SUITE_P(
    Table, CpuFeatureTest,
    ::testing::Values(
        FeatureCase{"None", 0, false, 0, {0, 0, 0, 1, 0, 0, 0, 0, 0}},
        FeatureCase{"Fpu", bit(0), false, 0, {1, 0, 0, 1, 0, 0, 0, 0, 0}},
        FeatureCase{"Tsc", bit(4), false, 0, {0, 1, 0, 1, 0, 0, 0, 0, 0}},
        FeatureCase{"Cmov", bit(15), false, 0, {0, 0, 1, 1, 0, 0, 0, 0, 0}},
        FeatureCase{"Mmx", bit(23), false, 0, {0, 0, 0, 1, 1, 0, 0, 0, 0}},
        FeatureCase{"SseInBothPlaces", bit(25), false, 0, {0, 0, 0, 1, 0, 1, 1, 0, 0}},
        FeatureCase{"ExtendedLeafReplacesTheFirstSsePlace", bit(25), true, 0, {0, 0, 0, 1, 0, 0, 1, 0, 0}},
        FeatureCase{"AmdMmxExtensions", 0, true, bit(22), {0, 0, 0, 1, 0, 1, 0, 0, 0}},
        FeatureCase{"ThreeDNow", 0, true, bit(31), {0, 0, 0, 1, 0, 0, 0, 1, 0}},
        FeatureCase{"ThreeDNowExtensions", 0, true, bit(30), {0, 0, 0, 1, 0, 0, 0, 0, 1}},
        FeatureCase{"ExtendedBitsNeedTheExtendedLeaf", 0, false, bit(22) | bit(30) | bit(31),
                    {0, 0, 0, 1, 0, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<FeatureCase>& param) { return std::string(param.param.label); });

TEST_F(CpuTest, NoIdentificationClearsEverything)
{
    processor->identifies = false;
    checker::SystemInfo info;
    EXPECT_EQ(info.cpuFeatures.cpuid, 0);
    EXPECT_EQ(info.cpuFeatures.tsc, 0);
    EXPECT_STREQ(info.cpuVendor, "");
    EXPECT_EQ(info.cpuFamily, 0);
}

TEST_F(CpuTest, ASecondQueryStartsAfresh)
{
    // The constructor has already made a full query, so the second one has real values to clear:
    // the name, the clock and the FPU flag that the default machine sets.
    checker::SystemInfo info;
    EXPECT_EQ(info.cpuClockMHz, 2800u);
    processor->identifies = false;
    info.queryCpu();
    EXPECT_STREQ(info.cpuName, "UnKnown");
    EXPECT_EQ(info.cpuClockMHz, 0u);
    EXPECT_EQ(info.cpuFeatures.fpu, 0);
}

}  // namespace
