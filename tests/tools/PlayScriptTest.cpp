// tools/play.sh as a new user meets it: without a display, headless, and the
// build output on later runs. The script runs from a copy in a scratch tree,
// with stand-ins for the package check, cmake and the game, so nothing is
// installed, built or started.
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ScriptRun {
    int status = -1;
    std::vector<std::string> lines;  // standard output and error together
};

class PlayScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ifstream in(std::string(DRESMUL_SOURCE_DIR) + "/tools/play.sh");
        std::ostringstream script;
        script << in.rdbuf();
        ASSERT_FALSE(script.str().empty());
        executable("tools/play.sh", script.str());
        executable("tools/setup.sh", "#!/bin/sh\nexit 0\n");
        // cmake notes each call; a build prints what cmake prints and makes
        // the game, or fails when told to.
        executable("fakebin/cmake",
                   "#!/bin/sh\n"
                   "echo \"$*\" >> \"$CMAKE_CALLS\"\n"
                   "case \"$*\" in\n"
                   "*--build*)\n"
                   "    echo '[100%] Built target dresmul'\n"
                   "    if [ -n \"${BUILD_FAILS:-}\" ]; then echo 'error: the build broke'; exit 1; fi\n"
                   "    mkdir -p build/release/bin\n"
                   "    printf '#!/bin/sh\\necho the game ran\\n' > build/release/bin/dresmul\n"
                   "    chmod +x build/release/bin/dresmul ;;\n"
                   "*) echo '-- Configuring done' ;;\n"
                   "esac\n");
        scratch.write("data/.keep", "");
    }

    void executable(const std::string& relative, const std::string& text)
    {
        scratch.write(relative, text);
        ASSERT_EQ(::chmod((scratch.path() + "/" + relative).c_str(), 0755), 0);
    }

    // Runs the copy with the given environment settings in front of the command.
    ScriptRun play(const std::string& environment)
    {
        const std::string command = "cd '" + scratch.path() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u DRESMUL_HEADLESS " +
                                    "PATH='" + scratch.path() + "/fakebin':\"$PATH\" CMAKE_CALLS='" + scratch.path() +
                                    "/cmake-calls' " + environment + " sh tools/play.sh 2>&1 < /dev/null";
        ScriptRun run;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) return run;
        std::string out;
        char chunk[256];
        while (std::fgets(chunk, sizeof chunk, pipe) != nullptr) out += chunk;
        int status = ::pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
        return run;
    }

    bool cmakeCalled() const { return scratch.exists("cmake-calls"); }

    testsupport::ScratchDirectory scratch;
};

TEST_F(PlayScriptTest, WithoutADisplayItSaysWhatToDoAndStopsAtOnce)
{
    ScriptRun run = play("");
    EXPECT_NE(run.status, 0);
    ASSERT_EQ(run.lines.size(), 1u) << testing::PrintToString(run.lines);
    EXPECT_NE(run.lines[0].find("desktop session"), std::string::npos) << run.lines[0];
    EXPECT_NE(run.lines[0].find("xvfb-run ./tools/play.sh"), std::string::npos) << run.lines[0];
    EXPECT_FALSE(cmakeCalled()) << "nothing is built";
    EXPECT_FALSE(scratch.exists("build"));
}

TEST_F(PlayScriptTest, HeadlessPlayWithoutAnInputFileIsRefusedInOneLine)
{
    for (const char* display : {"DISPLAY=:99", ""}) {
        ScriptRun run = play(std::string(display) + " DRESMUL_HEADLESS=1");
        EXPECT_NE(run.status, 0) << display;
        ASSERT_EQ(run.lines.size(), 1u) << display << testing::PrintToString(run.lines);
        EXPECT_NE(run.lines[0].find("headless"), std::string::npos) << run.lines[0];
        EXPECT_FALSE(cmakeCalled()) << display;
    }
    // DRESMUL_HEADLESS=0 is not headless.
    ScriptRun run = play("DISPLAY=:99 DRESMUL_HEADLESS=0");
    EXPECT_EQ(run.status, 0) << testing::PrintToString(run.lines);
    EXPECT_TRUE(cmakeCalled());
}

TEST_F(PlayScriptTest, TheBuildIsQuietOnceTheGameIsBuilt)
{
    // The first run says once that it builds, then the game starts.
    ScriptRun first = play("DISPLAY=:99");
    EXPECT_EQ(first.status, 0);
    ASSERT_EQ(first.lines.size(), 2u) << testing::PrintToString(first.lines);
    EXPECT_NE(first.lines[0].find("building"), std::string::npos) << first.lines[0];
    EXPECT_EQ(first.lines[1], "the game ran");
    // Later runs build (cmake decides what is out of date) without a word.
    ScriptRun again = play("DISPLAY=:99");
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.lines, std::vector<std::string>{"the game ran"});
}

TEST_F(PlayScriptTest, AFailedBuildShowsItsOutputAndStartsNothing)
{
    ScriptRun run = play("DISPLAY=:99 BUILD_FAILS=1");
    EXPECT_NE(run.status, 0);
    const std::string all = testing::PrintToString(run.lines);
    EXPECT_NE(all.find("error: the build broke"), std::string::npos) << all;
    EXPECT_NE(all.find("build failed"), std::string::npos) << all;
    EXPECT_EQ(all.find("the game ran"), std::string::npos) << all;
}

}  // namespace
