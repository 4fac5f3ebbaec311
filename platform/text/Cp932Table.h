// Code-page-932 character codes to Unicode, as the glyph functions take them:
// a one-byte character is its byte value, a two-byte one is lead << 8 | trail.
#pragma once

#include <cstdint>

namespace platform {

// The Unicode scalar of a code-page-932 code, or 0 when the code is not a
// character (a lone lead byte, an unassigned pair, a byte that does not
// convert). Code 0 is the NUL character and maps to U+0000: callers that need
// to tell it apart test the code first. The table is built once, on first use.
char32_t cp932ToUnicode(std::uint32_t code);

}  // namespace platform
