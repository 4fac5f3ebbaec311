#include "tools/support/PngFile.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace toolsupport {

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

// The libpng part on its own, so that nothing with a destructor lives across
// setjmp. Writes to the file, or into the string when file is null.
bool writeRows(std::FILE* file, std::string* bytes, int width, int height, const std::uint32_t* pixels,
               int pitchPixels, bool withAlpha, std::vector<png_byte>& row)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    if (file != nullptr) {
        png_init_io(png, file);
    } else {
        png_set_write_fn(png, bytes, appendBytes, flushNothing);
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t channels = withAlpha ? 4 : 3;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* source = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitchPixels);
        png_byte* p = row.data();
        for (int x = 0; x < width; ++x, p += channels) {
            const std::uint32_t v = source[x];
            p[0] = static_cast<png_byte>(v >> 16);
            p[1] = static_cast<png_byte>(v >> 8);
            p[2] = static_cast<png_byte>(v);
            if (withAlpha) p[3] = static_cast<png_byte>(v >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePngFile(const std::string& hostPath, int width, int height, const std::uint32_t* pixels, int pitchPixels,
                  bool withAlpha)
{
    if (width <= 0 || height <= 0 || pixels == nullptr || pitchPixels < width) return false;
    std::vector<png_byte> row(static_cast<std::size_t>(width) * (withAlpha ? 4 : 3));
    std::FILE* file = std::fopen(hostPath.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = writeRows(file, nullptr, width, height, pixels, pitchPixels, withAlpha, row);
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

std::string encodePng(int width, int height, const std::uint32_t* pixels, int pitchPixels, bool withAlpha)
{
    std::string bytes;
    if (width <= 0 || height <= 0 || pixels == nullptr || pitchPixels < width) return bytes;
    std::vector<png_byte> row(static_cast<std::size_t>(width) * (withAlpha ? 4 : 3));
    if (!writeRows(nullptr, &bytes, width, height, pixels, pitchPixels, withAlpha, row)) bytes.clear();
    return bytes;
}

}  // namespace toolsupport
