/*
 * Implements the Win32 file search on top of POSIX directories. FindFirstFileA splits the path at
 * its last separator, collects every matching entry at once into a FindObject and hands that out
 * as the handle; FindNextFileA then walks the stored list, and FindClose frees it. Names are
 * compared and returned in Shift-JIS, while the host file system is addressed with converted
 * paths. Files created or removed after the first call do not change a running search.
 */
#include "platform/FindFiles.h"

#include "platform/FaultRegistry.h"
#include "platform/FileServices.h"
#include "platform/KernelObject.h"
#include "platform/ShiftJis.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One result, with the values it keeps when the file cannot be examined: a normal file of size 0.
struct FoundEntry {
    std::string name;  // Shift-JIS
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    unsigned long long size = 0;
};

class FindObject : public platform::KernelObject {
public:
    std::vector<FoundEntry> entries;
    // Index of the entry the following FindNextFileA call returns.
    std::size_t next = 0;
};

// Length of the character that starts at text[i] (1 or 2; a lead byte at the
// end stands alone).
std::size_t charLength(const std::string& text, std::size_t i)
{
    return sjis::isCharacterLead(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameChar(const std::string& a, std::size_t i, std::size_t lenA, const std::string& b, std::size_t j,
              std::size_t lenB)
{
    // Characters of different length never match, and two-byte ones must agree in both bytes: a
    // trail byte can have the value of an ASCII letter, so folding its case would make different
    // characters equal.
    if (lenA != lenB) return false;
    if (lenA == 1) return lowerAscii(a[i]) == lowerAscii(b[j]);
    return a[i] == b[j] && a[i + 1] == b[j + 1];
}

// Wildcard match of a whole name, character by character ('*' any run, '?'
// one character), ASCII case ignored.
bool matches(const std::string& pattern, std::size_t p, const std::string& name, std::size_t n)
{
    while (p < pattern.size()) {
        if (pattern[p] == '*') {
            while (p < pattern.size() && pattern[p] == '*') ++p;
            // A trailing '*' also accepts an empty rest, so "a*" matches "a".
            if (p == pattern.size()) return true;
            // Tries the remaining pattern at each character start, the end of the name included.
            // For "*.txt" against "a.txt" it fails at 0 and succeeds at 1. The step of 1 at the
            // end only serves to leave the loop.
            for (std::size_t k = n; k <= name.size(); k += (k < name.size() ? charLength(name, k) : 1)) {
                if (matches(pattern, p, name, k)) return true;
            }
            return false;
        }
        if (n >= name.size()) return false;
        std::size_t lp = charLength(pattern, p);
        std::size_t ln = charLength(name, n);
        // '?' takes a whole character, so n advances by two bytes when the name has a two-byte one
        // there.
        if (!(pattern[p] == '?' && lp == 1) && !sameChar(pattern, p, lp, name, n, ln)) return false;
        p += lp;
        n += ln;
    }
    return n == name.size();
}

// Position just after the last separator ('\' or '/', never a trail byte), 0 when none.
std::size_t lastComponentStart(const std::string& path)
{
    std::size_t start = 0;
    // Steps by whole characters because the second byte of a Shift-JIS character can equal '\'.
    for (std::size_t i = 0; i < path.size(); i += charLength(path, i)) {
        if (path[i] == '\\' || path[i] == '/') start = i + 1;
    }
    return start;
}

FoundEntry describe(const std::string& hostFile, const std::string& sjisName)
{
    FoundEntry e;
    e.name = sjisName;
    struct stat st;
    // An entry whose stat fails, such as a dangling link, is still listed with the default values.
    if (::stat(hostFile.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) e.attributes = FILE_ATTRIBUTE_DIRECTORY;
        e.size = static_cast<unsigned long long>(st.st_size);
    }
    return e;
}

void fill(WIN32_FIND_DATAA* data, const FoundEntry& e)
{
    std::memset(data, 0, sizeof *data);
    data->dwFileAttributes = e.attributes;
    // The size is split into two 32-bit halves: 5 GiB (0x140000000) gives high 1 and low
    // 0x40000000.
    data->nFileSizeHigh = static_cast<DWORD>(e.size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(e.size & 0xFFFFFFFFu);
    // Longer names are cut to leave room for the terminating NUL.
    std::size_t n = e.name.size() < MAX_PATH - 1 ? e.name.size() : MAX_PATH - 1;
    std::memcpy(data->cFileName, e.name.data(), n);
    data->cFileName[n] = 0;
}

}  // namespace

HANDLE FindFirstFileA(LPCSTR fileName, WIN32_FIND_DATAA* findData)
{
    if (platform::faults::hit("FindFirstFileA") || fileName == nullptr || findData == nullptr) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const std::string path(fileName);
    const std::size_t start = lastComponentStart(path);
    const std::string directory = path.substr(0, start);
    const std::string pattern = path.substr(start);

    auto* find = new FindObject;
    if (pattern.empty()) {
        // A name that ends in a separator names no file.
    } else if (pattern.find_first_of("*?") == std::string::npos) {
        // A plain name: the host path resolves it (case-insensitively where needed).
        std::string host = platform::hostPath(fileName);
        struct stat st;
        if (::stat(host.c_str(), &st) == 0) {
            // The reported name comes from the resolved host path, not from the caller's spelling.
            std::size_t slash = host.find_last_of('/');
            std::string base = slash == std::string::npos ? host : host.substr(slash + 1);
            find->entries.push_back(describe(host, platform::utf8ToSjis(base)));
        }
    } else {
        std::string hostDirectory = directory.empty() ? std::string(".") : platform::hostPath(directory.c_str());
        // "*.*" matches names without a dot too.
        const std::string effective = pattern == "*.*" ? std::string("*") : pattern;
        // A directory that cannot be opened leaves the list empty and so ends as "file not found"
        // below.
        if (DIR* dir = ::opendir(hostDirectory.c_str())) {
            while (dirent* entry = ::readdir(dir)) {
                std::string sjis = platform::utf8ToSjis(entry->d_name);
                if (matches(effective, 0, sjis, 0)) {
                    find->entries.push_back(describe(hostDirectory + "/" + entry->d_name, sjis));
                }
            }
            ::closedir(dir);
        }
    }
    if (find->entries.empty()) {
        delete find;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    fill(findData, find->entries[0]);
    find->next = 1;
    // kernelObject() casts the handle straight back to KernelObject*, so the handle has to be made
    // from exactly that pointer type.
    return static_cast<platform::KernelObject*>(find);
}

BOOL FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* findData)
{
    // The cast gives null for a handle to another kind of object, such as a mutex.
    auto* find = dynamic_cast<FindObject*>(platform::kernelObject(handle));
    if (find == nullptr || findData == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The separate error code lets a caller tell the normal end of the list from a bad handle.
    if (find->next >= find->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    fill(findData, find->entries[find->next++]);
    return TRUE;
}

BOOL FindClose(HANDLE handle)
{
    // Checks the kind first, so that a handle of another kind is left open; CloseHandle then
    // deletes the FindObject.
    if (dynamic_cast<FindObject*>(platform::kernelObject(handle)) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return CloseHandle(handle);
}
