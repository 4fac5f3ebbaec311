// The story's pictures: backgrounds, the two characters in a few
// expressions, and the CGs. All of them are painted here from shapes.
#include "tools/demo/DemoData.h"
#include "tools/demo/Widgets.h"
#include "tools/demo/TextPainter.h"

#include <cmath>

namespace demo {

namespace {

constexpr float kPi = 3.14159265f;

// A shape is a distance function that is negative inside, followed by its bounds (left, top,
// right, bottom). Since y grows downward, y - py is negative for points lower on the picture; 1e4
// reaches far beyond the canvases used here.
Shape halfPlaneBelow(float y)  // inside where py > y
{
    return Shape{[y](float, float py) { return y - py; }, -1e4f, y, 1e4f, 1e4f};
}

// The mirror of halfPlaneBelow: the sign is turned round and y becomes the lower bound.
// Intersecting with it keeps the upper part of a shape, which is how lids, brows and the crown of
// the hair are cut.
Shape halfPlaneAbove(float y)  // inside where py < y
{
    return Shape{[y](float, float py) { return py - y; }, -1e4f, -1e4f, 1e4f, y};
}

// A lock of hair: a curved tapering blade from a root segment to a tip.
Shape lock(Point rootLeft, Point rootRight, Point tip, float bend)
{
    // The control points lie halfway between root and tip, and a positive bend pushes them to the
    // left, the right one by 0.6 as much. Roots (112,118) and (160,110) with tip (126,214) and
    // bend 6 give controls (113,166) and (139.4,162).
    const Point midLeft{(rootLeft.x + tip.x) / 2 - bend, (rootLeft.y + tip.y) / 2};
    const Point midRight{(rootRight.x + tip.x) / 2 - bend * 0.6f, (rootRight.y + tip.y) / 2};
    Path p(rootLeft);
    p.quadTo(midLeft, tip, 10).quadTo(midRight, rootRight, 10).lineTo(rootLeft);
    return polygonShape(p.points());
}

// Soft light: a radial glow blended over the picture.
void glow(Canvas& c, float cx, float cy, float radius, const Colour& colour, float strength)
{
    Gradient g;
    // The colour falls to 45% of the strength at about a third of the radius and to nothing at the
    // rim, so the circle shows no edge.
    g.add(0, withAlpha(colour, strength)).add(0.35f, withAlpha(colour, strength * 0.45f)).add(1, withAlpha(colour, 0));
    c.fillCircle(cx, cy, radius, radial(g, cx, cy, radius));
}

// Darkens the corners. The radius is half the diagonal, so the gradient ends exactly in the
// corners: 800 by 600 gives 500, with the darkening starting 300 pixels from the centre. The
// middle of the top edge is still clear, while the middle of the left edge, 400 away, lies halfway
// along the ramp.
void vignette(Canvas& c, float strength)
{
    const float cx = c.width() / 2.0f, cy = c.height() / 2.0f;
    const float r = std::sqrt(cx * cx + cy * cy);
    Gradient g;
    g.add(0, Colour{0, 0, 0, 0}).add(0.6f, Colour{0, 0, 0, 0}).add(1, Colour{0.02f, 0.02f, 0.05f, strength});
    c.fillRect(0, 0, static_cast<float>(c.width()), static_cast<float>(c.height()), radial(g, cx, cy, r));
}

// Draws count slanted strokes whose start points lie in the given rectangle; the seed makes them
// repeatable. A stroke leans left as it falls, 34 down going with about 7.5 to the left, so
// callers start above the picture and beyond its right edge to leave no dry strip.
void rain(Canvas& c, int count, std::uint32_t seed, float alpha, float x0, float y0, float x1, float y1)
{
    Random r(seed);
    for (int i = 0; i < count; ++i) {
        const float x = r.range(x0, x1), y = r.range(y0, y1), len = r.range(10, 34);
        const float a = alpha * r.range(0.4f, 1.0f);
        // About one stroke in five is thicker, and the alpha varies from 40% to 100% of the
        // requested value, which gives the rain some depth.
        c.line(x, y, x - len * 0.22f, y + len, r.uniform() < 0.2f ? 1.6f : 1.0f, solid(Colour{0.85f, 0.9f, 1.0f, a}));
    }
}

// Paints wood grain as sine bands whose phase is bent by noise. With vertical set the bands
// alternate along x, so the fibres run up and down; otherwise they run from side to side.
void woodFill(Canvas& c, float x, float y, float w, float h, const Colour& dark, const Colour& light, std::uint32_t seed,
              bool vertical)
{
    c.fillRect(x, y, w, h, [=](float px, float py) {
        const float along = vertical ? px : py, across = vertical ? py : px;
        // The noise changes slowly along the fibres (0.004) and faster from band to band (0.05),
        // so the bands waver gently instead of breaking up. Adding the seed moves the sample to
        // another place in the noise.
        const float n = fractalNoise(across * 0.004f + seed, along * 0.05f, seed, 3);
        // Without the noise, a band would repeat every 28.6 pixels or so, 2 pi divided by 0.22.
        const float t = 0.5f + 0.5f * std::sin(along * 0.22f + n * 9.0f);
        // The weight of the light colour stays between 0.25 and 0.75. Squaring t favours the dark
        // side: t = 0.5 gives 0.375, not 0.5.
        return mix(dark, light, 0.25f + 0.5f * t * t);
    });
}

// --- town and sky ------------------------------------------------------

void skyGradient(Canvas& c, float y0, float y1, const Gradient& g) { c.fillRect(0, y0, c.width(), y1 - y0, linear(g, 0, y0, 0, y1)); }

// Lays a band of cloud between y0 and y1, with alpha taken from noise; a higher density lets more
// of the noise through.
void clouds(Canvas& c, float y0, float y1, const Colour& colour, float density, std::uint32_t seed)
{
    c.fillRect(0, y0, static_cast<float>(c.width()), y1 - y0, [=](float x, float y) {
        // The y factor is three times the x factor, so the clouds are drawn out sideways.
        const float n = fractalNoise(x * 0.006f, y * 0.018f, seed, 5);
        // Noise up to 1 - density is clear, and a third above that is full cloud. With density
        // 0.55, 0.45 gives nothing and about 0.78 gives full cover.
        const float a = std::clamp((n - (1 - density)) * 3.0f, 0.0f, 1.0f);
        // Fades the cloud over 40 pixels at the top and bottom of the band, which would otherwise
        // end in a straight cut. The max below guards against a negative alpha for samples just
        // outside it.
        const float edge = std::min(1.0f, std::min(y - y0, y1 - y) / 40.0f);
        return withAlpha(colour, a * 0.8f * std::max(0.0f, edge));
    });
}

// Builds a row of houses from left to right on the ground line baseY. The number of random draws
// depends on the widths and heights but not on windowChance, so changing the chance alters which
// windows are lit and leaves the houses alone, while changing minH or maxH can reshape the rest of
// the row.
void townRow(Canvas& c, float baseY, float minH, float maxH, const Colour& body, float windowChance,
             const Colour& window, std::uint32_t seed, float x0 = 0, float x1 = 800)
{
    Random r(seed);
    // Starting 10 pixels early lets the left edge cut through a house instead of beginning with a
    // wall.
    for (float x = x0 - 10; x < x1;) {
        const float w = r.range(38, 90), h = r.range(minH, maxH);
        const float top = baseY - h;
        c.fillRect(x, top, w + 1, h + 1, solid(body));
        if (r.uniform() < 0.35f) c.fillPolygon({{x - 3, top}, {x + w / 2, top - r.range(8, 20)}, {x + w + 3, top}}, solid(body));
        // Windows sit on a grid of 12 by 13 pixels. The limits keep a 5 by 6 window at least 3
        // pixels from the right wall and above the ground line.
        for (float wy = top + 8; wy < baseY - 6; wy += 13) {
            for (float wx = x + 6; wx < x + w - 8; wx += 12) {
                if (r.uniform() < windowChance) c.fillRect(wx, wy, 5, 6, solid(window));
            }
        }
        // Neighbours overlap by up to 4 pixels or stand up to 6 apart. The step is at least 34, as
        // w is never below 38, so the loop always ends.
        x += w + r.range(-4, 6);
    }
}

// Draws the upper half of a ring around (cx, cy). The lower half is cut away because the bounds
// passed to fillShape stop at cy.
void rainbow(Canvas& c, float cx, float cy, float radius, float width, float opacity)
{
    const Colour bands[] = {rgb(0xFF6B6B), rgb(0xFFB562), rgb(0xFFF07A), rgb(0x8EE68A), rgb(0x7CC6FF), rgb(0x9B8CFF)};
    c.fillShape(cx - radius - width, cy - radius - width, cx + radius + width, cy, [=](float x, float y) {
        const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
        return std::fabs(d - radius) - width / 2;
    },
                [=](float x, float y) {
                    const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
                    // t runs from 0 at the inner edge to 1 at the outer one. The cap at 0.999
                    // keeps i at 4 or less, so both indices into bands stay in range.
                    const float t = std::clamp((d - (radius - width / 2)) / width, 0.0f, 0.999f);
                    const float f = t * 5.0f;
                    const int i = static_cast<int>(f);
                    // Counts back from the last band, which puts violet inside and red outside. t
                    // = 0.5 gives f = 2.5 and i = 2, an even mix of bands[3] and bands[2], green
                    // and yellow.
                    Colour col = mix(bands[5 - i], bands[std::max(0, 4 - i)], f - i);
                    // The squared sine makes both edges of the bow vanish into the sky: opacity is
                    // full in the middle, half at t = 0.25 and zero at t = 0.
                    const float edge = std::sin(t * kPi);
                    return withAlpha(col, opacity * edge * edge);
                });
}

// The sky and town seen through the window or in the CG: 0 rain, 1 sunset
// after the rain, 2 dusk with the first stars.
void outsideView(Canvas& c, int mood)
{
    // Positions are taken as fractions of the canvas, so the same view serves the café window at
    // 380 by 250 and the CG at 800 by 600. Star, moon and house widths stay in pixels.
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    Gradient sky;
    if (mood == 0) {
        sky.add(0, rgb(0x55647A)).add(0.6f, rgb(0x7F8DA0)).add(1, rgb(0x98A3B2));
    } else if (mood == 1) {
        sky.add(0, rgb(0x6C8FC9)).add(0.45f, rgb(0xC9A7C9)).add(0.75f, rgb(0xF7B98A)).add(1, rgb(0xFFD9A0));
    } else {
        sky.add(0, rgb(0x1F2B57)).add(0.5f, rgb(0x4B4F86)).add(0.85f, rgb(0xB0789A)).add(1, rgb(0xE9A07E));
    }
    skyGradient(c, 0, h, sky);
    if (mood == 2) {
        Random r(77);
        for (int i = 0; i < 90; ++i) {
            const float x = r.range(0, w), y = r.range(0, h * 0.5f), s = r.range(0.6f, 1.8f);
            // Stars fade with their height and are gone halfway down the picture, where the sky
            // brightens towards the horizon.
            c.fillCircle(x, y, s, solid(Colour{1, 1, 0.95f, r.range(0.4f, 1.0f) * (1 - y / (h * 0.5f))}));
        }
        c.fillCircle(w * 0.78f, h * 0.16f, 16, solid(rgb(0xFFF4D0)));
        // A slightly smaller disc in a sky colour, shifted right and up, covers most of the moon
        // and leaves a crescent. It has to follow the pale disc, and the glow goes over both.
        c.fillCircle(w * 0.78f + 7, h * 0.16f - 4, 14, solid(rgb(0x2A3462)));
        glow(c, w * 0.78f, h * 0.16f, 60, rgb(0xFFF4D0), 0.25f);
    }
    if (mood == 0) clouds(c, 0, h * 0.65f, rgb(0x6B788B), 0.55f, 11);
    if (mood == 1) {
        clouds(c, h * 0.05f, h * 0.45f, rgb(0xFFE6E0), 0.35f, 12);
        // The centre lies near the bottom of the picture, so the rows of houses painted later hide
        // the feet of the bow.
        rainbow(c, w * 0.55f, h * 0.95f, h * 0.62f, h * 0.07f, 0.55f);
        glow(c, w * 0.15f, h * 0.8f, h * 0.7f, rgb(0xFFD49A), 0.35f);
    }
    if (mood == 2) {
        clouds(c, h * 0.35f, h * 0.6f, rgb(0x8A6C9A), 0.3f, 13);
        // The same arc as at sunset with an opacity of 0.12 instead of 0.55, so the bow stays in
        // place while it fades from one CG variant to the next.
        rainbow(c, w * 0.55f, h * 0.95f, h * 0.62f, h * 0.07f, 0.12f);
    }
    const Colour far = mood == 0 ? rgb(0x6E7A8C) : (mood == 1 ? rgb(0xB58E9E) : rgb(0x3E3B63));
    const Colour mid = mood == 0 ? rgb(0x4F5A6B) : (mood == 1 ? rgb(0x7C6178) : rgb(0x2B2A4A));
    const Colour near = mood == 0 ? rgb(0x333B48) : (mood == 1 ? rgb(0x4D3C4E) : rgb(0x1A1A30));
    const Colour lit = mood == 2 ? rgb(0xFFD98A) : rgb(0xFFE2A8, 0.8f);
    // The rows go from back to front, each with a lower base and, at sunset and dusk as in rain, a
    // darker tone, so a nearer row covers the feet of the one behind. At dusk far more windows are
    // lit. A row runs to x = 800 by default, which for the narrower café view is past the right
    // edge.
    townRow(c, h * 0.82f, h * 0.12f, h * 0.3f, far, mood == 2 ? 0.25f : 0.05f, lit, 21);
    townRow(c, h * 0.9f, h * 0.1f, h * 0.24f, mid, mood == 2 ? 0.35f : 0.08f, lit, 22);
    townRow(c, h + 2, h * 0.06f, h * 0.16f, near, mood == 2 ? 0.45f : 0.12f, lit, 23);
    // The number of strokes follows the area, so rain is equally dense at any size: 380 by 250
    // gives 158. It comes last, to fall in front of the town.
    if (mood == 0) rain(c, static_cast<int>(w * h / 600), 31, 0.35f, 0, -20, w + 20, h);
}

// Drops on window glass.
void glassDrops(Canvas& c, float x0, float y0, float x1, float y1, int count, std::uint32_t seed, float bright)
{
    Random r(seed);
    for (int i = 0; i < count; ++i) {
        const float x = r.range(x0, x1), y = r.range(y0, y1), rad = r.range(1.2f, 4.0f);
        Gradient g;
        // A drop is nearly clear in the middle, bright towards the outside and dark at the rim,
        // like a small lens. Below, the gradient's centre is moved up and left, to the side where
        // the highlight sits.
        g.add(0, Colour{1, 1, 1, 0.05f}).add(0.7f, Colour{0.8f, 0.88f, 1.0f, 0.25f * bright}).add(1, Colour{0.1f, 0.15f, 0.25f, 0.35f});
        c.fillCircle(x, y, rad, radial(g, x - rad * 0.2f, y - rad * 0.2f, rad));
        c.fillCircle(x - rad * 0.35f, y - rad * 0.35f, rad * 0.3f, solid(Colour{1, 1, 1, 0.7f * bright}));
        // About one drop in seven leaves a trail of 10 to 40 pixels that drifts up to 2 to either
        // side. The extra draws shift the random sequence, so changing this chance moves the later
        // drops as well.
        if (r.uniform() < 0.15f) {
            const float len = r.range(10, 40);
            c.line(x, y, x + r.range(-2, 2), y + len, rad * 0.6f, solid(Colour{0.85f, 0.9f, 1.0f, 0.18f * bright}));
        }
    }
}

// y is the top of the shade and cordTop the point where the cord starts. The shade widens from 8
// to 34 on each side over a height of 30, all times scale.
void pendantLamp(Canvas& c, float x, float cordTop, float y, float scale, bool lit)
{
    c.line(x, cordTop, x, y, 1.5f, solid(rgb(0x2B1B12)));
    Path shade({x - 8 * scale, y});
    shade.lineTo({x + 8 * scale, y}).quadTo({x + 30 * scale, y + 10 * scale}, {x + 34 * scale, y + 30 * scale})
        .lineTo({x - 34 * scale, y + 30 * scale}).quadTo({x - 30 * scale, y + 10 * scale}, {x - 8 * scale, y});
    Gradient g;
    g.add(0, rgb(0x3C6E63)).add(1, rgb(0x24443D));
    c.inked(polygonShape(shade.points()), linear(g, 0, y, 0, y + 30 * scale), rgb(0x1A2A26), 1.2f);
    // The ellipse across the lower rim is the open underside of the shade, so it carries the
    // colour of the light.
    c.fillEllipse(x, y + 30 * scale, 30 * scale, 5 * scale, solid(lit ? rgb(0xFFE9B0) : rgb(0x8A8A7A)));
    if (lit) glow(c, x, y + 34 * scale, 130 * scale, rgb(0xFFC97A), 0.28f);
}

// (x, y) is the centre of the rim, not the foot. The bowl reaches 20 * s below y and the saucer 30
// * s, which is what a caller needs to stand a cup on a surface.
void cup(Canvas& c, float x, float y, float s, const Colour& body, const Colour& drink, bool saucer)
{
    if (saucer) {
        // The darker ellipse 2 * s lower shows as the thickness of the saucer. Both come before
        // the bowl, which stands on them.
        c.fillEllipse(x, y + 22 * s, 30 * s, 8 * s, solid(darken(body, 0.25f)));
        c.fillEllipse(x, y + 20 * s, 30 * s, 7 * s, solid(body));
    }
    // The flat ellipse united with the rounded box curves the rim, and the outline then runs round
    // both as one shape.
    const Shape bowl = unite(roundRectShape(x - 18 * s, y, 36 * s, 20 * s, 7 * s), ellipseShape(x, y, 18 * s, 5 * s));
    Gradient g;
    g.add(0, lighten(body, 0.3f)).add(0.6f, body).add(1, darken(body, 0.25f));
    c.inked(bowl, linear(g, x - 18 * s, 0, x + 18 * s, 0), darken(body, 0.55f), 1.0f);
    // Cutting a smaller ellipse from a larger one leaves the ring of the handle. It starts at x +
    // 14 * s, inside the bowl's edge at x + 18 * s, so the two join without a gap.
    c.fill(subtract(ellipseShape(x + 21 * s, y + 8 * s, 7 * s, 6 * s), ellipseShape(x + 21 * s, y + 8 * s, 4 * s, 3.5f * s)),
           solid(body));
    c.fillEllipse(x, y, 15 * s, 4 * s, solid(drink));
}

}  // namespace

// --- backgrounds -------------------------------------------------------

Canvas paintStreet()
{
    // The layers go from far to near. The reflection copies what is already painted, so the café
    // front and the lamp must be finished before it, and the rain must wait until after it.
    Canvas c(800, 600, rgb(0x000000));
    Gradient sky;
    sky.add(0, rgb(0x3E4A5E)).add(0.55f, rgb(0x68778C)).add(1, rgb(0x8896A8));
    skyGradient(c, 0, 600, sky);
    clouds(c, 0, 260, rgb(0x4C586B), 0.6f, 5);
    // The nearer row stands 30 pixels lower, exactly where the road begins at 360.
    townRow(c, 330, 90, 210, rgb(0x56627A), 0.06f, rgb(0xFFE0A0, 0.7f), 41);
    townRow(c, 360, 80, 170, rgb(0x3D475A), 0.1f, rgb(0xFFD890, 0.8f), 42);
    // The road and the wet pavement.
    Gradient road;
    road.add(0, rgb(0x3A4352)).add(1, rgb(0x20262F));
    c.fillRect(0, 360, 800, 240, linear(road, 0, 360, 0, 600));
    c.fillRect(0, 430, 800, 8, solid(rgb(0x59606B)));
    Gradient walk;
    walk.add(0, rgb(0x4A505B)).add(1, rgb(0x2C3038));
    c.fillRect(0, 438, 800, 162, linear(walk, 0, 438, 0, 600));
    for (float y = 450; y < 600; y += 26) c.fillRect(0, y, 800, 1.5f, solid(Colour{0, 0, 0, 0.18f}));
    // The café on the right: wall, lit window, door, awning and sign.
    woodFill(c, 470, 120, 330, 320, rgb(0x5A3A26), rgb(0x7A5236), 3, true);
    c.fillRect(470, 120, 330, 14, solid(rgb(0x3A2518)));
    Gradient warm;
    warm.add(0, rgb(0xFFE1A6)).add(1, rgb(0xF2A95E));
    c.fillRoundRect(500, 250, 170, 140, 4, linear(warm, 0, 250, 0, 390));
    // Bars fall at 500, 556.7 and 613.4; the next step, 670.1, is past the limit. The frame
    // stroked below closes the right side and covers the ends of the bars.
    for (float x = 500; x <= 670; x += 56.7f) c.fillRect(x - 2, 250, 5, 140, solid(rgb(0x3A2518)));
    c.fillRect(498, 318, 174, 5, solid(rgb(0x3A2518)));
    c.strokeRoundRect(500, 250, 170, 140, 4, 6, solid(rgb(0x3A2518)));
    // Silhouettes of cups and a plant inside.
    c.fillEllipse(540, 380, 20, 10, solid(rgb(0xB06A35, 0.7f)));
    c.fillEllipse(620, 383, 14, 7, solid(rgb(0xB06A35, 0.7f)));
    c.fillCircle(650, 360, 18, solid(rgb(0x6E8A44, 0.75f)));
    // Comes after the window and the shapes in it, so the light spills over them and the wall
    // alike.
    glow(c, 585, 320, 190, rgb(0xFFC070), 0.35f);
    c.fillRoundRect(700, 240, 80, 200, 3, solid(rgb(0x3A2518)));
    c.fillRoundRect(708, 250, 64, 120, 3, linear(warm, 0, 250, 0, 370));
    c.fillCircle(760, 345, 4, solid(rgb(0xE8C070)));
    // Awning with stripes.
    Path awning({480, 200});
    awning.lineTo({800, 200}).lineTo({800, 236}).lineTo({470, 236});
    // Stripes are 28 pixels wide, and the parity of the stripe number picks the colour: x = 480 is
    // in stripe 0, green, and x = 500 in stripe 1, cream.
    c.fill(polygonShape(awning.points()), [](float x, float) {
        return static_cast<int>((x - 470) / 28) % 2 == 0 ? rgb(0x2F7A6E) : rgb(0xF1E6D2);
    });
    // Scallops of radius 14, one below each stripe. They colour themselves by the captured start
    // of the stripe and not by the pixel, so each is one colour and matches the stripe above it.
    for (float x = 470; x < 800; x += 28) c.fillCircle(x + 14, 236, 14, [x](float, float) {
        return static_cast<int>((x - 470) / 28) % 2 == 0 ? rgb(0x2F7A6E) : rgb(0xF1E6D2);
    });
    c.fillRect(470, 236, 330, 3, solid(Colour{0, 0, 0, 0.25f}));
    // Hanging sign.
    c.line(560, 140, 560, 160, 2, solid(rgb(0x2A1A10)));
    c.line(660, 140, 660, 160, 2, solid(rgb(0x2A1A10)));
    c.roundRectShadow(540, 158, 140, 40, 6, 2, 3, 4, Colour{0, 0, 0, 0.5f});
    c.fillRoundRect(540, 158, 140, 40, 6, solid(rgb(0xF4E3C4)));
    c.strokeRoundRect(543, 161, 134, 34, 5, 2, solid(rgb(0x6B4429)));
    // 610 is the middle of the board, 540 plus half of 140.
    drawText(c, "喫茶 ひだまり", titleStyle(22), 610, 166, solid(rgb(0x4A2E1A)), Align::Centre);
    // A street lamp on the left.
    c.fillRect(118, 150, 8, 300, solid(rgb(0x1E232B)));
    c.fillRoundRect(102, 128, 40, 30, 6, solid(rgb(0x1E232B)));
    c.fillRoundRect(108, 134, 28, 20, 4, solid(rgb(0xFFEBB5)));
    glow(c, 122, 144, 120, rgb(0xFFDFA0), 0.35f);
    // Reflections on the wet ground.
    Canvas reflection = c.crop(0, 200, 800, 240);
    // As tall as the pavement, which runs from 438 to 600.
    Canvas flipped(800, 162);
    for (int y = 0; y < 162; ++y) {
        // Turns the strip upside down: row 0 takes row 239 of the crop, which is picture row 439,
        // and row 161 takes picture row 278. Things close to the pavement's edge are thus mirrored
        // close to it.
        for (int x = 0; x < 800; ++x) flipped.at(x, y) = reflection.at(x, 239 - y);
    }
    flipped.blur(4);
    c.draw(flipped, 0, 438, 0.35f);
    // The streaks lie below the middle of the window, the middle of the door and the lamp post.
    // Move these numbers along with the lights.
    for (float x : {585.0f, 740.0f, 122.0f}) {
        Gradient streak;
        streak.add(0, rgb(0xFFC878, 0.45f)).add(1, rgb(0xFFC878, 0));
        c.fillRect(x - 25, 440, 50, 150, linear(streak, 0, 440, 0, 590));
    }
    // Painted after the mirrored strip so that no strokes appear upside down in it. The range goes
    // on to 830 because the strokes lean left.
    rain(c, 1300, 51, 0.42f, 0, -30, 830, 600);
    Random r(52);
    for (int i = 0; i < 140; ++i) {
        const float x = r.range(0, 800), y = r.range(445, 600);
        c.fillEllipse(x, y, r.range(3, 7), r.range(0.8f, 1.6f), solid(Colour{0.85f, 0.9f, 1.0f, 0.3f}));
    }
    // The vignette and the grain come last so that they cover every layer evenly.
    vignette(c, 0.55f);
    c.grain(0.025f, 9);
    return c;
}

// evening changes the view, the number and brightness of the drops and the light in the room.
// Furniture, seeds and positions stay the same, so the story can swap the two pictures without
// anything jumping.
Canvas paintCafe(bool evening)
{
    Canvas c(800, 600, rgb(0x000000));
    // Plaster wall and wood below.
    c.fillRect(0, 0, 800, 360, [](float x, float y) {
        const float n = fractalNoise(x * 0.02f, y * 0.02f, 7, 4);
        // Noise makes the plaster blotchy, while y / 1200 adds up to 0.3 of the darker tone
        // towards the bottom of the wall.
        return mix(rgb(0xE6D0B0), rgb(0xCFB28C), 0.3f + 0.5f * n + y / 1200.0f);
    });
    c.fillRect(0, 0, 800, 26, solid(rgb(0x4A2E1A)));
    for (float x = 30; x < 800; x += 180) c.fillRect(x, 0, 18, 40, solid(rgb(0x3A2416)));
    woodFill(c, 0, 340, 800, 260, rgb(0x4B2D1A), rgb(0x6B4429), 4, true);
    // The rail covers the line at 340 where the panelling begins.
    c.fillRect(0, 336, 800, 8, solid(rgb(0x3A2416)));
    for (float x = 0; x < 800; x += 100) c.fillRect(x, 344, 3, 256, solid(Colour{0, 0, 0, 0.25f}));
    // The big window.
    const float wx = 60, wy = 70, ww = 380, wh = 250;
    c.roundRectShadow(wx - 14, wy - 14, ww + 28, wh + 28, 4, 0, 4, 8, Colour{0, 0, 0, 0.4f});
    // outsideView fills the whole canvas it is given, so the view gets one of its own, the size of
    // the window, and is then placed on the wall.
    Canvas view(static_cast<int>(ww), static_cast<int>(wh));
    outsideView(view, evening ? 1 : 0);
    c.draw(view, static_cast<int>(wx), static_cast<int>(wy));
    glassDrops(c, wx, wy, wx + ww, wy + wh, evening ? 60 : 260, 61, evening ? 1.3f : 1.0f);
    Gradient pane;
    pane.add(0, Colour{1, 1, 1, 0.10f}).add(0.5f, Colour{1, 1, 1, 0}).add(1, Colour{1, 1, 1, 0.06f});
    c.fillRect(wx, wy, ww, wh, linear(pane, wx, wy, wx + ww, wy + wh));
    const Colour frame = rgb(0x4A2E1A);
    // The frame and bars follow the view, the drops and the sheen, so they cover the edges of all
    // three.
    c.strokeRoundRect(wx - 6, wy - 6, ww + 12, wh + 12, 3, 14, solid(frame));
    c.fillRect(wx + ww / 2 - 5, wy, 10, wh, solid(frame));
    c.fillRect(wx, wy + wh / 2 - 5, ww, 10, solid(frame));
    c.fillRect(wx - 20, wy + wh + 6, ww + 40, 14, solid(rgb(0x6B4429)));
    c.fillRect(wx - 20, wy + wh + 18, ww + 40, 4, solid(rgb(0x2E1C10)));
    // Plants on the sill.
    c.fillRoundRect(wx + 20, wy + wh - 22, 34, 28, 4, solid(rgb(0xB9643A)));
    for (int i = 0; i < 7; ++i) {
        // With y pointing down, -pi/2 is straight up. Leaf 3 stands upright and the others fan out
        // in steps of 0.35 radians, about 20 degrees, up to 60 degrees on each side.
        const float a = -kPi / 2 + (i - 3) * 0.35f;
        c.fillEllipse(wx + 37 + std::cos(a) * 20, wy + wh - 36 + std::sin(a) * 16, 9, 5, solid(rgb(0x5E8C3E)));
    }
    // Light falling in from the window.
    if (evening) {
        // The patch of sunlight starts below the sill at 60 to 440 and slants right, reaching 180
        // to 700 at the bottom of the picture. The counter painted later hides its lower part.
        c.fillPolygon({{wx, wy + wh + 20}, {wx + ww, wy + wh + 20}, {wx + ww + 260, 600}, {wx + 120, 600}},
                      solid(rgb(0xFFC98A, 0.16f)));
        glow(c, wx + ww / 2, wy + wh / 2, 330, rgb(0xFFC080), 0.28f);
    } else {
        glow(c, wx + ww / 2, wy + wh / 2, 300, rgb(0xB8C8E0), 0.16f);
    }
    // Shelf with jars and cups on the right.
    c.fillRect(500, 150, 270, 10, solid(rgb(0x5A3A22)));
    c.fillRect(500, 160, 270, 4, solid(Colour{0, 0, 0, 0.3f}));
    c.fillRect(500, 240, 270, 10, solid(rgb(0x5A3A22)));
    c.fillRect(500, 250, 270, 4, solid(Colour{0, 0, 0, 0.3f}));
    const Colour jars[] = {rgb(0xC98A4B), rgb(0x8DA56B), rgb(0xD9B26C), rgb(0xA8705A)};
    for (int i = 0; i < 5; ++i) {
        // Five jars share four colours, so the fifth repeats the first through i % 4. Glass and
        // contents both end at y = 150, the top of the shelf.
        const float x = 520 + i * 50.0f;
        c.fillRoundRect(x, 110, 30, 40, 5, solid(withAlpha(lighten(jars[i % 4], 0.4f), 0.75f)));
        c.fillRoundRect(x + 2, 124, 26, 26, 4, solid(jars[i % 4]));
        c.fillRect(x - 2, 104, 34, 8, solid(rgb(0x3A2416)));
        c.fillRect(x + 4, 114, 4, 30, solid(Colour{1, 1, 1, 0.35f}));
    }
    // The drink has alpha 0, so these cups look empty. At scale 0.8 the saucers end at 238, just
    // above the lower shelf at 240.
    for (int i = 0; i < 4; ++i) cup(c, 535 + i * 62.0f, 214, 0.8f, rgb(0xF6F0E6), rgb(0x000000, 0), true);
    // Pendant lamps.
    pendantLamp(c, 560, 26, 60, 0.9f, true);
    pendantLamp(c, 700, 26, 80, 0.9f, true);
    // The counter in front.
    Gradient top;
    top.add(0, rgb(0xA87448)).add(1, rgb(0x7B4E2C));
    c.roundRectShadow(-10, 452, 820, 40, 4, 0, 6, 10, Colour{0, 0, 0, 0.5f});
    c.fillRect(0, 452, 800, 26, linear(top, 0, 452, 0, 478));
    c.fillRect(0, 452, 800, 2, solid(rgb(0xD9A877)));
    woodFill(c, 0, 478, 800, 122, rgb(0x3E2414), rgb(0x5A3620), 8, true);
    cup(c, 640, 436, 1.0f, rgb(0xFFFFFF), rgb(0x8A4E24), true);
    c.fillRoundRect(700, 404, 22, 46, 6, solid(rgb(0xE9E2D6, 0.85f)));
    c.fillCircle(711, 398, 9, solid(rgb(0xF2B5B5)));
    c.fillCircle(704, 392, 6, solid(rgb(0xF7C9C9)));
    c.line(711, 404, 711, 420, 2, solid(rgb(0x5E8C3E)));
    // The lamp light goes over shelf and counter together, so it must follow both.
    glow(c, 630, 140, 420, rgb(0xFFB868), evening ? 0.16f : 0.12f);
    vignette(c, 0.5f);
    c.grain(0.03f, 10);
    return c;
}

// --- characters ----------------------------------------------------------

struct CharacterLook {
    // hairLight, hair and hairShadow are the stops of one gradient from the top of the head
    // downwards; line is the ink of most outlines.
    Colour hair, hairShadow, hairLight, line;
    // The middle tone of the iris; eye() derives the dark top, the light bottom and the pupil from
    // it.
    Colour eye;
    int style;  // 0 bob with a side braid, 1 ponytail
};

// Calm and Smile share their brows and blush and differ in eyes and mouth. Surprised lifts the
// brows, enlarges the eyes and strengthens the blush.
enum class Expression { Calm, Smile, Surprised };

namespace {

// side is -1 for the eye on the left of the picture and 1 for the one on the right. It mirrors the
// lashes and moves the iris one pixel outwards. A smiling eye is closed: only its arc is drawn and
// the function returns early.
void eye(Canvas& c, float cx, float cy, float side, const CharacterLook& look, Expression e)
{
    const Colour lash = rgb(0x2A1A1A);
    if (e == Expression::Smile) {
        // The upper half of one ellipse minus another set 4 lower leaves an arch. In the middle it
        // runs from cy - 7 to cy - 2, 5 pixels thick, and it gets thinner towards the ends.
        const Shape arc = subtract(intersect(ellipseShape(cx, cy + 6, 17, 13), halfPlaneAbove(cy + 6)),
                                   ellipseShape(cx, cy + 10, 15, 12));
        c.fill(arc, solid(lash));
        return;
    }
    const float grow = e == Expression::Surprised ? 1.12f : 1.0f;
    const Shape white = ellipseShape(cx, cy, 17 * grow, 21 * grow);
    c.fill(white, solid(rgb(0xFFFFFF)));
    // Intersecting with the white keeps the iris from spilling over the edge of the eye.
    const Shape irisShape = intersect(ellipseShape(cx + side, cy + 3, 13 * grow, 17 * grow), white);
    Gradient iris;
    iris.add(0, darken(look.eye, 0.55f)).add(0.45f, look.eye).add(1, lighten(look.eye, 0.45f));
    c.fill(irisShape, linear(iris, 0, cy - 14, 0, cy + 20));
    // The surprised pupil gets narrower although the eye around it grows, which makes the look
    // more startled.
    c.fill(intersect(ellipseShape(cx + side, cy + 4, (e == Expression::Surprised ? 4.5f : 6.0f), 8.5f), white),
           solid(darken(look.eye, 0.7f)));
    c.strokeRoundRect(cx + side - 13 * grow, cy + 3 - 17 * grow, 26 * grow, 34 * grow, 13 * grow, 1.2f,
                      solid(withAlpha(darken(look.eye, 0.6f), 0.6f)));
    // The highlights ignore side on purpose of the light: both eyes carry the large one at the
    // upper left, as if lit from the same direction.
    c.fillCircle(cx + side - 5, cy - 5, 4.5f, solid(Colour{1, 1, 1, 0.95f}));
    c.fillCircle(cx + side + 5, cy + 10, 2.2f, solid(Colour{1, 1, 1, 0.8f}));
    // Upper lid with a flick at the outer corner, and a short lower line.
    const Shape lid = subtract(ellipseShape(cx, cy + 2, 21 * grow, 25 * grow), ellipseShape(cx, cy + 6, 21 * grow, 25 * grow));
    c.fill(intersect(lid, halfPlaneAbove(cy - 4)), solid(lash));
    // Multiplying each offset by side mirrors the flick. For the right eye at 236 the corner is
    // 243 and the tip 247.6; for the left one at 164 they are 157 and 152.4.
    const float outer = cx + side * 7.0f;
    c.fill(polygonShape({{outer + side * 1.0f, cy - 16}, {outer + side * 4.6f, cy - 17}, {outer + side * 3.4f, cy - 6}}),
           solid(lash));
    c.line(cx - side * 2, cy + 21 * grow, cx + side * 9, cy + 18 * grow, 1.4f, solid(withAlpha(lash, 0.6f)));
}

// The torso is drawn 30 pixels lower than it shows and moved up with the
// neck's base: see paintCharacter.
void drawCharacterBody(Canvas& c, const CharacterLook& look, const Colour& skin, const Colour& skinShade)
{
    const Colour line = look.line;
    // The outline mirrors around x = 200, so the x values of each pair add up to 400; keep that
    // when changing a point. It runs down to 640, which ends at 610 after the move, below the
    // picture's edge, so no gap opens under the torso.
    Path body({36, 640});
    body.quadTo({40, 450}, {96, 372}).quadTo({128, 336}, {176, 326}).lineTo({224, 326})
        .quadTo({272, 336}, {304, 372}).quadTo({360, 450}, {364, 640});
    const Shape torso = polygonShape(body.points());
    if (look.style == 0) {
        // White blouse with shading, a café apron and a ribbon.
        Gradient blouse;
        blouse.add(0, rgb(0xD9DEE8)).add(0.2f, rgb(0xFFFFFF)).add(0.8f, rgb(0xF7F8FB)).add(1, rgb(0xCBD1DD));
        // The gradient runs sideways and is darker at both ends, which rounds the torso.
        c.inked(torso, linear(blouse, 60, 0, 340, 0), line, 1.6f);
        c.fill(polygonShape({{178, 326}, {150, 350}, {168, 384}, {200, 348}}), solid(rgb(0xFFFFFF)));
        c.fill(polygonShape({{222, 326}, {250, 350}, {232, 384}, {200, 348}}), solid(rgb(0xFFFFFF)));
        c.line(178, 326, 168, 384, 1.4f, solid(line));
        c.line(222, 326, 232, 384, 1.4f, solid(line));
        Path apron({142, 640});
        apron.lineTo({146, 430}).quadTo({200, 414}, {254, 430}).lineTo({258, 640});
        Gradient brown;
        brown.add(0, rgb(0x8A5A34)).add(1, rgb(0x5E3B22));
        c.inked(polygonShape(apron.points()), linear(brown, 0, 420, 0, 610), darken(line, 0.2f), 1.6f);
        // The straps start at the apron's upper corners and are drawn after it, so they cover its
        // outline there.
        c.line(150, 432, 128, 350, 7, solid(rgb(0x6E4629)));
        c.line(250, 432, 272, 350, 7, solid(rgb(0x6E4629)));
        c.fillRoundRect(172, 486, 56, 40, 6, solid(rgb(0x6E4629)));
        c.strokeRoundRect(172, 486, 56, 40, 6, 1.2f, solid(rgb(0xC89A6A)));
        // A small cup without a saucer, used as the emblem on the pocket.
        cup(c, 200, 500, 0.45f, rgb(0xF6E6C8), rgb(0x8A4E24), false);
        // Ribbon.
        const Colour red = rgb(0xD9534F);
        c.inked(polygonShape({{200, 352}, {174, 340}, {176, 368}}), solid(red), darken(red, 0.5f), 1.2f);
        c.inked(polygonShape({{200, 352}, {226, 340}, {224, 368}}), solid(red), darken(red, 0.5f), 1.2f);
        c.inked(polygonShape({{196, 354}, {186, 392}, {196, 388}, {200, 360}}), solid(darken(red, 0.1f)), darken(red, 0.5f), 1);
        c.inked(polygonShape({{204, 354}, {214, 392}, {204, 388}, {200, 360}}), solid(darken(red, 0.1f)), darken(red, 0.5f), 1);
        // The knot is drawn last because it hides the point where the two loops and the two tails
        // of the ribbon meet.
        c.inked(circleShape(200, 353, 6), solid(lighten(red, 0.1f)), darken(red, 0.5f), 1.2f);
    } else {
        // Sailor uniform: navy top, striped white collar and a red scarf.
        Gradient navy;
        navy.add(0, rgb(0x1F2C4C)).add(0.3f, rgb(0x30426E)).add(0.7f, rgb(0x2D3E68)).add(1, rgb(0x1C2846));
        c.inked(torso, linear(navy, 60, 0, 340, 0), rgb(0x10162A), 1.6f);
        const Shape collarLeft = polygonShape({{178, 326}, {96, 396}, {120, 418}, {200, 410}});
        const Shape collarRight = polygonShape({{222, 326}, {304, 396}, {280, 418}, {200, 410}});
        c.inked(collarLeft, solid(rgb(0x273863)), rgb(0x10162A), 1.2f);
        c.inked(collarRight, solid(rgb(0x273863)), rgb(0x10162A), 1.2f);
        c.line(108, 398, 196, 402, 2.5f, solid(rgb(0xF2F4F8)));
        c.line(292, 398, 204, 402, 2.5f, solid(rgb(0xF2F4F8)));
        // The opening at the neck lies over the inner edges of the collar, so it follows them. Its
        // point at 404 disappears under the scarf's knot, which spans 396 to 414.
        c.fill(polygonShape({{182, 328}, {200, 404}, {218, 328}}), solid(skin));
        // Clipping the ellipse to the opening shades just its upper part, below the neck.
        c.fill(intersect(polygonShape({{182, 328}, {200, 404}, {218, 328}}), ellipseShape(200, 328, 30, 20)), solid(skinShade));
        const Colour red = rgb(0xE0504A);
        c.inked(polygonShape({{178, 396}, {222, 396}, {212, 414}, {188, 414}}), solid(red), darken(red, 0.5f), 1.2f);
        c.inked(polygonShape({{190, 412}, {170, 470}, {192, 462}, {200, 416}}), solid(darken(red, 0.08f)), darken(red, 0.5f), 1.2f);
        c.inked(polygonShape({{210, 412}, {230, 470}, {208, 462}, {200, 416}}), solid(darken(red, 0.08f)), darken(red, 0.5f), 1.2f);
    }
}

Shape faceShape()
{
    // The ellipse alone ends at 254; the triangle pulls the chin down to a point near 262. The
    // blend of 26 smooths the corners where the two meet.
    return smoothUnite(ellipseShape(200, 176, 72, 78), polygonShape({{140, 196}, {260, 196}, {200, 262}}), 26);
}

}  // namespace

// Paints from back to front: hair behind the head, neck, body, face, features, front hair,
// accessories. The canvas gets no background, because the figure is stored with alpha and laid
// over the scenes.
Canvas paintCharacter(const CharacterLook& look, Expression e)
{
    Canvas c(400, 600);
    const Colour skin = rgb(0xFCE6D8), skinShade = rgb(0xF0C2AE);
    const Colour line = look.line;
    Gradient hairFill;
    hairFill.add(0, look.hairLight).add(0.35f, look.hair).add(1, look.hairShadow);
    // The gradient is fixed to the picture, from y = 70 to 340, not to a shape. Back hair, locks
    // and braid therefore have the same tone at the same height and read as one mass.
    const Paint hairPaint = linear(hairFill, 0, 70, 0, 340);

    // Hair behind the head.
    if (look.style == 0) {
        Path back({104, 170});
        back.quadTo({92, 260}, {106, 332}).lineTo({126, 314}).lineTo({140, 340}).lineTo({160, 318})
            .lineTo({240, 318}).lineTo({260, 340}).lineTo({274, 314}).lineTo({294, 332}).quadTo({308, 260}, {296, 170});
        // Uniting the two shapes first keeps the ink off the inside, where the hanging hair meets
        // the head.
        c.inked(unite(polygonShape(back.points()), ellipseShape(200, 168, 102, 108)), hairPaint, line, 1.6f);
    } else {
        Path tail({262, 104});
        tail.quadTo({356, 120}, {344, 260}).quadTo({338, 340}, {300, 410}).quadTo({318, 320}, {300, 250})
            .quadTo({290, 190}, {246, 150});
        // The tail goes before the head, whose ellipse covers its root.
        c.inked(polygonShape(tail.points()), hairPaint, line, 1.6f);
        c.inked(ellipseShape(200, 166, 96, 102), hairPaint, line, 1.6f);
    }
    // The neck reaches down to 316 while the collar, after its move, starts at 296, so the body
    // drawn next hides the lower end.
    c.inked(roundRectShape(180, 232, 40, 84, 10), solid(skin), line, 1.4f);
    // The shadow of the chin, clipped to the neck.
    c.fill(intersect(roundRectShape(180, 232, 40, 84, 10), ellipseShape(200, 242, 40, 24)), solid(skinShade));
    Canvas body(400, 640);
    drawCharacterBody(body, look, skin, skinShade);
    // Moves the torso up by 30, so the collar drawn at y = 326 shows at 296. The separate canvas
    // is 640 high to hold the part that the move brings into view.
    c.draw(body, 0, -30);

    // Face with soft shading.
    const Shape face = faceShape();
    Gradient skinFill;
    // Skin stays even over three quarters of the radius and darkens just towards the edge of the
    // face.
    skinFill.add(0, skin).add(0.75f, skin).add(1, skinShade);
    c.inked(face, radial(skinFill, 196, 168, 105), line, 1.5f);
    // A blurred shadow without an offset serves as the blush; it comes before the eyes so that it
    // cannot tint them.
    c.shadow(ellipseShape(156, 230, 17, 8), 0, 0, 5, rgb(0xFF8C8C, e == Expression::Surprised ? 0.55f : 0.38f));
    c.shadow(ellipseShape(244, 230, 17, 8), 0, 0, 5, rgb(0xFF8C8C, e == Expression::Surprised ? 0.55f : 0.38f));

    // Eyes, brows, nose and mouth.
    eye(c, 164, 204, -1, look, e);
    eye(c, 236, 204, 1, look, e);
    const float browLift = e == Expression::Surprised ? -8 : 0;
    for (float side : {-1.0f, 1.0f}) {
        const float bx = 200 + side * 36;
        // The ellipse taken away sits 4 lower and 2 further out, so the brow that remains is
        // heavier at its inner end.
        const Shape brow = subtract(ellipseShape(bx, 172 + browLift, 22, 9), ellipseShape(bx + side * 2, 176 + browLift, 22, 9));
        c.fill(intersect(brow, halfPlaneAbove(172 + browLift)), solid(darken(look.hairShadow, 0.2f)));
    }
    c.line(201, 228, 199, 234, 1.6f, solid(withAlpha(darken(skinShade, 0.25f), 0.8f)));
    const Colour mouthInk = rgb(0x7A3434);
    if (e == Expression::Calm) {
        // Here the second ellipse is moved up, so what remains is a thin curve along the bottom, 3
        // pixels thick in the middle.
        const Shape smile = subtract(ellipseShape(200, 240, 11, 7), ellipseShape(200, 237, 12, 7));
        c.fill(intersect(smile, halfPlaneBelow(240)), solid(mouthInk));
    } else if (e == Expression::Smile) {
        // Cutting the ellipse at 241 gives the open mouth a flat upper edge. The tongue below is
        // intersected with the same shape and cannot leave it.
        const Shape open = intersect(ellipseShape(200, 240, 14, 12), halfPlaneBelow(241));
        c.inked(open, solid(rgb(0x9C3D3D)), mouthInk, 1.2f);
        c.fill(intersect(open, ellipseShape(200, 253, 9, 6)), solid(rgb(0xF28C8C)));
    } else {
        c.inked(ellipseShape(200, 246, 5.5f, 7), solid(rgb(0x9C3D3D)), mouthInk, 1.2f);
    }

    // Front hair: crown, bangs and side locks, with a shadow on the forehead.
    const Shape crown = intersect(ellipseShape(200, 170, 100, 110), halfPlaneAbove(150));
    std::vector<Shape> locks;
    if (look.style == 0) {
        // The bend goes from 6 on the left to -6 on the right, so the fringe falls away to both
        // sides. The two long locks added afterwards frame the face down to 306.
        locks = {lock({112, 118}, {160, 110}, {126, 214}, 6),  lock({140, 112}, {188, 110}, {156, 188}, 4),
                 lock({170, 110}, {214, 112}, {186, 196}, 2),  lock({196, 112}, {240, 114}, {222, 188}, -2),
                 lock({226, 114}, {268, 120}, {252, 182}, -4), lock({250, 118}, {292, 126}, {278, 214}, -6)};
        locks.push_back(lock({102, 124}, {138, 124}, {118, 306}, 6));
        locks.push_back(lock({262, 124}, {298, 124}, {284, 306}, -6));
    } else {
        // Nearly all of these bend the same way, which sweeps the fringe to one side.
        locks = {lock({116, 118}, {170, 108}, {130, 196}, 8),  lock({150, 108}, {210, 108}, {168, 176}, 12),
                 lock({190, 106}, {246, 112}, {206, 184}, 14), lock({232, 110}, {280, 122}, {246, 170}, 10),
                 lock({258, 118}, {292, 130}, {280, 204}, -4)};
        locks.push_back(lock({102, 124}, {136, 124}, {114, 272}, 4));
        locks.push_back(lock({264, 124}, {298, 124}, {288, 262}, -4));
    }
    Shape front = crown;
    // Joining crown and locks into one shape puts the ink round the outside only, instead of round
    // every single lock.
    for (const Shape& l : locks) front = unite(front, l);
    // The same hair moved down 7 pixels and clipped to the face. The hair itself is drawn next and
    // covers all but a strip below the fringe, which reads as its shadow.
    c.fill(intersect(shifted(front, 0, 7), face), solid(withAlpha(skinShade, 0.75f)));
    c.inked(front, hairPaint, line, 1.6f);
    // Strand lines and the shine across the crown.
    for (const Shape& l : locks) c.fill(intersect(grow(l, -6), shifted(l, 3, 0)), solid(withAlpha(look.hairShadow, 0.35f)));
    // Two nearly equal ellipses leave a thin band that is 6 pixels thick at the top, from 84 to
    // 90.
    const Shape ring = subtract(ellipseShape(200, 128, 78, 44), ellipseShape(200, 133, 78, 43));
    const Shape gaps = unite(roundRectShape(166, 70, 10, 40, 3), roundRectShape(226, 70, 8, 40, 3));
    // Keeps the upper part of the band within the crown and breaks it at the two gaps, so the
    // shine looks like strands and not like a hoop.
    c.fill(subtract(intersect(intersect(ring, crown), halfPlaneAbove(104)), gaps), solid(withAlpha(look.hairLight, 0.8f)));

    // Accessories: a braid with a clip, or the ponytail's ribbon.
    if (look.style == 0) {
        // The links sit 22 apart but are 26 high, so each overlaps the one above by 4, and each
        // moves 1.5 to the left.
        for (int i = 0; i < 4; ++i) {
            c.inked(ellipseShape(118 - i * 1.5f, 230 + i * 22.0f, 11, 13), hairPaint, line, 1.4f);
        }
        c.inked(roundRectShape(106, 316, 20, 10, 4), solid(palette::amber), rgb(0x7A4A1A), 1.2f);
        c.inked(polygonShape({{136, 126}, {150, 118}, {158, 132}, {146, 140}}), solid(palette::amber), rgb(0x7A4A1A), 1.2f);
    } else {
        const Colour ribbon = rgb(0x4FA3D9);
        // Both loops start at (272,108), close to the root of the tail; the knot drawn last covers
        // the join.
        c.inked(polygonShape({{272, 108}, {250, 86}, {246, 118}}), solid(ribbon), darken(ribbon, 0.5f), 1.2f);
        c.inked(polygonShape({{272, 108}, {300, 90}, {298, 122}}), solid(ribbon), darken(ribbon, 0.5f), 1.2f);
        c.inked(circleShape(272, 106, 6), solid(lighten(ribbon, 0.2f)), darken(ribbon, 0.5f), 1.2f);
    }
    return c;
}

namespace {

// The values go by position: hair, hairShadow, hairLight, line, eye, style. The shadow comes
// before the light, unlike in the gradient.
const CharacterLook kKoharu{rgb(0x8A5A3C), rgb(0x5C3726), rgb(0xC58E64), rgb(0x4A2A1E), rgb(0x6E8B3D), 0};
const CharacterLook kChinatsu{rgb(0x2F3B52), rgb(0x1C2434), rgb(0x5D6F91), rgb(0x151B28), rgb(0x3C8FD6), 1};

// A figure seen from behind against the window: hair and shoulders only.
void silhouette(Canvas& c, float x, float y, float scale, const Colour& body, const Colour& rim)
{
    const Shape head = ellipseShape(x, y, 56 * scale, 60 * scale);
    // All points hang from the head's centre and grow with scale. The shoulders end 400 * scale
    // below it, which for the CG is 720 and so past the bottom of the picture.
    Path hair({x - 60 * scale, y});
    hair.quadTo({x - 70 * scale, y + 90 * scale}, {x - 56 * scale, y + 150 * scale})
        .lineTo({x + 56 * scale, y + 150 * scale}).quadTo({x + 70 * scale, y + 90 * scale}, {x + 60 * scale, y});
    Path shoulders({x - 160 * scale, y + 400 * scale});
    shoulders.quadTo({x - 150 * scale, y + 150 * scale}, {x - 30 * scale, y + 120 * scale})
        .lineTo({x + 30 * scale, y + 120 * scale}).quadTo({x + 150 * scale, y + 150 * scale}, {x + 160 * scale, y + 400 * scale});
    const Shape figure = unite(unite(head, polygonShape(hair.points())), polygonShape(shoulders.points()));
    // The figure grown by 2.5 goes down first in the rim colour; the body painted over it leaves a
    // lit outline of that width. Because the parts were united, no rim runs across the neck.
    c.fill(grow(figure, 2.5f), solid(withAlpha(rim, 0.85f)));
    c.fill(figure, solid(body));
    c.fill(intersect(grow(head, -3), shifted(head, -5, -5)), solid(withAlpha(rim, 0.06f)));
}

}  // namespace

// Paints both variants of the first CG: sunset without dusk, first stars with it. Frame, cups and
// figure keep their places, so one picture can replace the other with a change of light alone.
Canvas paintWindowCg(bool dusk)
{
    Canvas c(800, 600, rgb(0x000000));
    Canvas view(800, 600);
    outsideView(view, dusk ? 2 : 1);
    c.draw(view, 0, 0);
    // The drops stop at 460 because the sill begins at 462.
    glassDrops(c, 0, 0, 800, 460, dusk ? 90 : 140, 71, dusk ? 0.9f : 1.4f);
    // Window frame and sill in the foreground.
    const Colour frame = dusk ? rgb(0x1B1420) : rgb(0x3A2416);
    c.fillRect(0, 0, 800, 18, solid(frame));
    c.fillRect(0, 0, 22, 600, solid(frame));
    c.fillRect(778, 0, 22, 600, solid(frame));
    // The upright runs on to 470 and the sill painted next covers its end, so no gap shows between
    // them.
    c.fillRect(392, 0, 16, 470, solid(frame));
    c.fillRect(0, 240, 800, 12, solid(frame));
    Gradient sill;
    sill.add(0, dusk ? rgb(0x3B2A2A) : rgb(0x8A5A36)).add(1, dusk ? rgb(0x1E1418) : rgb(0x4E3020));
    c.fillRect(0, 462, 800, 138, linear(sill, 0, 462, 0, 600));
    c.fillRect(0, 462, 800, 3, solid(dusk ? rgb(0x6A4A4A) : rgb(0xD9A877)));
    cup(c, 520, 470, 1.6f, dusk ? rgb(0xC9C2D6) : rgb(0xFFFFFF), rgb(0x9A5A2A), true);
    cup(c, 640, 476, 1.4f, dusk ? rgb(0xC9B8A8) : rgb(0xF5E2C8), rgb(0x6A3A1A), true);
    if (dusk) {
        glow(c, 580, 440, 200, rgb(0xFFD18A), 0.18f);
    } else {
        glow(c, 180, 420, 380, rgb(0xFFD49A), 0.3f);
    }
    // Comes after the frame and the sill, so the figure stands in front of them. The shoulders
    // reach about x = 418, clear of the first saucer, which begins at 472.
    silhouette(c, 250, 300, 1.05f, dusk ? rgb(0x14101C) : rgb(0x2A1A18), dusk ? rgb(0xE9A07E) : rgb(0xFFD9A0));
    vignette(c, 0.45f);
    c.grain(0.025f, 12);
    return c;
}

Canvas paintToastCg()
{
    Canvas c(800, 600, rgb(0x000000));
    // Warm bokeh of the café behind the table.
    Gradient back;
    back.add(0, rgb(0x3A2418)).add(1, rgb(0x1E120C));
    c.fillRect(0, 0, 800, 600, linear(back, 0, 0, 0, 600));
    Random r(81);
    // Blurred lights have centres down to y = 300 and radii up to 46. The part that hangs below
    // 300 vanishes under the table.
    for (int i = 0; i < 40; ++i) {
        const float x = r.range(0, 800), y = r.range(0, 300), rad = r.range(14, 46);
        const Colour col = mix(rgb(0xFFC46E), rgb(0xFF9E6E), r.uniform());
        c.fillCircle(x, y, rad, solid(withAlpha(col, r.range(0.08f, 0.22f))));
        // A rounded square whose corner radius is half its side is a circle, so this draws a faint
        // ring round each light.
        c.strokeRoundRect(x - rad, y - rad, rad * 2, rad * 2, rad, 1.5f, solid(withAlpha(col, 0.12f)));
    }
    // The table.
    woodFill(c, 0, 300, 800, 300, rgb(0x6B4226), rgb(0x9A6640), 14, false);
    Gradient edge;
    edge.add(0, Colour{0, 0, 0, 0.45f}).add(1, Colour{0, 0, 0, 0});
    // Shades the first 60 pixels of the table, which sets it off from the background.
    c.fillRect(0, 300, 800, 60, linear(edge, 0, 300, 0, 360));
    // Cake on a plate.
    c.shadow(ellipseShape(170, 474, 120, 40), 6, 8, 8, Colour{0, 0, 0, 0.4f});
    c.fillEllipse(170, 470, 120, 40, solid(rgb(0xF4F1EC)));
    c.fillEllipse(170, 466, 100, 30, solid(rgb(0xFFFFFF)));
    c.inked(polygonShape({{110, 470}, {230, 470}, {236, 420}, {150, 400}, {104, 420}}), solid(rgb(0xF6E7C8)), rgb(0x8A6A4A), 1.2f);
    // The white top shares three corners with the cake's body, so changes to either polygon must
    // keep them together.
    c.fill(polygonShape({{104, 420}, {150, 400}, {236, 420}, {150, 440}}), solid(rgb(0xFFFFFF)));
    c.fillRect(106, 442, 128, 6, solid(rgb(0xF2A6A6)));
    c.inked(ellipseShape(160, 402, 16, 13), solid(rgb(0xE23B4A)), rgb(0x8A1A2A), 1.2f);
    c.fill(polygonShape({{152, 392}, {168, 392}, {160, 384}}), solid(rgb(0x5E9C3E)));
    // Three cups side by side, steam rising in the lamp light.
    const struct {
        // The centre of the cup's rim, as cup() expects it; shadow and steam are placed from the
        // same point.
        float x, y;
        Colour body, drink;
    } cups[] = {{360, 372, rgb(0xFFFFFF), rgb(0xB5652D)},
                {500, 350, rgb(0xF2D7C0), rgb(0x4A2A16)},
                {640, 378, rgb(0xD8E6F2), rgb(0x8A5A3A)}};
    for (const auto& k : cups) {
        c.shadow(ellipseShape(k.x, k.y + 58, 74, 18), 6, 6, 8, Colour{0, 0, 0, 0.45f});
        cup(c, k.x, k.y, 2.2f, k.body, k.drink, true);
        // The steam has a canvas of its own so that the blur softens the wisps and not the picture
        // behind them.
        Canvas steam(120, 160);
        for (int i = 0; i < 2; ++i) {
            // Two wisps stand 22 pixels apart, each winding from y = 150 up to 10.
            Path wisp({50.0f + i * 22, 150});
            wisp.quadTo({30.0f + i * 22, 110}, {56.0f + i * 22, 80}).quadTo({80.0f + i * 22, 50}, {54.0f + i * 22, 10});
            const auto& pts = wisp.points();
            for (size_t j = 1; j < pts.size(); ++j) {
                // Each segment is fainter than the one before, so the steam thins out as it rises:
                // j = 1 gives about 0.154 and j = 13 gives 0.08. The factor stays positive while j
                // is below 26.
                steam.line(pts[j - 1].x, pts[j - 1].y, pts[j].x, pts[j].y, 5, solid(Colour{1, 1, 1, 0.16f * (1 - j / 26.0f)}));
            }
        }
        steam.blur(3);
        // 60 is half the width of the steam canvas, which centres it on the cup. With 170 taken
        // off, the wisps start 20 pixels above the rim.
        c.draw(steam, static_cast<int>(k.x - 60), static_cast<int>(k.y - 170));
    }
    c.fillCircle(500, 361, 9, solid(Colour{1, 1, 1, 0.55f}));
    glow(c, 500, 300, 260, rgb(0xFFE0A8), 0.22f);
    vignette(c, 0.5f);
    c.grain(0.025f, 13);
    return c;
}

// Paints each picture once and delivers it twice: as a file in the tree and as a canvas in the
// gallery. The paths have to agree with the ones named in the story's tables.
void buildStoryArt(DemoTree& tree, Gallery& gallery)
{
    auto keep = [&](const std::string& path, Canvas canvas, bool alpha) {
        // Must come before the move in the next line, which takes the pixels out of canvas. The
        // gallery's emplace keeps an entry that is already there, so each path should be used
        // once.
        addPicture(tree, path, canvas, alpha);
        gallery.pictures.emplace(path, std::move(canvas));
    };
    keep("data/bg/bg_street_rain.png", paintStreet(), false);
    keep("data/bg/bg_cafe.png", paintCafe(false), false);
    keep("data/bg/bg_cafe_evening.png", paintCafe(true), false);
    // The characters pass true for alpha because the area around them is empty; backgrounds and
    // CGs fill the whole picture and pass false.
    keep("data/chr/chr_koharu_01.png", paintCharacter(kKoharu, Expression::Calm), true);
    keep("data/chr/chr_koharu_02.png", paintCharacter(kKoharu, Expression::Smile), true);
    keep("data/chr/chr_koharu_03.png", paintCharacter(kKoharu, Expression::Surprised), true);
    keep("data/chr/chr_chinatsu_01.png", paintCharacter(kChinatsu, Expression::Calm), true);
    keep("data/chr/chr_chinatsu_02.png", paintCharacter(kChinatsu, Expression::Smile), true);
    keep("data/ev/EV01_01.png", paintWindowCg(false), false);
    keep("data/ev/EV01_02.png", paintWindowCg(true), false);
    keep("data/ev/EV02_01.png", paintToastCg(), false);
}

}  // namespace demo
