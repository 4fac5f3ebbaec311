/*
 * Feeds chosen Windows versions, locales, memory sizes and screen values to the platform layer and
 * checks the texts and numbers SystemInfo derives from them. The functions osName, languageName
 * and formatName are tested by themselves, mostly with tables. Later tests call gather, which
 * fills the fields of an object, and release, after which the texts checked here are empty.
 * Settings go in before the call that reads them, and the last test sets none, so it sees the
 * host's own answers.
 */
#include "frame/SystemInfo.h"

#include "platform/ShiftJis.h"
#include "platform/SystemQueries.h"
#include "tests/support/PlatformFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using platform::sysinfo::makeVersion;

class SystemInfoTest : public testsupport::PlatformFixture {};

struct OsCase {
    OSVERSIONINFOEXA version;
    int code;
    const char* name;  // UTF-8
    const char* versionText;
};

TEST_F(SystemInfoTest, OsNameTable)
{
    constexpr DWORD W9X = VER_PLATFORM_WIN32_WINDOWS;
    constexpr DWORD NT = VER_PLATFORM_WIN32_NT;
    // The version text is major, minor padded to two digits, and build. Windows 9x can carry the
    // version in the high word of the build: of 0x040A08AE the low word 0x08AE, 2222, is expected.
    // The service pack text is appended to NT names, while on Windows 95 its letter picks the
    // edition: " B " turns 4.0 into code 3.
    const OsCase cases[] = {
        {makeVersion(W9X, 4, 0, 950, ""), 1, "Windows95", "4.00.950"},
        {makeVersion(W9X, 4, 0, 950, " A "), 2, "Windows95OSR", "4.00.950"},
        {makeVersion(W9X, 4, 0, 1111, " B "), 3, "Windows95OSR2", "4.00.1111"},
        {makeVersion(W9X, 4, 0, 1212, " C "), 4, "Windows95OSR2.5", "4.00.1212"},
        {makeVersion(W9X, 4, 10, 1998, ""), 10, "Windows98", "4.10.1998"},
        {makeVersion(W9X, 4, 10, 0x040A08AE, " A "), 20, "Windows98 SecondEdision", "4.10.2222"},
        {makeVersion(W9X, 4, 90, 3000, " "), 30, "WindowsMe", "4.90.3000"},
        {makeVersion(W9X, 4, 50, 1, ""), 40, "Windows9x", "4.50.1"},
        {makeVersion(NT, 4, 0, 1381, "Service Pack 6"), 100, "WindowsNT 4 Service Pack 6", "4.00.1381"},
        {makeVersion(NT, 5, 0, 2195, "", VER_NT_DOMAIN_CONTROLLER), 200, "Windows2000", "5.00.2195"},
        {makeVersion(NT, 5, 0, 2195, "Service Pack 4", VER_NT_WORKSTATION), 300,
         "Windows2000 Professional Service Pack 4", "5.00.2195"},
        {makeVersion(NT, 5, 0, 2195, "Service Pack 3", VER_NT_SERVER), 400, "Windows2000 Server Service Pack 3",
         "5.00.2195"},
        {makeVersion(NT, 5, 0, 2195, "", VER_NT_SERVER, VER_SUITE_ENTERPRISE), 500, "Windows2000 Advanced Server",
         "5.00.2195"},
        {makeVersion(NT, 5, 1, 3000, "", VER_NT_SERVER), 600, "Windows 2002 .NET Server", "5.01.3000"},
        {makeVersion(NT, 5, 1, 3000, "", VER_NT_SERVER, VER_SUITE_ENTERPRISE), 700,
         "Windows 2002 .NET Enterprise Server", "5.01.3000"},
        {makeVersion(NT, 5, 2, 3790, "Service Pack 1"), 800, "Windows Server 2003 Service Pack 1", "5.02.3790"},
        {makeVersion(NT, 5, 1, 2600, "", VER_NT_WORKSTATION, VER_SUITE_PERSONAL), 1000, "WindowsXP HomeEdition",
         "5.01.2600"},
        {makeVersion(NT, 5, 1, 2600, "Service Pack 2", VER_NT_WORKSTATION), 2000,
         "WindowsXP Professional Service Pack 2", "5.01.2600"},
        {makeVersion(NT, 5, 1, 2600, "", VER_NT_DOMAIN_CONTROLLER), 0, "WindowsXP", "5.01.2600"},
        {makeVersion(NT, 6, 1, 7601, "Service Pack 1"), 9000, "Windows2003/XP以降のNT系OS Service Pack 1",
         "6.01.7601"},
    };
    for (const OsCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform::sysinfo::setVersion(c.version);
        char name[64] = {};
        char version[64] = {};
        // Code 0 does not mean an empty name: a 5.1 domain controller gets 0 and still reads
        // WindowsXP.
        EXPECT_EQ(SystemInfo::osName(name, version), c.code);
        // osName writes Shift-JIS and the table is UTF-8. The 6.1 row has Japanese text, so a
        // comparison without conversion would fail there.
        EXPECT_EQ(platform::sjisToUtf8(name), c.name);
        EXPECT_STREQ(version, c.versionText);
    }
}

