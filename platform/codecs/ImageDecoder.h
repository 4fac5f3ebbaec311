// Decoding of PNG, JPEG, BMP and GIF files into A8R8G8B8 pictures, and the copy
// of a picture into an A8R8G8B8 surface the way the Direct3D extension library
// loads a surface from a file without filtering: the picture at the top-left,
// cut at the surface edge, the rest of the surface transparent black, and an
// optional colour key (an ARGB value; texels equal to it become transparent
// black, 0 for none).
//
// Pictures without transparency come out opaque. Malformed, truncated or
// unsupported files are reported and leave the destination as it was; a
// decoder never reads outside the bytes it is given.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>

namespace platform {

enum class ImageFormat { Unknown, Bmp, Jpeg, Png, Gif };

enum class ImageResult {
    Ok = 0,
    Unrecognised,  // no known signature
    Malformed,     // damaged or truncated
    Unsupported,   // a variant of the format this reader does not handle
    TooLarge,      // beyond kMaxImageSide or kMaxImagePixels
    OutOfMemory,
    ReadFailed,    // the file could not be opened or read
};

const char* imageResultName(ImageResult r);

constexpr int kMaxImageSide = 16384;
constexpr std::int64_t kMaxImagePixels = std::int64_t(1) << 25;

// A decoded picture: width x height texels of ARGB, rows packed.
class Image {
public:
    Image() = default;
    ~Image();
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Allocates width x height texels (contents undefined); forgets the old ones.
    ImageResult create(int width, int height);
    void reset();

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_ == nullptr; }
    std::uint32_t* row(int y) { return pixels_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_); }
    const std::uint32_t* row(int y) const
    {
        return pixels_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    }
    std::uint32_t at(int x, int y) const { return row(y)[x]; }

    ImageFormat format = ImageFormat::Unknown;
    bool hasAlpha = false;  // the file carried transparency

private:
    std::uint32_t* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// The format a file's first bytes announce.
ImageFormat detectImageFormat(const void* bytes, std::size_t size);

// Decodes bytes in memory; on failure `out` is empty.
ImageResult decodeImage(const void* bytes, std::size_t size, Image& out);
// Reads the whole file (a Shift-JIS Windows-style name) through the file
// services and decodes it.
ImageResult decodeImageFile(const char* path, Image& out);

// The picture's size and format, as the library's source information gives them.
struct ImageInfo {
    int width = 0;
    int height = 0;
    ImageFormat format = ImageFormat::Unknown;
};

// Copies the picture into an A8R8G8B8 surface of `width` x `height` texels,
// `pitch` bytes per row (pixels and pitch multiples of 4).
void copyImageToSurface(const Image& image, std::uint8_t* pixels, int pitch, int width, int height,
                        std::uint32_t colourKey);

// Decode and copy in one: what loading a surface from bytes or from a file
// does. On failure the surface is left unchanged.
ImageResult loadSurfaceFromMemory(const void* bytes, std::size_t size, std::uint8_t* pixels, int pitch, int width,
                                  int height, std::uint32_t colourKey, ImageInfo* info);
ImageResult loadSurfaceFromFile(const char* path, std::uint8_t* pixels, int pitch, int width, int height,
                                std::uint32_t colourKey, ImageInfo* info);

}  // namespace platform
