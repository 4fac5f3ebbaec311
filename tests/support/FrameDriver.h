// The frame driver the tests and the playthrough program share.
#pragma once

#include "tools/driver/FrameDriver.h"

namespace testsupport {
using gamedriver::FrameDriver;
}  // namespace testsupport
