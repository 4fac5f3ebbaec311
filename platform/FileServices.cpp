/*
 * Carries out the Windows file and path calls on POSIX descriptors. A name goes through hostPath
 * before it reaches the host, and an opened descriptor travels as a heap FileObject whose pointer
 * is the HANDLE; calls that take a handle turn it back with fileObject. Failure shows in the
 * return value, and many failures also leave a code in a per-thread error variable.
 * replaceFileAtomically is built on the same WriteFile, FlushFileBuffers and CloseHandle, so
 * faults armed for those calls reach it too.
 */
#include "platform/FileServices.h"

#include "platform/FaultRegistry.h"
#include "platform/KernelObject.h"
#include "platform/ShiftJis.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace platform {
namespace {

// One value per thread, so a failure on one thread does not disturb another's GetLastError.
// CreateFileA resets it to 0 on success; the other calls here leave it alone when they succeed.
thread_local DWORD lastError = 0;

// Owns one descriptor; fd is -1 once it has been closed.
class FileObject : public KernelObject {
public:
    explicit FileObject(int fd) : fd(fd) {}
    ~FileObject() override
    {
        // After close() fd is -1, so the descriptor is not closed a second time. A second close
        // could hit an unrelated file that has since been given the same number.
        if (fd >= 0) ::close(fd);
    }
    bool close() override
    {
        int r = ::close(fd);
        // Cleared even when the close reports an error, because Linux gives up the descriptor
        // number in that case too.
        fd = -1;
        return r == 0;
    }
    int fd;
};

// The dynamic_cast gives null for a kernel object of another kind, so callers test the result
// before they touch fd.
FileObject* fileObject(HANDLE handle)
{
    return dynamic_cast<FileObject*>(kernelObject(handle));
}

bool exists(const std::string& path)
{
    struct stat st;
    // lstat does not follow links, so a dangling symbolic link counts as existing and its spelling
    // is kept.
    return ::lstat(path.c_str(), &st) == 0;
}

// Finds an entry of the directory whose name equals the component without regard to ASCII case.
bool findCaseInsensitive(const std::string& directory, const std::string& component, std::string& found)
{
    // An empty directory is the start of a relative path; opendir("") would fail, so "." stands in
    // for it.
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr) return false;
    bool ok = false;
    while (dirent* entry = ::readdir(dir)) {
        // If several entries differ only in case, the first one readdir delivers wins, and that
        // order is up to the file system.
        if (::strcasecmp(entry->d_name, component.c_str()) == 0) {
            found = entry->d_name;
            ok = true;
            break;
        }
    }
    ::closedir(dir);
    return ok;
}

// A missing file and a path that runs through a non-directory both become "file not found"; EROFS
// counts as denied access.
DWORD errnoToError(int e)
{
    switch (e) {
    case ENOENT:
    case ENOTDIR:
        return ERROR_FILE_NOT_FOUND;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    default:
        return 0x1F;  // ERROR_GEN_FAILURE
    }
}

// Must run on the Shift-JIS bytes, before the UTF-8 conversion: the second byte of a two-byte
// character can be 0x5C, the code of '\'. The pair 0x95 0x5C is copied whole, while a lone 0x5C
// becomes '/'.
std::string withSlashes(const char* name)
{
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p) {
        // A lead byte right before the terminator is copied alone; taking it as a pair would step
        // over the end of the string.
        if (isSjisLeadByte(*p) && p[1] != 0) {
            out.push_back(static_cast<char>(p[0]));
            out.push_back(static_cast<char>(p[1]));
            ++p;
        } else {
            out.push_back(*p == '\\' ? '/' : static_cast<char>(*p));
        }
    }
    return out;
}

}  // namespace

