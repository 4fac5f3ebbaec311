// The reference scene of the drawing layer, drawn by our rasteriser alone,
// by the game's own path (tiled textures through the texture manager and the
// Direct3D device) and, as peers, by SDL's software and OpenGL renderers (the
// latter over Mesa's llvmpipe when no GPU is present), with a memory-copy
// ceiling beside them.
//
// Scene: an 800 x 600 opaque background, three 400 x 600 sprites drawn at half
// opacity (one turned and scaled), an 800 x 200 message window at alpha 0.75
// and 200 glyph quads of 24 x 24, every picture cut into 256 x 256 tiles that
// are drawn one quad each, as tiled textures draw them. Figures are frames per
// second of CPU time of the whole process (all threads).
//
// Run a Release build; for the OpenGL peer either a display (e.g. under
// xvfb-run) or SDL's offscreen video driver is needed, else it is skipped.
#include "graphics/TextureManager.h"
#include "graphics/TiledTexture.h"
#include "graphics/TurnMatrix.h"
#include "platform/D3DXMath.h"
#include "platform/Headless.h"
#include "platform/raster/SoftwareDevice.h"
#include "platform/raster/SoftwareRasterizer.h"
#include "platform/WindowServices.h"
#include "tools/support/HeadlessDevice.h"
#include "tools/support/PngFile.h"
#include "tools/support/RasterStates.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::RasterState;
using platform::RasterVertex;
using std::uint32_t;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kTile = 256;

double processSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// ---------------------------------------------------------------------------
// Pictures and their tiles.

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Picture makeBackground()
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
Picture makeSprite(uint32_t tint)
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

Picture makeWindow()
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
Picture makeGlyphSheet()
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

struct Tile {
    int left, top;
    std::vector<uint32_t> texels;  // 256 x 256
};

struct TiledPicture {
    int cols = 0, rows = 0;
    std::vector<Tile> tiles;
};

TiledPicture tile(const Picture& p)
{
    TiledPicture t;
    t.cols = (p.width + kTile - 1) / kTile;
    t.rows = (p.height + kTile - 1) / kTile;
    for (int r = 0; r < t.rows; ++r)
        for (int c = 0; c < t.cols; ++c) {
            Tile tl{c * kTile, r * kTile, std::vector<uint32_t>(kTile * kTile, 0)};
            for (int y = 0; y < kTile && tl.top + y < p.height; ++y)
                for (int x = 0; x < kTile && tl.left + x < p.width; ++x)
                    tl.texels[static_cast<size_t>(y) * kTile + x] = p.at(tl.left + x, tl.top + y);
            t.tiles.push_back(std::move(tl));
        }
    return t;
}

// ---------------------------------------------------------------------------
// The scene as a list of quads, each one tile through a matrix.

enum Part { kBackground, kSprites, kTurnedSprite, kWindow, kGlyphs, kParts };
const char* const kPartNames[kParts] = {"background", "two upright sprites", "turned sprite", "window", "200 glyphs"};

struct Quad {
    const Tile* tile;
    Part part;
    RasterVertex v[4];
    // The copy a plain blit of the same texels would make (for the ceiling).
    int srcL, srcT, srcR, srcB, dstX, dstY;
};

// The tile blit: every tile under the source rectangle becomes one quad.
void blit(std::vector<Quad>& out, Part part, const TiledPicture& pic, int srcX, int srcY, int w, int h, uint32_t colour,
          const D3DXMATRIX& m, double x, double y)
{
    x -= 0.5;
    y -= 0.5;
    int srcRight = srcX + w, srcBottom = srcY + h;
    for (const Tile& t : pic.tiles) {
        if (!(t.left + kTile > srcX && srcRight > t.left && t.top + kTile > srcY && srcBottom > t.top)) continue;
        int l = srcX > t.left ? srcX - t.left : 0;
        int tp = srcY > t.top ? srcY - t.top : 0;
        int r = srcRight < t.left + kTile ? srcRight - t.left : kTile;
        int b = srcBottom < t.top + kTile ? srcBottom - t.top : kTile;
        Quad q;
        q.tile = &t;
        q.part = part;
        const int cx[4] = {l, r, l, r};
        const int cy[4] = {tp, tp, b, b};
        for (int k = 0; k < 4; ++k) {
            D3DXVECTOR2 p{static_cast<float>(t.left + x - srcX + cx[k]), static_cast<float>(t.top + y - srcY + cy[k])};
            D3DXVECTOR2 o;
            D3DXVec2TransformCoord(&o, &p, &m);
            q.v[k] = {o.x, o.y, 0.0f, 1.0f, colour, cx[k] / 256.0f, cy[k] / 256.0f};
        }
        q.srcL = l;
        q.srcT = tp;
        q.srcR = r;
        q.srcB = b;
        q.dstX = static_cast<int>(t.left + x + 0.5) - srcX + l;
        q.dstY = static_cast<int>(t.top + y + 0.5) - srcY + tp;
        out.push_back(q);
    }
}

