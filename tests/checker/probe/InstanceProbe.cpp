// A first instance for the two-process test of the single-instance guard.
//
//   checker_instance_probe <program path>
//
// Takes the instance name of the program at that path and prints "FIRST"
// (or prints "SECOND" and ends with 0 when another instance holds it). Then
// it runs a headless frame until it has answered a raise request: it prints
// "RAISED", and "FRONT" when its window came to the front, and ends with 0;
// without a request within 30 seconds it ends with 3.
#include "platform/GameKit.h"
#include "platform/Headless.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

class ProbeFrame : public gamekit::ApplicationFrame {
public:
    explicit ProbeFrame(int* status) : status_(status) {}
    int runApplication() override
    {
        // Another program's window is in front until the request comes.
        platform::windows::setForeground(platform::windows::foreignWindow());
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (pump() && std::chrono::steady_clock::now() < until) {
            if (gamekit::raisesAnswered() > 0) {
                std::printf("RAISED\n");
                if (GetForegroundWindow() == window()) std::printf("FRONT\n");
                std::fflush(stdout);
                *status_ = 0;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return 0;
    }

private:
    int* status_;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: checker_instance_probe <program path>\n");
        return 2;
    }
    platform::setHeadless(true);
    gamekit::useProgramPath(argv[1]);
    gamekit::Initializer initializer(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWNORMAL);
    gamekit::MutexHolder holder;
    if (!gamekit::checkSingleInstance("", &holder)) {
        std::printf("SECOND\n");
        return 0;
    }
    std::printf("FIRST\n");
    std::fflush(stdout);
    int status = 3;
    gamekit::run(new ProbeFrame(&status));
    return status;
}
