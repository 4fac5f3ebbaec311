/*
 * Reads a file through one buffer and walks the chunk headers in it. The file position is
 * bufferOffset_ + next_, and bytes [next_, endRead_) of the buffer are still to be handed out.
 * read() takes from that range and calls fillAt() when it is used up, while seek() either moves
 * next_ or empties the range. descend() and ascend() are written on top of these two and keep no
 * state of their own, so plain reads and chunk steps can be mixed freely.
 */
#include "platform/codecs/RiffReader.h"

#include "platform/FileServices.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// Puts the first character in the lowest byte, the same order littleEndian uses, so an id read
// from the file compares directly with these constants: 'R','I','F','F' gives 0x46464952.
constexpr DWORD fourcc(char a, char b, char c, char d)
{
    return static_cast<DWORD>(static_cast<BYTE>(a)) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 8) |
           (static_cast<DWORD>(static_cast<BYTE>(c)) << 16) | (static_cast<DWORD>(static_cast<BYTE>(d)) << 24);
}

constexpr DWORD kRiff = fourcc('R', 'I', 'F', 'F');
constexpr DWORD kList = fourcc('L', 'I', 'S', 'T');
constexpr std::int64_t kLimit = 0x7FFFFFFF;

DWORD littleEndian(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

}  // namespace

RiffReader::~RiffReader() { close(); }

bool RiffReader::open(const char* windowsName, DWORD bufferBytes)
{
    close();
    file_ = openFile(windowsName, "rb");
    if (file_ == nullptr) return false;
    // The buffer holds at least one byte. With none, every fill would read nothing and read()
    // would take that for the end of the file.
    buffer_.assign(bufferBytes == 0 ? 1 : bufferBytes, 0);
    bufferOffset_ = 0;
    next_ = 0;
    endRead_ = 0;
    return true;
}

bool RiffReader::close()
{
    if (file_ == nullptr) return true;
    bool ok = closeFile(file_) == 0;
    file_ = nullptr;
    buffer_.clear();
    return ok;
}

bool RiffReader::fillAt(LONG offset)
{
    if (file_ == nullptr || offset < 0) return false;
    // The position moves before the seek and the read, so after a failure the reader stands at
    // offset with an empty buffer instead of showing old bytes under a new offset.
    bufferOffset_ = offset;
    next_ = 0;
    endRead_ = 0;
    if (std::fseek(file_, offset, SEEK_SET) != 0) return false;
    size_t n = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    // A short count alone only means the end of the file. With a stream error the flag is cleared,
    // so that it does not make a later short read look like a failure.
    if (n < buffer_.size() && std::ferror(file_)) {
        std::clearerr(file_);
        return false;
    }
    endRead_ = static_cast<LONG>(n);
    return true;
}

bool RiffReader::setNext(LONG index)
{
    if (index < 0 || index > endRead_) return false;
    next_ = index;
    return true;
}

LONG RiffReader::read(void* destination, LONG count)
{
    if (file_ == nullptr || count < 0) return -1;
    char* out = static_cast<char*>(destination);
    LONG done = 0;
    while (done < count) {
        if (next_ == endRead_) {
            // Continues right after the buffered bytes. A fill that succeeds with no bytes is the
            // end of the file, and the count copied so far is returned; a failed fill returns -1
            // even if some bytes were already copied.
            if (!fillAt(bufferOffset_ + endRead_)) return -1;
            if (endRead_ == 0) break;
        }
        LONG n = std::min(count - done, endRead_ - next_);
        std::memcpy(out + done, buffer_.data() + next_, static_cast<size_t>(n));
        next_ += n;
        done += n;
    }
    return done;
}

LONG RiffReader::seek(LONG offset, int origin)
{
    if (file_ == nullptr) return -1;
    std::int64_t base = 0;
    if (origin == SEEK_CUR) {
        base = position();
    } else if (origin == SEEK_END) {
        if (std::fseek(file_, 0, SEEK_END) != 0) return -1;
        base = std::ftell(file_);
        if (base < 0) return -1;
    } else if (origin != SEEK_SET) {
        return -1;
    }
    // Added in 64 bits, so that a position near the LONG limit plus an offset is rejected rather
    // than wrapped.
    std::int64_t target = base + offset;
    if (target < 0 || target > kLimit) return -1;
    auto t = static_cast<LONG>(target);
    // The end of the buffered range counts as inside. With bufferOffset_ 4096 and endRead_ 1024,
    // target 5000 sets next_ to 904, and 5120 sets it to 1024, where the next read refills.
    if (t >= bufferOffset_ && t <= bufferOffset_ + endRead_) {
        next_ = t - bufferOffset_;
    } else {
        // The buffer is refilled from the new position by the next read.
        bufferOffset_ = t;
        next_ = 0;
        endRead_ = 0;
    }
    return t;
}

bool RiffReader::readExact(void* destination, LONG count) { return read(destination, count) == count; }

bool RiffReader::descend(Chunk& found, const Chunk* parent, Find mode, const Chunk& want)
{
    std::int64_t end = kLimit;
    // The parent's size counts from dataOffset, which for RIFF and LIST includes the form type, so
    // the sum is the end of its data. 64 bits keep a huge size from wrapping.
    if (parent != nullptr) end = std::min<std::int64_t>(end, std::int64_t{parent->dataOffset} + parent->size);
    for (;;) {
        std::int64_t start = position();
        if (start + 8 > end) return false;
        BYTE header[8];
        if (!readExact(header, 8)) return false;
        Chunk c;
        c.id = littleEndian(header);
        c.size = littleEndian(header + 4);
        c.dataOffset = static_cast<DWORD>(start + 8);
        bool hasForm = c.id == kRiff || c.id == kList;
        if (hasForm) {
            BYTE form[4];
            if (!readExact(form, 4)) return false;
            c.formType = littleEndian(form);
        }
        bool match = false;
        switch (mode) {
        case Find::Next:
            match = true;
            break;
        case Find::Chunk:
            match = c.id == want.id;
            break;
        case Find::Riff:
            match = c.id == kRiff && c.formType == want.formType;
            break;
        case Find::List:
            match = c.id == kList && c.formType == want.formType;
            break;
        }
        if (match) {
            found = c;
            return true;
        }
        // Skipping counts from dataOffset, not from the current position, as the form type may
        // have been read already. A chunk at 12 with size 5 has its data at 20 and its successor
        // at 20 + 5 + 1 = 26. Skipped lists are not searched inside.
        std::int64_t after = std::int64_t{c.dataOffset} + c.size + (c.size & 1);
        if (after > end || seek(static_cast<LONG>(after), SEEK_SET) < 0) return false;
    }
}

bool RiffReader::ascend(const Chunk& chunk)
{
    std::int64_t after = std::int64_t{chunk.dataOffset} + chunk.size + (chunk.size & 1);
    if (after > kLimit) return false;
    return seek(static_cast<LONG>(after), SEEK_SET) >= 0;
}

}  // namespace platform
