// The input poll: keyboard press, hold and release flags, controller axes and
// buttons, several controllers, devices lost and reacquired, set-up failures.
#include "frame/InputManager.h"
#include "platform/DirectInput8.h"
#include "platform/FaultRegistry.h"
#include "platform/WindowServices.h"
#include "tests/support/WindowFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Gives each test a visible foreground window and leaves building the manager to the test.
// Controllers and set-up faults have to be in place before that, because the manager opens its
// devices during construction.
class InputManagerTest : public testsupport::WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        WNDCLASSEXA c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = DefWindowProcA;
        c.lpszClassName = "inputTestClass";
        ASSERT_NE(RegisterClassExA(&c), 0);
        window = CreateWindowExA(0, "inputTestClass", "input", WS_CAPTION | WS_VISIBLE, 0, 0, 806, 625, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        // The devices can be read while this window is in front, so a test started behind another
        // window would see no input.
        ASSERT_EQ(GetForegroundWindow(), window);
    }

    // A frame: the key and controller states as given, then a poll.
    const InputSlot& poll()
    {
        manager->poll();
        // The reference is to the live slot: a test can keep it and see new values after each
        // further poll.
        return manager->slots[0];
    }

    HWND window = nullptr;
    std::unique_ptr<InputManager> manager;
};

// Expected flags, in the order the braces below use: {1, 1, 0, 1} is a key that went down in this
// frame, {0, 1, 0, 1} one that stays down.
struct Flags {
    int changed, held, released, pressed;
};

void expectKey(const InputSlot& s, int key, Flags f, const char* when)
{
    EXPECT_EQ(s.keyChanged[key], f.changed) << when;
    EXPECT_EQ(s.keyHeld[key], f.held) << when;
    EXPECT_EQ(s.keyReleased[key], f.released) << when;
    EXPECT_EQ(s.keyPressed[key], f.pressed) << when;
}

TEST_F(InputManagerTest, PressHoldAndReleaseOfEnter)
{
    manager = std::make_unique<InputManager>(window);
    platform::input::setKey(DIK_RETURN, true);
    // changed marks the frame in which the key flips. held and pressed stay 1 while it is down;
    // released is set on the way up and is still 1 a frame later, so it tells a state and not an
    // event.
    expectKey(poll(), KEY_ENTER, {1, 1, 0, 1}, "press");
    expectKey(poll(), KEY_ENTER, {0, 1, 0, 1}, "hold");
    expectKey(poll(), KEY_ENTER, {0, 1, 0, 1}, "hold again");
    platform::input::setKey(DIK_RETURN, false);
    expectKey(poll(), KEY_ENTER, {1, 0, 1, 0}, "release");
    expectKey(poll(), KEY_ENTER, {0, 0, 1, 0}, "after");
}

struct KeyCase {
    BYTE scanCode;
    int key;
};

TEST_F(InputManagerTest, EveryKeySourceFeedsItsIndex)
{
    const KeyCase cases[] = {
        {DIK_RETURN, KEY_ENTER}, {DIK_NUMPADENTER, KEY_ENTER}, {DIK_SPACE, KEY_SPACE}, {DIK_LCONTROL, KEY_CTRL},
        {DIK_RCONTROL, KEY_CTRL}, {DIK_S, KEY_S},              {DIK_L, KEY_L},         {DIK_C, KEY_C},
        {DIK_A, KEY_A},          {DIK_T, KEY_T},               {DIK_B, KEY_B},         {DIK_V, KEY_V},
        {DIK_H, KEY_H},
    };
    manager = std::make_unique<InputManager>(window);
    for (const KeyCase& c : cases) {
        platform::input::setKey(c.scanCode, true);
        const InputSlot& s = poll();
        for (int k = 0; k < InputSlot::kKeys; ++k) {
            EXPECT_EQ(s.keyChanged[k], k == c.key ? 1 : 0) << int(c.scanCode) << " key " << k;
        }
        platform::input::setKey(c.scanCode, false);
        // This poll takes in the release; without it the next row could see the old key change
        // together with its own.
        poll();
    }
    // Keys that feed nothing.
    platform::input::setKey(DIK_Q, true);
    platform::input::setKey(DIK_ESCAPE, true);
    const InputSlot& s = poll();
    for (int k = 0; k < InputSlot::kKeys; ++k) EXPECT_EQ(s.keyChanged[k], 0) << k;
}

