// Windows bitmaps: palettes of 1, 4 and 8 bits, 16-bit (5-5-5 or bit fields),
// 24-bit and 32-bit (plain, or bit fields with an alpha mask), bottom-up or
// top-down; the core (12-byte) and info (40, 52, 56, 108 and 124-byte)
// headers. Compressed (RLE) bitmaps and other header kinds are not read.
// Every offset is checked against the buffer.
#include "platform/codecs/ImageCodecs.h"

#include <cstring>

namespace platform::codecs {
namespace {

// Values of the header's compression field that the decoder accepts; another value ends in
// Unsupported.
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

// Both readers assemble little-endian values byte by byte, so the pointer needs no alignment. The
// caller must have checked that the bytes lie inside the buffer.
std::uint32_t u16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] | (p[1] << 8)); }

std::uint32_t u32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// One colour channel described by a bit mask, scaled to 8 bits.
struct Field {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;

    explicit Field(std::uint32_t m = 0) : mask(m)
    {
        // The loop below stops at the lowest set bit, so a zero mask has to leave first; it would
        // never find one.
        if (mask == 0) return;
        while (((mask >> shift) & 1u) == 0) ++shift;
        max = mask >> shift;
    }
    std::uint32_t get(std::uint32_t pixel) const
    {
        if (mask == 0) return 0;
        // 64 bits are needed because a mask may cover all 32 bits, and such a value times 255
        // overflows 32 bits.
        std::uint64_t v = (pixel & mask) >> shift;
        // Adding half of max rounds to nearest. For mask 0x7C00 shift is 10 and max 31, so a
        // channel value of 16 gives (4080 + 15) / 31 = 132, and 31 gives 255.
        return static_cast<std::uint32_t>((v * 255 + max / 2) / max);
    }
};

}  // namespace

