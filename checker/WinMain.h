// The checker's entry: the kit's initializer, the single-instance check
// (a second start brings the first checker forward and ends), the frame's
// run. Returns 0 in every case.
#pragma once

#include "platform/WinTypes.h"

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);
