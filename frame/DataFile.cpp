/*
 * Brings a file's whole content into one block and hands it out through a cursor, whether it comes
 * from disk, an archive or borrowed memory. Opening by name tries the disk first and then the
 * archives; either way contentSize is set and a handle stands at the data before loadFromHandle
 * consumes it. openMemory merely points at the caller's block. The opening methods start with
 * close, which undoes the previous state according to stream, borrowed and deleteOnClose.
 * materialize turns loaded content into a path that other code can open.
 */
#include "frame/DataFile.h"

#include "frame/ShiftJisText.h"
#include "platform/FileServices.h"
#include "platform/KernelObject.h"
#include "platform/MessageBox.h"
#include "platform/ShiftJis.h"

#include <cinttypes>
#include <cstdint>
#include <cstring>

namespace {

}  // namespace

// An archive starts with 8 magic bytes and a 4-byte entry count, then the entries. An entry is the
// name field, the data's offset, its size and, with hasReadLength, the number of bytes to read.
struct DataFile::ArchiveLayout {
    const char* magic;
    unsigned entrySize;
    unsigned nameSize;
    bool hasReadLength;
};

namespace {

// entrySize is the name field plus two or three 4-byte numbers: 64 + 8 = 72, 64 + 12 = 76, 256 +
// 12 = 268. The entry buffer in searchEntries holds 268 bytes, so a larger layout needs a larger
// buffer there.
constexpr DataFile::ArchiveLayout kLayouts[] = {
    {"PackDat1", 72, 64, false},
    {"ViduDaz2", 76, 64, true},
    {"PackDat3", 268, 256, true},
};

std::uint32_t readLe32(const unsigned char* p)
{
    // Each byte is widened before its shift, because a top byte of 0x80 or more would not fit a
    // signed int. Bytes 10 01 00 00 (hexadecimal) give 0x110 = 272.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Reads exactly count bytes; a short read is a failed read.
bool readExactly(HANDLE handle, void* destination, DWORD count)
{
    DWORD got = 0;
    // ReadFile also succeeds at the end of a file with fewer bytes, hence the comparison of the
    // count.
    return ReadFile(handle, destination, count, &got, nullptr) && got == count;
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Position of the last '/' or '\' that is not the trail byte of a two-byte character.
size_t lastSeparator(const std::string& path)
{
    size_t found = std::string::npos;
    for (size_t i = 0; i < path.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        // A Shift-JIS trail byte can be 0x5C, the code of the backslash. In the bytes 'a', '\',
        // 0x95, 0x5C, 'b' the result is therefore 1, not 3.
        if (isLeadByte(c) && i + 1 < path.size()) {
            ++i;
            continue;
        }
        if (isSeparator(path[i])) found = i;
    }
    return found;
}

// ASCII A-Z lowered, leaving the trail bytes of two-byte characters alone.
std::string lowerAscii(const char* text, size_t length)
{
    std::string out(text, length);
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (isLeadByte(c) && i + 1 < out.size()) {
            ++i;
        } else if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

}  // namespace

DataFile::~DataFile()
{
    // The call resolves to this class's close even for a derived object, since the derived part is
    // already gone.
    close();
}

char* DataFile::data() { return buffer; }

unsigned DataFile::size() { return contentSize; }

void DataFile::setName(const char* text) { copyFixedName(name, text); }

int DataFile::openStream(const char* path, const char* mode)
{
    if (close() != 0) return 1;
    stream = platform::openFile(path, mode);
    if (stream == nullptr) {
        MessageBoxA(nullptr, platform::sjisText("ファイルのオープンに失敗しました。"), platform::sjisText("エラー"),
                    MB_ICONERROR);
    } else {
        setName(path);
    }
    return 0;
}

int DataFile::close()
{
    if (stream != nullptr) {
        // A failed stream close returns before the content and the name are touched; calling close
        // again then finds no stream and finishes the rest.
        std::FILE* closing = stream;
        // The stream is gone whether or not the close succeeded; forgetting it
        // keeps a second close from closing it again.
        stream = nullptr;
        if (platform::closeFile(closing) != 0) {
            MessageBoxA(nullptr, platform::sjisText("ファイルのクローズに失敗しました。"), platform::sjisText("エラー"),
                        MB_ICONERROR);
            return 1;
        }
    }
    // Borrowed memory belongs to the caller, so it is only forgotten; a block of our own goes back
    // to the allocator.
    if (borrowed) {
        buffer = nullptr;
        contentSize = 0;
        cursor = nullptr;
        borrowed = 0;
    } else if (buffer != nullptr) {
        platform::release(buffer);
        buffer = nullptr;
        contentSize = 0;
        cursor = nullptr;
    }
    // The deletion needs the name, so it comes before the name is wiped. The flag is dropped
    // first, so a failed deletion is not tried again.
    if (deleteOnClose) {
        deleteOnClose = 0;
        deleteFile(std::string(name));
    }
    foundInArchive = 0;
    std::memset(name, 0, sizeof name);
    return 0;
}

int DataFile::deleteFile(const char* path)
{
    return deleteFile(std::string(path != nullptr ? path : ""));
}

int DataFile::deleteFile(std::string path)
{
    // Returns -1 for an empty path (a null one arrives here as empty), 1 when the system refuses
    // and 0 on success. Success also empties the object's own name, whichever path was deleted.
    if (path.empty()) return -1;
    if (!DeleteFileA(path.c_str())) return 1;
    name[0] = '\0';
    return 0;
}

int DataFile::writeText(std::string text)
{
    if (stream == nullptr) return -1;
    // The text is passed as an argument and not as the format, so percent signs in it are written
    // literally. Output ends at the first NUL.
    if (std::fprintf(stream, "%s", text.c_str()) < 0) return 1;
    return 0;
}

int DataFile::open(const char* name) { return open(std::string(name != nullptr ? name : "")); }

int DataFile::openMemory(const char* memoryName)
{
    if (close() != 0) return OPEN_CLOSE_FAILED;
    setName(memoryName);
    std::uintptr_t address = 0;
    unsigned blockSize = 0;
    // "!1000,20" gives address 0x1000 and size 0x20 = 32 bytes. Both numbers must parse, or
    // nothing is borrowed and the name is emptied.
    if (memoryName == nullptr ||
        std::sscanf(memoryName, "!%" SCNxPTR ",%x", &address, &blockSize) != 2) {
        name[0] = '\0';
        return OPEN_BAD_MEMORY_NAME;
    }
    // No copy is made and no terminator is added: readers must rely on contentSize, not on a NUL
    // after the block.
    buffer = reinterpret_cast<char*>(address);
    contentSize = blockSize;
    cursor = buffer;
    borrowed = 1;
    return OPEN_OK;
}

int DataFile::open(const std::string& fileName)
{
    if (close() != 0) return OPEN_CLOSE_FAILED;
    setName(fileName.c_str());

    // A loose file wins over an archived one of the same name. Any failure to open it, not just
    // absence, leads to the archive search.
    HANDLE handle = CreateFileA(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    unsigned readLength = 0;
    if (handle != INVALID_HANDLE_VALUE) {
        DWORD fileSize = GetFileSize(handle, nullptr);
        if (fileSize == INVALID_FILE_SIZE) {
            contentSize = 0;
            CloseHandle(handle);
            return OPEN_SIZE_FAILED;
        }
        contentSize = fileSize;
        readLength = fileSize;
    } else {
        void* found = nullptr;
        int result = findInArchives(fileName, &found, &readLength);
        if (result != OPEN_OK) {
            // Not found anywhere: the object ends closed, without the name.
            close();
            return result;
        }
        handle = found;
    }
    return loadFromHandle(handle, readLength);
}

int DataFile::findInArchives(const std::string& path, void** handleOut, unsigned* readLength)
{
    // Entries are matched by the lower-cased base name alone; the directories in the path only
    // choose which archives are tried.
    size_t baseStart = lastSeparator(path);
    std::string base = path.substr(baseStart == std::string::npos ? 0 : baseStart + 1);
    base = lowerAscii(base.data(), base.size());

    std::string directory = path;
    // Each turn cuts one component and tries what is left as an archive. For "data\bgm\a.ogg"
    // these are "data\bgm.cab" and then "data.cab"; with no separator left the search ends.
    for (;;) {
        size_t separator = lastSeparator(directory);
        if (separator == std::string::npos || separator == 0) return OPEN_NOT_FOUND;
        directory.resize(separator);
        std::string archiveName = directory + ".cab";
        HANDLE archive = CreateFileA(archiveName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        if (archive == INVALID_HANDLE_VALUE) continue;

        char magic[8];
        const ArchiveLayout* layout = nullptr;
        if (readExactly(archive, magic, sizeof magic)) {
            for (const DataFile::ArchiveLayout& candidate : kLayouts) {
                if (std::memcmp(magic, candidate.magic, 8) == 0) layout = &candidate;
            }
        }
        // A file with an unknown magic or a truncated header does not count as an archive, and the
        // walk goes on upwards.
        unsigned char countBytes[4];
        if (layout == nullptr || !readExactly(archive, countBytes, sizeof countBytes)) {
            CloseHandle(archive);
            continue;
        }
        // The count is taken as signed, so 0xFFFFFFFF becomes -1 and is treated like an empty
        // archive, which ends the search.
        std::int32_t count = static_cast<std::int32_t>(readLe32(countBytes));
        if (count <= 0) {
            CloseHandle(archive);
            return OPEN_NOT_FOUND;
        }

        ArchiveSearch search = searchEntries(archive, *layout, count, base, readLength);
        if (search == ARCHIVE_FOUND) {
            *handleOut = archive;
            return OPEN_OK;
        }
        CloseHandle(archive);
        // The nearest readable archive is decisive: if it lacks the entry, archives further up are
        // not consulted.
        if (search == ARCHIVE_ABSENT) return OPEN_NOT_FOUND;
        // A failed read or seek: go on with the next directory up.
    }
}

DataFile::ArchiveSearch DataFile::searchEntries(void* archive, const ArchiveLayout& layout, int count,
                                                const std::string& base, unsigned* readLength)
{
    unsigned char entry[268];
    // Entries are read in sequence from just behind the 12-byte header, so the handle must arrive
    // there. With duplicate names the first one wins.
    for (int i = 0; i < count; ++i) {
        if (!readExactly(archive, entry, layout.entrySize)) return ARCHIVE_UNREADABLE;
        // The name field need not be terminated: it ends at the field's end.
        const char* entryName = reinterpret_cast<const char*>(entry);
        size_t nameLength = strnlen(entryName, layout.nameSize);
        if (lowerAscii(entryName, nameLength) != base) continue;

        const unsigned char* numbers = entry + layout.nameSize;
        std::uint32_t offset = readLe32(numbers);
        std::uint32_t entrySize = readLe32(numbers + 4);
        std::uint32_t length = layout.hasReadLength ? readLe32(numbers + 8) : entrySize;
        // A read length beyond the entry's size would overrun the content block.
        if (length > entrySize) length = entrySize;
        // With a high part supplied, the low part counts as unsigned, so offsets from 2 GB upwards
        // are not taken as negative moves.
        LONG high = 0;
        if (SetFilePointer(archive, static_cast<LONG>(offset), &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
            return ARCHIVE_UNREADABLE;
        }
        contentSize = entrySize;
        *readLength = length;
        foundInArchive = 1;
        return ARCHIVE_FOUND;
    }
    return ARCHIVE_ABSENT;
}

// Takes over the handle and closes it on every path. contentSize must already be set; readLength
// may be smaller but not larger.
int DataFile::loadFromHandle(void* handle, unsigned readLength)
{
    char* block = static_cast<char*>(platform::allocate(static_cast<size_t>(contentSize) + 1));
    if (block == nullptr) {
        CloseHandle(handle);
        return OPEN_ALLOC_FAILED;
    }
    buffer = block;
    // The extra byte keeps the content usable as a C string, even for an empty file, where no read
    // takes place.
    buffer[contentSize] = '\0';
    // With a size of 1000 and a read length of 600, bytes 600 to 999 become zero rather than
    // leftover memory.
    if (readLength < contentSize) std::memset(buffer + readLength, 0, contentSize - readLength);
    if (readLength > 0 && !readExactly(handle, buffer, readLength)) {
        close();
        CloseHandle(handle);
        return OPEN_NOT_FOUND;
    }
    if (!CloseHandle(handle)) {
        close();
        return OPEN_HANDLE_CLOSE_FAILED;
    }
    cursor = buffer;
    return OPEN_OK;
}

int DataFile::materialize(bool force)
{
    if (buffer == nullptr && !force) return 1;
    // On success name holds a path that can be opened. Here that is the original path, saved
    // around close because close wipes it; the content is unloaded.
    if (!foundInArchive && !borrowed && !force) {
        // The file itself can be opened by its path.
        char kept[kNameCapacity];
        std::memcpy(kept, name, sizeof kept);
        close();
        std::memcpy(name, kept, sizeof name);
        return 0;
    }
    char directory[kNameCapacity];
    char tempPath[kNameCapacity];
    DWORD length = GetTempPathA(sizeof directory, directory);
    // A result as large as the buffer or larger is the size that would have been needed, not a
    // written path.
    if (length == 0 || length >= sizeof directory) return 2;
    // The zero argument makes the system pick a unique name and create the file, so a failed save
    // has a file to remove.
    if (GetTempFileNameA(directory, "APPTMP", 0, tempPath) == 0) return 2;
    if (save(std::string(tempPath)) != 0) {
        // Leave nothing behind: the content stays loaded under its own name.
        DeleteFileA(tempPath);
        return 2;
    }
    // close must come first: with the flag and the temporary name already set, it would delete the
    // file just written.
    close();
    deleteOnClose = 1;
    setName(tempPath);
    return 0;
}

void DataFile::rewind() { cursor = buffer; }

int DataFile::readDelimited(char* destination, int capacity, bool lineMode, char delimiter)
{
    if (buffer == nullptr) return READ_NOTHING_LOADED;
    char* end = buffer + contentSize;
    if (cursor == nullptr || cursor >= end) return READ_END;
    // One byte is reserved for the terminator. A capacity of 1 yields an empty text, and zero or
    // less leaves the destination untouched.
    if (capacity <= 1) {
        if (capacity == 1) destination[0] = '\0';
        return READ_FULL;
    }
    int copied = 0;
    for (;;) {
        if (cursor >= end) {
            destination[copied] = '\0';
            cursor = end;
            return READ_OK;
        }
        // In line mode only the pair CR LF ends a line; a lone CR or LF is copied as text. The
        // delimiter is consumed but not stored.
        if (lineMode ? (cursor[0] == '\r' && cursor + 1 < end && cursor[1] == '\n') : (cursor[0] == delimiter)) {
            destination[copied] = '\0';
            cursor += lineMode ? 2 : 1;
            return READ_OK;
        }
        // Tested after the delimiter, so "ab" before CR LF just fits a capacity of 3 and gives
        // READ_OK. For "abcd" the first call returns "ab" with READ_FULL and the next continues at
        // 'c'.
        if (copied == capacity - 1) {
            destination[copied] = '\0';
            return READ_FULL;
        }
        destination[copied++] = *cursor++;
    }
}

int DataFile::readLine(char* destination, int capacity)
{
    return readDelimited(destination, capacity, true, '\0');
}

int DataFile::readUntil(char* destination, char delimiter, int capacity)
{
    return readDelimited(destination, capacity, false, delimiter);
}

int DataFile::read(void* destination, unsigned count)
{
    if (buffer == nullptr) return 2;
    char* end = buffer + contentSize;
    if (cursor >= end) return 1;
    unsigned remaining = static_cast<unsigned>(end - cursor);
    // With 10 bytes left, a request for 10 returns 0, while one for 16 copies 10, zeroes 6 and
    // returns 1.
    if (count > remaining) {
        // Asked for more than is left: the rest is copied, the destination's
        // remainder zeroed, and the end reported.
        std::memcpy(destination, cursor, remaining);
        std::memset(static_cast<char*>(destination) + remaining, 0, count - remaining);
        cursor = end;
        return 1;
    }
    std::memcpy(destination, cursor, count);
    cursor += count;
    return 0;
}

char DataFile::readByte()
{
    if (buffer == nullptr) return 2;
    if (cursor >= buffer + contentSize) return 1;
    return *cursor++;
}

int DataFile::writeFile(std::string path, const void* bytes, unsigned count)
{
    return platform::replaceFileAtomically(path.c_str(), bytes, count);
}

int DataFile::save(std::string path) { return writeFile(path, data(), size()); }
