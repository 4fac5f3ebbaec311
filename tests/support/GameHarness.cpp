#include "tests/support/GameHarness.h"

#include "game/WinMain.h"
#include "graphics/LayerSet.h"
#include "platform/DirectInput8.h"
#include "platform/ShiftJis.h"
#include "platform/WindowServices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>

#include <unistd.h>

namespace testsupport {
namespace {

std::atomic<GameHarness*> activeHarness{nullptr};

LPARAM pointParam(int x, int y)
{
    return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
}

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
    return "?";
}

}  // namespace

std::string GameHarness::mutexName()
{
    return "dresmul-game-test-" + std::to_string(static_cast<long>(::getpid()));
}

void restartApplication()
{
    GameApplication* game = &application;
    std::destroy_at(game);
    // Static storage starts zeroed before its constructor runs; so does this one.
    std::memset(static_cast<void*>(game), 0, sizeof(GameApplication));
    std::construct_at(game);
}

GameHarness::GameHarness()
{
    directory_.write("save/.keep", "");
    directory_.write("config/.keep", "");
    restartApplication();
    application.drawObserver = this;
    activeHarness.store(this);
    soundlog::setObserver(&GameHarness::recordSound);
}

GameHarness::~GameHarness()
{
    if (started_ && !driver_.finished()) driver_.finish();
    soundlog::setObserver(nullptr);
    activeHarness.store(nullptr);
    // Leaves a fresh object behind, its window and guard closed.
    restartApplication();
}

void GameHarness::start()
{
    started_ = true;
    std::string path = directory_.path();
    std::string guard = mutexName();
    driver_.start([path, guard] {
        prepareGame(path.c_str());
        application.setMutexName(guard.c_str());
        return application.run(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWNORMAL);
    });
}

bool GameHarness::runFrames(int frames) { return driver_.runFrames(frames); }

bool GameHarness::runToEnd() { return driver_.runToEnd(); }

int GameHarness::finish() { return driver_.finish(); }

void GameHarness::post(UINT message, WPARAM wParam, LPARAM lParam)
{
    FrameDriver::post(application.window, message, wParam, lParam);
}

void GameHarness::mouseMove(int x, int y) { post(WM_MOUSEMOVE, 0, pointParam(x, y)); }
void GameHarness::leftDown(int x, int y) { post(WM_LBUTTONDOWN, MK_LBUTTON, pointParam(x, y)); }
void GameHarness::leftUp(int x, int y) { post(WM_LBUTTONUP, 0, pointParam(x, y)); }
void GameHarness::rightDown(int x, int y) { post(WM_RBUTTONDOWN, MK_RBUTTON, pointParam(x, y)); }
void GameHarness::rightUp(int x, int y) { post(WM_RBUTTONUP, 0, pointParam(x, y)); }

void GameHarness::wheel(int delta, int clientX, int clientY)
{
    POINT point{clientX, clientY};
    ClientToScreen(application.window, &point);
    post(WM_MOUSEWHEEL, MAKELONG(0, static_cast<WORD>(static_cast<SHORT>(delta))), pointParam(point.x, point.y));
}

void GameHarness::close() { post(WM_CLOSE); }

void GameHarness::command(WORD id) { post(WM_COMMAND, id); }

void GameHarness::sysCommand(WPARAM command) { post(WM_SYSCOMMAND, command); }

void GameHarness::keyDown(int virtualKey, bool alt)
{
    // A system key with bit 29 set is one pressed with Alt held.
    if (alt) {
        post(WM_SYSKEYDOWN, static_cast<WPARAM>(virtualKey), static_cast<LPARAM>(1) << 29);
    } else {
        post(WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 0);
    }
}

void GameHarness::setKey(BYTE scanCode, bool down) { platform::input::setKey(scanCode, down); }

void GameHarness::answer(int button) { platform::msgbox::queueAnswer(button); }

std::vector<platform::msgbox::Entry> GameHarness::boxes() const { return platform::msgbox::log(); }

std::vector<DrawnFrame> GameHarness::frames() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return frames_;
}

std::vector<SoundCallRecord> GameHarness::soundCalls() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return sounds_;
}

void GameHarness::clearSoundCalls()
{
    std::lock_guard<std::mutex> guard(lock_);
    sounds_.clear();
}

void GameHarness::frameBegun(int screenMode, int screenStep)
{
    std::lock_guard<std::mutex> guard(lock_);
    DrawnFrame frame;
    frame.screenMode = screenMode;
    frame.screenStep = screenStep;
    frames_.push_back(frame);
}

void GameHarness::setDrawn(const char* setName, const LayerSet& set)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (frames_.empty()) return;
    DrawnFrame& frame = frames_.back();
    frame.sets.emplace_back(setName);
    // The layers the set draws: those whose A or VA is not 0.
    for (const ImageLayer* layer : set.layers) {
        if (layer == nullptr || (layer->A == 0.0 && layer->VA == 0.0)) continue;
        frame.layers.push_back(DrawnLayer{setName, platform::sjisToUtf8(layer->name),
                                          platform::sjisToUtf8(layer->imageName), layer->X, layer->Y, layer->A, false});
    }
}

void GameHarness::stampDrawn(const char* setName, const ImageLayer& layer)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (frames_.empty()) return;
    frames_.back().layers.push_back(DrawnLayer{setName, platform::sjisToUtf8(layer.name),
                                               platform::sjisToUtf8(layer.imageName), layer.X, layer.Y, layer.A, true});
}

void GameHarness::recordSound(const soundlog::Call& call)
{
    GameHarness* harness = activeHarness.load();
    if (harness == nullptr) return;
    SoundCallRecord record{operationName(call.operation), soundTarget(call.sound), call.path, call.volume, call.pan,
                           call.factor};
    std::lock_guard<std::mutex> guard(harness->lock_);
    harness->sounds_.push_back(record);
}

void GameFixture::SetUp()
{
    WindowFixture::SetUp();
    harness_ = std::make_unique<GameHarness>();
}

void GameFixture::TearDown()
{
    harness_.reset();
    WindowFixture::TearDown();
}

}  // namespace testsupport
