// Ids of the fifteen system motions in the game's motion-track list: they are
// defined at boot before any script adds its own, in this order.
#pragma once

enum SystemMotion : int {
    SYSMOTION_RESET_PARAM = 0,
    SYSMOTION_FADEIN_500MS = 1,
    SYSMOTION_FADEOUT_500MS = 2,
    SYSMOTION_TIME_WAIT_3000MS = 3,
    SYSMOTION_SHOW_0MS = 4,
    SYSMOTION_HIDE_0MS = 5,
    SYSMOTION_FADEIN_250MS = 6,
    SYSMOTION_FADEOUT_250MS = 7,
    SYSMOTION_SND_PLAY = 8,
    SYSMOTION_SND_LOOP_PLAY = 9,
    SYSMOTION_SND_STOP = 10,
    SYSMOTION_SND_PLAY_250MS = 11,
    SYSMOTION_SND_LOOP_PLAY_250MS = 12,
    SYSMOTION_SND_STOP_250MS = 13,
    SYSMOTION_SND_PLAY2 = 14,
    SYSTEM_MOTION_COUNT = 15,
};
