// The record of this machine from the host's own fact sources, headless (the
// test programs' clock is virtual, so the second of the clock measurement
// passes at once and the measured clock is meaningless here).
#include "checker/SystemInfo.h"
#include "platform/MessageBox.h"
#include "tests/support/PlatformFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class HostRecordTest : public testsupport::PlatformFixture {};

TEST_F(HostRecordTest, TrueAnswersInWindowsVocabulary)
{
    checker::SystemInfo info;
    EXPECT_EQ(info.osCode, 0);  // not a Windows the table knows
    EXPECT_STREQ(info.osDisplayName, "");
    EXPECT_NE(info.osVersion[0], '\0');
    EXPECT_STREQ(info.directXName, "DirectX8.1");
    EXPECT_STREQ(info.directXVersionText, "4.08.0001.0000");
    EXPECT_GT(info.totalPhysicalMemory(), 0u);

    ASSERT_EQ(info.checkDirectX(7, 0, 'a'), 0);
    EXPECT_TRUE(platform::msgbox::log().empty());
    EXPECT_EQ(info.adapter, 0);
    EXPECT_EQ(info.deviceType, D3DDEVTYPE_REF);  // no display, no HAL
    EXPECT_EQ(info.displayDeviceCount, 0u);
    EXPECT_STREQ(info.displayFormatName, "X8R8G8B8");
    const std::string memory = info.physicalMemoryText;
    ASSERT_GE(memory.size(), 7u);
    EXPECT_EQ(memory.substr(memory.size() - 6), "MB RAM");
    EXPECT_EQ(std::stoull(memory), (info.totalPhysicalMemory() + (1ull << 20) - 1) >> 20);
}

}  // namespace