TEST_F(SystemInfoTest, UnknownPlatformLeavesTheNameAlone)
{
    platform::sysinfo::setVersion(makeVersion(VER_PLATFORM_HOST_LINUX, 6, 1, 0, "Linux 6.1.0"));
    // The buffer starts with a text of its own, so an untouched name can be told from an emptied
    // one. The version text is written all the same.
    char name[64] = "kept";
    char version[64] = {};
    EXPECT_EQ(SystemInfo::osName(name, version), 0);
    EXPECT_STREQ(name, "kept");
    EXPECT_STREQ(version, "6.01.0");
}

TEST_F(SystemInfoTest, LongServicePackTextIsCutToTheField)
{
    // 120 characters fit the 127 that szCSDVersion can hold, but not the 64-byte name: the 23
    // characters of "WindowsXP Professional " leave room for 40 of them and the terminator.
    std::string csd(120, 'S');
    platform::sysinfo::setVersion(makeVersion(VER_PLATFORM_WIN32_NT, 5, 1, 2600, csd.c_str(), VER_NT_WORKSTATION));
    char name[64 + 8];
    // The eight bytes beyond the field hold a marker, so a write that runs past the 64th byte
    // shows at name[64].
    std::memset(name, 'Z', sizeof name);
    char version[64];
    EXPECT_EQ(SystemInfo::osName(name, version), 2000);
    EXPECT_EQ(std::strlen(name), 63u);
    EXPECT_EQ(name[64], 'Z');
}

TEST_F(SystemInfoTest, LanguageNames)
{
    // The low ten bits of a locale identifier are the primary language, so 0x0409 and 0x0809 both
    // give 0x09, ENGLISH.
    const std::pair<LCID, const char*> cases[] = {
        {0x0411, "JAPANESE"}, {0x0409, "ENGLISH"}, {0x0809, "ENGLISH"}, {0x0420, "URDU"},
        {0x0427, "Unknown Language"}, {0x0417, "Unknown Language"}, {0x0000, "Unknown Language"},
    };
    for (const auto& [lcid, expected] : cases) {
        // Argument 0 asks for the system locale and 1 for the user's. The user's stays Japanese,
        // so a mix-up of the two shows in the other rows.
        platform::sysinfo::setLocales(lcid, 0x0411);
        char text[64];
        SystemInfo::languageName(text, 0);
        EXPECT_STREQ(text, expected) << lcid;
        SystemInfo::languageName(text, 1);
        EXPECT_STREQ(text, "JAPANESE");
    }
}

