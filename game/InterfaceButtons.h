// The buttons of every screen, made of image layers: the input tests of a
// frame, hit tests by rectangle or through a layer, showing and hiding layers
// with the system motions, the mouse-over and click sounds, the three-layer
// button (normal, mouse over, pressed) and the buttons that share one
// highlight layer, and the keyboard's placing of the pointer on a button.
#pragma once

#include "script/HighlightButtonState.h"

class GameApplication;
class ImageLayer;
class LayerSet;

namespace buttons {

// A button's place on the 800 x 600 canvas (right = left + width, bottom = top + height).
struct Rect {
    double left;
    double width;
    double top;
    double height;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
};

// ---- the input of this frame ----
// Left event and left up.
bool clicked(const GameApplication& game);
// Left down, or Enter's pressed flag.
bool pressed(const GameApplication& game);
// Enter's changed and released flags.
bool enterReleased(const GameApplication& game);
// The direction's changed and pressed flags (DIR_UP, DIR_DOWN, ...).
bool arrowPressed(const GameApplication& game, int direction);
// Right event and right up.
bool rightClicked(const GameApplication& game);
bool pointerMoved(const GameApplication& game);
// A click or an Enter release: what makes a button under the pointer act.
bool actRequested(const GameApplication& game);

// ---- hit tests (both edges included) ----
bool pointerIn(const GameApplication& game, const Rect& rect);
// Through the layer: (int)X <= x <= (int)X + hit width, likewise for Y.
bool pointerOnLayer(const GameApplication& game, const ImageLayer& layer);

// ---- layers ----
// Attaches the system motion "sysShow_0ms" or "sysHide_0ms".
void show(GameApplication& game, ImageLayer& layer);
void hide(GameApplication& game, ImageLayer& layer);
// Attaches a motion of the list by id (nothing for an id the list lacks).
void attachMotion(GameApplication& game, ImageLayer& layer, int motionId);
void place(ImageLayer& layer, double x, double y);
// The pointer of the mouse block on (int)(x + 1), (int)(y + 1), as the
// keyboard and a right click choose a button.
void pointAt(GameApplication& game, double x, double y);

// ---- sounds (volume 0, pan 0) ----
void playOver(GameApplication& game);
void playClick(GameApplication& game);

// ---- a button of three layers (normal, mouse over, pressed) ----
enum class State { Normal, Hovered, Pressed, Acting };

// The state of a three-layer button for this frame: Acting (the click sound
// is played, the layers stay as they were and the caller acts), Pressed or
// Hovered with the pointer on the rectangle, Normal off it. Otherwise exactly
// the layer of the state is shown, and all three are placed at the
// rectangle's left and top. hoverCount counts the frames of a hover (0 off
// the button); a pressed button keeps its count.
State updateThreeLayerButton(GameApplication& game, const Rect& rect, ImageLayer* normal, ImageLayer* over,
                             ImageLayer* pressedLayer, int& hoverCount);

// ---- buttons sharing one highlight layer ----
// One button of the shared-highlight form: its number (from 1) and the stem
// of its images ("<stem>_o.png", "<stem>_c.png").
struct SharedButton {
    int number;
    const char* stem;
    double x;
    double y;
};

// The button under the pointer (already found by the caller) in this frame:
// Acting plays the click sound; Pressed loads the stem's "_c.png" into the
// shared layer when another picture is shown there; Hovered loads "_o.png"
// and plays the mouse-over sound when the hover moves to this button.
State updateSharedButton(GameApplication& game, HighlightButtonState& state, ImageLayer& highlight,
                         const SharedButton& button);
// No button under the pointer: the shared layer hidden, the record cleared.
void clearSharedButtons(GameApplication& game, HighlightButtonState& state, ImageLayer& highlight);

}  // namespace buttons
