/*
 * Checks how DataFile finds, loads, reads, copies and writes content, using real files in scratch
 * directories and pack archives built in memory. A name is tried on disk first and then in .cab
 * archives named after the directories on its path, from the innermost upwards. Loaded bytes are
 * served by the reader calls, or moved by materialize() into a temporary file that lives until
 * close(). Failures are brought about by arming a fault on a named platform call, and the tests
 * then look at the result code and at the state the object is left in.
 */
#include "frame/DataFile.h"

#include "platform/FaultRegistry.h"
#include "platform/MessageBox.h"
#include "tests/support/PackDatBuilder.h"
#include "tests/support/PlatformFixture.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using testsupport::buildPackDat;
using testsupport::PackDatEntry;
using testsupport::PackDatLayout;

// Points TMPDIR at a directory inside the scratch area, so a test can list the temporary files
// left behind without meeting those of other processes.
class DataFileTest : public testsupport::PlatformFixture {
protected:
    void SetUp() override
    {
        PlatformFixture::SetUp();
        // Writing a placeholder file is what brings the tmp directory into being.
        scratch.write("tmp/.keep", "");
        tempDir = scratch.path() + "/tmp";
        const char* old = std::getenv("TMPDIR");
        // Copied into a string before setenv runs, since changing the environment may invalidate
        // the pointer from getenv.
        previousTmp = old != nullptr ? old : "";
        // An unset TMPDIR and an empty one both give an empty previousTmp; this flag keeps them
        // apart for TearDown.
        hadTmp = old != nullptr;
        setenv("TMPDIR", tempDir.c_str(), 1);
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so without this later tests would be sent
        // to a scratch directory that is gone.
        if (hadTmp) {
            setenv("TMPDIR", previousTmp.c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
        PlatformFixture::TearDown();
    }

    // Names in a directory that begin with the prefix.
    static std::vector<std::string> filesWithPrefix(const std::string& directory, const std::string& prefix)
    {
        std::vector<std::string> names;
        // A directory that cannot be opened gives an empty list, just like one without a match.
        // The path and the names are the host's UTF-8 bytes, not Shift-JIS.
        if (DIR* dir = opendir(directory.c_str())) {
            while (dirent* e = readdir(dir)) {
                if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0) names.push_back(e->d_name);
            }
            closedir(dir);
        }
        return names;
    }

    // Built from the size and not from a terminator, so zero bytes inside the content count. Call
    // it only after a successful open, as a closed object has a null data().
    static std::string content(DataFile& file) { return std::string(file.data(), file.size()); }

    testsupport::ScratchDirectory scratch;
    std::string tempDir;
    std::string previousTmp;
    bool hadTmp = false;
};

// One layout of files and the outcome of opening one name in it. The content is compared only when
// result is 0, foundInArchive in every case.
struct WalkCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // host path, bytes
    const char* open;
    int result;
    const char* content;
    int foundInArchive;
};

// Leaves the header count to the builder's default. The CountZero and NegativeCount rows call
// buildPackDat directly to state a count that does not match the entries.
std::string archive(PackDatLayout layout, std::vector<PackDatEntry> entries)
{
    return buildPackDat(layout, entries);
}

