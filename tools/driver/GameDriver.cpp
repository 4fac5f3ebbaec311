/*
 * Runs the global game application under a frame driver and records what it draws, plays and
 * executes. Construction rebuilds the application and installs the observers; starting then
 * launches it on the driver's thread. Input methods mostly post window messages, which the program
 * handles in its next run. The observers append to three lists under one mutex, and the readers
 * return copies of them. Sound and script records carry the count of frames begun so far, which
 * lets them be matched to the drawn frames.
 */
#include "tools/driver/GameDriver.h"

#include "game/WinMain.h"
#include "graphics/LayerSet.h"
#include "platform/DirectInput8.h"
#include "platform/ShiftJis.h"
#include "platform/WindowServices.h"
#include "script/ScriptContext.h"
#include "script/ScriptInterpreter.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include <unistd.h>

namespace gamedriver {
namespace {

// The sound and script observers are static functions, so they reach the driver through this
// pointer and drop the call when it is null.
std::atomic<GameDriver*> activeDriver{nullptr};

// Packs x into the low word and y into the high word: (100, 50) becomes 0x00320064. A negative
// coordinate keeps its 16-bit pattern, so -1 is stored as 0xFFFF and reads back as -1 when taken
// as a signed word.
LPARAM pointParam(int x, int y)
{
    return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
}

// Recognises a sound purely by its address inside the application object, without reading through
// the pointer.
std::string soundTarget(const void* sound)
{
    const GameApplication& game = application;
    if (sound == &game.soundDevice) return "soundDevice";
    for (int i = 0; i < CHANNEL_COUNT; ++i) {
        if (sound == &game.soundChannels[i]) return "soundChannels[" + std::to_string(i) + "]";
    }
    for (int i = 0; i < SYSTEM_SOUND_COUNT; ++i) {
        if (sound == &game.systemSounds[i]) return "systemSounds[" + std::to_string(i) + "]";
    }
    return "other";
}

const char* operationName(soundlog::Operation operation)
{
    switch (operation) {
    case soundlog::Operation::Open:
        return "open";
    case soundlog::Operation::Play:
        return "play";
    case soundlog::Operation::Stop:
        return "stop";
    case soundlog::Operation::Volume:
        return "volume";
    case soundlog::Operation::CategoryVolume:
        return "category volume";
    }
    // Reached only by a value outside the listed operations.
    return "?";
}

}  // namespace

// The process id gives test processes running at the same time different guard names.
std::string GameDriver::mutexName()
{
    return "dresmul-game-driver-" + std::to_string(static_cast<long>(::getpid()));
}

void restartApplication()
{
    GameApplication* game = &application;
    // The object is rebuilt at the same address, so references to it stay usable, but all its
    // settings are lost. No program thread may be using it at this point.
    std::destroy_at(game);
    // Static storage starts zeroed before its constructor runs; so does this one.
    std::memset(static_cast<void*>(game), 0, sizeof(GameApplication));
    std::construct_at(game);
}

GameDriver::GameDriver(std::string programDirectory) : programDirectory_(std::move(programDirectory))
{
    // The rebuild comes first, since it would wipe the drawObserver set on the next line.
    restartApplication();
    application.drawObserver = this;
    activeDriver.store(this);
    soundlog::setObserver(&GameDriver::recordSound);
    setScriptLineObserver(&GameDriver::recordLine);
}

GameDriver::~GameDriver()
{
    // The program must end before anything is taken down, because its thread uses both the
    // application and this driver's lists.
    if (started_ && !driver_.finished()) driver_.finish();
    soundlog::setObserver(nullptr);
    setScriptLineObserver(nullptr);
    activeDriver.store(nullptr);
    // Leaves a fresh object behind, its window and guard closed.
    restartApplication();
}

void GameDriver::start()
{
    started_ = true;
    std::string path = programDirectory_;
    std::string guard = mutexName();
    // Both strings are captured by value, as the lambda runs on the other thread and outlives this
    // call. The guard name is set before run, so it is in place when the application starts up.
    driver_.start([path, guard] {
        prepareGame(path.c_str());
        application.setMutexName(guard.c_str());
        return application.run(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWNORMAL);
    });
}

bool GameDriver::runFrames(int frames) { return driver_.runFrames(frames); }

bool GameDriver::runToEnd() { return driver_.runToEnd(); }

int GameDriver::finish() { return driver_.finish(); }

// Reads the window handle at the time of the call, so the window must already exist.
void GameDriver::post(UINT message, WPARAM wParam, LPARAM lParam)
{
    FrameDriver::post(application.window, message, wParam, lParam);
}

void GameDriver::mouseMove(int x, int y) { post(WM_MOUSEMOVE, 0, pointParam(x, y)); }
void GameDriver::leftDown(int x, int y) { post(WM_LBUTTONDOWN, MK_LBUTTON, pointParam(x, y)); }
// The wParam tells which buttons are held after the event, so it is 0 here, where a press sends
// the button's flag.
void GameDriver::leftUp(int x, int y) { post(WM_LBUTTONUP, 0, pointParam(x, y)); }
void GameDriver::rightDown(int x, int y) { post(WM_RBUTTONDOWN, MK_RBUTTON, pointParam(x, y)); }
void GameDriver::rightUp(int x, int y) { post(WM_RBUTTONUP, 0, pointParam(x, y)); }

// Unlike the other mouse messages, WM_MOUSEWHEEL carries screen coordinates, hence the conversion.
// The delta goes in the high word with its sign kept: -120 becomes 0xFF88.
void GameDriver::wheel(int delta, int clientX, int clientY)
{
    POINT point{clientX, clientY};
    ClientToScreen(application.window, &point);
    post(WM_MOUSEWHEEL, MAKELONG(0, static_cast<WORD>(static_cast<SHORT>(delta))), pointParam(point.x, point.y));
}

void GameDriver::close() { post(WM_CLOSE); }

// The high word of wParam stays 0, as it does for a command chosen from a menu.
void GameDriver::command(WORD id) { post(WM_COMMAND, id); }

void GameDriver::sysCommand(WPARAM command) { post(WM_SYSCOMMAND, command); }

void GameDriver::keyDown(int virtualKey, bool alt)
{
    // A system key with bit 29 set is one pressed with Alt held.
    if (alt) {
        post(WM_SYSKEYDOWN, static_cast<WPARAM>(virtualKey), static_cast<LPARAM>(1) << 29);
    } else {
        post(WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 0);
    }
}

// Sets the key in the platform's input state and posts no message, while keyDown does the
// opposite. Code that looks at both needs both calls.
void GameDriver::setKey(BYTE scanCode, bool down) { platform::input::setKey(scanCode, down); }

void GameDriver::answer(int button) { platform::msgbox::queueAnswer(button); }

std::vector<platform::msgbox::Entry> GameDriver::boxes() const { return platform::msgbox::log(); }

// Returns a copy made under the lock, so the caller can go through it while further frames are
// recorded.
std::vector<DrawnFrame> GameDriver::frames() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return frames_;
}

