// The check list on the fake machine, headless: the rows of the tree with
// their images, the verdicts by the figures, the DirectX check, the exit
// question, the start button and the painting of each state.
#include "checker/CheckerApplication.h"
#include "checker/CheckerWindowHandler.h"
#include "platform/CommonControls.h"
#include "platform/MessageBox.h"
#include "platform/ShellServices.h"
#include "platform/ShiftJis.h"
#include "platform/SystemQueries.h"
#include "platform/WindowPainting.h"
#include "tests/checker/CheckerTestKit.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

using checkertest::RunningCheckerFixture;
using platform::controls::TreeRow;
using platform::sysinfo::makeVersion;

// Runs the whole checker on a simulated machine and reads back what it put in its windows. A test
// sets the figures (counter rate, memory record, Windows version, DirectX setup), starts the
// checker and drives its frames until the start button is there or the program ends. The rows of
// the tree are then turned into UTF-8 records and compared, as a whole or by category. Version,
// launch log and dry-run switch are shared by the process, so the fixture sets them before a test
// and restores them after it.
constexpr DWORD W9X = VER_PLATFORM_WIN32_WINDOWS;
constexpr DWORD NT = VER_PLATFORM_WIN32_NT;

// A row as the tests compare it: depth, UTF-8 text, image.
struct Row {
    int depth;
    std::string text;
    // Index into the image list, with the meaning the legend gives it: 0 for a heading, 1 normal,
    // 2 warning, 3 failure.
    int image;
    // Lets EXPECT_EQ compare whole vectors of rows, so a missing, extra or reordered line fails as
    // well as a changed one.
    bool operator==(const Row&) const = default;
};

// GoogleTest uses this operator for its failure messages, which then show the Japanese text
// instead of the bytes of the string.
std::ostream& operator<<(std::ostream& out, const Row& row)
{
    return out << "{" << row.depth << ", \"" << row.text << "\", " << row.image << "}";
}

// The 64-bit type matters for the largest case: 6144 * MiB is 6442450944, which does not fit in 32
// bits.
constexpr std::uint64_t MiB = 1ull << 20;

class CheckListTest : public RunningCheckerFixture {
protected:
    // The base fixture is set up first and the settings of this class come after it. Clearing the
    // launch log keeps the launch counts of one test free of entries from an earlier one, and the
    // dry run keeps a click on the start button from starting a real program.
    void SetUp() override
    {
        RunningCheckerFixture::SetUp();
        platform::shell::forgetLaunches();
        platform::shell::setDryRun(true);
        // Windows XP Professional Service Pack 2.
        platform::sysinfo::setVersion(makeVersion(NT, 5, 1, 2600, "Service Pack 2", VER_NT_WORKSTATION));
    }
    // Passing nullopt withdraws the version set by the test. Without these resets the version, the
    // dry run and the logged launches would carry over into the next test of the process.
    void TearDown() override
    {
        RunningCheckerFixture::TearDown();
        platform::sysinfo::setVersion(std::nullopt);
        platform::shell::setDryRun(false);
        platform::shell::forgetLaunches();
    }

    // Runs the checker until the start button is there; the checker then.
    CheckerApplication* runToStartButton()
    {
        CheckerApplication* checker = nullptr;
        // The pointer is fetched again at each poll because the checker may not be reachable yet;
        // the null test has to come before the read of uiState.
        bool idle = driver.runUntil([&] {
            checker = checkertest::runningChecker();
            return checker != nullptr && checker->uiState == UI_IDLE;
        });
        return idle ? checker : nullptr;
    }

    static std::vector<Row> rows(const std::vector<TreeRow>& tree)
    {
        std::vector<Row> out;
        // The tree holds Shift-JIS text, while the literals in these tests are compared as UTF-8,
        // so the conversion is done here once.
        for (const TreeRow& row : tree) out.push_back(Row{row.depth, platform::sjisToUtf8(row.text), row.image});
        return out;
    }
    static std::vector<Row> rows(CheckerApplication* checker)
    {
        return rows(platform::controls::treeRows(checker->treeView));
    }

