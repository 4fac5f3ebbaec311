/*
 * Checks the file layer that lets code written for Windows names and calls work on the host's
 * case-sensitive file system. Files are written into a scratch directory under their host
 * spelling, then reached through Windows spellings by way of the path mapping, the stream
 * functions, the atomic replacement and the Win32 handle calls. Injected faults and a read-only
 * file drive the failure paths, and the scratch directory is read back to see what really reached
 * the disk.
 */
#include "platform/FileServices.h"

#include "platform/FaultRegistry.h"
#include "platform/KernelObject.h"
#include "tests/support/PlatformFixture.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

#include <cstring>
#include <string>

namespace {

class FileServicesTest : public testsupport::PlatformFixture {
protected:
    // Relative names passed to the layer resolve inside this directory; its path is needed where a
    // test calls the host directly or wants a full name.
    testsupport::ScratchDirectory scratch;
};

TEST_F(FileServicesTest, HostPathMapsWindowsNames)
{
    scratch.write("Data/Scp/Main.TXT", "m");
    scratch.write("Data/\xe8\xa1\xa8/x.txt", "x");  // 表
    // In the fourth case the second byte of the Shift-JIS character is 0x5C, the same as a
    // backslash. Splitting byte by byte would cut the name in two there, so the mapping has to
    // step over whole characters.
    const std::pair<const char*, const char*> cases[] = {
        {"data\\scp\\main.txt", "Data/Scp/Main.TXT"},
        {"DATA/SCP/MAIN.txt", "Data/Scp/Main.TXT"},
        {"Data/Scp/Main.TXT", "Data/Scp/Main.TXT"},
        {"data\\\x95\x5c\\X.TXT", "Data/\xe8\xa1\xa8/x.txt"},
        // What does not exist keeps its spelling from the first missing component on.
        {"data\\New\\File.txt", "Data/New/File.txt"},
        {"data\\scp\\new.txt", "Data/Scp/new.txt"},
    };
    for (const auto& [windows, host] : cases) EXPECT_EQ(platform::hostPath(windows), host) << windows;
}

TEST_F(FileServicesTest, OpenFileThroughTheLayer)
{
    scratch.write("Config/Conf.dat", "conf");
    FILE* f = platform::openFile("config\\conf.dat", "rb");
    ASSERT_NE(f, nullptr);
    char buffer[8] = {};
    EXPECT_EQ(std::fread(buffer, 1, 4, f), 4u);
    EXPECT_STREQ(buffer, "conf");
    EXPECT_EQ(platform::closeFile(f), 0);
    // The file is still there; the armed fault makes the next fopen fail, and the layer passes
    // that on as null.
    platform::faults::failNth("fopen", 1);
    EXPECT_EQ(platform::openFile("config\\conf.dat", "rb"), nullptr);
}

// One row of the table below: an fopen mode and whether a read-only file may be opened with it.
struct ReadOnlyOpen {
    const char* mode;
    bool opens;
};

TEST_F(FileServicesTest, AReadOnlyFileRefusesTheWritingModes)
{
    scratch.write("config/conf.dat", "settings");
    // chmod is a host call and does not go through the layer, so it needs the real spelling and
    // the full path.
    const std::string host = scratch.path() + "/config/conf.dat";
    ASSERT_EQ(::chmod(host.c_str(), 0444), 0);
    for (const ReadOnlyOpen& c : {ReadOnlyOpen{"rb", true}, ReadOnlyOpen{"r", true}, ReadOnlyOpen{"r+b", false},
                                  ReadOnlyOpen{"w+b", false}, ReadOnlyOpen{"wb", false}, ReadOnlyOpen{"ab", false}}) {
        FILE* f = platform::openFile("config\\conf.dat", c.mode);
        EXPECT_EQ(f != nullptr, c.opens) << c.mode;
        if (f != nullptr) {
            platform::closeFile(f);
        } else {
            EXPECT_EQ(errno, EACCES) << c.mode;
        }
    }
    // Nor is it replaced whole.
    EXPECT_EQ(platform::replaceFileAtomically("config\\conf.dat", "new", 3), platform::kCreateFailed);
    // Modes such as "wb" empty a file on opening, so the unchanged text shows that the refused
    // opens as well as the refused replacement left it alone.
    EXPECT_EQ(scratch.read("config/conf.dat"), "settings");
    ::chmod(host.c_str(), 0644);
    // The same call succeeds once the file is writable, so the permission was what stopped it
    // before.
    EXPECT_EQ(platform::replaceFileAtomically("config\\conf.dat", "new", 3), platform::kReplaced);
    EXPECT_EQ(scratch.read("config/conf.dat"), "new");
}

TEST_F(FileServicesTest, TemporaryFilesAreUniqueAndExist)
{
    // Writing a file into it creates the directory t, which must exist before temporary files can
    // be made there.
    scratch.write("t/.keep", "");
    std::string dir = scratch.path() + "/t/";
    char a[MAX_PATH];
    char b[MAX_PATH];
    // With 0 as the number the call picks a free name and creates the file, so the second call
    // cannot be given the same one.
    ASSERT_NE(GetTempFileNameA(dir.c_str(), "APPTMP", 0, a), 0u);
    ASSERT_NE(GetTempFileNameA(dir.c_str(), "APPTMP", 0, b), 0u);
    EXPECT_STRNE(a, b);
    // rfind from position 0 is a test for the beginning: the name starts with the directory and
    // the whole prefix.
    EXPECT_EQ(std::string(a).rfind(dir + "APPTMP", 0), 0u);
    EXPECT_NE(GetFileAttributesA(a), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(DeleteFileA(a));
    EXPECT_TRUE(DeleteFileA(b));
    char path[MAX_PATH];
    EXPECT_GT(GetTempPathA(MAX_PATH, path), 0u);
    // The closing separator lets callers append a file name directly.
    EXPECT_EQ(path[std::strlen(path) - 1], '/');
}

TEST_F(FileServicesTest, Win32FileCalls)
{
    HANDLE h = CreateFileA("w.bin", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(h, "0123456789", 10, &written, nullptr));
    EXPECT_EQ(written, 10u);
    EXPECT_TRUE(CloseHandle(h));
    // CREATE_NEW refuses a file that exists, which the first call has just made.
    EXPECT_EQ(CreateFileA("w.bin", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileA("absent.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    // The capital spelling finds the file created as w.bin.
    h = CreateFileA("W.BIN", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(h, nullptr), 10u);
    EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
    char buffer[8] = {};
    DWORD read = 0;
    // From offset 6 just 4 of the 10 bytes remain. Asking for 8 still succeeds, and the count
    // tells how many arrived; the zeroed buffer ends the text.
    EXPECT_TRUE(ReadFile(h, buffer, 8, &read, nullptr));
    EXPECT_EQ(read, 4u);
    EXPECT_STREQ(buffer, "6789");
    // This fault does not make the read fail but cuts it short: with a code of 1, the call reports
    // success and delivers 1 byte of 4. The file is rewound first, so its end cannot be the
    // reason.
    platform::faults::failNth("ReadFile", 1, 1);
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), 0u);
    EXPECT_TRUE(ReadFile(h, buffer, 4, &read, nullptr));
    EXPECT_EQ(read, 1u);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(CloseHandle(nullptr));
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));

    h = CreateFileA("w.bin", GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Opening this way drops the 10 bytes written earlier but requires an existing file, as the
    // next call shows.
    EXPECT_EQ(GetFileSize(h, nullptr), 0u);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(CreateFileA("nothere.bin", GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
}

}  // namespace
