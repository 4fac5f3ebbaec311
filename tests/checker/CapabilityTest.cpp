// The Direct3D test of the DirectX check: the HAL first, then the reference
// device, the stream rule with its message, the adapter's display mode.
#include "checker/SystemInfo.h"
#include "platform/FaultRegistry.h"
#include "tests/checker/CheckerTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using checkertest::Box;
using checkertest::errorBox;
namespace sjis = checkertest::sjis;

// Runs checkDirectX and checkCaps of SystemInfo against adapter facts that each test sets before
// the call. An accepted device gives 0 and leaves its type and adapter in the object; a failure
// gives 2 and leaves them at -1. Message boxes and capability queries are recorded outside the
// object, so the tests can compare both their content and their order. The facts must be in place
// first, since checkDirectX does its queries during the call.
class CapabilityTest : public checkertest::CheckerFixture {};

struct CapsCase {
    const char* label;
    HRESULT halResult;
    DWORD halStreams;
    HRESULT referenceResult;
    DWORD referenceStreams;
    std::vector<Box> expected;
    int result;
    int deviceType;
    std::vector<D3DDEVTYPE> queries;
};

// GoogleTest finds this by argument-dependent lookup and prints the label in place of the raw
// bytes of the case.
void PrintTo(const CapsCase& c, std::ostream* os) { *os << c.label; }

class CapabilitySequenceTest : public CapabilityTest, public ::testing::WithParamInterface<CapsCase> {};

TEST_P(CapabilitySequenceTest, BoxesInOrderAndTheDeviceType)
{
    const CapsCase& c = GetParam();
    adapterFacts->hal = {c.halResult, c.halStreams};
    adapterFacts->reference = {c.referenceResult, c.referenceStreams};
    checker::SystemInfo info;
    EXPECT_EQ(info.checkDirectX(7, 0, 'a'), c.result);
    EXPECT_EQ(checkertest::boxes(), c.expected);
    EXPECT_EQ(info.deviceType, c.deviceType);
    // The adapter number is set on success; after a failure it still holds its starting value of
    // -1.
    EXPECT_EQ(info.adapter, c.result == 0 ? 0 : -1);
    EXPECT_EQ(adapterFacts->capsQueries, c.queries);
    if (c.result == 0) {
        EXPECT_EQ(static_cast<int>(info.deviceCaps.DeviceType), c.deviceType);
        EXPECT_EQ(info.displayMode.width, 1280);
    } else {
        EXPECT_EQ(info.displayMode.width, 0);
    }
}

const HRESULT kNotAvailable = D3DERR_NOTAVAILABLE;
const Box kStreams = errorBox(sjis::kNoStreams);
const Box kDeviceCheck{sjis::kDeviceCheck, checkertest::kEFailCaption, MB_OK};
const std::vector<D3DDEVTYPE> kHalOnly{D3DDEVTYPE_HAL};
const std::vector<D3DDEVTYPE> kBoth{D3DDEVTYPE_HAL, D3DDEVTYPE_REF};

// A failed query hides the stream count: NoHal reports 16 streams with an error, so it shows no
// stream box and goes on to the reference device. A successful query with 0 streams does show the
// box. NeitherHasStreams therefore collects two stream boxes, one per device, then the device box,
// and returns 2.
INSTANTIATE_TEST_SUITE_P(
    Table, CapabilitySequenceTest,
    ::testing::Values(CapsCase{"Hal", D3D_OK, 16, D3D_OK, 16, {}, 0, D3DDEVTYPE_HAL, kHalOnly},
                      CapsCase{"HalWithoutStreams", D3D_OK, 0, D3D_OK, 16, {kStreams}, 0, D3DDEVTYPE_REF, kBoth},
                      CapsCase{"NoHal", kNotAvailable, 16, D3D_OK, 1, {}, 0, D3DDEVTYPE_REF, kBoth},
                      CapsCase{"NeitherHasStreams", D3D_OK, 0, D3D_OK, 0, {kStreams, kStreams, kDeviceCheck}, 2, -1,
                               kBoth},
                      CapsCase{"NeitherAnswers", kNotAvailable, 16, kNotAvailable, 16, {kDeviceCheck}, 2, -1, kBoth},
                      CapsCase{"HalWithoutStreamsNoReference", D3D_OK, 0, kNotAvailable, 16, {kStreams, kDeviceCheck},
                               2, -1, kBoth}),
    [](const ::testing::TestParamInfo<CapsCase>& param) { return std::string(param.param.label); });

TEST_F(CapabilityTest, CheckCapsRejectsOnlyZeroStreams)
{
    checker::SystemInfo info;
    D3DCAPS8 caps{};
    caps.MaxStreams = 1;
    EXPECT_EQ(info.checkCaps(&caps), S_OK);
    EXPECT_TRUE(checkertest::boxes().empty());
    caps.MaxStreams = 0;
    EXPECT_EQ(info.checkCaps(&caps), E_FAIL);
    // A null pointer is answered like a record with zero streams, including the box, which is why
    // two boxes are expected below.
    EXPECT_EQ(info.checkCaps(nullptr), E_FAIL);
    EXPECT_EQ(checkertest::boxes(), (std::vector<Box>{kStreams, kStreams}));
}

TEST_F(CapabilityTest, DisplayModeAndItsFormatName)
{
    adapterFacts->mode = D3DDISPLAYMODE{1920, 1080, 75, D3DFMT_R5G6B5};
    checker::SystemInfo info;
    ASSERT_EQ(info.checkDirectX(7, 0, 'a'), 0);
    EXPECT_EQ(info.displayMode.width, 1920);
    EXPECT_EQ(info.displayMode.height, 1080);
    EXPECT_EQ(info.displayMode.refreshRate, 75);
    EXPECT_EQ(info.displayMode.format, static_cast<int>(D3DFMT_R5G6B5));
    EXPECT_STREQ(info.displayFormatName, "R5G6B5");
}

// The display mode is information and not a condition: when its query fails, the accepted device
// stays, the mode stays zeroed and no box appears.
TEST_F(CapabilityTest, AFailedModeQueryStillPasses)
{
    adapterFacts->modeResult = D3DERR_INVALIDCALL;
    checker::SystemInfo info;
    EXPECT_EQ(info.checkDirectX(7, 0, 'a'), 0);
    EXPECT_EQ(info.adapter, 0);
    EXPECT_EQ(info.deviceType, D3DDEVTYPE_HAL);
    EXPECT_EQ(info.displayMode.width, 0);
    EXPECT_STREQ(info.displayFormatName, "");
    EXPECT_TRUE(checkertest::boxes().empty());
}

TEST_F(CapabilityTest, NoDirect3DObject)
{
    platform::faults::failAlways("Direct3DCreate8");
    checker::SystemInfo info;
    EXPECT_EQ(info.checkDirectX(7, 0, 'a'), 2);
    EXPECT_EQ(checkertest::boxes(), (std::vector<Box>{{sjis::kDirect3DCreate, sjis::kErrorCaption, MB_ICONERROR}}));
    // Without the Direct3D object the check ends before it asks for the capabilities of a device.
    EXPECT_TRUE(adapterFacts->capsQueries.empty());
    EXPECT_EQ(info.deviceType, -1);
}

}  // namespace
