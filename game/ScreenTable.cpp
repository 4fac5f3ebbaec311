// The screens the controller runs, by mode. A mode without a screen runs
// nothing; modes 10 and 17 share the load screen.
#include "game/GameApplication.h"

void GameApplication::installScreens() {}