TEST_F(SystemInfoTest, FormatNames)
{
    char copy[16];
    EXPECT_STREQ(SystemInfo::formatName(D3DFMT_X8R8G8B8, copy), "X8R8G8B8");
    EXPECT_STREQ(copy, "X8R8G8B8");
    const std::pair<D3DFORMAT, const char*> cases[] = {
        {D3DFMT_UNKNOWN, "UNKNOWN"}, {D3DFMT_R8G8B8, "R8G8B8"}, {D3DFMT_A8R8G8B8, "A8R8G8B8"},
        {D3DFMT_R5G6B5, "R5G6B5"}, {D3DFMT_DXT1, "DXT1"}, {D3DFMT_DXT5, "DXT5"}, {D3DFMT_YUY2, "YUY2"},
        {D3DFMT_UYVY, "UYVY"}, {D3DFMT_D16_LOCKABLE, "D16_LOCKABLE"}, {D3DFMT_D24X4S4, "D24X4S4"},
        {D3DFMT_VERTEXDATA, "VERTEXDATA"}, {D3DFMT_INDEX32, "INDEX32"},
    };
    for (const auto& [format, expected] : cases) EXPECT_STREQ(SystemInfo::formatName(format, nullptr), expected);
    // An unknown code gives an empty name, not the previous one.
    EXPECT_STREQ(SystemInfo::formatName(D3DFMT_W11V11U10, copy), "");
    // copy still held X8R8G8B8 from the first call, so an empty string here means it was
    // overwritten.
    EXPECT_STREQ(copy, "");
    EXPECT_STREQ(SystemInfo::formatName(static_cast<D3DFORMAT>(12345), nullptr), "");
}

TEST_F(SystemInfoTest, GatherFillsEveryField)
{
    // The six sizes differ, so swapped fields show, and each is above 4 GB, so a value cut to 32
    // bits shows too.
    MEMORYSTATUSEX memory{};
    memory.ullTotalPhys = 16ull << 30;
    memory.ullAvailPhys = 9ull << 30;
    memory.ullTotalPageFile = 20ull << 30;
    memory.ullAvailPageFile = 12ull << 30;
    memory.ullTotalVirtual = 128ull << 40;
    memory.ullAvailVirtual = 100ull << 40;
    platform::sysinfo::setMemory(memory);
    platform::sysinfo::setVersion(
        makeVersion(VER_PLATFORM_WIN32_NT, 5, 1, 2600, "Service Pack 2", VER_NT_WORKSTATION));
    platform::sysinfo::setLocales(0x0411, 0x0409);
    SystemInfo info;
    info.gather();
    EXPECT_EQ(info.colourDepth, 32);
    EXPECT_EQ(info.totalPhysical, 16ull << 30);
    EXPECT_EQ(info.availablePhysical, 9ull << 30);
    EXPECT_EQ(info.totalPageFile, 20ull << 30);
    EXPECT_EQ(info.availablePageFile, 12ull << 30);
    EXPECT_EQ(info.totalVirtual, 128ull << 40);
    EXPECT_EQ(info.availableVirtual, 100ull << 40);
    EXPECT_EQ(info.osCode, 2000);
    EXPECT_STREQ(info.osDisplayName, "WindowsXP Professional Service Pack 2");
    EXPECT_STREQ(info.osVersion, "5.01.2600");
    EXPECT_STREQ(info.systemLanguage, "JAPANESE");
    EXPECT_STREQ(info.userLanguage, "ENGLISH");
    info.release();
    EXPECT_STREQ(info.osDisplayName, "");
    EXPECT_STREQ(info.userLanguage, "");
}

TEST_F(SystemInfoTest, ColourDepthIsBitsPerPixelTimesColourPlanes)
{
    // A planar 16-colour screen has one bit per pixel in four planes.
    const struct {
        // 8 bits in 2 planes must give 16, which neither number gives alone.
        int bits, planes, depth;
    } cases[] = {{32, 1, 32}, {1, 4, 4}, {8, 2, 16}, {16, 1, 16}};
    for (const auto& c : cases) {
        platform::sysinfo::setScreenBitsPerPixel(c.bits);
        platform::sysinfo::setScreenColourPlanes(c.planes);
        SystemInfo info;
        info.gather();
        EXPECT_EQ(info.colourDepth, c.depth) << c.bits << " bits, " << c.planes << " planes";
        info.release();
    }
}

TEST_F(SystemInfoTest, HostAnswersAreReal)
{
    SystemInfo info;
    info.gather();
    // The values depend on the machine, so the test checks relations instead of exact numbers.
    EXPECT_GT(info.totalPhysical, 0u);
    EXPECT_GE(info.totalPhysical, info.availablePhysical);
    EXPECT_NE(info.osVersion[0], '\0');
}

}  // namespace
