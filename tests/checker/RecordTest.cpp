// The game's part of the record as the checker gathers it: the OS records,
// the languages, and the four memory figures read afresh in 64 bits.
#include "checker/SystemInfo.h"
#include "platform/ShiftJis.h"
#include "platform/SystemQueries.h"
#include "tests/checker/CheckerTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using platform::sysinfo::makeVersion;

class RecordTest : public checkertest::CheckerFixture {};

// The version is fed to the platform layer, and the other fields are what the record must then
// show. Code 0 with an empty name stands for a platform outside the table.
struct OsCase {
    const char* label;
    OSVERSIONINFOEXA version;
    int code;
    const char* name;  // UTF-8
    const char* versionText;
};

void PrintTo(const OsCase& c, std::ostream* os) { *os << c.label; }

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's own.
class OsRecordTest : public RecordTest, public ::testing::WithParamInterface<OsCase> {};

TEST_P(OsRecordTest, CodeNameAndVersion)
{
    const OsCase& c = GetParam();
    // Set before the record is made, because its constructor gathers the OS fields.
    platform::sysinfo::setVersion(c.version);
    checker::SystemInfo info;
    EXPECT_EQ(info.osCode, c.code);
    // The record holds Shift-JIS and the table UTF-8, which matters for the Japanese name in the
    // LaterNt row.
    EXPECT_EQ(platform::sjisToUtf8(info.osDisplayName), c.name);
    EXPECT_STREQ(info.osVersion, c.versionText);
    // The routine the check list asks afresh gives the same.
    char name[64] = {};
    char version[64] = {};
    EXPECT_EQ(checker::SystemInfo::osName(name, version), c.code);
    EXPECT_STREQ(name, info.osDisplayName);
}

// Version 4.0 belongs to both Windows 95 and NT 4, so the platform id has to tell codes 1 and 100
// apart.
constexpr DWORD W9X = VER_PLATFORM_WIN32_WINDOWS;
constexpr DWORD NT = VER_PLATFORM_WIN32_NT;

// The minor number is padded to two digits, so 5, 1, 2600 reads "5.01.2600". NT rows append the
// service pack to the name after a space, or nothing when it is empty, while the 9x rows leave " A
// " and " B " out. Product type parts 300 from 400, and the personal suite flag parts 1000 from
// 2000.
INSTANTIATE_TEST_SUITE_P(
    Table, OsRecordTest,
    ::testing::Values(
        OsCase{"Windows95", makeVersion(W9X, 4, 0, 950, ""), 1, "Windows95", "4.00.950"},
        OsCase{"Windows95Osr2", makeVersion(W9X, 4, 0, 1111, " B "), 3, "Windows95OSR2", "4.00.1111"},
        OsCase{"Windows98", makeVersion(W9X, 4, 10, 1998, ""), 10, "Windows98", "4.10.1998"},
        OsCase{"Windows98SecondEdition", makeVersion(W9X, 4, 10, 2222, " A "), 20, "Windows98 SecondEdision",
               "4.10.2222"},
        OsCase{"WindowsMe", makeVersion(W9X, 4, 90, 3000, ""), 30, "WindowsMe", "4.90.3000"},
        OsCase{"WindowsNT4", makeVersion(NT, 4, 0, 1381, "Service Pack 6"), 100, "WindowsNT 4 Service Pack 6",
               "4.00.1381"},
        OsCase{"Windows2000Professional", makeVersion(NT, 5, 0, 2195, "", VER_NT_WORKSTATION), 300,
               "Windows2000 Professional", "5.00.2195"},
        OsCase{"Windows2000Server", makeVersion(NT, 5, 0, 2195, "Service Pack 4", VER_NT_SERVER), 400,
               "Windows2000 Server Service Pack 4", "5.00.2195"},
        OsCase{"WindowsXpHome", makeVersion(NT, 5, 1, 2600, "", VER_NT_WORKSTATION, VER_SUITE_PERSONAL), 1000,
               "WindowsXP HomeEdition", "5.01.2600"},
        OsCase{"WindowsXpProfessionalSp2", makeVersion(NT, 5, 1, 2600, "Service Pack 2", VER_NT_WORKSTATION), 2000,
               "WindowsXP Professional Service Pack 2", "5.01.2600"},
        OsCase{"Server2003", makeVersion(NT, 5, 2, 3790, ""), 800, "Windows Server 2003", "5.02.3790"},
        OsCase{"LaterNt", makeVersion(NT, 6, 1, 7601, "Service Pack 1"), 9000,
               "Windows2003/XP以降のNT系OS Service Pack 1", "6.01.7601"},
        // Linux: a platform the table does not know; the version is the kernel's numbers.
        OsCase{"Linux", makeVersion(VER_PLATFORM_HOST_LINUX, 6, 1, 76, "Linux 6.1.76"), 0, "", "6.01.76"}),
    [](const ::testing::TestParamInfo<OsCase>& param) { return std::string(param.param.label); });

