// A small painter for the demo pictures: a float RGBA canvas (premultiplied
// alpha) with antialiased shapes given by signed distance functions, gradient
// paints, soft shadows, blur and scaling. Everything is deterministic: no
// clock, no shared random generator, only the hash noise below.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace demo {

// Straight (not premultiplied) colour, components 0..1.
struct Colour {
    float r = 0, g = 0, b = 0, a = 0;
};

Colour rgb(int hex, float alpha = 1.0f);  // 0xRRGGBB
Colour mix(const Colour& a, const Colour& b, float t);
Colour withAlpha(Colour c, float alpha);
Colour lighten(const Colour& c, float amount);  // towards white
Colour darken(const Colour& c, float amount);   // towards black

// Deterministic noise in [0, 1) from integer coordinates and a seed.
float hashNoise(int x, int y, std::uint32_t seed);
// Smooth value noise in [0, 1) at real coordinates (one octave).
float valueNoise(float x, float y, std::uint32_t seed);
// A few octaves of value noise in [0, 1).
float fractalNoise(float x, float y, std::uint32_t seed, int octaves);

// A deterministic pseudo-random sequence for placing things (stars, drops).
class Random {
public:
    explicit Random(std::uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    std::uint32_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    float uniform() { return static_cast<float>(next() >> 8) / 16777216.0f; }  // [0, 1)
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

private:
    std::uint32_t state_;
};

// Colour stops along 0..1.
class Gradient {
public:
    Gradient() = default;
    Gradient(Colour a, Colour b) { add(0, a).add(1, b); }
    Gradient& add(float at, Colour c);
    Colour at(float t) const;

private:
    struct Stop {
        float at;
        Colour colour;
    };
    std::vector<Stop> stops_;
};

// What fills a shape at a pixel.
using Paint = std::function<Colour(float x, float y)>;
Paint solid(Colour c);
Paint linear(const Gradient& g, float x0, float y0, float x1, float y1);
Paint radial(const Gradient& g, float cx, float cy, float radius);

// Signed distance functions (negative inside, in pixels).
float sdCircle(float px, float py, float cx, float cy, float r);
float sdEllipse(float px, float py, float cx, float cy, float rx, float ry);  // approximate
float sdRoundRect(float px, float py, float x, float y, float w, float h, float radius);
float sdSegment(float px, float py, float ax, float ay, float bx, float by, float halfWidth);
struct Point {
    float x, y;
};
float sdPolygon(float px, float py, const std::vector<Point>& points);

// A closed outline from quadratic Bezier pieces: each piece goes from the
// previous point to `to` bending towards `control`.
class Path {
public:
    explicit Path(Point start) { points_.push_back(start); }
    Path& lineTo(Point p);
    Path& quadTo(Point control, Point to, int segments = 12);
    const std::vector<Point>& points() const { return points_; }

private:
    std::vector<Point> points_;
};

// A shape: its signed distance and a box that holds it.
struct Shape {
    std::function<float(float, float)> sdf;
    float x0, y0, x1, y1;
};
Shape circleShape(float cx, float cy, float r);
Shape ellipseShape(float cx, float cy, float rx, float ry);
Shape roundRectShape(float x, float y, float w, float h, float radius);
Shape polygonShape(std::vector<Point> points);
Shape unite(const Shape& a, const Shape& b);
Shape smoothUnite(const Shape& a, const Shape& b, float k);
Shape intersect(const Shape& a, const Shape& b);
Shape subtract(const Shape& a, const Shape& b);
Shape grow(const Shape& a, float by);  // negative shrinks
Shape shifted(const Shape& a, float dx, float dy);

class Canvas {
public:
    Canvas(int width, int height, Colour fill = Colour{});
    int width() const { return width_; }
    int height() const { return height_; }

    // Premultiplied pixel access.
    struct Pixel {
        float r, g, b, a;
    };
    Pixel& at(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    const Pixel& at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

    // Source-over one straight colour with a coverage factor.
    void blend(int x, int y, const Colour& c, float coverage);

    // Fills the shape inside the box (clipped to the canvas) with the paint.
    void fillShape(float x0, float y0, float x1, float y1, const std::function<float(float, float)>& sdf,
                   const Paint& paint, float opacity = 1.0f);
    void fillRect(float x, float y, float w, float h, const Paint& paint, float opacity = 1.0f);
    void fillRoundRect(float x, float y, float w, float h, float radius, const Paint& paint, float opacity = 1.0f);
    void strokeRoundRect(float x, float y, float w, float h, float radius, float lineWidth, const Paint& paint,
                         float opacity = 1.0f);
    void fillCircle(float cx, float cy, float r, const Paint& paint, float opacity = 1.0f);
    void fillEllipse(float cx, float cy, float rx, float ry, const Paint& paint, float opacity = 1.0f);
    void fillPolygon(const std::vector<Point>& points, const Paint& paint, float opacity = 1.0f);
    void line(float ax, float ay, float bx, float by, float width, const Paint& paint, float opacity = 1.0f);
    void fill(const Shape& shape, const Paint& paint, float opacity = 1.0f);
    // The shape with an outline of the given width around it (drawn first).
    void inked(const Shape& shape, const Paint& paint, const Colour& line, float lineWidth);
    void shadow(const Shape& shape, float dx, float dy, float blurRadius, const Colour& colour);

    // A soft shadow of a shape: its coverage blurred and drawn in the colour.
    void shadow(float x0, float y0, float x1, float y1, const std::function<float(float, float)>& sdf, float dx,
                float dy, float blurRadius, const Colour& colour);
    void roundRectShadow(float x, float y, float w, float h, float radius, float dx, float dy, float blurRadius,
                         const Colour& colour);

    // Source-over another canvas with its top-left at (x, y).
    void draw(const Canvas& other, int x, int y, float opacity = 1.0f);
    // Multiplies every pixel's alpha (and colour, premultiplied) by the mask value.
    void applyMask(const std::function<float(int, int)>& mask);
    // Box blur, three passes (close to a Gaussian of sigma ~ radius / 1.7).
    void blur(int radius);
    // Adds signed noise to the colour of opaque parts (paper, wood grain).
    void grain(float amount, std::uint32_t seed);

    // Area-averaged copy at another size.
    Canvas scaled(int width, int height) const;
    // Copy of a rectangle.
    Canvas crop(int x, int y, int w, int h) const;

    // 0xAARRGGBB words, straight alpha, top row first; ordered dither keeps
    // gradients free of bands. Opaque pure green (the loader's colour key) is
    // never produced.
    std::vector<std::uint32_t> toArgb() const;

private:
    int width_;
    int height_;
    std::vector<Pixel> pixels_;
};

// A coverage mask (0..1), used for text and shadows.
class Mask {
public:
    Mask(int width, int height) : width_(width), height_(height), values_(static_cast<size_t>(width) * height, 0.0f) {}
    int width() const { return width_; }
    int height() const { return height_; }
    float& at(int x, int y) { return values_[static_cast<size_t>(y) * width_ + x]; }
    float at(int x, int y) const { return values_[static_cast<size_t>(y) * width_ + x]; }
    float sample(int x, int y) const
    {
        return x < 0 || y < 0 || x >= width_ || y >= height_ ? 0.0f : at(x, y);
    }
    void blur(int radius);
    // Grows the mask by radius pixels (round pen).
    Mask dilated(int radius) const;

private:
    int width_;
    int height_;
    std::vector<float> values_;
};

// Paints a mask onto the canvas with its top-left at (x, y).
void drawMask(Canvas& canvas, const Mask& mask, int x, int y, const Paint& paint, float opacity = 1.0f);

}  // namespace demo
