// The choice of back end: the desktop over SDL, or headless (no display, no
// sound card, deterministic clocks, scripted input and message boxes).
#pragma once

namespace platform {

// Chooses the back end for the rest of the run (tests and tools choose before
// they open anything). Without a choice, DRESMUL_HEADLESS decides at the first
// use: set to a non-empty value other than "0" it chooses headless.
void setHeadless(bool on);

}  // namespace platform