struct Scene {
    TiledPicture background, sprites[3], window, glyphs;
    std::vector<Quad> quads;
    long pixels = 0;  // pixels the quads cover (approximately, for the report)
};

Scene& scene()
{
    static Scene* s = [] {
        auto* sc = new Scene;
        sc->background = tile(makeBackground());
        const uint32_t tints[3] = {0xFFE0B090u, 0xFF90E0B0u, 0xFFB090E0u};
        for (int i = 0; i < 3; ++i) sc->sprites[i] = tile(makeSprite(tints[i]));
        sc->window = tile(makeWindow());
        sc->glyphs = tile(makeGlyphSheet());
        D3DXMATRIX id;
        D3DXMatrixIdentity(&id);
        blit(sc->quads, kBackground, sc->background, 0, 0, 800, 600, 0xFFFFFFFFu, id, 0, 0);
        blit(sc->quads, kSprites, sc->sprites[0], 0, 0, 400, 600, 0x80FFFFFFu, id, -20, 0);
        // The middle one turned by 0.03 turns and enlarged by 1.15 about its centre.
        blit(sc->quads, kTurnedSprite, sc->sprites[1], 0, 0, 400, 600, 0x80FFFFFFu,
             scaleAndTurnAbout(400, 300, 1.15f, 1.15f, 0.03f), 200, 0);
        blit(sc->quads, kSprites, sc->sprites[2], 0, 0, 400, 600, 0x80FFFFFFu, id, 420, 0);
        blit(sc->quads, kWindow, sc->window, 0, 0, 800, 200, 0xBFFFFFFFu, id, 0, 400);
        for (int i = 0; i < 200; ++i) {
            int cell = (i * 37) % 100;
            int gx = 40 + (i % 25) * 28, gy = 420 + (i / 25) * 21;
            blit(sc->quads, kGlyphs, sc->glyphs, (cell % 10) * 24, (cell / 10) * 24, 24, 24, 0xFFFFFFFFu, id, gx, gy);
        }
        for (const Quad& q : sc->quads) sc->pixels += static_cast<long>(q.srcR - q.srcL) * (q.srcB - q.srcT);
        return sc;
    }();
    return *s;
}

// ---------------------------------------------------------------------------
// Results for the closing summary.

std::map<std::string, double>& results()
{
    static std::map<std::string, double> r;
    return r;
}

template <class Frame>
void runFrames(benchmark::State& state, const std::string& name, Frame&& frame)
{
    double cpu0 = processSeconds();
    long frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    double cpu = processSeconds() - cpu0;
    double fps = cpu > 0 ? frames / cpu : 0;
    state.counters["frames_per_cpu_s"] = fps;
    state.counters["quads"] = static_cast<double>(scene().quads.size());
    // The best of repeated runs (--benchmark_repetitions) is kept: the machine may be shared.
    double& best = results()[name];
    best = std::max(best, fps);
}

// ---------------------------------------------------------------------------
// Our rasteriser.

RasterState layerState()
{
    RasterState s = toolsupport::layerRasterState();
    s.viewport = {0, 0, kWidth, kHeight};
    return s;
}

void oursFrame(platform::SoftwareRasterizer& raster, std::vector<uint32_t>& back, const RasterState& state)
{
    Scene& sc = scene();
    std::fill(back.begin(), back.end(), 0xFF000000u);
    platform::RasterTarget target{reinterpret_cast<std::uint8_t*>(back.data()), kWidth * 4, kWidth, kHeight};
    for (const Quad& q : sc.quads) {
        platform::RasterTexture tex{reinterpret_cast<const std::uint8_t*>(q.tile->texels.data()), kTile * 4, kTile,
                                    kTile};
        raster.drawTriangleStrip(target, &tex, state, q.v, 2);
    }
}

void BM_Ours(benchmark::State& state, bool baseline)
{
    platform::SoftwareRasterizer::useBaselineKernels(baseline);
    platform::SoftwareRasterizer raster;
    std::vector<uint32_t> back(static_cast<size_t>(kWidth) * kHeight);
    RasterState rs = layerState();
    runFrames(state, baseline ? "ours (baseline x86-64 loops)" : "ours", [&] {
        oursFrame(raster, back, rs);
        benchmark::DoNotOptimize(back.data());
    });
    platform::SoftwareRasterizer::useBaselineKernels(false);
    state.counters["draws_per_frame"] = static_cast<double>(raster.counters().drawCalls) /
                                        static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}

