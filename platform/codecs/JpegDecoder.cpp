// JPEG through libjpeg. Its errors arrive by longjmp from the error manager
// (never exit()); warnings are silent, except that running out of data marks
// the file as truncated.
#include "platform/codecs/ImageCodecs.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
// jpeglib.h needs stdio first; jerror.h the message codes.
#include <jerror.h>

namespace platform::codecs {
namespace {

// base must stay the first member: libjpeg knows only a pointer to it, and the callbacks cast that
// pointer back to the whole structure.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    bool truncated;
};

// libjpeg requires that this handler does not return; the jump lands in decodeJpeg's setjmp
// branch.
void onError(j_common_ptr info)
{
    auto* e = reinterpret_cast<ErrorManager*>(info->err);
    std::longjmp(e->jump, 1);
}

void onMessage(j_common_ptr info, int level)
{
    auto* e = reinterpret_cast<ErrorManager*>(info->err);
    // Negative levels are warnings; the rest are trace messages and are dropped.
    if (level < 0) {
        if (e->base.msg_code == JWRN_JPEG_EOF) e->truncated = true;
        e->base.num_warnings++;
    }
}

// Replaces the default handler, which prints to stderr.
void onOutput(j_common_ptr) {}

// Adobe's inverted CMYK as stored: R = C * K / 255 and so on.
void cmykToArgb(std::uint32_t* row, int width)
{
    auto* bytes = reinterpret_cast<std::uint8_t*>(row);
    for (int x = 0; x < width; ++x) {
        // Works in place: all four bytes of a texel are read before it is overwritten. Adding 127
        // rounds to nearest, so c = 200 with k = 128 gives 25727 / 255 = 100.
        unsigned c = bytes[4 * x], m = bytes[4 * x + 1], y = bytes[4 * x + 2], k = bytes[4 * x + 3];
        unsigned r = (c * k + 127) / 255, g = (m * k + 127) / 255, b = (y * k + 127) / 255;
        row[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
}

}  // namespace

ImageResult decodeJpeg(const std::uint8_t* data, std::size_t size, Image& out)
{
    out.reset();
    if (size < 3 || data[0] != 0xFF || data[1] != 0xD8) return ImageResult::Unrecognised;
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;
    errors.base.output_message = onOutput;
    errors.truncated = false;
    volatile ImageResult failure = ImageResult::Malformed;

    // Has to be set before the first libjpeg call that can fail. A jump skips C++ cleanup, so no
    // local with a destructor may be added between here and the end of the decoding.
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        out.reset();
        return failure;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return ImageResult::Malformed;
    }
    // Only the header has been read so far; checking now keeps huge sizes from reaching the
    // allocations of jpeg_start_decompress.
    ImageResult sized = checkSize(info.image_width, info.image_height);
    if (sized != ImageResult::Ok) {
        jpeg_destroy_decompress(&info);
        return sized;
    }
    bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // libjpeg turns YCCK into CMYK but neither of them into RGB, so those files get a second step
    // per row. BGRA bytes read as a little-endian word are ARGB, with alpha filled as 255.
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    // Possible only after jpeg_create_decompress, which sets up the memory manager.
    info.mem->max_memory_to_use = 512L * 1024 * 1024;
    jpeg_start_decompress(&info);
    // Rows are decoded straight into the picture, which is right only for 4 bytes per texel and an
    // unscaled size.
    if (info.output_components != 4 || info.output_width != info.image_width ||
        info.output_height != info.image_height) {
        jpeg_destroy_decompress(&info);
        return ImageResult::Unsupported;
    }
    ImageResult made = out.create(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    if (made != ImageResult::Ok) {
        jpeg_destroy_decompress(&info);
        return made;
    }
    while (info.output_scanline < info.output_height) {
        int y = static_cast<int>(info.output_scanline);
        JSAMPROW row = reinterpret_cast<JSAMPROW>(out.row(y));
        // If rows are missing after this break, jpeg_finish_decompress raises an error and ends in
        // the setjmp branch.
        if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
        if (cmyk) cmykToArgb(out.row(y), out.width());
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // Tested after finishing, since the end of the data may first be noticed there. libjpeg only
    // warns about it and fills in the rest, so a cut file would otherwise pass as complete.
    if (errors.truncated) {
        out.reset();
        return ImageResult::Malformed;
    }
    out.format = ImageFormat::Jpeg;
    out.hasAlpha = false;
    return ImageResult::Ok;
}

}  // namespace platform::codecs
