// The installed faces as fontconfig knows them, the table of Windows face
// names served by installed faces, and the choice of a face file for a
// logical font. Used by the font services, under their lock.
#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <vector>

namespace platform::fontcat {

// One face file of a family.
struct FaceFile {
    std::string file;
    int index = 0;
    int weight = 80;  // fontconfig weight (80 regular, 200 bold)
    int slant = 0;    // fontconfig slant (0 roman, 100 italic, 110 oblique)
    bool scalable = true;
};

struct Family {
    std::string name;                // first family name fontconfig gives (UTF-8)
    std::string displayName;         // the Japanese name when the family has one, else name
    std::vector<std::string> names;  // every name of the family
    bool japanese = false;           // covers Japanese text
    bool latin = false;              // covers Latin text
    bool fixedPitch = false;         // monospaced or dual-width
    bool serif = false;              // a Mincho or serif design, as far as the name tells
    bool enumerable = false;         // at least one face is to be enumerated
    std::vector<FaceFile> faces;
};

// What a logical font resolves to.
struct ResolvedFace {
    FaceFile face;
    std::string family;
    bool japanese = false;
    bool fixedPitch = false;
    bool serif = false;
    bool substituted = false;  // reached through the substitution table
    bool fellBack = false;     // chosen by a fontconfig match for an unknown name
};

// One line of an enumeration.
struct EnumEntry {
    std::string face;  // Shift-JIS, at most LF_FACESIZE - 1 bytes
    BYTE charSet = 0;
    bool japanese = false;
    bool vertical = false;  // the '@' form
    const Family* family = nullptr;
};

// Installed families, sorted by display name; built on first use and again
// after a font file was added.
const std::vector<Family>& families();

// The face for a Shift-JIS face name (a leading '@' ignored), a character
// set, a GDI weight, italic and pitch-and-family. False only when nothing at
// all is installed.
bool resolve(const char* faceName, BYTE charSet, int weight, bool italic, BYTE pitchAndFamily, ResolvedFace* out);

// The enumeration lines for a character set, limited to one face name when
// faceName is not empty.
std::vector<EnumEntry> enumerate(BYTE charSet, const char* faceName);

// Adds a font file (host path) to this process's faces; the number of faces
// added, 0 on failure.
int addFontFile(const std::string& hostPath, bool enumerable);

// fontconfig's weight for a GDI weight.
int fontconfigWeight(int gdiWeight);

}  // namespace platform::fontcat
