// Decodes an Ogg Vorbis file with libvorbisfile into 16-bit little-endian PCM,
// optionally looping back to the first sample at the end. The decoder's state
// lives inside the reader, its layout known only to OggFileReader.cpp.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

class OggFileReader {
public:
    static constexpr BYTE kLoop = 0x01;
    // Room for libvorbisfile's decoder state (checked where it is used).
    static constexpr std::size_t kDecoderBytes = 1024;

    // What the program reads of the stream information of the current link.
    struct StreamInfo {
        int channels = 0;
        long rate = 0;
    };

    OggFileReader();
    OggFileReader(const OggFileReader&) = delete;
    OggFileReader& operator=(const OggFileReader&) = delete;
    virtual ~OggFileReader();

    // 1, or 0 with everything opened so far closed again.
    int open(const char* path);
    void close();
    // Back to the first sample; false when the decoder cannot seek there.
    bool rewind();
    // Fills count bytes. 1 when the file ended (without the loop bit) before they
    // were all delivered, else 0. With the loop bit, a file that yields nothing
    // right after going back to its start ends too.
    int read(char* destination, DWORD count);

    alignas(std::max_align_t) unsigned char decoder[kDecoderBytes];
    const StreamInfo* info = nullptr;
    std::FILE* file = nullptr;
    int link = 0;
    BYTE isOpen = 0;
    BYTE loop = 0;
    std::uint32_t decodedBytes = 0;

private:
    StreamInfo streamInfo_;
};
