// The button helpers on a booted game: hit tests by rectangle and through a
// layer with both edges included, the frame's input tests, the pointer placed
// by the keyboard, and the buttons that share one highlight layer (its picture
// loaded only when the button it shows changes, the mouse-over sound with it).
#include "frame/InputManager.h"
#include "game/InterfaceButtons.h"
#include "graphics/ImageLayer.h"
#include "graphics/LayerSet.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class InterfaceButtonsTest : public testsupport::GameFixture {
protected:
    void SetUp() override
    {
        testsupport::GameFixture::SetUp();
        harness().start();
        // Two frames take the game through the boot, so the device, the input and the system
        // sounds exist for the helpers.
        ASSERT_TRUE(harness().runFrames(2));
        set = std::make_unique<LayerSet>(game().device, 800, 600, &game().mouse, 0);
        // The test keeps a plain pointer to the layer beside the set that created it, and does not
        // delete it.
        highlight = set->createImageLayer("if_temp", 100, 20);
        // Drops the calls of the boot, so that plays() counts just what the test causes.
        harness().clearSoundCalls();
    }

    // Writes straight into the game's mouse block. The tests call the helpers without running a
    // frame in between, so the position stays as set.
    void pointer(int x, int y)
    {
        game().mouse.x = x;
        game().mouse.y = y;
    }

    // Counts the logged "play" calls of one sound object, named as the harness names it, such as
    // "systemSounds[0]". Each comparison adds 1 or 0.
    int plays(const char* target)
    {
        int n = 0;
        for (const auto& call : harness().soundCalls()) n += call.operation == "play" && call.target == target;
        return n;
    }

    std::unique_ptr<LayerSet> set;
    ImageLayer* highlight = nullptr;
};

// A pointer position and whether it is on the button; both kinds of hit test must give the same
// answer.
struct HitCase {
    const char* name;
    int x;
    int y;
    bool on;
};

void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class HitTest : public InterfaceButtonsTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitTest, BothEdgesAreOnTheButton)
{
    const HitCase& c = GetParam();
    pointer(c.x, c.y);
    // The rectangle is given as x, width, y, height. The far edges are 15 + 310 = 325 and 294 + 32
    // = 326 and still belong to the button, so 325 hits and 326 misses in x.
    EXPECT_EQ(buttons::pointerIn(game(), buttons::Rect{15, 310, 294, 32}), c.on);
    ImageLayer* layer = set->createImageLayer("button", 310, 32);
    layer->X = 15.9;  // the layer test compares the truncated position
    // Cut to 294, this keeps the top edge where the rectangle has it; compared uncut, the TopLeft
    // case at y 294 would miss.
    layer->Y = 294.2;
    layer->hitWidth = 310;
    layer->hitHeight = 32;
    EXPECT_EQ(buttons::pointerOnLayer(game(), *layer), c.on);
}