// The scene's parts alone (no clear), to see where the time goes.
void BM_OursPart(benchmark::State& state)
{
    Part part = static_cast<Part>(state.range(0));
    platform::SoftwareRasterizer raster;
    std::vector<uint32_t> back(static_cast<size_t>(kWidth) * kHeight, 0xFF000000u);
    platform::RasterTarget target{reinterpret_cast<std::uint8_t*>(back.data()), kWidth * 4, kWidth, kHeight};
    RasterState rs = layerState();
    long pixels = 0;
    for (auto _ : state) {
        for (const Quad& q : scene().quads) {
            if (q.part != part) continue;
            platform::RasterTexture tex{reinterpret_cast<const std::uint8_t*>(q.tile->texels.data()), kTile * 4,
                                        kTile, kTile};
            raster.drawTriangleStrip(target, &tex, rs, q.v, 2);
        }
        benchmark::DoNotOptimize(back.data());
    }
    pixels = static_cast<long>(raster.counters().pixels);
    state.SetLabel(kPartNames[part]);
    state.counters["ns_per_pixel"] =
        benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["draws"] = static_cast<double>(raster.counters().drawCalls) / static_cast<double>(state.iterations());
}

// ---------------------------------------------------------------------------
// The game's path: the same pictures in tiled textures, drawn by the texture
// manager's calls through the device (one vertex-buffer lock, texture switch
// and draw call per tile), between BeginScene and EndScene.

struct DeviceScene {
    HWND window = nullptr;
    IDirect3D8* direct3D = nullptr;
    IDirect3DDevice8* device = nullptr;
    TextureManager* manager = nullptr;
    TiledTexture* background = nullptr;
    TiledTexture* sprites[3] = {};
    TiledTexture* window_ = nullptr;
    TiledTexture* glyphs = nullptr;

    static void copyInto(TiledTexture* t, const Picture& p)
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

    bool open()
    {
        platform::setHeadless(true);
        toolsupport::registerWindowClass("benchScene");
        window = toolsupport::createWindow("benchScene", "bench", true);
        if (window == nullptr || FAILED(toolsupport::createDevice(window, &direct3D, &device))) return false;
        manager = new TextureManager(device, kWidth, kHeight);
        background = manager->createTiledTexture(kWidth, kHeight);
        copyInto(background, makeBackground());
        const uint32_t tints[3] = {0xFFE0B090u, 0xFF90E0B0u, 0xFFB090E0u};
        for (int i = 0; i < 3; ++i) {
            sprites[i] = manager->createTiledTexture(400, 600);
            copyInto(sprites[i], makeSprite(tints[i]));
        }
        window_ = manager->createTiledTexture(800, 200);
        copyInto(window_, makeWindow());
        glyphs = manager->createTiledTexture(256, 256);
        copyInto(glyphs, makeGlyphSheet());
        return true;
    }

    void frame()
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        device->BeginScene();
        manager->setUpRenderStates();
        background->drawTransformed(0, 0, 800, 600, 0xFFFFFFFFu, 0, 0, 1, 1, 0, 0, 0);
        sprites[0]->drawTransformed(0, 0, 400, 600, 0x80FFFFFFu, -20, 0, 1, 1, 0, 0, 0);
        // Turned by 0.03 turns and enlarged by 1.15 about its centre (400, 300).
        sprites[1]->drawTransformed(0, 0, 400, 600, 0x80FFFFFFu, 400, 300, 1.15, 1.15, 0.03, 1, 1);
        sprites[2]->drawTransformed(0, 0, 400, 600, 0x80FFFFFFu, 420, 0, 1, 1, 0, 0, 0);
        window_->drawTransformed(0, 0, 800, 200, 0xBFFFFFFFu, 0, 400, 1, 1, 0, 0, 0);
        for (int i = 0; i < 200; ++i) {
            int cell = (i * 37) % 100;
            int gx = 40 + (i % 25) * 28, gy = 420 + (i / 25) * 21;
            glyphs->drawTransformed((cell % 10) * 24, (cell / 10) * 24, 24, 24, 0xFFFFFFFFu, gx, gy, 1, 1, 0, 0, 0);
        }
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }

    platform::SoftwareDevice* software() const { return static_cast<platform::SoftwareDevice*>(device); }

    ~DeviceScene()
    {
        delete manager;
        if (device != nullptr) device->Release();
        if (direct3D != nullptr) direct3D->Release();
        if (window != nullptr) DestroyWindow(window);
    }
};