// With data/scp/A.TXT on disk, "Data\SCP\a.txt" first becomes "Data/SCP/a.txt". The walk then
// swaps each component for the entry found, building "data/", "data/scp/" and finally
// "data/scp/A.TXT".
std::string hostPath(const char* windowsName)
{
    if (windowsName == nullptr) return std::string();
    std::string path = sjisToUtf8(withSlashes(windowsName));
    // An exact spelling wins and saves the directory scans.
    if (path.empty() || exists(path)) return path;

    // Resolve component by component, matching case-insensitively where the exact
    // spelling is missing; the first component that matches nothing ends the walk.
    std::string resolved;
    size_t pos = 0;
    if (path[0] == '/') {
        resolved = "/";
        pos = 1;
    }
    // The bound includes path.size() so that a trailing slash is handled: for "data/" the last
    // round starts at 5, finds an empty component and ends with "data/" intact.
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        std::string component = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        std::string candidate = resolved + component;
        // Empty components (from doubled slashes), "." and ".." are passed through without a
        // search.
        if (!component.empty() && component != "." && component != ".." && !exists(candidate)) {
            std::string found;
            if (findCaseInsensitive(resolved, component, found)) {
                candidate = resolved + found;
            } else {
                // Nothing matches: keep the rest as given.
                resolved = candidate + (slash == std::string::npos ? "" : path.substr(slash));
                // This is the usual way out for a file yet to be created: its existing parents are
                // already matched, so "DATA\new.txt" becomes "data/new.txt" when only data exists.
                return resolved;
            }
        }
        if (slash == std::string::npos) {
            resolved = candidate;
            break;
        }
        resolved = candidate + "/";
        pos = slash + 1;
    }
    return resolved;
}

FILE* openFile(const char* windowsName, const char* mode)
{
    // errno is set as a real fopen failure would set it, since callers may read it.
    if (faults::hit("fopen")) {
        errno = EACCES;
        return nullptr;
    }
    std::string path = hostPath(windowsName);
    // A file without write permission is read-only as on Windows, where its
    // attribute refuses writing to every user (here root too).
    if (mode != nullptr && std::strpbrk(mode, "wa+") != nullptr) {
        struct stat st;
        // 0222 covers the write bits of owner, group and others: mode 0444 is refused, 0644 goes
        // on. A missing file fails stat and is left to fopen, which may create it.
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0) {
            errno = EACCES;
            return nullptr;
        }
    }
    return std::fopen(path.c_str(), mode);
}

int closeFile(FILE* stream)
{
    if (stream == nullptr) return EOF;
    // The stream is closed before the fault is asked, so an injected failure leaks nothing. After
    // EOF the caller must not use the stream again.
    int r = std::fclose(stream);
    if (faults::hit("fclose")) return EOF;
    return r;
}

// The old file stays in place until the rename, the last step that can fail. Empty data is valid
// and produces an empty file.
ReplaceResult replaceFileAtomically(const char* windowsName, const void* data, size_t size)
{
    if (windowsName == nullptr || windowsName[0] == '\0') return kCreateFailed;
    std::string target = hostPath(windowsName);
    size_t slash = target.rfind('/');
    // The temporary file must share the target's directory, because rename does not work across
    // file systems. "a.txt" gives ".", "/a.txt" gives "/", "data/a.txt" gives "data".
    std::string directory =
        slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : target.substr(0, slash));
    struct stat st;
    if (::stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return kCreateFailed;
    // A read-only target is not replaced, as on Windows.
    if (::stat(target.c_str(), &st) == 0 && (st.st_mode & 0222) == 0) return kCreateFailed;
    std::string temp = directory + "/.APPTMPXXXXXX";
    // mkostemp writes the chosen name back into temp, which the rename and unlink below depend on.
    // It creates the file with mode 0600, hence the fchmod later.
    int fd = faults::hit("CreateFileA") ? -1 : ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return kCreateFailed;
    FileObject* object = new FileObject(fd);
    HANDLE handle = object;
    ReplaceResult result = kReplaced;
    DWORD written = 0;
    // The comparison with the full size also catches a size that does not fit a DWORD: 0x100000005
    // is cut to 5, five bytes are written, and 5 != size reports kWriteFailed.
    if (!WriteFile(handle, data, static_cast<DWORD>(size), &written, nullptr) || written != size) {
        result = kWriteFailed;
    } else if (!FlushFileBuffers(handle)) {
        // The contents have to reach the disk before the rename makes them visible, or a crash
        // could leave the target name on an incomplete file.
        result = kWriteFailed;
    }
    if (result == kReplaced) {
        // Keep the permissions of an existing target; new files get 0666 less the umask.
        mode_t mode;
        if (::stat(target.c_str(), &st) == 0) {
            // The mask drops the file type bits and keeps the permission bits, including set-id
            // and sticky.
            mode = st.st_mode & 07777;
        } else {
            // The umask can be read only by setting it, so it is set to 0 and put straight back. A
            // mask of 022 gives 0666 & ~022 = 0644.
            mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        ::fchmod(object->fd, mode);
    }
    // CloseHandle stands first in the condition so that it runs after a failed write as well; the
    // second test keeps the earlier result from being overwritten.
    if (!CloseHandle(handle) && result == kReplaced) result = kCommitFailed;
    if (result == kReplaced && (faults::hit("MoveFileExA") || ::rename(temp.c_str(), target.c_str()) != 0)) {
        result = kCommitFailed;
    }
    if (result != kReplaced) {
        ::unlink(temp.c_str());
        return result;
    }
    // Syncing the directory makes the rename itself durable. Its outcome does not change the
    // result, since the new file is already in place.
    int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return kReplaced;
}

void* allocate(size_t size)
{
    if (faults::hit("allocate")) return nullptr;
    // malloc(0) may return null, so one byte is requested instead and null means failure alone.
    // Blocks go back through release.
    return std::malloc(size == 0 ? 1 : size);
}

void release(void* block) { std::free(block); }

}  // namespace platform

