/*
 * Turns pictures held in memory into complete PNG, JPEG, BMP and GIF files, each returned as a
 * string of bytes. PNG, JPEG and GIF go through encoders, while the BMP layout is written field by
 * field with the little-endian helpers. Palettised bitmaps first pass through index(), whereas the
 * GIF writer takes indices and palette straight from its caller. A failure that is checked here
 * ends the process instead of failing one test.
 */
#include "tests/support/ImageFixtures.h"

#include "tools/support/Palette.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include <gif_lib.h>

namespace testsupport {
namespace {

using toolsupport::alpha;
using toolsupport::blue;
using toolsupport::green;
using toolsupport::red;
using Indexed = toolsupport::IndexedPixels;

// The distinct colours of a picture (at most 256) and each pixel's index.
Indexed index(const Picture& p)
{
    Indexed out;
    // There is no error return, so a picture that cannot be indexed, such as one with too many
    // colours, stops the run here.
    if (!toolsupport::indexPixels(p.width, p.height, p.pixels.data(), p.width, &out)) std::abort();
    return out;
}

// Appends the low 16 bits, low byte first whatever the host's byte order: 0x1234 becomes 34 12.
void put16(std::string& s, unsigned v)
{
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// The low half goes first, so 0x11223344 is stored as 44 33 22 11.
void put32(std::string& s, std::uint32_t v)
{
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

}  // namespace

Picture patternPicture(int width, int height, bool withAlpha, unsigned seed)
{
    Picture p(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Each channel wraps modulo 256 with its own factors. With seed 1, pixel (1, 0) gets
            // red 42, green 10 and blue 30, which is 0xFF2A0A1E when alpha is not varied.
            std::uint32_t r = static_cast<std::uint32_t>(x * 37 + y * 11 + seed * 5) & 0xFF;
            std::uint32_t g = static_cast<std::uint32_t>(x * 7 + y * 53 + seed * 3) & 0xFF;
            std::uint32_t b = static_cast<std::uint32_t>((x ^ y) * 29 + seed) & 0xFF;
            std::uint32_t a = withAlpha ? static_cast<std::uint32_t>(x * 13 + y * 17 + seed) & 0xFF : 0xFF;
            p.at(x, y) = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    return p;
}

std::string writePng(const Picture& picture, const PngOptions& options)
{
    std::string bytes = toolsupport::encodePng(picture.width, picture.height, picture.pixels.data(), picture.width,
                                               options);
    // Even the smallest PNG has a signature, so an empty string can only mean that encoding
    // failed.
    if (bytes.empty()) std::abort();
    return bytes;
}

std::string writeJpeg(const Picture& picture, int quality, bool gray, bool progressive)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // libjpeg's standard handler exits the process on a fatal error, so the calls below need no
    // checks of their own.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer and size 0 makes libjpeg allocate the memory and enlarge it as
    // needed; the caller has to free it.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = gray ? 1 : 4;
    info.in_color_space = gray ? JCS_GRAYSCALE : JCS_EXT_BGRA;
    // The defaults depend on the input colour space, so that is set first. They also overwrite
    // quality and scan settings, so those calls have to follow.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row;
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (info.next_scanline < info.image_height) {
        int y = static_cast<int>(info.next_scanline);
        row.clear();
        for (int x = 0; x < picture.width; ++x) {
            std::uint32_t c = picture.at(x, y);
            if (gray) {
                row.push_back(green(c));
            } else {
                row.push_back(blue(c));
                row.push_back(green(c));
                row.push_back(red(c));
                // Filler for the fourth byte of the BGRA input; JPEG stores no alpha, so the
                // picture's own is dropped.
                row.push_back(0xFF);
            }
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Buffer and size are final only after jpeg_finish_compress. Destroying the compressor does
    // not release the buffer, so it is copied and then freed here.
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

std::string writeBmp(const Picture& picture, const BmpOptions& options)
{
    const int bits = options.bits;
    const bool palettised = bits <= 8;
    Indexed indexed;
    if (palettised) indexed = index(picture);
    const bool core = options.headerSize == 12;
    const bool fields = bits == 32 && options.alphaMask;
    // A 40-byte header carries its masks after it (alpha bit fields).
    const int maskBytes = fields && options.headerSize == 40 ? 16 : 0;
    const int paletteEntries = palettised ? (1 << bits) : 0;
    const int paletteBytes = paletteEntries * (core ? 3 : 4);
    // Rows are padded to whole 32-bit words: 5 pixels at 24 bits are 120 bits, which rounds up to
    // 4 words, or 16 bytes.
    const std::uint32_t stride = static_cast<std::uint32_t>(((picture.width * bits + 31) / 32) * 4);
    // Pixels start after the 14-byte file header, the info header, any masks and the full palette.
    // With 8 bits and a 40-byte header that is 14 + 40 + 1024 = 1078.
    const std::uint32_t offset = 14 + static_cast<std::uint32_t>(options.headerSize + maskBytes + paletteBytes);
    const std::uint32_t fileSize = offset + stride * static_cast<std::uint32_t>(picture.height);

    std::string s;
    s += "BM";
    put32(s, fileSize);
    put32(s, 0);
    put32(s, offset);
    put32(s, static_cast<std::uint32_t>(options.headerSize));
    if (core) {
        put16(s, static_cast<unsigned>(picture.width));
        put16(s, static_cast<unsigned>(picture.height));
        put16(s, 1);
        put16(s, static_cast<unsigned>(bits));
    } else {
        put32(s, static_cast<std::uint32_t>(picture.width));
        // A negative height marks rows stored from the top down.
        put32(s, static_cast<std::uint32_t>(options.topDown ? -picture.height : picture.height));
        put16(s, 1);
        put16(s, static_cast<unsigned>(bits));
        // Compression 6 announces four masks after a 40-byte header, 3 announces masks for the
        // longer headers, which hold them inside, and 0 means plain pixels.
        put32(s, fields ? (options.headerSize == 40 ? 6u : 3u) : 0u);
        put32(s, stride * static_cast<std::uint32_t>(picture.height));
        put32(s, 2835);
        put32(s, 2835);
        // Counts just the colours in use, although the table written below is filled up to 1 <<
        // bits entries.
        put32(s, palettised ? static_cast<std::uint32_t>(indexed.palette.size()) : 0u);
        put32(s, 0);
        if (options.headerSize > 40) {
            // Masks (red, green, blue, alpha), then colour space data left zero.
            put32(s, fields ? 0x00FF0000u : 0u);
            put32(s, fields ? 0x0000FF00u : 0u);
            put32(s, fields ? 0x000000FFu : 0u);
            put32(s, fields ? 0xFF000000u : 0u);
            put32(s, 0x73524742u);  // 'sRGB'
            // By now 60 header bytes are written: 40 basic, 16 of masks and 4 of colour space
            // type. A 108-byte header therefore gets 48 zeros and a 124-byte one 64.
            s.append(static_cast<size_t>(options.headerSize - 60), '\0');
        }
        if (maskBytes != 0) {
            put32(s, 0x00FF0000u);
            put32(s, 0x0000FF00u);
            put32(s, 0x000000FFu);
            put32(s, 0xFF000000u);
        }
    }
    for (int i = 0; i < paletteEntries; ++i) {
        // Entries past the picture's own colours are black, which keeps the table at the size the
        // pixel offset was computed from.
        std::uint32_t c = i < static_cast<int>(indexed.palette.size()) ? indexed.palette[static_cast<size_t>(i)] : 0;
        s.push_back(static_cast<char>(blue(c)));
        s.push_back(static_cast<char>(green(c)));
        s.push_back(static_cast<char>(red(c)));
        if (!core) s.push_back(0);
    }
    for (int r = 0; r < picture.height; ++r) {
        // Bottom-up files begin with the last row: at height 3, the first row written is y = 2.
        int y = options.topDown ? r : picture.height - 1 - r;
        std::string row;
        if (palettised) {
            std::vector<unsigned> values;
            for (int x = 0; x < picture.width; ++x)
                values.push_back(indexed.indices[static_cast<size_t>(y) * picture.width + x]);
            std::vector<std::uint8_t> packed = toolsupport::packBits(values, bits);
            row.assign(packed.begin(), packed.end());
        } else {
            for (int x = 0; x < picture.width; ++x) {
                std::uint32_t c = picture.at(x, y);
                if (bits == 16) {
                    // Keeps the top five bits of each channel: 0xFF8040 gives 31, 16 and 8, packed
                    // as 0x7E08.
                    put16(row, ((red(c) >> 3u) << 10) | ((green(c) >> 3u) << 5) | (blue(c) >> 3u));
                } else {
                    row.push_back(static_cast<char>(blue(c)));
                    row.push_back(static_cast<char>(green(c)));
                    row.push_back(static_cast<char>(red(c)));
                    // A plain 32-bit bitmap's fourth byte is unused; write something there.
                    if (bits == 32) row.push_back(static_cast<char>(fields ? alpha(c) : 0x5A));
                }
            }
        }
        // Pads the row to the stride already used for the file size in the header.
        row.resize(stride, '\0');
        s += row;
    }
    return s;
}

namespace {

// giflib hands over its output here in pieces. UserData is the string passed to EGifOpen, and
// returning n reports the whole piece as written.
int appendGif(GifFileType* gif, const GifByteType* data, int n)
{
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), static_cast<size_t>(n));
    return n;
}

}  // namespace

std::string writeGif(int width, int height, const std::vector<std::uint8_t>& indices,
                     const std::vector<std::uint32_t>& palette, const GifOptions& options)
{
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendGif, &error);
    if (gif == nullptr) std::abort();
    // giflib accepts only colour maps whose size is a power of two, so 5 colours get a map of 8
    // with the last three black.
    int mapSize = 2;
    while (mapSize < static_cast<int>(palette.size())) mapSize *= 2;
    std::vector<GifColorType> colours(static_cast<size_t>(mapSize), GifColorType{0, 0, 0});
    for (size_t i = 0; i < palette.size(); ++i) colours[i] = {red(palette[i]), green(palette[i]), blue(palette[i])};
    ColorMapObject* map = GifMakeMapObject(mapSize, colours.data());
    // Has to come before the screen descriptor, since the version stamp is written along with it.
    EGifSetGifVersion(gif, true);
    int sw = options.screenWidth > 0 ? options.screenWidth : width;
    int sh = options.screenHeight > 0 ? options.screenHeight : height;
    if (EGifPutScreenDesc(gif, sw, sh, 8, 0, map) == GIF_ERROR) std::abort();
    for (int frame = 0; frame <= options.extraFrames; ++frame) {
        if (options.transparentIndex >= 0) {
            // The flag 0x01 turns on the transparent index in the last byte. The block applies to
            // the next image only, so it is repeated before each frame.
            GifByteType gce[4] = {0x01, 0, 0, static_cast<GifByteType>(options.transparentIndex)};
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce);
        }
        bool interlaced = options.interlaced && frame == 0;
        if (EGifPutImageDesc(gif, frame == 0 ? options.left : 0, frame == 0 ? options.top : 0, width, height,
                             interlaced, nullptr) == GIF_ERROR)
            std::abort();
        std::vector<int> order;
        if (interlaced) {
            // giflib writes lines in the order they arrive, so interlacing is done by reordering
            // them. For height 10 the passes are 0 8, then 4, then 2 6, then 1 3 5 7 9.
            const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < height; y += step[pass]) order.push_back(y);
        } else {
            for (int y = 0; y < height; ++y) order.push_back(y);
        }
        std::vector<GifPixelType> line(static_cast<size_t>(width));
        for (int y : order) {
            // Frames after the first are filled with index 0 and do not read the indices again.
            for (int x = 0; x < width; ++x)
                line[static_cast<size_t>(x)] = frame == 0 ? indices[static_cast<size_t>(y) * width + x] : 0;
            if (EGifPutLine(gif, line.data(), width) == GIF_ERROR) std::abort();
        }
    }
    GifFreeMapObject(map);
    // Closing writes the trailer through the callback, so the string is complete only after this
    // call.
    if (EGifCloseFile(gif, &error) == GIF_ERROR) std::abort();
    return out;
}

}  // namespace testsupport
