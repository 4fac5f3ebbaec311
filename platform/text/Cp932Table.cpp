/*
 * Answers code lookups from a table of 65536 entries that iconv fills on the first lookup that
 * needs it. Single bytes are converted first, then each pair of a lead byte and a possible trail
 * byte, and an entry that yields no character stays 0. After that a lookup is one array access
 * without a lock.
 */
#include "platform/text/Cp932Table.h"

#include "platform/ShiftJis.h"

#include <iconv.h>

#include <array>
#include <memory>
#include <mutex>

namespace platform {
namespace {

// All of code page 932 lies in the Basic Multilingual Plane: 16 bits a code.
using Table = std::array<char16_t, 65536>;

// Converts one character of one or two bytes; 0 when it is not exactly one character.
char16_t convertOne(iconv_t cd, const unsigned char* bytes, size_t count)
{
    // The bytes 0x82 0xA0 come out as 42 30 00 00 and are joined, lowest byte first, to 0x3042.
    char in[2] = {static_cast<char>(bytes[0]), count > 1 ? static_cast<char>(bytes[1]) : '\0'};
    char out[8];
    char* inPtr = in;
    size_t inLeft = count;
    char* outPtr = out;
    size_t outLeft = sizeof out;
    // Returns the shared descriptor to its initial state, so a failed earlier code cannot affect
    // this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // Exactly four output bytes means exactly one UTF-32 unit; input left over or a second
    // character counts as failure.
    if (r == static_cast<size_t>(-1) || inLeft != 0 || outPtr - out != 4) return 0;
    char32_t value = static_cast<char32_t>(static_cast<unsigned char>(out[0])) |
                     (static_cast<char32_t>(static_cast<unsigned char>(out[1])) << 8) |
                     (static_cast<char32_t>(static_cast<unsigned char>(out[2])) << 16) |
                     (static_cast<char32_t>(static_cast<unsigned char>(out[3])) << 24);
    return value > 0xFFFF ? 0 : static_cast<char16_t>(value);
}

const Table& table()
{
    // C++ runs this initialiser once even when several threads arrive together. The table is never
    // freed.
    static const Table* instance = [] {
        auto* t = new Table{};
        iconv_t cd = iconv_open("UTF-32LE", "CP932");
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            // Without the converter only ASCII is known.
            for (unsigned c = 1; c < 0x80; ++c) (*t)[c] = static_cast<char16_t>(c);
            return t;
        }
        for (unsigned b = 1; b < 0x100; ++b) {
            if (sjis::isCharacterLead(static_cast<unsigned char>(b))) continue;
            unsigned char one = static_cast<unsigned char>(b);
            (*t)[b] = convertOne(cd, &one, 1);
        }
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (!sjis::isCharacterLead(static_cast<unsigned char>(lead))) continue;
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                // 0x7F is not a trail byte in Shift-JIS.
                if (trail == 0x7F) continue;
                unsigned char two[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
                (*t)[(lead << 8) | trail] = convertOne(cd, two, 2);
            }
        }
        iconv_close(cd);
        return t;
    }();
    return *instance;
}

}  // namespace

char32_t cp932ToUnicode(std::uint32_t code)
{
    // These codes are answered without building the table; the upper check also keeps the index in
    // range.
    if (code == 0) return 0;
    if (code > 0xFFFF) return 0;
    return table()[code];
}

}  // namespace platform
