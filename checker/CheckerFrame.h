// The checker's application frame: its window options, and the worker
// thread's body that runs the checker's application object.
#pragma once

#include "platform/GameKit.h"

class CheckerFrame : public gamekit::ApplicationFrame {
public:
    ~CheckerFrame() override;
    // Builds the application object, runs its loop until the frame stops, destroys it.
    int runApplication() override;
    // The 640 x 480 window with the checker's caption, class, icon, style and grey background.
    int setWindowOptions(gamekit::WindowOptions* options) override;
};
