// The screens the controller runs, by mode. A mode without a screen runs
// nothing; modes 10 and 17 share the load screen.
#include "game/BootScreen.h"
#include "game/GameApplication.h"
#include "game/PictureSequenceScreen.h"
#include "game/TitleScreen.h"

void GameApplication::installScreens()
{
    setBootSequence(&bootScreen());
    setScreen(SCREEN_LOGO, &logoScreen());
    setScreen(SCREEN_ATTENTION, &attentionScreen());
    setScreen(SCREEN_TITLE, &titleScreen());
}
