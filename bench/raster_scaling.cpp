// How the cost of a frame grows with what it draws: the game's drawing path
// (tiled textures through the texture manager and the Direct3D device) draws
// the clear and the 800 x 600 background, then a number of one kind of item:
//
//   upright layers  400 x 600 sprites at half opacity
//   turned layers   the same sprite turned by 0.03 turns and enlarged 1.15
//                   times about its centre
//   glyphs          24 x 24 cells of the glyph sheet, opaque white
//
// For each count the figure is the median CPU time of a frame over repeated
// timed runs, which every count of every kind takes in turn (a change in the
// machine's load falls on all points alike); a least-squares line through
// the points gives the cost per item (its slope) and the fixed cost (its
// intercept), and the largest distance of a point from the line, relative to
// that point, shows how far the growth is from linear.
//
//   bench_raster_scaling [runs [scale]]   runs per figure (9 by default);
//       scale multiplies the counts (1 by default)
//
// Run a Release build.
#include "bench/ScenePictures.h"
#include "graphics/TextureManager.h"
#include "graphics/TiledTexture.h"
#include "platform/Headless.h"
#include "platform/raster/SoftwareDevice.h"
#include "platform/WindowServices.h"
#include "tools/support/HeadlessDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace bench;

enum Kind { kUpright, kTurned, kGlyphs, kKinds };
const char* const kKindNames[kKinds] = {"upright layers", "turned layers", "glyphs"};
const int kCounts[kKinds][5] = {{0, 2, 4, 8, 16}, {0, 2, 4, 8, 16}, {0, 200, 400, 800, 1600}};

struct Scaling {
    HWND window = nullptr;
    IDirect3D8* direct3D = nullptr;
    IDirect3DDevice8* device = nullptr;
    TextureManager* manager = nullptr;
    TiledTexture* background = nullptr;
    TiledTexture* sprite = nullptr;
    TiledTexture* glyphs = nullptr;

    bool open()
    {
        if (!bench::openSceneDevice("benchScaling", window, direct3D, device)) return false;
        manager = new TextureManager(device, kWidth, kHeight);
        background = manager->createTiledTexture(kWidth, kHeight);
        copyInto(background, makeBackground());
        sprite = manager->createTiledTexture(400, 600);
        copyInto(sprite, makeSprite(kTints[1]));
        glyphs = manager->createTiledTexture(256, 256);
        copyInto(glyphs, makeGlyphSheet());
        return true;
    }

    void frame(Kind kind, int count)
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        device->BeginScene();
        manager->setUpRenderStates();
        background->drawTransformed(0, 0, 800, 600, 0xFFFFFFFFu, 0, 0, 1, 1, 0, 0, 0);
        for (int i = 0; i < count; ++i) {
            switch (kind) {
            case kUpright:
                sprite->drawTransformed(0, 0, 400, 600, 0x80FFFFFFu, (i * 53) % 420 - 20, 0, 1, 1, 0, 0, 0);
                break;
            case kTurned:
                sprite->drawTransformed(0, 0, 400, 600, 0x80FFFFFFu, kTurnCentreX + (i * 53) % 200 - 100,
                                        kTurnCentreY, kTurnScale, kTurnScale, kTurns, 1, 1);
                break;
            default: {
                Glyph g = glyph(i % kGlyphCount);
                glyphs->drawTransformed(g.srcX, g.srcY, 24, 24, 0xFFFFFFFFu, g.x + (i / kGlyphCount) * 3, g.y, 1, 1, 0,
                                        0, 0);
                break;
            }
            }
        }
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }

    ~Scaling()
    {
        delete manager;
        if (device != nullptr) device->Release();
        if (direct3D != nullptr) direct3D->Release();
        if (window != nullptr) DestroyWindow(window);
    }
};

struct Line {
    double slope = 0, intercept = 0;
    double worst = 0;  // largest |residual| over the largest value
    double r2 = 0;     // coefficient of determination
};

Line fit(const std::vector<double>& x, const std::vector<double>& y)
{
    const double n = static_cast<double>(x.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    Line l;
    const double d = n * sxx - sx * sx;
    l.slope = d != 0 ? (n * sxy - sx * sy) / d : 0;
    l.intercept = (sy - l.slope * sx) / n;
    const double top = *std::max_element(y.begin(), y.end());
    const double mean = sy / n;
    double residual = 0, total = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double e = y[i] - (l.intercept + l.slope * x[i]);
        if (top > 0) l.worst = std::max(l.worst, std::fabs(e) / top);
        residual += e * e;
        total += (y[i] - mean) * (y[i] - mean);
    }
    l.r2 = total > 0 ? 1 - residual / total : 1;
    return l;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1) gRuns = std::max(1, std::atoi(argv[1]));
    const int scale = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    Scaling s;
    if (!s.open()) {
        std::fprintf(stderr, "the device cannot be created\n");
        return 1;
    }
    std::printf("frame: clear, background, then N items, through the device; medians of %d timed runs\n", gRuns);
    std::printf("%-16s %8s %12s %12s\n", "items", "N", "ms/frame", "fit ms");
    // Every count of every kind takes its timed runs in turn with the others.
    std::vector<std::function<void()>> frames;
    for (int k = 0; k < kKinds; ++k)
        for (int c : kCounts[k]) frames.push_back([&s, k, count = c * scale] { s.frame(static_cast<Kind>(k), count); });
    const std::vector<Figure> figures = measureInTurns(frames);
    Line lines[kKinds];
    size_t next = 0;
    for (int k = 0; k < kKinds; ++k) {
        std::vector<double> counts, ms;
        for (int c : kCounts[k]) {
            const Figure& f = figures[next++];
            counts.push_back(c * scale);
            ms.push_back(f.cpuFps > 0 ? 1e3 / f.cpuFps : 0);
        }
        lines[k] = fit(counts, ms);
        for (size_t i = 0; i < counts.size(); ++i)
            std::printf("%-16s %8.0f %12.3f %12.3f\n", kKindNames[k], counts[i], ms[i],
                        lines[k].intercept + lines[k].slope * counts[i]);
    }
    std::printf("\n%-16s %14s %12s %14s %8s\n", "items", "us per item", "fixed ms", "off the line", "R^2");
    for (int k = 0; k < kKinds; ++k)
        std::printf("%-16s %14.2f %12.3f %13.1f%% %8.4f\n", kKindNames[k], lines[k].slope * 1e3, lines[k].intercept,
                    lines[k].worst * 100, lines[k].r2);
    return 0;
}
