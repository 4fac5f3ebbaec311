/*
 * Draws the checker's pictures pixel by pixel and registers them under their ids. Each picture is
 * a function from a coordinate to a colour, which paint() runs over the whole area; badge() adds a
 * shared round shape on top of that for the tick and the cross. Colours are 0xAARRGGBB, and pixels
 * outside an icon's shape are 0. Within a pixel function the order of the tests matters, as the
 * first match decides the colour.
 */
#include "checker/CheckerResources.h"

#include "platform/GdiBitmaps.h"

#include <cmath>
#include <functional>
#include <mutex>

namespace checker {
namespace {

using platform::resources::Picture;

constexpr std::uint32_t kOpaque = 0xFF000000;

// Blends each of the three colour bytes on its own, t = 0 giving a and t = 1 giving b; 0x20 mixed
// with 0 at 0.4 becomes 19. The top byte is dropped, so callers add kOpaque afterwards. Keep t
// within 0 to 1, or a channel can spill into its neighbour.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, double t)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        double x = ((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t;
        out |= static_cast<std::uint32_t>(std::lround(x)) << shift;
    }
    return out;
}

Picture paint(int width, int height, const std::function<std::uint32_t(int, int)>& pixel)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    // Sized before the loops, which write by index, row by row from the top.
    picture.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) picture.pixels[static_cast<size_t>(y * width + x)] = pixel(x, y);
    }
    return picture;
}

// Dark bands at the top and the bottom for the white and cyan texts, a pale
// field between them for the black one, with soft diagonal stripes.
Picture background()
{
    return paint(640, 480, [](int x, int y) -> std::uint32_t {
        constexpr std::uint32_t navy = 0x10204A;
        constexpr std::uint32_t deep = 0x1E3A78;
        constexpr std::uint32_t pale = 0xDCE6F2;
        constexpr std::uint32_t light = 0xB8C8E0;
        if (y < 20) return kOpaque | mix(navy, deep, y / 20.0);
        if (y >= 440) return kOpaque | mix(deep, navy, (y - 440) / 40.0);
        // Reached only by rows 20, 21, 438 and 439, since the bands have already returned:
        // two-pixel lines that frame the pale field.
        if (y < 22 || y >= 438) return kOpaque | 0x6C8CC8;
        std::uint32_t base = mix(pale, light, (y - 22) / 416.0);
        // Integer division makes each stripe 24 pixels wide along a row: sums 0 to 23 keep the
        // base, 24 to 47 are lightened by a quarter.
        bool stripe = ((x + y) / 24) % 2 == 0;
        return kOpaque | (stripe ? base : mix(base, 0xFFFFFF, 0.25));
    });
}

// A round badge of one colour with a rim, and a mark drawn by the function.
Picture badge(std::uint32_t colour, const std::function<bool(double, double)>& mark)
{
    return paint(16, 16, [&](int x, int y) -> std::uint32_t {
        // Measured from the pixel's centre, so offsets run from -7.5 to 7.5 and the circle comes
        // out symmetric.
        double dx = x + 0.5 - 8;
        double dy = y + 0.5 - 8;
        double r = std::sqrt(dx * dx + dy * dy);
        if (r > 7.5) return 0;
        if (mark(dx, dy)) return kOpaque | 0xFFFFFF;
        if (r > 6.5) return kOpaque | mix(colour, 0x000000, 0.4);
        // y grows downwards, so only the upper half is lightened: row 2 has dy = -5.5 and takes
        // about 34% white.
        return kOpaque | mix(colour, 0xFFFFFF, std::max(0.0, -dy) / 16);
    });
}

Picture normalIcon()
{
    // A tick.
    return badge(0x20A040, [](double dx, double dy) {
        // Two strokes that meet near dx = -0.5: a short one going down to the right, then a
        // longer, steeper one going up.
        return (std::abs(dy - (dx + 1)) < 1.1 && dx > -4 && dx < -0.5) ||
               (std::abs(dy - (-1.3 * dx + 0.2)) < 1.2 && dx >= -1 && dx < 4.5);
    });
}

Picture errorIcon()
{
    // A cross.
    return badge(0xD02020, [](double dx, double dy) {
        return (std::abs(dx - dy) < 1.3 || std::abs(dx + dy) < 1.3) && std::abs(dx) < 4 && std::abs(dy) < 4;
    });
}

Picture warningIcon()
{
    // A yellow triangle with an exclamation mark.
    return paint(16, 16, [](int x, int y) -> std::uint32_t {
        double cx = x + 0.5 - 8;
        double top = 1;
        double bottom = 15;
        // The half width grows evenly from the tip to 7.5 at the base; row 8 gives 7.5 * 7.5 / 14,
        // about 4.
        double half = (y + 0.5 - top) * 7.5 / (bottom - top);
        if (y < top || y >= bottom || std::abs(cx) > half) return 0;
        bool edge = std::abs(cx) > half - 1.2 || y >= bottom - 1;
        // Columns 7 and 8 only; row 11 stays yellow and parts the stroke from the dot.
        bool mark = std::abs(cx) < 1 && ((y >= 5 && y <= 10) || (y >= 12 && y <= 13));
        if (mark) return kOpaque | 0x000000;
        return kOpaque | (edge ? 0x806000 : 0xF8D020);
    });
}

Picture categoryIcon()
{
    // A folder.
    return paint(16, 16, [](int x, int y) -> std::uint32_t {
        bool tab = y >= 2 && y < 4 && x >= 1 && x < 7;
        bool body = y >= 4 && y < 14 && x >= 1 && x < 15;
        if (!tab && !body) return 0;
        // Row 4 is outlined only from x = 7, so the tab runs into the body without a line between
        // them.
        bool edge = x == 1 || x == 14 || y == 13 || (tab && y == 2) || (body && y == 4 && x >= 7);
        return kOpaque | (edge ? 0x8A6A10 : mix(0xF8E080, 0xE8B830, (y - 2) / 12.0));
    });
}

Picture windowIcon()
{
    // A monitor with a tick on its screen.
    return paint(16, 16, [](int x, int y) -> std::uint32_t {
        // The foot and the neck come first because the test after them clears everything from row
        // 11 down.
        if (y >= 13 && y < 15 && x >= 4 && x < 12) return kOpaque | 0x404040;
        if (y >= 11 && y < 13 && x >= 7 && x < 9) return kOpaque | 0x404040;
        if (y < 1 || y >= 11 || x < 0 || x >= 16) return 0;
        if (x == 0 || x == 15 || y == 1 || y == 10) return kOpaque | 0x303030;
        double dx = x - 7.5;
        double dy = y - 5.5;
        bool tick = (std::abs(dy - (dx + 1)) < 0.9 && dx > -3 && dx < 0) ||
                    (std::abs(dy + 1.2 * dx - 0.6) < 0.9 && dx >= -0.5 && dx < 4);
        return kOpaque | (tick ? 0x30E060 : mix(0x2050C0, 0x103070, (y - 1) / 10.0));
    });
}

}  // namespace

void registerResources()
{
    static std::once_flag once;
    // The drawing happens inside the guarded call, so later calls cost almost nothing, and a
    // concurrent caller waits until the pictures are registered.
    std::call_once(once, [] {
        platform::resources::addBitmap(kBackgroundBitmap, background());
        platform::resources::addIcon(kWindowIcon, windowIcon());
        platform::resources::addIcon(kNormalIcon, normalIcon());
        platform::resources::addIcon(kWarningIcon, warningIcon());
        platform::resources::addIcon(kErrorIcon, errorIcon());
        platform::resources::addIcon(kCategoryIcon, categoryIcon());
    });
}

}  // namespace checker
