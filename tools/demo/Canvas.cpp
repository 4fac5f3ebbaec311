/*
 * Draws antialiased shapes, gradients, soft shadows and noise into a float image in memory and
 * exports it as 32-bit ARGB. A Shape pairs a signed distance function, negative inside and
 * positive outside, with a bounding box; the fill methods visit the pixels of that box, turn
 * distance into coverage and hand the Paint's colour to blend. Pixels hold colour already
 * multiplied by alpha, and the compositing, blurring, scaling and grain code relies on that until
 * toArgb divides it out again. Fills composite over what is already there, so the order of calls
 * is the order of the layers.
 */
#include "tools/demo/Canvas.h"

#include <memory>

namespace demo {

namespace {

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// The curve is flat at 0 and 1, so neighbouring noise cells meet without a visible crease. For
// example, 0.25 becomes 0.0625 * 2.5 = 0.156.
float smooth(float t) { return t * t * (3 - 2 * t); }

// One box pass over a line of n values spaced `stride` apart; edges count as
// `edge` (clamped to the line's own end values when clampEdges).
template <typename T, typename Add, typename Scale>
void boxLine(T* data, int n, int stride, int radius, std::vector<T>& work, bool clampEdges, Add add, Scale scale)
{
    // Results are collected here and copied back at the end, because the sliding window still
    // needs the old values behind the current position. The caller passes the same buffer for line
    // after line, which saves an allocation each time.
    work.resize(static_cast<size_t>(n));
    const int window = 2 * radius + 1;
    auto value = [&](int i) -> T {
        if (i < 0) return clampEdges ? data[0] : T{};
        if (i >= n) return clampEdges ? data[static_cast<size_t>(n - 1) * stride] : T{};
        return data[static_cast<size_t>(i) * stride];
    };
    T sum{};
    // The sum starts as the full window around element 0. Each later step adds the value that
    // enters and takes off the one that leaves, so the cost does not depend on the radius. With
    // radius 1 and edges counting as zero, {0, 3, 0} keeps a sum of 3 throughout and becomes {1,
    // 1, 1}.
    for (int i = -radius; i <= radius; ++i) sum = add(sum, value(i), 1.0f);
    for (int i = 0; i < n; ++i) {
        work[static_cast<size_t>(i)] = scale(sum, 1.0f / window);
        sum = add(sum, value(i + radius + 1), 1.0f);
        sum = add(sum, value(i - radius), -1.0f);
    }
    for (int i = 0; i < n; ++i) data[static_cast<size_t>(i) * stride] = work[static_cast<size_t>(i)];
}

}  // namespace

// Takes red, green and blue from the low 24 bits, red highest, and ignores the bits above:
// 0xFF8000 gives 1, 0.502 and 0. The colour is not multiplied by alpha; blend does that.
Colour rgb(int hex, float alpha)
{
    return Colour{((hex >> 16) & 0xFF) / 255.0f, ((hex >> 8) & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f, alpha};
}

// Alpha is mixed along with the colour. t is not clamped, so values outside 0 to 1 run past the
// two end colours.
Colour mix(const Colour& a, const Colour& b, float t)
{
    return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Colour withAlpha(Colour c, float alpha)
{
    c.a = alpha;
    return c;
}

// The white carries c's own alpha, so mixing towards it changes the colour and leaves the
// transparency alone; darken does the same with black.
Colour lighten(const Colour& c, float amount) { return mix(c, Colour{1, 1, 1, c.a}, amount); }

Colour darken(const Colour& c, float amount) { return mix(c, Colour{0, 0, 0, c.a}, amount); }

// Gives the same value for the same cell and seed on each call, with no stored state. The
// arithmetic is unsigned, so it wraps instead of overflowing and negative coordinates work. The
// top 24 bits divided by 2^24 fit a float exactly and give a result from 0 up to, but not
// including, 1.
float hashNoise(int x, int y, std::uint32_t seed)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h >> 8) / 16777216.0f;
}

float valueNoise(float x, float y, std::uint32_t seed)
{
    // floor, not a plain cast, keeps the cells even across zero: x = -0.25 lies in cell -1 at
    // offset 0.75, whereas a cast would put it in cell 0.
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float tx = smooth(x - fx), ty = smooth(y - fy);
    const float a = hashNoise(ix, iy, seed), b = hashNoise(ix + 1, iy, seed);
    const float c = hashNoise(ix, iy + 1, seed), d = hashNoise(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Adds layers of noise, each at half the strength and twice the frequency of the one before, with
// a shifted seed so that the layers do not repeat one another. Dividing by the total weight keeps
// the range of a single layer; three octaves weigh 1 + 0.5 + 0.25 = 1.75. octaves must be at least
// 1, or the division is 0 / 0.
float fractalNoise(float x, float y, std::uint32_t seed, int octaves)
{
    float sum = 0, weight = 0, amplitude = 1, frequency = 1;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * valueNoise(x * frequency, y * frequency, seed + static_cast<std::uint32_t>(i) * 101u);
        weight += amplitude;
        amplitude *= 0.5f;
        frequency *= 2.0f;
    }
    return sum / weight;
}

Gradient& Gradient::add(float at, Colour c)
{
    stops_.push_back({at, c});
    // at() needs the stops in ascending order. The stable sort keeps stops at the same position in
    // the order they were added, so two stops at 0.5 make a hard edge: the first colour applies up
    // to 0.5 and the second just after it.
    std::stable_sort(stops_.begin(), stops_.end(), [](const Stop& a, const Stop& b) { return a.at < b.at; });
    return *this;
}

// Positions before the first stop or after the last take that stop's colour, and a gradient
// without stops gives the default Colour. Between stops at 0.2 and 0.6, t = 0.3 gives u = 0.1 /
// 0.4 = 0.25.
Colour Gradient::at(float t) const
{
    if (stops_.empty()) return Colour{};
    if (t <= stops_.front().at) return stops_.front().colour;
    for (size_t i = 1; i < stops_.size(); ++i) {
        if (t <= stops_[i].at) {
            const float span = stops_[i].at - stops_[i - 1].at;
            const float u = span > 0 ? (t - stops_[i - 1].at) / span : 1.0f;
            return mix(stops_[i - 1].colour, stops_[i].colour, u);
        }
    }
    return stops_.back().colour;
}

Paint solid(Colour c)
{
    return [c](float, float) { return c; };
}

Paint linear(const Gradient& g, float x0, float y0, float x1, float y1)
{
    const float dx = x1 - x0, dy = y1 - y0;
    const float length2 = dx * dx + dy * dy > 0 ? dx * dx + dy * dy : 1.0f;
    return [g, x0, y0, dx, dy, length2](float x, float y) {
        return g.at(((x - x0) * dx + (y - y0) * dy) / length2);
    };
}

// The centre takes the colour at 0 and the circle of the given radius the colour at 1; the last
// stop's colour carries on outside. radius must not be 0.
Paint radial(const Gradient& g, float cx, float cy, float radius)
{
    return [g, cx, cy, radius](float x, float y) {
        return g.at(std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / radius);
    };
}

float sdCircle(float px, float py, float cx, float cy, float r)
{
    return std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy)) - r;
}

