#include "platform/facts/HostDisplay.h"

#include "platform/core/BackEnd.h"

namespace platform::facts {

bool hostHasDisplay() { return backend::display().available(); }

}  // namespace platform::facts