TEST_F(InputManagerTest, SecondEnterKeyWhileTheFirstIsDownIsNoNewPress)
{
    manager = std::make_unique<InputManager>(window);
    platform::input::setKey(DIK_RETURN, true);
    expectKey(poll(), KEY_ENTER, {1, 1, 0, 1}, "main Enter");
    // Both keys feed one index, which is down while either is down. It flips with the first press
    // and the last release, so moving from one Enter to the other makes no change.
    platform::input::setKey(DIK_NUMPADENTER, true);
    expectKey(poll(), KEY_ENTER, {0, 1, 0, 1}, "keypad Enter as well");
    platform::input::setKey(DIK_RETURN, false);
    expectKey(poll(), KEY_ENTER, {0, 1, 0, 1}, "keypad Enter alone");
    platform::input::setKey(DIK_NUMPADENTER, false);
    expectKey(poll(), KEY_ENTER, {1, 0, 1, 0}, "both up");
}

TEST_F(InputManagerTest, ArrowsSetDirectionsAndMoveOnPressAndRelease)
{
    manager = std::make_unique<InputManager>(window);
    platform::input::setKey(DIK_UP, true);
    const InputSlot& s = poll();
    EXPECT_EQ(s.dirChanged[DIR_UP], 1);
    EXPECT_EQ(s.dirHeld[DIR_UP], 1);
    EXPECT_EQ(s.dirPressed[DIR_UP], 1);
    EXPECT_EQ(s.deltaY, -1.0);
    EXPECT_EQ(s.deltaX, 0.0);
    poll();
    EXPECT_EQ(s.dirChanged[DIR_UP], 0);
    // A held arrow moves nothing more: it counts in the frame of its press and in that of its
    // release, unlike a controller axis, which counts in each poll.
    EXPECT_EQ(s.deltaY, 0.0);
    platform::input::setKey(DIK_UP, false);
    poll();
    EXPECT_EQ(s.dirChanged[DIR_UP], 1);
    EXPECT_EQ(s.dirReleased[DIR_UP], 1);
    EXPECT_EQ(s.dirPressed[DIR_UP], 0);
    EXPECT_EQ(s.deltaY, -1.0);  // the release counts once too

    // Up wins over down, left over right, when both change in one frame.
    platform::input::setKey(DIK_UP, true);
    platform::input::setKey(DIK_DOWN, true);
    platform::input::setKey(DIK_LEFT, true);
    platform::input::setKey(DIK_RIGHT, true);
    poll();
    EXPECT_EQ(s.deltaY, -1.0);
    EXPECT_EQ(s.deltaX, -1.0);
    // Down and right are still held but unchanged, so the releases of up and left decide: -1 once
    // more. When down and right are released after that, they are the ones that change and the
    // step is +1.
    platform::input::setKey(DIK_UP, false);
    platform::input::setKey(DIK_LEFT, false);
    poll();
    EXPECT_EQ(s.deltaY, -1.0);
    EXPECT_EQ(s.deltaX, -1.0);
    platform::input::setKey(DIK_DOWN, false);
    platform::input::setKey(DIK_RIGHT, false);
    poll();
    EXPECT_EQ(s.deltaY, 1.0);
    EXPECT_EQ(s.deltaX, 1.0);
}

struct AxisCase {
    double position;  // over the range -1000 .. 1000 the manager sets
    double delta;
    bool negative;  // beyond -200
    bool positive;  // beyond 200
};

