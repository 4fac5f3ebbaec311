/*
 * The decoder pulls its bytes through callbacks that lead to the platform file functions, and its
 * state sits in the reader's own byte array. A successful open sets isOpen, which close, rewind
 * and read test before they touch that state. Reading repeats decoder calls until the request is
 * filled or the data ends, going back to the start when the loop bit is set.
 */
#include "sound/OggFileReader.h"

#include "platform/FileServices.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <climits>
#include <cstring>
#include <new>

namespace {

static_assert(sizeof(OggVorbis_File) <= OggFileReader::kDecoderBytes, "the decoder state does not fit");
static_assert(alignof(OggVorbis_File) <= alignof(std::max_align_t), "the decoder state is misaligned");

size_t readBytes(void* destination, size_t size, size_t count, void* source)
{
    return platform::streamRead(destination, size, count, static_cast<std::FILE*>(source));
}

int seekBytes(void* source, ogg_int64_t offset, int origin)
{
    return platform::streamSeek(static_cast<std::FILE*>(source), static_cast<std::int64_t>(offset), origin);
}

long tellBytes(void* source) { return static_cast<long>(platform::streamTell(static_cast<std::FILE*>(source))); }

// The decoder never closes the file: that is done here, through the platform layer.
const ov_callbacks kCallbacks = {readBytes, seekBytes, nullptr, tellBytes};

// The array is declared as bytes, so std::launder is needed to reach the object that the
// constructor placed in it.
OggVorbis_File* decoderOf(unsigned char* storage) { return std::launder(reinterpret_cast<OggVorbis_File*>(storage)); }

}  // namespace

OggFileReader::OggFileReader() { new (decoder) OggVorbis_File{}; }

OggFileReader::~OggFileReader() { close(); }

void OggFileReader::close()
{
    // This makes a second close harmless and keeps ov_clear from running on a reader that was not
    // opened.
    if (!isOpen) return;
    ov_clear(decoderOf(decoder));
    platform::closeFile(file);
    file = nullptr;
    info = nullptr;
    isOpen = 0;
}

int OggFileReader::open(const char* path)
{
    close();
    file = platform::openFile(path, "rb");
    if (file == nullptr) return 0;
    // Only the file needs closing here, as libvorbisfile clears its own state when opening fails.
    if (ov_open_callbacks(file, decoderOf(decoder), nullptr, 0, kCallbacks) != 0) {
        platform::closeFile(file);
        file = nullptr;
        return 0;
    }
    const vorbis_info* vorbisInfo = ov_info(decoderOf(decoder), -1);
    if (vorbisInfo == nullptr) {
        ov_clear(decoderOf(decoder));
        platform::closeFile(file);
        file = nullptr;
        return 0;
    }
    streamInfo_.channels = vorbisInfo->channels;
    streamInfo_.rate = vorbisInfo->rate;
    info = &streamInfo_;
    link = 0;
    isOpen = 1;
    decodedBytes = 0;
    return 1;
}

bool OggFileReader::rewind()
{
    if (!isOpen) return false;
    return ov_pcm_seek(decoderOf(decoder), 0) == 0;
}

int OggFileReader::read(char* destination, DWORD count)
{
    if (!isOpen) return 1;
    bool justRewound = false;
    while (count > 0) {
        // ov_read takes an int length, so a larger DWORD request is served in pieces.
        int want = count > static_cast<DWORD>(INT_MAX) ? INT_MAX : static_cast<int>(count);
        long got = ov_read(decoderOf(decoder), destination, want, 0, 2, 1, &link);
        // Zero is the end of the data and a negative value a decoder error; both take this branch.
        if (got <= 0) {
            if ((loop & kLoop) != 0 && !justRewound) {
                ov_pcm_seek(decoderOf(decoder), 0);
                justRewound = true;
                continue;
            }
            return 1;
        }
        // Delivered data allows another rewind, so a short file can repeat within one call: 2500
        // bytes from a 1000-byte loop come as 1000, 1000 and 500.
        justRewound = false;
        // The total runs on across loops and rewinds; only open sets it back to zero.
        decodedBytes += static_cast<std::uint32_t>(got);
        destination += got;
        count -= static_cast<DWORD>(got);
    }
    return 0;
}
