// The fifteen system motions: their ids, names and keys in table order.
#include "game/SystemMotions.h"

#include "graphics/MotionParameter.h"
#include "graphics/MotionTrack.h"
#include "graphics/MotionTrackList.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// The parameter is held by name and turned into its number by findMotionParameter at the
// comparison, so the table never repeats the numbers that the tracks store.
struct NamedKey {
    int step;
    const char* parameter;
    double value;
};

// The id is checked both ways: findTrack(name) must return it, and track(id) must give a track
// that carries it. The keys are compared by position, so their order within one step counts too.
struct MotionRow {
    int id;
    const char* name;
    std::vector<NamedKey> keys;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MotionRow. Without it a failing row would be printed as raw bytes.
void PrintTo(const MotionRow& row, std::ostream* os) { *os << row.name; }

// The rows cover ids 1 to 14; sysResetParam has a test of its own below. Row 11 opens with VVOL
// and has ten keys, while row 12 has a STEPTIME key in front and so eleven. A key added at the
// front of a track shifts all the later ones and must be added here at the same place.
const MotionRow kRows[] = {
    {1, "sysFadein_500ms",
     {{0, "STEPTIME", 1}, {0, "A", 0}, {0, "AMAX", 1}, {0, "AMIN", 0}, {0, "VA", 0}, {10, "VA", 0.004}, {20, "END", 1}}},
    {2, "sysFadeout_500ms",
     {{0, "STEPTIME", 1}, {0, "A", 1}, {0, "AMAX", 1}, {0, "AMIN", 0}, {0, "VA", 0}, {10, "VA", -0.004}, {20, "END", 1}}},
    {3, "sysTimeWait_3000ms", {{0, "STEPTIME", 1}, {0, "WAIT", 3}, {10, "A", 1}, {20, "END", 1}}},
    {4, "sysShow_0ms", {{0, "STEPTIME", 1}, {0, "A", 1}, {0, "VA", 0}, {10, "END", 1}}},
    {5, "sysHide_0ms", {{0, "STEPTIME", 1}, {0, "A", 0}, {0, "VA", 0}, {10, "END", 1}}},
    {6, "sysFadein_250ms",
     {{0, "STEPTIME", 1}, {0, "A", 0}, {0, "AMAX", 1}, {0, "AMIN", 0}, {0, "VA", 0}, {10, "VA", 0.03}, {20, "END", 1}}},
    {7, "sysFadeout_250ms",
     {{0, "STEPTIME", 1}, {0, "A", 1}, {0, "AMAX", 1}, {0, "AMIN", 0}, {0, "VA", 0}, {10, "VA", -0.03}, {20, "END", 1}}},
    {8, "sysSndPlay",
     {{0, "REALTIME", 1}, {0, "X", 0}, {0, "Y", 0}, {0, "Z", 1}, {0, "VOL", 1}, {0, "PLAY", 1}, {10, "END", 1}}},
    {9, "sysSndLoopPlay",
     {{0, "REALTIME", 1}, {0, "X", 0}, {0, "Y", 0}, {0, "Z", 1}, {0, "VOL", 1}, {0, "PLAY", -1}, {10, "END", 1}}},
    {10, "sysSndStop",
     {{0, "REALTIME", 1}, {0, "X", 0}, {0, "Y", 0}, {0, "Z", 1}, {0, "VOL", 0}, {0, "STOP", 1}, {10, "END", 1}}},
    {11, "sysSndPlay_250ms",
     {{0, "VVOL", 0}, {0, "VOLMAX", 1}, {0, "VOLMIN", 0}, {0, "X", 0}, {0, "Y", 0}, {0, "Z", 1}, {0, "VOL", 0},
      {0, "PLAY", 1}, {10, "VVOL", 0.008}, {20, "END", 1}}},
    {12, "sysSndLoopPlay_250ms",
     {{0, "STEPTIME", 1}, {0, "VVOL", 0}, {0, "VOLMAX", 1}, {0, "VOLMIN", 0}, {0, "X", 0}, {0, "Y", 0}, {0, "Z", 1},
      {0, "VOL", 0}, {0, "PLAY", -1}, {10, "VVOL", 0.008}, {20, "END", 1}}},
    {13, "sysSndStop_250ms",
     {{0, "STEPTIME", 1}, {0, "VVOL", 0}, {0, "VOLMAX", 1}, {0, "VOLMIN", 0}, {0, "X", 0}, {0, "Y", 0}, {0, "Z", 1},
      {0, "VOL", 1}, {10, "VVOL", -0.008}, {15, "STOP", 1}, {20, "END", 1}}},
    {14, "sysSndPlay2",
     {{0, "REALTIME", 1}, {0, "X", 0}, {0, "Y", 0}, {0, "Z", 1}, {0, "VOL", 1}, {0, "STOP", 1}, {5, "PLAY", 1},
      {10, "END", 1}}},
};

class SystemMotionTest : public ::testing::TestWithParam<MotionRow> {};

TEST_P(SystemMotionTest, HasItsIdAndKeysInOrder)
{
    const MotionRow& row = GetParam();
    MotionTrackList list;
    defineSystemMotions(list);
    // The total catches a system motion added without a row here, which the lookups by row would
    // not notice.
    ASSERT_EQ(list.count(), SYSTEM_MOTION_COUNT);
    EXPECT_EQ(list.findTrack(row.name), row.id);
    const MotionTrack* track = list.track(row.id);
    // The lines below read through the pointer, so a missing track has to end the test here.
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->id, row.id);
    // The sizes must agree before the loop: a shorter track would be read past its end, and extra
    // keys in a longer one would go unseen.
    ASSERT_EQ(track->keys.size(), row.keys.size());
    for (size_t i = 0; i < row.keys.size(); ++i) {
        EXPECT_EQ(track->keys[i].step, row.keys[i].step) << i;
        EXPECT_EQ(track->keys[i].parameter, findMotionParameter(row.keys[i].parameter)) << i;
        // The comparison is exact, with no tolerance, so a rate such as 0.004 must be the same
        // double in the table and in the track.
        EXPECT_EQ(track->keys[i].value, row.keys[i].value) << i;
    }
}

