/*
 * Runs a game driver in a scratch program directory for each test, and destroys it before the
 * window fixture beneath it is torn down.
 */
#include "tests/support/GameHarness.h"

namespace testsupport {

ProgramDirectory::ProgramDirectory()
{
    directory_.write("save/.keep", "");
    directory_.write("config/.keep", "");
}

GameHarness::GameHarness() : gamedriver::GameDriver(directory_.path()) {}

void GameFixture::SetUp()
{
    WindowFixture::SetUp();
    harness_ = std::make_unique<GameHarness>();
}

void GameFixture::TearDown()
{
    harness_.reset();
    WindowFixture::TearDown();
}

}  // namespace testsupport
