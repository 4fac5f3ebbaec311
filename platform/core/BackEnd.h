// The host back ends behind the Windows-shaped services: the display (desktop
// windows, their events, presentation of a picture), the audio output (where
// the mixer's sound goes), the input source (keyboard and game controllers)
// and the message box. Each has an SDL implementation (platform/sdl) and a
// headless one (platform/headless); which set serves is chosen once, at
// start-up (platform/Headless.h), in BackEnd.cpp and nowhere else.
#pragma once

#include "platform/WinTypes.h"

#include <cstdint>
#include <string>

namespace platform::backend {

// One top-level window on the display. Deleting it closes it.
class NativeWindow {
public:
    virtual ~NativeWindow() = default;
    virtual void setTitle(const std::string& titleUtf8) = 0;
    // The window's icon from 0xAARRGGBB pixels.
    virtual void setIcon(const std::uint32_t* pixels, int width, int height) = 0;
    // Shows or hides; showing with activate raises the window and gives it the focus.
    virtual void setVisible(bool visible, bool activate) = 0;
    virtual void minimize() = 0;
    virtual void setBounds(int x, int y, int clientWidth, int clientHeight) = 0;
    virtual void setBordered(bool bordered) = 0;
    virtual void setFullscreen(bool on) = 0;
    // The canvas of the window: presented pictures of this size are scaled to
    // the window with their aspect kept, and mouse positions are mapped back to
    // canvas pixels.
    virtual bool attachCanvas(int width, int height) = 0;
    // Shows an X8R8G8B8 picture in the window.
    virtual bool present(const std::uint32_t* pixels, int pitch, int width, int height) = 0;
};

class Display {
public:
    virtual ~Display() = default;
    // A hidden window with the given client area; null when it cannot be made.
    virtual NativeWindow* createWindow(HWND owner, const std::string& titleUtf8, int x, int y, int clientWidth,
                                       int clientHeight, bool bordered) = 0;
    // Whether there is a desktop to show windows on (brings it up the first time).
    virtual bool available() = 0;
    // Turns pending desktop events into window messages.
    virtual void pumpEvents() = 0;
    // Called when the message queue is empty; true when something was run that
    // may have posted messages (the headless idle hook).
    virtual bool idle() = 0;
    // Waits at most timeoutMs for a desktop event; false at once when there is
    // no desktop to wait on.
    virtual bool waitForEvents(int timeoutMs) = 0;
    // Waits at most timeoutMs for a desktop event to come, leaving it to the
    // next pumpEvents; true when one may be there. Without a desktop to wait
    // on (headless) false at once.
    virtual bool awaitEvent(int /*timeoutMs*/) { return false; }
    // The desktop's size and refresh rate (0 when unknown); false when the size
    // is unknown (no desktop).
    virtual bool screenMode(int* width, int* height, int* refreshRate) = 0;
    // Text input (the input method) on or off.
    virtual void setTextInput(bool on) = 0;
};

constexpr int kControllerAxes = 6;      // X, Y, Z, Rx, Ry, Rz
constexpr int kControllerButtons = 32;

struct ControllerShape {
    std::string name;
    int axes = 0;
    int buttons = 0;
    bool gamepad = false;
};

class InputSource {
public:
    virtual ~InputSource() = default;
    // The 256 key bytes by DirectInput scan code (0x80 = down).
    virtual void readKeyboard(BYTE keys[256]) = 0;
    // Looks for attached controllers again and returns how many there are.
    virtual int enumerateControllers() = 0;
    virtual ControllerShape controllerShape(int index) = 0;
    // Positions -1..1 of the axes, button states (0x80 = down) and the first hat
    // in hundredths of a degree (0xFFFFFFFF centred); false when the controller
    // is gone.
    virtual bool readController(int index, double axes[kControllerAxes], BYTE buttons[kControllerButtons],
                                DWORD* pov) = 0;
    virtual void updateControllers() = 0;
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Opens the output without playing yet; *rate receives the frames per
    // second it will play. DS_OK or DSERR_NODRIVER.
    virtual HRESULT open(DWORD* rate) = 0;
    // Starts taking the mixer's sound (audio::mixInto) once the mixer knows the rate.
    virtual void start() = 0;
    // Stops and closes; called without the mixer lock (a device may wait for its
    // last callback, which takes it).
    virtual void close() = 0;
    // Plays the given number of frames at once; false for an output that plays
    // by itself in real time.
    virtual bool advance(std::uint64_t frames) = 0;
};

class MessageBoxHost {
public:
    virtual ~MessageBoxHost() = default;
    // Shows a box with UTF-8 texts and returns the id of the button chosen.
    virtual int ask(HWND owner, const std::string& text, const std::string& caption, UINT flags) = 0;
};

// The chosen back end's parts.
Display& display();
AudioOutput& audioOutput();
InputSource& input();
MessageBoxHost& messageBox();

}  // namespace platform::backend
