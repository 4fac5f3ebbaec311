// A whole file in one NUL-terminated memory block: loaded from disk, from a
// PackDat archive that stands for one of the file's parent directories, or
// borrowed from the caller's memory; read with line, field, block and byte
// readers; written whole; materialised as a temporary file that closing deletes.
#pragma once

#include <cstdio>
#include <string>

class DataFile {
public:
    // Results of open.
    enum OpenResult {
        OPEN_OK = 0,
        OPEN_CLOSE_FAILED = 1,
        OPEN_SIZE_FAILED = 2,
        OPEN_ALLOC_FAILED = 3,
        OPEN_NOT_FOUND = 4,
        OPEN_HANDLE_CLOSE_FAILED = 5,
        OPEN_BAD_MEMORY_NAME = 6,
    };
    // Results of readLine and readUntil (read uses 0, 1 and 2 for loaded).
    enum ReadResult { READ_OK = 0, READ_END = 1, READ_FULL = 2, READ_NOTHING_LOADED = 3 };

    static constexpr int kNameCapacity = 260;

    DataFile() = default;
    virtual ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    virtual char* data();
    virtual unsigned size();
    virtual int openStream(const char* path, const char* mode);
    virtual int close();
    virtual int deleteFile(const char* path);
    virtual int deleteFile(std::string path);
    virtual int writeText(std::string text);
    // Loads a file by name. A name that begins with '!' is an ordinary file name here.
    virtual int open(const char* name);
    virtual int materialize(bool force);
    virtual void rewind();
    virtual int readLine(char* destination, int capacity);
    virtual int readUntil(char* destination, char delimiter, int capacity);
    virtual int read(void* destination, unsigned count);
    virtual char readByte();
    virtual int writeFile(std::string path, const void* data, unsigned size);
    virtual int save(std::string path);

    int open(const std::string& name);
    // Borrows a block of the program's own memory named "!<address>,<size>"
    // (both hexadecimal); the caller keeps the block alive while it is open.
    // Only the program's own code calls this: names from scripts, saves and
    // archives go through open, where '!' has no meaning.
    int openMemory(const char* name);

    std::FILE* stream = nullptr;
    char name[kNameCapacity] = {};
    int foundInArchive = 0;
    int deleteOnClose = 0;
    int borrowed = 0;
    char* buffer = nullptr;
    unsigned contentSize = 0;
    char* cursor = nullptr;

    struct ArchiveLayout;

private:
    enum ArchiveSearch { ARCHIVE_FOUND, ARCHIVE_ABSENT, ARCHIVE_UNREADABLE };
    void setName(const char* text);
    int readDelimited(char* destination, int capacity, bool lineMode, char delimiter);
    int loadFromHandle(void* handle, unsigned readLength);
    // The archive walk; on success the handle is positioned at the entry's data.
    int findInArchives(const std::string& path, void** handle, unsigned* readLength);
    // Looks for the lower-cased base name among an archive's entries.
    ArchiveSearch searchEntries(void* archive, const ArchiveLayout& layout, int count, const std::string& base,
                                unsigned* readLength);
};
