// The pointer as the window messages leave it for the next frame: position in
// client pixels (equal to canvas pixels), the wheel delta and the button bytes.
// The event bytes, moved and the wheel last one frame; down and up stay.
#pragma once

#include <cstdint>

struct MouseState {
    int x;
    int y;
    int wheel;
    std::uint8_t leftEvent;
    std::uint8_t middleEvent;
    std::uint8_t rightEvent;
    std::uint8_t leftDown;
    std::uint8_t middleDown;
    std::uint8_t rightDown;
    std::uint8_t leftUp;
    std::uint8_t middleUp;
    std::uint8_t rightUp;
    std::uint8_t moved;

    // A click: the left event and the left up in one frame.
    bool leftClicked() const { return leftEvent != 0 && leftUp != 0; }
    bool rightClicked() const { return rightEvent != 0 && rightUp != 0; }
    // The end of a frame: the events, moved and the wheel.
    void clearFrameEvents()
    {
        moved = 0;
        leftEvent = 0;
        middleEvent = 0;
        rightEvent = 0;
        wheel = 0;
    }
};
