// The streamed sound channels of the game, by index.
#pragma once

enum SoundChannel : int {
    CHANNEL_BGM = 0,
    CHANNEL_VOICE = 1,
    CHANNEL_SE1 = 2,            // the effect channel that scripts name "SE1Lay"
    CHANNEL_SE2 = 3,            // the other effect channel
    CHANNEL_BACKLOG_VOICE = 4,  // the backlog's voice replay
    CHANNEL_COUNT = 8,          // 5 to 7 are never played
};

// The stream files that materialise a streamed file for a channel.
enum StreamFile : int {
    STREAM_FILE_VOICE = 0,
    STREAM_FILE_BACKLOG_VOICE = 1,
    STREAM_FILE_BGM = 2,
    STREAM_FILE_SE1 = 3,
    STREAM_FILE_SE2 = 4,
    STREAM_FILE_COUNT = 5,
};

enum SystemSound : int {
    SYSTEM_SOUND_OVER = 0,   // the pointer arrives on a button
    SYSTEM_SOUND_CLICK = 1,
    SYSTEM_SOUND_COUNT = 2,
};
