/*
 * Turns colours into palette indices and packs small values into bytes, the two steps an indexed
 * image needs before it is written.
 */
#include "tools/support/Palette.h"

#include <cstddef>
#include <map>

namespace toolsupport {

bool indexPixels(int width, int height, const std::uint32_t* pixels, int pitchPixels, IndexedPixels* out)
{
    // Starts empty on each call, so `out` must be empty too for indices and palette to agree.
    std::map<std::uint32_t, std::uint8_t> seen;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t c = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(pitchPixels) +
                                     static_cast<std::size_t>(x)];
            auto it = seen.find(c);
            if (it == seen.end()) {
                // The 257th colour would not fit a byte index; `out` is left partly filled.
                if (out->palette.size() == 256) return false;
                it = seen.emplace(c, static_cast<std::uint8_t>(out->palette.size())).first;
                out->palette.push_back(c);
            }
            out->indices.push_back(it->second);
        }
    }
    return true;
}

std::vector<std::uint8_t> packBits(const std::vector<unsigned>& values, int depth)
{
    const auto bits = static_cast<std::size_t>(depth);
    std::vector<std::uint8_t> row((values.size() * bits + 7) / 8, 0);
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::size_t bit = i * bits;
        // The first value takes the highest bits: at depth 2, 3 and 1 give 0xC0 | 0x10 = 0xD0. A
        // value must fit in `depth` bits, or it would spill into its neighbour.
        row[bit / 8] |= static_cast<std::uint8_t>(values[i] << (8 - bits - bit % 8));
    }
    return row;
}

}  // namespace toolsupport