TEST_F(RecordTest, LanguagesAndColourDepth)
{
    // The system language comes first, then the user's; two different ones make a swap visible.
    platform::sysinfo::setLocales(0x0411, 0x0409);
    checker::SystemInfo info;
    EXPECT_STREQ(info.systemLanguage, "JAPANESE");
    EXPECT_STREQ(info.userLanguage, "ENGLISH");
    EXPECT_EQ(info.colourDepth, 32);
}

// Making the record must not start a DxDiag collection. Until the check runs, -1 keeps "no adapter
// yet" apart from an adapter numbered 0.
TEST_F(RecordTest, TheRecordBeforeTheDirectXCheck)
{
    checker::SystemInfo info;
    EXPECT_EQ(info.adapter, -1);
    EXPECT_EQ(info.deviceType, -1);
    EXPECT_EQ(info.displayDeviceCount, 0u);
    EXPECT_STREQ(info.processorName, "");
    EXPECT_EQ(dxdiag->collections, 0);
}

struct MemoryCase {
    const char* label;
    unsigned long long bytes;
};

void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.label; }

class MemoryFigureTest : public RecordTest, public ::testing::WithParamInterface<MemoryCase> {};

// Each figure in full: the 32-bit reading would show 24 GiB as 0 and 3 GiB as negative.
TEST_P(MemoryFigureTest, EveryReaderGivesTheFullFigure)
{
    const unsigned long long bytes = GetParam().bytes;
    // Made before the figures change, so a reader that gave back the gathered values would fail.
    checker::SystemInfo info;
    memory->record.ullTotalPhys = bytes;
    // The four figures differ by one byte each, so a reader that looks at the wrong field is
    // caught.
    memory->record.ullAvailPhys = bytes + 1;
    memory->record.ullTotalVirtual = bytes + 2;
    memory->record.ullAvailVirtual = bytes + 3;
    EXPECT_EQ(info.totalPhysicalMemory(), bytes);
    EXPECT_EQ(info.availablePhysicalMemory(), bytes + 1);
    EXPECT_EQ(info.totalVirtualMemory(), bytes + 2);
    EXPECT_EQ(info.availableVirtualMemory(), bytes + 3);
}

// 2 GiB is the first size too large for a signed 32-bit integer and 4 GiB the first too large for
// an unsigned one. The ull suffix keeps the shifts in 64 bits, as 3 << 30 does not fit a 32-bit
// int.
INSTANTIATE_TEST_SUITE_P(Table, MemoryFigureTest,
                         ::testing::Values(MemoryCase{"Below64MiB", (64ull << 20) - 1},
                                           MemoryCase{"At64MiB", 64ull << 20},
                                           MemoryCase{"Below256MiB", (256ull << 20) - 1},
                                           MemoryCase{"At256MiB", 256ull << 20},
                                           MemoryCase{"At2GiB", 2ull << 30}, MemoryCase{"At3GiB", 3ull << 30},
                                           MemoryCase{"At4GiB", 4ull << 30}, MemoryCase{"At24GiB", 24ull << 30},
                                           MemoryCase{"At128TiB", 128ull << 40}),
                         [](const ::testing::TestParamInfo<MemoryCase>& param) {
                             return std::string(param.param.label);
                         });

TEST_F(RecordTest, EachReaderReadsAfresh)
{
    checker::SystemInfo info;
    EXPECT_EQ(info.totalPhysical, 512ull << 20);  // the gathered figure
    // Taken after construction, so the constructor's own reads stay out of the count.
    int before = memory->reads;
    memory->record.ullTotalPhys = 24ull << 30;
    EXPECT_EQ(info.totalPhysicalMemory(), 24ull << 30);
    memory->record.ullTotalPhys = 1ull << 30;
    EXPECT_EQ(info.totalPhysicalMemory(), 1ull << 30);
    info.availablePhysicalMemory();
    info.totalVirtualMemory();
    info.availableVirtualMemory();
    // Two calls for the physical total and one for each of the other three figures make 5, so a
    // call costs exactly one read.
    EXPECT_EQ(memory->reads - before, 5);
    EXPECT_EQ(info.totalPhysical, 512ull << 20);
}

TEST_F(RecordTest, UnreadableMemoryReadsAsZero)
{
    checker::SystemInfo info;
    // Switched off only after construction, so it is the readers that fail. They give 0 and do not
    // fall back on the gathered figure.
    memory->answers = false;
    EXPECT_EQ(info.totalPhysicalMemory(), 0u);
    EXPECT_EQ(info.availableVirtualMemory(), 0u);
}

}  // namespace