INSTANTIATE_TEST_SUITE_P(Table, HitTest,
                         ::testing::Values(HitCase{"TopLeft", 15, 294, true}, HitCase{"BottomRight", 325, 326, true},
                                           HitCase{"Inside", 100, 300, true}, HitCase{"LeftOfIt", 14, 300, false},
                                           HitCase{"RightOfIt", 326, 300, false}, HitCase{"Above", 100, 293, false},
                                           HitCase{"Below", 100, 327, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InterfaceButtonsTest, TheKeyboardPlacesThePointerInsideTheButton)
{
    // The pointer lands one pixel past the truncated corner: 15 becomes 16, and 294.7 becomes 294
    // + 1 = 295.
    buttons::pointAt(game(), 15, 294.7);
    EXPECT_EQ(game().mouse.x, 16);
    EXPECT_EQ(game().mouse.y, 295);
}

TEST_F(InterfaceButtonsTest, InputTestsOfTheFrame)
{
    MouseState& m = game().mouse;
    // m refers to the game's own block, so assigning a fresh MouseState clears what the helpers
    // read.
    m = MouseState{};
    EXPECT_FALSE(buttons::actRequested(game()));
    m.leftEvent = 1;
    // A click is the event flag together with the up flag. A button merely held down, as tested
    // next, counts as pressed but does not ask for the action.
    m.leftUp = 1;
    EXPECT_TRUE(buttons::clicked(game()));
    EXPECT_TRUE(buttons::actRequested(game()));
    m = MouseState{};
    m.leftDown = 1;
    EXPECT_TRUE(buttons::pressed(game()));
    EXPECT_FALSE(buttons::actRequested(game()));
    m = MouseState{};
    InputSlot& keys = game().input->slots[0];
    keys.keyPressed[KEY_ENTER] = 1;
    EXPECT_TRUE(buttons::pressed(game()));
    keys.keyPressed[KEY_ENTER] = 0;
    // A release needs both the change and the release flag, and like a click it asks for the
    // action.
    keys.keyChanged[KEY_ENTER] = 1;
    keys.keyReleased[KEY_ENTER] = 1;
    EXPECT_TRUE(buttons::enterReleased(game()));
    EXPECT_TRUE(buttons::actRequested(game()));
    // The change alone is no arrow press; the pressed flag has to come with it. The right button
    // below follows the same pattern with its event and up flags.
    keys.dirChanged[DIR_DOWN] = 1;
    EXPECT_FALSE(buttons::arrowPressed(game(), DIR_DOWN));
    keys.dirPressed[DIR_DOWN] = 1;
    EXPECT_TRUE(buttons::arrowPressed(game(), DIR_DOWN));
    EXPECT_FALSE(buttons::arrowPressed(game(), DIR_UP));
    m.rightEvent = 1;
    EXPECT_FALSE(buttons::rightClicked(game()));
    m.rightUp = 1;
    EXPECT_TRUE(buttons::rightClicked(game()));
    // Leaves no made-up keys in the input slot for whatever runs after the test.
    keys.clear();
}

TEST_F(InterfaceButtonsTest, TheSharedLayerChangesOnlyWhenItsButtonDoes)
{
    HighlightButtonState state{};
    // A shared button has an id, the stem of its picture names and its position. The stem gets
    // "_o.png" for the hover picture and "_c.png" for the pressed one.
    const buttons::SharedButton first{1, "data/if/IF_a", 10, 20};
    const buttons::SharedButton second{2, "data/if/IF_b", 10, 60};
    game().mouse = MouseState{};

    // The caller decides that the pointer is on the button: the mouse block is cleared here, and
    // the call still answers Hovered.
    EXPECT_EQ(buttons::updateSharedButton(game(), state, *highlight, first), buttons::State::Hovered);
    EXPECT_STREQ(highlight->imageName, "data/if/IF_a_o.png");
    EXPECT_EQ(highlight->X, 10.0);
    EXPECT_EQ(highlight->Y, 20.0);
    EXPECT_EQ(state.hovered, 1);
    EXPECT_EQ(state.overShown, 1);
    // Still on the same button: no new picture, no new sound.
    highlight->setImageName("marker");
    buttons::updateSharedButton(game(), state, *highlight, first);
    EXPECT_STREQ(highlight->imageName, "marker");
    EXPECT_EQ(plays("systemSounds[0]"), 1);

    // Moving from button 1 to button 2 without a clear in between counts as a change: new picture,
    // new position and a second hover sound.
    buttons::updateSharedButton(game(), state, *highlight, second);
    EXPECT_STREQ(highlight->imageName, "data/if/IF_b_o.png");
    EXPECT_EQ(highlight->Y, 60.0);
    EXPECT_EQ(plays("systemSounds[0]"), 2);

    // Pressing changes the picture although the button is the same, because the pressed state is
    // remembered apart from the hover. It sets hovered back to 0.
    game().mouse.leftDown = 1;
    EXPECT_EQ(buttons::updateSharedButton(game(), state, *highlight, second), buttons::State::Pressed);
    EXPECT_STREQ(highlight->imageName, "data/if/IF_b_c.png");
    EXPECT_EQ(state.pressed, 2);
    EXPECT_EQ(state.pressShown, 2);
    EXPECT_EQ(state.hovered, 0);
    highlight->setImageName("marker");
    buttons::updateSharedButton(game(), state, *highlight, second);
    EXPECT_STREQ(highlight->imageName, "marker");

    // Off every button: hidden and forgotten, so the next hover sounds again.
    buttons::clearSharedButtons(game(), state, *highlight);
    // The layer has to be updated before its A can be read as 0.
    highlight->update();
    EXPECT_EQ(highlight->A, 0.0);
    EXPECT_EQ(state.hovered + state.overShown + state.pressed + state.pressShown, 0);
    game().mouse.leftDown = 0;
    // The button is the same as before the clear, yet the sound count goes from 2 to 3, since
    // overShown no longer holds its id.
    buttons::updateSharedButton(game(), state, *highlight, second);
    EXPECT_EQ(plays("systemSounds[0]"), 3);

    // Both flags together make a click, which gives Acting and plays the click sound,
    // systemSounds[1], once.
    game().mouse.leftEvent = 1;
    game().mouse.leftUp = 1;
    EXPECT_EQ(buttons::updateSharedButton(game(), state, *highlight, second), buttons::State::Acting);
    EXPECT_EQ(plays("systemSounds[1]"), 1);
    game().mouse = MouseState{};
}

}  // namespace
