// DirectInput 8 over the back end's input source: the keyboard and the game
// controllers it reports.
#include "platform/DirectInput8.h"

#include "platform/FaultRegistry.h"
#include "platform/WindowServices.h"
#include "platform/core/BackEnd.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <vector>

// Devices recognise these formats by address, so the object tables can stay null. The data size is
// what GetDeviceState demands of the caller's buffer: here 256 bytes, one for each key.
const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), 16, 0x2, 256, 256, nullptr};
const DIDATAFORMAT c_dfDIJoystick2 = {sizeof(DIDATAFORMAT), 16, 0x1, sizeof(DIJOYSTATE2), 164, nullptr};

// Identifiers of this layer; only their identity matters.
const GUID GUID_SysKeyboard = {0x44520001, 0x0001, 0x0000, {'k', 'e', 'y', 'b', 'o', 'a', 'r', 'd'}};
const GUID GUID_XAxis = {0x44520010, 0x0001, 0x0000, {'x', 'a', 'x', 'i', 's', 0, 0, 0}};
const GUID GUID_YAxis = {0x44520011, 0x0001, 0x0000, {'y', 'a', 'x', 'i', 's', 0, 0, 0}};
const GUID GUID_ZAxis = {0x44520012, 0x0001, 0x0000, {'z', 'a', 'x', 'i', 's', 0, 0, 0}};
const GUID GUID_RxAxis = {0x44520013, 0x0001, 0x0000, {'r', 'x', 'a', 'x', 'i', 's', 0, 0}};
const GUID GUID_RyAxis = {0x44520014, 0x0001, 0x0000, {'r', 'y', 'a', 'x', 'i', 's', 0, 0}};
const GUID GUID_RzAxis = {0x44520015, 0x0001, 0x0000, {'r', 'z', 'a', 'x', 'i', 's', 0, 0}};
const GUID GUID_Button = {0x44520020, 0x0001, 0x0000, {'b', 'u', 't', 't', 'o', 'n', 0, 0}};
const IID IID_IDirectInput8A = {0x44520100, 0x0008, 0x0000, {'d', 'i', 'n', 'p', 'u', 't', '8', 'a'}};