TEST_F(InputManagerTest, ControllerAxisTable)
{
    // The manager's range turns 0.5 into 500. Up to 200 either way counts as rest; from there the
    // delta grows to 1 at 800 and stays there, as (|value| - 200) / 600 with the sign put back. So
    // 350 gives 150 / 600 = 0.25, 201 gives 1 / 600, and 1000 is cut to 1. The direction flags
    // follow the same limit, and 200 itself is still rest.
    const AxisCase cases[] = {
        {0.0, 0.0, false, false},    {0.15, 0.0, false, false},  {0.2, 0.0, false, false},
        {0.201, 0.001 / 0.6, false, true}, {0.5, 0.5, false, true},    {0.8, 1.0, false, true},
        {1.0, 1.0, false, true},     {-0.5, -0.5, true, false},  {-0.8, -1.0, true, false},
        {-1.0, -1.0, true, false},   {-0.2, 0.0, false, false},  {-0.35, -0.25, true, false},
    };
    int pad = platform::input::addController("pad");
    manager = std::make_unique<InputManager>(window);
    ASSERT_EQ(manager->controllers.size(), 1u);
    for (const AxisCase& c : cases) {
        platform::input::setControllerAxis(pad, 0, c.position);
        platform::input::setControllerAxis(pad, 1, c.position);
        const InputSlot& s = poll();
        EXPECT_NEAR(s.deltaX, c.delta, 1e-9) << c.position;
        EXPECT_NEAR(s.deltaY, c.delta, 1e-9) << c.position;
        EXPECT_EQ(s.dirChanged[DIR_LEFT], c.negative) << c.position;
        EXPECT_EQ(s.dirChanged[DIR_RIGHT], c.positive) << c.position;
        EXPECT_EQ(s.dirChanged[DIR_UP], c.negative) << c.position;
        EXPECT_EQ(s.dirChanged[DIR_DOWN], c.positive) << c.position;
        // An axis marks its direction as changed but leaves these held and pressed flags at 0; the
        // arrow keys set those.
        EXPECT_EQ(s.dirHeld[DIR_UP] + s.dirHeld[DIR_DOWN] + s.dirPressed[DIR_UP], 0);
    }
}

TEST_F(InputManagerTest, HeldControllerAxisMovesEveryFrame)
{
    int pad = platform::input::addController("pad");
    manager = std::make_unique<InputManager>(window);
    platform::input::setControllerAxis(pad, 1, 0.5);
    for (int frame = 0; frame < 3; ++frame) EXPECT_DOUBLE_EQ(poll().deltaY, 0.5) << frame;
}

TEST_F(InputManagerTest, HeldControllerButtonIsChangedEveryFrameButNeverHeld)
{
    int pad = platform::input::addController("pad", 2, 8);
    manager = std::make_unique<InputManager>(window);
    platform::input::setControllerButton(pad, 0, true);
    platform::input::setControllerButton(pad, 3, true);
    platform::input::setControllerButton(pad, 4, true);  // feeds nothing
    for (int frame = 0; frame < 3; ++frame) {
        const InputSlot& s = poll();
        // For a button, changed means down now, not newly down, so it repeats in each poll. Held
        // and pressed stay 0, so code that waits for those flags does not see a controller button.
        expectKey(s, KEY_ENTER, {1, 0, 0, 0}, "button 0");
        expectKey(s, KEY_S, {1, 0, 0, 0}, "button 3");
        EXPECT_EQ(s.keyChanged[KEY_SPACE], 0);
        EXPECT_EQ(s.keyChanged[4], 0);
    }
    platform::input::setControllerButton(pad, 0, false);
    EXPECT_EQ(poll().keyChanged[KEY_ENTER], 0);
}

TEST_F(InputManagerTest, ControllerButtonsOneToThreeFeedSpaceCtrlAndS)
{
    int pad = platform::input::addController("pad");
    manager = std::make_unique<InputManager>(window);
    const int keys[] = {KEY_ENTER, KEY_SPACE, KEY_CTRL, KEY_S};
    for (int b = 0; b < 4; ++b) {
        platform::input::setControllerButton(pad, b, true);
        EXPECT_EQ(poll().keyChanged[keys[b]], 1) << b;
        // No poll is needed after the release: buttons leave no held state, so the next poll shows
        // just the next button.
        platform::input::setControllerButton(pad, b, false);
    }
}

TEST_F(InputManagerTest, KeyboardAndControllersAddUp)
{
    int first = platform::input::addController("first");
    int second = platform::input::addController("second");
    manager = std::make_unique<InputManager>(window);
    ASSERT_EQ(manager->controllers.size(), 2u);
    platform::input::setKey(DIK_UP, true);
    platform::input::setControllerAxis(first, 1, -1.0);
    platform::input::setControllerAxis(second, 1, 0.5);
    platform::input::setControllerAxis(second, 0, 0.8);
    const InputSlot& s = poll();
    // The sum is not limited to 1: the arrow, the first pad and the second give -1.5. Opposite
    // directions can both be marked changed, as up and down are here.
    EXPECT_DOUBLE_EQ(s.deltaY, -1.0 - 1.0 + 0.5);
    EXPECT_DOUBLE_EQ(s.deltaX, 1.0);
    EXPECT_EQ(s.dirChanged[DIR_UP], 1);
    EXPECT_EQ(s.dirChanged[DIR_DOWN], 1);
    EXPECT_EQ(s.dirChanged[DIR_RIGHT], 1);
}

