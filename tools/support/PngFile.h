// The one PNG writer of the tools, benchmarks and tests (demo pictures, frame
// dumps, screenshots, decoder fixtures).
#pragma once

#include <cstdint>
#include <string>

namespace toolsupport {

enum class PngColour { Rgba, Rgb, Palette, PaletteWithAlpha, Gray, GrayAlpha };

struct PngOptions {
    PngColour colour = PngColour::Rgba;
    int depth = 8;  // 8 or 16 (1, 2, 4 with Gray or the palettes)
    bool interlaced = false;
};

// The PNG file of width x height pixels, 0xAARRGGBB words with rows
// pitchPixels words apart, top row first. Palette and gray kinds take the
// colours (or the green channel) as given: a palette is built from the
// distinct colours (at most 256). Empty when the file cannot be made.
std::string encodePng(int width, int height, const std::uint32_t* pixels, int pitchPixels,
                      const PngOptions& options = PngOptions());

// The same with 8-bit RGBA (withAlpha) or RGB. The bytes depend only on the
// pixels and the options.
std::string encodePng(int width, int height, const std::uint32_t* pixels, int pitchPixels, bool withAlpha);

// Writes such a file at hostPath (a path of this machine, not a game path):
// RGBA with alpha, without it RGB (the top byte of each word is ignored).
// Returns false when the file cannot be written.
bool writePngFile(const std::string& hostPath, int width, int height, const std::uint32_t* pixels, int pitchPixels,
                  bool withAlpha);

// The same PNG as bytes in memory; empty on failure. The bytes depend only on
// the pixels and the flags.
std::string encodePng(int width, int height, const std::uint32_t* pixels, int pitchPixels, bool withAlpha);

}  // namespace toolsupport
