/*
 * Paints the interface's panels, buttons, headings and backdrops with gradients, outlines and
 * text. The button painters make a new canvas of the asked size and return it, while the panel and
 * heading painters draw onto the caller's canvas. A button's state picks its look: one shared
 * helper paints the rounded body and another gives the matching text colour, but the bar segments
 * carry their own colours. Later strokes cover earlier ones, so the order of drawing is part of
 * the look. Nothing is remembered between calls.
 */
#include "tools/demo/Widgets.h"

namespace demo {

// Whatever is neither Normal nor Over falls through to 'c', which is how Pressed gets its letter.
char stateLetter(ButtonState s)
{
    return s == ButtonState::Normal ? 'n' : (s == ButtonState::Over ? 'o' : 'c');
}

// The shadow goes down first so that the body covers its middle. Opacity scales the shadow's alpha
// by hand, since that call takes no opacity of its own; the other layers receive it as their last
// argument.
void glassPanel(Canvas& canvas, float x, float y, float w, float h, float radius, float opacity)
{
    canvas.roundRectShadow(x, y, w, h, radius, 0, 3, 6, Colour{0, 0, 0, 0.45f * opacity});
    Gradient body;
    body.add(0, withAlpha(rgb(0x2E4258), 0.90f)).add(0.55f, withAlpha(rgb(0x22324A), 0.90f)).add(1, withAlpha(rgb(0x1A2638), 0.92f));
    canvas.fillRoundRect(x, y, w, h, radius, linear(body, 0, y, 0, y + h), opacity);
    // Sheen on the upper part.
    Gradient sheen;
    sheen.add(0, Colour{1, 1, 1, 0.10f}).add(1, Colour{1, 1, 1, 0.0f});
    // The larger of two signed distances is the overlap of two shapes: the panel shrunk by one
    // pixel, and everything above 45% of its height. With y = 0 and h = 100, py = 30 gives -15 for
    // the second distance (inside) and py = 60 gives 15 (outside). The box reaches down to 50%, a
    // little past that cut.
    canvas.fillShape(x, y, x + w, y + h * 0.5f,
                     [=](float px, float py) {
                         return std::max(sdRoundRect(px, py, x + 1, y + 1, w - 2, h - 2, radius - 1), py - (y + h * 0.45f));
                     },
                     linear(sheen, 0, y, 0, y + h * 0.45f), opacity);
    // The half-pixel inset puts the middle of a one-pixel line on pixel centres, so it fills the
    // panel's outermost pixels.
    canvas.strokeRoundRect(x + 0.5f, y + 0.5f, w - 1, h - 1, radius, 1.0f, solid(Colour{1, 1, 1, 0.22f}), opacity);
}

TextStyle labelStyle(int height, bool bold)
{
    TextStyle s;
    s.face = kPGothic;
    s.height = height;
    s.bold = bold;
    return s;
}

TextStyle titleStyle(int height)
{
    TextStyle s;
    s.face = kPMincho;
    s.height = height;
    // The float divisor keeps the fraction: a height of 34 gives 3.4, where integer division would
    // give 3.
    s.tracking = height / 10.0f;
    return s;
}

// Only the opacity varies. The blur and the offset of one right and two down are fixed here, so
// every caller's shadow falls the same way.
TextEffects softShadow(float opacity)
{
    TextEffects e;
    e.shadowOpacity = opacity;
    e.shadowBlur = 2;
    e.shadowDx = 1;
    e.shadowDy = 2;
    return e;
}

namespace {

// The common body of the rounded buttons.
void buttonBody(Canvas& c, float x, float y, float w, float h, float radius, ButtonState state)
{
    if (state == ButtonState::Normal) {
        Gradient g;
        g.add(0, rgb(0x3B5269, 0.92f)).add(1, rgb(0x243446, 0.92f));
        c.fillRoundRect(x, y, w, h, radius, linear(g, 0, y, 0, y + h));
        c.strokeRoundRect(x + 0.5f, y + 0.5f, w - 1, h - 1, radius, 1.0f, solid(Colour{1, 1, 1, 0.25f}));
    } else if (state == ButtonState::Over) {
        Gradient g;
        g.add(0, rgb(0x587592, 0.96f)).add(1, rgb(0x34506A, 0.96f));
        c.fillRoundRect(x, y, w, h, radius, linear(g, 0, y, 0, y + h));
        // This line is two pixels wide, so it is inset by 1 rather than 0.5, and its outer edge
        // still meets the edge of the body.
        c.strokeRoundRect(x + 1, y + 1, w - 2, h - 2, radius - 0.5f, 2.0f, solid(withAlpha(palette::amber, 0.95f)));
    } else {
        Gradient g;
        g.add(0, rgb(0xF6C27E)).add(0.5f, rgb(0xEAA457)).add(1, rgb(0xD98B3E));
        c.fillRoundRect(x, y, w, h, radius, linear(g, 0, y, 0, y + h));
        // Inset: a darker rim at the top.
        Gradient inset;
        inset.add(0, Colour{0.3f, 0.15f, 0.05f, 0.35f}).add(1, Colour{0.3f, 0.15f, 0.05f, 0});
        // Cutting the body's own shape at y + 4 makes the rim follow the rounded corners. The
        // gradient reaches zero alpha at the same height, so the cut doesn't show; change both
        // together.
        c.fillShape(x, y, x + w, y + 4,
                    [=](float px, float py) { return std::max(sdRoundRect(px, py, x, y, w, h, radius), py - (y + 4)); },
                    linear(inset, 0, y, 0, y + 4));
        c.strokeRoundRect(x + 0.5f, y + 0.5f, w - 1, h - 1, radius, 1.0f, solid(rgb(0xFFE2B8, 0.8f)));
    }
    // The sheen would lighten the same top edge that the Pressed branch has just darkened, so that
    // state goes without it.
    if (state != ButtonState::Pressed) {
        Gradient sheen;
        sheen.add(0, Colour{1, 1, 1, 0.16f}).add(1, Colour{1, 1, 1, 0});
        c.fillShape(x, y, x + w, y + h / 2,
                    [=](float px, float py) {
                        return std::max(sdRoundRect(px, py, x + 1.5f, y + 1.5f, w - 3, h - 3, radius - 1), py - (y + h / 2));
                    },
                    linear(sheen, 0, y, 0, y + h / 2));
    }
}

// Dark text goes with the light Pressed body, and light text with the two dark ones. Change these
// together with the gradients in buttonBody.
Colour labelColour(ButtonState state)
{
    return state == ButtonState::Pressed ? rgb(0x3A2410) : (state == ButtonState::Over ? rgb(0xFFFFFF) : palette::cream);
}

}  // namespace

Canvas labelButton(int width, int height, const std::string& label, ButtonState state, int fontHeight)
{
    Canvas c(width, height);
    // The cap is half the body's height, as the body is two pixels lower than the canvas. A height
    // of 16 gives min(9, 7) = 7 for a body of 14, so the ends become half circles; from a height
    // of 20 on, the radius stays 9.
    const float r = std::min(9.0f, height / 2.0f - 1);
    buttonBody(c, 1, 1, width - 2.0f, height - 2.0f, r, state);
    TextEffects fx;
    if (state != ButtonState::Pressed) fx = softShadow(0.7f);
    // The x given is the middle of the text, the y its top. A height of 40 with an 18 high font
    // gives (40 - 18) / 2 - 1 = 10, one pixel above the exact middle.
    drawText(c, label, labelStyle(fontHeight, true), width / 2.0f, (height - fontHeight) / 2.0f - 1,
             solid(labelColour(state)), Align::Centre, fx);
    return c;
}

// Normal is painted flat and in regular weight here, so buttonBody is reached only for Over and
// Pressed. Both paths use the same box, two pixels in from top and bottom, so the button keeps its
// outline when its state changes.
Canvas optionButton(int width, int height, const std::string& label, ButtonState state, int fontHeight)
{
    Canvas c(width, height);
    const float r = 6;
    if (state == ButtonState::Normal) {
        c.fillRoundRect(1, 2, width - 2.0f, height - 4.0f, r, solid(rgb(0x1E2B3B, 0.75f)));
        c.strokeRoundRect(1.5f, 2.5f, width - 3.0f, height - 5.0f, r, 1.0f, solid(Colour{1, 1, 1, 0.18f}));
        drawText(c, label, labelStyle(fontHeight, false), width / 2.0f, (height - fontHeight) / 2.0f - 1,
                 solid(rgb(0xAFC0D0)), Align::Centre);
    } else {
        buttonBody(c, 1, 2, width - 2.0f, height - 4.0f, r, state);
        TextEffects fx;
        if (state != ButtonState::Pressed) fx = softShadow(0.7f);
        drawText(c, label, labelStyle(fontHeight, true), width / 2.0f, (height - fontHeight) / 2.0f - 1,
                 solid(labelColour(state)), Align::Centre, fx);
    }
    return c;
}

Canvas barButton(int width, int height, const std::string& label, ButtonState state)
{
    Canvas c(width, height);
    Gradient g;
    if (state == ButtonState::Normal) {
        g.add(0, rgb(0x2A3B50, 0.82f)).add(1, rgb(0x172231, 0.88f));
    } else if (state == ButtonState::Over) {
        g.add(0, rgb(0x4C6886, 0.94f)).add(1, rgb(0x2C4058, 0.94f));
    } else {
        g.add(0, rgb(0xF5BF7A)).add(1, rgb(0xDA8D40));
    }
    // The fill covers the whole canvas with square corners, so segments placed side by side leave
    // no gap. The thin line on the right edge then separates neighbours.
    c.fillRect(0, 0, static_cast<float>(width), static_cast<float>(height), linear(g, 0, 0, 0, static_cast<float>(height)));
    c.fillRect(0, 0, static_cast<float>(width), 1, solid(state == ButtonState::Pressed ? rgb(0xFFE4BE) : Colour{1, 1, 1, 0.28f}));
    c.fillRect(static_cast<float>(width) - 1, 3, 1, static_cast<float>(height) - 6, solid(Colour{1, 1, 1, 0.15f}));
    // The underline stops 12 pixels short of both ends, so a width of 100 gives a bar of 76. The
    // width must be above 24 for it to appear.
    if (state == ButtonState::Over) c.fillRect(12, height - 3.0f, width - 24.0f, 2, solid(palette::amber));
    const Colour ink = state == ButtonState::Pressed ? rgb(0x3A2410) : (state == ButtonState::Over ? rgb(0xFFE9C8) : palette::cream);
    if (!label.empty()) {
        // The top offset and font height are fixed, so a taller segment doesn't centre its label
        // vertically.
        drawText(c, label, labelStyle(13, true), width / 2.0f, 3, solid(ink), Align::Centre,
                 state == ButtonState::Pressed ? TextEffects() : softShadow(0.8f));
    }
    return c;
}

Canvas iconButton(int width, int height, ButtonState state, float radius,
                  const std::function<void(Canvas&, const Colour&)>& icon)
{
    Canvas c(width, height);
    buttonBody(c, 1, 1, width - 2.0f, height - 2.0f, radius, state);
    // The icon is drawn last, over the finished body. The callback must not be empty, because
    // calling an empty std::function throws. The colour is a temporary, so the callback may use
    // the reference only during the call.
    icon(c, labelColour(state));
    return c;
}

void screenHeading(Canvas& canvas, const std::string& word, const std::string& subtitle, float x, float y)
{
    TextStyle big = titleStyle(34);
    big.face = kPMincho;
    Gradient gold;
    gold.add(0, rgb(0xFFF1D6)).add(1, rgb(0xF0B46E));
    // The gradient's span of 34 equals the font height set above; change them together or the gold
    // no longer runs over the full letters.
    drawText(canvas, word, big, x, y, linear(gold, 0, y, 0, y + 34), Align::Left, softShadow(0.8f));
    // The rule and the subtitle both depend on the measured word. A word 100 wide gets a rule of
    // 124, and the subtitle starts at x + 114.
    const int w = textWidth(word, big);
    canvas.fillRect(x, y + 40, static_cast<float>(w) + 24, 1.5f, solid(withAlpha(palette::amber, 0.8f)));
    drawText(canvas, subtitle, labelStyle(15, false), x + w + 14, y + 16, solid(palette::peach), Align::Left,
             softShadow(0.7f));
}

// Works on a full-size copy, so the picture passed in stays as it was. The tint goes on after the
// blur, and darkness is its alpha: 0 leaves just the blurred picture, and higher values bring it
// closer to dark blue.
Canvas backdrop(const Canvas& picture, float darkness, int blurRadius)
{
    Canvas c = picture.crop(0, 0, picture.width(), picture.height());
    c.blur(blurRadius);
    c.fillRect(0, 0, static_cast<float>(c.width()), static_cast<float>(c.height()),
               solid(Colour{0.06f, 0.09f, 0.14f, darkness}));
    return c;
}

}  // namespace demo
