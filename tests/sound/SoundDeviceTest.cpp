/*
 * Checks how a sound device turns a category's volume into an output level and how it keeps track
 * of the sounds registered with it. The volume tests store factors by category and compare
 * mapVolume with fixed levels between -9600 and 0. The lifetime tests use small sounds that count
 * their releases and take themselves off the device's list when released, so the list changes
 * while releaseAll or the destructor is still working through it. The device holds pointers to
 * these sounds, so a sound has to be off the list before it is destroyed.
 */
#include "platform/Headless.h"
#include "sound/SoundDevice.h"
#include "sound/SoundObject.h"

#include "tests/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <limits>
#include <vector>

namespace {

struct MapCase {
    const char* what;
    float master;
    int category;
    float factor;  // NaN: the category has no factor
    int volume;
    int expected;
};

void PrintTo(const MapCase& c, std::ostream* os) { *os << c.what; }

class MapVolume : public ::testing::TestWithParam<MapCase> {};

TEST_P(MapVolume, MapsAsTheFactorsAreStored)
{
    const MapCase& c = GetParam();
    SoundDevice device;
    device.masterVolume = c.master;
    // A NaN factor normally means no call, so mapVolume meets a category without a factor. The row
    // called "nan factor" is picked out by its text to store a real NaN; renamed, it would leave
    // the category unset.
    if (!std::isnan(c.factor) || std::string(c.what) == "nan factor") device.setCategoryVolume(c.category, c.factor);
    EXPECT_EQ(device.mapVolume(c.category, c.volume), c.expected) << c.what;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The levels fit scaling the distance above -9600 by master and factor: half master gives 9600 *
// 0.5 = 4800, so -4800. The float 0.9 lies just under 0.9, so 9600 * 0.9 falls short of 8640 and
// is cut to 8639, giving -961 and not -960. From -4000, 5600 * 0.9 is cut to 5039, giving -4561.
INSTANTIATE_TEST_SUITE_P(
    Table, MapVolume,
    ::testing::Values(MapCase{"0.9 of full", 1.0f, 2, 0.9f, 0, -961}, MapCase{"0.9 of -4000", 1.0f, 2, 0.9f, -4000, -4561},
                      MapCase{"0.9 of silence", 1.0f, 2, 0.9f, -9600, -9600},
                      MapCase{"no factor", 1.0f, 7, kNaN, -500, -500}, MapCase{"factor 1", 1.0f, 3, 1.0f, 0, 0},
                      MapCase{"factor 1 of -1234", 1.0f, 3, 1.0f, -1234, -1234},
                      MapCase{"half master", 0.5f, 7, kNaN, 0, -4800},
                      MapCase{"factor 0 is silence", 1.0f, 1, 0.0f, 0, -9600},
                      MapCase{"louder than full is clamped", 1.0f, 2, 5.0f, 0, 0},
                      MapCase{"below silence is clamped", 1.0f, 2, 1.0f, -20000, -9600},
                      MapCase{"nan factor", 1.0f, 2, kNaN, 0, -9600},
                      MapCase{"infinite factor", 1.0f, 2, kInf, 0, -9600},
                      MapCase{"negative factor", 1.0f, 2, -1.0f, 0, -9600}));

TEST(SoundDeviceTest, StartUpFactorsMapMusicAndVoice)
{
    SoundDevice device;
    device.setCategoryVolume(1, 0.9f);
    device.setCategoryVolume(2, 0.9f);
    device.setCategoryVolume(0, 0.9f);
    device.setCategoryVolume(3, 1.0f);
    EXPECT_EQ(device.mapVolume(2, 0), -961);
    EXPECT_EQ(device.mapVolume(3, 0), 0);
    device.setCategoryVolume(2, 1.0f);  // replaced, not added
    EXPECT_EQ(device.categoryVolumes.size(), 4u);
    EXPECT_EQ(device.mapVolume(2, 0), 0);
}

// Counts every release but unregisters only on the first, because the device pointer is cleared
// afterwards. A second release therefore shows in the count without touching the device.
class CountingSound : public SoundObject {
public:
    explicit CountingSound(SoundDevice* owner) : device(owner) {}
    void release() override
    {
        ++releases;
        if (device != nullptr) device->unregisterSound(this);
        device = nullptr;
    }
    SoundDevice* device;
    int releases = 0;
};

TEST(SoundDeviceTest, UnregisterOfAnAbsentSoundChangesNothing)
{
    SoundDevice device;
    CountingSound a(&device), b(&device);
    EXPECT_EQ(device.registerSound(&a), 1);
    EXPECT_EQ(device.unregisterSound(&b), 0);
    EXPECT_EQ(device.sounds.size(), 1u);
    EXPECT_EQ(device.unregisterSound(&a), 1);
    EXPECT_EQ(device.unregisterSound(&a), 0);
    EXPECT_TRUE(device.sounds.empty());
}

TEST(SoundDeviceTest, RegisterKeepsDuplicatesAndUnregisterRemovesTheFirst)
{
    SoundDevice device;
    CountingSound a(&device), b(&device);
    device.registerSound(&a);
    device.registerSound(&b);
    device.registerSound(&a);
    // The list is a, b, a at this point. Removing the first a leaves b, a, which the front and
    // back checks tell apart from a, b.
    EXPECT_EQ(device.unregisterSound(&a), 1);
    ASSERT_EQ(device.sounds.size(), 2u);
    EXPECT_EQ(device.sounds.front(), &b);
    EXPECT_EQ(device.sounds.back(), &a);
    // Locals are destroyed in reverse order and the device's destructor releases what is still
    // registered, so entries left here would point at dead sounds.
    device.sounds.clear();  // the sounds go before the device
}

TEST(SoundDeviceTest, ReleaseAllReleasesEachSoundOnceAndTheInterface)
{
    platform::setHeadless(true);
    SoundDevice device;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &device.directSound, nullptr), DS_OK);
    CountingSound a(&device), b(&device), c(&device);
    device.registerSound(&a);
    device.registerSound(&b);
    device.registerSound(&c);
    // Releasing b takes off one of its two entries, so releaseAll must not call it again for the
    // other.
    device.registerSound(&b);  // twice: still released once
    device.releaseAll();
    EXPECT_EQ(a.releases, 1);
    EXPECT_EQ(b.releases, 1);
    EXPECT_EQ(c.releases, 1);
    EXPECT_TRUE(device.sounds.empty());
    EXPECT_EQ(device.directSound, nullptr);
    device.releaseAll();  // nothing left to do
    EXPECT_EQ(a.releases, 1);
}

// A sound whose release also releases another registered sound (as a group would).
class GroupSound : public CountingSound {
public:
    GroupSound(SoundDevice* owner, CountingSound* other) : CountingSound(owner), member(other) {}
    void release() override
    {
        CountingSound::release();
        member->release();
    }
    CountingSound* member;
};

TEST(SoundDeviceTest, ReleaseAllSkipsSoundsReleasedByAnEarlierRelease)
{
    SoundDevice device;
    CountingSound member(&device);
    GroupSound group(&device, &member);
    // The group is registered ahead of its member so that the member is released through it. If
    // the member were taken first, the group would release it again and its count would reach 2.
    device.registerSound(&group);
    device.registerSound(&member);
    device.releaseAll();
    EXPECT_EQ(group.releases, 1);
    EXPECT_EQ(member.releases, 1);
    EXPECT_TRUE(device.sounds.empty());
}

TEST(SoundDeviceTest, DestructorReleasesWhatIsStillRegistered)
{
    // Declared outside the device's scope so that the count can still be read once the device is
    // gone.
    CountingSound a(nullptr);
    {
        SoundDevice device;
        a.device = &device;
        device.registerSound(&a);
    }
    EXPECT_EQ(a.releases, 1);
}

}  // namespace