using platform::FileObject;

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD /*share*/, void* /*security*/, DWORD creation, DWORD /*flags*/,
                   HANDLE /*templateFile*/)
{
    // This fault point is shared with replaceFileAtomically, so arming it also affects the
    // creation of its temporary file.
    if (name == nullptr || platform::faults::hit("CreateFileA")) {
        platform::lastError = ERROR_ACCESS_DENIED;
        return INVALID_HANDLE_VALUE;
    }
    std::string path = platform::hostPath(name);
    int flags = O_CLOEXEC;
    bool read = (access & GENERIC_READ) != 0;
    bool write = (access & GENERIC_WRITE) != 0;
    // Without GENERIC_WRITE the file is opened for reading, even if neither access bit is given.
    flags |= (read && write) ? O_RDWR : (write ? O_WRONLY : O_RDONLY);
    switch (creation) {
    case CREATE_NEW:
        // O_EXCL makes an existing file fail with EEXIST, reported as ERROR_FILE_EXISTS.
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT | O_TRUNC;
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        flags |= O_TRUNC;
        break;
    // OPEN_EXISTING arrives here: with no creation flag, a missing file makes open fail.
    default:
        break;
    }
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        platform::lastError = platform::errnoToError(errno);
        return INVALID_HANDLE_VALUE;
    }
    struct stat st;
    // POSIX allows a directory to be opened for reading, so it is refused by hand as denied
    // access.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        platform::lastError = ERROR_ACCESS_DENIED;
        return INVALID_HANDLE_VALUE;
    }
    platform::lastError = 0;
    // The object now belongs to whoever holds the handle and lives until that handle is closed.
    return new FileObject(fd);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, void* /*overlapped*/)
{
    if (read != nullptr) *read = 0;
    FileObject* object = platform::fileObject(file);
    if (object == nullptr) {
        platform::lastError = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    long code = 0;
    if (platform::faults::hit("ReadFile", &code)) {
        // A code of 3 with toRead 10 delivers at most 3 bytes and still returns TRUE; code 0 looks
        // like the end of the file.
        if (code < 0) return FALSE;
        if (static_cast<DWORD>(code) < toRead) toRead = static_cast<DWORD>(code);
    }
    DWORD total = 0;
    char* out = static_cast<char*>(buffer);
    // The loop hides short reads by the host, so fewer bytes than asked for means end of file or a
    // fault. End of file returns TRUE with the smaller count.
    while (total < toRead) {
        ssize_t n = ::read(object->fd, out + total, toRead - total);
        if (n < 0) {
            // A signal interrupted the call before it moved data; the bytes gathered so far stay
            // and the read is repeated.
            if (errno == EINTR) continue;
            platform::lastError = platform::errnoToError(errno);
            if (read != nullptr) *read = total;
            return FALSE;
        }
        if (n == 0) break;
        total += static_cast<DWORD>(n);
    }
    if (read != nullptr) *read = total;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, void* /*overlapped*/)
{
    if (written != nullptr) *written = 0;
    FileObject* object = platform::fileObject(file);
    if (object == nullptr) {
        platform::lastError = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    long code = 0;
    bool failAfter = false;
    if (platform::faults::hit("WriteFile", &code)) {
        if (code < 0) return FALSE;
        // A short write: part of the data reaches the file, then the call fails.
        if (static_cast<DWORD>(code) < toWrite) toWrite = static_cast<DWORD>(code);
        // Unlike a capped read, a capped write ends in failure: code 4 with toWrite 10 puts 4
        // bytes in the file, sets written to 4 and returns FALSE.
        failAfter = true;
    }
    DWORD total = 0;
    const char* in = static_cast<const char*>(buffer);
    while (total < toWrite) {
        ssize_t n = ::write(object->fd, in + total, toWrite - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            platform::lastError = platform::errnoToError(errno);
            if (written != nullptr) *written = total;
            return FALSE;
        }
        total += static_cast<DWORD>(n);
    }
    if (written != nullptr) *written = total;
    return failAfter ? FALSE : TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD high)
{
    FileObject* object = platform::fileObject(file);
    struct stat st;
    if (object == nullptr || platform::faults::hit("GetFileSize") || ::fstat(object->fd, &st) != 0) {
        if (high != nullptr) *high = 0;
        return INVALID_FILE_SIZE;
    }
    std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    // The size is split into two halves: 0x100000005 bytes gives high 1 and returns 5.
    if (high != nullptr) *high = static_cast<DWORD>(size >> 32);
    return static_cast<DWORD>(size & 0xFFFFFFFF);
}

DWORD SetFilePointer(HANDLE file, LONG distance, LPLONG distanceHigh, DWORD method)
{
    FileObject* object = platform::fileObject(file);
    if (object == nullptr || platform::faults::hit("SetFilePointer")) return INVALID_SET_FILE_POINTER;
    // Without a high part the distance is signed, so -10 moves ten bytes back.
    off_t offset = distance;
    if (distanceHigh != nullptr) {
        // With a high part the low half is unsigned, and the DWORD casts stop its sign from
        // spreading into the upper bits. High 0 with distance -1 means 4294967295; high -1 with
        // distance -10 means -10.
        offset = static_cast<off_t>((static_cast<std::uint64_t>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                    static_cast<DWORD>(distance));
    }
    int whence = method == FILE_CURRENT ? SEEK_CUR : (method == FILE_END ? SEEK_END : SEEK_SET);
    off_t r = ::lseek(object->fd, offset, whence);
    if (r < 0) return INVALID_SET_FILE_POINTER;
    if (distanceHigh != nullptr) *distanceHigh = static_cast<LONG>(static_cast<std::uint64_t>(r) >> 32);
    return static_cast<DWORD>(static_cast<std::uint64_t>(r) & 0xFFFFFFFF);
}

BOOL FlushFileBuffers(HANDLE file)
{
    FileObject* object = platform::fileObject(file);
    if (object == nullptr || platform::faults::hit("FlushFileBuffers")) return FALSE;
    return ::fsync(object->fd) == 0 ? TRUE : FALSE;
}

BOOL DeleteFileA(LPCSTR name)
{
    if (name == nullptr || platform::faults::hit("DeleteFileA")) return FALSE;
    std::string path = platform::hostPath(name);
    struct stat st;
    // lstat looks at the name itself, so a link to a directory is removed as a link while a real
    // directory is refused.
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return FALSE;
    if (::unlink(path.c_str()) != 0) {
        platform::lastError = platform::errnoToError(errno);
        return FALSE;
    }
    return TRUE;
}

BOOL MoveFileExA(LPCSTR existing, LPCSTR target, DWORD flags)
{
    if (existing == nullptr || target == nullptr || platform::faults::hit("MoveFileExA")) return FALSE;
    std::string from = platform::hostPath(existing);
    std::string to = platform::hostPath(target);
    // rename replaces an existing target without asking, so the check has to come first.
    if ((flags & MOVEFILE_REPLACE_EXISTING) == 0) {
        struct stat st;
        if (::stat(to.c_str(), &st) == 0) {
            platform::lastError = ERROR_ALREADY_EXISTS;
            return FALSE;
        }
    }
    return ::rename(from.c_str(), to.c_str()) == 0 ? TRUE : FALSE;
}

DWORD GetFileAttributesA(LPCSTR name)
{
    if (name == nullptr) return INVALID_FILE_ATTRIBUTES;
    struct stat st;
    if (::stat(platform::hostPath(name).c_str(), &st) != 0) return INVALID_FILE_ATTRIBUTES;
    // Only the kind of entry is reported; permission bits do not enter into it.
    return S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

DWORD GetTempPathA(DWORD capacity, LPSTR buffer)
{
    if (platform::faults::hit("GetTempPathA")) return 0;
    const char* dir = std::getenv("TMPDIR");
    std::string path = (dir != nullptr && dir[0] == '/') ? dir : "/tmp";
    if (path.back() != '/') path.push_back('/');
    // When the buffer is missing or too small the result is the size needed, terminator included.
    // For "/tmp/" a capacity of 6 copies and returns 5, while a capacity of 5 copies nothing and
    // returns 6.
    if (path.size() + 1 > capacity || buffer == nullptr) return static_cast<DWORD>(path.size() + 1);
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}

UINT GetTempFileNameA(LPCSTR directory, LPCSTR prefix, UINT /*unique*/, LPSTR name)
{
    if (directory == nullptr || name == nullptr || platform::faults::hit("GetTempFileNameA")) return 0;
    std::string path = platform::hostPath(directory);
    if (!path.empty() && path.back() != '/') path.push_back('/');
    path += prefix != nullptr ? prefix : "";
    path += "XXXXXX";
    // The caller's name buffer is taken to hold MAX_PATH bytes; a longer result fails before any
    // file is created.
    if (path.size() + 1 > MAX_PATH) return 0;
    // The file is created to reserve the name and stays behind, empty, for the caller to open or
    // delete.
    int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) return 0;
    ::close(fd);
    std::memcpy(name, path.c_str(), path.size() + 1);
    return 1;
}

DWORD GetModuleFileNameA(HMODULE /*module*/, LPSTR buffer, DWORD capacity)
{
    char path[PATH_MAX];
    // readlink adds no terminator, so one byte is held back for it.
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0 || buffer == nullptr || capacity == 0) return 0;
    path[n] = 0;
    std::string sjis = platform::utf8ToSjis(path);
    DWORD length = static_cast<DWORD>(sjis.size());
    // A longer path is cut to leave room for the terminator: capacity 8 yields at most 7 bytes.
    if (length >= capacity) length = capacity - 1;
    std::memcpy(buffer, sjis.data(), length);
    buffer[length] = 0;
    return length;
}

DWORD GetCurrentDirectoryA(DWORD capacity, LPSTR buffer)
{
    char path[PATH_MAX];
    if (::getcwd(path, sizeof path) == nullptr) return 0;
    std::string sjis = platform::utf8ToSjis(path);
    // Follows the same size convention as GetTempPathA.
    if (sjis.size() + 1 > capacity || buffer == nullptr) return static_cast<DWORD>(sjis.size() + 1);
    std::memcpy(buffer, sjis.c_str(), sjis.size() + 1);
    return static_cast<DWORD>(sjis.size());
}

BOOL SetCurrentDirectoryA(LPCSTR path)
{
    if (path == nullptr) return FALSE;
    // The working directory belongs to the whole process, so relative names on all threads resolve
    // against the new one afterwards.
    return ::chdir(platform::hostPath(path).c_str()) == 0 ? TRUE : FALSE;
}

DWORD GetLastError() { return platform::lastError; }
void SetLastError(DWORD error) { platform::lastError = error; }
