#include "platform/ShiftJis.h"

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
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL: skip one byte.
            out.push_back('?');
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

bool isSjisLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace platform

namespace platform {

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

size_t sjisFitLength(const char* text, size_t limit)
{
    if (text == nullptr) return 0;
    size_t length = 0;
    while (text[length] != '\0') {
        size_t step = (isSjisLeadByte(static_cast<unsigned char>(text[length])) && text[length + 1] != '\0') ? 2 : 1;
        if (length + step > limit) break;
        length += step;
    }
    return length;
}

}  // namespace platform
