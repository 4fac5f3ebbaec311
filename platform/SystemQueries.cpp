/*
 * Answers the version, memory, locale and screen questions of the Windows API. The version, memory
 * and locale queries first look for an injected record under one mutex and, without one, ask the
 * host through uname, MemoryFacts or the locale environment variables. The screen values sit
 * outside that mutex in two atomics and have fixed defaults instead of a host source. No setter
 * has to run before a query, and a later setter call changes the answers from then on.
 */
#include "platform/SystemQueries.h"

#include "platform/FaultRegistry.h"
#include "platform/facts/MemoryFacts.h"

#include <sys/utsname.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace platform::sysinfo {
namespace {

struct Injected {
    std::mutex lock;
    std::optional<OSVERSIONINFOEXA> version;
    std::optional<MEMORYSTATUSEX> memory;
    std::optional<LCID> systemLocale;
    std::optional<LCID> userLocale;
};

// Built on first use, so a setter called during another file's static initialisation still finds a
// constructed mutex.
Injected& injected()
{
    static Injected instance;
    return instance;
}

std::atomic<int> screenBits{32};
std::atomic<int> screenPlanes{1};

// If uname fails, the version numbers and the text stay zero and empty; only the size and the
// platform id are filled in.
OSVERSIONINFOEXA hostVersion()
{
    OSVERSIONINFOEXA v{};
    v.dwOSVersionInfoSize = sizeof v;
    v.dwPlatformId = VER_PLATFORM_HOST_LINUX;
    struct utsname u;
    if (::uname(&u) == 0) {
        unsigned major = 0, minor = 0, patch = 0;
        // Parsing stops at the first character that does not fit: "6.8.0-45-generic" gives 6, 8,
        // 0, while "6.8-rc1" gives 6, 8 and leaves patch at its initial 0.
        std::sscanf(u.release, "%u.%u.%u", &major, &minor, &patch);
        v.dwMajorVersion = major;
        v.dwMinorVersion = minor;
        v.dwBuildNumber = patch;
        std::string text = std::string(u.sysname) + " " + u.release;
        // At most 127 characters are copied, which leaves room for the terminator in the 128-byte
        // field.
        std::snprintf(v.szCSDVersion, sizeof v.szCSDVersion, "%.127s", text.c_str());
    }
    return v;
}

// Primary language id from a POSIX locale name such as "ja_JP.UTF-8".
LCID lcidFromLocaleName(const char* name)
{
    struct Entry {
        const char* code;
        LCID id;
    };
    // Several codes may share an id, as nb, nn and no do. The order of the entries does not
    // matter, since a code matches only as a whole.
    static const Entry table[] = {
        {"ar", 0x01}, {"bg", 0x02}, {"ca", 0x03}, {"zh", 0x04}, {"cs", 0x05}, {"da", 0x06}, {"de", 0x07},
        {"el", 0x08}, {"en", 0x09}, {"es", 0x0A}, {"fi", 0x0B}, {"fr", 0x0C}, {"he", 0x0D}, {"hu", 0x0E},
        {"is", 0x0F}, {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12}, {"nl", 0x13}, {"nb", 0x14}, {"nn", 0x14},
        {"no", 0x14}, {"pl", 0x15}, {"pt", 0x16}, {"ro", 0x18}, {"ru", 0x19}, {"hr", 0x1A}, {"sk", 0x1B},
        {"sq", 0x1C}, {"sv", 0x1D}, {"th", 0x1E}, {"tr", 0x1F}, {"ur", 0x20},
    };
    // An unset or empty name is treated as the C locale. The "C." prefix test catches forms such
    // as "C.UTF-8".
    if (name == nullptr || name[0] == '\0' || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 ||
        std::strncmp(name, "C.", 2) == 0) {
        return 0x0409;  // the C locale counts as US English
    }
    for (const Entry& e : table) {
        size_t n = std::strlen(e.code);
        // The character after the code must end the language part, otherwise "fil_PH" would be
        // taken for "fi".
        if (std::strncmp(name, e.code, n) == 0 && (name[n] == '\0' || name[n] == '_' || name[n] == '.' || name[n] == '@')) {
            // The territory is dropped, so "de_DE" and "de_AT" both give 0x0400 | 0x07 = 0x0407.
            return 0x0400 | e.id;  // SUBLANG_DEFAULT
        }
    }
    return 0x0400;  // LANG_NEUTRAL
}

// Follows the POSIX precedence, in which LC_ALL beats the category and the category beats LANG; an
// empty value counts as unset. The returned pointer refers to the environment's own storage, so
// use it before the environment changes.
const char* localeVariable(const char* category)
{
    for (const char* var : {"LC_ALL", category, "LANG"}) {
        const char* value = std::getenv(var);
        if (value != nullptr && value[0] != '\0') return value;
    }
    return nullptr;
}

}  // namespace

