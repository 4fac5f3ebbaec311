// GIF through giflib, read from memory. The picture is the logical screen with
// the first frame placed on it; the frame's transparent index and the rest of
// the screen are transparent black. Later frames are skipped without decoding
// but must be intact through the trailer.
#include "platform/FileServices.h"
#include "platform/codecs/ImageCodecs.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace platform::codecs {
namespace {

// Read cursor over the caller's bytes, which it does not own. position never passes size.
struct GifInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
};

// The callback giflib pulls its input through. At the end of the data it returns fewer bytes than
// asked, or 0, which giflib takes as a read error; that is how a truncated file is noticed.
int readBytes(GifFileType* gif, GifByteType* out, int count)
{
    auto* in = static_cast<GifInput*>(gif->UserData);
    if (count <= 0) return 0;
    std::size_t n = std::min(static_cast<std::size_t>(count), in->size - in->position);
    std::memcpy(out, in->data + in->position, n);
    in->position += n;
    return static_cast<int>(n);
}

// Owns the open giflib handle and the line buffer, so each early return in read() and readFrame()
// frees both. Copying is disabled because two owners would close the handle twice.
class GifReader {
public:
    explicit GifReader(GifFileType* gif) : gif_(gif) {}
    ~GifReader()
    {
        release(line_);
        int error = 0;
        DGifCloseFile(gif_, &error);
    }
    GifReader(const GifReader&) = delete;
    GifReader& operator=(const GifReader&) = delete;