DeviceScene* deviceScene()
{
    static DeviceScene* s = [] {
        auto* d = new DeviceScene;
        if (!d->open()) {
            delete d;
            d = nullptr;
        }
        return d;
    }();
    return s;
}

void BM_Device(benchmark::State& state)
{
    DeviceScene* d = deviceScene();
    if (d == nullptr) {
        state.SkipWithError("device: cannot be created");
        return;
    }
    d->software()->resetDrawCounters();
    runFrames(state, "ours through the device and tiled textures", [&] { d->frame(); });
    state.counters["draws_per_frame"] = static_cast<double>(d->software()->drawCalls()) /
                                        static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}

// ---------------------------------------------------------------------------
// The memory-copy ceiling: the same texel rows copied into the target.

void BM_MemcpyCeiling(benchmark::State& state)
{
    Scene& sc = scene();
    std::vector<uint32_t> back(static_cast<size_t>(kWidth) * kHeight);
    runFrames(state, "memcpy ceiling", [&] {
        std::memset(back.data(), 0, back.size() * 4);
        for (const Quad& q : sc.quads) {
            int x0 = std::max(0, q.dstX), y0 = std::max(0, q.dstY);
            int x1 = std::min(kWidth, q.dstX + (q.srcR - q.srcL)), y1 = std::min(kHeight, q.dstY + (q.srcB - q.srcT));
            if (x0 >= x1) continue;
            for (int y = y0; y < y1; ++y) {
                const uint32_t* src = q.tile->texels.data() + static_cast<size_t>(q.srcT + y - q.dstY) * kTile +
                                      (q.srcL + x0 - q.dstX);
                std::memcpy(back.data() + static_cast<size_t>(y) * kWidth + x0, src, static_cast<size_t>(x1 - x0) * 4);
            }
        }
        benchmark::DoNotOptimize(back.data());
        benchmark::ClobberMemory();
    });
}

// ---------------------------------------------------------------------------
// SDL peers.

struct SdlScene {
    SDL_Renderer* renderer = nullptr;
    std::map<const Tile*, SDL_Texture*> textures;
    std::vector<SDL_Vertex> vertices;  // all quads, 4 each

    bool load()
    {
        Scene& sc = scene();
        for (const Quad& q : sc.quads) {
            if (textures.count(q.tile) == 0) {
                SDL_Texture* t =
                    SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kTile, kTile);
                if (t == nullptr) return false;
                SDL_UpdateTexture(t, nullptr, q.tile->texels.data(), kTile * 4);
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                textures[q.tile] = t;
            }
            for (const RasterVertex& v : q.v) {
                SDL_Vertex s;
                // SDL puts pixel centres at +0.5.
                s.position = {v.x + 0.5f, v.y + 0.5f};
                s.color = {static_cast<Uint8>(v.diffuse >> 16), static_cast<Uint8>(v.diffuse >> 8),
                           static_cast<Uint8>(v.diffuse), static_cast<Uint8>(v.diffuse >> 24)};
                s.tex_coord = {v.u, v.v};
                vertices.push_back(s);
            }
        }
        return true;
    }

    void frame()
    {
        static const int indices[6] = {0, 1, 2, 2, 1, 3};
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        Scene& sc = scene();
        for (size_t i = 0; i < sc.quads.size(); ++i)
            SDL_RenderGeometry(renderer, textures[sc.quads[i].tile], &vertices[i * 4], 4, indices, 6);
        SDL_RenderFlush(renderer);
    }

    ~SdlScene()
    {
        for (auto& t : textures) SDL_DestroyTexture(t.second);
    }
};