namespace {

// Controller i is known by Data1 = base + i, so index 2 becomes 0x44521002. CreateDevice subtracts
// the base to get the index back.
constexpr DWORD kControllerGuidBase = 0x44521000;
constexpr int kMaxAxes = platform::backend::kControllerAxes;
constexpr int kMaxButtons = platform::backend::kControllerButtons;

using platform::backend::ControllerShape;

// The default code means that the armed fault named no result of its own, so the call site's usual
// error is used.
HRESULT armedResult(long code, HRESULT fallback)
{
    return code == platform::faults::kDefaultCode ? fallback : static_cast<HRESULT>(code);
}

// Asks the fault registry whether the named point is to fail now. On true, *result holds the error
// the caller must return at once; on false it is left as it was. The code is preset to the default
// so that a hit which sets none ends in the fallback.
bool failed(const char* point, HRESULT* result, HRESULT fallback = E_FAIL)
{
    long code = platform::faults::kDefaultCode;
    if (!platform::faults::hit(point, &code)) return false;
    *result = armedResult(code, fallback);
    return true;
}

// The initial values describe a controller at rest: axes centred, no button down, and the hat at
// 0xFFFFFFFF, DirectInput's value for a centred hat.
struct ControllerReading {
    std::array<double, kMaxAxes> axes{};
    std::array<BYTE, kMaxButtons> buttons{};
    DWORD pov = 0xFFFFFFFF;
};

bool readController(int index, ControllerReading* reading)
{
    return platform::backend::input().readController(index, reading->axes.data(), reading->buttons.data(),
                                                     &reading->pov);
}

// Presence is found by trying a whole reading and dropping the data, so "attached" means precisely
// that a read succeeds at this moment.
bool controllerAttached(int index)
{
    ControllerReading r;
    return readController(index, &r);
}

// ---- devices --------------------------------------------------------------------------

class Device : public IDirectInputDevice8A {
public:
    // The count starts at one for whoever created the device, so AddRef is only for further
    // owners.
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override
    {
        // The new count is kept in a local because the member is gone once the object has deleted
        // itself.
        ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    // The format is compared by address, so a copy with equal contents is refused, as is the
    // keyboard's format on a controller. It cannot change while the device is acquired.
    HRESULT SetDataFormat(const DIDATAFORMAT* format) override
    {
        HRESULT result = DI_OK;
        if (failed("DirectInput.SetDataFormat", &result, DIERR_INVALIDPARAM)) return result;
        if (acquired_) return DIERR_ACQUIRED;
        if (format != expectedFormat()) return DIERR_INVALIDPARAM;
        format_ = format;
        return DI_OK;
    }

    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override
    {
        HRESULT result = DI_OK;
        if (failed("DirectInput.SetCooperativeLevel", &result, DIERR_INVALIDPARAM)) return result;
        // Exactly one flag of each pair must be given. With both, the two bools are true and
        // equal; with neither, both are false and equal; either way the call is refused. Only the
        // foreground choice is stored, as nothing later depends on exclusiveness.
        bool exclusive = (flags & DISCL_EXCLUSIVE) != 0, nonexclusive = (flags & DISCL_NONEXCLUSIVE) != 0;
        bool foreground = (flags & DISCL_FOREGROUND) != 0, background = (flags & DISCL_BACKGROUND) != 0;
        if (exclusive == nonexclusive || foreground == background) return DIERR_INVALIDPARAM;
        if (!IsWindow(window)) return DIERR_INVALIDPARAM;
        window_ = window;
        foreground_ = foreground;
        return DI_OK;
    }

    // Format, presence and foreground are tested before the acquired flag, so a repeated call on
    // an acquired device can still report an error. DI_NOEFFECT means it was already acquired and
    // everything still holds.
    HRESULT Acquire() override
    {
        HRESULT result = DI_OK;
        if (failed("DirectInput.Acquire", &result, DIERR_OTHERAPPHASPRIO)) return result;
        if (format_ == nullptr) return DIERR_INVALIDPARAM;
        if (!present()) return DIERR_UNPLUGGED;
        if (foreground_ && GetForegroundWindow() != window_) return DIERR_OTHERAPPHASPRIO;
        if (acquired_) return DI_NOEFFECT;
        acquired_ = true;
        return DI_OK;
    }

    // Calling this twice is harmless: the second call changes nothing and returns DI_NOEFFECT, a
    // success code.
    HRESULT Unacquire() override
    {
        if (!acquired_) return DI_NOEFFECT;
        acquired_ = false;
        return DI_OK;
    }

    // Refreshes the back end's controllers without delivering data; GetDeviceState does that.
    // DI_NOEFFECT counts as success here, so callers should test with FAILED and not compare with
    // DI_OK.
    HRESULT Poll() override
    {
        if (!acquired_) return DIERR_NOTACQUIRED;
        platform::backend::input().updateControllers();
        return DI_NOEFFECT;
    }

    HRESULT GetDeviceState(DWORD size, LPVOID data) override
    {
        HRESULT result = DI_OK;
        if (failed("DirectInput.GetDeviceState", &result, DIERR_INPUTLOST)) return result;
        // The size must match the format exactly, because read() fills the buffer to the format's
        // full size without knowing how long it is.
        if (data == nullptr || format_ == nullptr || size != format_->dwDataSize) return DIERR_INVALIDPARAM;
        if (!acquired_) return DIERR_NOTACQUIRED;
        // Leaving the front, or an unplugged device, ends the acquisition.
        if ((foreground_ && GetForegroundWindow() != window_) || !present()) {
            // With the flag cleared, further calls return DIERR_NOTACQUIRED until the caller
            // succeeds with Acquire().
            acquired_ = false;
            return DIERR_INPUTLOST;
        }
        // A controller can vanish between present() and this read. The acquisition then stays for
        // the moment, and the next call ends it if the controller is still absent.
        return read(data) ? DI_OK : DIERR_INPUTLOST;
    }

protected:
    // The three hooks in which the kinds of device differ. read() must fill as many bytes as the
    // expected format's dwDataSize, and returns false when the device gave nothing.
    virtual const DIDATAFORMAT* expectedFormat() const = 0;
    virtual bool present() const = 0;
    virtual bool read(void* data) = 0;

    std::atomic<ULONG> references_{1};
    const DIDATAFORMAT* format_ = nullptr;
    HWND window_ = nullptr;
    // Until SetCooperativeLevel succeeds this is false, so the device behaves like a background
    // one and the window is not looked at.
    bool foreground_ = false;
    bool acquired_ = false;
};

class Keyboard final : public Device {
public:
    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA, LPVOID, DWORD) override
    {
        HRESULT result = DI_OK;
        if (failed("DirectInput.EnumObjects", &result)) return result;
        return DI_OK;  // keys are not listed
    }
    HRESULT SetProperty(const GUID*, const DIPROPHEADER*) override { return DIERR_UNSUPPORTED; }

private:
    const DIDATAFORMAT* expectedFormat() const override { return &c_dfDIKeyboard; }
    // The keyboard cannot be unplugged, so only losing the foreground, or an armed fault, makes
    // its state unavailable.
    bool present() const override { return true; }
    bool read(void* data) override
    {
        platform::backend::input().readKeyboard(static_cast<BYTE*>(data));
        return true;
    }
};

// The shape is taken once, on construction, and fixes the axis and button counts for the device's
// life. Presence and readings are asked of the input source anew each time.
class Controller final : public Device {
public:
    explicit Controller(int index) : index_(index), shape_(platform::backend::input().controllerShape(index))
    {
        // Until SetProperty changes it, an axis runs from 0 to 65535 and a centred stick reads
        // 32768, which is 32767.5 rounded.
        for (auto& r : ranges_) r = Range{0, 65535};
    }

