// The game program's entry point. Until the screens are in place the program
// runs its application frame: the single-instance guard, the 800 x 600 window
// with its Direct3D device, the paced main loop clearing the canvas to black,
// and the quit question.
#include "frame/Direct3DApplication.h"
#include "platform/FileServices.h"
#include "platform/ShiftJis.h"
#include "platform/WindowServices.h"

#include <cstring>
#include <string>

namespace {

class FrameOnlyApplication : public Direct3DApplication {
public:
    int configureWindow() override
    {
        setClientSize(-1, -1, 800, 600);
        setWindowNames("classname", platform::sjisText("Velmora【体験版】 - Version1.00"), "winprop");
        setFullscreenFlag(0);
        setFullscreenStyle(WS_POPUP | WS_VISIBLE);
        setWindowedStyle(WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
        setShowFps(0);
        setPauseWhenInactive(1);
        setCloseConfirmMode(CLOSE_ASK);
        setHasMenu(0);
        return 0;
    }

    int renderFrame() override
    {
        if (device == nullptr) return 0;
        device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0);
        device->BeginScene();
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        return 0;
    }
};

FrameOnlyApplication application;

}  // namespace

int main()
{
    std::string directory = sjis::programDirectory();
    if (!directory.empty()) SetCurrentDirectoryA(directory.c_str());
    application.setMutexName("mutexname");
    return application.run(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWNORMAL);
}
