// The pictures of the reference scene that the drawing benchmarks draw, and
// their timing: figures are medians over repeated timed runs.
#pragma once

#include "bench/Timing.h"
#include "graphics/TiledTexture.h"
#include "platform/Direct3D8.h"
#include "platform/Headless.h"
#include "platform/raster/SoftwareDevice.h"
#include "tools/support/HeadlessDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <functional>
#include <vector>

namespace bench {

using std::uint32_t;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kTile = 256;
constexpr int kGlyphCount = 200;
constexpr uint32_t kTints[3] = {0xFFE0B090u, 0xFF90E0B0u, 0xFFB090E0u};

// The turned sprite: anchor, scale and turn.
constexpr float kTurnCentreX = 400.0f, kTurnCentreY = 300.0f, kTurnScale = 1.15f, kTurns = 0.03f;

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline Picture makeBackground()
{
    Picture p{kWidth, kHeight, {}};
    p.pixels.resize(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            p.pixels[static_cast<size_t>(y) * kWidth + x] =
                0xFF000000u | (static_cast<uint32_t>(x * 255 / kWidth) << 16) |
                (static_cast<uint32_t>(y * 255 / kHeight) << 8) | static_cast<uint32_t>((x ^ y) & 0xFF);
    return p;
}

// A figure: an opaque ellipse with a soft rim on a transparent ground.
inline Picture makeSprite(uint32_t tint)
{
    Picture p{400, 600, {}};
    p.pixels.resize(400 * 600);
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 400; ++x) {
            double dx = (x - 200) / 180.0, dy = (y - 300) / 290.0;
            double d = std::sqrt(dx * dx + dy * dy);
            int a = d < 0.95 ? 255 : (d < 1.0 ? static_cast<int>((1.0 - d) / 0.05 * 255) : 0);
            uint32_t rgb = (tint & 0x00FFFFFFu) ^ static_cast<uint32_t>((x * 3 + y * 5) & 0x3F);
            p.pixels[static_cast<size_t>(y) * 400 + x] = (static_cast<uint32_t>(a) << 24) | rgb;
        }
    }
    return p;
}

inline Picture makeWindow()
{
    Picture p{800, 200, {}};
    p.pixels.resize(800 * 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 800; ++x) {
            bool rim = x < 4 || x >= 796 || y < 4 || y >= 196;
            p.pixels[static_cast<size_t>(y) * 800 + x] = rim ? 0xFFE0E0FFu : 0xFF101040u + static_cast<uint32_t>(y / 8);
        }
    return p;
}

// A sheet of 10 x 10 glyph cells of 24 x 24: white, coverage in alpha.
inline Picture makeGlyphSheet()
{
    Picture p{256, 256, {}};
    p.pixels.assign(256 * 256, 0x00FFFFFFu);
    for (int cell = 0; cell < 100; ++cell) {
        int ox = (cell % 10) * 24, oy = (cell / 10) * 24;
        for (int y = 2; y < 22; ++y)
            for (int x = 3; x < 21; ++x) {
                bool stroke = ((x + cell) % 7 < 2) || ((y * 3 + cell) % 11 < 2);
                if (stroke) p.pixels[static_cast<size_t>(oy + y) * 256 + ox + x] = 0xFFFFFFFFu;
            }
    }
    return p;
}

struct Glyph {
    int srcX, srcY, x, y;
};

// Glyph i of the scene: its cell on the sheet and its place on the screen.
inline Glyph glyph(int i)
{
    int cell = (i * 37) % 100;
    return {(cell % 10) * 24, (cell / 10) * 24, 40 + (i % 25) * 28, 420 + (i / 25) * 21};
}

// Copies a picture into the tiles of a tiled texture (transparent beyond it).
inline void copyInto(TiledTexture* t, const Picture& p)
{
    for (int r = 0; r < t->rows; ++r)
        for (int c = 0; c < t->cols; ++c) {
            IDirect3DTexture8* tile = t->tiles[r * t->cols + c];
            D3DLOCKED_RECT locked{};
            if (tile == nullptr || FAILED(tile->LockRect(0, &locked, nullptr, 0))) continue;
            for (int y = 0; y < kTile; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
                for (int x = 0; x < kTile; ++x) {
                    int px = c * kTile + x, py = r * kTile + y;
                    row[x] = px < p.width && py < p.height ? p.at(px, py) : 0u;
                }
            }
            tile->UnlockRect(0);
        }
}

// A headless window and device for a drawing benchmark, which draws every
// frame though it repeats the one before.
inline bool openSceneDevice(const char* className, HWND& window, IDirect3D8*& direct3D, IDirect3DDevice8*& device)
{
    platform::setHeadless(true);
    platform::d3d::setFrameReuse(false);
    toolsupport::registerWindowClass(className);
    window = toolsupport::createWindow(className, "bench", true);
    return window != nullptr && SUCCEEDED(toolsupport::createDevice(window, &direct3D, &device));
}

// ---------------------------------------------------------------------------
// Timing: the median of repeated timed runs (bench/Timing.h).

struct Figure {
    double cpuFps = 0;   // frames per CPU-second of the process
    double wallFps = 0;  // frames per second of wall time
    int framesPerRun = 0;
};

inline int gRuns = 9;
constexpr double kRunSeconds = 0.15;  // length a timed run aims at

// For each of several frames: one warm-up frame (not counted) also sizes its
// runs, enough frames for about kRunSeconds each. Then gRuns rounds in which
// each frame has one timed run in turn, so that a change in the machine's
// load falls on all of them alike; each figure is the median of its runs.
inline std::vector<Figure> measureInTurns(const std::vector<std::function<void()>>& frames)
{
    std::vector<Figure> figures(frames.size());
    for (size_t k = 0; k < frames.size(); ++k) {
        double c0 = processSeconds();
        frames[k]();
        double once = std::max(1e-6, processSeconds() - c0);
        figures[k].framesPerRun = static_cast<int>(std::clamp(kRunSeconds / once, 2.0, 5000.0));
    }
    std::vector<std::vector<double>> cpu(frames.size()), wall(frames.size());
    for (int r = 0; r < gRuns; ++r) {
        for (size_t k = 0; k < frames.size(); ++k) {
            double w0 = wallSeconds();
            double p0 = processSeconds();
            for (int i = 0; i < figures[k].framesPerRun; ++i) frames[k]();
            double p = processSeconds() - p0;
            double w = wallSeconds() - w0;
            cpu[k].push_back(p > 0 ? figures[k].framesPerRun / p : 0);
            wall[k].push_back(w > 0 ? figures[k].framesPerRun / w : 0);
        }
    }
    for (size_t k = 0; k < frames.size(); ++k) {
        figures[k].cpuFps = median(cpu[k]);
        figures[k].wallFps = median(wall[k]);
    }
    return figures;
}

// One frame alone.
inline Figure measure(const std::function<void()>& frame) { return measureInTurns({frame})[0]; }

}  // namespace bench
