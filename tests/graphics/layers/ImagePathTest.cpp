// Finding pictures by name: the Shift-JIS path helpers, the directory search
// and the precedence of extensions, the current directory and the program directory.
#include "graphics/ImagePath.h"
#include "platform/FaultRegistry.h"
#include "platform/FileServices.h"
#include "platform/FindFiles.h"
#include "platform/ShiftJis.h"
#include "tests/support/PlatformFixture.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks the picture lookup from single bytes up to whole names: first the helpers that tell a
// real backslash from the second byte of a character, then existence and directory search, and
// last resolveImagePath. Files for a lookup are made in a scratch directory, against which
// relative names are resolved, or beside the test program through ProgramDirectoryFile. Both kinds
// of object must stay in scope until the lookups are done.
class ImagePathTest : public testsupport::PlatformFixture {};

// The host directory of the test program (where the second pass looks).
std::filesystem::path programDirectory()
{
    // On Linux this link points to the running executable, whatever the current directory is.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

// A file beside the test program, removed again at the end of the test.
class ProgramDirectoryFile {
public:
    explicit ProgramDirectoryFile(const std::string& relative) : path_(programDirectory() / relative)
    {
        // Needed for names with a directory in them, such as "x-dir/pic.jpg"; a directory that
        // exists already is no error.
        std::filesystem::create_directories(path_.parent_path());
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete when the constructor returns.
        std::ofstream(path_) << "x";
    }
    ~ProgramDirectoryFile()
    {
        // The overload with an error code does not throw, which matters in a destructor.
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }

private:
    std::filesystem::path path_;
};

std::string uniqueStem()
{
    // The program directory is shared by test processes running at the same time; the process id
    // keeps their files apart.
    return "layers-path-" + std::to_string(::getpid());
}

struct DoubleByteCase {
    const char* text;
    // A byte offset, not a character count; negative values and values past the end are allowed
    // and give false.
    int position;
    bool inside;
};

// A byte's role depends on those before it. In 'a' 0x83 0x5C 'b' the walk takes 'a' alone and then
// 0x83 with 0x5C, so offset 2 is inside a pair and offset 3 starts a new character. The literals
// are split before "b" because a hex digit would otherwise extend the escape.
TEST_F(ImagePathTest, TrailBytesAreFoundByWalkingFromTheStart)
{
    // 0x83 0x5C is a two-byte katakana whose trail byte is a backslash.
    const DoubleByteCase cases[] = {
        {"ab", 0, false},
        {"ab", 1, false},
        {"ab", 2, false},           // at the end
        {"ab", 9, false},           // beyond it
        {"\x83\x5C", 0, false},     // the lead byte itself
        {"\x83\x5C", 1, true},      // the trail byte
        {"a\x83\x5C" "b", 2, true},
        {"a\x83\x5C" "b", 3, false},
        {"\xE0\x40\xFC\x40", 3, true},  // the upper lead range
        {"\xFD\x40", 1, false},         // 0xFD leads nothing here
        {"\xA1\xA2", 1, false},         // half-width katakana are single bytes
        {"a\x83", 1, false},            // a lone lead byte at the end
        {"ab", -1, false},
    };
    for (const DoubleByteCase& c : cases) {
        EXPECT_EQ(isInsideDoubleByte(c.text, c.position), c.inside) << c.text << " @" << c.position;
    }
}

TEST_F(ImagePathTest, ReverseFindSkipsTrailBytes)
{
    // The result is a zero-based byte offset: the backslashes are at 4 and 7, and the last one
    // counts.
    EXPECT_EQ(reverseFind("data\\bg\\room", "\\"), 7);
    EXPECT_EQ(reverseFind("dir\\\x83\x5C", "\\"), 3);  // the trailing 0x5C is a trail byte
    EXPECT_EQ(reverseFind("\x83\x5C", "\\"), -1);
    EXPECT_EQ(reverseFind("abcabc", "bc"), 4);
    EXPECT_EQ(reverseFind("abc", "abcd"), -1);
    // An empty search text is not found, unlike in std::string::rfind, which would return the
    // length.
    EXPECT_EQ(reverseFind("abc", ""), -1);
    EXPECT_EQ(reverseFind("", "a"), -1);
}

struct SplitCase {
    const char* path;
    const char* directory;
    const char* file;
};

// The directory part keeps its closing backslash, so in every row directory plus file gives back
// the whole path.
TEST_F(ImagePathTest, OnlyTheBackslashSeparatesDirectories)
{
    const SplitCase cases[] = {
        {"data\\bg\\room.png", "data\\bg\\", "room.png"},
        {"data/bg/room.png", "", "data/bg/room.png"},
        {"room", "", "room"},
        {"dir\\", "dir\\", ""},
        {"dir\\\x83\x5C", "dir\\", "\x83\x5C"},
        {"\x83\x5C" "a", "", "\x83\x5C" "a"},
        {"", "", ""},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(directoryPart(c.path), c.directory) << c.path;
        EXPECT_EQ(fileNamePart(c.path), c.file) << c.path;
    }
}

TEST_F(ImagePathTest, ModuleDirectoryIsTheProgramDirectoryWithABackslash)
{
    std::string dir = moduleDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '\\');
    EXPECT_EQ(dir.find('/'), std::string::npos);
    std::string host = dir;
    std::replace(host.begin(), host.end(), '\\', '/');
    // Appending an empty component adds a trailing separator, to match the one moduleDirectory()
    // ends with.
    EXPECT_EQ(std::filesystem::path(platform::sjisToUtf8(host)), programDirectory() / "");
}

