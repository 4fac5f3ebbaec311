// Version, memory, locale and screen queries. On Linux the answers describe
// the host truthfully; tests replace them with injected records.
#pragma once

#include "platform/WinTypes.h"

#include <optional>

constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
// The host is not Windows: the platform id the layer reports on Linux.
constexpr DWORD VER_PLATFORM_HOST_LINUX = 0x4C4E5800;

constexpr BYTE VER_NT_WORKSTATION = 1;
constexpr BYTE VER_NT_DOMAIN_CONTROLLER = 2;
constexpr BYTE VER_NT_SERVER = 3;
constexpr WORD VER_SUITE_ENTERPRISE = 0x0002;
constexpr WORD VER_SUITE_PERSONAL = 0x0200;

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOA) == 148);

struct OSVERSIONINFOEXA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
};
static_assert(sizeof(OSVERSIONINFOEXA) == 156);

// Takes an OSVERSIONINFOA (size 148) or OSVERSIONINFOEXA (size 156); other sizes fail.
BOOL GetVersionExA(OSVERSIONINFOA* info);

struct MEMORYSTATUSEX {
    DWORD dwLength;
    DWORD dwMemoryLoad;
    DWORDLONG ullTotalPhys;
    DWORDLONG ullAvailPhys;
    DWORDLONG ullTotalPageFile;
    DWORDLONG ullAvailPageFile;
    DWORDLONG ullTotalVirtual;
    DWORDLONG ullAvailVirtual;
    DWORDLONG ullAvailExtendedVirtual;
};
BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status);

LCID GetSystemDefaultLCID();
LCID GetUserDefaultLCID();

constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
// GetDC(nullptr) is the screen's context; a window's context draws on the
// window's surface (platform/WindowPainting.h) until it is released.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// BITSPIXEL and PLANES of the screen DC (null or GetDC(nullptr)).
int GetDeviceCaps(HDC dc, int index);

namespace platform::sysinfo {

// Injected answers for tests; nullopt returns to the host's own.
void setVersion(const std::optional<OSVERSIONINFOEXA>& record);
void setMemory(const std::optional<MEMORYSTATUSEX>& record);
void setLocales(std::optional<LCID> system, std::optional<LCID> user);
// The screen's colour depth as the display layer knows it (32 bits per pixel in
// one colour plane until told otherwise).
void setScreenBitsPerPixel(int bits);
void setScreenColourPlanes(int planes);

// A version record filled in one call, for tests.
OSVERSIONINFOEXA makeVersion(DWORD platformId, DWORD major, DWORD minor, DWORD build, const char* csd,
                             BYTE productType = 0, WORD suiteMask = 0);

}  // namespace platform::sysinfo
