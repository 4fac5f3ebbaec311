// PNG through libpng. libpng reports errors by longjmp; everything the error
// path must free is held in volatile locals or in the caller's Image, and no
// object with a destructor lives in the frames the jump crosses.
#include "platform/FileServices.h"
#include "platform/codecs/ImageCodecs.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace platform::codecs {
namespace {

struct PngInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
};

// Feeds libpng from the PngInput that png_set_read_fn attached. position never passes size, so
// size - position cannot wrap; with 100 bytes held and 90 read, a request for 11 jumps out through
// png_error before any byte is copied.
void readBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
    if (count > in->size - in->position) png_error(png, "truncated");
    std::memcpy(out, in->data + in->position, count);
    in->position += count;
}

// libpng requires its error handler not to return, so this jumps back to the setjmp in decodePng,
// which then sees 1.
void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void onWarning(png_structp, png_const_charp) {}

}  // namespace

ImageResult decodePng(const std::uint8_t* data, std::size_t size, Image& out)
{
    out.reset();
    // The length is tested first because png_sig_cmp reads eight bytes. Data without the signature
    // is Unrecognised, while faults found after this point are Malformed or a more exact result.
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return ImageResult::Unrecognised;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (png == nullptr) return ImageResult::OutOfMemory;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return ImageResult::OutOfMemory;
    }
    PngInput input{data, size, 0};
    png_bytep* volatile rows = nullptr;
    // Malformed stands for errors that libpng itself raises. The steps below store their own
    // result here just before png_error, and the jump target returns it.
    volatile ImageResult failure = ImageResult::Malformed;

    // The first pass yields 0 and goes on to decode. The jump point has to be set before the first
    // libpng call below that can raise an error.
    if (setjmp(png_jmpbuf(png)) != 0) {
        release(const_cast<png_bytep*>(rows));
        png_destroy_read_struct(&png, &info, nullptr);
        out.reset();
        return failure;
    }
    png_set_read_fn(png, &input, readBytes);
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    ImageResult sized = checkSize(width, height);
    if (sized != ImageResult::Ok) {
        failure = sized;
        png_error(png, "size");
    }
    // Taken before the transforms, because the filler below gives opaque images a fourth byte too
    // and the output alone would no longer tell them apart.
    bool alpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;

    // Everything becomes 8-bit B, G, R, A in memory: ARGB as a little-endian word.
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_scale_16(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the transforms requested above to info, so that the row size tested next is that of
    // the output. A 100-pixel row must come to 400 bytes, whatever the depth and colour type in
    // the file.
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) png_error(png, "layout");

    ImageResult made = out.create(static_cast<int>(width), static_cast<int>(height));
    if (made != ImageResult::Ok) {
        failure = made;
        png_error(png, "memory");
    }
    rows = static_cast<png_bytep*>(allocate(sizeof(png_bytep) * height));
    if (rows == nullptr) {
        failure = ImageResult::OutOfMemory;
        png_error(png, "memory");
    }
    // libpng writes each row straight into the image, so the image must be created before this
    // table is filled.
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = reinterpret_cast<png_bytep>(out.row(static_cast<int>(y)));
    png_read_image(png, rows);
    // Through the end chunk: a file cut short after the pixels still fails.
    png_read_end(png, nullptr);

    release(const_cast<png_bytep*>(rows));
    png_destroy_read_struct(&png, &info, nullptr);
    out.format = ImageFormat::Png;
    out.hasAlpha = alpha;
    return ImageResult::Ok;
}

}  // namespace platform::codecs