float sdEllipse(float px, float py, float cx, float cy, float rx, float ry)
{
    // Distance of the normalised point scaled back by the gradient length:
    // exact on the outline, close enough nearby for one pixel of antialiasing.
    const float nx = (px - cx) / rx, ny = (py - cy) / ry;
    const float k = std::sqrt(nx * nx + ny * ny);
    // At the centre the gradient length below would be 0 / 0. The distance from there to the
    // outline is the shorter radius, negative because the point is inside.
    if (k < 1e-6f) return -std::min(rx, ry);
    const float gx = nx / rx, gy = ny / ry;
    const float grad = std::sqrt(gx * gx + gy * gy) / k;
    return (k - 1.0f) / std::max(grad, 1e-6f);
}

// Symmetry folds the point into one corner, and q is its offset from that corner's arc centre.
// Outside, the length of the positive parts counts; inside, the larger negative part does. For a
// 10 by 10 box with radius 2, the centre has q = (-3, -3), so the result is 0 - 3 - 2 = -5. It
// holds for a radius up to half the shorter side.
float sdRoundRect(float px, float py, float x, float y, float w, float h, float radius)
{
    const float cx = x + w / 2, cy = y + h / 2;
    const float qx = std::fabs(px - cx) - (w / 2 - radius), qy = std::fabs(py - cy) - (h / 2 - radius);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float sdSegment(float px, float py, float ax, float ay, float bx, float by, float halfWidth)
{
    const float pax = px - ax, pay = py - ay, bax = bx - ax, bay = by - ay;
    const float len2 = bax * bax + bay * bay;
    // h is the position of the nearest point along the segment. Clamping it to the ends is what
    // makes the caps round, and a segment of zero length becomes a circle.
    const float h = len2 > 0 ? clamp01((pax * bax + pay * bay) / len2) : 0.0f;
    const float dx = pax - bax * h, dy = pay - bay * h;
    return std::sqrt(dx * dx + dy * dy) - halfWidth;
}

// Keeps the smallest squared distance to any edge and takes a single root at the end. The sign
// flips at each edge that a sideways ray from the point crosses, so an odd number of crossings
// means inside, whichever way the points wind. The last point joins back to the first. Fewer than
// three points give a huge distance, which covers nothing.
float sdPolygon(float px, float py, const std::vector<Point>& v)
{
    if (v.size() < 3) return 1e9f;
    float d = (px - v[0].x) * (px - v[0].x) + (py - v[0].y) * (py - v[0].y);
    float s = 1.0f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
        const float wx = px - v[i].x, wy = py - v[i].y;
        const float len2 = ex * ex + ey * ey;
        const float t = len2 > 0 ? clamp01((wx * ex + wy * ey) / len2) : 0.0f;
        const float bx = wx - ex * t, by = wy - ey * t;
        d = std::min(d, bx * bx + by * by);
        // One end is compared with >= and the other with <, so a vertex level with the point
        // counts for one of its two edges, not both. All three tests true, or all three false, are
        // the crossings of rising and falling edges.
        const bool c1 = py >= v[i].y, c2 = py < v[j].y, c3 = ex * wy > ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

Path& Path::lineTo(Point p)
{
    points_.push_back(p);
    return *this;
}

// Flattens a quadratic curve into straight pieces that start at the path's last point, so the path
// must already hold one. That point is copied, because push_back may move the storage. The loop
// starts at 1 to avoid repeating it, and the last step has t = 1 and lands on the end point.
Path& Path::quadTo(Point control, Point to, int segments)
{
    const Point from = points_.back();
    for (int i = 1; i <= segments; ++i) {
        const float t = static_cast<float>(i) / segments, u = 1 - t;
        points_.push_back({u * u * from.x + 2 * u * t * control.x + t * t * to.x,
                           u * u * from.y + 2 * u * t * control.y + t * t * to.y});
    }
    return *this;
}

Shape circleShape(float cx, float cy, float r)
{
    return Shape{[=](float x, float y) { return sdCircle(x, y, cx, cy, r); }, cx - r, cy - r, cx + r, cy + r};
}

Shape ellipseShape(float cx, float cy, float rx, float ry)
{
    return Shape{[=](float x, float y) { return sdEllipse(x, y, cx, cy, rx, ry); }, cx - rx, cy - ry, cx + rx, cy + ry};
}

Shape roundRectShape(float x, float y, float w, float h, float radius)
{
    return Shape{[=](float px, float py) { return sdRoundRect(px, py, x, y, w, h, radius); }, x, y, x + w, y + h};
}

Shape polygonShape(std::vector<Point> points)
{
    // The box starts inside out so that the first point sets all four sides. With no points it
    // stays that way, and the fill loops visit no pixels.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Point& p : points) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    // Shapes are copied whenever they are combined; sharing the points means that such copies take
    // a pointer instead of the whole list. The move comes after the box has been measured.
    auto shared = std::make_shared<std::vector<Point>>(std::move(points));
    return Shape{[shared](float x, float y) { return sdPolygon(x, y, *shared); }, x0, y0, x1, y1};
}

Shape unite(const Shape& a, const Shape& b)
{
    return Shape{[a, b](float x, float y) { return std::min(a.sdf(x, y), b.sdf(x, y)); }, std::min(a.x0, b.x0),
                 std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Joins two shapes with a rounded seam. h goes from 0 where b is much nearer to 1 where a is, and
// the last term pulls the distance down most, by k / 4, where both are equally near. With da = db
// = 1 and k = 4 the result is 1 - 1 = 0, so the outline now passes through that point. The box
// grows by k to hold the bulge. k must not be 0.
Shape smoothUnite(const Shape& a, const Shape& b, float k)
{
    return Shape{[a, b, k](float x, float y) {
                     const float da = a.sdf(x, y), db = b.sdf(x, y);
                     const float h = std::clamp(0.5f + 0.5f * (db - da) / k, 0.0f, 1.0f);
                     return db + (da - db) * h - k * h * (1 - h);
                 },
                 std::min(a.x0, b.x0) - k, std::min(a.y0, b.y0) - k, std::max(a.x1, b.x1) + k, std::max(a.y1, b.y1) + k};
}

// A point is inside only if both distances are negative, hence the larger one. The box is the
// overlap of the two; for shapes far apart it turns inside out and nothing is visited.
Shape intersect(const Shape& a, const Shape& b)
{
    return Shape{[a, b](float x, float y) { return std::max(a.sdf(x, y), b.sdf(x, y)); }, std::max(a.x0, b.x0),
                 std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Negating b's distance swaps its inside and outside. Cutting can only remove area, so a's box
// still fits.
Shape subtract(const Shape& a, const Shape& b)
{
    return Shape{[a, b](float x, float y) { return std::max(a.sdf(x, y), -b.sdf(x, y)); }, a.x0, a.y0, a.x1, a.y1};
}

// Lowering the distance moves the outline outwards by that amount; a negative amount shrinks the
// shape, and the box then stays as it was.
Shape grow(const Shape& a, float by)
{
    return Shape{[a, by](float x, float y) { return a.sdf(x, y) - by; }, a.x0 - std::max(by, 0.0f),
                 a.y0 - std::max(by, 0.0f), a.x1 + std::max(by, 0.0f), a.y1 + std::max(by, 0.0f)};
}

Shape shifted(const Shape& a, float dx, float dy)
{
    return Shape{[a, dx, dy](float x, float y) { return a.sdf(x - dx, y - dy); }, a.x0 + dx, a.y0 + dy, a.x1 + dx,
                 a.y1 + dy};
}

Canvas::Canvas(int width, int height, Colour fill)
    : width_(width), height_(height),
      pixels_(static_cast<size_t>(width) * height, Pixel{fill.r * fill.a, fill.g * fill.a, fill.b * fill.a, fill.a})
{
}

// Composites a colour that is not yet multiplied by alpha over the stored pixel. Points off the
// canvas are ignored, so callers need not clip. Red at half coverage over opaque blue leaves r
// 0.5, b 0.5 and a 1.
void Canvas::blend(int x, int y, const Colour& c, float coverage)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const float a = clamp01(c.a * coverage);
    if (a <= 0) return;
    Pixel& p = at(x, y);
    const float keep = 1 - a;
    p.r = c.r * a + p.r * keep;
    p.g = c.g * a + p.g * keep;
    p.b = c.b * a + p.b * keep;
    p.a = a + p.a * keep;
}

void Canvas::fillShape(float x0, float y0, float x1, float y1, const std::function<float(float, float)>& sdf,
                       const Paint& paint, float opacity)
{
    // The box is widened by a pixel on each side for the soft edge, then clipped to the canvas.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int ix1 = std::min(width_ - 1, static_cast<int>(std::ceil(x1)) + 1);
    const int iy1 = std::min(height_ - 1, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y <= iy1; ++y) {
        for (int x = ix0; x <= ix1; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            // Distance is measured at the pixel's centre and becomes a ramp one pixel wide: -0.5
            // or less is fully covered, 0 is half covered, and 0.5 or more is skipped before the
            // paint is evaluated.
            const float coverage = clamp01(0.5f - sdf(px, py));
            if (coverage <= 0) continue;
            blend(x, y, paint(px, py), coverage * opacity);
        }
    }
}

void Canvas::fillRect(float x, float y, float w, float h, const Paint& paint, float opacity)
{
    fillShape(x, y, x + w, y + h, [=](float px, float py) { return sdRoundRect(px, py, x, y, w, h, 0.0f); }, paint,
              opacity);
}

void Canvas::fillRoundRect(float x, float y, float w, float h, float radius, const Paint& paint, float opacity)
{
    fillShape(x, y, x + w, y + h, [=](float px, float py) { return sdRoundRect(px, py, x, y, w, h, radius); }, paint,
              opacity);
}

// The absolute value turns the distance to the shape into the distance to its outline, so the band
// lies half inside and half outside the edge. The box grows by the outer half.
void Canvas::strokeRoundRect(float x, float y, float w, float h, float radius, float lineWidth, const Paint& paint,
                             float opacity)
{
    const float half = lineWidth / 2;
    fillShape(x - half, y - half, x + w + half, y + h + half,
              [=](float px, float py) { return std::fabs(sdRoundRect(px, py, x, y, w, h, radius)) - half; }, paint,
              opacity);
}

void Canvas::fillCircle(float cx, float cy, float r, const Paint& paint, float opacity)
{
    fillShape(cx - r, cy - r, cx + r, cy + r, [=](float px, float py) { return sdCircle(px, py, cx, cy, r); }, paint,
              opacity);
}

void Canvas::fillEllipse(float cx, float cy, float rx, float ry, const Paint& paint, float opacity)
{
    fillShape(cx - rx, cy - ry, cx + rx, cy + ry,
              [=](float px, float py) { return sdEllipse(px, py, cx, cy, rx, ry); }, paint, opacity);
}

void Canvas::fillPolygon(const std::vector<Point>& points, const Paint& paint, float opacity)
{
    if (points.size() < 3) return;
    float x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
    for (const Point& p : points) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    // Capturing the points by reference is enough here, because fillShape finishes with the
    // function before this method returns.
    fillShape(x0, y0, x1, y1, [&points](float px, float py) { return sdPolygon(px, py, points); }, paint, opacity);
}

void Canvas::line(float ax, float ay, float bx, float by, float width, const Paint& paint, float opacity)
{
    const float h = width / 2;
    fillShape(std::min(ax, bx) - h, std::min(ay, by) - h, std::max(ax, bx) + h, std::max(ay, by) + h,
              [=](float px, float py) { return sdSegment(px, py, ax, ay, bx, by, h); }, paint, opacity);
}

void Canvas::fill(const Shape& shape, const Paint& paint, float opacity)
{
    fillShape(shape.x0, shape.y0, shape.x1, shape.y1, shape.sdf, paint, opacity);
}

// The enlarged shape goes down first in the line colour and the shape itself covers its middle,
// leaving a rim of lineWidth outside the outline. With a translucent paint the line colour shows
// through the interior as well.
void Canvas::inked(const Shape& shape, const Paint& paint, const Colour& line, float lineWidth)
{
    fill(grow(shape, lineWidth), solid(line));
    fill(shape, paint);
}

void Canvas::shadow(const Shape& shape, float dx, float dy, float blurRadius, const Colour& colour)
{
    shadow(shape.x0, shape.y0, shape.x1, shape.y1, shape.sdf, dx, dy, blurRadius, colour);
}

void Canvas::shadow(float x0, float y0, float x1, float y1, const std::function<float(float, float)>& sdf, float dx,
                    float dy, float blurRadius, const Colour& colour)
{
    // The margin gives the blur room to spread, since the mask holds nothing beyond its own
    // border.
    const int pad = static_cast<int>(std::ceil(blurRadius * 2)) + 2;
    const int mx = static_cast<int>(std::floor(x0)) - pad, my = static_cast<int>(std::floor(y0)) - pad;
    const int mw = static_cast<int>(std::ceil(x1 - x0)) + 2 * pad, mh = static_cast<int>(std::ceil(y1 - y0)) + 2 * pad;
    Mask mask(mw, mh);
    for (int y = 0; y < mh; ++y) {
        // The shape is sampled at its original place, in canvas coordinates. The offset is applied
        // only when the mask is drawn, rounded to whole pixels.
        for (int x = 0; x < mw; ++x) mask.at(x, y) = clamp01(0.5f - sdf(mx + x + 0.5f, my + y + 0.5f));
    }
    // The radius is at least 1, so even a blurRadius of 0 softens the edge a little.
    mask.blur(std::max(1, static_cast<int>(blurRadius)));
    drawMask(*this, mask, mx + static_cast<int>(std::lround(dx)), my + static_cast<int>(std::lround(dy)),
             solid(colour));
}

void Canvas::roundRectShadow(float x, float y, float w, float h, float radius, float dx, float dy, float blurRadius,
                             const Colour& colour)
{
    shadow(x, y, x + w, y + h, [=](float px, float py) { return sdRoundRect(px, py, x, y, w, h, radius); }, dx, dy,
           blurRadius, colour);
}

void Canvas::draw(const Canvas& other, int x, int y, float opacity)
{
    for (int sy = 0; sy < other.height_; ++sy) {
        const int ty = y + sy;
        if (ty < 0 || ty >= height_) continue;
        for (int sx = 0; sx < other.width_; ++sx) {
            const int tx = x + sx;
            if (tx < 0 || tx >= width_) continue;
            const Pixel& s = other.at(sx, sy);
            const float a = s.a * opacity;
            if (a <= 0) continue;
            Pixel& d = at(tx, ty);
            const float keep = 1 - a;
            // The source colour already contains its alpha, so it is scaled by opacity alone;
            // using a here would apply the alpha twice.
            d.r = s.r * opacity + d.r * keep;
            d.g = s.g * opacity + d.g * keep;
            d.b = s.b * opacity + d.b * keep;
            d.a = a + d.a * keep;
        }
    }
}

// Scales all four channels together, so colour stays multiplied by alpha while the pixel fades.
void Canvas::applyMask(const std::function<float(int, int)>& mask)
{
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const float m = clamp01(mask(x, y));
            Pixel& p = at(x, y);
            p.r *= m;
            p.g *= m;
            p.b *= m;
            p.a *= m;
        }
    }
}

// Three box passes in each direction come close to a Gaussian blur. Edges repeat the border pixel,
// so the image does not fade to transparent at its rim. Columns use the same routine as rows, with
// a stride of one row.
void Canvas::blur(int radius)
{
    if (radius <= 0) return;
    std::vector<Pixel> work;
    auto add = [](Pixel s, Pixel v, float k) { return Pixel{s.r + v.r * k, s.g + v.g * k, s.b + v.b * k, s.a + v.a * k}; };
    auto scale = [](Pixel s, float k) { return Pixel{s.r * k, s.g * k, s.b * k, s.a * k}; };
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height_; ++y) boxLine(&at(0, y), width_, 1, radius, work, true, add, scale);
        for (int x = 0; x < width_; ++x) boxLine(&at(x, 0), height_, width_, radius, work, true, add, scale);
    }
}

void Canvas::grain(float amount, std::uint32_t seed)
{
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            Pixel& p = at(x, y);
            // One offset serves all three channels, so the grain changes brightness rather than
            // tint. It is scaled by alpha, and the clamp keeps colour between 0 and alpha, as the
            // premultiplied form requires.
            const float n = (hashNoise(x, y, seed) - 0.5f) * amount * p.a;
            p.r = std::clamp(p.r + n, 0.0f, p.a);
            p.g = std::clamp(p.g + n, 0.0f, p.a);
            p.b = std::clamp(p.b + n, 0.0f, p.a);
        }
    }
}

