// Image files made by the tests themselves: PNG by the tools' writer
// (tools/support/PngFile.h), JPEG and GIF through the libraries' encoders, BMP
// by our own writer. Pixels are ARGB words, rows packed.
#pragma once

#include "tools/support/PngFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Picture() = default;
    Picture(int w, int h, std::uint32_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    std::uint32_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A deterministic picture of distinct colours; with alpha, the alpha varies too.
Picture patternPicture(int width, int height, bool withAlpha, unsigned seed = 1);

using toolsupport::PngColour;
using toolsupport::PngOptions;

// Palette and gray kinds take the colours (or the green channel) as given:
// a palette is built from the distinct colours (at most 256).
std::string writePng(const Picture& picture, const PngOptions& options = PngOptions());

// quality 1-100; gray keeps the green channel.
std::string writeJpeg(const Picture& picture, int quality = 95, bool gray = false, bool progressive = false);

struct BmpOptions {
    int bits = 24;         // 1, 4, 8 (palette of the distinct colours), 16 (5-5-5), 24, 32
    bool topDown = false;
    bool alphaMask = false;  // 32-bit only: a bit-field header carrying alpha
    int headerSize = 40;     // 12 (core), 40, 108 or 124
};

std::string writeBmp(const Picture& picture, const BmpOptions& options = BmpOptions());

struct GifOptions {
    int transparentIndex = -1;
    bool interlaced = false;
    int extraFrames = 0;   // further frames after the first, drawn black
    int left = 0, top = 0;  // the first frame's place on a screen of screenWidth x screenHeight
    int screenWidth = 0, screenHeight = 0;  // 0: the picture's size
};

// Palette indices (row-major) and up to 256 RGB colours.
std::string writeGif(int width, int height, const std::vector<std::uint8_t>& indices,
                     const std::vector<std::uint32_t>& palette, const GifOptions& options = GifOptions());

}  // namespace testsupport
