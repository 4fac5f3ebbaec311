// The playthrough program on the demo data: it plays an input file on the
// game headless and writes a trace of each frame's screen mode and step, the
// message boxes, the sound calls and the script lines, and the frames the
// input asks for as PNG files.
#include "platform/ImageDecoder.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the playthrough program as a separate process and judges it by what it leaves behind: exit
// status, trace text, error text and PNG files. A test hands play() a short input script; play()
// writes it to the scratch directory, runs the program there and returns the results as a PlayRun.
// The tests then pick out trace lines by prefix and compare them. Paths are relative, so the
// scratch directory has to be the current directory while a test runs.
struct PlayRun {
    int status = -1;
    std::string trace;
    std::string errors;
};

// A program directory of the scratch directory on the built demo data.
class PlaythroughTest : public ::testing::Test {
protected:
    // Save and config are real directories in the scratch tree, so files written there do not land
    // in the demo data. The data itself is a symlink, which needs no copy but does need the game
    // directory to exist first.
    void SetUp() override
    {
        fs::create_directories("game/save");
        fs::create_directories("game/config");
        fs::create_directory_symlink(fs::path(DEMO_PROGRAM_DIRECTORY) / "data", "game/data");
    }

    PlayRun play(const std::string& input)
    {
        scratch_.write("input.txt", input);
        // The single quotes keep a program path with spaces in one piece for the shell. The error
        // stream goes to a file because a refused input is recognised by its message.
        std::string command = std::string("'") + PLAYTHROUGH +
                              "' --dir game --shots . --trace trace.txt input.txt 2> errors.txt";
        int raw = std::system(command.c_str());
        PlayRun run;
        // std::system returns a wait status, not an exit code: on Linux an exit with 1 arrives as
        // 256. The macros decode it, and -1 stands for anything but a normal exit.
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        // A run that stops before it opens the trace leaves no such file, which then reads as
        // empty text. The error file needs no such check, because the shell creates it before the
        // program starts.
        run.trace = scratch_.exists("trace.txt") ? scratch_.read("trace.txt") : "";
        run.errors = scratch_.read("errors.txt");
        return run;
    }

    static std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix)
    {
        std::vector<std::string> found;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            // Searching backwards from position 0 can match only at the start of the line. Leading
            // spaces count, so the indented event lines need a prefix such as "  box ".
            if (line.rfind(prefix, 0) == 0) found.push_back(line);
        }
        return found;
    }

    testsupport::ScratchDirectory scratch_;
};

