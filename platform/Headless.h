// The headless switch: no display, no sound card, deterministic clocks.
#pragma once

namespace platform {

// Headless mode is on when set here, or when the environment variable
// DRESMUL_HEADLESS is set to a non-empty value other than "0" at the first query.
bool isHeadless();
void setHeadless(bool on);

}  // namespace platform
