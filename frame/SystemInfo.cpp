/*
 * Collects display, memory, system and language facts into one record and turns system codes into
 * readable names. The gather method resets the record, queries the screen and memory, then has the
 * static name routines write straight into its text fields. Those routines also work on a caller's
 * buffers, which must hold 64 bytes, because the text helpers cut at that size. The operating
 * system name is chosen by platform first, then by major and minor version.
 */
#include "frame/SystemInfo.h"

#include "frame/ShiftJisText.h"
#include "platform/ShiftJis.h"
#include "platform/SystemQueries.h"

#include <cstdio>
#include <cstring>

namespace {

// Copies text into a 64-byte field, cut without splitting a two-byte character.
void setText(char* destination, const char* text)
{
    // The limit of 63 bytes leaves room for the terminator.
    size_t cut = platform::sjisFitLength(text, SystemInfo::kTextCapacity - 1);
    std::memmove(destination, text, cut);
    destination[cut] = '\0';
}

void appendText(char* destination, const char* text)
{
    // Joined in a separate buffer because destination is both input and output. A name of up to 63
    // bytes plus a service pack text of up to 127 fits in the 256 bytes, so the cut to 64 is left
    // to setText.
    char joined[SystemInfo::kTextCapacity * 4];
    std::snprintf(joined, sizeof joined, "%s%s", destination, text);
    setText(destination, joined);
}

// The minor version picks the family, and the service text must match exactly, blanks included, to
// pick a release within it. Other service texts fall back to the plain family name and code.
int nineXName(const OSVERSIONINFOA& v, char* name)
{
    const char* csd = v.szCSDVersion;
    switch (v.dwMinorVersion) {
    case 0:
        setText(name, "Windows95");
        if (std::strcmp(csd, " A ") == 0) {
            appendText(name, "OSR");
            return OS_WIN95_OSR;
        }
        if (std::strcmp(csd, " B ") == 0) {
            appendText(name, "OSR2");
            return OS_WIN95_OSR2;
        }
        if (std::strcmp(csd, " C ") == 0) {
            appendText(name, "OSR2.5");
            return OS_WIN95_OSR25;
        }
        return OS_WIN95;
    case 10:
        if (std::strcmp(csd, " A ") == 0) {
            setText(name, "Windows98 SecondEdision");
            return OS_WIN98_SE;
        }
        setText(name, "Windows98");
        return OS_WIN98;
    case 90:
        setText(name, "WindowsMe");
        return OS_WINME;
    default:
        setText(name, "Windows9x");
        return OS_WIN9X;
    }
}

int ntFiveName(const OSVERSIONINFOA& v, char* name)
{
    // The shorter record in v lacks the product type and suite mask, so the version is asked for
    // again in the extended form. The record starts zeroed; if nothing is filled in, neither
    // workstation nor server holds.
    OSVERSIONINFOEXA ex{};
    ex.dwOSVersionInfoSize = sizeof ex;
    GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&ex));
    bool workstation = ex.wProductType == VER_NT_WORKSTATION;
    bool server = ex.wProductType == VER_NT_SERVER;
    bool enterprise = (ex.wSuiteMask & VER_SUITE_ENTERPRISE) != 0;
    bool personal = (ex.wSuiteMask & VER_SUITE_PERSONAL) != 0;
    switch (v.dwMinorVersion) {
    case 1:
        if (server) {
            // The suite bits only refine a product type that is already settled: enterprise is
            // consulted for servers, personal for workstations.
            setText(name, enterprise ? "Windows 2002 .NET Enterprise Server" : "Windows 2002 .NET Server");
            return enterprise ? OS_NET_ENTERPRISE_SERVER : OS_NET_SERVER;
        }
        setText(name, "WindowsXP");
        if (workstation) {
            appendText(name, personal ? " HomeEdition" : " Professional");
            return personal ? OS_WINXP_HOME : OS_WINXP_PROFESSIONAL;
        }
        return OS_UNKNOWN;
    case 2:
        setText(name, "Windows Server 2003");
        return OS_SERVER_2003;
    // Minor version 0 arrives here, as does any other that has no case above.
    default:
        setText(name, "Windows2000");
        if (workstation) {
            appendText(name, " Professional");
            return OS_WIN2000_PROFESSIONAL;
        }
        if (server) {
            appendText(name, enterprise ? " Advanced Server" : " Server");
            return enterprise ? OS_WIN2000_ADVANCED_SERVER : OS_WIN2000_SERVER;
        }
        return OS_WIN2000;
    }
}

}  // namespace

