// The game driver on a program directory of its own (a scratch directory
// with save/ and config/), for tests: use inside a WindowFixture (GameFixture
// below), which gives headless mode and the virtual clock.
#pragma once

#include "tests/support/FrameDriver.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/WindowFixture.h"
#include "tools/driver/GameDriver.h"

#include <memory>
#include <string>

namespace testsupport {

using gamedriver::DrawnFrame;
using gamedriver::DrawnLayer;
using gamedriver::restartApplication;
using gamedriver::ScriptLineRecord;
using gamedriver::SoundCallRecord;

// The scratch program directory, made before the driver that runs on it.
class ProgramDirectory {
protected:
    ProgramDirectory();
    ScratchDirectory directory_;
};

class GameHarness : private ProgramDirectory, public gamedriver::GameDriver {
public:
    GameHarness();
    // The program directory (the current directory while the harness lives).
    const ScratchDirectory& directory() const { return directory_; }
};

// A window fixture with a game harness made after the platform's reset.
class GameFixture : public WindowFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    GameHarness& harness() { return *harness_; }
    GameApplication& game() { return application; }

private:
    std::unique_ptr<GameHarness> harness_;
};

}  // namespace testsupport
