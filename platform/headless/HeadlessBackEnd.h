// The headless back end: no display (windows are records only and the
// foreground moves at once), scripted input, a null audio output that plays
// when a test advances it, and message boxes answered from a script.
#pragma once

#include "platform/core/BackEnd.h"

namespace platform::headless {

backend::Display& display();
backend::AudioOutput& audioOutput();
backend::InputSource& input();
backend::MessageBoxHost& messageBox();

}  // namespace platform::headless
