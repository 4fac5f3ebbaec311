/*
 * Converts text between UTF-16, code page 932 and UTF-8 by running iconv over raw bytes. The three
 * public functions share one helper, which collects the output in a string and puts a replacement
 * in place of input that does not convert. They differ in what they do around it: the
 * Windows-style call adds argument checks, a size query and an all-or-nothing copy, while the two
 * platform functions return a new string, empty when iconv cannot open the conversion.
 */
#include "platform/WideText.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

namespace {

// The byte order is named because plain "UTF-16" lets iconv expect or write a byte order mark,
// which would end up in the text.
constexpr const char* kWideCode = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// Converts with iconv; each input unit that does not convert (a whole
// surrogate pair counting as one) becomes the replacement. False when iconv
// cannot convert between the two codes at all.
bool convert(const char* to, const char* from, const char* input, size_t inputBytes, size_t unit,
             const std::string& replacement, std::string* output, bool* replaced)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    char* in = const_cast<char*>(input);
    size_t inLeft = inputBytes;
    char buffer[256];
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        size_t r = iconv(cd, &in, &inLeft, &out, &outLeft);
        // iconv advances out and in past whatever it converted before stopping, so this output is
        // kept even when the call failed. After E2BIG the loop goes round again with an emptied
        // buffer.
        output->append(buffer, static_cast<size_t>(out - buffer));
        if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
        // EILSEQ or EINVAL: replace one character.
        size_t skip = unit;
        // A character outside the 16-bit range takes two units: D83D DE00 (U+1F600) has no code in
        // 932 and gives one '?' here, not two.
        if (unit == sizeof(char16_t) && inLeft >= 4) {
            char16_t first;
            std::memcpy(&first, in, sizeof first);
            if (isHighSurrogate(first)) skip = 4;
        }
        // Input cut off inside a character can leave fewer bytes than the skip; without the limit
        // inLeft, being unsigned, would wrap round.
        skip = std::min(skip, inLeft);
        in += skip;
        inLeft -= skip;
        output->append(replacement);
        if (replaced != nullptr) *replaced = true;
        // Puts the descriptor back in its initial shift state, so the failed character does not
        // affect the next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // A call without input makes iconv write out what it still holds and any closing shift
    // sequence.
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &out, &outLeft);
    output->append(buffer, static_cast<size_t>(out - buffer));
    iconv_close(cd);
    return true;
}

}  // namespace

int WideCharToMultiByte(UINT codePage, DWORD /*flags*/, const WCHAR* wide, int wideLength, LPSTR multi,
                        int multiLength, LPCSTR defaultChar, BOOL* usedDefaultChar)
{
    // Cleared before the checks, so a call that fails on its arguments still leaves a defined
    // FALSE.
    if (usedDefaultChar != nullptr) *usedDefaultChar = FALSE;
    if (wide == nullptr || wideLength < -1 || multiLength < 0) return 0;
    if (codePage != CP_ACP && codePage != 932) return 0;
    size_t length = 0;
    if (wideLength == -1) {
        while (wide[length] != 0) ++length;
        ++length;  // the NUL converts too
    } else {
        length = static_cast<size_t>(wideLength);
    }
    std::string converted;
    bool replaced = false;
    std::string replacement = defaultChar != nullptr && defaultChar[0] != '\0' ? std::string(defaultChar) : "?";
    if (!convert("CP932", kWideCode, reinterpret_cast<const char*>(wide), length * sizeof(WCHAR), sizeof(WCHAR),
                 replacement, &converted, &replaced)) {
        return 0;
    }
    if (usedDefaultChar != nullptr) *usedDefaultChar = replaced ? TRUE : FALSE;
    int needed = static_cast<int>(converted.size());
    // The size query comes before the null check, so multi may be null here. For U+3042 with
    // wideLength -1 the answer is 3: two bytes for the character and one for the NUL.
    if (multiLength == 0) return needed;
    // Nothing is written when the result does not fit; there is no partial copy.
    if (multi == nullptr || needed > multiLength) return 0;
    std::memcpy(multi, converted.data(), converted.size());
    return needed;
}

namespace platform {

std::u16string utf8ToWide(std::string_view utf8)
{
    // convert appends the replacement as raw bytes, so it must already be in the host's byte
    // order, the same as kWideCode.
    const char16_t replacementCharacter = u'\uFFFD';
    std::string replacement(reinterpret_cast<const char*>(&replacementCharacter), sizeof replacementCharacter);
    std::string bytes;
    if (!convert(kWideCode, "UTF-8", utf8.data(), utf8.size(), 1, replacement, &bytes, nullptr)) {
        return u"";
    }
    std::u16string out(bytes.size() / sizeof(char16_t), u'\0');
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(char16_t));
    return out;
}

std::string wideToUtf8(std::u16string_view wide)
{
    std::string out;
    // The replacement is U+FFFD encoded as UTF-8.
    if (!convert("UTF-8", kWideCode, reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(char16_t),
                 sizeof(char16_t), "\xEF\xBF\xBD", &out, nullptr)) {
        return "";
    }
    return out;
}

}  // namespace platform
