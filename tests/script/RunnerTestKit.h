// Frames of the per-frame runner on the virtual clock: each frame updates the
// contexts of the script stack, then ends as the main loop ends one (the
// pointer's events and the keys' frame flags cleared, 20 ms pass). Clicks,
// Enter and Ctrl are put in before the frame that sees them.
#pragma once

#include "frame/InputManager.h"
#include "platform/TimeServices.h"
#include "script/ScriptContext.h"
#include "tests/script/CommandTestKit.h"

#include <functional>
#include <string>
#include <vector>

namespace runnertest {

constexpr double kFrameMilliseconds = 20.0;

// Lines joined with CR LF, each line ended.
inline std::string scriptText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

enum class Input { Click, Enter, CtrlHeld, CtrlReleased, MouseMove, Up, Down, LeftDown };

struct FrameInput {
    int frame;
    Input input;
    int x = 0;
    int y = 0;
};

class RunnerFixture : public commandtest::CommandFixture {
protected:
    // A context as the game screen makes one, reading a script of these lines.
    ScriptContext* contextWithScript(const std::vector<std::string>& lines) { return scriptContext(scriptText(lines)); }

    // The frame that comes next, counted from 0.
    int frameNumber() const { return frame_; }

    void put(const FrameInput& in)
    {
        MouseState& mouse = session().mouse;
        InputSlot& keys = session().input->slots[0];
        switch (in.input) {
        case Input::Click:
            mouse.x = in.x;
            mouse.y = in.y;
            mouse.leftEvent = 1;
            mouse.leftUp = 1;
            mouse.leftDown = 0;
            break;
        case Input::LeftDown:
            mouse.x = in.x;
            mouse.y = in.y;
            mouse.leftEvent = 1;
            mouse.leftDown = 1;
            mouse.leftUp = 0;
            break;
        case Input::MouseMove:
            mouse.x = in.x;
            mouse.y = in.y;
            mouse.moved = 1;
            break;
        case Input::Enter:
            mouse.x = in.x;
            mouse.y = in.y;
            keys.keyChanged[0] = 1;
            keys.keyReleased[0] = 1;
            break;
        case Input::CtrlHeld:
            keys.keyPressed[2] = 1;
            keys.keyHeld[2] = 1;
            break;
        case Input::CtrlReleased:
            keys.keyPressed[2] = 0;
            keys.keyHeld[2] = 0;
            keys.keyChanged[2] = 1;
            keys.keyReleased[2] = 1;
            break;
        case Input::Up:
        case Input::Down: {
            const int d = in.input == Input::Up ? 0 : 1;
            keys.dirChanged[d] = 1;
            keys.dirPressed[d] = 1;
            break;
        }
        }
    }

    // One frame: every context of the stack updated, in order.
    void frame()
    {
        for (ScriptContext* context : session().scriptStack) context->update();
        endFrame();
    }

    void endFrame()
    {
        session().mouse.clearFrameEvents();
        InputSlot& keys = session().input->slots[0];
        const std::uint8_t ctrl = keys.keyPressed[2];
        keys.clear();
        keys.keyPressed[2] = ctrl;  // a held key stays held
        keys.keyHeld[2] = ctrl;
        platform::clock::advanceMilliseconds(kFrameMilliseconds);
        ++frame_;
    }

    // Frames up to and including last, the inputs put in before their frames.
    void runFrames(int last, const std::vector<FrameInput>& inputs, const std::function<void(int)>& afterFrame = {})
    {
        while (frame_ <= last) {
            for (const FrameInput& in : inputs)
                if (in.frame == frame_) put(in);
            const int number = frame_;
            frame();
            if (afterFrame) afterFrame(number);
        }
    }

private:
    int frame_ = 0;
};

}  // namespace runnertest