TEST_F(InputManagerTest, DevicesAreLostWhileAnotherWindowIsInFrontAndReacquired)
{
    int pad = platform::input::addController("pad");
    manager = std::make_unique<InputManager>(window);
    platform::input::setKey(DIK_SPACE, true);
    platform::input::setControllerButton(pad, 0, true);
    expectKey(poll(), KEY_SPACE, {1, 1, 0, 1}, "in front");

    // Space goes up while the window is behind, so the manager still has it as down. The first
    // poll in front compares the fresh reading with that old state and reports the release late
    // instead of losing it. Button 0 was down throughout and shows as changed again at once.
    platform::windows::setForeground(platform::windows::foreignWindow());
    platform::input::setKey(DIK_SPACE, false);
    for (int frame = 0; frame < 2; ++frame) {
        const InputSlot& s = poll();
        // Nothing is read: the held flags stay as they were, nothing changed.
        expectKey(s, KEY_SPACE, {0, 1, 0, 1}, "behind");
        EXPECT_EQ(s.keyChanged[KEY_ENTER], 0);
    }

    platform::windows::setForeground(window);
    const InputSlot& s = poll();
    expectKey(s, KEY_SPACE, {1, 0, 1, 0}, "in front again");
    EXPECT_EQ(s.keyChanged[KEY_ENTER], 1);
}

TEST_F(InputManagerTest, UnpluggedControllerIsSkippedUntilItReturns)
{
    int first = platform::input::addController("first");
    int second = platform::input::addController("second");
    manager = std::make_unique<InputManager>(window);
    platform::input::setControllerAxis(first, 0, 1.0);
    platform::input::setControllerAxis(second, 0, 1.0);
    EXPECT_DOUBLE_EQ(poll().deltaX, 2.0);
    // The other pad goes on counting, and the same manager reads the first again once it is back,
    // with no new set-up by the test.
    platform::input::setControllerConnected(first, false);
    EXPECT_DOUBLE_EQ(poll().deltaX, 1.0);
    platform::input::setControllerConnected(first, true);
    EXPECT_DOUBLE_EQ(poll().deltaX, 2.0);
}

TEST_F(InputManagerTest, FailedReadsSkipTheDeviceForOneFrame)
{
    int pad = platform::input::addController("pad");
    manager = std::make_unique<InputManager>(window);
    platform::input::setKey(DIK_A, true);
    platform::input::setControllerAxis(pad, 0, -1.0);
    // The keyboard is read before the controller, so failure 1 hits the keyboard, and the pad
    // still counts in the same poll.
    platform::faults::failNth("DirectInput.GetDeviceState", 1);  // the keyboard's read
    const InputSlot& s = poll();
    EXPECT_EQ(s.keyChanged[KEY_A], 0);
    EXPECT_DOUBLE_EQ(s.deltaX, -1.0);
    platform::faults::failNth("DirectInput.Acquire", 2);  // the controller's acquisition
    poll();
    // The press missed in the failed frame is not lost: the stored state was still up, so this
    // poll sees the flip.
    EXPECT_EQ(s.keyChanged[KEY_A], 1);
    EXPECT_DOUBLE_EQ(s.deltaX, 0.0);
}

TEST_F(InputManagerTest, WithoutDevicesPollOnlyClearsTheFrameFlags)
{
    platform::faults::failAlways("DirectInput8Create");
    manager = std::make_unique<InputManager>(window);
    EXPECT_EQ(manager->directInput, nullptr);
    EXPECT_EQ(manager->keyboard, nullptr);
    EXPECT_TRUE(manager->controllers.empty());
    // Flags are set by hand because there is no device to set them. A poll must still clear the
    // per-frame values, in slot 15 as well as slot 0, and leave held alone, which is state carried
    // between frames.
    InputSlot& s = manager->slots[0];
    s.keyChanged[KEY_ENTER] = 1;
    s.keyHeld[KEY_ENTER] = 1;
    s.dirChanged[DIR_LEFT] = 1;
    s.deltaX = 3.0;
    manager->slots[15].keyChanged[KEY_H] = 1;
    manager->slots[15].deltaY = 2.0;
    platform::input::setKey(DIK_RETURN, true);
    poll();
    EXPECT_EQ(s.keyChanged[KEY_ENTER], 0);
    EXPECT_EQ(s.keyHeld[KEY_ENTER], 1);
    EXPECT_EQ(s.dirChanged[DIR_LEFT], 0);
    EXPECT_EQ(s.deltaX, 0.0);
    EXPECT_EQ(manager->slots[15].keyChanged[KEY_H], 0);
    EXPECT_EQ(manager->slots[15].deltaY, 0.0);
}

