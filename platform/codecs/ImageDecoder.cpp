/*
 * Recognises an image by its leading bytes, has the matching codec decode it into an Image, and
 * copies that picture into a caller's surface. The file variants first read everything into a
 * temporary heap block and then take the same path as bytes in memory. Image owns its texel block
 * and passes it on only by moving. Results travel back unchanged through each layer, and the
 * surface is written only once decoding has succeeded.
 */
#include "platform/codecs/ImageDecoder.h"

#include "platform/FileServices.h"
#include "platform/codecs/ImageCodecs.h"
#include "platform/KernelObject.h"

#include <algorithm>
#include <cstring>

namespace platform {

// Returns string literals, so the caller has nothing to free. A value outside the enumeration
// gives "?".
const char* imageResultName(ImageResult r)
{
    switch (r) {
    case ImageResult::Ok:
        return "Ok";
    case ImageResult::Unrecognised:
        return "Unrecognised";
    case ImageResult::Malformed:
        return "Malformed";
    case ImageResult::Unsupported:
        return "Unsupported";
    case ImageResult::TooLarge:
        return "TooLarge";
    case ImageResult::OutOfMemory:
        return "OutOfMemory";
    case ImageResult::ReadFailed:
        return "ReadFailed";
    }
    return "?";
}

Image::~Image() { reset(); }

// Takes over the texel block. The source must give up its pointer, or both destructors would
// release the same block.
Image::Image(Image&& other) noexcept
    : format(other.format), hasAlpha(other.hasAlpha), pixels_(other.pixels_), width_(other.width_),
      height_(other.height_)
{
    other.pixels_ = nullptr;
    other.width_ = other.height_ = 0;
}

Image& Image::operator=(Image&& other) noexcept
{
    // Without this test, moving a picture onto itself would release the texels and then lose them.
    if (this != &other) {
        reset();
        format = other.format;
        hasAlpha = other.hasAlpha;
        pixels_ = other.pixels_;
        width_ = other.width_;
        height_ = other.height_;
        other.pixels_ = nullptr;
        other.width_ = other.height_ = 0;
    }
    return *this;
}

// The size is checked before the multiplication, which bounds the block at 2^25 texels or 128 MiB;
// a picture 16384 wide can thus be at most 2048 high. The members are set only after the
// allocation succeeds, so a failed call leaves the picture empty.
ImageResult Image::create(int width, int height)
{
    reset();
    ImageResult size = codecs::checkSize(width, height);
    if (size != ImageResult::Ok) return size;
    void* block = allocate(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    if (block == nullptr) return ImageResult::OutOfMemory;
    pixels_ = static_cast<std::uint32_t*>(block);
    width_ = width;
    height_ = height;
    return ImageResult::Ok;
}

void Image::reset()
{
    release(pixels_);
    pixels_ = nullptr;
    width_ = height_ = 0;
    format = ImageFormat::Unknown;
    hasAlpha = false;
}

// Each length test stands before the comparison it protects, so short input is never read past its
// end. Null gives Unknown, which keeps decodeImage from handing a null pointer to a codec.
ImageFormat detectImageFormat(const void* bytes, std::size_t size)
{
    const auto* b = static_cast<const std::uint8_t*>(bytes);
    if (b == nullptr) return ImageFormat::Unknown;
    static const std::uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 8 && std::memcmp(b, png, 8) == 0) return ImageFormat::Png;
    if (size >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return ImageFormat::Jpeg;
    if (size >= 2 && b[0] == 'B' && b[1] == 'M') return ImageFormat::Bmp;
    if (size >= 6 && (std::memcmp(b, "GIF87a", 6) == 0 || std::memcmp(b, "GIF89a", 6) == 0)) return ImageFormat::Gif;
    return ImageFormat::Unknown;
}

ImageResult decodeImage(const void* bytes, std::size_t size, Image& out)
{
    // Done before the format is known, so that unrecognised input also leaves the picture empty.
    out.reset();
    const auto* b = static_cast<const std::uint8_t*>(bytes);
    switch (detectImageFormat(bytes, size)) {
    case ImageFormat::Png:
        return codecs::decodePng(b, size, out);
    case ImageFormat::Jpeg:
        return codecs::decodeJpeg(b, size, out);
    case ImageFormat::Bmp:
        return codecs::decodeBmp(b, size, out);
    case ImageFormat::Gif:
        return codecs::decodeGif(b, size, out);
    default:
        return ImageResult::Unrecognised;
    }
}

namespace {

// The whole file in one heap block.
class FileBytes {
public:
    // The block lives as long as this object, which must therefore outlast the decoding.
    ~FileBytes() { release(data_); }
    // To be called once per object, as it stores a new block without releasing an earlier one.
    ImageResult read(const char* path)
    {
        HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
        if (file == INVALID_HANDLE_VALUE) return ImageResult::ReadFailed;
        // The reading is split off so that the single CloseHandle below serves all of its return
        // paths.
        ImageResult result = readOpen(file);
        CloseHandle(file);
        return result;
    }
    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    ImageResult readOpen(HANDLE file)
    {
        DWORD high = 0;
        DWORD low = GetFileSize(file, &high);
        // A nonzero high part means 4 GiB or more, beyond what the single 32-bit ReadFile below
        // can fetch.
        if (low == INVALID_FILE_SIZE || high != 0) return ImageResult::ReadFailed;
        data_ = static_cast<std::uint8_t*>(allocate(low));
        if (data_ == nullptr) return ImageResult::OutOfMemory;
        DWORD got = 0;
        // A short read counts as failure, and size_ stays 0 until the whole file has arrived.
        if (!ReadFile(file, data_, low, &got, nullptr) || got != low) return ImageResult::ReadFailed;
        size_ = low;
        return ImageResult::Ok;
    }

    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace

ImageResult decodeImageFile(const char* path, Image& out)
{
    out.reset();
    FileBytes bytes;
    ImageResult r = bytes.read(path);
    if (r != ImageResult::Ok) return r;
    return decodeImage(bytes.data(), bytes.size(), out);
}

// Writes every texel of the surface: a 48 x 32 picture on a 64 x 64 surface fills 48 texels of
// rows 0 to 31 and clears the other 16, then clears rows 32 to 63 whole. Bytes between the end of
// a row and the pitch are not touched. An empty picture clears the surface.
void copyImageToSurface(const Image& image, std::uint8_t* pixels, int pitch, int width, int height,
                        std::uint32_t colourKey)
{
    if (pixels == nullptr || width <= 0 || height <= 0) return;
    int w = std::min(width, image.width());
    int h = std::min(height, image.height());
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * pitch);
        int copied = 0;
        if (y < h && w > 0) {
            const std::uint32_t* src = image.row(y);
            // A key of 0 could only replace 0 by 0, so the plain copy gives the same result.
            if (colourKey == 0) {
                std::memcpy(row, src, static_cast<std::size_t>(w) * 4);
            } else {
                // The comparison includes alpha: to key out opaque black the value must be
                // 0xFF000000.
                for (int x = 0; x < w; ++x) row[x] = src[x] == colourKey ? 0u : src[x];
            }
            copied = w;
        }
        std::memset(row + copied, 0, static_cast<std::size_t>(width - copied) * 4);
    }
}

namespace {

// Shared end of both loaders. On failure it returns before touching the surface or info. With null
// pixels the copy does nothing, yet info is still filled and Ok returned. The size reported is
// that of the picture, not of the part that fitted.
ImageResult finish(ImageResult r, const Image& image, std::uint8_t* pixels, int pitch, int width, int height,
                   std::uint32_t colourKey, ImageInfo* info)
{
    if (r != ImageResult::Ok) return r;
    copyImageToSurface(image, pixels, pitch, width, height, colourKey);
    if (info != nullptr) {
        info->width = image.width();
        info->height = image.height();
        info->format = image.format;
    }
    return ImageResult::Ok;
}

}  // namespace

ImageResult loadSurfaceFromMemory(const void* bytes, std::size_t size, std::uint8_t* pixels, int pitch, int width,
                                  int height, std::uint32_t colourKey, ImageInfo* info)
{
    Image image;
    // The picture is passed by reference, so finish() sees the decoded contents whatever order the
    // arguments are evaluated in.
    return finish(decodeImage(bytes, size, image), image, pixels, pitch, width, height, colourKey, info);
}

ImageResult loadSurfaceFromFile(const char* path, std::uint8_t* pixels, int pitch, int width, int height,
                                std::uint32_t colourKey, ImageInfo* info)
{
    Image image;
    return finish(decodeImageFile(path, image), image, pixels, pitch, width, height, colourKey, info);
}

}  // namespace platform