// For data/scp/a.txt the order is the disk, data/scp.cab, then data.cab, and archives are searched
// by base name alone: data.cab holds "A.TXT", not "scp/a.txt". An archive that is missing, has a
// bad magic or a cut entry table is passed over. One that can be read but lacks the entry ends the
// walk with 4, even if an archive further up has it.
TEST_F(DataFileTest, ArchiveWalk)
{
    const WalkCase cases[] = {
        {"FromDataCabThroughMissingScpCab",
         {{"data/scp/.keep", ""}, {"data.cab", archive(PackDatLayout::V2, {{"B.TXT", "bee"}, {"A.TXT", "hello"}})}},
         "data/scp/a.txt", 0, "hello", 1},
        {"PackDat1", {{"data/scp.cab", archive(PackDatLayout::V1, {{"a.txt", "one"}})}}, "data/scp/a.txt", 0, "one", 1},
        {"PackDat3", {{"data/scp.cab", archive(PackDatLayout::V3, {{"x", "?"}, {"a.txt", "three"}})}},
         "data/scp/A.TXT", 0, "three", 1},
        {"BadMagicIsSkipped",
         {{"data/scp.cab", "NotAPack\x01\0\0\0"}, {"data.cab", archive(PackDatLayout::V1, {{"a.txt", "up"}})}},
         "data/scp/a.txt", 0, "up", 1},
        {"ValidArchiveWithoutEntryEndsTheWalk",
         {{"data/scp.cab", archive(PackDatLayout::V1, {{"other.txt", "x"}})},
          {"data.cab", archive(PackDatLayout::V1, {{"a.txt", "up"}})}},
         "data/scp/a.txt", 4, "", 0},
        {"DiskWinsOverArchive",
         {{"data/scp/a.txt", "disk"}, {"data/scp.cab", archive(PackDatLayout::V1, {{"a.txt", "cab"}})}},
         "data/scp/a.txt", 0, "disk", 0},
        {"CountZero", {{"data/scp.cab", buildPackDat(PackDatLayout::V1, {{"a.txt", "x"}}, 0)}}, "data/scp/a.txt", 4,
         "", 0},
        {"NegativeCount", {{"data/scp.cab", buildPackDat(PackDatLayout::V2, {}, -3)}}, "data/scp/a.txt", 4, "", 0},
        {"NothingAnywhere", {{"data/scp/.keep", ""}}, "data/scp/a.txt", 4, "", 0},
        {"BackslashNames", {{"data/scp.cab", archive(PackDatLayout::V1, {{"a.txt", "bs"}})}}, "data\\scp\\a.txt", 0,
         "bs", 1},
        // The trail byte 0x5C of the first character is not a separator.
        {"TwoByteBaseName", {{"data/scp.cab", archive(PackDatLayout::V1, {{"\x95\x5c.txt", "hyo"}})}},
         "data/scp/\x95\x5c.txt", 0, "hyo", 1},
        // Lower-casing leaves trail bytes alone: 0x83 0x41 and 0x83 0x61 are different characters.
        {"TrailBytesAreNotLowered", {{"data/scp.cab", archive(PackDatLayout::V1, {{"\x83\x61.txt", "no"}})}},
         "data/scp/\x83\x41.txt", 4, "", 0},
        // The entry table is cut short: the walk goes on upwards.
        {"TruncatedEntryTable",
         {{"data/scp.cab", archive(PackDatLayout::V2, {{"a.txt", "x"}}).substr(0, 40)},
          {"data.cab", archive(PackDatLayout::V1, {{"a.txt", "up"}})}},
         "data/scp/a.txt", 0, "up", 1},
        // The data lies past the end of the file: the read comes up short.
        {"TruncatedData", {{"data/scp.cab", archive(PackDatLayout::V1, {{"a.txt", "0123456789"}}).substr(0, 84)}},
         "data/scp/a.txt", 4, "", 0},
        // The entry's read length is larger than its size: only the size is read.
        {"OversizedReadLength",
         {{"data/scp.cab", archive(PackDatLayout::V2, {{"a.txt", "abcd", 4000}, {"b.txt", "efgh"}})}},
         "data/scp/a.txt", 0, "abcd", 1},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, because a data.cab left from the first row would
        // otherwise be found by NothingAnywhere.
        testsupport::ScratchDirectory dir;
        for (const auto& [path, bytes] : c.files) dir.write(path, bytes);
        DataFile file;
        EXPECT_EQ(file.open(c.open), c.result);
        // Stays 0 on failure even where the entry itself was found, as in TruncatedData.
        EXPECT_EQ(file.foundInArchive, c.foundInArchive);
        if (c.result == 0) {
            EXPECT_EQ(content(file), c.content);
            // The name keeps the caller's own spelling; BackslashNames still shows its
            // backslashes.
            EXPECT_STREQ(file.name, c.open);
            // One zero byte follows the content without being counted in size(), so text can be
            // used as a C string.
            EXPECT_EQ(file.data()[file.size()], '\0');
        } else {
            // Codes 4 and 5 leave the object closed.
            EXPECT_EQ(file.data(), nullptr);
            EXPECT_STREQ(file.name, "");
        }
    }
}

