// Between the kit's parts. Not for own code.
#pragma once

#include "platform/WinTypes.h"

namespace gamekit {
class ApplicationFrame;
}

namespace gamekit::internal {

// The frame's window once made (null again when it is gone).
void setFrameWindow(ApplicationFrame* frame, HWND window);

// Answers the raise requests waiting for this instance (on the window's thread).
void answerRaiseRequests();

}  // namespace gamekit::internal
