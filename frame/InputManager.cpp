/*
 * Turns raw DirectInput device state into flags and movement for one frame. The constructor opens
 * the devices; each poll then clears the last frame's results, reads the keyboard and merges the
 * controllers into the same slot. The keyboard maintains held, pressed and released by comparing
 * with the previous state, while controllers touch only the changed flags and the deltas. A failed
 * set-up leaves no devices, so polling then has nothing to read.
 */
#include "frame/InputManager.h"

#include "platform/WindowServices.h"

namespace {

// Key indexes and the scan codes that feed them (two for Enter and Ctrl).
struct KeySource {
    int index;
    BYTE first;
    BYTE second;
};

// A second code of 0 means there is no alternative key, and pollKeyboard then skips the second
// test.
constexpr KeySource kKeySources[] = {
    {KEY_ENTER, DIK_RETURN, DIK_NUMPADENTER},
    {KEY_SPACE, DIK_SPACE, 0},
    {KEY_CTRL, DIK_LCONTROL, DIK_RCONTROL},
    {KEY_S, DIK_S, 0},
    {KEY_L, DIK_L, 0},
    {KEY_C, DIK_C, 0},
    {KEY_A, DIK_A, 0},
    {KEY_T, DIK_T, 0},
    {KEY_B, DIK_B, 0},
    {KEY_V, DIK_V, 0},
    {KEY_H, DIK_H, 0},
};

constexpr BYTE kDirectionSources[InputSlot::kDirections] = {DIK_UP, DIK_DOWN, DIK_LEFT, DIK_RIGHT};

constexpr LONG kAxisThreshold = 200;
constexpr LONG kAxisFull = 800;

// Only a transition alters held, pressed and released. For a key down over three frames, changed
// is set in the first alone, provided the caller clears it each frame, and a pressed flag that a
// reader clears stays clear until the next press.
void updateFlags(std::uint8_t& changed, std::uint8_t& held, std::uint8_t& released, std::uint8_t& pressed, bool down)
{
    if (static_cast<std::uint8_t>(down) != held) changed = 1;
    if (!held && down) {
        released = 0;
        pressed = 1;
        held = 1;
    } else if (held && !down) {
        released = 1;
        pressed = 0;
        held = 0;
    }
}

// Movement of one axis: nothing in the dead zone, full beyond 800, linear between.
double axisMovement(LONG v)
{
    if (v <= -kAxisFull) return -1.0;
    if (v >= kAxisFull) return 1.0;
    if (v >= -kAxisThreshold && v <= kAxisThreshold) return 0.0;
    // 600 is the span 800 - 200, so movement grows from 0 at the threshold without a jump: -350
    // gives -150 / 600 = -0.25, and 500 gives 300 / 600 = 0.5.
    if (v < 0) return static_cast<double>(v + kAxisThreshold) / 600.0;
    return static_cast<double>(v - kAxisThreshold) / 600.0;
}


}  // namespace

InputManager::InputManager(HWND window) : directInput(nullptr), keyboard(nullptr)
{
    for (InputSlot& slot : slots) slot.clear();
    // setUp can stop halfway, so whatever it had already created is released here.
    if (!setUp(window)) releaseDevices();
}

InputManager::~InputManager() { releaseDevices(); }

bool InputManager::setUp(HWND window)
{
    void* created = nullptr;
    if (FAILED(DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8A, &created,
                                  nullptr))) {
        return true;  // nothing to release
    }
    directInput = static_cast<IDirectInput8A*>(created);

    if (FAILED(directInput->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr))) return false;
    if (FAILED(keyboard->SetDataFormat(&c_dfDIKeyboard))) return false;
    // With foreground access the device is lost whenever the window goes inactive, which is why
    // the poll methods acquire it again each time.
    if (FAILED(keyboard->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND))) return false;

    // The callback has filled the controller list by the time this call returns, so the loop below
    // sees all of it.
    if (FAILED(directInput->EnumDevices(DI8DEVCLASS_GAMECTRL, &InputManager::addController, this,
                                        DIEDFL_ATTACHEDONLY))) {
        return false;
    }
    for (IDirectInputDevice8A* controller : controllers) {
        if (FAILED(controller->SetDataFormat(&c_dfDIJoystick2))) return false;
        if (FAILED(controller->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND))) return false;
        if (FAILED(controller->EnumObjects(&InputManager::setAxisRange, controller, DIDFT_ALL))) return false;
    }
    return true;
}

BOOL InputManager::addController(const DIDEVICEINSTANCEA* instance, LPVOID context)
{
    auto* manager = static_cast<InputManager*>(context);
    IDirectInputDevice8A* device = nullptr;
    // A controller that cannot be created is skipped and the enumeration goes on.
    if (SUCCEEDED(manager->directInput->CreateDevice(instance->guidInstance, &device, nullptr)) && device != nullptr) {
        manager->controllers.push_back(device);
    }
    return DIENUM_CONTINUE;
}