TEST_F(PlaythroughTest, TraceHasEachFrameWithItsScreenAndTheSoundStart)
{
    PlayRun run = play("# the first frames\nwait 4\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    std::vector<std::string> frames = linesStartingWith(run.trace, "frame ");
    ASSERT_EQ(frames.size(), 4u) << run.trace;
    // The boot's one frame, then the logo.
    EXPECT_EQ(frames[0], "frame 1 mode 5 step 0");
    // Just the mode is pinned here, not the step; the space after the 6 keeps a mode such as 60
    // from matching.
    EXPECT_EQ(frames[1].rfind("frame 2 mode 6 ", 0), 0u) << frames[1];
    EXPECT_EQ(run.trace.rfind("start\n", 0), 0u);
    EXPECT_NE(run.trace.find("  sound open systemSounds[0] \"data/sysse/sysover.wav\"\n"), std::string::npos)
        << run.trace;
    EXPECT_NE(run.trace.find("  sound open systemSounds[1] \"data/sysse/sysclick.wav\"\n"), std::string::npos);
    EXPECT_NE(run.trace.find("> wait 4\n"), std::string::npos);
    EXPECT_NE(run.trace.find("end result 0\n"), std::string::npos) << run.trace;
    EXPECT_TRUE(linesStartingWith(run.trace, "  box ").empty()) << run.trace;
}

TEST_F(PlaythroughTest, CloseAnsweredYesShowsTheQuestionAndEndsTheGame)
{
    // The answer may follow the close because the question comes up only during the next wait,
    // when the answer is already queued.
    PlayRun run = play("wait 3\nclose\nanswer yes\nwait 5\nwait 5\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    std::vector<std::string> boxes = linesStartingWith(run.trace, "  box ");
    ASSERT_EQ(boxes.size(), 1u) << run.trace;
    // 6 is the Win32 value of IDYES; the test for the other answer looks for 7, which is IDNO.
    EXPECT_NE(boxes[0].find("answer 6"), std::string::npos) << boxes[0];
    // The game ended inside the first wait after the close; the second is never read.
    EXPECT_EQ(run.trace.find("> wait 5\n"), run.trace.rfind("> wait 5\n")) << run.trace;
    EXPECT_NE(run.trace.find("end result 0\n"), std::string::npos);
}

TEST_F(PlaythroughTest, CloseAnsweredNoKeepsTheGameRunning)
{
    PlayRun run = play("wait 3\nclose\nanswer no\nwait 3\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(linesStartingWith(run.trace, "  box ").size(), 1u) << run.trace;
    EXPECT_NE(linesStartingWith(run.trace, "  box ")[0].find("answer 7"), std::string::npos);
    // Three frames before the close and three after it: the refused close costs no frame.
    EXPECT_EQ(linesStartingWith(run.trace, "frame ").size(), 6u) << run.trace;
}

TEST_F(PlaythroughTest, ShotWritesTheCurrentFrameAsPng)
{
    PlayRun run = play("wait 3\nshot logo\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_TRUE(scratch_.exists("logo.png"));
    std::string bytes = scratch_.read("logo.png");
    platform::Image image;
    // Decoding the file proves that it holds a whole image, which its mere existence would not.
    ASSERT_EQ(platform::decodeImage(bytes.data(), bytes.size(), image), platform::ImageResult::Ok);
    EXPECT_EQ(image.width(), 800);
    EXPECT_EQ(image.height(), 600);
    EXPECT_NE(run.trace.find("  shot "), std::string::npos);
}

struct BadInput {
    const char* name;
    const char* line;
};

// GoogleTest finds this by argument lookup and shows the name instead of the raw bytes of the
// struct.
void PrintTo(const BadInput& input, std::ostream* out) { *out << input.name; }

class PlaythroughBadInputTest : public PlaythroughTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(PlaythroughBadInputTest, StopsAtTheLineAndSaysWhichItIs)
{
    PlayRun run = play(std::string("wait 1\n") + GetParam().line + "\nwait 1\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("input.txt:2:"), std::string::npos) << run.errors;
    // Nothing after the bad line runs; the game still ends normally.
    EXPECT_EQ(linesStartingWith(run.trace, "frame ").size(), 1u) << run.trace;
    EXPECT_NE(run.trace.find("end result 0\n"), std::string::npos);
}

// The last argument turns the row name into the test name, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Lines, PlaythroughBadInputTest,
                         ::testing::Values(BadInput{"UnknownCommand", "jump 3"}, BadInput{"WaitWithoutCount", "wait"},
                                           BadInput{"NegativeWait", "wait -2"},
                                           BadInput{"ClickWithOneCoordinate", "click 10"},
                                           BadInput{"UnknownKey", "key NOSUCHKEY"},
                                           BadInput{"CtrlSideways", "ctrl sideways"},
                                           BadInput{"UnknownAnswer", "answer maybe"},
                                           BadInput{"ShotIntoAnotherDirectory", "shot ../x"}),
                         [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

TEST(PlaythroughProgram, RefusesAMissingInputFile)
{
    testsupport::ScratchDirectory scratch;
    // No game directory is set up, as the refusal is expected for the input file alone.
    std::string command = std::string("'") + PLAYTHROUGH + "' --dir . no-such-input.txt 2> errors.txt > /dev/null";
    int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_NE(scratch.read("errors.txt").find("cannot read the input file"), std::string::npos);
}

}  // namespace