    // The lines of one category (without its root), found by the root's text.
    static std::vector<Row> category(CheckerApplication* checker, const std::string& root)
    {
        return category(rows(checker), root);
    }
    // Works on rows already copied out of the tree, so it can also be used on a snapshot after the
    // checker has ended.
    static std::vector<Row> category(const std::vector<Row>& all, const std::string& root)
    {
        std::vector<Row> out;
        bool inside = false;
        for (const Row& row : all) {
            // A row of depth 0 opens or closes the category and is not copied itself. With the
            // root "【CPU】" the copying starts after that heading and stops at "【MEMORY】". A root
            // that is not in the list gives an empty vector.
            if (row.depth == 0) inside = row.text == root;
            else if (inside) out.push_back(row);
        }
        return out;
    }
};

// The legend stands at the top of the list, before the four categories, and shows one line for
// each of the images 1 to 3.
const std::vector<Row> kLegend = {
    {0, "【リストの説明(お読みください)】", 0},
    {1, "正常(異常が発生した場合はお手数ですがサポート係へご連絡ください)", 1},
    {1, "警告(起動することはできますが基本的に動作保障外です)", 2},
    {1, "異常(異常が発生しているか動作環境外の為、起動することができません。)", 3},
};

TEST_F(CheckListTest, AnAllNormalMachineShowsEveryLineNormal)
{
    // The clock line comes from this counter rate and not from the product name: the name says
    // 2.80GHz, yet the line expected below is 1.50GHz.
    counterHz = 1500000000ull;
    startChecker();
    CheckerApplication* checker = runToStartButton();
    ASSERT_NE(checker, nullptr);
    std::vector<Row> expected = kLegend;
    std::vector<Row> rest = {
        {0, "【OS】", 0},
        {1, "プロダクト：　WindowsXP Professional Service Pack 2", 1},
        {1, "バージョン：　5.01.2600", 1},
        {1, "Status：■ 正常です。 ■", 1},
        {0, "【CPU】", 0},
        {1, "プロダクト：Intel(R) Pentium(R) 4 CPU 2.80GHz", 1},
        {1, "クロック数：1.50GHz", 1},
        {1, "Status：■ 正常です。 ■", 1},
        {0, "【MEMORY】", 0},
        {1, "物理メモリ総容量：512 MB(正常です。)", 1},
        {1, "物理メモリ空容量：300 MB(正常です。)", 1},
        {1, "仮想メモリ総容量：2048 MB(正常です。)", 1},
        {1, "仮想メモリ空容量：2000 MB(正常です。)", 1},
        {1, "Status：■ 正常です。 ■", 1},
        {0, "【DirectX】", 0},
        {1, "バージョン：DirectX9.0c(4.09.0000.0904)", 1},
        {1, "Status：■ 正常です。 ■", 1},
    };
    expected.insert(expected.end(), rest.begin(), rest.end());
    // Compares the complete list, legend included, so the order of the categories is checked too.
    EXPECT_EQ(rows(checker), expected);
    for (const TreeRow& row : platform::controls::treeRows(checker->treeView)) {
        EXPECT_TRUE(row.visible);
        // The selected image equals the normal one, so selecting a row does not change the verdict
        // it shows.
        EXPECT_EQ(row.selectedImage, row.image);
        if (row.depth == 0) {
            EXPECT_TRUE(row.expanded);
        }
    }
    EXPECT_TRUE(platform::msgbox::log().empty());

    // The tree, its images, the scroll position and the two buttons.
    auto tree = platform::windows::windowInfo(checker->treeView);
    EXPECT_EQ(tree.windowRect.left, 60);
    EXPECT_EQ(tree.windowRect.top, 25);
    EXPECT_EQ(tree.windowRect.right - tree.windowRect.left, 530);
    EXPECT_EQ(tree.windowRect.bottom - tree.windowRect.top, 300);
    EXPECT_EQ(tree.style, static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES |
                                             TVS_LINESATROOT | TVS_DISABLEDRAGDROP));
    EXPECT_EQ(GetDlgCtrlID(checker->treeView), ID_TREE_VIEW);
    EXPECT_EQ(platform::controls::imageCount(checker->imageList), 4);
    // The tree is 300 pixels high and its 21 open rows do not fit, hence the scroll bar. The list
    // must still start at its first row, so that the legend is what the user sees first.
    EXPECT_EQ(platform::controls::treeFirstVisible(checker->treeView), 0);
    EXPECT_TRUE(platform::controls::treeHasScrollBar(checker->treeView));
    ASSERT_NE(checker->exitButton, nullptr);
    auto exit = platform::windows::windowInfo(checker->exitButton);
    EXPECT_EQ(exit.title, "終了");
    EXPECT_EQ(exit.windowRect.left, 415);
    EXPECT_EQ(exit.windowRect.top, 422);
    EXPECT_EQ(exit.windowRect.right - exit.windowRect.left, 180);
    EXPECT_EQ(exit.windowRect.bottom - exit.windowRect.top, 20);
    EXPECT_EQ(GetDlgCtrlID(checker->exitButton), ID_EXIT_BUTTON);
    ASSERT_NE(checker->startButton, nullptr);
    EXPECT_EQ(driver.finish(), 0);
}

