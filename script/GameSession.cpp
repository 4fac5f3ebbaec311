/*
 * Keeps the pointer to the registered session, without owning it; a registered session unregisters
 * itself on destruction.
 */
#include "script/GameSession.h"

namespace {

GameSession* liveSession = nullptr;

}  // namespace

GameSession::~GameSession()
{
    if (liveSession == this) liveSession = nullptr;
}

GameSession* GameSession::current()
{
    return liveSession;
}

void GameSession::setCurrent(GameSession* session)
{
    liveSession = session;
}
