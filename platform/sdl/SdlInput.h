// The desktop side of the input devices over SDL2: the keyboard state and
// the attached game controllers. Used only when not headless.
#pragma once

#include "platform/WinTypes.h"

#include <string>

namespace platform::sdlinput {

constexpr int kAxes = 6;      // X, Y, Z, Rx, Ry, Rz
constexpr int kButtons = 32;

// The 256 key bytes by DirectInput scan code (0x80 = down).
void readKeyboard(BYTE keys[256]);

// Opens every attached controller again and returns how many there are.
int enumerateControllers();
struct ControllerShape {
    std::string name;
    int axes = 0;
    int buttons = 0;
    bool gamepad = false;
};
ControllerShape controllerShape(int index);
// Positions -1..1 of the axes, button states and the first hat in hundredths
// of a degree (0xFFFFFFFF centred); false when the controller is gone.
bool readController(int index, double axes[kAxes], BYTE buttons[kButtons], DWORD* pov);
void updateControllers();

}  // namespace platform::sdlinput
