// GDI text services over FreeType and fontconfig: fonts, memory device
// contexts, text metrics, text extents, glyph bitmaps and font enumeration.
//
// Text, face names and character codes are Shift-JIS (code page 932) as the
// program passes them everywhere; a character code is a byte value or
// lead << 8 | trail. Face names that the program asks for and that are not
// installed here are served the way Windows' font substitution serves them:
// a table maps the Windows Japanese faces to installed faces (the IPA fonts),
// and any other unknown face falls back to the closest installed face for its
// character set. All calls may come from any thread; one lock guards them.
#pragma once

#include "platform/WinTypes.h"

#include <cstdint>
#include <string>

using HFONT = HGDIOBJ;

constexpr int LF_FACESIZE = 32;
constexpr int LF_FULLFACESIZE = 64;

// Character sets.
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE SHIFTJIS_CHARSET = 128;
constexpr BYTE OEM_CHARSET = 255;

// Weights.
constexpr int FW_DONTCARE = 0;
constexpr int FW_THIN = 100;
constexpr int FW_LIGHT = 300;
constexpr int FW_NORMAL = 400;
constexpr int FW_MEDIUM = 500;
constexpr int FW_SEMIBOLD = 600;
constexpr int FW_BOLD = 700;
constexpr int FW_HEAVY = 900;

// Precision, quality, pitch and family of a logical font.
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_STROKE_PRECIS = 3;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_STROKE_PRECIS = 2;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE CLEARTYPE_QUALITY = 5;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;

// tmPitchAndFamily bits (TMPF_FIXED_PITCH set means a variable-pitch font).
constexpr BYTE TMPF_FIXED_PITCH = 0x01;
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;
constexpr BYTE TMPF_DEVICE = 0x08;

// Font types passed to an enumeration callback.
constexpr DWORD RASTER_FONTTYPE = 0x0001;
constexpr DWORD DEVICE_FONTTYPE = 0x0002;
constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;

// ntmFlags.
constexpr DWORD NTM_ITALIC = 0x00000001;
constexpr DWORD NTM_BOLD = 0x00000020;
constexpr DWORD NTM_REGULAR = 0x00000040;

// Stock objects (the fonts among them).
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;

// GetGlyphOutlineA formats.
constexpr UINT GGO_METRICS = 0;
constexpr UINT GGO_BITMAP = 1;
constexpr UINT GGO_NATIVE = 2;
constexpr UINT GGO_BEZIER = 3;
constexpr UINT GGO_GRAY2_BITMAP = 4;
constexpr UINT GGO_GRAY4_BITMAP = 5;
constexpr UINT GGO_GRAY8_BITMAP = 6;
constexpr UINT GGO_GLYPH_INDEX = 0x0080;
constexpr UINT GGO_UNHINTED = 0x0100;
constexpr DWORD GDI_ERROR = 0xFFFFFFFF;

// AddFontResourceExA flags.
constexpr DWORD FR_PRIVATE = 0x10;
constexpr DWORD FR_NOT_ENUM = 0x20;

struct LOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
};
static_assert(sizeof(LOGFONTA) == 60);

struct ENUMLOGFONTEXA {
    LOGFONTA elfLogFont;
    BYTE elfFullName[LF_FULLFACESIZE];
    BYTE elfStyle[LF_FACESIZE];
    BYTE elfScript[LF_FACESIZE];
};

struct TEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
static_assert(sizeof(TEXTMETRICA) == 56);

// The text metrics an enumeration passes: TEXTMETRICA's fields, then four more.
struct NEWTEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    DWORD ntmFlags;
    UINT ntmSizeEM;
    UINT ntmCellHeight;
    UINT ntmAvgWidth;
};

struct FONTSIGNATURE {
    DWORD fsUsb[4];
    DWORD fsCsb[2];
};

struct NEWTEXTMETRICEXA {
    NEWTEXTMETRICA ntmTm;
    FONTSIGNATURE ntmFontSig;
};

// The callback receives an ENUMLOGFONTEXA and a NEWTEXTMETRICEXA through
// these pointers; returning 0 ends the enumeration.
using FONTENUMPROCA = int (*)(const LOGFONTA* logFont, const TEXTMETRICA* metrics, DWORD fontType, LPARAM data);

struct FIXED {
    WORD fract;
    SHORT value;
};

struct MAT2 {
    FIXED eM11;
    FIXED eM12;
    FIXED eM21;
    FIXED eM22;
};

struct GLYPHMETRICS {
    UINT gmBlackBoxX;
    UINT gmBlackBoxY;
    POINT gmptGlyphOrigin;
    SHORT gmCellIncX;
    SHORT gmCellIncY;
};

