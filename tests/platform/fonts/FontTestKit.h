// Helpers for the font tests: Shift-JIS literals, the identity matrix, a memory
// context with a font selected, and glyph fetching.
#pragma once

#include "platform/FontServices.h"
#include "platform/ShiftJis.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fonttest {

inline std::string sjis(const char* utf8) { return platform::utf8ToSjis(utf8); }

// The code GetGlyphOutlineA takes for the one character of a UTF-8 literal.
inline UINT code(const char* utf8)
{
    std::string s = sjis(utf8);
    if (s.size() == 1) return static_cast<unsigned char>(s[0]);
    return (static_cast<UINT>(static_cast<unsigned char>(s[0])) << 8) | static_cast<unsigned char>(s[1]);
}

inline const MAT2& identity()
{
    static const MAT2 m{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    return m;
}

inline HFONT makeFont(const char* faceUtf8, int height, int width = 0, int weight = FW_NORMAL,
                      DWORD charSet = SHIFTJIS_CHARSET)
{
    std::string face = sjis(faceUtf8);
    return CreateFontA(height, width, 0, 0, weight, FALSE, FALSE, FALSE, charSet, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
}

// A memory context that owns a font and selects it while it lives.
class FontContext {
public:
    explicit FontContext(HFONT font) : font_(font)
    {
        dc_ = CreateCompatibleDC(nullptr);
        if (dc_ != nullptr && font_ != nullptr) old_ = SelectObject(dc_, font_);
    }
    FontContext(const char* faceUtf8, int height, int width = 0, int weight = FW_NORMAL)
        : FontContext(makeFont(faceUtf8, height, width, weight))
    {
    }
    ~FontContext()
    {
        if (dc_ != nullptr) {
            if (old_ != nullptr) SelectObject(dc_, old_);
            DeleteDC(dc_);
        }
        if (font_ != nullptr) DeleteObject(font_);
    }
    FontContext(const FontContext&) = delete;
    FontContext& operator=(const FontContext&) = delete;

    HDC dc() const { return dc_; }
    HFONT font() const { return font_; }
    bool ok() const { return dc_ != nullptr && font_ != nullptr && old_ != nullptr; }

    TEXTMETRICA metrics() const
    {
        TEXTMETRICA tm{};
        GetTextMetricsA(dc_, &tm);
        return tm;
    }

    SIZE extent(const std::string& sjisText) const
    {
        SIZE size{-1, -1};
        GetTextExtentPoint32A(dc_, sjisText.c_str(), static_cast<int>(sjisText.size()), &size);
        return size;
    }

    GLYPHMETRICS glyphMetrics(UINT code, DWORD* result = nullptr) const
    {
        GLYPHMETRICS gm{};
        DWORD r = GetGlyphOutlineA(dc_, code, GGO_METRICS, &gm, 0, nullptr, &identity());
        if (result != nullptr) *result = r;
        return gm;
    }

    // The GGO_GRAY8_BITMAP bytes of a glyph, asked for in the two calls a caller makes.
    std::vector<std::uint8_t> gray8(UINT code, GLYPHMETRICS* gm, DWORD* result = nullptr) const
    {
        DWORD size = GetGlyphOutlineA(dc_, code, GGO_GRAY8_BITMAP, gm, 0, nullptr, &identity());
        if (result != nullptr) *result = size;
        if (size == GDI_ERROR) return {};
        std::vector<std::uint8_t> bytes(size);
        DWORD again = GetGlyphOutlineA(dc_, code, GGO_GRAY8_BITMAP, gm, size, bytes.data(), &identity());
        if (result != nullptr) *result = again;
        return bytes;
    }

private:
    HFONT font_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

}  // namespace fonttest