    // Lists the axes first, then the buttons. The dwType given to the callback carries the
    // object's number, which SetProperty accepts back as dwObj with DIPH_BYID. A callback that
    // stops the listing is no error, so the result is DI_OK then too.
    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, LPVOID context, DWORD flags) override
    {
        HRESULT result = DI_OK;
        if (failed("DirectInput.EnumObjects", &result)) return result;
        if (callback == nullptr) return DIERR_INVALIDPARAM;
        static const GUID* const axisGuids[kMaxAxes] = {&GUID_XAxis, &GUID_YAxis, &GUID_ZAxis,
                                                        &GUID_RxAxis, &GUID_RyAxis, &GUID_RzAxis};
        static const char* const axisNames[kMaxAxes] = {"X Axis", "Y Axis", "Z Axis",
                                                        "X Rotation", "Y Rotation", "Z Rotation"};
        static const DWORD axisOffsets[kMaxAxes] = {offsetof(DIJOYSTATE2, lX),  offsetof(DIJOYSTATE2, lY),
                                                    offsetof(DIJOYSTATE2, lZ),  offsetof(DIJOYSTATE2, lRx),
                                                    offsetof(DIJOYSTATE2, lRy), offsetof(DIJOYSTATE2, lRz)};
        // DIDFT_ALL is zero in DirectInput, so it has to be compared for equality; a bit test
        // would never find it.
        DWORD wanted = DIDFT_GETTYPE(flags);
        bool axes = wanted == DIDFT_ALL || (wanted & DIDFT_AXIS) != 0;
        bool buttons = wanted == DIDFT_ALL || (wanted & DIDFT_BUTTON) != 0;
        if (axes) {
            // The three tables have kMaxAxes entries, so a shape must not report more axes than
            // that.
            for (int i = 0; i < shape_.axes; ++i) {
                DIDEVICEOBJECTINSTANCEA object{};
                object.dwSize = sizeof object;
                object.guidType = *axisGuids[i];
                object.dwOfs = axisOffsets[i];
                object.dwType = DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(static_cast<DWORD>(i));
                // The object starts zeroed and its last byte is never copied over, so the name is
                // terminated even when cut.
                std::strncpy(object.tszName, axisNames[i], sizeof object.tszName - 1);
                if (callback(&object, context) == DIENUM_STOP) return DI_OK;
            }
        }
        if (buttons) {
            for (int i = 0; i < shape_.buttons; ++i) {
                DIDEVICEOBJECTINSTANCEA object{};
                object.dwSize = sizeof object;
                object.guidType = GUID_Button;
                // Each button takes one byte of rgbButtons, so button 3 lies three bytes after the
                // first.
                object.dwOfs = static_cast<DWORD>(offsetof(DIJOYSTATE2, rgbButtons) + static_cast<size_t>(i));
                object.dwType = DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(static_cast<DWORD>(i));
                std::snprintf(object.tszName, sizeof object.tszName, "Button %d", i);
                if (callback(&object, context) == DIENUM_STOP) return DI_OK;
            }
        }
        return DI_OK;
    }

