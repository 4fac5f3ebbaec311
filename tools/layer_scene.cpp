// Plays a short scene through a layer set on the headless device and writes
// chosen frames as PNG files: a background, a cross-fade to a second picture,
// a blind wipe to a third, and a Japanese message fading in character by
// character over a message window. Every picture is drawn by this tool.
//
//   layer_scene [output directory]     (default: ./layer-scene)
#include "graphics/LayerSet.h"
#include "graphics/MotionParameter.h"
#include "graphics/MotionTrack.h"
#include "graphics/TextLayer.h"
#include "platform/Direct3D8.h"
#include "platform/FontServices.h"
#include "platform/Headless.h"
#include "platform/ShiftJis.h"
#include "platform/raster/SoftwareDevice.h"
#include "platform/TimeServices.h"
#include "platform/WindowServices.h"
#include "tools/support/HeadlessDevice.h"
#include "tools/support/PngFile.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

using PixelFunction = std::function<std::uint32_t(int, int)>;

// Calls f once for each pixel, row by row, and makes the missing parent directories first, so
// hostFile needs a directory part. Returns false when the PNG cannot be written.
bool writePicture(const std::string& hostFile, int width, int height, const PixelFunction& f)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y) * width + x] = f(x, y);
    std::filesystem::create_directories(std::filesystem::path(hostFile).parent_path());
    return toolsupport::writePngFile(hostFile, width, height, pixels.data(), width, true);
}

std::uint32_t rgb(double r, double g, double b)
{
    // Each channel is clamped to 0..1 before it is scaled, so a sum that overshoots cannot spill
    // into the next channel; 0.5 becomes 128.
    auto c = [](double v) { return static_cast<std::uint32_t>(std::lround(std::fmin(std::fmax(v, 0.0), 1.0) * 255.0)); };
    return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
}

double mix(double a, double b, double t)
{
    // Gives a at t = 0 and b at t = 1; t itself is not clamped.
    return a + (b - a) * t;
}

// A morning: light sky, a sun, two rows of green hills.
std::uint32_t morning(int x, int y)
{
    double t = y / static_cast<double>(kHeight);
    double sun = std::hypot(x - 620.0, y - 130.0);
    if (sun < 55) return rgb(1.0, 0.96, 0.75);
    double far = 380 + 40 * std::sin(x / 90.0) + 15 * std::sin(x / 23.0);
    double near = 450 + 30 * std::sin(x / 130.0 + 1.3);
    // The first match wins, so the nearer hills must be tested first: most pixels below their line
    // also lie below the far line and would take the far colour.
    if (y > near) return rgb(0.25, 0.6 - 0.2 * (y - near) / 150.0, 0.2);
    if (y > far) return rgb(0.45, 0.7, 0.4);
    // The glow fades in a straight line to nothing 260 pixels from the sun's centre; at 130 pixels
    // it adds 0.125 to red and green.
    double glow = std::fmax(0.0, 1.0 - sun / 260.0) * 0.25;
    return rgb(mix(0.45, 0.85, t) + glow, mix(0.7, 0.92, t) + glow, mix(1.0, 0.98, t));
}

// An evening: orange to purple sky, a large low sun, dark hills.
std::uint32_t evening(int x, int y)
{
    double t = y / static_cast<double>(kHeight);
    double sun = std::hypot(x - 250.0, y - 380.0);
    double hills = 400 + 35 * std::sin(x / 110.0 + 0.5) + 12 * std::sin(x / 31.0);
    // Here the hills are tested before the sun, so they hide the lower part of its disc, which
    // reaches down to y = 470.
    if (y > hills) return rgb(0.18, 0.08, 0.16);
    if (sun < 90) return rgb(1.0, 0.55, 0.2);
    return rgb(mix(0.35, 1.0, t), mix(0.15, 0.5, t), mix(0.45, 0.3, t));
}

// A night: dark blue, a moon, scattered stars, a dark town line.
std::uint32_t night(int x, int y)
{
    // A hash of the position alone stands in for random numbers, so the stars and lit windows are
    // the same on every run. The unsigned arithmetic wraps by definition.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    double moon = std::hypot(x - 150.0, y - 110.0);
    // The roof line steps every 40 and every 17 pixels and stays between 470 and 530: x = 50 gives
    // 470 + 25 + 0 = 495.
    double town = 470 + ((x / 40) % 3) * 25 + ((x / 17) % 2) * 10;
    if (y > town) {
        // Windows take columns 13 to 19 of each 40 and rows 9 to 15 of each 30. The hash differs
        // from pixel to pixel, so about a third of the pixels in a window light up, not whole
        // windows.
        bool window = (x % 40 > 12 && x % 40 < 20 && y % 30 > 8 && y % 30 < 16 && (h % 3) == 0);
        return window ? rgb(1.0, 0.85, 0.4) : rgb(0.05, 0.05, 0.1);
    }
    // A second disc, shifted up and to the right, is cut out of the moon and leaves a crescent.
    // Pixels in the cut fall through to the stars and the sky.
    if (moon < 45 && std::hypot(x - 170.0, y - 100.0) > 38) return rgb(0.95, 0.95, 0.8);
    // One value of the low ten bits makes a star of about one sky pixel in 1024.
    if ((h & 0x3FF) == 7) return rgb(1, 1, 1);
    double t = y / static_cast<double>(kHeight);
    return rgb(0.02, mix(0.03, 0.12, t), mix(0.15, 0.35, t));
}