void SystemInfo::gather()
{
    *this = SystemInfo();
    // A null window asks for the whole screen's device context, which has to be handed back after
    // the query.
    HDC screen = GetDC(nullptr);
    // Bits per pixel are counted per plane, hence the product: 32 bits on 1 plane give 32.
    colourDepth = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);

    // Each figure from its own query, as the figures may move between calls.
    auto query = [] {
        MEMORYSTATUSEX m{};
        // The call requires the size to be set beforehand. The zeroed record means that a failed
        // query yields 0 for its figure.
        m.dwLength = sizeof m;
        GlobalMemoryStatusEx(&m);
        return m;
    };
    totalPhysical = query().ullTotalPhys;
    totalVirtual = query().ullTotalVirtual;
    totalPageFile = query().ullTotalPageFile;
    availablePhysical = query().ullAvailPhys;
    availableVirtual = query().ullAvailVirtual;
    availablePageFile = query().ullAvailPageFile;

    // The reset above matters here: for an unrecognised platform osName leaves the name alone, so
    // it stays empty.
    osCode = osName(osDisplayName, osVersion);
    languageName(systemLanguage, 0);
    languageName(userLanguage, 1);
}

// Only the four texts are wiped; the numbers and osCode keep their values.
void SystemInfo::release()
{
    std::memset(osDisplayName, 0, sizeof osDisplayName);
    std::memset(osVersion, 0, sizeof osVersion);
    std::memset(systemLanguage, 0, sizeof systemLanguage);
    std::memset(userLanguage, 0, sizeof userLanguage);
}

// Each platform branch writes the name and yields the code, and the version string is then
// formatted the same way for all of them. If the system query fails, the name is untouched, the
// version becomes empty and OS_UNKNOWN is returned.
int SystemInfo::osName(char* name, char* version)
{
    OSVERSIONINFOA v{};
    v.dwOSVersionInfoSize = sizeof v;
    if (!GetVersionExA(&v)) {
        if (version != nullptr) version[0] = '\0';
        return OS_UNKNOWN;
    }
    int code = OS_UNKNOWN;
    if (v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
        code = nineXName(v, name);
    } else if (v.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        if (v.dwMajorVersion <= 4) {
            char text[kTextCapacity];
            std::snprintf(text, sizeof text, "WindowsNT %u", static_cast<unsigned>(v.dwMajorVersion));
            setText(name, text);
            code = OS_WINNT;
        } else if (v.dwMajorVersion == 5) {
            code = ntFiveName(v, name);
        } else {
            setText(name, platform::sjisText("Windows2003/XP以降のNT系OS"));
            code = OS_LATER_NT;
        }
        // Only the NT branch adds the service pack to the name; on Windows 9x that field has
        // served to choose the release.
        if (v.szCSDVersion[0] != '\0') {
            appendText(name, " ");
            appendText(name, v.szCSDVersion);
        }
    }
    char text[kTextCapacity];
    // The minor version is padded to two digits, so 5.1 build 2600 becomes "5.01.2600". On Windows
    // 9x the high word of the build number repeats the version, so only the low word is kept.
    std::snprintf(text, sizeof text, "%u.%02u.%u", static_cast<unsigned>(v.dwMajorVersion),
                  static_cast<unsigned>(v.dwMinorVersion), static_cast<unsigned>(v.dwBuildNumber & 0xFFFF));
    setText(version, text);
    return code;
}

