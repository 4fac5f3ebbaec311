// The interface pictures of every screen, below data/if and data/dmy, at the
// names and sizes the screens load them with.
#include "tools/demo/DemoData.h"
#include "tools/demo/Story.h"
#include "tools/demo/Widgets.h"

#include <cmath>
#include <cstdio>

namespace demo {

namespace {

constexpr float kPi = 3.14159265f;

// The pattern must take exactly one int. Results longer than 255 characters are cut.
std::string format(const char* pattern, int value)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

// base_n.png, base_o.png and base_c.png from one painter.
void addButtons(DemoTree& tree, const std::string& base, const std::function<Canvas(ButtonState)>& paint)
{
    // paint is called afresh for each state and must return a complete picture, as the states
    // become separate files that share nothing.
    for (ButtonState s : ButtonStates::all) addPicture(tree, base + "_" + stateLetter(s) + ".png", paint(s), true);
}

void addLabelButtons(DemoTree& tree, const std::string& base, int w, int h, const std::string& label, int font = 17)
{
    // Capturing by reference is enough because addButtons calls the painter before it returns and
    // does not keep it.
    addButtons(tree, base, [&](ButtonState s) { return labelButton(w, h, label, s, font); });
}

// y grows downwards, so d = -1 puts the base below the centre and the tip above it. With size 6
// and cy 30, an upward triangle has its base at y 33 and its tip at 26.4.
void triangle(Canvas& c, float cx, float cy, float size, bool up, const Colour& colour)
{
    const float d = up ? -1.0f : 1.0f;
    c.fillPolygon({{cx - size, cy - d * size * 0.5f}, {cx + size, cy - d * size * 0.5f}, {cx, cy + d * size * 0.6f}}, solid(colour));
}

// The same figure turned on its side: d now mirrors it in x, with the tip 0.6 of size from cx and
// the base 0.5 on the other side.
void sideTriangle(Canvas& c, float cx, float cy, float size, bool left, const Colour& colour)
{
    const float d = left ? -1.0f : 1.0f;
    c.fillPolygon({{cx - d * size * 0.5f, cy - size}, {cx - d * size * 0.5f, cy + size}, {cx + d * size * 0.6f, cy}}, solid(colour));
}

// A raindrop emblem, the motif of the demo.
void raindrop(Canvas& c, float cx, float cy, float size, const Colour& top, const Colour& bottom)
{
    // The drop is a circle joined to a triangle. It is not centred on cy: it reaches from cy - 1.5
    // * size at the tip to cy + size at the bottom, so a drop of size 10 at y 20 spans about 5 to
    // 30.
    const Shape body = circleShape(cx, cy + size * 0.2f, size * 0.8f);
    // The triangle's base lies inside the circle, so its corners do not stick out and smoothUnite
    // only has to round the place where the sides meet.
    const Shape tip = polygonShape({{cx, cy - size * 1.5f}, {cx + size * 0.62f, cy - size * 0.15f}, {cx - size * 0.62f, cy - size * 0.15f}});
    Gradient g(top, bottom);
    // The gradient runs over the same height as the drop, so the top colour falls on the tip and
    // the bottom colour on the lowest point.
    c.fill(smoothUnite(body, tip, size * 0.25f), linear(g, 0, cy - size * 1.5f, 0, cy + size));
    c.fillEllipse(cx - size * 0.32f, cy + size * 0.05f, size * 0.16f, size * 0.3f, solid(Colour{1, 1, 1, 0.7f}));
}

Canvas fullScreen(const Canvas& picture, float darkness, int blur) { return backdrop(picture, darkness, blur); }

// --- logo, attention, title ------------------------------------------------

Canvas logoScreen()
{
    Canvas c(800, 600);
    Gradient g;
    g.add(0, rgb(0xFBF7F0)).add(1, rgb(0xEDE4D6));
    c.fillRect(0, 0, 800, 600, linear(g, 0, 0, 0, 600));
    // A fixed seed gives the same discs on every run, which keeps the PNG bytes equal and lets
    // writeTree leave the file alone.
    Random r(3);
    for (int i = 0; i < 14; ++i) {
        // The three draws are separate declarators, which run from left to right. As arguments of
        // one call their order would be up to the compiler, and the picture could change with it.
        const float x = r.range(0, 800), y = r.range(0, 600), rad = r.range(40, 140);
        // With no offset the shadow is simply a soft-edged disc; the shape itself is not painted.
        c.shadow(circleShape(x, y, rad), 0, 0, 30, withAlpha(mix(palette::sky, palette::peach, r.uniform()), 0.18f));
    }
    raindrop(c, 400, 218, 44, rgb(0xBFE2F7), rgb(0x3F7CB8));
    c.strokeRoundRect(330, 300, 140, 1.5f, 0, 1.5f, solid(withAlpha(palette::slate, 0.6f)));
    TextStyle big = titleStyle(54);
    big.face = kPMincho;
    drawText(c, "Dresmul", big, 400, 312, solid(rgb(0x2B3E55)), Align::Centre);
    drawText(c, "visual novel engine", labelStyle(16), 400, 382, solid(rgb(0x6C7F93)), Align::Centre);
    drawText(c, "demo game made entirely by code", labelStyle(13), 400, 540, solid(rgb(0x8C98A4)), Align::Centre);
    // Grain comes last so that it covers the lettering and the emblem as well as the background.
    c.grain(0.015f, 4);
    return c;
}

Canvas attentionScreen()
{
    Canvas c(800, 600);
    Gradient g;
    g.add(0, rgb(0x1E2A3C)).add(1, rgb(0x121A26));
    c.fillRect(0, 0, 800, 600, linear(g, 0, 0, 0, 600));
    glassPanel(c, 110, 110, 580, 380, 18);
    raindrop(c, 400, 158, 14, rgb(0xFFE0B0), palette::amber);
    drawText(c, "ご注意", titleStyle(28), 400, 182, solid(palette::cream), Align::Centre, softShadow());
    const char* lines =
        "この作品はフィクションです。\n登場する人物・団体・名称は架空のものであり、\n実在のものとは一切関係ありません。\n\n"
        "本作は体験版です。絵・音楽・音声・シナリオは、\nすべてプログラムによって作られています。\n\n"
        "長い時間遊ぶときは、適度に休憩をとりましょう。";
    TextStyle body = labelStyle(18);
    body.lineGap = 8;
    drawText(c, lines, body, 400, 240, solid(rgb(0xDCE4EC)), Align::Centre, softShadow(0.5f));
    c.grain(0.02f, 5);
    return c;
}

// All parts are placed relative to (x, y), so the whole logo moves together. The gold gradient is
// given in canvas coordinates and therefore has to move too: at y 44 it runs from 52 to 108.
void logoTitle(Canvas& c, float x, float y)
{
    TextStyle big = titleStyle(64);
    big.face = kPMincho;
    big.tracking = 2;
    Gradient gold;
    gold.add(0, rgb(0xFFF6DE)).add(0.6f, rgb(0xF6C987)).add(1, rgb(0xE39A4E));
    TextEffects fx;
    fx.shadowOpacity = 0.9f;
    fx.shadowBlur = 4;
    fx.shadowDx = 0;
    fx.shadowDy = 3;
    fx.shadowColour = rgb(0x120A06);
    drawText(c, "Velmora", big, x, y, linear(gold, 0, y + 8, 0, y + 64), Align::Left, fx);
    raindrop(c, x + 300, y + 28, 9, rgb(0xDFF1FF), rgb(0x6AA7DA));
    drawText(c, "雨やどりの喫茶店", titleStyle(26), x + 6, y + 84, solid(palette::cream), Align::Left, softShadow(0.9f));
    c.fillRoundRect(x + 8, y + 126, 74, 24, 12, solid(withAlpha(palette::amber, 0.95f)));
    drawText(c, "体験版", labelStyle(15, true), x + 45, y + 129, solid(rgb(0x3A2410)), Align::Centre);
}

// another selects the second title picture, with the evening café, two characters and an extra
// banner. Both versions then share the shade, the logo and the footer. The gallery must already
// hold the pictures named here, or Gallery::get throws.
Canvas titleScreen(const Gallery& gallery, bool another)
{
    Canvas c = another ? backdrop(gallery.get("data/bg/bg_cafe_evening.png"), 0.2f, 1)
                       : gallery.get("data/bg/bg_street_rain.png").crop(0, 0, 800, 600);
    if (another) {
        c.draw(gallery.get("data/chr/chr_chinatsu_02.png"), 300, 20);
        c.draw(gallery.get("data/chr/chr_koharu_02.png"), 450, 10);
    } else {
        c.draw(gallery.get("data/chr/chr_koharu_01.png").scaled(340, 510), 440, 90);
    }
    Gradient shade;
    // The dark layer goes over the characters but under the text, so the logo and the buttons on
    // the left stay readable. Its alpha is 0.82 at the left edge, 0.55 at x = 0.42 * 800 = 336,
    // and reaches 0 at x 520.
    shade.add(0, Colour{0.05f, 0.07f, 0.12f, 0.82f}).add(0.42f, Colour{0.05f, 0.07f, 0.12f, 0.55f}).add(0.65f, Colour{0, 0, 0, 0});
    c.fillRect(0, 0, 800, 600, linear(shade, 0, 0, 800, 0));
    logoTitle(c, 34, 44);
    if (another) {
        c.fillRoundRect(40, 232, 250, 26, 13, solid(withAlpha(palette::sky, 0.9f)));
        drawText(c, "アナザーストーリー 解放", labelStyle(15, true), 165, 235, solid(palette::ink), Align::Centre);
    }
    drawText(c, "Dresmul demo", labelStyle(12), 790, 582, solid(Colour{1, 1, 1, 0.6f}), Align::Right);
    return c;
}

Canvas titleButton(const std::string& label, const std::string& english, ButtonState s)
{
    Canvas c(310, 32);
    Gradient band;
    // Each band ends with alpha 0 at the right, so the button melts into the title picture instead
    // of ending in a hard edge. This needs the PNG's alpha, which addButtons asks for.
    if (s == ButtonState::Normal) {
        band.add(0, rgb(0x1B2533, 0.70f)).add(0.7f, rgb(0x1B2533, 0.35f)).add(1, rgb(0x1B2533, 0));
    } else if (s == ButtonState::Over) {
        band.add(0, rgb(0x4F6E8E, 0.95f)).add(0.75f, rgb(0x35506C, 0.6f)).add(1, rgb(0x35506C, 0));
    } else {
        band.add(0, rgb(0xF2B56A)).add(0.75f, rgb(0xE29A4E, 0.85f)).add(1, rgb(0xE29A4E, 0));
    }
    c.fillRoundRect(0, 2, 310, 28, 6, linear(band, 0, 0, 310, 0));
    c.fillRect(0, 29, 260, 1, solid(s == ButtonState::Pressed ? rgb(0xFFE2B8) : withAlpha(palette::amber, s == ButtonState::Over ? 0.9f : 0.35f)));
    const Colour ink = s == ButtonState::Pressed ? rgb(0x3A2410) : (s == ButtonState::Over ? rgb(0xFFFFFF) : palette::cream);
    // The drop fits in the 32 pixels left of the label. The label starts at the same x in all
    // states, so it does not jump when the pointer arrives.
    if (s == ButtonState::Over) raindrop(c, 16, 17, 5, rgb(0xFFF0D0), palette::amber);
    // Pressed has dark ink on a bright band, so it takes the default effects in place of the
    // shadow that lifts light text off a dark band.
    drawText(c, label, labelStyle(18, true), 32, 6, solid(ink), Align::Left,
             s == ButtonState::Pressed ? TextEffects() : softShadow(0.8f));
    drawText(c, english, labelStyle(11), 244, 11,
             solid(s == ButtonState::Pressed ? rgb(0x5A3A1A) : withAlpha(palette::peach, 0.85f)), Align::Right);
    return c;
}

// --- game screen -----------------------------------------------------------

Canvas textBox(int width, int height, int opacity, float radius)
{
    Canvas c(width, height);
    // At opacity 0 the result is an empty picture of the full size, so the file still exists and
    // has the same dimensions as the others.
    if (opacity <= 0) return c;
    // The box is composed at full strength on its own canvas and faded once as a whole. Fading
    // each part separately would let the panel show through the emblem and the lines drawn on it.
    Canvas box(width, height);
    glassPanel(box, 12, 4, width - 24.0f, height - 10.0f, radius);
    box.strokeRoundRect(18, 10, width - 36.0f, height - 22.0f, radius - 4, 1.0f, solid(withAlpha(palette::amber, 0.35f)));
    // Only the 800 pixel game box gets the emblem and the rule; the 341 pixel sample box of the
    // configuration screen is too small for them.
    if (width > 400) {
        raindrop(box, 36, 22, 5, rgb(0xFFF0D0), palette::amber);
        box.fillRect(48, 21, 90, 1.2f, solid(withAlpha(palette::amber, 0.6f)));
    }
    // opacity is a percentage, so 25 draws the box with the factor 0.25.
    c.draw(box, 0, 0, opacity / 100.0f);
    return c;
}

// Paints eight frames side by side, each 29 x 32, in a strip 232 pixels wide. A reader takes frame
// k from x = 29 * k.
Canvas clickStrip()
{
    Canvas c(29 * 8, 32);
    for (int k = 0; k < 8; ++k) {
        // The frames divide one full turn into eighths. A ninth frame would equal the first, so
        // the loop closes without a jump.
        const float phase = 2 * kPi * k / 8;
        // y grows downwards, so the drop is lowest at frame 2, where bob is +3.5, and highest at
        // frame 6, where it is -3.5.
        const float bob = 3.5f * std::sin(phase);
        const float cx = 29 * k + 14.5f;
        const float ripple = 0.5f + 0.5f * std::cos(phase);
        // The ripple fades as it widens: at ripple 1 its half-width is 11 and its alpha 0.25, at
        // ripple 0 they are 5 and 0.6. Eleven is below the 14.5 of half a frame, so it does not
        // spill into the next one.
        c.fillEllipse(cx, 28, 5 + 6 * ripple, 1.6f + ripple, solid(withAlpha(palette::peach, 0.25f + 0.35f * (1 - ripple))));
        c.shadow(circleShape(cx, 14 + bob, 7), 0, 0, 4, withAlpha(palette::amber, 0.55f));
        raindrop(c, cx, 15 + bob, 6.5f, rgb(0xFFF6DE), palette::amber);
    }
    return c;
}

// --- rooms -----------------------------------------------------------------

Canvas thumbnail(const Canvas& picture) { return picture.scaled(145, 109); }

// The highlight contains the thumbnail itself, not just a frame, so it can be saved without alpha
// and laid over the same cell of the room.
Canvas thumbnailHighlight(const Canvas& picture, bool pressed)
{
    Canvas c = thumbnail(picture);
    // Pressed darkens the picture with 30 percent black, while the pointer state only warms it
    // slightly; the border is also thicker when pressed.
    if (pressed) c.fillRect(0, 0, 145, 109, solid(Colour{0, 0, 0, 0.3f}));
    else c.fillRect(0, 0, 145, 109, solid(Colour{1, 0.95f, 0.85f, 0.12f}));
    c.strokeRoundRect(1.5f, 1.5f, 142, 106, 3, pressed ? 4.0f : 3.0f, solid(pressed ? rgb(0xE08A3A) : palette::amber));
    return c;
}

Canvas placeholder()
{
    Canvas c(145, 109);
    Gradient g;
    g.add(0, rgb(0x2C3D52)).add(1, rgb(0x1B2636));
    c.fillRoundRect(0, 0, 145, 109, 4, linear(g, 0, 0, 0, 109));
    // Each line leans 40 pixels to the right on its way down, so the series starts left of the
    // canvas to fill the lower left corner. Line -2 runs from x -28 at the top to 12 at the
    // bottom.
    for (int i = -6; i < 14; ++i) {
        c.line(i * 14.0f, 0, i * 14.0f + 40, 109, 1, solid(Colour{1, 1, 1, 0.04f}));
    }
    c.strokeRoundRect(3.5f, 3.5f, 138, 102, 3, 1, solid(Colour{1, 1, 1, 0.2f}));
    raindrop(c, 72.5f, 44, 11, withAlpha(palette::mist, 0.9f), withAlpha(palette::slate, 0.9f));
    drawText(c, "NO IMAGE", labelStyle(12, true), 72.5f, 72, solid(withAlpha(palette::mist, 0.9f)), Align::Centre);
    return c;
}

// Draws the empty cells of the room grid, five across and four down. Cell 19 is column 4 of row 3,
// at (638, 427), and ends at y 536, just above the bottom strip.
void gridFrames(Canvas& c)
{
    for (int t = 0; t < 20; ++t) {
        const float left = 18 + 155.0f * (t % 5), top = 70 + 119.0f * (t / 5);
        c.roundRectShadow(left, top, 145, 109, 4, 0, 3, 5, Colour{0, 0, 0, 0.5f});
        c.fillRoundRect(left, top, 145, 109, 4, solid(rgb(0x141C28)));
    }
}

void placeThumbnail(Canvas& c, const Canvas& picture, int t)
{
    // This must stay the same formula as in gridFrames, or the pictures slip off their frames. It
    // is worked out in int because Canvas::draw takes whole pixels. t runs from 0 to 19.
    const int left = 18 + 155 * (t % 5), top = 70 + 119 * (t / 5);
    c.draw(thumbnail(picture), left, top);
    c.strokeRoundRect(left + 0.5f, top + 0.5f, 144, 108, 3, 1, solid(Colour{1, 1, 1, 0.35f}));
}

// Right-aligned at x 634, so the word ends just before the left page button, which
// writeScreenMocks places at 643.
void pageLabel(Canvas& c) { drawText(c, "PAGE", labelStyle(15, true), 634, 15, solid(palette::peach), Align::Right, softShadow()); }

// The shade starts fully transparent at y 540 and darkens towards the bottom edge, so it has no
// visible upper border other than the thin amber line.
void bottomStrip(Canvas& c)
{
    Gradient g;
    g.add(0, Colour{0, 0, 0, 0}).add(1, Colour{0.04f, 0.06f, 0.1f, 0.7f});
    c.fillRect(0, 540, 800, 60, linear(g, 0, 540, 0, 600));
    c.fillRect(0, 548, 800, 1, solid(withAlpha(palette::amber, 0.35f)));
}

// Frames go down before the thumbnails, so a cell with no entry in the list keeps its dark frame.
// The first value of each pair is the cell, counted from 0, and the second is a gallery path that
// must exist.
Canvas roomScreen(const Gallery& gallery, const std::string& word, const std::string& subtitle,
                  const std::vector<std::pair<int, std::string>>& thumbnails)
{
    Canvas c = fullScreen(gallery.get("data/bg/bg_cafe.png"), 0.62f, 6);
    screenHeading(c, word, subtitle, 24, 12);
    pageLabel(c);
    // A dark plate behind the two page digits, which are separate pictures laid at x 676 and 693
    // within it.
    c.fillRoundRect(672, 8, 42, 31, 6, solid(Colour{0, 0, 0, 0.3f}));
    gridFrames(c);
    for (const auto& [t, path] : thumbnails) placeThumbnail(c, gallery.get(path), t);
    bottomStrip(c);
    return c;
}

// Stacks the digits 0 to 9 in cells of 16 x 29, ten of them filling the height of 290. Digit d is
// cut out at y = 29 * d, so the pitch here and the crops in writeScreenMocks must agree.
Canvas digitColumn()
{
    Canvas c(16, 290);
    for (int d = 0; d < 10; ++d) {
        drawText(c, std::string(1, static_cast<char>('0' + d)), labelStyle(24, true), 8, 29.0f * d + 1, solid(palette::cream),
                 Align::Centre, softShadow(0.8f));
    }
    return c;
}

Canvas pageButton(bool left, ButtonState s)
{
    // left is captured by value, and the icon is painted in the ink that iconButton hands over, so
    // the arrow follows the colour of the state.
    return iconButton(31, 31, s, 14, [left](Canvas& c, const Colour& ink) { sideTriangle(c, 15.5f, 15.5f, 6, left, ink); });
}

// --- save and load -----------------------------------------------------------

Canvas saveLoadScreen(const Canvas& back, const std::string& word, const std::string& subtitle, const Colour& accent)
{
    // crop makes a copy, so the same blurred backdrop can serve for both the save and the load
    // screen.
    Canvas c = back.crop(0, 0, 800, 600);
    screenHeading(c, word, subtitle, 24, 10);
    pageLabel(c);
    c.fillRoundRect(672, 8, 42, 31, 6, solid(Colour{0, 0, 0, 0.3f}));
    for (int i = 0; i < 10; ++i) {
        // The ten rows stand 49 pixels apart from y 60, so row 2 is at 158. The highlight and the
        // marker are drawn separately and have to use the same pitch.
        const float top = 60 + 49.0f * i;
        c.fillRoundRect(6, top + 1, 788, 43, 6, solid(Colour{0.08f, 0.11f, 0.17f, 0.72f}));
        c.fillRoundRect(6, top + 1, 222, 43, 6, solid(Colour{0.14f, 0.19f, 0.27f, 0.6f}));
        c.fillRect(6, top + 8, 3, 29, solid(withAlpha(accent, 0.8f)));
        c.strokeRoundRect(6.5f, top + 1.5f, 787, 42, 6, 1, solid(Colour{1, 1, 1, 0.10f}));
    }
    bottomStrip(c);
    return c;
}

// The picture is as wide as the screen and is laid at x 0 and the row's top. Its box therefore
// repeats the row's x 6, width 788 and height 43, with y 1 matching the top + 1 of saveLoadScreen.
Canvas rowHighlight(ButtonState s, const Colour& accent)
{
    Canvas c(800, 45);
    // The normal state is only a faint veil and returns before the border and the accent bar are
    // drawn.
    if (s == ButtonState::Normal) {
        c.fillRoundRect(6, 1, 788, 43, 6, solid(Colour{1, 1, 1, 0.06f}));
        return c;
    }
    const bool pressed = s == ButtonState::Pressed;
    c.fillRoundRect(6, 1, 788, 43, 6, solid(pressed ? withAlpha(accent, 0.32f) : Colour{1, 1, 1, 0.12f}));
    c.strokeRoundRect(7, 2, 786, 41, 6, 2, solid(withAlpha(accent, pressed ? 1.0f : 0.85f)));
    c.fillRect(6, 8, 5, 29, solid(accent));
    return c;
}

Canvas newMarker(const Colour& accent)
{
    // The canvas is larger than the 88 x 24 pill so that the blurred shadow has room around it and
    // is not cut at the edge.
    Canvas c(116, 41);
    c.roundRectShadow(14, 9, 88, 24, 12, 0, 2, 3, Colour{0, 0, 0, 0.5f});
    c.fillRoundRect(14, 9, 88, 24, 12, linear(Gradient(lighten(accent, 0.3f), accent), 0, 9, 0, 33));
    drawText(c, "NEW", labelStyle(15, true), 58, 12, solid(palette::ink), Align::Centre);
    return c;
}

// --- backlog -------------------------------------------------------------------

Canvas backlogScreen(const Gallery& gallery)
{
    Canvas c = fullScreen(gallery.get("data/bg/bg_cafe.png"), 0.7f, 6);
    for (int i = 0; i < 3; ++i) {
        // Three message panels, 180 pixels apart. messageHighlight is made at nearly the panel's
        // size and is laid at the same left and top.
        const float top = 35 + 180.0f * i;
        c.fillRoundRect(36, top, 706, 134, 10, solid(Colour{0.07f, 0.1f, 0.16f, 0.55f}));
        c.strokeRoundRect(36.5f, top + 0.5f, 705, 133, 10, 1, solid(Colour{1, 1, 1, 0.08f}));
    }
    // A plate for the six arrow buttons. In writeScreenMocks they run from y 115 to 115 + 62 * 5 +
    // 60 = 485, inside its span of 108 to 492.
    c.fillRoundRect(760, 108, 38, 384, 12, solid(Colour{0.05f, 0.08f, 0.13f, 0.7f}));
    bottomStrip(c);
    screenHeading(c, "BACKLOG", "バックログ", 24, 552);
    return c;
}

Canvas backlogArrow(int kind, ButtonState s)
{
    // kind 1 last page ... 6 first page (the images are numbered from the bottom).
    return iconButton(26, 60, s, 8, [kind](Canvas& c, const Colour& ink) {
        // Kinds 4 to 6 point up and 1 to 3 point down. The outer kinds, 1 and 6, get two triangles
        // and a bar, 2 and 5 get two triangles, and 3 and 4 get one.
        const bool up = kind >= 4;
        const int count = (kind == 1 || kind == 6 || kind == 2 || kind == 5) ? 2 : 1;
        const bool bar = kind == 1 || kind == 6;
        // Centres the group on the middle of the 60 pixel button: one triangle sits at y 30, two
        // at 25 and 35.
        float y = 30 - (count - 1) * 5.0f;
        // The bar lies beyond the tips. Pointing up, the upper tip is at 25 - 3.6 = 21.4 and the
        // bar at 17 to 19; pointing down, the lower tip is at 38.6 and the bar at 41 to 43.
        if (bar) c.fillRect(7, up ? 17 : 41, 12, 2, solid(ink));
        for (int i = 0; i < count; ++i, y += 10) triangle(c, 13, y, 6, up, ink);
    });
}

Canvas voiceMark()
{
    Canvas c(99, 28);
    c.fillRoundRect(2, 3, 95, 22, 11, solid(withAlpha(palette::sky, 0.9f)));
    c.fillRect(14, 11, 5, 7, solid(palette::ink));
    c.fillPolygon({{18, 11}, {25, 6}, {25, 23}, {18, 18}}, solid(palette::ink));
    c.line(29, 10, 31, 14.5f, 1.6f, solid(palette::ink));
    c.line(31, 14.5f, 29, 19, 1.6f, solid(palette::ink));
    drawText(c, "VOICE", labelStyle(13, true), 62, 6, solid(palette::ink), Align::Centre);
    return c;
}

// Filled with only 12 percent of the colour, so that a message lying beneath it can still be read.
Canvas messageHighlight()
{
    Canvas c(705, 133);
    c.fillRoundRect(0, 0, 705, 133, 10, solid(withAlpha(palette::peach, 0.12f)));
    c.strokeRoundRect(1, 1, 703, 131, 10, 2, solid(withAlpha(palette::amber, 0.85f)));
    return c;
}

// --- shortcut list and music room ------------------------------------------------

Canvas shortcutScreen()
{
    // The canvas starts with a translucent fill, not a backdrop, so the screen under the list
    // shows through. That is why this picture is saved with alpha, unlike the other full screens.
    Canvas c(800, 600, Colour{0.04f, 0.06f, 0.1f, 0.72f});
    glassPanel(c, 60, 40, 680, 500, 18);
    screenHeading(c, "SHORTCUT", "ショートカットキー", 90, 58);
    const char* keys[][2] = {{"左クリック / Enter", "文章を進める・決定"},   {"右クリック / Space", "ウィンドウを消す"},
                             {"Ctrl（押している間）", "スキップ"},           {"ホイール上 / B", "バックログ"},
                             {"S / L", "セーブ / ロード"},                   {"A / T", "オート / スキップ"},
                             {"C", "環境設定"},                               {"V", "ボイスをもう一度"},
                             {"↑ / ↓", "選択肢・ボタンを選ぶ"},              {"H", "この一覧を開く・閉じる"},
                             {"Alt + Enter", "ウィンドウ / フルスクリーン"}, {"Esc", "ゲームを終了する"}};
    // The count must match the twelve pairs in keys. The last row begins at 128 + 33 * 11 = 491,
    // inside the panel that ends at 540.
    for (int i = 0; i < 12; ++i) {
        const float y = 128 + 33.0f * i;
        // Alternate rows get a weaker tint, which helps the eye follow a line from the key to its
        // meaning.
        c.fillRoundRect(100, y - 3, 600, 28, 6, solid(Colour{1, 1, 1, i % 2 ? 0.03f : 0.07f}));
        drawText(c, keys[i][0], labelStyle(17, true), 120, y, solid(palette::peach), Align::Left, softShadow());
        drawText(c, keys[i][1], labelStyle(17), 380, y, solid(palette::cream), Align::Left, softShadow());
    }
    return c;
}

Canvas musicScreen(const Gallery& gallery)
{
    Canvas c = fullScreen(gallery.get("data/bg/bg_cafe_evening.png"), 0.6f, 6);
    screenHeading(c, "MUSIC", "音楽鑑賞", 24, 12);
    // This panel spans x 118 to 682, leaving 12 pixels on each side of a 540 pixel track button
    // centred in it.
    c.fillRoundRect(118, 58, 564, 490, 14, solid(Colour{0.05f, 0.08f, 0.13f, 0.55f}));
    bottomStrip(c);
    return c;
}

// Paints one row of the music room, with the track number in a disc and the title beside it. The
// canvas has the same size in all three states, so they can replace each other in place.
Canvas trackButton(int number, const std::string& title, ButtonState s)
{
    Canvas c(540, 35);
    Gradient g;
    if (s == ButtonState::Normal) g.add(0, rgb(0x2A3B50, 0.8f)).add(1, rgb(0x1E2B3B, 0.8f));
    else if (s == ButtonState::Over) g.add(0, rgb(0x557290, 0.95f)).add(1, rgb(0x3A5570, 0.95f));
    else g.add(0, rgb(0xF5BF7A)).add(1, rgb(0xDA8D40));
    c.fillRoundRect(1, 2, 538, 31, 8, linear(g, 0, 2, 0, 33));
    if (s == ButtonState::Over) c.strokeRoundRect(2, 3, 536, 29, 8, 2, solid(palette::amber));
    const Colour ink = s == ButtonState::Pressed ? rgb(0x3A2410) : palette::cream;
    char num[8];
    std::snprintf(num, sizeof num, "%02d", number);
    c.fillCircle(24, 17.5f, 11, solid(s == ButtonState::Pressed ? rgb(0xFFF1DA) : withAlpha(palette::amber, 0.9f)));
    drawText(c, num, labelStyle(12, true), 24, 11, solid(palette::ink), Align::Centre);
    drawText(c, title, labelStyle(17, s != ButtonState::Normal), 48, 8, solid(ink), Align::Left,
             s == ButtonState::Pressed ? TextEffects() : softShadow(0.7f));
    // Only the pressed picture carries the note that the track is playing, so that state also
    // serves to mark the current track.
    if (s == ButtonState::Pressed) drawText(c, "♪ 再生中", labelStyle(13, true), 526, 10, solid(rgb(0x3A2410)), Align::Right);
    return c;
}

// --- configuration -------------------------------------------------------------------

void configLabels(Canvas& c)
{
    // One anchor places both the amber mark and the text. The y values are the tops of the option
    // rows, for example 107, 145, 183 and 221, so moving a label means moving its buttons too.
    auto label = [&](const char* text, float x, float y) {
        c.fillRect(x - 12, y + 6, 4, 16, solid(palette::amber));
        drawText(c, text, labelStyle(16, true), x, y + 5, solid(palette::cream), Align::Left, softShadow());
    };
    // The two panels come before the labels, which would otherwise be covered.
    glassPanel(c, 14, 92, 378, 440, 14, 0.85f);
    glassPanel(c, 406, 92, 380, 440, 14, 0.85f);
    label("文字の速さ", 36, 107);
    label("オート速度", 36, 145);
    label("スキップ", 36, 183);
    label("既読の文字色", 36, 221);
    label("フォント", 36, 259);
    label("ウィンドウの濃さ", 36, 302);
    label("BGM", 428, 107);
    label("効果音", 428, 145);
    label("システム音", 428, 183);
    label("ボイス", 428, 221);
    label("画面モード", 428, 320);
    label("エフェクト", 428, 396);
    label("選択肢のあとのスキップ・オート", 428, 472);
}

// Makes both versions of the screen. They differ only in the bottom row: from the title there is
// one way back, from the game there are three buttons.
Canvas configScreen(const Gallery& gallery, bool fromTitle)
{
    Canvas c = fullScreen(gallery.get("data/bg/bg_cafe.png"), 0.6f, 6);
    screenHeading(c, "CONFIG", "環境設定", 24, 24);
    configLabels(c);
    bottomStrip(c);
    // The bottom buttons are part of the picture; their layers only take the pointer.
    if (fromTitle) {
        c.draw(labelButton(193, 32, "タイトルに戻る", ButtonState::Normal, 17), 599, 557);
    } else {
        // The buttons are 193 wide and 197 apart, at 205, 402 and 599. These are the last three of
        // the four places used on the save screen, so shared buttons stay where the player knows
        // them.
        c.draw(labelButton(193, 32, "タイトルに戻る", ButtonState::Normal, 17), 205, 557);
        c.draw(labelButton(193, 32, "ゲーム終了", ButtonState::Normal, 17), 402, 557);
        c.draw(labelButton(193, 32, "ゲームに戻る", ButtonState::Normal, 17), 599, 557);
    }
    return c;
}

Canvas volumeButton(int level, ButtonState s)
{
    // Level 0 is a labelled mute button, wider than the bars of the other levels; the screen
    // layout allows for it with a wider first column.
    if (level == 0) return optionButton(54, 30, "消音", s);
    Canvas c(24, 30);
    const bool lit = s != ButtonState::Normal;
    // The bar grows by 3.6 pixels a level: 9.6 at level 1 and 24 at level 5, which puts its top at
    // 27 - 24 = 3, still inside the plate that starts at y 1.
    const float h = 6 + level * 3.6f;
    c.fillRoundRect(3, 1, 18, 28, 4, solid(s == ButtonState::Over ? rgb(0x3A5570, 0.9f) : rgb(0x1E2B3B, 0.6f)));
    Gradient g;
    if (s == ButtonState::Pressed) g.add(0, rgb(0xFFD9A0)).add(1, rgb(0xE08E40));
    else g.add(0, rgb(0x6F879F)).add(1, rgb(0x4A5F75));
    // The lower end is fixed at y 27, so the bars of neighbouring levels stand on one line and
    // rise like steps.
    c.fillRoundRect(6, 27 - h, 12, h, 2, linear(g, 0, 27 - h, 0, 27));
    if (lit) c.strokeRoundRect(3.5f, 1.5f, 17, 27, 4, 1.5f, solid(palette::amber));
    return c;
}

Canvas fontName(bool gothic)
{
    Canvas c(152, 28);
    c.fillRoundRect(1, 1, 150, 26, 5, solid(Colour{0.05f, 0.08f, 0.12f, 0.8f}));
    TextStyle s = labelStyle(18);
    // The name is written in the very typeface it names, so the picture doubles as a sample of it.
    s.face = gothic ? kGothic : kMincho;
    drawText(c, gothic ? "ゴシック体" : "明朝体", s, 76, 5, solid(palette::cream), Align::Centre);
    return c;
}

// --- choices -------------------------------------------------------------------------

Canvas choiceButton(const std::string& text, ButtonState s)
{
    Canvas c(600, 50);
    // The normal button is a glass panel; the other two are filled with opaque gradients and get
    // their own shadow. All three use the same 592 x 42 box, so the outline does not move between
    // states.
    if (s == ButtonState::Normal) {
        glassPanel(c, 4, 4, 592, 42, 21);
    } else {
        c.roundRectShadow(4, 4, 592, 42, 21, 0, 3, 6, Colour{0, 0, 0, 0.5f});
        Gradient g;
        if (s == ButtonState::Over) g.add(0, rgb(0x5F7E9E)).add(1, rgb(0x3A5570));
        else g.add(0, rgb(0xF6C27E)).add(1, rgb(0xD98B3E));
        c.fillRoundRect(4, 4, 592, 42, 21, linear(g, 0, 4, 0, 46));
        c.strokeRoundRect(5, 5, 590, 40, 20, 2, solid(s == ButtonState::Over ? palette::amber : rgb(0xFFE2B8)));
    }
    // Dark ink is used only on the bright pressed gradient, and the drop and the text effects
    // switch with it to keep the contrast.
    const Colour ink = s == ButtonState::Pressed ? rgb(0x3A2410) : palette::cream;
    raindrop(c, 34, 26, 5, rgb(0xFFF0D0), s == ButtonState::Pressed ? rgb(0x8A5020) : palette::amber);
    drawText(c, text, labelStyle(20, true), 300, 13, solid(ink), Align::Centre,
             s == ButtonState::Pressed ? TextEffects() : softShadow(0.8f));
    return c;
}

}  // namespace

// Call this after buildStoryArt, because backdrops and thumbnails come from the gallery and a
// missing path makes Gallery::get throw. Each name may be made only once, since DemoTree::add ends
// the run on a repeat. Full screens are saved without alpha, and parts laid over them with it; the
// shortcut list is the exception among the screens, and the thumbnail highlights among the parts.
void buildInterfaceArt(DemoTree& tree, const Gallery& gallery)
{
    const std::string dir = "data/if/";
    // The empty picture.
    addPicture(tree, "data/dmy/null.png", Canvas(1, 1), true);

    // Logo, attention and title.
    addPicture(tree, dir + "IF_logo_bg.png", logoScreen(), false);
    addPicture(tree, dir + "IF_attention_bg.png", attentionScreen(), false);
    addPicture(tree, dir + "IF_title_bg.png", titleScreen(gallery, false), false);
    addPicture(tree, dir + "IF_title_bg_h.png", titleScreen(gallery, true), false);
    // Each row holds the file name part, the Japanese label and the small English word. The first
    // column has to match the names that writeScreenMocks loads.
    const char* titleButtons[][3] = {{"hazime", "はじめから", "NEW GAME"}, {"tuzuki", "つづきから", "LOAD"},
                                     {"cg", "CGモード", "GALLERY"},       {"scene", "シーン回想", "SCENE"},
                                     {"bgm", "音楽鑑賞", "MUSIC"},        {"config", "環境設定", "CONFIG"},
                                     {"harem", "アナザーストーリー", "ANOTHER"}, {"end", "ゲーム終了", "EXIT"}};
    for (const auto& b : titleButtons) {
        addButtons(tree, dir + "IF_title_btn_" + b[0], [&](ButtonState s) { return titleButton(b[1], b[2], s); });
    }

    // Shortcut list.
    addPicture(tree, dir + "IF_shortcut_bg.png", shortcutScreen(), true);
    addLabelButtons(tree, dir + "IF_shortcut_btn_togame", 193, 32, "閉じる");

    // Music room.
    addPicture(tree, dir + "IF_bgm_bg.png", musicScreen(gallery), false);
    addLabelButtons(tree, dir + "IF_bgm_btn_title", 193, 32, "タイトルに戻る");
    for (int k = 1; k <= 12; ++k) {
        // File numbers start at 1 but the titles are indexed from 0, so kMusicTitles needs at
        // least twelve entries.
        addButtons(tree, dir + format("IF_bgm_btn_%02d", k), [&](ButtonState s) { return trackButton(k, kMusicTitles[k - 1], s); });
    }

    // Game screen: the bar, the click-wait icon and the text boxes.
    const char* bar[][2] = {{"save", "セーブ"},  {"load", "ロード"},     {"skip", "スキップ"}, {"auto", "オート"},
                            {"config", "設定"},  {"backlog", "ログ"},    {"voice", "ボイス"},  {"window", "ウィンドウ"},
                            {"back", "回想を終了"}};
    for (const auto& b : bar) {
        addButtons(tree, dir + "IF_game_btn_" + b[0], [&](ButtonState s) { return barButton(100, 20, b[1], s); });
    }
    addPicture(tree, dir + "IF_game_btn_null_n.png", barButton(100, 20, "", ButtonState::Normal), true);
    addPicture(tree, dir + "IF_game_click_obj.png", clickStrip(), true);
    // The game box and the sample box are made for the same five percentages, so each window
    // setting has a matching preview.
    for (int opacity : {0, 25, 50, 75, 100}) {
        addPicture(tree, dir + format("IF_game_textbox_%d_obj.png", opacity), textBox(800, 160, opacity, 16), true);
        addPicture(tree, dir + format("IF_config_samplebox_%d_obj.png", opacity), textBox(341, 54, opacity, 10), true);
    }

    // Backlog.
    addPicture(tree, dir + "IF_backlog_bg.png", backlogScreen(gallery), false);
    addPicture(tree, dir + "IF_backlog_over_obj.png", messageHighlight(), true);
    addPicture(tree, dir + "IF_backlog_voice_obj.png", voiceMark(), true);
    addLabelButtons(tree, dir + "IF_backlog_btn_togame", 193, 32, "ゲームに戻る");
    for (int k = 1; k <= 6; ++k) {
        // The number in the file name is also the kind that backlogArrow draws, so 01 leads to the
        // last page and 06 to the first.
        addButtons(tree, dir + format("IF_backlog_btn_%02d", k), [&](ButtonState s) { return backlogArrow(k, s); });
    }

    // Save and load.
    const Canvas gameBack = fullScreen(gallery.get("data/bg/bg_cafe.png"), 0.55f, 5);
    const Canvas titleBack = fullScreen(gallery.get("data/bg/bg_street_rain.png"), 0.5f, 5);
    addPicture(tree, dir + "IF_save_bg.png", saveLoadScreen(gameBack, "SAVE", "セーブ", palette::amber), false);
    addPicture(tree, dir + "IF_load_bg.png", saveLoadScreen(gameBack, "LOAD", "ロード", palette::sky), false);
    addPicture(tree, dir + "IF_load_bg_t.png", saveLoadScreen(titleBack, "LOAD", "ロード", palette::sky), false);
    addPicture(tree, dir + "IF_save_new_obj.png", newMarker(palette::amber), true);
    addPicture(tree, dir + "IF_load_new_obj.png", newMarker(palette::sky), true);
    addButtons(tree, dir + "IF_save_over_obj", [](ButtonState s) { return rowHighlight(s, palette::amber); });
    addButtons(tree, dir + "IF_load_over_obj", [](ButtonState s) { return rowHighlight(s, palette::sky); });
    addButtons(tree, dir + "IF_page_btn_l", [](ButtonState s) { return pageButton(true, s); });
    addButtons(tree, dir + "IF_page_btn_r", [](ButtonState s) { return pageButton(false, s); });
    addPicture(tree, dir + "IF_number_obj.png", digitColumn(), true);
    addLabelButtons(tree, dir + "IF_save_btn_toload", 193, 32, "ロードへ");
    addLabelButtons(tree, dir + "IF_save_btn_totitle", 193, 32, "タイトルに戻る");
    addLabelButtons(tree, dir + "IF_save_btn_toend", 193, 32, "ゲーム終了");
    addLabelButtons(tree, dir + "IF_save_btn_togame", 193, 32, "ゲームに戻る");
    addLabelButtons(tree, dir + "IF_load_btn_tosave", 193, 32, "セーブへ");
    addLabelButtons(tree, dir + "IF_load_btn_totitle", 193, 32, "タイトルに戻る");
    addLabelButtons(tree, dir + "IF_load_btn_toend", 193, 32, "ゲーム終了");
    addLabelButtons(tree, dir + "IF_load_btn_togame", 193, 32, "ゲームに戻る");

    // CG room: four pages (the room shows the first page's picture), the
    // placeholder and the thumbnails' highlights.
    addPicture(tree, dir + "IF_cg_bg_minyusyu.png", placeholder(), true);
    for (int page = 1; page <= 4; ++page) {
        std::vector<std::pair<int, std::string>> thumbs;
        for (const CgEntry& cg : kCgs) {
            // CG numbers start at 1 and twenty fit on a page. Number 20 gives 19 / 20 + 1 = page
            // 1, cell 19; number 21 gives page 2, cell 0. Numbers above 80 would appear on no
            // page.
            if ((cg.number - 1) / 20 + 1 == page) thumbs.push_back({(cg.number - 1) % 20, cg.variants[0]});
        }
        addPicture(tree, dir + format("IF_cg_bg%d.png", page), roomScreen(gallery, "CG MODE", "CGモード", thumbs), false);
    }
    for (const CgEntry& cg : kCgs) {
        // The highlight is made from the first variant, the same picture as the thumbnail in the
        // grid, so only the tint and the border seem to change.
        addPicture(tree, dir + format("IF_cg_bg_ev%02ds_o.png", cg.number), thumbnailHighlight(gallery.get(cg.variants[0]), false), false);
        addPicture(tree, dir + format("IF_cg_bg_ev%02ds_c.png", cg.number), thumbnailHighlight(gallery.get(cg.variants[0]), true), false);
    }
    addLabelButtons(tree, dir + "IF_cg_btn_title", 193, 32, "タイトルに戻る");

    // Scene room: two pages, the replayable scenes' thumbnails.
    for (int page = 1; page <= 2; ++page) {
        std::vector<std::pair<int, std::string>> thumbs;
        for (const SceneEntry& scene : kScenes) {
            // The same numbering as in the CG room, but over two pages, so scene numbers can go up
            // to 40.
            if ((scene.number - 1) / 20 + 1 == page) thumbs.push_back({(scene.number - 1) % 20, scene.picture});
        }
        addPicture(tree, dir + format("IF_scene_bg%d.png", page), roomScreen(gallery, "SCENE", "シーン回想", thumbs), false);
    }
    for (const SceneEntry& scene : kScenes) {
        addPicture(tree, dir + format("IF_SCE_bg_ev%02ds_o.png", scene.number), thumbnailHighlight(gallery.get(scene.picture), false), false);
        addPicture(tree, dir + format("IF_SCE_bg_ev%02ds_c.png", scene.number), thumbnailHighlight(gallery.get(scene.picture), true), false);
    }
    addLabelButtons(tree, dir + "IF_scene_btn_title", 193, 32, "タイトルに戻る");

    // Configuration.
    addPicture(tree, dir + "IF_config_bg.png", configScreen(gallery, false), false);
    addPicture(tree, dir + "IF_config_bg_t.png", configScreen(gallery, true), false);
    addLabelButtons(tree, dir + "IF_config_btn_title", 193, 32, "タイトルに戻る");
    addLabelButtons(tree, dir + "IF_config_btn_toend", 193, 32, "ゲーム終了");
    addLabelButtons(tree, dir + "IF_config_btn_togame", 193, 32, "ゲームに戻る");
    addLabelButtons(tree, dir + "IF_config_btn_shortcut", 193, 32, "ショートカット一覧", 16);
    addLabelButtons(tree, dir + "IF_config_btn_default", 193, 32, "初期設定に戻す", 16);
    // The names are spelled as the files are loaded, including text_nomal, and must not be
    // corrected here alone. Widths differ where a label needs more room, such as 163 for the
    // full-screen button.
    const struct {
        const char* base;
        int width;
        const char* label;
    } options[] = {{"text_nomal", 54, "普通"},      {"text_fast", 54, "速い"},       {"text_quick", 54, "瞬間"},
                   {"auto_slow", 54, "遅い"},       {"auto_nomal", 54, "普通"},      {"auto_fast", 54, "速い"},
                   {"skip_kidoku", 54, "既読"},     {"skip_all", 54, "全て"},        {"textcolor_on", 54, "変える"},
                   {"textcolor_off", 54, "そのまま"}, {"shadow_on", 54, "影あり"},   {"shadow_off", 54, "影なし"},
                   {"textwindow_0", 54, "0%"},      {"textwindow_25", 54, "25%"},    {"textwindow_50", 54, "50%"},
                   {"textwindow_75", 54, "75%"},    {"textwindow_100", 79, "100%"},  {"screen_full", 163, "フルスクリーン"},
                   {"screen_window", 121, "ウィンドウ"}, {"effects_on", 54, "あり"}, {"effects_off", 54, "なし"},
                   {"choice_run", 54, "続ける"},    {"choice_stop", 54, "止める"}};
    for (const auto& o : options) {
        // size() counts bytes, and a kana or kanji takes three in UTF-8. Three characters make 9
        // bytes and keep size 15; four make 12 and drop to 13. The text 100% has only 4 bytes and
        // stays at 15.
        addButtons(tree, dir + "IF_config_btn_" + o.base,
                   [&](ButtonState s) { return optionButton(o.width, 30, o.label, s, std::string(o.label).size() > 9 ? 13 : 15); });
    }
    addButtons(tree, dir + "IF_config_btn_font_l", [](ButtonState s) {
        return iconButton(30, 30, s, 14, [](Canvas& c, const Colour& ink) { sideTriangle(c, 15, 15, 6, true, ink); });
    });
    addButtons(tree, dir + "IF_config_btn_font_r", [](ButtonState s) {
        return iconButton(30, 30, s, 14, [](Canvas& c, const Colour& ink) { sideTriangle(c, 15, 15, 6, false, ink); });
    });
    // Six levels, 0 to 5, are shared by all four volume rows of the configuration screen, so one
    // set of pictures is enough.
    for (int level = 0; level <= 5; ++level) {
        addButtons(tree, dir + format("IF_config_btn_volume_%d", level), [&](ButtonState s) { return volumeButton(level, s); });
    }
    addPicture(tree, dir + "IF_config_font_gothic_obj.png", fontName(true), true);
    addPicture(tree, dir + "IF_config_font_mintyo_obj.png", fontName(false), true);

    // The story's choice buttons.
    for (const ChoiceButton& choice : kChoiceButtons) {
        // The loop is written out because these names end in _1 after the state letter, as in
        // IF_sel_tea_n_1.png, which addButtons cannot produce.
        for (ButtonState s : ButtonStates::all) {
            addPicture(tree, std::string(choice.stem) + "_" + stateLetter(s) + "_1.png", choiceButton(choice.text, s), true);
        }
    }
}

}  // namespace demo