// The message window: a translucent dark box with a light border near the bottom.
std::uint32_t messageWindow(int x, int y)
{
    const int left = 20, top = 420, right = 780, bottom = 585;
    // The right and bottom edges are exclusive. Outside the box the colour is 0, fully
    // transparent, so the layers beneath show through.
    if (x < left || x >= right || y < top || y >= bottom) return 0;
    bool border = x < left + 3 || x >= right - 3 || y < top + 3 || y >= bottom - 3;
    return border ? 0xF0E0E8FFu : 0xB0101830u;
}

// Each entry becomes one addKey call in the order written: {0, {"AMAX", 1}} passes 0, the
// parameter found for "AMAX", and 1. The caller owns the track and must keep it while layers use
// it.
std::unique_ptr<MotionTrack> track(const char* name, std::initializer_list<std::pair<int, std::pair<const char*, double>>> keys)
{
    auto t = std::make_unique<MotionTrack>(name);
    for (const auto& k : keys) t->addKey(k.first, findMotionParameter(k.second.first), k.second.second);
    return t;
}

// Owns the window and the device and counts the frames drawn. There is no destructor that releases
// them, so the user must call close once, after the layer sets on the device are gone.
class Scene {
public:
    explicit Scene(std::string outputDirectory) : output_(std::move(outputDirectory)) {}

    bool open()
    {
        // A failure part way leaves what was already made in the members, for close to release.
        if (!toolsupport::registerWindowClass("layerSceneClass")) return false;
        window_ = toolsupport::createWindow("layerSceneClass", "layer scene", false);
        return window_ != nullptr && SUCCEEDED(toolsupport::createDevice(window_, &direct3D_, &device_));
    }

    void close()
    {
        // Released in the reverse order of creation. Each pointer is tested, so this also serves
        // when open failed or was never called.
        if (device_) device_->Release();
        if (direct3D_) direct3D_->Release();
        if (window_) DestroyWindow(window_);
    }

    IDirect3DDevice8* device() const { return device_; }

    // One frame: the set's update, then the frame drawn into the back buffer.
    void frame(LayerSet& set)
    {
        // The clock moves first so that the update already sees the new time; each frame is worth
        // 16 virtual milliseconds, however long the drawing takes.
        platform::clock::advanceMilliseconds(16);
        set.update();
        set.clearTarget();
        device_->BeginScene();
        set.setUpRenderStates();
        set.drawAll();
        device_->EndScene();
        ++frames_;
    }

    void capture(const std::string& name)
    {
        // The cast is unchecked and holds only for the software device, so headless mode must be
        // on before the scene is opened, as main arranges.
        auto* d = static_cast<platform::SoftwareDevice*>(device_);
        char prefix[16];
        // The frame count leads the name so that the files sort in playing order: the first
        // capture, after 20 frames, is "020-background.png".
        std::snprintf(prefix, sizeof prefix, "%03d-", frames_);
        std::string file = output_ + "/" + prefix + name + ".png";
        if (toolsupport::writePngFile(file, kWidth, kHeight, d->backBuffer()->pixels(), kWidth, false)) {
            std::printf("%s\n", file.c_str());
        } else {
            // A failed capture is reported but does not change the tool's exit status.
            std::fprintf(stderr, "layer_scene: cannot write %s\n", file.c_str());
        }
    }

    int frames() const { return frames_; }

private:
    std::string output_;
    HWND window_ = nullptr;
    IDirect3D8* direct3D_ = nullptr;
    IDirect3DDevice8* device_ = nullptr;
    int frames_ = 0;
};

