// The channels of 0xAARRGGBB pixels and the palette of a picture, for the
// writers of indexed image files (the PNG writer, the tests' BMP and GIF files).
#pragma once

#include <cstdint>
#include <vector>

namespace toolsupport {

inline std::uint8_t red(std::uint32_t argb) { return static_cast<std::uint8_t>(argb >> 16); }
inline std::uint8_t green(std::uint32_t argb) { return static_cast<std::uint8_t>(argb >> 8); }
inline std::uint8_t blue(std::uint32_t argb) { return static_cast<std::uint8_t>(argb); }
inline std::uint8_t alpha(std::uint32_t argb) { return static_cast<std::uint8_t>(argb >> 24); }

struct IndexedPixels {
    std::vector<std::uint32_t> palette;  // the distinct colours in the order met
    std::vector<std::uint8_t> indices;   // one per pixel, rows packed
};

// The distinct colours of width x height pixels (rows pitchPixels words apart,
// top row first) and each pixel's index; false when there are more than 256.
bool indexPixels(int width, int height, const std::uint32_t* pixels, int pitchPixels, IndexedPixels* out);

// Packs values of `depth` bits (1, 2, 4 or 8) into bytes, most significant first.
std::vector<std::uint8_t> packBits(const std::vector<unsigned>& values, int depth);

}  // namespace toolsupport