    // Only the axis range can be set, for the whole device or for one axis. A range can change
    // only while the device is not acquired.
    HRESULT SetProperty(const GUID* property, const DIPROPHEADER* header) override
    {
        if (header == nullptr || header->dwHeaderSize != sizeof(DIPROPHEADER)) return DIERR_INVALIDPARAM;
        // DIPROP_RANGE is a small number dressed up as a GUID pointer, so it is compared as a
        // pointer and must not be dereferenced.
        if (property != DIPROP_RANGE) return DIERR_UNSUPPORTED;
        // The header is the first member of DIPROPRANGE. This size check is what justifies the
        // cast further down.
        if (header->dwSize != sizeof(DIPROPRANGE)) return DIERR_INVALIDPARAM;
        if (acquired_) return DIERR_ACQUIRED;
        const auto* range = reinterpret_cast<const DIPROPRANGE*>(header);
        // Empty and reversed ranges are refused, so scaled() can count on min being below max.
        if (range->lMin >= range->lMax) return DIERR_INVALIDPARAM;
        if (header->dwHow == DIPH_DEVICE) {
            for (auto& r : ranges_) r = Range{range->lMin, range->lMax};
            return DI_OK;
        }
        if (header->dwHow != DIPH_BYID) return DIERR_UNSUPPORTED;
        DWORD type = header->dwObj;
        int instance = static_cast<int>(DIDFT_GETINSTANCE(type));
        // Buttons have no range, and an axis the controller lacks is not found: on a pad with two
        // axes, instances 0 and 1 pass and 2 fails.
        if ((DIDFT_GETTYPE(type) & DIDFT_AXIS) == 0 || instance >= shape_.axes) return DIERR_NOTFOUND;
        ranges_[static_cast<size_t>(instance)] = Range{range->lMin, range->lMax};
        return DI_OK;
    }

private:
    static constexpr HRESULT DIERR_NOTFOUND = static_cast<HRESULT>(0x80070002);
    struct Range {
        LONG min;
        LONG max;
    };

    const DIDATAFORMAT* expectedFormat() const override { return &c_dfDIJoystick2; }
    bool present() const override { return controllerAttached(index_); }

    // Maps -1.0 to 1.0 linearly onto the axis range, clamping whatever lies outside. In a range of
    // -1000 to 1000, a position of 0.5 gives (0.5 + 1) / 2 = 0.75 of the span of 2000, so -1000 +
    // 1500 = 500.
    LONG scaled(int axis, double position) const
    {
        const Range& r = ranges_[static_cast<size_t>(axis)];
        double p = std::clamp(position, -1.0, 1.0);
        // The span is computed in double because max - min of two extreme LONG values would
        // overflow.
        double value = static_cast<double>(r.min) + (p + 1.0) / 2.0 * (static_cast<double>(r.max) - r.min);
        return static_cast<LONG>(std::lround(value));
    }

    // The state is built in a local and copied at the end, so the caller's buffer is unchanged
    // when the controller cannot be read.
    bool read(void* data) override
    {
        ControllerReading reading;
        if (!readController(index_, &reading)) return false;
        DIJOYSTATE2 state;
        std::memset(&state, 0, sizeof state);
        // The order must be that of the tables in EnumObjects, since the same axis number picks
        // the name, the offset and the range.
        LONG* axes[kMaxAxes] = {&state.lX, &state.lY, &state.lZ, &state.lRx, &state.lRy, &state.lRz};
        // An axis the controller lacks is set to the middle of its range. Left at zero, it would
        // look pushed to one end in the default range.
        for (int i = 0; i < kMaxAxes; ++i) *axes[i] = scaled(i, i < shape_.axes ? reading.axes[static_cast<size_t>(i)] : 0.0);
        // A hat value of zero means "up", so the hats that do not exist must be marked as centred
        // after the memset.
        for (DWORD& pov : state.rgdwPOV) pov = 0xFFFFFFFF;
        state.rgdwPOV[0] = reading.pov;
        for (int i = 0; i < kMaxButtons && i < shape_.buttons; ++i) {
            state.rgbButtons[i] = reading.buttons[static_cast<size_t>(i)];
        }
        std::memcpy(data, &state, sizeof state);
        return true;
    }

    int index_;
    ControllerShape shape_;
    std::array<Range, kMaxAxes> ranges_;
};

// The same index always gives the same identifier, which lets CreateDevice rebuild it and compare.
GUID controllerGuid(int index)
{
    return GUID{kControllerGuidBase + static_cast<DWORD>(index), 0x0001, 0x0000, {'p', 'a', 'd', 0, 0, 0, 0, 0}};
}

