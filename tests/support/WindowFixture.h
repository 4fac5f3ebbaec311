// Base fixture for tests of windows, devices and input: the platform
// fixture's controls plus an empty window registry and queue, default
// Direct3D adapter and no keys or controllers.
#pragma once

#include "tests/support/PlatformFixture.h"

namespace testsupport {

class WindowFixture : public PlatformFixture {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Puts the window, device and input stand-ins back to their start state.
void resetWindowControls();

}  // namespace testsupport
