// The keyboard and every attached game controller, read through DirectInput
// once per frame into the flags of slots[0] that the screens and the script
// runner read. A manager whose set-up failed simply delivers no input.
#pragma once

#include "frame/InputSlot.h"
#include "platform/DirectInput8.h"

#include <vector>

class InputManager {
public:
    static constexpr int kSlots = 16;

    explicit InputManager(HWND window);
    ~InputManager();
    InputManager(const InputManager&) = delete;
    InputManager& operator=(const InputManager&) = delete;

    // Once per frame, before the screen reads slots[0].
    void poll();
    // Clears the changed flags of the directions and keys and both deltas in every slot.
    void clearFrameFlags();
    // Unacquires and releases every device and DirectInput.
    void releaseDevices();

    // Enumeration callback: creates and keeps each controller that can be created.
    static BOOL addController(const DIDEVICEINSTANCEA* instance, LPVOID context);
    // Object callback: gives every axis the range -1000 to 1000.
    static BOOL setAxisRange(const DIDEVICEOBJECTINSTANCEA* object, LPVOID context);

    InputSlot slots[kSlots];
    IDirectInput8A* directInput;
    IDirectInputDevice8A* keyboard;
    std::vector<IDirectInputDevice8A*> controllers;

private:
    bool setUp(HWND window);
    void pollKeyboard();
    void pollController(IDirectInputDevice8A* controller);
};