// EnumDevices and CreateDevice share enumerated_, the number of controllers last counted. It
// starts at zero, so a controller can be created only after an enumeration that reached the game
// controllers, while the keyboard can be created at any time.
class DirectInput final : public IDirectInput8A {
public:
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override
    {
        ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    // The out pointer is cleared before the other checks, so after a later failure it holds null.
    // On success the caller owns the one reference.
    HRESULT CreateDevice(REFGUID instance, IDirectInputDevice8A** device, void* outer) override
    {
        if (device == nullptr) return DIERR_INVALIDPARAM;
        *device = nullptr;
        if (outer != nullptr) return DIERR_NOINTERFACE;
        HRESULT result = DI_OK;
        if (failed("DirectInput.CreateDevice", &result, DIERR_DEVICENOTREG)) return result;
        if (instance == GUID_SysKeyboard) {
            *device = new Keyboard;
            return DI_OK;
        }
        // For a Data1 below the base the unsigned subtraction wraps, hence the separate comparison
        // with the base. After two controllers were counted, 0x44521001 gives index 1 and passes,
        // while 0x44521002 is refused. Comparing the whole GUID turns away foreign ones that share
        // only Data1.
        int index = static_cast<int>(instance.Data1 - kControllerGuidBase);
        if (instance.Data1 >= kControllerGuidBase && index < enumerated_ && instance == controllerGuid(index)) {
            *device = new Controller(index);
            return DI_OK;
        }
        return DIERR_DEVICENOTREG;
    }

    // Reports the keyboard first and then the controllers, each only if the class asks for it. A
    // callback that stops the listing still leads to DI_OK.
    HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKA callback, LPVOID context, DWORD flags) override
    {
        HRESULT result = DI_OK;
        if (failed("DirectInput.EnumDevices", &result, DIERR_INVALIDPARAM)) return result;
        if (callback == nullptr) return DIERR_INVALIDPARAM;
        if (deviceClass == DI8DEVCLASS_ALL || deviceClass == DI8DEVCLASS_KEYBOARD) {
            DIDEVICEINSTANCEA keyboard{};
            keyboard.dwSize = sizeof keyboard;
            keyboard.guidInstance = GUID_SysKeyboard;
            keyboard.guidProduct = GUID_SysKeyboard;
            keyboard.dwDevType = DI8DEVTYPE_KEYBOARD;
            std::strncpy(keyboard.tszInstanceName, "Keyboard", sizeof keyboard.tszInstanceName - 1);
            std::strncpy(keyboard.tszProductName, "Keyboard", sizeof keyboard.tszProductName - 1);
            if (callback(&keyboard, context) == DIENUM_STOP) return DI_OK;
        }
        if (deviceClass == DI8DEVCLASS_ALL || deviceClass == DI8DEVCLASS_GAMECTRL) {
            // Not reached if the callback stopped at the keyboard or the class excludes
            // controllers; the earlier count then stays in force for CreateDevice.
            enumerated_ = platform::backend::input().enumerateControllers();
            for (int i = 0; i < enumerated_; ++i) {
                // A skipped controller still uses up its number, so the identifiers of those after
                // it agree with the input source's indexes.
                if ((flags & DIEDFL_ATTACHEDONLY) != 0 && !controllerAttached(i)) continue;
                ControllerShape shape = platform::backend::input().controllerShape(i);
                DIDEVICEINSTANCEA pad{};
                pad.dwSize = sizeof pad;
                pad.guidInstance = controllerGuid(i);
                pad.guidProduct = controllerGuid(i);
                pad.dwDevType = shape.gamepad ? DI8DEVTYPE_GAMEPAD : DI8DEVTYPE_JOYSTICK;
                // Controller names can have any length; snprintf cuts them to fit and terminates
                // them.
                std::snprintf(pad.tszInstanceName, sizeof pad.tszInstanceName, "%s", shape.name.c_str());
                std::snprintf(pad.tszProductName, sizeof pad.tszProductName, "%s", shape.name.c_str());
                if (callback(&pad, context) == DIENUM_STOP) return DI_OK;
            }
        }
        return DI_OK;
    }

private:
    std::atomic<ULONG> references_{1};
    int enumerated_ = 0;
};

}  // namespace

// Creates the root object with one reference, owned by the caller. As in CreateDevice, the out
// pointer is cleared before any check that can fail later.
HRESULT DirectInput8Create(HINSTANCE /*instance*/, DWORD version, REFIID interfaceId, LPVOID* out, void* outer)
{
    if (out == nullptr) return DIERR_INVALIDPARAM;
    *out = nullptr;
    HRESULT result = DI_OK;
    if (failed("DirectInput8Create", &result, DIERR_NOTINITIALIZED)) return result;
    if (outer != nullptr) return DIERR_NOINTERFACE;
    // Only versions below the header's own are refused; a higher one is accepted.
    if (version < DIRECTINPUT_VERSION) return DIERR_OLDDIRECTINPUTVERSION;
    if (!(interfaceId == IID_IDirectInput8A)) return DIERR_NOINTERFACE;
    *out = static_cast<IDirectInput8A*>(new DirectInput);
    return DI_OK;
}
