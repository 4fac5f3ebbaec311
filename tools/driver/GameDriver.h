// The game's own application object run headless on a program directory: the
// one global GameApplication, made afresh (as at program start: zeroed, then
// constructed), runs frame by frame on the virtual clock. Between frames the
// caller posts window messages (mouse in client coordinates, the wheel, close
// requests, accelerator keys and commands), sets keys and controllers for the
// input slots and queues message-box answers; it reads the message boxes, the
// sound calls (open, play, stop, volume), the script lines run and, per
// frame, the sets and layers drawn. The tests' harness and the playthrough
// program both run the game through this; it needs headless mode and the
// virtual clock.
#pragma once

#include "game/GameApplication.h"
#include "platform/MessageBox.h"
#include "sound/SoundCallLog.h"
#include "tools/driver/FrameDriver.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class ScriptContext;

namespace gamedriver {

// One layer as a frame drew it (or a room's placeholder stamp).
struct DrawnLayer {
    std::string set;    // the set's member name, e.g. "gameLayers"
    std::string layer;  // the layer's name (UTF-8)
    std::string image;  // the picture it holds (UTF-8)
    double x = 0, y = 0, a = 0;
    bool stamp = false;
};

struct DrawnFrame {
    int screenMode = 0;  // the mode and step the frame showed
    int screenStep = 0;
    std::vector<std::string> sets;   // sets in drawing order
    std::vector<DrawnLayer> layers;  // visible layers and stamps in drawing order
};

struct SoundCallRecord {
    std::string operation;  // "open", "play", "stop", "volume", "category volume"
    std::string target;     // "soundChannels[0]", "systemSounds[1]", "soundDevice", or "other"
    std::string path;       // open
    int volume = 0;         // play, volume; the category of a category volume
    int pan = 0;            // play
    float factor = 0.0f;    // category volume
    std::size_t frame = 0;  // the frames begun before the call
};

struct ScriptLineRecord {
    std::string script;     // the context's script name (UTF-8)
    int lineNumber = 0;     // the context's line counter after the read
    std::string text;       // the line as read, without its line end (UTF-8)
    std::size_t frame = 0;  // the frames begun before the line ran
};

class GameDriver : private DrawObserver {
public:
    // The program directory is the current directory while the game runs.
    explicit GameDriver(std::string programDirectory);
    ~GameDriver() override;
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    const std::string& programDirectory() const { return programDirectory_; }
    // The application (fresh until start; its state may be arranged before).
    static GameApplication& game() { return application; }

    // Runs the program's entry on the directory up to its first frame; the
    // single-instance guard is this process's own (mutexName), so that
    // programs running side by side do not refuse each other.
    void start();
    static std::string mutexName();
    // Runs this many frames; false when the program ended first.
    bool runFrames(int frames);
    // Lets the program run for this much virtual time (frames or not).
    void runFor(double milliseconds) { driver_.runFor(milliseconds); }
    // Lets the program run to its end (after a close request).
    bool runToEnd();
    // Asks the program to quit without a question and returns its result.
    int finish();
    bool finished() const { return driver_.finished(); }
    int result() const { return driver_.result(); }

    // Messages, handled before the next frame.
    void post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void mouseMove(int x, int y);
    void leftDown(int x, int y);
    void leftUp(int x, int y);
    void rightDown(int x, int y);
    void rightUp(int x, int y);
    // A wheel turn with the pointer at a client point (sent in screen coordinates).
    void wheel(int delta, int clientX, int clientY);
    void close();
    void command(WORD id);
    void sysCommand(WPARAM command);
    // A key press as the keyboard sends it (through the accelerators); with alt,
    // as a system key pressed with Alt.
    void keyDown(int virtualKey, bool alt = false);
    // A key of the input slots (DIK_ scan code), read by the next poll.
    void setKey(BYTE scanCode, bool down);
    // The answer of the next message box.
    void answer(int button);

    std::vector<platform::msgbox::Entry> boxes() const;
    // Every frame drawn since start, in order.
    std::vector<DrawnFrame> frames() const;
    std::vector<SoundCallRecord> soundCalls() const;
    void clearSoundCalls();
    // Every script line run since start, in order.
    std::vector<ScriptLineRecord> scriptLines() const;

private:
    void frameBegun(int screenMode, int screenStep) override;
    void setDrawn(const char* setName, const LayerSet& set) override;
    void stampDrawn(const char* setName, const ImageLayer& layer) override;
    static void recordSound(const soundlog::Call& call);
    static void recordLine(const ScriptContext& context, const char* line);

    std::string programDirectory_;
    FrameDriver driver_;
    bool started_ = false;
    mutable std::mutex lock_;
    std::vector<DrawnFrame> frames_;
    std::vector<SoundCallRecord> sounds_;
    std::vector<ScriptLineRecord> lines_;
};

// Makes the one application object afresh: destroyed, zeroed and constructed.
void restartApplication();

}  // namespace gamedriver