// The product and clock rows share detailImage, while the Status row has its own. Below the
// minimum they differ: 2 for the details, 3 for the status.
struct CpuCase {
    const char* name;
    unsigned long long hz;
    const char* clock;
    int detailImage;
    int statusImage;
    const char* status;
};

void PrintTo(const CpuCase& c, std::ostream* os) { *os << c.name; }

class CpuVerdictTest : public CheckListTest, public ::testing::WithParamInterface<CpuCase> {};

TEST_P(CpuVerdictTest, TheClockGivesTheVerdict)
{
    const CpuCase& c = GetParam();
    // The rate has to be set before the checker starts.
    counterHz = c.hz;
    startChecker();
    CheckerApplication* checker = runToStartButton();
    ASSERT_NE(checker, nullptr);
    std::vector<Row> expected = {
        {1, "プロダクト：Intel(R) Pentium(R) 4 CPU 2.80GHz", c.detailImage},
        {1, std::string("クロック数：") + c.clock, c.detailImage},
        {1, std::string("Status：■ ") + c.status + " ■", c.statusImage},
    };
    EXPECT_EQ(category(checker, "【CPU】"), expected);
}

// The cases sit on both sides of the two limits. A rate equal to a limit still counts as below it:
// 500 MHz gives the failure and 501 the warning, 1000 MHz gives the warning and 1001 is normal.
// The pairs print the same text, 0.50GHz and 1.00GHz, so the verdict cannot be taken from the
// rounded figure.
INSTANTIATE_TEST_SUITE_P(
    Clocks, CpuVerdictTest,
    ::testing::Values(
        CpuCase{"Mhz450", 450000000ull, "0.45GHz", 2, 3, "最低環境を下回っている為、動作しない可能性があります"},
        CpuCase{"Mhz500", 500000000ull, "0.50GHz", 2, 3, "最低環境を下回っている為、動作しない可能性があります"},
        CpuCase{"Mhz501", 501000000ull, "0.50GHz", 2, 2,
                "推奨環境を下回っている為、快適にプレイできない可能性があります。"},
        CpuCase{"Mhz1000", 1000000000ull, "1.00GHz", 2, 2,
                "推奨環境を下回っている為、快適にプレイできない可能性があります。"},
        CpuCase{"Mhz1001", 1001000000ull, "1.00GHz", 1, 1, "正常です。"},
        CpuCase{"Mhz2793_4", 2793400000ull, "2.79GHz", 1, 1, "正常です。"}),
    [](const ::testing::TestParamInfo<CpuCase>& info) { return std::string(info.param.name); });

// The sizes are in bytes; lines holds the five expected rows of the category, its Status row last.
struct MemoryCase {
    const char* name;
    std::uint64_t totalPhysical;
    std::uint64_t availablePhysical;
    std::vector<Row> lines;
};

void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.name; }

class MemoryVerdictTest : public CheckListTest, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(MemoryVerdictTest, EachFigureHasItsVerdict)
{
    const MemoryCase& c = GetParam();
    // Only the two physical figures are replaced; the virtual ones keep the values of the fixture,
    // which is why their rows can be shared constants.
    memory->record.ullTotalPhys = c.totalPhysical;
    memory->record.ullAvailPhys = c.availablePhysical;
    startChecker();
    CheckerApplication* checker = runToStartButton();
    ASSERT_NE(checker, nullptr);
    EXPECT_EQ(category(checker, "【MEMORY】"), c.lines);
}

const Row kVirtualTotal{1, "仮想メモリ総容量：2048 MB(正常です。)", 1};
const Row kVirtualFree{1, "仮想メモリ空容量：2000 MB(正常です。)", 1};
const Row kAllNormal{1, "Status：■ 正常です。 ■", 1};
const Row kWarned{1, "Status：■ 警告が出ています。 ■", 2};

