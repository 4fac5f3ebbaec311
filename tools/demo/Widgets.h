// The look of the demo's interface: one palette and the painters of its
// panels and buttons, shared by every screen so that they all match.
#pragma once

#include "tools/demo/Canvas.h"
#include "tools/demo/TextPainter.h"

#include <string>

namespace demo {

namespace palette {
inline const Colour ink = rgb(0x1B2533);        // darkest navy
inline const Colour night = rgb(0x233246);
inline const Colour slate = rgb(0x34495E);
inline const Colour mist = rgb(0x8FA6BC);
inline const Colour cream = rgb(0xFFF6E6);
inline const Colour paper = rgb(0xF4E9D8);
inline const Colour amber = rgb(0xF0AE62);
inline const Colour peach = rgb(0xF7CFA0);
inline const Colour cocoa = rgb(0x4A2E1A);
inline const Colour sky = rgb(0x9CCBEB);
}  // namespace palette

enum class ButtonState { Normal, Over, Pressed };

// The three images of a button, by state, with the file suffix letter.
struct ButtonStates {
    static constexpr ButtonState all[3] = {ButtonState::Normal, ButtonState::Over, ButtonState::Pressed};
};
char stateLetter(ButtonState s);  // 'n', 'o', 'c'

// A glass panel: dark translucent gradient, a light rim and a soft top sheen.
void glassPanel(Canvas& canvas, float x, float y, float w, float h, float radius, float opacity = 1.0f);

// Rounded label button (menus, screen buttons). The label is centred.
Canvas labelButton(int width, int height, const std::string& label, ButtonState state, int fontHeight = 18);
// Radio-style option of the configuration screen: Normal is unselected,
// Pressed the selected look, Over the pointer look.
Canvas optionButton(int width, int height, const std::string& label, ButtonState state, int fontHeight = 15);
// A segment of the game screen's button bar.
Canvas barButton(int width, int height, const std::string& label, ButtonState state);
// An icon button (arrows) of the given size; the icon is drawn by the callback
// in the button's colour.
Canvas iconButton(int width, int height, ButtonState state, float radius,
                  const std::function<void(Canvas&, const Colour&)>& icon);

// Text styles used across the screens.
TextStyle labelStyle(int height, bool bold = false);
TextStyle titleStyle(int height);
TextEffects softShadow(float opacity = 0.6f);

// A screen title at the top-left: a large word and a small Japanese subtitle.
void screenHeading(Canvas& canvas, const std::string& word, const std::string& subtitle, float x, float y);

// A darkened, blurred copy of a picture: the backdrop of the menus.
Canvas backdrop(const Canvas& picture, float darkness, int blurRadius);

}  // namespace demo
