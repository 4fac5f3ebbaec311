// Whether the host has a display the program can show its window on.
#pragma once

namespace platform::facts {

// False in headless mode and when no display can be opened.
bool hostHasDisplay();

}  // namespace platform::facts