// Bytes are rounded up to whole MB before they are judged. A total of 256 MiB less one byte shows
// as 256 MB and is normal, while 255 MiB warns. Free memory of exactly 63 MiB warns, and one byte
// more shows as 64 MB and is normal. A single warned figure is enough to turn the Status row into
// a warning.
INSTANTIATE_TEST_SUITE_P(
    Figures, MemoryVerdictTest,
    ::testing::Values(
        MemoryCase{"Total192MiB", 192 * MiB, 100 * MiB,
                   {{1, "物理メモリ総容量：192 MB(最低環境を下回っています。)", 2},
                    {1, "物理メモリ空容量：100 MB(正常です。)", 1}, kVirtualTotal, kVirtualFree, kWarned}},
        MemoryCase{"Total256MiBLessAByte", 256 * MiB - 1, 100 * MiB,
                   {{1, "物理メモリ総容量：256 MB(正常です。)", 1}, {1, "物理メモリ空容量：100 MB(正常です。)", 1},
                    kVirtualTotal, kVirtualFree, kAllNormal}},
        MemoryCase{"Total255MiB", 255 * MiB, 100 * MiB,
                   {{1, "物理メモリ総容量：255 MB(最低環境を下回っています。)", 2},
                    {1, "物理メモリ空容量：100 MB(正常です。)", 1}, kVirtualTotal, kVirtualFree, kWarned}},
        MemoryCase{"Free63MiB", 512 * MiB, 63 * MiB,
                   {{1, "物理メモリ総容量：512 MB(正常です。)", 1},
                    {1, "物理メモリ空容量：63 MB(空きメモリ容量が足りません。)", 2}, kVirtualTotal, kVirtualFree,
                    kWarned}},
        MemoryCase{"Free63MiBAndAByte", 512 * MiB, 63 * MiB + 1,
                   {{1, "物理メモリ総容量：512 MB(正常です。)", 1}, {1, "物理メモリ空容量：64 MB(正常です。)", 1},
                    kVirtualTotal, kVirtualFree, kAllNormal}},
        // Beyond 32 bits the figures stay whole.
        MemoryCase{"Total6GiB", 6144 * MiB, 5000 * MiB,
                   {{1, "物理メモリ総容量：6144 MB(正常です。)", 1}, {1, "物理メモリ空容量：5000 MB(正常です。)", 1},
                    kVirtualTotal, kVirtualFree, kAllNormal}}),
    [](const ::testing::TestParamInfo<MemoryCase>& info) { return std::string(info.param.name); });

// The changes are made in frame 20, while the progress bar is still running. They must appear in
// the list, which shows that the figures are read when the list is built and not kept from the
// start.
TEST_F(CheckListTest, FiguresChangedAfterTheStartAreShown)
{
    startChecker();
    ASSERT_TRUE(checkertest::runToFrame(driver, 20));
    memory->record.ullTotalPhys = 192 * MiB;
    memory->record.ullAvailVirtual = 10 * MiB;
    platform::sysinfo::setVersion(makeVersion(W9X, 4, 10, 1998, ""));
    CheckerApplication* checker = runToStartButton();
    ASSERT_NE(checker, nullptr);
    std::vector<Row> memoryLines = category(checker, "【MEMORY】");
    // The size is asserted before the rows are indexed, since a missing category would give an
    // empty vector. Index 0 is the physical total and index 3 the free virtual memory.
    ASSERT_EQ(memoryLines.size(), 5u);
    EXPECT_EQ(memoryLines[0], (Row{1, "物理メモリ総容量：192 MB(最低環境を下回っています。)", 2}));
    EXPECT_EQ(memoryLines[3], (Row{1, "仮想メモリ空容量：10 MB(空きメモリ容量が足りません。)", 2}));
    std::vector<Row> os = category(checker, "【OS】");
    ASSERT_EQ(os.size(), 3u);
    EXPECT_EQ(os[0], (Row{1, "プロダクト：　Windows98", 2}));
    EXPECT_EQ(os[2], (Row{1, "Status：■ Windows98がSecondEbition以上ではありません ■", 2}));
}

// One image is enough here: unlike the CPU rows, the three OS rows carry the same image.
struct OsCase {
    const char* name;
    OSVERSIONINFOEXA version;
    int image;
    const char* status;
};

void PrintTo(const OsCase& c, std::ostream* os) { *os << c.name; }

class OsVerdictTest : public CheckListTest, public ::testing::WithParamInterface<OsCase> {};