std::vector<SoundCallRecord> GameDriver::soundCalls() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return sounds_;
}

void GameDriver::clearSoundCalls()
{
    std::lock_guard<std::mutex> guard(lock_);
    sounds_.clear();
}

// Opens a new entry, and the sets and stamps drawn afterwards are added to the last one. Whatever
// is drawn before the first frame is dropped.
void GameDriver::frameBegun(int screenMode, int screenStep)
{
    std::lock_guard<std::mutex> guard(lock_);
    DrawnFrame frame;
    frame.screenMode = screenMode;
    frame.screenStep = screenStep;
    frames_.push_back(frame);
}

void GameDriver::setDrawn(const char* setName, const LayerSet& set)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (frames_.empty()) return;
    DrawnFrame& frame = frames_.back();
    // The set's name is noted even when none of its layers is visible, so an empty set still shows
    // that it was drawn.
    frame.sets.emplace_back(setName);
    // The layers the set draws: those whose A or VA is not 0.
    for (const ImageLayer* layer : set.layers) {
        // A layer with A = 0 but VA = 0.1 is still recorded; both must be 0 for it to be left out.
        if (layer == nullptr || (layer->A == 0.0 && layer->VA == 0.0)) continue;
        frame.layers.push_back(DrawnLayer{setName, platform::sjisToUtf8(layer->name),
                                          platform::sjisToUtf8(layer->imageName), layer->X, layer->Y, layer->A, false});
    }
}

// Stamps are recorded whatever their A, and the final true tells them from the layers of a set.
void GameDriver::stampDrawn(const char* setName, const ImageLayer& layer)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (frames_.empty()) return;
    frames_.back().layers.push_back(DrawnLayer{setName, platform::sjisToUtf8(layer.name),
                                               platform::sjisToUtf8(layer.imageName), layer.X, layer.Y, layer.A, true});
}

void GameDriver::recordSound(const soundlog::Call& call)
{
    GameDriver* driver = activeDriver.load();
    if (driver == nullptr) return;
    SoundCallRecord record{operationName(call.operation), soundTarget(call.sound), call.path, call.volume, call.pan,
                           call.factor};
    std::lock_guard<std::mutex> guard(driver->lock_);
    // The count is one above the index of the current frame: 0 means before the first frame, and 3
    // belongs to frames_[2]. It is read under the same lock as the append, so the two agree.
    record.frame = driver->frames_.size();
    driver->sounds_.push_back(record);
}

void GameDriver::recordLine(const ScriptContext& context, const char* line)
{
    GameDriver* driver = activeDriver.load();
    if (driver == nullptr) return;
    // Line ends are stripped before the conversion. This can't cut a character in half, as the
    // second byte of a Shift-JIS pair is never a carriage return or line feed.
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // strnlen stops at the array's size, so a name that fills it without a terminator isn't read
    // past its end. The final 0 is a placeholder for the frame count set below.
    ScriptLineRecord record{platform::sjisToUtf8(std::string(context.scriptName, strnlen(context.scriptName, sizeof context.scriptName))),
                            context.lineNumber, platform::sjisToUtf8(text), 0};
    std::lock_guard<std::mutex> guard(driver->lock_);
    record.frame = driver->frames_.size();
    driver->lines_.push_back(record);
}

std::vector<ScriptLineRecord> GameDriver::scriptLines() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return lines_;
}

}  // namespace gamedriver
