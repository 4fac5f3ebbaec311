// The state shared by the script engine and the screens: zero at the start
// and reachable as the one live session.
#include "script/GameSession.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks that a new session starts zeroed, including the raw bytes of its game state and system
// data, and that construction and registration are separate steps. A session becomes current
// through setCurrent, and its destruction leaves no current session.
TEST(GameSessionTest, EveryMemberStartsAtZero)
{
    auto session = std::make_unique<GameSession>();
    EXPECT_EQ(session->screenMode, 0);
    EXPECT_EQ(session->screenStep, 0);
    EXPECT_EQ(session->skipState, SKIP_AUTO_OFF);
    EXPECT_EQ(session->autoState, SKIP_AUTO_OFF);
    EXPECT_EQ(session->variables, nullptr);
    EXPECT_EQ(session->backlogCounter, nullptr);
    EXPECT_EQ(session->gameLayers, nullptr);
    EXPECT_EQ(session->messageFont, nullptr);
    EXPECT_TRUE(session->scriptStack.empty());
    EXPECT_TRUE(session->fontFaces.empty());
    EXPECT_EQ(session->mouse.x, 0);
    EXPECT_EQ(session->mouse.leftUp, 0);
    // Reading bytes covers members not named here and padding too; a member with a nonzero default
    // fails with its offset.
    const auto* state = reinterpret_cast<const unsigned char*>(&session->gameState);
    for (size_t i = 0; i < sizeof(GameStateBlock); ++i) ASSERT_EQ(state[i], 0) << i;
    const auto* settings = reinterpret_cast<const unsigned char*>(&session->systemData);
    for (size_t i = 0; i < sizeof(SystemDataBlock); ++i) ASSERT_EQ(settings[i], 0) << i;
    for (int letter : session->radioLetters) EXPECT_EQ(letter, 0);
    EXPECT_EQ(session->backlog.marks[99], 0);
    EXPECT_EQ(session->soundDevice.directSound, nullptr);
}

TEST(GameSessionTest, ARegisteredSessionIsTheCurrentOneUntilItGoes)
{
    // The current session is process-wide, so the earlier pointer is kept and put back at the end
    // for later tests.
    GameSession* before = GameSession::current();
    {
        auto session = std::make_unique<GameSession>();
        EXPECT_EQ(GameSession::current(), before);
        GameSession::setCurrent(session.get());
        EXPECT_EQ(GameSession::current(), session.get());
    }
    // Destruction sets the pointer to null; it does not bring back the session registered before.
    EXPECT_EQ(GameSession::current(), nullptr);
    GameSession::setCurrent(before);
}

}  // namespace
