/*
 * Runs a program on a second thread and passes control back and forth between it and the caller.
 * Each run method stores its target and calls the common resume step, which lifts the hold and
 * waits. The program's thread tests the target whenever its idle hook fires, and holds itself
 * there or moves the virtual clock on by one step. One mutex guards the state both threads share,
 * and one condition variable signals its changes in both directions. A start must come before any
 * run, and finishing joins the thread.
 */
#include "tools/driver/FrameDriver.h"

#include "frame/WindowApplication.h"
#include "platform/Headless.h"
#include "platform/SoftwareDevice.h"
#include "platform/TimeServices.h"


#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace gamedriver {
namespace {

// The idle hook is a plain function without a context argument, so it finds its driver here. That
// allows one active driver in the process at a time.
std::atomic<FrameDriver*> activeDriver{nullptr};

// A program that makes no progress for this long (wall time) is stuck.
constexpr auto kWallLimit = std::chrono::seconds(120);

}  // namespace

// A step of zero or less becomes 1.0, because with a clock that stands still the virtual time
// limits would never pass.
FrameDriver::FrameDriver(double stepMilliseconds) : step_(stepMilliseconds > 0 ? stepMilliseconds : 1.0)
{
    if (!platform::isHeadless()) platform::setHeadless(true);
    if (!platform::clock::isVirtual()) platform::clock::useVirtual(true);
}

// A std::thread destroyed while still joinable terminates the process, so a started program is
// ended and joined first.
FrameDriver::~FrameDriver()
{
    if (started_) finish();
}

double FrameDriver::now() { return static_cast<double>(platform::clock::nowNanoseconds()) / 1e6; }

void FrameDriver::idleHook()
{
    if (FrameDriver* driver = activeDriver.load()) driver->onIdle();
}

// Called with lock_ held. The limit is tested before the target, so a target met exactly at the
// limit counts as a timeout.
bool FrameDriver::shouldHold()
{
    double t = now();
    if (mode_ == Mode::Hold) return true;
    if (t >= timeLimit_) {
        limitReached_ = true;
        return true;
    }
    switch (mode_) {
    case Mode::Frames:
        return platform::d3d::presentCount() - framesAtStart_ >= frameTarget_;
    case Mode::Time:
        return t >= timeTarget_;
    case Mode::Until:
        // The condition runs under lock_, so it must not call finished(), result() or a run
        // method, which lock the same non-recursive mutex. An empty condition never holds, and
        // only the limit ends the run.
        return condition_ && condition_();
    default:
        return false;
    }
}

void FrameDriver::onIdle()
{
    {
        std::unique_lock<std::mutex> guard(lock_);
        if (shouldHold()) {
            mode_ = Mode::Hold;
            held_ = true;
            changed_.notify_all();
            // Waiting releases lock_, which lets the caller's thread set the next target. Once
            // released, the program gets a clock step and runs on to its next idle before that
            // target is tested.
            changed_.wait(guard, [&] { return mode_ != Mode::Hold; });
            held_ = false;
        }
    }
    platform::clock::advanceMilliseconds(step_);
}

void FrameDriver::start(std::function<int()> program)
{
    if (started_) {
        std::fprintf(stderr, "frame driver: it runs one program at a time\n");
        std::abort();
    }
    started_ = true;
    // All this must be in place before the thread exists, since the program may reach the hook at
    // once. Starting in Hold makes it stop at its first idle.
    framesAtStart_ = platform::d3d::presentCount();
    activeDriver.store(this);
    platform::windows::setIdleHook(&FrameDriver::idleHook);
    mode_ = Mode::Hold;
    thread_ = std::thread([this, program] {
        int r = program();
        std::lock_guard<std::mutex> guard(lock_);
        result_ = r;
        finished_ = true;
        changed_.notify_all();
    });
    std::unique_lock<std::mutex> guard(lock_);
    // The limit is wall time because the virtual clock moves only at the idle hook, which a stuck
    // program never reaches.
    if (!changed_.wait_for(guard, kWallLimit, [&] { return held_ || finished_; })) {
        std::fprintf(stderr, "frame driver: the program never reached its message loop\n");
        std::abort();
    }
}

