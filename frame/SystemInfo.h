// Facts about the PC: colour depth, memory, operating system and languages,
// and the shared OS-name, language-name and format-name routines.
#pragma once

#include "platform/D3DFormat.h"

#include <cstdint>

// Codes of the operating systems the OS-name routine tells apart.
enum OsCode {
    OS_UNKNOWN = 0,
    OS_WIN95 = 1,
    OS_WIN95_OSR = 2,
    OS_WIN95_OSR2 = 3,
    OS_WIN95_OSR25 = 4,
    OS_WIN98 = 10,
    OS_WIN98_SE = 20,
    OS_WINME = 30,
    OS_WIN9X = 40,
    OS_WINNT = 100,
    OS_WIN2000 = 200,
    OS_WIN2000_PROFESSIONAL = 300,
    OS_WIN2000_SERVER = 400,
    OS_WIN2000_ADVANCED_SERVER = 500,
    OS_NET_SERVER = 600,
    OS_NET_ENTERPRISE_SERVER = 700,
    OS_SERVER_2003 = 800,
    OS_WINXP_HOME = 1000,
    OS_WINXP_PROFESSIONAL = 2000,
    OS_LATER_NT = 9000,
};

class SystemInfo {
public:
    static constexpr int kTextCapacity = 64;

    // Fills every field; the record is zeroed first.
    void gather();
    // Clears the text area (the game's record owns no heap data).
    void release();

    // Writes the OS display name and version string (64-byte buffers each) and
    // returns the OS code. For a platform it does not know, the name is left as it was.
    static int osName(char* name, char* version);
    // The language name of the system (which 0) or user (which 1) default locale.
    static void languageName(char* destination, int which);
    // The format's name in a static 16-byte buffer shared by all callers (empty
    // for a code it does not know); also copied to copy when given.
    static const char* formatName(D3DFORMAT format, char* copy);

    int colourDepth = 0;
    // Memory figures in bytes, 64-bit so that large machines show their real size.
    std::uint64_t totalPhysical = 0;
    std::uint64_t totalVirtual = 0;
    std::uint64_t totalPageFile = 0;
    std::uint64_t availablePhysical = 0;
    std::uint64_t availableVirtual = 0;
    std::uint64_t availablePageFile = 0;
    int osCode = 0;
    char osDisplayName[kTextCapacity] = {};
    char osVersion[kTextCapacity] = {};
    char systemLanguage[kTextCapacity] = {};
    char userLanguage[kTextCapacity] = {};
};
