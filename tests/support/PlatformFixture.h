// Base fixture: virtual clock on, fault registry, message-box log and answers cleared.
#pragma once

#include <gtest/gtest.h>

namespace testsupport {

class PlatformFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace testsupport