// The motion's name becomes the test's name, so it must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Motions, SystemMotionTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<MotionRow>& info) { return std::string(info.param.name); });

TEST(SystemMotions, ResetSetsTheListedParametersToZeroInRealTime)
{
    const char* const reset[] = {"X",  "Y",  "Z",  "VX",  "VY",  "VZ",  "AX",  "AY",    "AZ",    "RX",   "RY",
                                 "RZ", "RVX", "RVY", "RVZ", "W",   "H",   "VW",  "VH",    "AW",    "AH",   "RW",
                                 "RH", "RVW", "RVH", "T",   "VT",  "AT",  "RT",  "RVT",   "A",     "R",    "G",
                                 "B",  "VA",  "VR",  "VG",  "VB",  "AA",  "AR",  "AG",    "AB",    "RA",   "RR",
                                 "RG", "RB",  "RVA", "RVR", "RVG", "RVB", "INDEX", "ALIGNX", "ALIGNY"};
    MotionTrackList list;
    defineSystemMotions(list);
    EXPECT_EQ(list.findTrack("sysResetParam"), SYSMOTION_RESET_PARAM);
    const MotionTrack* track = list.track(SYSMOTION_RESET_PARAM);
    // The list has 53 names, and the leading MOTION_REALTIME key makes 54. The assertion also
    // keeps the loop inside the track.
    ASSERT_EQ(track->keys.size(), 1 + std::size(reset));
    EXPECT_EQ(track->keys[0].parameter, MOTION_REALTIME);
    EXPECT_EQ(track->keys[0].value, 1);
    for (size_t i = 0; i < std::size(reset); ++i) {
        // Key 0 is the time mode, so name i of the list is matched with key i + 1; "X" is key 1
        // and "ALIGNY" is key 53.
        EXPECT_EQ(track->keys[i + 1].step, 0);
        EXPECT_EQ(track->keys[i + 1].parameter, findMotionParameter(reset[i])) << reset[i];
        EXPECT_EQ(track->keys[i + 1].value, 0) << reset[i];
    }
}

TEST(SystemMotions, ScriptTracksFollowThem)
{
    MotionTrackList list;
    defineSystemMotions(list);
    list.createTrack("mine");
    // Ids count up from zero, so the first track created after the system motions gets their count
    // as its id.
    EXPECT_EQ(list.findTrack("mine"), SYSTEM_MOTION_COUNT);
    EXPECT_EQ(list.findTrack("sysShow_0ms"), SYSMOTION_SHOW_0MS);
    EXPECT_EQ(list.findTrack("sysSndPlay2"), SYSMOTION_SND_PLAY2);
}

}  // namespace
