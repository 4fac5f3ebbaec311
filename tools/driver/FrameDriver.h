// Runs a program's main loop on the virtual clock, frame by frame.
//
// The program (usually WindowApplication::run) runs on the driver's own
// thread, the window's thread. Whenever its message queue is empty the loop
// stops at the driver's idle hook, which moves the virtual clock on by one
// step; the driver holds the program there when the frames or the time asked
// for have passed. Between two runs the test injects messages, keys and
// controller states, and reads the back buffer and the program's state: the
// program is stopped meanwhile. Needs headless mode and the virtual clock
// (the WindowFixture gives both).
#pragma once

#include "platform/SoftwareSurface.h"
#include "platform/WindowServices.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class WindowApplication;

namespace gamedriver {

class FrameDriver {
public:
    explicit FrameDriver(double stepMilliseconds = 1.0);
    ~FrameDriver();
    FrameDriver(const FrameDriver&) = delete;
    FrameDriver& operator=(const FrameDriver&) = delete;

    // Starts the program and returns once it waits at its first empty queue
    // (before its first frame) or has ended.
    void start(std::function<int()> program);
    // The application's run with the arguments of a program start.
    void start(WindowApplication& application);

    // Lets the program run until `frames` more frames have been presented;
    // false when it ended or the time limit (virtual milliseconds) passed first.
    bool runFrames(int frames, double limitMilliseconds = 60000.0);
    // Lets the program run for this much virtual time.
    void runFor(double milliseconds);
    // Lets the program run until the condition holds (tested on the program's
    // thread at each empty queue); false when it ended or the limit passed first.
    bool runUntil(std::function<bool()> condition, double limitMilliseconds = 60000.0);
    // Lets the program run to its end on its own; false when the limit passed first.
    bool runToEnd(double limitMilliseconds = 60000.0);
    // Asks the program to quit (WM_QUIT), runs it to its end and returns its result.
    int finish();

    bool finished() const;
    int result() const;
    // Frames presented since start.
    std::uint64_t frames() const;
    // The virtual clock in milliseconds.
    static double now();

    // Injection while the program is held.
    static void post(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // The back buffer of the current device (null without one).
    static platform::SoftwareSurface* backBuffer();
    static std::uint32_t pixel(int x, int y);

private:
    enum class Mode { Hold, Frames, Time, Until, ToEnd };

    static void idleHook();
    void onIdle();
    bool shouldHold();
    bool resume(Mode mode, double limitMilliseconds);

    double step_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::thread thread_;
    bool started_ = false;
    bool held_ = false;
    bool finished_ = false;
    bool limitReached_ = false;
    int result_ = 0;
    Mode mode_ = Mode::Hold;
    std::uint64_t framesAtStart_ = 0;
    std::uint64_t frameTarget_ = 0;
    double timeTarget_ = 0.0;
    double timeLimit_ = 0.0;
    std::function<bool()> condition_;
};

}  // namespace gamedriver