// Each new pixel is the average of the source area it covers, with partly covered pixels weighted
// by their share. Going from 3 columns to 2, a new pixel spans 1.5 old ones, so the first takes
// column 0 at weight 1 and column 1 at weight 0.5. Dividing by the area actually summed also holds
// where the span is cut at the border.
Canvas Canvas::scaled(int width, int height) const
{
    Canvas out(width, height);
    const float sx = static_cast<float>(width_) / width, sy = static_cast<float>(height_) / height;
    for (int y = 0; y < height; ++y) {
        const float fy0 = y * sy, fy1 = (y + 1) * sy;
        for (int x = 0; x < width; ++x) {
            const float fx0 = x * sx, fx1 = (x + 1) * sx;
            Pixel sum{0, 0, 0, 0};
            float area = 0;
            for (int yy = static_cast<int>(fy0); yy < static_cast<int>(std::ceil(fy1)) && yy < height_; ++yy) {
                const float wy = std::min(fy1, yy + 1.0f) - std::max(fy0, static_cast<float>(yy));
                for (int xx = static_cast<int>(fx0); xx < static_cast<int>(std::ceil(fx1)) && xx < width_; ++xx) {
                    const float w = wy * (std::min(fx1, xx + 1.0f) - std::max(fx0, static_cast<float>(xx)));
                    const Pixel& p = at(xx, yy);
                    sum.r += p.r * w;
                    sum.g += p.g * w;
                    sum.b += p.b * w;
                    sum.a += p.a * w;
                    area += w;
                }
            }
            if (area > 0) out.at(x, y) = Pixel{sum.r / area, sum.g / area, sum.b / area, sum.a / area};
        }
    }
    return out;
}