    // Walks the records up to the trailer. Only the first image is decoded; a file whose trailer
    // comes before any image is Malformed.
    ImageResult read(Image& out)
    {
        bool haveFrame = false;
        // Palette index to leave transparent, or -1 for none.
        int transparent = -1;
        for (;;) {
            GifRecordType type;
            if (DGifGetRecordType(gif_, &type) == GIF_ERROR) return ImageResult::Malformed;
            if (type == TERMINATE_RECORD_TYPE) break;
            if (type == EXTENSION_RECORD_TYPE) {
                int code = 0;
                GifByteType* block = nullptr;
                if (DGifGetExtension(gif_, &code, &block) == GIF_ERROR) return ImageResult::Malformed;
                // block[0] is the length of the block; bit 0 of block[1] says whether the index in
                // block[4] counts. The last such extension before the first frame decides, and
                // those of later frames are ignored.
                if (!haveFrame && code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4)
                    transparent = (block[1] & 0x01) != 0 ? block[4] : -1;
                // All sub-blocks have to be consumed, until giflib hands back null, before the
                // next record type can be read.
                while (block != nullptr) {
                    if (DGifGetExtensionNext(gif_, &block) == GIF_ERROR) return ImageResult::Malformed;
                }
            } else if (type == IMAGE_DESC_RECORD_TYPE) {
                if (DGifGetImageDesc(gif_) == GIF_ERROR) return ImageResult::Malformed;
                if (!haveFrame) {
                    ImageResult r = readFrame(out, transparent);
                    if (r != ImageResult::Ok) return r;
                    haveFrame = true;
                } else {
                    // Fetches the compressed blocks without unpacking them, which moves the input
                    // past the frame. A failure here discards the first frame too, since decodeGif
                    // empties the picture.
                    int codeSize = 0;
                    GifByteType* block = nullptr;
                    if (DGifGetCode(gif_, &codeSize, &block) == GIF_ERROR) return ImageResult::Malformed;
                    while (block != nullptr) {
                        if (DGifGetCodeNext(gif_, &block) == GIF_ERROR) return ImageResult::Malformed;
                    }
                }
            } else {
                return ImageResult::Malformed;
            }
        }
        return haveFrame ? ImageResult::Ok : ImageResult::Malformed;
    }

private:
    // Called at most once per reader, so line_ is allocated only once. The image descriptor must
    // already have been read, as the frame's place, size and colour map come from it.
    ImageResult readFrame(Image& out, int transparent)
    {
        const GifImageDesc& frame = gif_->Image;
        // A frame's own colour map takes precedence over the one of the screen.
        const ColorMapObject* map = frame.ColorMap != nullptr ? frame.ColorMap : gif_->SColorMap;
        if (map == nullptr || map->Colors == nullptr) return ImageResult::Malformed;
        // A screen size of zero falls back to the size of the frame.
        int width = gif_->SWidth > 0 ? gif_->SWidth : frame.Width;
        int height = gif_->SHeight > 0 ? gif_->SHeight : frame.Height;
        ImageResult sized = checkSize(width, height);
        if (sized != ImageResult::Ok) return sized;
        // The frame is checked apart from the screen because it may be larger, and its width sets
        // the size of the line buffer.
        sized = checkSize(frame.Width, frame.Height);
        if (sized != ImageResult::Ok) return sized;
        ImageResult made = out.create(width, height);
        if (made != ImageResult::Ok) return made;
        // create() leaves the texels undefined, and the frame need not cover them all.
        for (int y = 0; y < height; ++y) std::memset(out.row(y), 0, static_cast<std::size_t>(width) * 4);
        line_ = static_cast<GifPixelType*>(allocate(static_cast<std::size_t>(frame.Width)));
        if (line_ == nullptr) return ImageResult::OutOfMemory;

        // With all 256 entries filled, any byte from the line buffer is a valid index, even one
        // beyond a short colour map.
        std::uint32_t colours[256];
        for (int i = 0; i < 256; ++i) {
            if (i < map->ColorCount && i != transparent) {
                const GifColorType& c = map->Colors[i];
                colours[i] = 0xFF000000u | (static_cast<std::uint32_t>(c.Red) << 16) |
                             (static_cast<std::uint32_t>(c.Green) << 8) | c.Blue;
            } else {
                // Indices past the map become opaque black, except the transparent one, which is 0
                // wherever it lies.
                colours[i] = i == transparent ? 0u : 0xFF000000u;
            }
        }
        // Interlaced frames store rows in four passes.
        static const int start[4] = {0, 4, 2, 1};
        // In a frame 10 rows high the passes deliver rows 0 and 8, then 4, then 2 and 6, then 1,
        // 3, 5, 7 and 9.
        static const int step[4] = {8, 8, 4, 2};
        int passes = frame.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            int first = frame.Interlace ? start[pass] : 0;
            int stride = frame.Interlace ? step[pass] : 1;
            for (int y = first; y < frame.Height; y += stride) {
                // Each row has to be decoded even if it falls outside the screen, because the
                // compressed data can only be read in sequence. The clipping therefore comes after
                // this call.
                if (DGifGetLine(gif_, line_, frame.Width) == GIF_ERROR) {
                    out.reset();
                    return ImageResult::Malformed;
                }
                int sy = frame.Top + y;
                if (sy < 0 || sy >= height) continue;
                std::uint32_t* row = out.row(sy);
                for (int x = 0; x < frame.Width; ++x) {
                    int sx = frame.Left + x;
                    if (sx >= 0 && sx < width) row[sx] = colours[line_[x]];
                }
            }
        }
        // Transparency: the chosen index, or a frame that leaves part of the screen empty.
        out.hasAlpha = transparent >= 0 || frame.Left > 0 || frame.Top > 0 || frame.Left + frame.Width < width ||
                       frame.Top + frame.Height < height;
        return ImageResult::Ok;
    }

    GifFileType* gif_;
    GifPixelType* line_ = nullptr;
};

}  // namespace

ImageResult decodeGif(const std::uint8_t* data, std::size_t size, Image& out)
{
    out.reset();
    if (size < 6 || (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0))
        return ImageResult::Unrecognised;
    // Must outlive the reader, since giflib keeps a pointer to it as UserData.
    GifInput input{data, size, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&input, readBytes, &error);
    if (gif == nullptr) return error == D_GIF_ERR_NOT_ENOUGH_MEM ? ImageResult::OutOfMemory : ImageResult::Malformed;
    ImageResult r;
    {
        // The inner scope closes the giflib handle before the result is looked at.
        GifReader reader(gif);
        r = reader.read(out);
    }
    // The first frame may already be in place when a later record turns out damaged, so the
    // picture is emptied here.
    if (r != ImageResult::Ok) {
        out.reset();
        return r;
    }
    bool alpha = out.hasAlpha;
    out.format = ImageFormat::Gif;
    out.hasAlpha = alpha;
    return ImageResult::Ok;
}

}  // namespace platform::codecs
