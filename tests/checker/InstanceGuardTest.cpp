// The single-instance guard: one name per program, a raise request from a
// later start, nothing inherited and nothing left over; in one process and
// with real processes.
#include "platform/GameKit.h"
#include "tests/checker/CheckerTestKit.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/WindowFixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// Checks that one name has one holder at a time and that a refused start brings the first window
// forward. The first tests use several MutexHolder objects in one process, where the refusal
// leaves a raise request that AnsweringFrame meets while it pumps. The later ones run real
// programs: spawn starts them with their output on a pipe, readLine follows what they print, and
// waitForExit collects them and closes the pipe. POSIX leaves the declaration of environ to the
// program, and spawn needs it to build the child's environment.
extern char** environ;

namespace {

class InstanceGuardTest : public testsupport::WindowFixture {};

// A frame that pumps until it has answered a raise request (at most 200 turns).
class AnsweringFrame : public gamekit::ApplicationFrame {
public:
    explicit AnsweringFrame(bool* cameForward) : cameForward_(cameForward) {}
    int runApplication() override
    {
        // Another window is put in front first. Otherwise this window might be in front already
        // and the test would pass without any raise.
        platform::windows::setForeground(platform::windows::foreignWindow());
        // Compared with its earlier value, so that raises answered before this run do not count.
        int before = gamekit::raisesAnswered();
        for (int turn = 0; turn < 200 && pump(); ++turn) {
            if (gamekit::raisesAnswered() > before) {
                *cameForward_ = GetForegroundWindow() == window();
                return 1;
            }
            // With at least 1 ms a turn, the frame waits 200 ms or more before it gives up with 0,
            // which the test tells from the 1 of an answered raise.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return 0;
    }

private:
    bool* cameForward_;
};

TEST_F(InstanceGuardTest, ASecondCheckAsksTheFirstToComeForward)
{
    const std::string name = checkertest::testProgramPath();
    gamekit::MutexHolder first;
    ASSERT_TRUE(gamekit::checkSingleInstance(name.c_str(), &first));
    EXPECT_TRUE(first.holds());
    gamekit::MutexHolder second;
    // The refusal does two things: it leaves the second holder empty and files the request that
    // the frame below must answer.
    EXPECT_FALSE(gamekit::checkSingleInstance(name.c_str(), &second));
    EXPECT_FALSE(second.holds());
    // The request waits for the first instance's next pump.
    bool cameForward = false;
    EXPECT_EQ(gamekit::run(new AnsweringFrame(&cameForward)), 1);
    EXPECT_TRUE(cameForward);
    // Released, the name can be taken again; another name never met this one.
    first.release();
    EXPECT_FALSE(first.holds());
    gamekit::MutexHolder third;
    EXPECT_TRUE(gamekit::checkSingleInstance(name.c_str(), &third));
    gamekit::MutexHolder other;
    EXPECT_TRUE(gamekit::checkSingleInstance((name + "-other").c_str(), &other));
    // The name is still held by third, so the call is refused without a holder to fill.
    EXPECT_FALSE(gamekit::checkSingleInstance(name.c_str(), nullptr));
}

TEST_F(InstanceGuardTest, AnEmptyNameStandsForTheProgramPath)
{
    const std::string path = checkertest::testProgramPath() + "\\sub\\dxcheck.exe";
    gamekit::useProgramPath(path.c_str());
    gamekit::MutexHolder byRule;
    ASSERT_TRUE(gamekit::checkSingleInstance("", &byRule));
    gamekit::MutexHolder byName;
    // The name worked out from the same path is already taken, which shows that the empty name
    // went through the same rule. The null name in the next call does too.
    EXPECT_FALSE(gamekit::checkSingleInstance(gamekit::instanceNameForPath(path.c_str()).c_str(), &byName));
    EXPECT_FALSE(gamekit::checkSingleInstance(nullptr, &byName));
    // The path set above holds for the whole process, so it is taken back before another test
    // runs.
    gamekit::useProgramPath(nullptr);
}

TEST_F(InstanceGuardTest, LongNamesThatShareTheirBeginningStayApart)
{
    // The two names agree for more than 200 characters and differ in the last one. If long names
    // were simply cut, b would be refused because of a.
    const std::string stem = checkertest::testProgramPath() + "/" + std::string(200, 'x');
    gamekit::MutexHolder a, b;
    EXPECT_TRUE(gamekit::checkSingleInstance((stem + "/a").c_str(), &a));
    EXPECT_TRUE(gamekit::checkSingleInstance((stem + "/b").c_str(), &b));
    gamekit::MutexHolder again;
    // The long name still collides with itself, so the two above were not let through just for
    // being long.
    EXPECT_FALSE(gamekit::checkSingleInstance((stem + "/a").c_str(), &again));
}

// ---- real processes -----------------------------------------------------------------

struct Child {
    pid_t pid = -1;
    int output = -1;  // the child's standard output
};

// Starts arguments[0], which must be a path because posix_spawn does not search PATH. The pid
// stays -1 when the pipe or the start fails, so callers test it before going on.
Child spawn(const std::vector<std::string>& arguments, bool headless)
{
    Child child;
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return child;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The pipe ends are close-on-exec, but the copy made here is not, so the child keeps the
    // writing end as its standard output and nothing else of the pipe.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        // Drops an inherited setting, so that the argument alone decides the mode. The "=" in the
        // prefix keeps longer variable names from matching.
        if (entry.rfind("DRESMUL_HEADLESS=", 0) != 0) environment.push_back(entry);
    }
    if (headless) environment.push_back("DRESMUL_HEADLESS=1");
    std::vector<char*> envp;
    // Pointers are taken only once the list is complete, since a later push_back could move the
    // strings and leave them dangling.
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // While the parent kept this end open, reading would never see the end of the output after the
    // child has gone.
    close(pipeEnds[1]);
    child.output = pipeEnds[0];
    return child;
}

// The next line the child prints, or "" when none comes within the time.
std::string readLine(const Child& child, int seconds = 30)
{
    std::string line;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        pollfd p{child.output, POLLIN, 0};
        // Waits in slices of 100 ms so that a silent child cannot hold the loop past its deadline.
        if (poll(&p, 1, 100) <= 0) continue;
        char c = 0;
        // One byte at a time, so nothing of a following line is taken: RAISED and FRONT may both
        // be waiting in the pipe.
        if (read(child.output, &c, 1) != 1) break;
        if (c == '\n') return line;
        line += c;
    }
    // A line cut short by the end of the output or by the deadline comes back as far as it was
    // read.
    return line;
}

