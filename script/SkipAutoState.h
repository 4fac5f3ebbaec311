// The values of the skip and the auto mode.
#pragma once

enum SkipAutoState : int {
    SKIP_AUTO_OFF = 0,
    SKIP_AUTO_ON = 1,
    SKIP_AUTO_STOPPING = 2,  // asked to stop; the game screen turns it off
};