// The third entry field is the read length. With 2 of 6 bytes read, size() still says 6 and the
// last four bytes must be zero, not leftover memory.
TEST_F(DataFileTest, ShorterReadLengthLeavesTheRestZero)
{
    scratch.write("data.cab", archive(PackDatLayout::V3, {{"a.bin", "abcdef", 2}}));
    DataFile file;
    ASSERT_EQ(file.open("data/a.bin"), 0);
    ASSERT_EQ(file.size(), 6u);
    // The explicit length is needed because a string made from the bare literal would stop at the
    // first zero.
    EXPECT_EQ(content(file), std::string("ab\0\0\0\0", 6));
}

TEST_F(DataFileTest, UnterminatedEntryNameIsBoundedByItsField)
{
    // 64 characters fill the name field completely and leave no room for a terminator, so the
    // comparison has to stop at the field's end.
    std::string longName(64, 'n');
    scratch.write("data.cab", archive(PackDatLayout::V1, {{longName, "full"}}));
    DataFile file;
    ASSERT_EQ(file.open("data/" + longName), 0);
    EXPECT_EQ(content(file), "full");
}

TEST_F(DataFileTest, ShortOrFailedReadsFail)
{
    scratch.write("a.txt", "0123456789");
    DataFile file;
    // A fault is armed for the next call of that name and is used up by it, so each open below
    // meets just the one failure set before it.
    platform::faults::failNth("ReadFile", 1, 4);  // four bytes of ten
    EXPECT_EQ(file.open("a.txt"), 4);
    EXPECT_EQ(file.data(), nullptr);
    EXPECT_STREQ(file.name, "");
    platform::faults::failNth("GetFileSize", 1);
    EXPECT_EQ(file.open("a.txt"), 2);
    // After code 2 the name is still set, whereas codes 4 and 5 clear it.
    EXPECT_STREQ(file.name, "a.txt");
    platform::faults::failNth("allocate", 1);
    EXPECT_EQ(file.open("a.txt"), 3);
    // A failed close of the handle makes the whole open fail, and no content is kept.
    platform::faults::failNth("CloseHandle", 1);
    EXPECT_EQ(file.open("a.txt"), 5);
    EXPECT_EQ(file.data(), nullptr);
    EXPECT_STREQ(file.name, "");
    EXPECT_EQ(file.open("absent.txt"), 4);
    EXPECT_STREQ(file.name, "");
    // The same object opens normally after all these failures, with no close() in between.
    EXPECT_EQ(file.open("a.txt"), 0);
    EXPECT_EQ(content(file), "0123456789");
}

TEST_F(DataFileTest, WindowsStyleNameFindsTheFileOnDisk)
{
    // On disk: Data/表/File.txt in UTF-8; asked for with backslashes, other
    // letter case and the Shift-JIS form of 表 (0x95 0x5C).
    scratch.write("Data/\xe8\xa1\xa8/File.txt", "found");
    DataFile file;
    // Of the three 0x5C bytes in this name only the first and third are separators; splitting at
    // the second would cut 表 in half.
    ASSERT_EQ(file.open("data\\\x95\x5c\\file.TXT"), 0);
    EXPECT_EQ(content(file), "found");
}

// The capacity includes the terminator, so 256 holds a line of 255. Result 0 is a whole line, 1
// the end of the content and 2 a line cut to fit.
struct LineCase {
    const char* name;
    std::string text;
    int capacity;
    std::vector<std::pair<int, std::string>> reads;  // result, line
};

