// The headless display: no desktop. Its windows draw nowhere; showing one with
// activation makes it the foreground window at once and hiding or minimising
// it gives the foreground up, as a window manager would. When the message
// queue runs dry the idle hook runs (the tests' frame driver moves the virtual
// clock there).
#include "platform/headless/HeadlessBackEnd.h"

#include "platform/WindowServices.h"
#include "platform/windows/WindowInternals.h"

#include <atomic>

namespace platform::headless {
namespace {

std::atomic<windows::IdleHook> idleHook{nullptr};

class NullWindow final : public backend::NativeWindow {
public:
    explicit NullWindow(HWND owner) : owner_(owner) {}

    void setTitle(const std::string&) override {}
    void setIcon(const std::uint32_t*, int, int) override {}
    void setVisible(bool visible, bool activate) override
    {
        if (activate) {
            windows::internal::bringToFront(owner_);
        } else if (!visible) {
            windows::internal::leaveFront(owner_);
        }
    }
    void minimize() override { windows::internal::leaveFront(owner_); }
    void setBounds(int, int, int, int) override {}
    void setBordered(bool) override {}
    void setFullscreen(bool) override {}
    bool attachCanvas(int width, int height) override { return width > 0 && height > 0; }
    bool present(const std::uint32_t* pixels, int, int, int) override { return pixels != nullptr; }

private:
    HWND owner_;
};

class NullDisplay final : public backend::Display {
public:
    backend::NativeWindow* createWindow(HWND owner, const std::string&, int, int, int, int, bool) override
    {
        return new NullWindow(owner);
    }
    bool available() override { return false; }
    void pumpEvents() override {}
    bool idle() override
    {
        windows::IdleHook hook = idleHook.load();
        if (hook == nullptr) return false;
        hook();
        return true;
    }
    bool waitForEvents(int) override { return false; }
    bool screenMode(int*, int*, int*) override { return false; }
    void setTextInput(bool) override {}
};

}  // namespace

backend::Display& display()
{
    static NullDisplay* instance = new NullDisplay;  // never destroyed (used by late destructors)
    return *instance;
}

}  // namespace platform::headless

namespace platform::windows {

void setIdleHook(IdleHook hook) { headless::idleHook.store(hook); }

}  // namespace platform::windows
