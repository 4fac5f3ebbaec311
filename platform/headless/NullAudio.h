// The headless audio output and its test controls. It plays only when a test
// advances it (platform::audio::advanceFrames); advancing stops at every
// position notification, signals it and waits until the refill threads have
// settled, so what happens after each notification is deterministic. The
// virtual clock moves with the frames played, without drift.
#pragma once

#include "platform/WinTypes.h"

#include <cstdint>
#include <vector>

namespace platform::audio {

// Output rate of the null output (44,100 frames per second until changed); it
// becomes the mixer's rate at once unless another output is open.
void setNullOutputRate(DWORD framesPerSecond);
// Records every frame the null output plays (interleaved left, right) until stopped.
void startCapture();
void stopCapture();
std::vector<std::int16_t> takeCapture();

}  // namespace platform::audio
