// Conversions of UTF-16 text: to the program's code page (932, Shift-JIS)
// through iconv, and to and from the host's UTF-8.
#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <string_view>

// The program's code page: 932.
constexpr UINT CP_ACP = 0;

// Windows' conversion for CP_ACP and 932. wideLength -1 converts through the
// NUL (which is written too). With multiLength 0 it returns the bytes needed;
// otherwise the bytes written, or 0 when they do not fit (or the code page is
// another). Characters code page 932 lacks become defaultChar (or '?').
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* wide, int wideLength, LPSTR multi,
                        int multiLength, LPCSTR defaultChar, BOOL* usedDefaultChar);

namespace platform {

std::u16string utf8ToWide(std::string_view utf8);
std::string wideToUtf8(std::u16string_view wide);

}  // namespace platform