TEST_P(OsVerdictTest, TheOsCodeGivesTheVerdict)
{
    const OsCase& c = GetParam();
    platform::sysinfo::setVersion(c.version);
    startChecker();
    CheckerApplication* checker = runToStartButton();
    ASSERT_NE(checker, nullptr);
    std::vector<Row> os = category(checker, "【OS】");
    ASSERT_EQ(os.size(), 3u);
    // The row is streamed into the message because the loop would otherwise not tell which of the
    // three rows failed.
    for (const Row& row : os) EXPECT_EQ(row.image, c.image) << row;
    EXPECT_EQ(os[2].text, std::string("Status：■ ") + c.status + " ■");
}

// Platform, version, build, product type and suite together pick the verdict. Minor version 50
// matches none of the other 9x cases and gets the warning for an unknown Windows 98. A domain
// controller as product type gets the unknown warnings of Windows 2000 and XP. On 9x the high word
// of the build number repeats the version, so 0x040A08AE is 4.10 with build 0x08AE, or 2222.
INSTANTIATE_TEST_SUITE_P(
    Records, OsVerdictTest,
    ::testing::Values(
        OsCase{"Windows95", makeVersion(W9X, 4, 0, 950, ""), 3, "Windows95は最低動作環境以下です。"},
        OsCase{"Windows95Osr2", makeVersion(W9X, 4, 0, 1111, " B "), 3, "Windows95は最低動作環境以下です。"},
        OsCase{"Windows98", makeVersion(W9X, 4, 10, 1998, ""), 2, "Windows98がSecondEbition以上ではありません"},
        OsCase{"Windows98Se", makeVersion(W9X, 4, 10, 0x040A08AE, " A "), 1, "正常です。"},
        OsCase{"WindowsMe", makeVersion(W9X, 4, 90, 3000, " "), 1, "正常です。"},
        OsCase{"Windows9x", makeVersion(W9X, 4, 50, 1, ""), 2, "Windows98のバージョンが取得できませんでした。"},
        OsCase{"WindowsNt4", makeVersion(NT, 4, 0, 1381, "Service Pack 6"), 3, "WindowsNTは最低動作環境以下です。"},
        OsCase{"Windows2000Unknown", makeVersion(NT, 5, 0, 2195, "", VER_NT_DOMAIN_CONTROLLER), 2,
               "Windows2000のバージョンが取得できませんでした。"},
        OsCase{"Windows2000Pro", makeVersion(NT, 5, 0, 2195, "Service Pack 4", VER_NT_WORKSTATION), 1, "正常です。"},
        OsCase{"Windows2000Server", makeVersion(NT, 5, 0, 2195, "Service Pack 3", VER_NT_SERVER), 2,
               "Windows2000 Serverは動作保障外です。"},
        OsCase{"Windows2000Advanced", makeVersion(NT, 5, 0, 2195, "", VER_NT_SERVER, VER_SUITE_ENTERPRISE), 2,
               "Windows2000 Advanced Serverは動作保障外です。"},
        OsCase{"Windows2002Server", makeVersion(NT, 5, 1, 3000, "", VER_NT_SERVER), 2,
               "Windows2002 Serverは動作保障外です。"},
        OsCase{"Windows2002Enterprise", makeVersion(NT, 5, 1, 3000, "", VER_NT_SERVER, VER_SUITE_ENTERPRISE), 2,
               "Windows2002 Enterprise Serverは動作保障外です。"},
        OsCase{"Windows2003", makeVersion(NT, 5, 2, 3790, "Service Pack 1"), 2, "Windows2003 Serverは動作保障外です。"},
        OsCase{"WindowsXpHome", makeVersion(NT, 5, 1, 2600, "", VER_NT_WORKSTATION, VER_SUITE_PERSONAL), 1,
               "正常です。"},
        OsCase{"WindowsXpUnknownKind", makeVersion(NT, 5, 1, 2600, "", VER_NT_DOMAIN_CONTROLLER), 2,
               "OSが正常に取得できませんでした。"}),
    [](const ::testing::TestParamInfo<OsCase>& info) { return std::string(info.param.name); });