// Names the call that fails and which use of it, counted from 1. For steps both devices share, 2
// reaches the controller because the keyboard goes first.
struct SetupFailure {
    const char* point;
    int nth;
};

TEST_F(InputManagerTest, FailedSetUpStepReleasesEverything)
{
    const SetupFailure cases[] = {
        {"DirectInput.CreateDevice", 1},        // the keyboard
        {"DirectInput.SetDataFormat", 1},       // the keyboard's
        {"DirectInput.SetCooperativeLevel", 1}, // the keyboard's
        {"DirectInput.EnumDevices", 1},
        {"DirectInput.SetDataFormat", 2},       // the controller's
        {"DirectInput.SetCooperativeLevel", 2}, // the controller's
        {"DirectInput.EnumObjects", 1},
    };
    platform::input::addController("pad");
    for (const SetupFailure& c : cases) {
        platform::faults::clearAll();
        platform::faults::failNth(c.point, c.nth);
        InputManager failed(window);
        // A failure in one of the controller's steps listed above also gives up the keyboard that
        // was already opened. The object can still be polled, and the poll reads nothing.
        EXPECT_EQ(failed.directInput, nullptr) << c.point << " " << c.nth;
        EXPECT_EQ(failed.keyboard, nullptr) << c.point;
        EXPECT_TRUE(failed.controllers.empty()) << c.point;
        platform::input::setKey(DIK_RETURN, true);
        failed.poll();
        EXPECT_EQ(failed.slots[0].keyChanged[KEY_ENTER], 0) << c.point;
        // The key state belongs to the platform layer and outlives this manager, so it is put back
        // for the next row.
        platform::input::setKey(DIK_RETURN, false);
    }
}

TEST_F(InputManagerTest, ControllerThatCannotBeCreatedIsSkipped)
{
    int first = platform::input::addController("first");
    int second = platform::input::addController("second");
    // Unlike the failed steps in the table above, a controller whose creation fails costs just
    // that controller.
    platform::faults::failNth("DirectInput.CreateDevice", 2);  // 1 keyboard, 2 first controller
    manager = std::make_unique<InputManager>(window);
    ASSERT_NE(manager->keyboard, nullptr);
    ASSERT_EQ(manager->controllers.size(), 1u);
    platform::input::setControllerAxis(first, 0, 1.0);
    platform::input::setControllerAxis(second, 0, -1.0);
    EXPECT_DOUBLE_EQ(poll().deltaX, -1.0);
}

TEST_F(InputManagerTest, AxisRangeIsSetByObjectId)
{
    int pad = platform::input::addController("pad", 6, 4);
    manager = std::make_unique<InputManager>(window);
    ASSERT_EQ(manager->controllers.size(), 1u);
    platform::input::setControllerAxis(pad, 0, 0.25);
    platform::input::setControllerAxis(pad, 5, -1.0);
    // No poll has run, so the test acquires the device itself; DirectInput does not give the state
    // of an unacquired device.
    manager->controllers[0]->Acquire();
    DIJOYSTATE2 state{};
    ASSERT_EQ(manager->controllers[0]->GetDeviceState(sizeof state, &state), DI_OK);
    // The raw values show the range: 0.25 of 1000 is 250, and the untouched Y axis rests at 0.
    // Axis 5 is lRz, so the range is set beyond the X and Y axes.
    EXPECT_EQ(state.lX, 250);
    EXPECT_EQ(state.lY, 0);
    EXPECT_EQ(state.lRz, -1000);
}

TEST_F(InputManagerTest, ReleaseDevicesForgetsEverything)
{
    platform::input::addController("pad");
    manager = std::make_unique<InputManager>(window);
    ASSERT_NE(manager->directInput, nullptr);
    manager->releaseDevices();
    EXPECT_EQ(manager->directInput, nullptr);
    EXPECT_EQ(manager->keyboard, nullptr);
    EXPECT_TRUE(manager->controllers.empty());
    manager->releaseDevices();  // twice is harmless
}

}  // namespace