TEST_F(DataFileTest, ReadLine)
{
    // A cut line goes on in the next read: 256 letters give 255 with result 2, then the last one
    // with 0. A final line without CR LF still gives 0, and the end is told only by the read after
    // it. CapacityOne has room for the terminator alone.
    const LineCase cases[] = {
        {"CrLf", "one\r\ntwo\r\n", 256, {{0, "one"}, {0, "two"}, {1, ""}}},
        {"LastLineWithoutCrLf", "one\r\ntwo", 256, {{0, "one"}, {0, "two"}, {1, ""}}},
        {"LoneLfAndCrAreBytes", "a\nb\rc\r\n", 256, {{0, "a\nb\rc"}, {1, ""}}},
        {"EmptyLines", "\r\n\r\nx", 256, {{0, ""}, {0, ""}, {0, "x"}, {1, ""}}},
        {"Line255Fits", std::string(255, 'a') + "\r\nz", 256, {{0, std::string(255, 'a')}, {0, "z"}, {1, ""}}},
        {"Line256IsCut", std::string(256, 'b') + "\r\n", 256, {{2, std::string(255, 'b')}, {0, "b"}, {1, ""}}},
        {"Line300", std::string(300, 'c'), 256, {{2, std::string(255, 'c')}, {0, std::string(45, 'c')}, {1, ""}}},
        {"CapacityOne", "abc", 1, {{2, ""}, {2, ""}}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        scratch.write("lines.txt", c.text);
        DataFile file;
        ASSERT_EQ(file.open("lines.txt"), 0);
        for (const auto& [result, line] : c.reads) {
            // The X filling makes a missing terminator show up as extra text, and the 16 spare
            // bytes keep some X beyond the stated capacity.
            std::vector<char> buffer(static_cast<size_t>(c.capacity) + 16, 'X');
            EXPECT_EQ(file.readLine(buffer.data(), c.capacity), result);
            if (result != 1) {
                EXPECT_STREQ(buffer.data(), line.c_str());
            }
        }
    }
    DataFile empty;
    char buffer[8];
    // An object that was never opened answers 3, which sets it apart from the end of the content.
    EXPECT_EQ(empty.readLine(buffer, 8), 3);
}

TEST_F(DataFileTest, FieldBlockAndByteReaders)
{
    scratch.write("f.bin", "ab,cd,ef");
    DataFile file;
    char field[8];
    // Without an open file the block and byte readers answer 2, not the 3 that readLine gives.
    EXPECT_EQ(file.read(field, 2), 2);
    EXPECT_EQ(file.readByte(), 2);
    ASSERT_EQ(file.open("f.bin"), 0);
    // The separator is consumed but not stored, so the next byte read is 'c' and not the comma.
    EXPECT_EQ(file.readUntil(field, ',', 8), 0);
    EXPECT_STREQ(field, "ab");
    EXPECT_EQ(file.readByte(), 'c');
    EXPECT_EQ(file.read(field, 3), 0);
    // read() copies bare bytes, so the length is given here. It takes "d,e" and leaves only "f"
    // for the next call.
    EXPECT_EQ(std::string(field, 3), "d,e");
    // More than remains: the rest, zeros after it, and the end.
    EXPECT_EQ(file.read(field, 4), 1);
    EXPECT_EQ(std::string(field, 4), std::string("f\0\0\0", 4));
    EXPECT_EQ(file.readByte(), 1);
    // Sets the shared position back to the start after the end was reached, without loading the
    // file again.
    file.rewind();
    EXPECT_EQ(file.readByte(), 'a');
}

TEST_F(DataFileTest, MaterializeAndCloseLifecycle)
{
    scratch.write("data.cab", archive(PackDatLayout::V1, {{"song.ogg", "OggS-bytes"}}));
    DataFile file;
    ASSERT_EQ(file.open("data/bgm/song.ogg"), 0);
    // Archive content has no path of its own, so it is written to a temporary file, the object's
    // name becomes that path and the bytes in memory are let go.
    ASSERT_EQ(file.materialize(false), 0);
    EXPECT_EQ(file.deleteOnClose, 1);
    EXPECT_EQ(file.data(), nullptr);
    // Copied because close() empties the name.
    std::string path = file.name;
    // rfind with position 0 can match only at the start, which makes this a test for the prefix.
    EXPECT_EQ(path.rfind(tempDir + "/APPTMP", 0), 0u) << path;
    EXPECT_EQ(filesWithPrefix(tempDir, "APPTMP").size(), 1u);
    {
        DataFile check;
        ASSERT_EQ(check.open(path.c_str()), 0);
        EXPECT_EQ(content(check), "OggS-bytes");
    }
    EXPECT_EQ(file.close(), 0);
    EXPECT_TRUE(filesWithPrefix(tempDir, "APPTMP").empty());
    EXPECT_STREQ(file.name, "");
}

TEST_F(DataFileTest, MaterializeIntoATemporaryDirectoryWithAJapaneseName)
{
    scratch.write("data.cab", archive(PackDatLayout::V1, {{"song.ogg", "OggS-bytes"}}));
    scratch.write("\xe4\xb8\x80\xe6\x99\x82/.keep", "");  // 一時
    // Replaces the value from SetUp; TearDown still restores the right one, as it was saved
    // before.
    setenv("TMPDIR", (scratch.path() + "/\xe4\xb8\x80\xe6\x99\x82").c_str(), 1);
    DataFile file;
    ASSERT_EQ(file.open("data/bgm/song.ogg"), 0);
    ASSERT_EQ(file.materialize(false), 0);
    // The name is the program's own Shift-JIS path, which opens the copy.
    const std::string path = file.name;
    EXPECT_EQ(path.rfind(scratch.path() + "/\x88\xea\x8e\x9e/APPTMP", 0), 0u) << path;
    // The same directory is named in UTF-8 here because opendir works on host paths, while
    // file.name above has it in Shift-JIS.
    EXPECT_EQ(filesWithPrefix(scratch.path() + "/\xe4\xb8\x80\xe6\x99\x82", "APPTMP").size(), 1u);
    {
        DataFile check;
        ASSERT_EQ(check.open(path.c_str()), 0);
        EXPECT_EQ(content(check), "OggS-bytes");
    }
    EXPECT_EQ(file.close(), 0);
    EXPECT_TRUE(filesWithPrefix(scratch.path() + "/\xe4\xb8\x80\xe6\x99\x82", "APPTMP").empty());
}

TEST_F(DataFileTest, MaterializeOfDiskFileKeepsItsPath)
{
    scratch.write("voice.ogg", "v");
    DataFile file;
    // With nothing loaded and no force there is nothing to give a path to, and the result is 1.
    EXPECT_EQ(file.materialize(false), 1);
    ASSERT_EQ(file.open("voice.ogg"), 0);
    EXPECT_EQ(file.materialize(false), 0);
    EXPECT_STREQ(file.name, "voice.ogg");
    // The file already has a usable path, so no copy is made. The flag must stay 0, or close()
    // would delete the player's own file.
    EXPECT_EQ(file.deleteOnClose, 0);
    EXPECT_TRUE(filesWithPrefix(tempDir, "APPTMP").empty());
}

TEST_F(DataFileTest, ForcedMaterializeAlwaysMakesATemporaryFile)
{
    // A disk file is copied like archive content.
    scratch.write("voice.ogg", "disk-bytes");
    DataFile file;
    ASSERT_EQ(file.open("voice.ogg"), 0);
    // Forcing makes the copy even for a disk file, so what close() deletes is the copy and
    // voice.ogg survives.
    ASSERT_EQ(file.materialize(true), 0);
    std::string path = file.name;
    EXPECT_EQ(path.rfind(tempDir + "/APPTMP", 0), 0u) << path;
    EXPECT_EQ(file.deleteOnClose, 1);
    EXPECT_EQ(file.data(), nullptr);
    {
        DataFile check;
        ASSERT_EQ(check.open(path.c_str()), 0);
        EXPECT_EQ(content(check), "disk-bytes");
    }
    EXPECT_EQ(file.close(), 0);
    EXPECT_TRUE(filesWithPrefix(tempDir, "APPTMP").empty());
    EXPECT_EQ(scratch.read("voice.ogg"), "disk-bytes");

    // With nothing loaded the temporary file is empty.
    DataFile empty;
    ASSERT_EQ(empty.materialize(true), 0);
    path = empty.name;
    EXPECT_EQ(path.rfind(tempDir + "/APPTMP", 0), 0u) << path;
    EXPECT_EQ(empty.deleteOnClose, 1);
    // An assertion that stops the test, because the next line indexes the first name found.
    ASSERT_EQ(filesWithPrefix(tempDir, "APPTMP").size(), 1u);
    EXPECT_EQ(scratch.read("tmp/" + filesWithPrefix(tempDir, "APPTMP")[0]), "");
    EXPECT_EQ(empty.close(), 0);
    EXPECT_TRUE(filesWithPrefix(tempDir, "APPTMP").empty());
}

TEST_F(DataFileTest, FailedMaterializeLeavesNoTemporaryFile)
{
    scratch.write("data.cab", archive(PackDatLayout::V1, {{"a.ogg", "bytes"}}));
    DataFile file;
    ASSERT_EQ(file.open("data/a.ogg"), 0);
    platform::faults::failNth("WriteFile", 1);
    EXPECT_EQ(file.materialize(false), 2);
    // Both prefixes are searched: the plain one is that of the finished copy, the dotted one is
    // also looked for after failed whole-file writes.
    EXPECT_TRUE(filesWithPrefix(tempDir, "APPTMP").empty());
    EXPECT_TRUE(filesWithPrefix(tempDir, ".APPTMP").empty());
    // A failed copy changes nothing in the object: content and name stay, so the caller can go on
    // reading or try again.
    EXPECT_EQ(content(file), "bytes");
    EXPECT_STREQ(file.name, "data/a.ogg");
    platform::faults::failNth("GetTempFileNameA", 1);
    EXPECT_EQ(file.materialize(false), 2);
}

TEST_F(DataFileTest, WholeFileWriteReplacesAtomically)
{
    DataFile file;
    EXPECT_EQ(file.writeFile("new.dat", "abc", 3), 0);
    EXPECT_EQ(scratch.read("new.dat"), "abc");
    scratch.write("old.dat", "old content");
    EXPECT_EQ(file.writeFile("old.dat", "new", 3), 0);
    EXPECT_EQ(scratch.read("old.dat"), "new");

    // A write that fails half-way, a failed sync or a failed rename leave the old content.
    const std::pair<const char*, long> failures[] = {
        {"WriteFile", 2}, {"WriteFile", -1}, {"FlushFileBuffers", -1}, {"MoveFileExA", -1}};
    // A code of 2 lets two bytes through and -1 fails the call outright. Only the failed rename
    // answers 3; a failure before it, in writing or syncing, answers 2.
    for (const auto& [point, code] : failures) {
        SCOPED_TRACE(point);
        platform::faults::failNth(point, 1, code);
        int result = file.writeFile("old.dat", "replacement", 11);
        EXPECT_EQ(result, std::string(point) == "MoveFileExA" ? 3 : 2);
        // The old content survives because the new bytes go to a separate file that takes the name
        // only in the last step. That file must be gone afterwards too.
        EXPECT_EQ(scratch.read("old.dat"), "new");
        EXPECT_TRUE(filesWithPrefix(scratch.path(), ".APPTMP").empty());
    }
    // A directory that does not exist is not created.
    EXPECT_EQ(file.writeFile("missing/dir.dat", "x", 1), 1);
    EXPECT_FALSE(scratch.exists("missing"));
}

TEST_F(DataFileTest, SaveWritesTheContent)
{
    scratch.write("data.cab", archive(PackDatLayout::V1, {{"s.dat", "saved"}}));
    DataFile file;
    ASSERT_EQ(file.open("data/s.dat"), 0);
    // Writes the loaded bytes alone, so the copy holds "saved" and nothing of the archive around
    // it.
    EXPECT_EQ(file.save("copy.dat"), 0);
    EXPECT_EQ(scratch.read("copy.dat"), "saved");
}

TEST_F(DataFileTest, InMemoryNamesOnlyThroughTheirOwnEntryPoint)
{
    DataFile file;
    // From open, '!' means nothing: an ordinary, missing file.
    EXPECT_EQ(file.open("!1a2b,10"), 4);
    EXPECT_EQ(file.borrowed, 0);

    // The text after '!' is a hexadecimal address, then a comma and a hexadecimal length, so 10
    // means 16 bytes. The address is made up, so the test compares the pointer and never reads
    // through it.
    ASSERT_EQ(file.openMemory("!1a2b,10"), 0);
    // Marks memory that the object does not own: close() forgets the pointer and leaves the block
    // to its owner.
    EXPECT_EQ(file.borrowed, 1);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(file.data()), 0x1a2bu);
    EXPECT_EQ(file.size(), 16u);
    EXPECT_EQ(file.close(), 0);
    EXPECT_EQ(file.data(), nullptr);

    // Text that does not parse as an address gives 6 and leaves the object closed.
    EXPECT_EQ(file.openMemory("!zz"), 6);
    EXPECT_EQ(file.data(), nullptr);

    // A full pointer-sized address, and a real block read through the readers.
    char block[] = "line1\r\nline2";
    char name[64];
    // The cast to unsigned long long matches %llx and keeps the whole pointer. The block is 12
    // bytes long, so the name ends in ",c".
    std::snprintf(name, sizeof name, "!%llx,%x", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(block)),
                  static_cast<unsigned>(std::strlen(block)));
    ASSERT_EQ(file.openMemory(name), 0);
    char line[16];
    EXPECT_EQ(file.readLine(line, 16), 0);
    EXPECT_STREQ(line, "line1");
    EXPECT_EQ(file.close(), 0);
    // Neither reading a line nor closing has written into the borrowed block.
    EXPECT_STREQ(block, "line1\r\nline2");
}