ImageResult decodeBmp(const std::uint8_t* data, std::size_t size, Image& out)
{
    out.reset();
    if (size < 2 || data[0] != 'B' || data[1] != 'M') return ImageResult::Unrecognised;
    // 26 bytes are the file header plus the smallest info block, enough for the reads of the pixel
    // offset and header size and for every field of the 12-byte header.
    if (size < 14 + 12) return ImageResult::Malformed;
    std::uint64_t pixelOffset = u32(data + 10);
    std::uint32_t headerSize = u32(data + 14);
    const std::uint8_t* h = data + 14;

    // Signed 64-bit, so that the most negative 32-bit height can still be negated below.
    std::int64_t width = 0, height = 0;
    std::uint32_t bits = 0, compression = kRgb, coloursUsed = 0;
    std::uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    std::uint64_t paletteOffset = 0;
    unsigned paletteEntry = 4;
    // The core header has unsigned 16-bit sizes, so it cannot be top-down, and its palette entries
    // are 3 bytes instead of 4.
    if (headerSize == 12) {
        width = u16(h + 4);
        height = u16(h + 6);
        bits = u16(h + 10);
        paletteEntry = 3;
        paletteOffset = 14 + 12;
    } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 || headerSize == 124) {
        if (size < 14 + static_cast<std::uint64_t>(headerSize)) return ImageResult::Malformed;
        width = static_cast<std::int32_t>(u32(h + 4));
        height = static_cast<std::int32_t>(u32(h + 8));
        bits = u16(h + 14);
        compression = u32(h + 16);
        coloursUsed = u32(h + 32);
        paletteOffset = 14 + static_cast<std::uint64_t>(headerSize);
        if (compression == kBitFields || compression == kAlphaBitFields) {
            unsigned count = compression == kAlphaBitFields ? 4 : 3;
            // The masks follow a 40-byte header, or are part of a longer one.
            const std::uint8_t* m = h + 40;
            if (headerSize == 40) {
                // Masks behind a 40-byte header push the palette offset on: three masks move it
                // from 54 to 66.
                if (size < paletteOffset + 4 * count) return ImageResult::Malformed;
                paletteOffset += 4 * count;
            } else if (headerSize < 40 + 4 * count) {
                return ImageResult::Malformed;
            }
            for (unsigned i = 0; i < count; ++i) masks[i] = u32(m + 4 * i);
            // Headers of 56 bytes and more have room for an alpha mask, which is taken even when
            // the compression value names only three masks.
            if (headerSize >= 56) masks[3] = u32(h + 52);
        }
    } else {
        return ImageResult::Unsupported;
    }

    // A negative height marks rows stored from the top down. The sign must be gone before
    // checkSize, which reports negative sizes as Malformed.
    bool topDown = height < 0;
    if (topDown) height = -height;
    ImageResult sized = checkSize(width, height);
    if (sized != ImageResult::Ok) return sized;

    bool palettised = bits == 1 || bits == 4 || bits == 8;
    if (compression == kRgb) {
        if (!palettised && bits != 16 && bits != 24 && bits != 32) return ImageResult::Unsupported;
        if (bits == 16) {
            masks[0] = 0x7C00;
            masks[1] = 0x03E0;
            masks[2] = 0x001F;
        }
    } else if (compression == kBitFields || compression == kAlphaBitFields) {
        if (bits != 16 && bits != 32) return ImageResult::Unsupported;
        // A mask for 16-bit pixels may not name bits above the pixel.
        std::uint32_t limit = bits == 16 ? 0xFFFFu : 0xFFFFFFFFu;
        for (std::uint32_t m : masks)
            if ((m & ~limit) != 0) return ImageResult::Malformed;
    } else {
        return ImageResult::Unsupported;
    }

    std::uint32_t palette[256];
    unsigned paletteSize = 0;
    if (palettised) {
        unsigned most = 1u << bits;
        // A count of zero means a full palette, and a larger count than the depth allows is cut to
        // it. At 8 bits that is 256, so palette[] cannot overflow.
        paletteSize = coloursUsed == 0 || coloursUsed > most ? most : coloursUsed;
        if (paletteOffset + static_cast<std::uint64_t>(paletteSize) * paletteEntry > size)
            return ImageResult::Malformed;
        for (unsigned i = 0; i < paletteSize; ++i) {
            const std::uint8_t* e = data + paletteOffset + static_cast<std::uint64_t>(i) * paletteEntry;
            // Entries are stored blue, green, red; a fourth byte, where present, is ignored and
            // the colour made opaque.
            palette[i] = 0xFF000000u | (static_cast<std::uint32_t>(e[2]) << 16) | (static_cast<std::uint32_t>(e[1]) << 8) | e[0];
        }
    }

    // Rows are padded to 4 bytes. A 24-bit row of 5 texels has 120 bits: (120 + 31) / 32 = 4
    // words, or 16 bytes.
    std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
    // The offset is compared first so that size - pixelOffset cannot wrap. The last row must be
    // present with its padding too. This one test covers every pixel read below.
    if (pixelOffset > size || stride * static_cast<std::uint64_t>(height) > size - pixelOffset)
        return ImageResult::Malformed;

    // Every check on the input is done before the picture is allocated, so no later step has to
    // undo it.
    ImageResult made = out.create(static_cast<int>(width), static_cast<int>(height));
    if (made != ImageResult::Ok) return made;
    Field red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
    bool withAlpha = (compression == kBitFields || compression == kAlphaBitFields) && masks[3] != 0;
    int w = static_cast<int>(width);
    for (std::int64_t row = 0; row < height; ++row) {
        const std::uint8_t* src = data + pixelOffset + static_cast<std::uint64_t>(row) * stride;
        // Bottom-up files start with the lowest row, so stored row 0 goes to height - 1.
        std::uint32_t* dst = out.row(static_cast<int>(topDown ? row : height - 1 - row));
        if (palettised) {
            for (int x = 0; x < w; ++x) {
                // The leftmost texel sits in the highest bits of a byte. At 4 bits, x = 3 gives
                // bit 12: byte 1, shift 8 - 4 - 4 = 0, the low half.
                unsigned bit = static_cast<unsigned>(x) * bits;
                unsigned index = (src[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // An index beyond a shortened palette becomes opaque black; those palette slots
                // were never filled.
                dst[x] = index < paletteSize ? palette[index] : 0xFF000000u;
            }
        } else if (bits == 24) {
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p = src + 3 * x;
                dst[x] = 0xFF000000u | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
            }
        } else if (bits == 32 && compression == kRgb) {
            // The fourth byte of a plain 32-bit bitmap is unused.
            for (int x = 0; x < w; ++x) dst[x] = 0xFF000000u | (u32(src + 4 * x) & 0x00FFFFFFu);
        } else {
            for (int x = 0; x < w; ++x) {
                std::uint32_t p = bits == 16 ? u16(src + 2 * x) : u32(src + 4 * x);
                // An absent alpha mask must be handled here, since get() returns 0 for it and the
                // whole picture would turn transparent.
                std::uint32_t a = withAlpha ? alpha.get(p) : 255;
                dst[x] = (a << 24) | (red.get(p) << 16) | (green.get(p) << 8) | blue.get(p);
            }
        }
    }
    // Set only now, because create() resets both the format and the transparency flag.
    out.format = ImageFormat::Bmp;
    out.hasAlpha = withAlpha;
    return ImageResult::Ok;
}

}  // namespace platform::codecs