void BM_SdlSoftware(benchmark::State& state)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (renderer == nullptr) {
        state.SkipWithError(("SDL software renderer: " + std::string(SDL_GetError())).c_str());
        if (surface != nullptr) SDL_FreeSurface(surface);
        return;
    }
    {
        SdlScene s;
        s.renderer = renderer;
        if (!s.load()) {
            state.SkipWithError("SDL software renderer: textures");
        } else {
            runFrames(state, "SDL software", [&] { s.frame(); });
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

using GlFinish = void (*)();
using GlGetString = const unsigned char* (*)(unsigned);

void BM_SdlOpenGL(benchmark::State& state)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::string e = "SDL video: " + std::string(SDL_GetError());
        std::fprintf(stderr, "OpenGL peer skipped: %s\n", e.c_str());
        state.SkipWithError(e.c_str());
        return;
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer =
        window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE)
                          : nullptr;
    SDL_RendererInfo info{};
    if (renderer != nullptr) SDL_GetRendererInfo(renderer, &info);
    if (renderer == nullptr || std::string(info.name) != "opengl") {
        std::string e = "SDL OpenGL renderer: " + std::string(SDL_GetError());
        std::fprintf(stderr, "OpenGL peer skipped: %s (video driver %s)\n", e.c_str(),
                     SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none");
        state.SkipWithError(e.c_str());
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    auto finish = reinterpret_cast<GlFinish>(SDL_GL_GetProcAddress("glFinish"));
    auto getString = reinterpret_cast<GlGetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* glRenderer = getString != nullptr ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    std::string gl = glRenderer != nullptr ? reinterpret_cast<const char*>(glRenderer) : "?";
    state.SetLabel(gl);
    SDL_Texture* target =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
    SDL_SetRenderTarget(renderer, target);
    {
        SdlScene s;
        s.renderer = renderer;
        if (!s.load()) {
            state.SkipWithError("SDL OpenGL renderer: textures");
        } else {
            s.frame();
            if (finish != nullptr) finish();
            runFrames(state, "SDL OpenGL (" + gl + ")", [&] {
                s.frame();
                if (finish != nullptr) finish();
            });
        }
    }
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_DestroyTexture(target);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Ours, widest, false)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Ours, baseline, true)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Device)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursPart)->DenseRange(0, kParts - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyCeiling)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlSoftware)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlOpenGL)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

namespace {

// Writes X8R8G8B8 pixels as an opaque PNG (for looking at a frame).
bool writeFrame(const std::string& path, const uint32_t* pixels, int pitchPixels)
{
    return toolsupport::writePngFile(path, kWidth, kHeight, pixels, pitchPixels, false);
}

// RASTER_SCENE_PNG=prefix writes prefix-ours.png and prefix-sdl.png (one frame each).
void dumpFrames(const std::string& prefix)
{
    platform::SoftwareRasterizer raster;
    std::vector<uint32_t> back(static_cast<size_t>(kWidth) * kHeight);
    oursFrame(raster, back, layerState());
    writeFrame(prefix + "-ours.png", back.data(), kWidth);
    if (DeviceScene* d = deviceScene()) {
        d->frame();
        writeFrame(prefix + "-device.png", d->software()->backBuffer()->pixels(), kWidth);
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (renderer != nullptr) {
        {
            SdlScene s;
            s.renderer = renderer;
            if (s.load()) s.frame();
        }
        writeFrame(prefix + "-sdl.png", static_cast<const uint32_t*>(surface->pixels), surface->pitch / 4);
        SDL_DestroyRenderer(renderer);
    }
    if (surface != nullptr) SDL_FreeSurface(surface);
}

}  // namespace

int main(int argc, char** argv)
{
    if (const char* prefix = std::getenv("RASTER_SCENE_PNG")) {
        dumpFrames(prefix);
        return 0;
    }
    // Without a display, SDL's offscreen driver may still offer OpenGL through EGL.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
        std::getenv("SDL_VIDEODRIVER") == nullptr) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    Scene& sc = scene();
    std::printf("\nscene: %zu quads, %ld texels drawn per frame\n", sc.quads.size(), sc.pixels);
    if (DeviceScene* d = deviceScene()) {
        // The game's path must give the raw rasteriser's frame exactly.
        platform::SoftwareRasterizer raster;
        std::vector<uint32_t> back(static_cast<size_t>(kWidth) * kHeight);
        oursFrame(raster, back, layerState());
        d->frame();
        const platform::SoftwareSurface* bb = d->software()->backBuffer();
        long differing = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (bb->pixel(x, y) != back[static_cast<size_t>(y) * kWidth + x]) ++differing;
        std::printf("device frame against the raw rasteriser's: %ld pixels differ\n", differing);
    }
    std::printf("%-44s %12s %10s %12s\n", "frames per CPU-second", "fps", "ours / it", "device / it");
    double ours = results().count("ours") ? results()["ours"] : 0;
    const char* const devicePath = "ours through the device and tiled textures";
    double device = results().count(devicePath) ? results()[devicePath] : 0;
    for (const auto& [name, fps] : results()) {
        std::printf("%-44s %12.1f %10.3f %12.3f\n", name.c_str(), fps, fps > 0 ? ours / fps : 0,
                    fps > 0 ? device / fps : 0);
    }
    SDL_Quit();
    return 0;
}
