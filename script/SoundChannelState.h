// The saved state of one script-controlled sound channel, as stored in the
// game-state block and in every save file.
#pragma once

#include <cstddef>
#include <cstdint>

struct SoundChannelState {
    char file[64];          // the sound file last loaded into the channel
    std::int32_t playing;   // 1 while the channel was told to play
    std::int32_t loop;      // 1 for a looping play
};

static_assert(sizeof(SoundChannelState) == 72);
static_assert(offsetof(SoundChannelState, file) == 0);
static_assert(offsetof(SoundChannelState, playing) == 64);
static_assert(offsetof(SoundChannelState, loop) == 68);