int run(const std::string& output)
{
    // The pictures live in a scratch directory that is the current directory meanwhile.
    std::string scratch = (std::filesystem::temp_directory_path() / "layer-scene-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so scratch holds the real name from here on.
    if (::mkdtemp(scratch.data()) == nullptr) return 1;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(scratch);
    // The paths are relative and land in the scratch directory, where the layers later load them
    // by the same names. The chain stops at the first picture that cannot be written.
    bool pictures = writePicture("data/bg/morning.png", kWidth, kHeight, morning) &&
                    writePicture("data/bg/evening.png", kWidth, kHeight, evening) &&
                    writePicture("data/bg/night.png", kWidth, kHeight, night) &&
                    writePicture("data/if/message.png", kWidth, kHeight, messageWindow) &&
                    writePicture("data/dmy/null.png", 1, 1, [](int, int) { return 0u; });
    int status = pictures ? 0 : 1;

    Scene scene(output);
    HFONT font = nullptr;
    if (status == 0 && scene.open()) {
        font = CreateFontA(29, 14, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           ANTIALIASED_QUALITY, DEFAULT_PITCH, platform::sjisText("ＭＳ ゴシック"));
        auto show = track("sysShow_0ms", {{0, {"A", 1}}, {1, {"END", 0}}});
        auto hold = track("hold", {{0, {"A", 1}}});
        auto fadeIn = track("fadeIn_1000ms", {{0, {"A", 0}}, {0, {"AMAX", 1}}, {0, {"VA", 1.0 / 60.0}}, {1, {"END", 0}}});
        auto characterFade = track("msgFade", {{0, {"A", 0}}, {0, {"AMAX", 1}}, {0, {"VA", 0.125}}, {1, {"END", 0}}});
        // The font goes to the message with this track, so it must live until the layer set is
        // gone; it is deleted after the scene is closed.
        characterFade->font = font;

        // Declared after the tracks, so it is destroyed before them, and at the end of this block,
        // before the device is released.
        LayerSet set(scene.device(), kWidth, kHeight, nullptr, 0);
        ImageLayer* bg = set.createImageLayer("bg", 800, 600);
        ImageLayer* cross = set.createImageLayer("bgCross", 800, 600);
        ImageLayer* blind = set.createImageLayer("bgBlind", 800, 600);
        TextLayer* message = set.createTextLayer("MSG1Lay", 48, 440, 800, 200);
        bg->loadThroughDataFile("data/bg/morning.png");
        bg->attach(show.get());
        for (int i = 0; i < 20; ++i) scene.frame(set);
        scene.capture("background");

        // Cross-fade: the evening fades in on its own layer, then moves to "bg".
        cross->loadThroughDataFile("data/bg/evening.png");
        cross->handOverMode = HANDOVER_CROSS;
        cross->restart();
        cross->handOverTarget = set.findLayer("bg");
        cross->attach(fadeIn.get());
        scene.frame(set);
        scene.frame(set);
        scene.capture("cross-start");
        for (int i = 0; i < 28; ++i) scene.frame(set);
        scene.capture("cross-middle");
        while (cross->handOverState != HANDOVER_DONE && scene.frames() < 400) scene.frame(set);
        // The wait above is bounded by frames since the scene began, not since the fade: 50 have
        // passed at the middle capture, so it gives up after 350 more. The extra frame shows the
        // layers as the hand-over left them.
        scene.frame(set);
        scene.capture("cross-end");

        // Blind wipe: bands of 16 pixels from the left reveal the night.
        blind->loadThroughDataFile("data/bg/night.png");
        blind->handOverMode = HANDOVER_BLIND;
        blind->restart();
        blind->handOverTarget = set.findLayer("bg");
        blind->blindType = BLIND_BANDS_LEFT_TO_RIGHT;
        blind->stripCount = 4;
        blind->framesPerStep = 1;
        blind->stripWidth = 16;
        blind->stepDecrement = 0;
        blind->handOverState = HANDOVER_WAITING;
        blind->clearTransitionState();
        // The track "hold" has a single key and no END key, so the wait below watches the
        // hand-over state and not the track.
        blind->attach(hold.get());
        for (int i = 0; i < 4; ++i) scene.frame(set);
        scene.capture("blind-start");
        for (int i = 0; i < 24; ++i) scene.frame(set);
        scene.capture("blind-middle");
        while (blind->handOverState != HANDOVER_DONE && scene.frames() < 600) scene.frame(set);
        scene.frame(set);
        scene.capture("blind-end");

        // The message: the window appears, then the characters fade in one after another.
        message->loadThroughDataFile("data/if/message.png");
        message->attach(show.get());
        message->setText(platform::utf8ToSjis("夜の町に、静かな雪が降りはじめた。\n窓の灯りが、ひとつ、またひとつと消えていく。").c_str());
        // The track brings the font, so it is applied after the text is set and before the glyphs
        // are laid out.
        message->applyTrack(characterFade.get(), 3);
        message->layoutGlyphs(0xFFFFFFFF);
        for (int i = 0; i < 3; ++i) scene.frame(set);
        scene.capture("message-start");
        for (int i = 0; i < 45; ++i) scene.frame(set);
        scene.capture("message-middle");
        while (!message->isFinished() && scene.frames() < 900) scene.frame(set);
        for (int i = 0; i < 10; ++i) scene.frame(set);
        scene.capture("message-end");
    } else {
        // Reached when a picture could not be written as well as when the window or device could
        // not be made.
        status = 1;
    }
    scene.close();
    if (font) DeleteObject(font);
    // The process must leave the scratch directory before it is removed. With the error code
    // passed, a failed removal does not throw and leaves the status alone.
    std::filesystem::current_path(previous);
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    // Both switches must come before run, which makes the window and device and advances the
    // clock.
    platform::setHeadless(true);
    platform::clock::useVirtual(true);
    // Made absolute now, because run changes the current directory and a relative path would end
    // up in the scratch directory that is deleted.
    std::filesystem::path output = std::filesystem::absolute(argc > 1 ? argv[1] : "layer-scene");
    std::filesystem::create_directories(output);
    int status = run(output.string());
    if (status != 0) std::fprintf(stderr, "layer_scene: the scene could not be played\n");
    return status;
}