TEST_F(DataFileTest, StreamOperationsAndTheirMessages)
{
    DataFile file;
    EXPECT_EQ(file.writeText("x"), -1);
    // The result is 0 here as well as for a stream that opens, so the failure shows in the message
    // box and in the -1 from the next writeText.
    EXPECT_EQ(file.openStream("no/such/dir/out.txt", "w"), 0);
    ASSERT_EQ(platform::msgbox::log().size(), 1u);
    EXPECT_EQ(platform::msgbox::log()[0].text, "ファイルのオープンに失敗しました。");
    EXPECT_EQ(platform::msgbox::log()[0].caption, "エラー");
    EXPECT_EQ(platform::msgbox::log()[0].flags, MB_ICONERROR);
    EXPECT_EQ(file.writeText("x"), -1);

    ASSERT_EQ(file.openStream("out.txt", "w"), 0);
    EXPECT_STREQ(file.name, "out.txt");
    // The percent sign must reach the file unchanged, so the text cannot be used as a printf
    // format.
    EXPECT_EQ(file.writeText("text 100%"), 0);
    platform::faults::failNth("fclose", 1);
    EXPECT_EQ(file.close(), 1);
    ASSERT_EQ(platform::msgbox::log().size(), 2u);
    EXPECT_EQ(platform::msgbox::log()[1].text, "ファイルのクローズに失敗しました。");
    // The stream is not closed a second time.
    EXPECT_EQ(file.close(), 0);
    EXPECT_EQ(scratch.read("out.txt"), "text 100%");
}

TEST_F(DataFileTest, DeleteFile)
{
    scratch.write("gone.txt", "x");
    DataFile file;
    // An empty name is turned down with -1, apart from the 1 for a file that is not there.
    EXPECT_EQ(file.deleteFile(std::string()), -1);
    EXPECT_EQ(file.deleteFile("absent.txt"), 1);
    EXPECT_EQ(file.deleteFile("gone.txt"), 0);
    EXPECT_FALSE(scratch.exists("gone.txt"));
}

}  // namespace
