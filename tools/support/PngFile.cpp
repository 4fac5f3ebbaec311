/*
 * Encodes 0xAARRGGBB pixels as a PNG in memory and, on request, writes the bytes to a file. The
 * input is checked first, palette types get their colours collected, and the rows are packed into
 * the layout of the chosen colour type. libpng then compresses them into a string through a write
 * callback. An empty string stands for failure all the way up, so the file writer needs no other
 * signal.
 */
#include "tools/support/PngFile.h"

#include "tools/support/Palette.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace toolsupport {
namespace {

// The write callback: the I/O pointer set in encodeRows is the output string, and each piece
// libpng hands over is added to its end.
void appendPng(png_structp png, png_bytep data, png_size_t n)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}

// A string has nothing to flush, but passing null instead would make libpng use its default, which
// treats the I/O pointer as a FILE.
void flushPng(png_structp) {}

// Both palette kinds share one PNG type; they differ only in the transparency chunk that
// encodeRows adds.
int colourType(PngColour colour)
{
    switch (colour) {
    case PngColour::Rgb:
        return PNG_COLOR_TYPE_RGB;
    case PngColour::Palette:
    case PngColour::PaletteWithAlpha:
        return PNG_COLOR_TYPE_PALETTE;
    case PngColour::Gray:
        return PNG_COLOR_TYPE_GRAY;
    case PngColour::GrayAlpha:
        return PNG_COLOR_TYPE_GRAY_ALPHA;
    case PngColour::Rgba:
    default:
        return PNG_COLOR_TYPE_RGB_ALPHA;
    }
}

// The rows of the file, packed as the colour type and depth ask.
std::vector<std::vector<png_byte>> packRows(int width, int height, const std::uint32_t* pixels, int pitchPixels,
                                            const PngOptions& options, const IndexedPixels& indexed)
{
    std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        std::vector<png_byte>& row = rows[static_cast<std::size_t>(y)];
        // Samples that may be narrower than a byte collect here and are packed once the row is
        // complete. The other colour types write bytes straight into the row and leave this empty.
        std::vector<unsigned> values;
        for (int x = 0; x < width; ++x) {
            std::uint32_t c = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(pitchPixels) + x];
            unsigned channels[4] = {red(c), green(c), blue(c), alpha(c)};
            switch (options.colour) {
            case PngColour::Rgba:
            case PngColour::Rgb:
            case PngColour::GrayAlpha: {
                int count = options.colour == PngColour::Rgba ? 4 : (options.colour == PngColour::Rgb ? 3 : 2);
                for (int k = 0; k < count; ++k) {
                    // Gray is taken from the green channel alone, with no weighting of the three,
                    // so it is exact only for pixels whose channels are equal.
                    unsigned v = options.colour == PngColour::GrayAlpha ? (k == 0 ? channels[1] : channels[3])
                                                                        : channels[k];
                    row.push_back(static_cast<png_byte>(v));
                    // Repeating the byte widens it to 16 bits over the full range: 0xAB becomes
                    // 0xABAB, and 255 becomes 65535.
                    if (options.depth == 16) row.push_back(static_cast<png_byte>(v));
                }
                break;
            }
            case PngColour::Gray:
                if (options.depth == 16) {
                    row.push_back(static_cast<png_byte>(channels[1]));
                    row.push_back(static_cast<png_byte>(channels[1]));
                } else {
                    // Keeps the top bits: at depth 2 a gray of 200 becomes 200 >> 6 = 3, and at
                    // depth 8 nothing is shifted out.
                    values.push_back(channels[1] >> (8 - options.depth));
                }
                break;
            case PngColour::Palette:
            case PngColour::PaletteWithAlpha:
                // The indices were stored without gaps between rows, so they are stepped by width,
                // not by pitchPixels as the source pixels are.
                values.push_back(indexed.indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                                 static_cast<std::size_t>(x)]);
                break;
            }
        }
        if (!values.empty()) row = packBits(values, options.depth);
    }
    return rows;
}

// The libpng part on its own, so that nothing with a destructor lives across setjmp.
bool encodeRows(std::string* out, int width, int height, int type, const PngOptions& options,
                const std::vector<png_color>& colours, std::vector<png_byte>& alphas,
                std::vector<png_bytep>& pointers)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // With no error handler given, libpng reports an error in the calls below by jumping back to
    // this setjmp with a non-zero value. That path and a failed allocation share the clean-up,
    // which accepts null structures.
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, appendPng, flushPng);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), options.depth, type,
                 options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (type == PNG_COLOR_TYPE_PALETTE) {
        // The palette has to follow the image header and be in place before png_write_info, and
        // the transparency entries refer to it by position.
        png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
        if (options.colour == PngColour::PaletteWithAlpha) {
            png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
        }
    }
    png_write_info(png, info);
    // Takes all rows at once and runs the interlace passes itself, which is why the whole picture
    // is packed beforehand.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::string encodePng(int width, int height, const std::uint32_t* pixels, int pitchPixels, const PngOptions& options)
{
    // A pitch below the width would make rows overlap, so it is refused along with empty sizes and
    // null pixels.
    if (width <= 0 || height <= 0 || pixels == nullptr || pitchPixels < width) return std::string();
    const int type = colourType(options.colour);
    IndexedPixels indexed;
    std::vector<png_color> colours;
    std::vector<png_byte> alphas;
    if (type == PNG_COLOR_TYPE_PALETTE) {
        if (!indexPixels(width, height, pixels, pitchPixels, &indexed)) return std::string();
        for (std::uint32_t c : indexed.palette) {
            // Colours and alphas are pushed in step, so the same index serves both.
            colours.push_back({red(c), green(c), blue(c)});
            alphas.push_back(alpha(c));
        }
    }
    std::vector<std::vector<png_byte>> rows = packRows(width, height, pixels, pitchPixels, options, indexed);
    std::vector<png_bytep> pointers;
    // The pointers reach into the rows' own storage, so the rows must stay alive and unchanged in
    // size until encoding is done.
    for (auto& row : rows) pointers.push_back(row.data());
    std::string out;
    if (!encodeRows(&out, width, height, type, options, colours, alphas, pointers)) return std::string();
    return out;
}

std::string encodePng(int width, int height, const std::uint32_t* pixels, int pitchPixels, bool withAlpha)
{
    PngOptions options;
    options.colour = withAlpha ? PngColour::Rgba : PngColour::Rgb;
    return encodePng(width, height, pixels, pitchPixels, options);
}

bool writePngFile(const std::string& hostPath, int width, int height, const std::uint32_t* pixels, int pitchPixels,
                  bool withAlpha)
{
    const std::string bytes = encodePng(width, height, pixels, pitchPixels, withAlpha);
    // Checked before opening, so a failed encoding does not create or empty the target file.
    if (bytes.empty()) return false;
    std::FILE* file = std::fopen(hostPath.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even after a short write. The result of closing counts too, because
    // buffered bytes may fail to reach the disk only then.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

}  // namespace toolsupport
