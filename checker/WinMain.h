// The checker's entry: the kit's initializer, the single-instance check
// (a second start brings the first checker forward and ends), the frame's
// run. Returns 0 in every case. In the checker's namespace: the game's entry
// has the same name, and the tests hold both programs.
#pragma once

#include "platform/WinTypes.h"

namespace checker {

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);

}  // namespace checker