// A logical font. height > 0 asks for that cell height (ascent + descent),
// height < 0 for that character (em) height, 0 for the default of 16 pixels of
// cell; width > 0 asks for that average character width, 0 keeps the face's
// proportions. A weight of FW_SEMIBOLD or more on a face without a bold style,
// and italic on a face without an italic one, are simulated. The face name is
// Shift-JIS; a leading '@' (vertical writing) selects the same face, laid out
// horizontally. Escapement and orientation are not applied: text runs
// horizontally. Sizes are cut to 1024 pixels. Null when no face at all is
// installed (fault "CreateFontA").
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR faceName);
HFONT CreateFontIndirectA(const LOGFONTA* logFont);

// A memory device context; its font is SYSTEM_FONT until another is selected.
// The screen's context (GetDC(nullptr)) takes fonts and text calls as well.
// Null on fault "CreateCompatibleDC".
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// Selects a font into the context and returns the one it replaces; null for an
// unknown context or object.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Deletes a font or a brush (platform/GdiDrawing.h); FALSE for an unknown
// handle and for a font still selected into a context. Stock objects are
// never deleted (the call succeeds).
BOOL DeleteObject(HGDIOBJ object);
// The stock fonts and stock brushes (a brush is only a handle: the window
// class background); null for the other stock objects.
HGDIOBJ GetStockObject(int index);

// Metrics of the context's font (fault "GetTextMetricsA").
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
// The face name of the context's font as it was asked for; returns its length
// without the NUL (or the size needed with a null buffer), 0 on failure.
int GetTextFaceA(HDC dc, int capacity, LPSTR faceName);
// cx: the sum of the cell increments of the characters of the first `count`
// bytes; cy: the font's cell height. A byte pair that is no character and a
// lone lead byte at the end count 0 (fault "GetTextExtentPoint32A").
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size);

// The glyph of one character in the context's font. Formats: GGO_METRICS
// (metrics only, returns 1), GGO_GRAY8_BITMAP (levels 0..64), GGO_GRAY4_BITMAP
// (0..16), GGO_GRAY2_BITMAP (0..4), one byte a texel, and GGO_BITMAP (one bit a
// texel, most significant first); bitmap rows are padded to 4 bytes and run top
// to bottom over the black box. GGO_GLYPH_INDEX makes the code a glyph index.
// A null buffer or a size of 0 asks for the size only. A glyph without ink (a
// space) takes 0 bytes and reports a black box of 1 x 1; a caller reads no
// more than the returned size. gmptGlyphOrigin is the black box's top-left
// relative to the pen on the baseline (y upward); gmCellIncX the advance.
// GDI_ERROR for: no font, no metrics pointer or matrix, a matrix other than
// the identity, an unsupported format, a code that is no character of code
// page 932, a buffer smaller than the glyph, a glyph the face cannot render,
// and fault "GetGlyphOutlineA".
DWORD GetGlyphOutlineA(HDC dc, UINT code, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize, LPVOID buffer,
                       const MAT2* matrix);

// Calls the callback once for every face (and the '@' vertical form of every
// Japanese face) of the LOGFONT's character set: SHIFTJIS_CHARSET lists the
// installed faces that cover Japanese, ANSI_CHARSET those that cover Latin
// text, DEFAULT_CHARSET every face once with its own character set. A non-empty
// lfFaceName limits the list to that name. The Windows Japanese faces of the
// substitution table are listed, before the installed faces, exactly when the
// face they stand for is installed. Returns the last callback result (1 when
// the callback never ran).
int EnumFontFamiliesExA(HDC dc, LOGFONTA* logFont, FONTENUMPROCA callback, LPARAM data, DWORD flags);

// Makes a font file's faces available to this process (FR_PRIVATE); returns
// the number of faces added, 0 on failure. With FR_NOT_ENUM the faces can be
// created but are not enumerated.
int AddFontResourceExA(LPCSTR fileName, DWORD flags, void* reserved);

namespace platform::fonts {

// What a font handle resolved to.
struct FontDescription {
    std::string file;        // host path of the face file
    int faceIndex = 0;       // face within the file
    std::string family;      // family name of the face (UTF-8)
    std::string requested;   // face name the font was created with (Shift-JIS)
    bool substituted = false;  // the name went through the substitution table
    bool fellBack = false;     // the name was not found; a fontconfig match stood in
    double pixelsX = 0;        // horizontal and vertical scale in pixels per em
    double pixelsY = 0;
    bool syntheticBold = false;
    bool syntheticItalic = false;
};
bool describeFont(HFONT font, FontDescription* out);

// Live font objects (stock fonts excluded) and memory contexts.
int liveFonts();
int liveContexts();

// Glyph cache counters since the last reset, for tests and benchmarks.
struct GlyphCacheStatistics {
    long hits = 0;
    long misses = 0;
};
GlyphCacheStatistics glyphCacheStatistics();
void resetGlyphCacheStatistics();

}  // namespace platform::fonts