TEST_F(ImagePathTest, FileExistsFindsFilesAndDirectories)
{
    testsupport::ScratchDirectory scratch;
    scratch.write("data/bg/Room.png", "x");
    EXPECT_TRUE(fileExists("data\\bg\\Room.png"));
    EXPECT_TRUE(fileExists("data/bg/Room.png"));
    EXPECT_TRUE(fileExists("DATA\\BG\\room.PNG"));  // names are matched without regard to case
    EXPECT_TRUE(fileExists("data\\bg"));
    // A pattern counts as existing when something matches it, as the name goes to FindFirstFileA.
    EXPECT_TRUE(fileExists("data\\bg\\R*.png"));
    EXPECT_FALSE(fileExists("data\\bg\\Room.jpg"));
    EXPECT_FALSE(fileExists("data\\bg\\"));
    EXPECT_FALSE(fileExists(""));
    // The fault hits one call only: a failed search reads as a missing file, and the next call
    // finds it again.
    platform::faults::failNth("FindFirstFileA", 1);
    EXPECT_FALSE(fileExists("data\\bg\\Room.png"));
    EXPECT_TRUE(fileExists("data\\bg\\Room.png"));
}

TEST_F(ImagePathTest, DirectorySearchListsEveryMatchOnce)
{
    testsupport::ScratchDirectory scratch;
    scratch.write("pics/a1.png", "1");
    scratch.write("pics/a2.PNG", "22");
    scratch.write("pics/b1.png", "333");
    // The file is created under its UTF-8 name, while the search below asks for it and gets it
    // back in Shift-JIS.
    scratch.write(platform::sjisToUtf8("pics/\x83\x5C.png"), "4444");
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA("pics\\a?.png", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    // FindFirstFileA already delivers the first match, so it is stored before the loop asks for
    // more.
    std::set<std::string> names{data.cFileName};
    while (FindNextFileA(find, &data)) names.insert(data.cFileName);
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(find));
    EXPECT_EQ(names, (std::set<std::string>{"a1.png", "a2.PNG"}));

    find = FindFirstFileA("pics\\*\\.png", &data);
    EXPECT_EQ(find, INVALID_HANDLE_VALUE);
    find = FindFirstFileA("pics\\\x83\x5C.png", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "\x83\x5C.png");
    // Each file has a different length, so 4 bytes can only be the "4444" file.
    EXPECT_EQ(data.nFileSizeLow, 4u);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(FindClose(find));

    find = FindFirstFileA("*", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    names.clear();
    do names.insert(data.cFileName);
    while (FindNextFileA(find, &data));
    FindClose(find);
    EXPECT_TRUE(names.count("pics"));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

struct ResolveCase {
    std::vector<const char*> files;
    const char* name;
    // An empty string means that no file was found.
    const char* expected;
};

// Neighbouring extensions are paired in the rows, which fixes the whole order: the name as given,
// then png, jpg, jpeg, bmp, gif. An extension is added even to a name that has one, so "a.png" can
// find "a.png.png".
TEST_F(ImagePathTest, ResolveTriesTheExtensionsInOrder)
{
    const ResolveCase cases[] = {
        {{"bg/a.png"}, "bg\\a", "bg\\a.png"},
        {{"bg/a.jpg", "bg/a.png"}, "bg\\a", "bg\\a.png"},
        {{"bg/a", "bg/a.png", "bg/a.jpg"}, "bg\\a", "bg\\a"},
        {{"bg/a.gif", "bg/a.bmp"}, "bg\\a", "bg\\a.bmp"},
        {{"bg/a.jpeg", "bg/a.bmp"}, "bg\\a", "bg\\a.jpeg"},
        {{"bg/a.jpeg", "bg/a.jpg"}, "bg\\a", "bg\\a.jpg"},
        {{"bg/a.gif"}, "bg\\a", "bg\\a.gif"},
        {{"bg/a.png"}, "bg/a", "bg/a.png"},
        {{"bg/a.png.png"}, "bg\\a.png", "bg\\a.png.png"},
        {{"bg/a.tga"}, "bg\\a", ""},
        {{}, "bg\\a", ""},
    };
    for (const ResolveCase& c : cases) {
        // A new directory for each row, so files of an earlier row cannot win the search.
        testsupport::ScratchDirectory scratch;
        for (const char* f : c.files) scratch.write(f, "x");
        EXPECT_EQ(resolveImagePath(c.name), c.expected) << c.name;
    }
}

TEST_F(ImagePathTest, SecondPassLooksOnlyAtTheLastComponentBelowTheProgramDirectory)
{
    testsupport::ScratchDirectory scratch;  // nothing relative to the current directory
    const std::string stem = uniqueStem();
    ProgramDirectoryFile beside(stem + ".png");
    ProgramDirectoryFile below(stem + "-dir/pic.jpg");

    // A backslash name is reduced to its last component.
    EXPECT_EQ(resolveImagePath("nowhere\\" + stem), moduleDirectory() + stem + ".png");
    // Forward slashes are part of the name: it is tried whole below the program directory.
    EXPECT_EQ(resolveImagePath(stem + "-dir/pic"), moduleDirectory() + stem + "-dir/pic.jpg");
    EXPECT_EQ(resolveImagePath("elsewhere\\" + stem + "-dir/pic"), moduleDirectory() + stem + "-dir/pic.jpg");
    // Only "pic" is left after the backslash, and it is sought directly beside the program, not in
    // the directory that holds pic.jpg.
    EXPECT_EQ(resolveImagePath(stem + "-dir\\pic"), "");

    // The current directory comes first.
    scratch.write(stem + ".gif", "x");
    // The gif here beats the png beside the program, although png ranks higher: every extension is
    // tried in the current directory before the second pass begins.
    EXPECT_EQ(resolveImagePath(stem), stem + ".gif");
    std::error_code ignored;
    std::filesystem::remove(programDirectory() / (stem + "-dir"), ignored);
}

}  // namespace
