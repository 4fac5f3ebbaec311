// A buffered reader of RIFF files: byte reads and seeks through one I/O
// buffer, and the walk over chunk headers (descend into a chunk, find a chunk
// or form among the following ones, ascend past a chunk and its pad byte).
// The multimedia file functions (platform/Mmio.h) are built on it.
#pragma once

#include "platform/WinTypes.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace platform {

class RiffReader {
public:
    struct Chunk {
        DWORD id = 0;
        DWORD size = 0;
        DWORD formType = 0;    // RIFF and LIST chunks only
        DWORD dataOffset = 0;  // of the data; for RIFF and LIST the offset of the form type
    };
    enum class Find { Next, Chunk, Riff, List };

    RiffReader() = default;
    ~RiffReader();
    RiffReader(const RiffReader&) = delete;
    RiffReader& operator=(const RiffReader&) = delete;

    // Opens a file for reading (Shift-JIS Windows-style name) with an I/O buffer of the size.
    bool open(const char* windowsName, DWORD bufferBytes);
    // False when the file fails to close.
    bool close();
    bool isOpen() const { return file_ != nullptr; }

    // Bytes copied (fewer at the end of the file), or -1 on a read error.
    LONG read(void* destination, LONG count);
    // The new position, or -1 (negative or unrepresentable positions).
    LONG seek(LONG offset, int origin);
    LONG position() const { return bufferOffset_ + next_; }

    // Reads a chunk header at the position (and the form type of RIFF and LIST) and
    // leaves the position at the chunk's data. Find::Chunk/Riff/List skip chunks
    // until one with want's id (and, for Riff/List, form type) appears; the search
    // ends at the parent's end or at the end of the file. False when nothing matches
    // or a header is cut short.
    bool descend(Chunk& found, const Chunk* parent, Find mode, const Chunk& want);
    // Moves past the chunk's data and pad byte.
    bool ascend(const Chunk& chunk);

    // The I/O buffer, for direct access: bytes [0, endRead) hold the file from
    // bufferOffset on, and next is the index of the next byte to read.
    char* buffer() { return buffer_.data(); }
    LONG capacity() const { return static_cast<LONG>(buffer_.size()); }
    LONG bufferOffset() const { return bufferOffset_; }
    LONG next() const { return next_; }
    LONG endRead() const { return endRead_; }
    bool setNext(LONG index);
    // Refills the buffer with the file from the offset on; false on a read error.
    bool fillAt(LONG offset);

private:
    bool readExact(void* destination, LONG count);

    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;
    LONG bufferOffset_ = 0;
    LONG next_ = 0;
    LONG endRead_ = 0;
};

}  // namespace platform