// The application is captured by reference and must outlive the run.
void FrameDriver::start(WindowApplication& application)
{
    start([&application] { return application.run(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWNORMAL); });
}

bool FrameDriver::resume(Mode mode, double limitMilliseconds)
{
    std::unique_lock<std::mutex> guard(lock_);
    if (!started_ || finished_) return false;
    limitReached_ = false;
    timeLimit_ = now() + limitMilliseconds;
    // Right after this held_ is still true, until the program's thread wakes. The wait below
    // therefore also asks for mode_ to be Hold again, or it would return before the program had
    // moved.
    mode_ = mode;
    changed_.notify_all();
    // Wait until the program is held again (it first leaves the hold) or ends.
    if (!changed_.wait_for(guard, kWallLimit, [&] { return (held_ && mode_ == Mode::Hold) || finished_; })) {
        std::fprintf(stderr, "frame driver: the program is stuck\n");
        std::abort();
    }
    return !finished_ && !limitReached_;
}

bool FrameDriver::runFrames(int count, double limitMilliseconds)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        // The target counts from the start: with 5 frames shown, asking for 3 sets it to 8. The
        // lock is dropped before resume, which takes it itself.
        frameTarget_ = (platform::d3d::presentCount() - framesAtStart_) + static_cast<std::uint64_t>(count);
    }
    return resume(Mode::Frames, limitMilliseconds);
}

void FrameDriver::runFor(double milliseconds)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        timeTarget_ = now() + milliseconds;
    }
    // The extra millisecond keeps the limit behind the target. At time 100, runFor(10) sets target
    // 110 and limit 111, and a step of 1 stops at 110. A step of 4 passes both and stops at 112.
    resume(Mode::Time, milliseconds + 1.0);
}

bool FrameDriver::runUntil(std::function<bool()> condition, double limitMilliseconds)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        condition_ = std::move(condition);
    }
    bool reached = resume(Mode::Until, limitMilliseconds);
    std::lock_guard<std::mutex> guard(lock_);
    // Dropped at once, so that nothing the caller's lambda captured is kept beyond this call.
    condition_ = nullptr;
    return reached;
}

// The result of resume is no use here, as it is false both for a program that ended and for one
// that ran out of time.
bool FrameDriver::runToEnd(double limitMilliseconds)
{
    resume(Mode::ToEnd, limitMilliseconds);
    return finished();
}

int FrameDriver::finish()
{
    if (!started_) return result_;
    if (!finished()) {
        PostQuitMessage(0);
        if (!runToEnd()) {
            std::fprintf(stderr, "frame driver: the program does not end on WM_QUIT\n");
            std::abort();
        }
    }
    // The thread is joined before the hook and the pointer are cleared, so the program can't lose
    // them while it still runs. A second call finds started_ false and just returns the stored
    // result.
    if (thread_.joinable()) thread_.join();
    platform::windows::setIdleHook(nullptr);
    activeDriver.store(nullptr);
    started_ = false;
    return result_;
}

bool FrameDriver::finished() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return finished_;
}

int FrameDriver::result() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return result_;
}

std::uint64_t FrameDriver::frames() const { return platform::d3d::presentCount() - framesAtStart_; }

void FrameDriver::post(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    PostMessageA(window, message, wParam, lParam);
}

platform::SoftwareSurface* FrameDriver::backBuffer()
{
    platform::SoftwareDevice* device = platform::d3d::currentDevice();
    return device ? device->backBuffer() : nullptr;
}

// Returns 0 without a surface or outside it, which can't be told from a pixel whose value is 0.
std::uint32_t FrameDriver::pixel(int x, int y)
{
    platform::SoftwareSurface* surface = backBuffer();
    if (surface == nullptr || x < 0 || y < 0 || static_cast<UINT>(x) >= surface->width() ||
        static_cast<UINT>(y) >= surface->height()) {
        return 0;
    }
    return surface->pixel(static_cast<UINT>(x), static_cast<UINT>(y));
}

}  // namespace gamedriver