void setVersion(const std::optional<OSVERSIONINFOEXA>& record)
{
    std::lock_guard<std::mutex> guard(injected().lock);
    injected().version = record;
}

void setMemory(const std::optional<MEMORYSTATUSEX>& record)
{
    std::lock_guard<std::mutex> guard(injected().lock);
    injected().memory = record;
}

// Both values are replaced together under one lock. Passing nullopt for one of them clears an
// earlier injection instead of keeping it.
void setLocales(std::optional<LCID> system, std::optional<LCID> user)
{
    std::lock_guard<std::mutex> guard(injected().lock);
    injected().systemLocale = system;
    injected().userLocale = user;
}

void setScreenBitsPerPixel(int bits) { screenBits.store(bits); }

void setScreenColourPlanes(int planes) { screenPlanes.store(planes); }

// The service pack numbers stay 0, a null csd becomes an empty string and a text longer than 127
// characters is cut.
OSVERSIONINFOEXA makeVersion(DWORD platformId, DWORD major, DWORD minor, DWORD build, const char* csd,
                             BYTE productType, WORD suiteMask)
{
    OSVERSIONINFOEXA v{};
    v.dwOSVersionInfoSize = sizeof v;
    v.dwPlatformId = platformId;
    v.dwMajorVersion = major;
    v.dwMinorVersion = minor;
    v.dwBuildNumber = build;
    std::snprintf(v.szCSDVersion, sizeof v.szCSDVersion, "%s", csd != nullptr ? csd : "");
    v.wProductType = productType;
    v.wSuiteMask = suiteMask;
    return v;
}

}  // namespace platform::sysinfo

using namespace platform::sysinfo;

BOOL GetVersionExA(OSVERSIONINFOA* info)
{
    if (info == nullptr || platform::faults::hit("GetVersionExA")) return FALSE;
    // The caller's size tells which of the two structures the buffer holds, so it has to be read
    // before the copy overwrites it.
    DWORD size = info->dwOSVersionInfoSize;
    if (size != sizeof(OSVERSIONINFOA) && size != sizeof(OSVERSIONINFOEXA)) return FALSE;
    OSVERSIONINFOEXA v;
    {
        std::lock_guard<std::mutex> guard(injected().lock);
        v = injected().version ? *injected().version : hostVersion();
    }
    // The record carries its own size, so the caller's is put back first; a 148-byte caller gets
    // 148 back, not 156.
    v.dwOSVersionInfoSize = size;
    // OSVERSIONINFOA has the same layout as the start of OSVERSIONINFOEXA, so copying 148 bytes
    // fills the short form completely without writing past its end.
    std::memcpy(info, &v, size);
    return TRUE;
}

BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status)
{
    if (status == nullptr || platform::faults::hit("GlobalMemoryStatusEx")) return FALSE;
    {
        std::lock_guard<std::mutex> guard(injected().lock);
        if (injected().memory) {
            *status = *injected().memory;
            // Set here so that an injected record need not carry a correct length.
            status->dwLength = sizeof *status;
            return TRUE;
        }
    }
    // Reached only without an injected record, and after the lock has been released.
    return platform::facts::facts<platform::facts::MemoryFacts>().status(status) ? TRUE : FALSE;
}

LCID GetSystemDefaultLCID()
{
    {
        std::lock_guard<std::mutex> guard(injected().lock);
        if (injected().systemLocale) return *injected().systemLocale;
    }
    // Only LANG is consulted here. With LANG=en_US and LC_ALL=ja_JP the system locale is 0x0409
    // while GetUserDefaultLCID returns 0x0411.
    return lcidFromLocaleName(std::getenv("LANG"));
}

LCID GetUserDefaultLCID()
{
    {
        std::lock_guard<std::mutex> guard(injected().lock);
        if (injected().userLocale) return *injected().userLocale;
    }
    return lcidFromLocaleName(localeVariable("LC_MESSAGES"));
}

// The device context is ignored, so each one reports the screen's values; an index other than the
// two handled gives 0.
int GetDeviceCaps(HDC /*dc*/, int index)
{
    switch (index) {
    case BITSPIXEL:
        return screenBits.load();
    case PLANES:
        return screenPlanes.load();
    default:
        return 0;
    }
}
