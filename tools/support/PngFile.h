// PNG output for the tools and benchmarks (demo pictures, frame dumps).
#pragma once

#include <cstdint>
#include <string>

namespace toolsupport {

// Writes width x height pixels, 0xAARRGGBB words with rows pitchPixels words
// apart, top row first, to the file at hostPath (a path of this machine, not
// a game path). With alpha the file is RGBA, without it RGB and the top byte
// of each word is ignored. Returns false when the file cannot be written.
bool writePngFile(const std::string& hostPath, int width, int height, const std::uint32_t* pixels, int pitchPixels,
                  bool withAlpha);

// The same PNG as bytes in memory; empty on failure. The bytes depend only on
// the pixels and the flags.
std::string encodePng(int width, int height, const std::uint32_t* pixels, int pitchPixels, bool withAlpha);

}  // namespace toolsupport