void SystemInfo::languageName(char* destination, int which)
{
    // The position is the primary language identifier, so entries must not be moved or removed; a
    // gap stays as nullptr.
    static const char* const names[] = {
        nullptr,     "ARABIC",    "BULGARIAN", "CATALAN",  "CHINESE",   "CZECH",      "DANISH",   "GERMAN",
        "GREEK",     "ENGLISH",   "SPANISH",   "FINNISH",  "FRENCH",    "HEBREW",     "HUNGARIAN", "ICELANDIC",
        "ITALIAN",   "JAPANESE",  "KOREAN",    "DUTCH",    "NORWEGIAN", "POLISH",     "PORTUGUESE", nullptr,
        "ROMANIAN",  "RUSSIAN",   nullptr,     "SLOVAK",   "ALBANIAN",  "SWEDISH",    "THAI",     "TURKISH",
        "URDU",
    };
    LCID locale = which == 0 ? GetSystemDefaultLCID() : GetUserDefaultLCID();
    // The low byte drops the regional part: 0x0411 gives 0x11 = 17, JAPANESE, and 0x0409 gives 9,
    // ENGLISH. Gaps and values past the table end as "Unknown Language".
    unsigned primary = locale & 0xFF;
    const char* text = primary < sizeof names / sizeof names[0] ? names[primary] : nullptr;
    setText(destination, text != nullptr ? text : "Unknown Language");
}

// The result lasts only until the next call, which overwrites the shared buffer. A caller that
// needs the name longer passes copy, with room for the longest name, 12 characters, and its
// terminator.
const char* SystemInfo::formatName(D3DFORMAT format, char* copy)
{
    static char shared[16];
    const char* text = "";
    switch (format) {
// One argument yields both the case label and the text, so the two cannot drift apart: P8 matches
// D3DFMT_P8 and gives "P8".
#define FORMAT_NAME(f) \
    case D3DFMT_##f: \
        text = #f; \
        break;
        FORMAT_NAME(UNKNOWN)
        FORMAT_NAME(R8G8B8)
        FORMAT_NAME(A8R8G8B8)
        FORMAT_NAME(X8R8G8B8)
        FORMAT_NAME(R5G6B5)
        FORMAT_NAME(X1R5G5B5)
        FORMAT_NAME(A1R5G5B5)
        FORMAT_NAME(A4R4G4B4)
        FORMAT_NAME(R3G3B2)
        FORMAT_NAME(A8)
        FORMAT_NAME(A8R3G3B2)
        FORMAT_NAME(X4R4G4B4)
        FORMAT_NAME(A2B10G10R10)
        FORMAT_NAME(G16R16)
        FORMAT_NAME(A8P8)
        FORMAT_NAME(P8)
        FORMAT_NAME(L8)
        FORMAT_NAME(A8L8)
        FORMAT_NAME(A4L4)
        FORMAT_NAME(V8U8)
        FORMAT_NAME(L6V5U5)
        FORMAT_NAME(X8L8V8U8)
        FORMAT_NAME(Q8W8V8U8)
        FORMAT_NAME(V16U16)
        FORMAT_NAME(A2W10V10U10)
        FORMAT_NAME(UYVY)
        FORMAT_NAME(YUY2)
        FORMAT_NAME(DXT1)
        FORMAT_NAME(DXT2)
        FORMAT_NAME(DXT3)
        FORMAT_NAME(DXT4)
        FORMAT_NAME(DXT5)
        FORMAT_NAME(D16_LOCKABLE)
        FORMAT_NAME(D32)
        FORMAT_NAME(D15S1)
        FORMAT_NAME(D24S8)
        FORMAT_NAME(D16)
        FORMAT_NAME(D24X8)
        FORMAT_NAME(D24X4S4)
        FORMAT_NAME(VERTEXDATA)
        FORMAT_NAME(INDEX16)
        FORMAT_NAME(INDEX32)
#undef FORMAT_NAME
    default:
        break;
    }
    std::snprintf(shared, sizeof shared, "%s", text);
    if (copy != nullptr) std::strcpy(copy, shared);
    return shared;
}
