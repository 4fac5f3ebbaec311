/*
 * Tells whether a window can be shown, by trying to start the display.
 */
#include "platform/facts/HostDisplay.h"

#include "platform/Headless.h"
#include "platform/SdlDisplay.h"

namespace platform::facts {

// Headless mode is tested first, so the display is not started there.
bool hostHasDisplay() { return !isHeadless() && display::start(); }

}  // namespace platform::facts
