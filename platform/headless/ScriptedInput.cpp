// The headless input source: keys and game controllers that tests set
// (platform::input in platform/DirectInput8.h).
#include "platform/DirectInput8.h"
#include "platform/headless/HeadlessBackEnd.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace platform::headless {
namespace {

// The setters and readers below index fixed arrays with these limits, so the limits bound every
// axis and button number stored here.
constexpr int kMaxAxes = backend::kControllerAxes;
constexpr int kMaxButtons = backend::kControllerButtons;

// Both arrays have their full size whatever axes and buttons say, so a setter need only check
// against the fixed limits. The default counts last only until addController puts its own in their
// place.
struct ScriptedController {
    std::string name;
    int axes = 2;
    int buttons = 4;
    bool connected = true;
    std::array<double, kMaxAxes> positions{};
    std::array<bool, kMaxButtons> pressed{};
};

// One mutex guards the keys and the controllers. It is taken anew for each call, so a reader never
// sees half a setter's work but may run between two setters.
struct ScriptedState {
    std::mutex lock;
    std::array<bool, 256> keys{};
    std::vector<ScriptedController> controllers;
};

ScriptedState& scripted()
{
    static ScriptedState* instance = new ScriptedState;  // never destroyed (used by late destructors)
    return *instance;
}

class ScriptedInput final : public backend::InputSource {
public:
    // DirectInput marks a pressed key by the high bit of its byte, hence 0x80 and not 1.
    void readKeyboard(BYTE keys[256]) override
    {
        ScriptedState& h = scripted();
        std::lock_guard<std::mutex> guard(h.lock);
        for (int i = 0; i < 256; ++i) keys[i] = h.keys[static_cast<size_t>(i)] ? 0x80 : 0;
    }

    // Disconnected controllers count too, so an index keeps its meaning while a pad is unplugged.
    int enumerateControllers() override
    {
        ScriptedState& h = scripted();
        std::lock_guard<std::mutex> guard(h.lock);
        return static_cast<int>(h.controllers.size());
    }

    // An index out of range yields a default-constructed shape. A disconnected controller still
    // reports its real one.
    backend::ControllerShape controllerShape(int index) override
    {
        ScriptedState& h = scripted();
        std::lock_guard<std::mutex> guard(h.lock);
        backend::ControllerShape shape;
        if (index < 0 || index >= static_cast<int>(h.controllers.size())) return shape;
        const ScriptedController& c = h.controllers[static_cast<size_t>(index)];
        shape.name = c.name;
        shape.axes = c.axes;
        shape.buttons = c.buttons;
        shape.gamepad = true;
        return shape;
    }

    // On false the caller's buffers are left untouched, so they must not be read as a state.
    bool readController(int index, double axes[kMaxAxes], BYTE buttons[kMaxButtons], DWORD* pov) override
    {
        ScriptedState& h = scripted();
        std::lock_guard<std::mutex> guard(h.lock);
        if (index < 0 || index >= static_cast<int>(h.controllers.size())) return false;
        const ScriptedController& c = h.controllers[static_cast<size_t>(index)];
        if (!c.connected) return false;
        // Axes past the controller's own count read as centred even if a test set them: with two
        // axes, a position stored for axis 4 comes back as 0.0. Buttons are passed on without such
        // a check.
        for (int i = 0; i < kMaxAxes; ++i) axes[i] = i < c.axes ? c.positions[static_cast<size_t>(i)] : 0.0;
        for (int i = 0; i < kMaxButtons; ++i) buttons[i] = c.pressed[static_cast<size_t>(i)] ? 0x80 : 0;
        *pov = 0xFFFFFFFF;
        return true;
    }

    // Nothing to refresh: the setters write straight into the state that the next read copies.
    void updateControllers() override {}
};

}  // namespace

backend::InputSource& input()
{
    static ScriptedInput* instance = new ScriptedInput;  // never destroyed (used by late destructors)
    return *instance;
}

}  // namespace platform::headless

namespace platform::input {

// A BYTE can only be 0 to 255, which is exactly the span of the key array, so no range check is
// needed.
void setKey(BYTE scanCode, bool down)
{
    headless::ScriptedState& h = headless::scripted();
    std::lock_guard<std::mutex> guard(h.lock);
    h.keys[scanCode] = down;
}

void releaseAllKeys()
{
    headless::ScriptedState& h = headless::scripted();
    std::lock_guard<std::mutex> guard(h.lock);
    h.keys.fill(false);
}

// Returns the index the other controller calls take; the first one added gets 0. The counts are
// clamped, not refused, so asking for -1 axes gives a controller with none.
int addController(const std::string& name, int axes, int buttons)
{
    headless::ScriptedState& h = headless::scripted();
    std::lock_guard<std::mutex> guard(h.lock);
    headless::ScriptedController c;
    c.name = name;
    c.axes = std::clamp(axes, 0, headless::kMaxAxes);
    c.buttons = std::clamp(buttons, 0, headless::kMaxButtons);
    h.controllers.push_back(c);
    return static_cast<int>(h.controllers.size()) - 1;
}

// An unknown controller or axis is ignored without a report. The position is kept as given;
// limiting it to -1.0 to 1.0 is left to the DirectInput layer's scaling.
void setControllerAxis(int controller, int axis, double position)
{
    headless::ScriptedState& h = headless::scripted();
    std::lock_guard<std::mutex> guard(h.lock);
    if (controller < 0 || controller >= static_cast<int>(h.controllers.size()) || axis < 0 ||
        axis >= headless::kMaxAxes) {
        return;
    }
    h.controllers[static_cast<size_t>(controller)].positions[static_cast<size_t>(axis)] = position;
}

void setControllerButton(int controller, int button, bool down)
{
    headless::ScriptedState& h = headless::scripted();
    std::lock_guard<std::mutex> guard(h.lock);
    if (controller < 0 || controller >= static_cast<int>(h.controllers.size()) || button < 0 ||
        button >= headless::kMaxButtons) {
        return;
    }
    h.controllers[static_cast<size_t>(controller)].pressed[static_cast<size_t>(button)] = down;
}

// The entry stays in the list, so later controllers keep their indexes, and its axes and buttons
// are as before once it is connected again.
void setControllerConnected(int controller, bool connected)
{
    headless::ScriptedState& h = headless::scripted();
    std::lock_guard<std::mutex> guard(h.lock);
    if (controller < 0 || controller >= static_cast<int>(h.controllers.size())) return;
    h.controllers[static_cast<size_t>(controller)].connected = connected;
}

// Numbering starts again at 0, so indexes handed out earlier must not be used afterwards.
void removeAllControllers()
{
    headless::ScriptedState& h = headless::scripted();
    std::lock_guard<std::mutex> guard(h.lock);
    h.controllers.clear();
}

}  // namespace platform::input