BOOL InputManager::setAxisRange(const DIDEVICEOBJECTINSTANCEA* object, LPVOID context)
{
    if ((object->dwType & DIDFT_AXIS) != 0) {
        auto* device = static_cast<IDirectInputDevice8A*>(context);
        DIPROPRANGE range{};
        range.diph.dwSize = sizeof(DIPROPRANGE);
        range.diph.dwHeaderSize = sizeof(DIPROPHEADER);
        range.diph.dwObj = object->dwType;
        range.diph.dwHow = DIPH_BYID;
        // The dead zone of 200 and the full deflection of 800 are measured against this range.
        range.lMin = -1000;
        range.lMax = 1000;
        device->SetProperty(DIPROP_RANGE, &range.diph);
    }
    return DIENUM_CONTINUE;
}

// Devices go before the DirectInput object that made them. Pointers are nulled and the list
// emptied, so the destructor's call after a failed set-up does nothing.
void InputManager::releaseDevices()
{
    if (keyboard != nullptr) {
        keyboard->Unacquire();
        keyboard->Release();
        keyboard = nullptr;
    }
    for (IDirectInputDevice8A* controller : controllers) {
        if (controller == nullptr) continue;
        controller->Unacquire();
        controller->Release();
    }
    controllers.clear();
    if (directInput != nullptr) {
        directInput->Release();
        directInput = nullptr;
    }
}

void InputManager::clearFrameFlags()
{
    for (InputSlot& slot : slots) {
        for (auto& flag : slot.dirChanged) flag = 0;
        for (auto& flag : slot.keyChanged) flag = 0;
        slot.deltaX = 0.0;
        slot.deltaY = 0.0;
    }
}

void InputManager::poll()
{
    clearFrameFlags();
    pollKeyboard();
    for (IDirectInputDevice8A* controller : controllers) pollController(controller);
}

void InputManager::pollKeyboard()
{
    if (keyboard == nullptr) return;
    BYTE keys[256];
    // If this or the read fails, the held flags keep their last values; a key let go meanwhile
    // counts as released at the next successful read.
    if (FAILED(keyboard->Acquire())) return;
    if (FAILED(keyboard->GetDeviceState(sizeof keys, keys))) return;
    InputSlot& s = slots[0];
    for (int d = 0; d < InputSlot::kDirections; ++d) {
        bool down = (keys[kDirectionSources[d]] & 0x80) != 0;
        updateFlags(s.dirChanged[d], s.dirHeld[d], s.dirReleased[d], s.dirPressed[d], down);
    }
    for (const KeySource& k : kKeySources) {
        bool down = (keys[k.first] & 0x80) != 0 || (k.second != 0 && (keys[k.second] & 0x80) != 0);
        updateFlags(s.keyChanged[k.index], s.keyHeld[k.index], s.keyReleased[k.index], s.keyPressed[k.index], down);
    }
    s.deltaY += s.dirChanged[DIR_UP] ? -1.0 : (s.dirChanged[DIR_DOWN] ? 1.0 : 0.0);
    s.deltaX += s.dirChanged[DIR_LEFT] ? -1.0 : (s.dirChanged[DIR_RIGHT] ? 1.0 : 0.0);
}

void InputManager::pollController(IDirectInputDevice8A* controller)
{
    controller->Poll();
    DIJOYSTATE2 state{};
    if (FAILED(controller->Acquire())) return;
    if (FAILED(controller->GetDeviceState(sizeof state, &state))) return;
    InputSlot& s = slots[0];
    // OR keeps what the keyboard and earlier controllers set. These flags follow the stick's
    // position, not a transition, so they are set in each frame it stays beyond the threshold.
    s.dirChanged[DIR_UP] |= static_cast<std::uint8_t>(state.lY < -kAxisThreshold);
    s.dirChanged[DIR_DOWN] |= static_cast<std::uint8_t>(state.lY > kAxisThreshold);
    s.dirChanged[DIR_LEFT] |= static_cast<std::uint8_t>(state.lX < -kAxisThreshold);
    s.dirChanged[DIR_RIGHT] |= static_cast<std::uint8_t>(state.lX > kAxisThreshold);
    // Buttons 0 to 3 share the flags of KEY_ENTER, KEY_SPACE, KEY_CTRL and KEY_S.
    for (int b = 0; b < 4; ++b) s.keyChanged[b] |= static_cast<std::uint8_t>((state.rgbButtons[b] & 0x80) != 0);
    // Movement adds up across devices: a key step of 1.0 and a stick at 500 give 1.5.
    s.deltaY += axisMovement(state.lY);
    s.deltaX += axisMovement(state.lX);
}
