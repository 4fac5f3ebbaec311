// The blind transitions of image layers: bands (types 0 and 1), slats then a
// sweep (types 2 to 4) and widening slots (types 5 and 6). Each call draws one
// frame and advances the transition; the work area lives in the layer.
#include "graphics/ImageLayer.h"
#include "graphics/TiledTexture.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Counters per band of types 0 and 1.
constexpr int kBandCounters = 16;
// Slots of types 5 and 6: 32 slots of 32 pixels.
constexpr int kSlotCount = 32;
constexpr int kSlotPeriod = 32;

std::int32_t saturate(std::int64_t v)
{
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

int clampPixels(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void ImageLayer::drawStrip(double x, int stripPixels, std::uint32_t colour)
{
    // The source rectangle starts at the destination: each strip shows the
    // part of the picture that lies under it.
    texture->blit(truncateToInt32(x), truncateToInt32(baseY), stripPixels, height, colour, transform, ALIGNX, ALIGNY, x,
                  baseY);
}

void ImageLayer::drawBlockAt(double x, int blockPixels, std::uint32_t colour)
{
    drawStrip(x, blockPixels, colour);
}

void ImageLayer::drawWholePicture(std::uint32_t colour)
{
    texture->drawWhole(colour, transform, X, Y, ALIGNX, ALIGNY);
}

void ImageLayer::completeTransition()
{
    stripCount = 0;
    handOverState = HANDOVER_COMPLETE;
}

// Types 0-4: one more strip (or step) every framesPerStep frames; the frame
// count per step falls by stepDecrement as the growing counter passes the
// type's marks.
void ImageLayer::growStep()
{
    std::int32_t& cur = growingCounter();
    std::int32_t& q = framesSinceGrowth();
    if (q < framesPerStep) return;
    // Counters beyond the sixteen would overwrite the rest of the work area.
    if (cur < 0 || cur >= kBandCounters) return;
    std::int32_t& c = counter(cur);
    bool speedUp = blindType == BLIND_SWEEP_LATE_SPEED_UP ? c > stripCount / 4 : c % 4 == 0;
    if (speedUp) framesPerStep = saturate(static_cast<std::int64_t>(framesPerStep) - stepDecrement);
    c = saturate(static_cast<std::int64_t>(c) + 1);
    q = 0;
}

void ImageLayer::drawTransition()
{
    if (texture == nullptr) return;
    switch (blindType) {
    case BLIND_BANDS_LEFT_TO_RIGHT:
    case BLIND_BANDS_RIGHT_TO_LEFT:
        drawBands();
        break;
    case BLIND_SWEEP_LEFT_TO_RIGHT:
    case BLIND_SWEEP_RIGHT_TO_LEFT:
    case BLIND_SWEEP_LATE_SPEED_UP:
        drawSweep();
        break;
    case BLIND_WIDENING_SLOTS:
    case BLIND_LINES_THEN_SLOTS:
        drawSlots();
        break;
    default:
        drawWholePicture(packColour());
        break;
    }
}

void ImageLayer::drawBands()
{
    // One counter per band: more than sixteen bands do not fit.
    if (stripCount > kBandCounters) stripCount = kBandCounters;
    growStep();
    const std::uint32_t colour = packColour();
    const std::int32_t n = stripCount;
    if (n <= 0) {
        drawWholePicture(colour);
        return;
    }
    const bool leftToRight = blindType == BLIND_BANDS_LEFT_TO_RIGHT;
    const std::int64_t sw = stripWidth;
    const std::int64_t pitch = static_cast<std::int64_t>(n) * sw;  // distance between strips of one band
    std::int32_t& cur = growingCounter();
    std::int32_t& s = offsetSum();
    band() = 0;
    for (std::int32_t b = 0; b <= cur && b < kBandCounters; ++b) {
        // Strips without a positive width are skipped (as the slats are): the
        // band then never fills, and nothing is drawn until the motion ends.
        const std::int32_t strips = sw > 0 ? counter(b) : 0;
        for (std::int32_t k = 0; k < strips; ++k) {
            const std::int64_t offset = leftToRight ? sw * b + k * pitch : static_cast<std::int64_t>(width) - k * pitch + sw * b;
            drawStrip(baseX + static_cast<double>(offset), clampPixels(sw), colour);
            s = saturate(static_cast<std::int64_t>(s) + pitch);
            const bool bandFull = leftToRight ? s >= width : s > width;
            if (bandFull) {
                band() = b + 1;
                cur = b + 1;
                break;
            }
        }
        s = 0;
        if (band() >= n) {
            completeTransition();
            break;
        }
    }
    ++framesSinceGrowth();
}

void ImageLayer::drawSweep()
{
    growStep();
    const std::uint32_t colour = packColour();
    const std::int32_t n = stripCount;
    if (n <= 0) {
        drawWholePicture(colour);
        return;
    }
    const bool rightToLeft = blindType == BLIND_SWEEP_RIGHT_TO_LEFT;
    const std::int64_t sw = stripWidth;
    const std::int64_t gap = 2 * sw;  // a slat and the space after it
    auto slatX = [&](std::int64_t j) {
        return baseX + static_cast<double>(rightToLeft ? width - gap * j : gap * j);
    };
    if (counter(0) < n) {
        // First phase: one more slat every step.
        for (std::int32_t j = 0; j < counter(0) && sw > 0; ++j) {
            if (gap * j >= width) break;
            drawStrip(slatX(j), clampPixels(sw), colour);
        }
        ++framesSinceGrowth();
        return;
    }
    // Second phase: the comb of slats slides on, the picture fills in solid behind it.
    growingCounter() = 1;
    const std::int64_t swept = counter(1);
    for (std::int32_t j = 0; j < n && sw > 0; ++j) {
        if (gap * j >= width) break;
        drawStrip(slatX(swept + j), clampPixels(sw), colour);
    }
    const std::int64_t solid = gap * swept;
    drawBlockAt(baseX + static_cast<double>(rightToLeft ? width - solid : 0), clampPixels(solid), colour);
    if (solid >= width) {
        band() = saturate(static_cast<std::int64_t>(band()) + 1);
        completeTransition();
        return;
    }
    ++framesSinceGrowth();
}

void ImageLayer::drawSlots()
{
    std::int32_t& phase = counter(0);
    std::int32_t& w = counter(2);
    std::int32_t& k = counter(4);
    const std::int32_t n = stripCount;
    const bool lines = blindType == BLIND_LINES_THEN_SLOTS;
    const std::uint32_t colour = packColour();
    // Width per frame count: N is the number of frames per pixel of width plus one.
    auto widthFor = [n](std::int32_t frames) {
        return n == 1 ? frames : saturate(static_cast<std::int64_t>(frames) / (static_cast<std::int64_t>(n) - 1));
    };
    auto nextFrame = [&k]() { k = saturate(static_cast<std::int64_t>(k) + 1); };

    if (lines && n <= 0 && phase != 3) {
        // Without a positive strip count the slots would never finish opening.
        phase = 3;
        w = 0;
        k = 0;
        completeTransition();
    }
    if (phase == 0) {
        phase = 1;
        w = 0;
        counter(3) = kSlotPeriod;
        k = 0;
        return;
    }
    if (phase == 1) {
        for (std::int32_t j = 0; j < w; ++j) {
            drawStrip(baseX + kSlotPeriod * j, lines ? 1 : w - j + 1, colour);
        }
        if (w >= kSlotCount) {
            phase = 2;
            w = 0;
            k = 0;
        } else if (!lines) {
            if (n <= 0) {
                w = 0;
                k = 0;
                completeTransition();
            } else {
                w = widthFor(k);
                nextFrame();
            }
        } else {
            w = n > 1 ? widthFor(k) : k;
            nextFrame();
        }
        return;
    }
    if (phase == 2) {
        for (std::int32_t j = 0; j < kSlotCount; ++j) {
            drawStrip(baseX + kSlotPeriod * j, w - j + kSlotCount + 1, colour);
        }
        if (w >= kSlotCount) {
            w = 0;
            k = 0;
            phase = 3;
            completeTransition();
        } else {
            w = widthFor(k);
            nextFrame();
        }
        return;
    }
    drawWholePicture(colour);
}