TEST_F(CheckListTest, DirectX81WarnsAndTheCheckerStays)
{
    // The parts come back in the long form of the version: 8, 1, 881 becomes 4.08.0001.0881.
    setup->set(8, 1, 881);
    startChecker();
    CheckerApplication* checker = runToStartButton();
    ASSERT_NE(checker, nullptr);
    std::vector<Row> expected = {
        {1, "バージョン：DirectX8.1(4.08.0001.0881)", 2},
        {1, "Status：■ 警告が出ています(DirectXが最新ではありません)。 ■", 2},
    };
    EXPECT_EQ(category(checker, "【DirectX】"), expected);
    EXPECT_TRUE(platform::msgbox::log().empty());
    // A warning does not stop the user: the start button exists, no box was shown and the loop is
    // still running.
    EXPECT_NE(checker->startButton, nullptr);
    EXPECT_FALSE(driver.finished());
}

// DirectX 7.0 lies below the required 7.0a, so the user is told so in a box and the checker ends
// by itself. The list is still built first, with the failure image on both DirectX rows.
TEST_F(CheckListTest, DirectX70ToldBuildsTheListAndCloses)
{
    setup->set(7, 0, 700);
    startChecker();
    // The start button does not come in this case, so the test runs to the end instead of waiting
    // for it.
    ASSERT_TRUE(driver.runToEnd());
    EXPECT_EQ(driver.result(), 0);
    // The list as it was when it was built.
    std::vector<Row> list = rows(checkertest::listAtRepaint());
    std::vector<Row> expected = {
        {1, "バージョン：DirectX7.0(4.07.0000.0700)", 3},
        {1, "Status：■ DirectXが動作環境外です。最新版をインストールして下さい。 ■", 3},
    };
    EXPECT_EQ(category(list, "【DirectX】"), expected);
    // The list is complete despite the failure: 4 legend rows, then 4 for the OS, 4 for the CPU, 6
    // for the memory and 3 for DirectX make 21.
    EXPECT_EQ(list.size(), 21u);
    EXPECT_EQ(checkertest::framesOf(WM_NCCREATE, ID_EXIT_BUTTON), (std::vector<long>{129}));
    ASSERT_EQ(checkertest::boxes().size(), 1u);
    EXPECT_EQ(checkertest::boxes()[0].text, checkertest::sjis::directXMessage("7.0", "7.0a"));
    EXPECT_EQ(checkertest::framesOf(WM_COMMAND, 0, CMD_BUILD_CHECKLIST), (std::vector<long>{129}));
    // Neither a start button nor a launch may follow the failed check.
    EXPECT_TRUE(checkertest::framesOf(WM_NCCREATE, ID_START_BUTTON).empty());
    EXPECT_TRUE(platform::shell::launches().empty());
}

TEST_F(CheckListTest, TheExitQuestionNoKeepsYesEnds)
{
    startChecker();
    CheckerApplication* checker = runToStartButton();
    ASSERT_NE(checker, nullptr);
    HWND exit = checker->exitButton;
    // The answer is queued before the click is posted, so that it is waiting when the question
    // comes up.
    platform::msgbox::queueAnswer(IDNO);
    testsupport::FrameDriver::post(exit, BM_CLICK);
    // The posted click needs some frames to be handled. Five more frames pass, and the checker
    // must still be running after the answer No.
    ASSERT_TRUE(checkertest::runToFrame(driver, gamekit::currentFrameNumber() + 5));
    ASSERT_FALSE(driver.finished());
    // MB_DEFBUTTON2 makes No the default, so a hasty Enter does not close the checker.
    checkertest::Box question{platform::sjisText("終了しますか？"), platform::sjisText("終了確認"),
                              MB_YESNO | MB_DEFBUTTON2 | MB_TOPMOST};
    ASSERT_EQ(checkertest::boxes(), std::vector<checkertest::Box>{question});

    platform::msgbox::queueAnswer(IDYES);
    testsupport::FrameDriver::post(exit, BM_CLICK);
    ASSERT_TRUE(driver.runToEnd());
    EXPECT_EQ(driver.result(), 0);
    // The log keeps both questions, so the second click asked again instead of relying on the
    // first answer.
    EXPECT_EQ(checkertest::boxes(), (std::vector<checkertest::Box>{question, question}));
    EXPECT_TRUE(platform::shell::launches().empty());
}

