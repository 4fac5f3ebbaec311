// The reference scene of the drawing layer played through a layer set: an
// 800 x 600 opaque background, three 400 x 600 sprites at half opacity (the
// middle one turned by 0.03 turns and enlarged 1.15 times about its centre),
// an 800 x 200 message window at alpha 0.75 and 200 characters of 24 x 24
// pixels rendered from the Gothic face. Every frame runs the set's update
// (hand-over steps, layer motions on looping tracks, one motion per
// character), clears the target and draws every layer through the texture
// manager and the device. Figures are frames per second of CPU time of the
// whole process. Run a Release build.
#include "bench/Timing.h"
#include "graphics/LayerSet.h"
#include "graphics/MotionParameter.h"
#include "graphics/MotionTrack.h"
#include "graphics/TextLayer.h"
#include "platform/Direct3D8.h"
#include "platform/FontServices.h"
#include "platform/Headless.h"
#include "platform/ShiftJis.h"
#include "platform/raster/SoftwareDevice.h"
#include "platform/WindowServices.h"
#include "tools/support/HeadlessDevice.h"
#include "tools/support/PngFile.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::processSeconds;

// Fills a buffer from the pixel function and writes it as an RGBA PNG.
bool writePng(const std::string& file, int width, int height, const std::function<std::uint32_t(int, int)>& pixel)
{
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y) * width + x] = pixel(x, y);
    return toolsupport::writePngFile(file, width, height, pixels.data(), width, true);
}

std::uint32_t background(int x, int y)
{
    return 0xFF000000u | (static_cast<std::uint32_t>(x * 255 / 800) << 16) |
           (static_cast<std::uint32_t>(y * 255 / 600) << 8) | static_cast<std::uint32_t>((x ^ y) & 0xFF);
}

std::function<std::uint32_t(int, int)> sprite(std::uint32_t tint)
{
    return [tint](int x, int y) {
        double dx = (x - 200) / 180.0, dy = (y - 300) / 290.0;
        double d = std::sqrt(dx * dx + dy * dy);
        int a = d < 0.95 ? 255 : (d < 1.0 ? static_cast<int>((1.0 - d) / 0.05 * 255) : 0);
        std::uint32_t rgb = (tint & 0x00FFFFFFu) ^ static_cast<std::uint32_t>((x * 3 + y * 5) & 0x3F);
        return (static_cast<std::uint32_t>(a) << 24) | rgb;
    };
}

std::uint32_t window(int x, int y)
{
    bool rim = x < 4 || x >= 796 || y < 4 || y >= 196;
    return rim ? 0xFFE0E0FFu : 0xFF101040u + static_cast<std::uint32_t>(y / 8);
}

struct Key {
    int step;
    const char* name;
    double value;
};

std::unique_ptr<MotionTrack> track(const char* name, std::initializer_list<Key> keys)
{
    auto t = std::make_unique<MotionTrack>(name);
    for (const Key& k : keys) t->addKey(k.step, findMotionParameter(k.name), k.value);
    return t;
}

// 200 full-width characters in seven lines of at most 29.
std::string messageText()
{
    static const char* const kana[] = {"あ", "い", "う", "え", "お", "か", "き", "く", "け", "こ", "さ", "し", "す",
                                       "せ", "そ", "た", "ち", "つ", "て", "と", "な", "に", "ぬ", "ね", "の", "日",
                                       "本", "語", "文", "字", "雪", "夜", "町"};
    std::string utf8;
    for (int i = 0; i < 200; ++i) {
        if (i > 0 && i % 29 == 0) utf8 += "\n";
        utf8 += kana[(i * 7) % (sizeof kana / sizeof kana[0])];
    }
    return platform::utf8ToSjis(utf8);
}

