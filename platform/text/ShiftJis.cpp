/*
 * Converts text between code page 932 and UTF-8 and cuts code-page-932 strings and paths without
 * splitting a two-byte character. The conversions share one iconv loop that pure ASCII text
 * bypasses. The scanning functions step over a lead byte together with its trail byte, because a
 * trail byte can have the value of a backslash.
 */
#include "platform/ShiftJis.h"

#include "platform/FileServices.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>
#include <unordered_map>

namespace platform {
namespace {

// Converts with iconv, replacing each byte that does not convert with '?'.
std::string convert(const char* to, const char* from, std::string_view input)
{
    iconv_t cd = iconv_open(to, from);
    // Without a converter the text is passed on unconverted.
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(input);
    std::string out;
    out.reserve(input.size() * 3 / 2 + 4);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char buffer[512];
    while (inLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        size_t r = iconv(cd, &in, &inLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<size_t>(dst - buffer));
        if (r == static_cast<size_t>(-1)) {
            // The buffer is full but its content is already appended and in and inLeft have
            // advanced, so the loop just goes on with an empty buffer.
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL: skip one byte.
            out.push_back('?');
            // Skipping a byte guarantees progress. "A" followed by a lone lead byte 0x82 becomes
            // "A?".
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    iconv_close(cd);
    return out;
}

bool isAscii(std::string_view text)
{
    for (unsigned char c : text) {
        if (c >= 0x80) return false;
    }
    return true;
}

}  // namespace

std::string sjisToUtf8(std::string_view sjis)
{
    if (isAscii(sjis)) return std::string(sjis);
    return convert("UTF-8", "CP932", sjis);
}

std::string utf8ToSjis(std::string_view utf8)
{
    if (isAscii(utf8)) return std::string(utf8);
    return convert("CP932", "UTF-8", utf8);
}

}  // namespace platform

namespace platform {

// Gives the converted text as a C string that callers need not free. Entries are never removed, so
// a pointer stays good while the cache lives, and the same text gives the same pointer. The
// argument must not be null, as it becomes a std::string key.
const char* sjisText(const char* utf8)
{
    static std::mutex lock;
    static std::unordered_map<std::string, std::string> cache;  // nodes keep their address
    std::lock_guard<std::mutex> guard(lock);
    auto it = cache.find(utf8);
    if (it == cache.end()) it = cache.emplace(utf8, utf8ToSjis(utf8)).first;
    return it->second.c_str();
}

}  // namespace platform

namespace platform {

// Length in bytes of the longest start of the text that fits the limit in whole characters. The
// limit leaves no room for a terminator. For the bytes 41 82 A0 and limit 2 the result is 1, as
// the second character would end at 3.
size_t sjisFitLength(const char* text, size_t limit)
{
    if (text == nullptr) return 0;
    size_t length = 0;
    while (text[length] != '\0') {
        const bool lead = sjis::isCharacterLead(static_cast<unsigned char>(text[length]));
        // A lead byte right before the terminator counts as one byte, so the scan cannot step past
        // the end.
        size_t step = (lead && text[length + 1] != '\0') ? 2 : 1;
        if (length + step > limit) break;
        length += step;
    }
    return length;
}

}  // namespace platform

namespace sjis {

// In the bytes 43 3A 5C 95 5C the last 5C is the trail byte of 0x95, so the result is 2, not 4.
// Without a separator it is npos.
std::size_t lastSeparator(std::string_view path, Separators separators)
{
    std::size_t found = std::string_view::npos;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (isCharacterLead(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
            ++i;
        } else if (path[i] == '\\' || (path[i] == '/' && separators == Separators::BackslashOrSlash)) {
            found = i;
        }
    }
    return found;
}

// Keeps the separator, so a file name can be appended directly; fileNamePart returns the rest.
// Without a separator this part is empty and the name is the whole path.
std::string directoryPart(std::string_view path, Separators separators)
{
    std::size_t separator = lastSeparator(path, separators);
    return separator == std::string_view::npos ? std::string() : std::string(path.substr(0, separator + 1));
}

std::string fileNamePart(std::string_view path, Separators separators)
{
    std::size_t separator = lastSeparator(path, separators);
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

std::string programDirectory()
{
    char buffer[MAX_PATH + 1] = {};
    DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    // Keeps the length within the buffer. A length of 0 leads to an empty directory.
    if (length > MAX_PATH) length = MAX_PATH;
    std::string path(buffer, length);
    // A slash is never the trail byte of a two-byte character.
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return directoryPart(path);
}

}  // namespace sjis
