/*
 * Turns the mouse and keyboard state of a frame into button behaviour. The input tests only read
 * the game's input flags, and the hit tests compare the pointer with a rectangle or a layer's
 * place. The two button updaters build on these tests: they choose a State, play the sounds and
 * change the picture by attaching motions to image layers. What must last between frames, the
 * hover count or the HighlightButtonState, is passed in by the caller on every call.
 */
#include "game/InterfaceButtons.h"

#include "frame/InputManager.h"
#include "frame/Truncation.h"
#include "game/GameApplication.h"
#include "game/SystemMotions.h"
#include "graphics/ImageLayer.h"
#include "graphics/MotionTrackList.h"

#include <string>

namespace buttons {
namespace {

// Null without an input manager: the key tests then answer false, while the mouse tests go on
// working.
const InputSlot* slot(const GameApplication& game)
{
    return game.input != nullptr ? &game.input->slots[0] : nullptr;
}

}  // namespace

bool clicked(const GameApplication& game) { return game.mouse.leftClicked(); }

bool pressed(const GameApplication& game)
{
    const InputSlot* keys = slot(game);
    return game.mouse.leftDown != 0 || (keys != nullptr && keys->keyPressed[KEY_ENTER] != 0);
}

bool enterReleased(const GameApplication& game)
{
    const InputSlot* keys = slot(game);
    return keys != nullptr && keys->keyChanged[KEY_ENTER] != 0 && keys->keyReleased[KEY_ENTER] != 0;
}

bool arrowPressed(const GameApplication& game, int direction)
{
    const InputSlot* keys = slot(game);
    // The range test stands before the indexing, so a direction outside the table counts as not
    // pressed.
    return keys != nullptr && direction >= 0 && direction < InputSlot::kDirections &&
           keys->dirChanged[direction] != 0 && keys->dirPressed[direction] != 0;
}

bool rightClicked(const GameApplication& game) { return game.mouse.rightClicked(); }

bool pointerMoved(const GameApplication& game) { return game.mouse.moved != 0; }

bool actRequested(const GameApplication& game) { return clicked(game) || enterReleased(game); }

bool pointerIn(const GameApplication& game, const Rect& rect)
{
    const double x = game.mouse.x;
    const double y = game.mouse.y;
    return rect.left <= x && x <= rect.right() && rect.top <= y && y <= rect.bottom();
}

bool pointerOnLayer(const GameApplication& game, const ImageLayer& layer)
{
    // Sums in long long: a layer placed near the 32-bit limit cannot wrap when its hit size is
    // added.
    const long long left = truncateToInt32(layer.X);
    const long long top = truncateToInt32(layer.Y);
    const long long x = game.mouse.x;
    const long long y = game.mouse.y;
    return left <= x && x <= left + layer.hitWidth && top <= y && y <= top + layer.hitHeight;
}

void attachMotion(GameApplication& game, ImageLayer& layer, int motionId)
{
    // Without a motion list, or for an id it lacks, the layer is left with whatever motion it had.
    if (game.motionTracks == nullptr) return;
    MotionTrack* track = game.motionTracks->track(motionId);
    if (track != nullptr) layer.attach(track);
}

void show(GameApplication& game, ImageLayer& layer) { attachMotion(game, layer, SYSMOTION_SHOW_0MS); }

void hide(GameApplication& game, ImageLayer& layer) { attachMotion(game, layer, SYSMOTION_HIDE_0MS); }

void place(ImageLayer& layer, double x, double y)
{
    layer.X = x;
    layer.Y = y;
    layer.wake();
}

void pointAt(GameApplication& game, double x, double y)
{
    // The added 1 keeps the pointer inside after truncation: for x = 18.5 it lands on 19, where
    // plain truncation would give 18, left of a rectangle that starts at 18.5.
    game.mouse.x = truncateToInt32(x + 1);
    game.mouse.y = truncateToInt32(y + 1);
}

void playOver(GameApplication& game) { game.systemSounds[SYSTEM_SOUND_OVER].play(0, 0); }

void playClick(GameApplication& game) { game.systemSounds[SYSTEM_SOUND_CLICK].play(0, 0); }

State updateThreeLayerButton(GameApplication& game, const Rect& rect, ImageLayer* normal, ImageLayer* over,
                             ImageLayer* pressedLayer, int& hoverCount)
{
    State state = State::Normal;
    if (pointerIn(game, rect)) {
        if (actRequested(game)) {
            // Returning here leaves hoverCount untouched as well as the layers.
            playClick(game);
            return State::Acting;
        }
        state = pressed(game) ? State::Pressed : State::Hovered;
    }
    // Three hovered frames, two pressed and one more hovered give a count of 4; the first frame
    // off the button gives 0.
    if (state == State::Hovered) {
        ++hoverCount;
    } else if (state == State::Normal) {
        hoverCount = 0;
    }
    ImageLayer* const layers[] = {normal, over, pressedLayer};
    // An index into layers; State::Acting has already returned, so 2 can only mean Pressed.
    const int shown = state == State::Normal ? 0 : state == State::Hovered ? 1 : 2;
    for (int i = 0; i < 3; ++i) {
        if (layers[i] == nullptr) continue;
        if (i == shown) {
            show(game, *layers[i]);
        } else {
            hide(game, *layers[i]);
        }
        place(*layers[i], rect.left, rect.top);
    }
    return state;
}

// pressShown and overShown hold the number of the button whose picture was last loaded for that
// state. While the pointer rests on one button the file is therefore loaded, and the sound played,
// in the first frame only; moving from button 2 to 3 makes the numbers differ and does both again.
State updateSharedButton(GameApplication& game, HighlightButtonState& state, ImageLayer& highlight,
                         const SharedButton& button)
{
    if (actRequested(game)) {
        playClick(game);
        return State::Acting;
    }
    if (pressed(game)) {
        state.pressed = button.number;
        if (state.pressShown != state.pressed) {
            highlight.loadThroughDataFile((std::string(button.stem) + "_c.png").c_str());
            show(game, highlight);
            place(highlight, button.x, button.y);
            state.pressShown = state.pressed;
            state.hovered = 0;
        }
        return State::Pressed;
    }
    state.hovered = button.number;
    if (state.overShown != state.hovered) {
        highlight.loadThroughDataFile((std::string(button.stem) + "_o.png").c_str());
        show(game, highlight);
        place(highlight, button.x, button.y);
        state.overShown = state.hovered;
        state.pressed = 0;
        playOver(game);
    }
    return State::Hovered;
}

void clearSharedButtons(GameApplication& game, HighlightButtonState& state, ImageLayer& highlight)
{
    hide(game, highlight);
    // Without this reset, a pointer coming back to the same button would find overShown equal to
    // its number, and neither picture nor sound would follow.
    state = HighlightButtonState{};
}

}  // namespace buttons
