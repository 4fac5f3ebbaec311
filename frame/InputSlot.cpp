/*
 * Resets an input slot to the idle state; the class has no initialisers, so an owner must call
 * this before the first read of the flags.
 */
#include "frame/InputSlot.h"

#include <cstring>

void InputSlot::clear()
{
    std::memset(dirChanged, 0, sizeof dirChanged);
    std::memset(dirHeld, 0, sizeof dirHeld);
    std::memset(dirReleased, 0, sizeof dirReleased);
    std::memset(dirPressed, 0, sizeof dirPressed);
    std::memset(keyChanged, 0, sizeof keyChanged);
    std::memset(keyHeld, 0, sizeof keyHeld);
    std::memset(keyReleased, 0, sizeof keyReleased);
    std::memset(keyPressed, 0, sizeof keyPressed);
    deltaX = 0.0;
    deltaY = 0.0;
}