// A launch that does not start is still logged, and the checker closes with result 0 and without a
// message.
TEST_F(CheckListTest, StartClosesEvenWhenTheGameCannotStart)
{
    startChecker();
    CheckerApplication* checker = runToStartButton();
    ASSERT_NE(checker, nullptr);
    testsupport::FrameDriver::post(checker->startButton, BM_CLICK);
    ASSERT_TRUE(driver.runToEnd());
    EXPECT_EQ(driver.result(), 0);
    std::string program = checkertest::testProgramPath();
    // Adding 1 keeps the slash at the end of the directory. A path without a slash gives an empty
    // directory, because npos + 1 wraps to 0.
    std::string directory = program.substr(0, program.rfind('/') + 1);
    auto launches = platform::shell::launches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].path, directory + "dresmul.exe");
    EXPECT_FALSE(launches[0].started);
    EXPECT_TRUE(platform::msgbox::log().empty());
}

TEST_F(CheckListTest, StartLaunchesTheSiblingGameByItsPath)
{
    testsupport::ScratchDirectory scratch;
    // The game beside the checker: it leaves a mark in the directory it was started in.
    scratch.write("dresmul", "#!/bin/sh\npwd > \"$(dirname \"$0\")/started\"\n");
    // The script needs the execute permission, or it could not be started as a program.
    ASSERT_EQ(::chmod((scratch.path() + "/dresmul").c_str(), 0755), 0);
    std::string program = scratch.path() + "/dxcheck";
    // The game is looked for beside the program path, so the path is moved into the scratch
    // directory before the checker starts.
    gamekit::useProgramPath(program.c_str());
    // The fixture switched the dry run on; this test needs a real process, since started must be
    // true.
    platform::shell::setDryRun(false);
    startChecker();
    CheckerApplication* checker = runToStartButton();
    ASSERT_NE(checker, nullptr);
    testsupport::FrameDriver::post(checker->startButton, BM_CLICK);
    ASSERT_TRUE(driver.runToEnd());
    auto launches = platform::shell::launches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].path, scratch.path() + "/dresmul");
    EXPECT_TRUE(launches[0].started);
    // The game runs on its own; wait for its mark (it runs in the checker's current directory).
    for (int i = 0; i < 500 && !scratch.exists("started"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop above gives the script up to 500 waits of 10 ms, about 5 seconds, before this check
    // fails.
    ASSERT_TRUE(scratch.exists("started"));
    char directory[MAX_PATH] = {};
    ASSERT_NE(::getcwd(directory, sizeof directory), nullptr);
    // The script writes its working directory with pwd, which ends the line with a newline. The
    // expected value is the directory of the test process, not the scratch directory that holds
    // the game.
    EXPECT_EQ(scratch.read("started"), std::string(directory) + "\n");
    EXPECT_TRUE(platform::msgbox::log().empty());
}

// Pixels of exactly this colour inside the rectangle.
int countColour(HWND window, const RECT& r, std::uint32_t colour)
{
    // The right and bottom edges are excluded, as usual for a RECT: the area from 270 to 370 and
    // 130 to 152 covers 100 by 22 pixels. A match adds 1 and a mismatch 0.
    int n = 0;
    for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x) n += platform::windows::surfacePixel(window, x, y) == colour;
    return n;
}

TEST_F(CheckListTest, PaintingFollowsTheState)
{
    startChecker();
    HWND window = gamekit::currentWindow();
    ASSERT_TRUE(checkertest::runToFrame(driver, 3));
    // Each rectangle covers the place of one text, so a colour found inside it can be credited to
    // that text.
    const RECT gathering{270, 130, 370, 152};
    const RECT title{30, 4, 130, 18};
    const RECT legend{427, 450, 600, 470};
    // While gathering: the background, and the black text only.
    EXPECT_GT(countColour(window, gathering, 0x000000), 20);
    EXPECT_EQ(countColour(window, title, 0xFFFFFF), 0);
    EXPECT_EQ(countColour(window, legend, 0x00FFFF), 0);
    std::uint32_t corner = platform::windows::surfacePixel(window, 2, 470);
    EXPECT_NE(corner, 0x808080u);  // the background bitmap, not the class colour

    // With a warning on the list, the white and the cyan texts, and no black one.
    memory->record.ullTotalPhys = 192 * MiB;
    ASSERT_NE(runToStartButton(), nullptr);
    // Two more frames give the window time to repaint after the state has changed.
    ASSERT_TRUE(checkertest::runToFrame(driver, gamekit::currentFrameNumber() + 2));
    EXPECT_GT(countColour(window, title, 0xFFFFFF), 20);
    EXPECT_GT(countColour(window, legend, 0x00FFFF), 20);
    // The corner lies outside the texts and must keep its background colour through the repaint.
    EXPECT_EQ(platform::windows::surfacePixel(window, 2, 470), corner);
}

}  // namespace