Canvas Canvas::crop(int x, int y, int w, int h) const
{
    Canvas out(w, h);
    for (int yy = 0; yy < h; ++yy) {
        for (int xx = 0; xx < w; ++xx) {
            const int sx = x + xx, sy = y + yy;
            // The rectangle may reach beyond the canvas; pixels there keep the new canvas's
            // default fill.
            if (sx >= 0 && sy >= 0 && sx < width_ && sy < height_) out.at(xx, yy) = at(sx, sy);
        }
    }
    return out;
}

std::vector<std::uint32_t> Canvas::toArgb() const
{
    static const float kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    std::vector<std::uint32_t> out(pixels_.size());
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const Pixel& p = at(x, y);
            // The 4 by 4 pattern gives thresholds between 0 and 1 that replace plain rounding and
            // break up bands in smooth gradients. A level of 100.25 becomes 101 at 4 of the 16
            // positions and 100 at the rest, which keeps the average.
            const float dither = (kBayer[y & 3][x & 3] + 0.5f) / 16.0f;
            auto channel = [&](float v) {
                const float straight = p.a > 0 ? v / p.a : 0.0f;
                return static_cast<std::uint32_t>(std::clamp(std::floor(clamp01(straight) * 255.0f + dither),
                                                             0.0f, 255.0f));
            };
            // Alpha is rounded to the nearest level without dither, so an even transparency stays
            // even. Where it rounds to 0, the colour is set to 0 too.
            const std::uint32_t a =
                static_cast<std::uint32_t>(std::clamp(std::floor(clamp01(p.a) * 255.0f + 0.5f), 0.0f, 255.0f));
            std::uint32_t r = a ? channel(p.r) : 0, g = a ? channel(p.g) : 0, b = a ? channel(p.b) : 0;
            // Opaque pure green, 0xFF00FF00, is kept out of the result; such a pixel becomes
            // 0xFF00FE00.
            if (a == 255 && r == 0 && g == 255 && b == 0) g = 254;
            out[static_cast<size_t>(y) * width_ + x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    return out;
}

// Works like the canvas blur, except that everything beyond the border counts as zero, so coverage
// fades out towards the rim instead of being held up by repeated edge values.
void Mask::blur(int radius)
{
    if (radius <= 0) return;
    std::vector<float> work;
    auto add = [](float s, float v, float k) { return s + v * k; };
    auto scale = [](float s, float k) { return s * k; };
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height_; ++y) boxLine(&at(0, y), width_, 1, radius, work, false, add, scale);
        for (int x = 0; x < width_; ++x) boxLine(&at(x, 0), height_, width_, radius, work, false, add, scale);
    }
}