class LayerScene {
public:
    LayerScene()
    {
        platform::setHeadless(true);
        // Every frame is drawn, though it repeats the one before.
        platform::d3d::setFrameReuse(false);
        directory_ = (std::filesystem::temp_directory_path() / "layer-bench-XXXXXX").string();
        if (::mkdtemp(directory_.data()) == nullptr) return;
        const std::string d = directory_ + "/";
        const std::uint32_t tints[3] = {0xFFE0B090u, 0xFF90E0B0u, 0xFFB090E0u};
        bool ok = writePng(d + "bg.png", 800, 600, background) && writePng(d + "window.png", 800, 200, window);
        for (int i = 0; i < 3; ++i) ok = ok && writePng(d + "sprite" + std::to_string(i) + ".png", 400, 600, sprite(tints[i]));
        if (!ok || !openDevice()) return;

        font_ = CreateFontA(24, 12, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                            ANTIALIASED_QUALITY, DEFAULT_PITCH, platform::sjisText("ＭＳ ゴシック"));
        set_ = std::make_unique<LayerSet>(device_, 800, 600, nullptr, 0);
        // Looping tracks: the keys of a step are applied every frame, the values stay put.
        tracks_.push_back(track("bg", {{0, "A", 1}, {1, "TIME", 0}}));
        tracks_.push_back(track("left", {{0, "A", 0.5}, {0, "X", -20}, {1, "TIME", 0}}));
        tracks_.push_back(track("turned", {{0, "A", 0.5}, {0, "X", 400}, {0, "Y", 300}, {0, "ALIGNX", 1}, {0, "ALIGNY", 1},
                                           {0, "W", 1.15}, {0, "H", 1.15}, {0, "T", 0.03}, {1, "TIME", 0}}));
        tracks_.push_back(track("right", {{0, "A", 0.5}, {0, "X", 420}, {1, "TIME", 0}}));
        tracks_.push_back(track("window", {{0, "A", 0.75}, {0, "Y", 400}, {1, "TIME", 0}}));
        tracks_.push_back(track("characters", {{0, "A", 1}, {1, "TIME", 0}}));
        tracks_.back()->font = font_;

        ImageLayer* bg = set_->createImageLayer("bg", 800, 600);
        bg->loadFromDisk((d + "bg.png").c_str());
        bg->attach(tracks_[0].get());
        for (int i = 0; i < 3; ++i) {
            ImageLayer* s = set_->createImageLayer(("sprite" + std::to_string(i)).c_str(), 400, 600);
            s->loadFromDisk((d + "sprite" + std::to_string(i) + ".png").c_str());
            s->attach(tracks_[1 + i].get());
        }
        TextLayer* message = set_->createTextLayer("MSG1Lay", 40, 20, 800, 200);
        message->loadFromDisk((d + "window.png").c_str());
        message->height = 200;  // only the window's own rows
        message->attach(tracks_[4].get());
        message->setText(messageText().c_str());
        message->applyTrack(tracks_[5].get(), 0);
        message->layoutGlyphs(0xFFFFFFFF);
        glyphs_ = 0;
        for (const TextCharacter& c : message->characters) glyphs_ += static_cast<unsigned char>(c.code[0]) >= 32;
        ready_ = true;
    }

    ~LayerScene()
    {
        set_.reset();
        if (font_) DeleteObject(font_);
        if (device_) device_->Release();
        if (direct3D_) direct3D_->Release();
        if (window_) DestroyWindow(window_);
        UnregisterClassA("layerBenchClass", nullptr);
        std::error_code ignored;
        if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
    }

    bool ready() const { return ready_; }
    std::uint64_t drawCalls() const { return static_cast<platform::SoftwareDevice*>(device_)->drawCalls(); }
    int glyphs() const { return glyphs_; }

    void update() { set_->update(); }

    void frame()
    {
        set_->update();
        set_->clearTarget();
        device_->BeginScene();
        set_->setUpRenderStates();
        set_->drawAll();
        device_->EndScene();
    }

private:
    bool openDevice()
    {
        if (!toolsupport::registerWindowClass("layerBenchClass")) return false;
        window_ = toolsupport::createWindow("layerBenchClass", "bench", false);
        return window_ != nullptr && SUCCEEDED(toolsupport::createDevice(window_, &direct3D_, &device_));
    }

    std::string directory_;
    HWND window_ = nullptr;
    IDirect3D8* direct3D_ = nullptr;
    IDirect3DDevice8* device_ = nullptr;
    HFONT font_ = nullptr;
    std::vector<std::unique_ptr<MotionTrack>> tracks_;
    std::unique_ptr<LayerSet> set_;
    int glyphs_ = 0;
    bool ready_ = false;
};

// Built once: the benchmark library calls the function several times.
LayerScene& sharedScene()
{
    static LayerScene scene;
    return scene;
}

void BM_LayerSetScene(benchmark::State& state)
{
    LayerScene& scene = sharedScene();
    if (!scene.ready()) {
        state.SkipWithError("the scene could not be built");
        return;
    }
    const std::uint64_t draws0 = scene.drawCalls();
    double cpu0 = processSeconds();
    long frames = 0;
    for (auto _ : state) {
        scene.frame();
        ++frames;
    }
    double cpu = processSeconds() - cpu0;
    state.counters["frames_per_cpu_s"] = cpu > 0 ? frames / cpu : 0;
    state.counters["glyphs"] = scene.glyphs();
    state.counters["draws_per_frame"] =
        frames > 0 ? static_cast<double>(scene.drawCalls() - draws0) / static_cast<double>(frames) : 0.0;
}

// The update part alone: hand-over steps and the motions of 5 layers and 200 characters.
void BM_LayerSetUpdate(benchmark::State& state)
{
    LayerScene& scene = sharedScene();
    if (!scene.ready()) {
        state.SkipWithError("the scene could not be built");
        return;
    }
    for (auto _ : state) scene.update();
}

}  // namespace

BENCHMARK(BM_LayerSetUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayerSetScene)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
