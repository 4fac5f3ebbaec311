// The screens the controller runs, by mode. A mode without a screen runs
// nothing; modes 10 and 17 share the load screen.
#include "game/GameApplication.h"
#include "game/PlayScreen.h"

void GameApplication::installScreens()
{
    setScreen(SCREEN_GAME, &playScreen());
}
