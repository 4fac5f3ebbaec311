// The game screen as far as the story goes: its two layer sets (the scripts'
// layers and the ten bar layers, all hidden until the scripts show the bar),
// the top-level script of a new game on the script stack, one update of every
// context per frame, and the end of play back to the title. The bar, the keys
// and the hidden message window are not part of it.
#pragma once

#include "game/GameScreen.h"

GameScreen& playScreen();