// Each pixel takes the strongest weighted value within a disc, read from this mask and written to
// another so that the growth does not feed on itself. The weight falls off over the last pixel for
// a soft rim: with radius 2, a neighbour at distance 1 counts fully and one at distance 2 counts
// half. The work grows with the square of the radius.
Mask Mask::dilated(int radius) const
{
    Mask out(width_, height_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            float best = 0;
            for (int dy = -radius; dy <= radius; ++dy) {
                for (int dx = -radius; dx <= radius; ++dx) {
                    const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                    if (d > radius + 0.5f) continue;
                    const float w = clamp01(radius + 0.5f - d);
                    best = std::max(best, sample(x + dx, y + dy) * w);
                }
            }
            out.at(x, y) = best;
        }
    }
    return out;
}

void drawMask(Canvas& canvas, const Mask& mask, int x, int y, const Paint& paint, float opacity)
{
    for (int my = 0; my < mask.height(); ++my) {
        const int ty = y + my;
        if (ty < 0 || ty >= canvas.height()) continue;
        for (int mx = 0; mx < mask.width(); ++mx) {
            const int tx = x + mx;
            if (tx < 0 || tx >= canvas.width()) continue;
            const float m = mask.at(mx, my);
            if (m <= 0) continue;
            // The paint is asked for its colour in canvas coordinates, so a gradient lines up with
            // the canvas and not with the mask's corner.
            canvas.blend(tx, ty, paint(tx + 0.5f, ty + 0.5f), m * opacity);
        }
    }
}

}  // namespace demo
