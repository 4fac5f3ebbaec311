// The desktop smoke program: the test application in a real SDL window.
//
// It clears its 800 x 600 client area to black every frame and reports on
// stdout: "READY" once frames are being shown, "MOUSE x y" for each left
// button press (canvas coordinates), "MODE wide|normal" after the W key made
// the client area 1000 x 600 (the 800 x 600 canvas, in colour 204060, then
// sits between black bars) or put it back, then, at its end, one
// "QUESTION caption|text|answer" line per message box and "EXIT status".
// The smoke script takes the screenshots and sends the close request and the
// answer from outside, as a window manager and a user would. A watchdog ends
// the program if it is still running after a minute. The application object
// is a global, as the game's is, so it is destroyed after main returns.
#include "platform/Headless.h"
#include "platform/MessageBox.h"
#include "tests/support/TestApplication.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

class SmokeApplication : public testsupport::TestApplication {
public:
    SmokeApplication()
    {
        titleSetting = "dresmul desktop smoke";
        // Frames run only while the window has the focus, as in the game.
        pauseSetting = 1;
        onUpdate = [](testsupport::TestApplication& app) {
            if (app.updates == 30) {
                std::printf("READY\n");
                std::fflush(stdout);
            }
            return 0;
        };
    }

    LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_LBUTTONDOWN) {
            std::printf("MOUSE %d %d\n", LOWORD(lParam), HIWORD(lParam));
            std::fflush(stdout);
        }
        if (message == WM_KEYDOWN && (wParam == 'W' || wParam == 'H')) {
            std::string asked = wParam == 'W' ? "wide" : "half";
            std::string next = mode == asked ? "normal" : asked;
            RECT r{};
            GetWindowRect(hwnd, &r);
            if (mode == "normal") normalLeft = r.left;
            int width = 800, height = 600;
            clearColor = D3DCOLOR_XRGB(0, 0, 0);
            if (next == "wide") {
                width = 1000;
                clearColor = D3DCOLOR_XRGB(0x20, 0x40, 0x60);
            } else if (next == "half") {
                width = 400;
                height = 300;
                clearColor = D3DCOLOR_XRGB(0x60, 0x40, 0x20);
            }
            SetWindowPos(hwnd, HWND_NOTOPMOST, next == "wide" ? 0 : normalLeft, r.top, width + 6,
                         height + 25, 0);
            mode = next;
            std::printf("MODE %s\n", mode.c_str());
            std::fflush(stdout);
        }
        return TestApplication::handleMessage(hwnd, message, wParam, lParam);
    }

    std::string mode = "normal";
    LONG normalLeft = 0;
};

SmokeApplication application;

}  // namespace

int main()
{
    platform::setHeadless(false);
    std::atomic<bool> done{false};
    std::thread watchdog([&done] {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done.load() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!done.load()) {
            std::printf("WATCHDOG\n");
            std::fflush(stdout);
            _exit(3);
        }
    });
    int status = application.runProgram();
    done.store(true);
    watchdog.join();
    for (const auto& box : platform::msgbox::log()) {
        std::printf("QUESTION %s|%s|%d\n", box.caption.c_str(), box.text.c_str(), box.answer);
    }
    std::printf("EXIT %d\n", status);
    std::fflush(stdout);
    return status;
}
