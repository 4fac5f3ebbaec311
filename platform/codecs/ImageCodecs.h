// The per-format readers behind platform/ImageDecoder.h. Each one checks its
// own signature, fills `out` (format, size, texels, transparency) and leaves it
// empty on failure.
#pragma once

#include "platform/codecs/ImageDecoder.h"

namespace platform::codecs {

ImageResult decodePng(const std::uint8_t* data, std::size_t size, Image& out);
ImageResult decodeJpeg(const std::uint8_t* data, std::size_t size, Image& out);
ImageResult decodeBmp(const std::uint8_t* data, std::size_t size, Image& out);
ImageResult decodeGif(const std::uint8_t* data, std::size_t size, Image& out);

// Size limits shared by the readers.
inline ImageResult checkSize(std::int64_t width, std::int64_t height)
{
    if (width <= 0 || height <= 0) return ImageResult::Malformed;
    if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels)
        return ImageResult::TooLarge;
    return ImageResult::Ok;
}

}  // namespace platform::codecs
