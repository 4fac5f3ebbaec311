// One input state: per-direction and per-key flags (bytes holding 0 or 1)
// and the cursor movement gathered in the current frame.
#pragma once

#include <cstdint>

// Direction indexes of the direction flags.
enum InputDirection : int {
    DIR_UP = 0,
    DIR_DOWN = 1,
    DIR_LEFT = 2,
    DIR_RIGHT = 3,
};

// Key indexes of the key flags; indexes 11 to 127 are never set.
enum InputKey : int {
    KEY_ENTER = 0,
    KEY_SPACE = 1,
    KEY_CTRL = 2,
    KEY_S = 3,
    KEY_L = 4,
    KEY_C = 5,
    KEY_A = 6,
    KEY_T = 7,
    KEY_B = 8,
    KEY_V = 9,
    KEY_H = 10,
};

class InputSlot {
public:
    static constexpr int kDirections = 4;
    static constexpr int kKeys = 128;

    // Zeroes every field.
    void clear();

    // Changed in this frame (or, for a controller, beyond its threshold / down in this frame).
    std::uint8_t dirChanged[kDirections];
    std::uint8_t dirHeld[kDirections];
    // Set at release, cleared at press (a reader may clear it).
    std::uint8_t dirReleased[kDirections];
    // Set at press, cleared at release (a reader may clear it).
    std::uint8_t dirPressed[kDirections];
    std::uint8_t keyChanged[kKeys];
    std::uint8_t keyHeld[kKeys];
    std::uint8_t keyReleased[kKeys];
    std::uint8_t keyPressed[kKeys];
    double deltaX;
    double deltaY;
};