// The exit status, or -1 when the child does not end within the time (it is then killed).
int waitForExit(Child& child, int seconds = 30)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(child.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(child.pid, SIGKILL);
            // Blocks until the killed child is collected, so that no zombie stays behind.
            waitpid(child.pid, &status, 0);
            close(child.output);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Nothing can be read from the child after this, so a test calls readLine first.
    close(child.output);
    // The shell's convention: SIGKILL is 9, so a killed child gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Resolves links and relative parts, because the instance name follows the path and every start
// must spell it alike. If that fails the path is used as given.
std::string realProgram(const char* path)
{
    char resolved[PATH_MAX];
    return realpath(path, resolved) != nullptr ? resolved : path;
}

TEST(InstanceGuardProcesses, ASecondCheckerEndsAndTheFirstComesForward)
{
    // A copy of the checker of this test's own: the instance name follows the
    // path, so no other checker running meanwhile takes part.
    testsupport::ScratchDirectory scratch;
    const std::string checker = realProgram(scratch.path().c_str()) + "/dxcheck";
    std::ifstream original(realProgram(DXCHECK_PROGRAM), std::ios::binary);
    std::ofstream copy(checker, std::ios::binary);
    copy << original.rdbuf();
    // The copy must be complete and closed before it is started: Linux refuses to execute a file
    // that is still open for writing.
    copy.close();
    // A file made by ofstream has no execute permission.
    ASSERT_EQ(chmod(checker.c_str(), 0755), 0);
    const std::string probe = realProgram(INSTANCE_PROBE_PROGRAM);

    Child first = spawn({probe, checker}, true);
    ASSERT_GT(first.pid, 0);
    // Waiting for this line fixes the order, so the checker started next is certain to be the
    // later one.
    ASSERT_EQ(readLine(first), "FIRST");
    Child second = spawn({checker}, true);
    ASSERT_GT(second.pid, 0);
    EXPECT_EQ(waitForExit(second), 0);
    EXPECT_EQ(readLine(first), "RAISED");
    EXPECT_EQ(readLine(first), "FRONT");
    EXPECT_EQ(waitForExit(first), 0);

    // After the first has ended a new start takes the name; after a crash too.
    Child next = spawn({probe, checker}, true);
    ASSERT_EQ(readLine(next), "FIRST");
    // Killed after it has reported FIRST, so it dies holding the name with no chance to release
    // it.
    kill(next.pid, SIGKILL);
    // Collecting the killed child first keeps the next start from racing with its end.
    EXPECT_EQ(waitForExit(next), 128 + SIGKILL);
    Child afterCrash = spawn({probe, checker}, true);
    ASSERT_EQ(readLine(afterCrash), "FIRST");
    Child again = spawn({checker}, true);
    EXPECT_EQ(waitForExit(again), 0);
    EXPECT_EQ(readLine(afterCrash), "RAISED");
    EXPECT_EQ(waitForExit(afterCrash), 0);
}

TEST(InstanceGuardProcesses, AProgramStartedMeanwhileDoesNotKeepTheName)
{
    const std::string name = checkertest::testProgramPath();
    gamekit::MutexHolder holder;
    ASSERT_TRUE(gamekit::checkSingleInstance(name.c_str(), &holder));
    // Started while the name is held. Had it inherited the lock, the name would stay taken for as
    // long as the sleep runs, and the check below would be refused.
    Child started = spawn({"/bin/sleep", "30"}, false);
    ASSERT_GT(started.pid, 0);
    holder.release();
    gamekit::MutexHolder after;
    EXPECT_TRUE(gamekit::checkSingleInstance(name.c_str(), &after));
    kill(started.pid, SIGKILL);
    waitForExit(started);
}

}  // namespace
