// The reference scene of the drawing layer, drawn by our rasteriser alone,
// by the game's own path (tiled textures through the texture manager and the
// Direct3D device) and, as peers, by SDL's software and OpenGL renderers (the
// latter over Mesa's llvmpipe when no GPU is present), with a memory-copy
// ceiling beside them.
//
// Scene: an 800 x 600 opaque background, three 400 x 600 sprites drawn at half
// opacity (the middle one turned by 0.03 turns and enlarged by 1.15 about its
// centre), an 800 x 200 message window at alpha 0.75 and 200 glyphs of 24 x 24
// cut from one sheet. Our paths cut every picture into 256 x 256 tiles drawn
// one quad each, as tiled textures draw them. The SDL peers draw the scene the
// way an SDL program would: one texture per picture, SDL_RenderCopy for the
// upright pictures and the glyphs (a source rectangle of the sheet each), and
// SDL_RenderCopyExF for the turned and enlarged sprite.
//
// Every figure is the median over repeated timed runs of several frames each;
// a warm-up frame before them is not counted. Frames per CPU-second count the
// CPU time of the whole process (every thread: llvmpipe draws on several), and
// frames per wall-second are printed beside them. Each peer's frame is read
// back (SDL_RenderReadPixels) and compared with ours: the pixels that differ
// at all, and those whose largest colour channel difference exceeds 2 and 32
// levels, are counted (the device's frame must equal ours exactly).
//
//   bench_raster_scene [runs [path]]   runs per figure (9 by default); path
//       (ours, device, sdl, opengl, ceiling or parts) measures that alone,
//       e.g. under a profiler
//   RASTER_SCENE_PNG=prefix bench_raster_scene   writes one frame of each path
//
// Run a Release build; for the OpenGL peer either a display (e.g. under
// xvfb-run) or SDL's offscreen video driver is needed, else it is skipped.
#include "bench/ScenePictures.h"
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

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace bench;
using platform::RasterState;
using platform::RasterVertex;
using std::uint32_t;



// ---------------------------------------------------------------------------
// Pictures and their tiles.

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
    Picture backgroundPicture, spritePictures[3], windowPicture, glyphPicture;
    TiledPicture background, sprites[3], window, glyphs;
    std::vector<Quad> quads;
    long pixels = 0;  // pixels the quads cover (approximately, for the report)
};

Scene& scene()
{
    static Scene* s = [] {
        auto* sc = new Scene;
        sc->backgroundPicture = makeBackground();
        for (int i = 0; i < 3; ++i) sc->spritePictures[i] = makeSprite(kTints[i]);
        sc->windowPicture = makeWindow();
        sc->glyphPicture = makeGlyphSheet();
        sc->background = tile(sc->backgroundPicture);
        for (int i = 0; i < 3; ++i) sc->sprites[i] = tile(sc->spritePictures[i]);
        sc->window = tile(sc->windowPicture);
        sc->glyphs = tile(sc->glyphPicture);
        D3DXMATRIX id;
        D3DXMatrixIdentity(&id);
        blit(sc->quads, kBackground, sc->background, 0, 0, 800, 600, 0xFFFFFFFFu, id, 0, 0);
        blit(sc->quads, kSprites, sc->sprites[0], 0, 0, 400, 600, 0x80FFFFFFu, id, -20, 0);
        // The middle one turned by 0.03 turns and enlarged by 1.15 about its centre.
        blit(sc->quads, kTurnedSprite, sc->sprites[1], 0, 0, 400, 600, 0x80FFFFFFu,
             scaleAndTurnAbout(400, 300, 1.15f, 1.15f, 0.03f), 200, 0);
        blit(sc->quads, kSprites, sc->sprites[2], 0, 0, 400, 600, 0x80FFFFFFu, id, 420, 0);
        blit(sc->quads, kWindow, sc->window, 0, 0, 800, 200, 0xBFFFFFFFu, id, 0, 400);
        for (int i = 0; i < kGlyphCount; ++i) {
            Glyph g = glyph(i);
            blit(sc->quads, kGlyphs, sc->glyphs, g.srcX, g.srcY, 24, 24, 0xFFFFFFFFu, id, g.x, g.y);
        }
        for (const Quad& q : sc->quads) sc->pixels += static_cast<long>(q.srcR - q.srcL) * (q.srcB - q.srcT);
        return sc;
    }();
    return *s;
}


// Pixels of two X8R8G8B8 frames that differ at all, and whose largest channel
// difference exceeds 2 and 32.
struct Difference {
    bool compared = false;
    long any = 0, over2 = 0, over32 = 0;
};

Difference compareFrames(const std::vector<uint32_t>& ours, const uint32_t* theirs, int pitchPixels)
{
    Difference d;
    d.compared = true;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint32_t a = ours[static_cast<size_t>(y) * kWidth + x];
            uint32_t b = theirs[static_cast<size_t>(y) * pitchPixels + x];
            int most = 0;
            for (int k = 0; k < 3; ++k) {
                int ca = static_cast<int>((a >> (8 * k)) & 0xFF), cb = static_cast<int>((b >> (8 * k)) & 0xFF);
                most = std::max(most, std::abs(ca - cb));
            }
            if (most > 0) ++d.any;
            if (most > 2) ++d.over2;
            if (most > 32) ++d.over32;
        }
    return d;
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

// The reference frame every peer is compared with.
const std::vector<uint32_t>& referenceFrame()
{
    static const std::vector<uint32_t> frame = [] {
        platform::SoftwareRasterizer raster;
        std::vector<uint32_t> back(static_cast<size_t>(kWidth) * kHeight);
        oursFrame(raster, back, layerState());
        return back;
    }();
    return frame;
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

    bool open()
    {
        Scene& sc = scene();
        if (!openSceneDevice("benchScene", window, direct3D, device)) return false;
        manager = new TextureManager(device, kWidth, kHeight);
        background = manager->createTiledTexture(kWidth, kHeight);
        copyInto(background, sc.backgroundPicture);
        for (int i = 0; i < 3; ++i) {
            sprites[i] = manager->createTiledTexture(400, 600);
            copyInto(sprites[i], sc.spritePictures[i]);
        }
        window_ = manager->createTiledTexture(800, 200);
        copyInto(window_, sc.windowPicture);
        glyphs = manager->createTiledTexture(256, 256);
        copyInto(glyphs, sc.glyphPicture);
        return true;
    }

    void frame()
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        device->BeginScene();
        manager->setUpRenderStates();
        background->drawTransformed(0, 0, 800, 600, 0xFFFFFFFFu, 0, 0, 1, 1, 0, 0, 0);
        sprites[0]->drawTransformed(0, 0, 400, 600, 0x80FFFFFFu, -20, 0, 1, 1, 0, 0, 0);
        sprites[1]->drawTransformed(0, 0, 400, 600, 0x80FFFFFFu, kTurnCentreX, kTurnCentreY, kTurnScale, kTurnScale,
                                    kTurns, 1, 1);
        sprites[2]->drawTransformed(0, 0, 400, 600, 0x80FFFFFFu, 420, 0, 1, 1, 0, 0, 0);
        window_->drawTransformed(0, 0, 800, 200, 0xBFFFFFFFu, 0, 400, 1, 1, 0, 0, 0);
        for (int i = 0; i < kGlyphCount; ++i) {
            Glyph g = glyph(i);
            glyphs->drawTransformed(g.srcX, g.srcY, 24, 24, 0xFFFFFFFFu, g.x, g.y, 1, 1, 0, 0, 0);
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

// ---------------------------------------------------------------------------
// The memory-copy ceiling: the clear, then the same texel rows copied into the
// target as a plain blit of every quad would copy them.

struct Ceiling {
    std::vector<uint32_t> back = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight);

    void frame()
    {
        Scene& sc = scene();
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
        asm volatile("" : : "r"(back.data()) : "memory");
    }
};

// ---------------------------------------------------------------------------
// SDL peers: one texture per picture, drawn as an SDL program draws them.

struct SdlScene {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* background = nullptr;
    SDL_Texture* sprites[3] = {};
    SDL_Texture* window = nullptr;
    SDL_Texture* glyphs = nullptr;

    SDL_Texture* upload(const Picture& p, Uint8 alpha)
    {
        SDL_Texture* t =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, p.width, p.height);
        if (t == nullptr) return nullptr;
        SDL_UpdateTexture(t, nullptr, p.pixels.data(), p.width * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(t, alpha);
        return t;
    }

    bool load()
    {
        Scene& sc = scene();
        background = upload(sc.backgroundPicture, 255);
        for (int i = 0; i < 3; ++i) sprites[i] = upload(sc.spritePictures[i], 0x80);
        window = upload(sc.windowPicture, 0xBF);
        glyphs = upload(sc.glyphPicture, 255);
        return background && sprites[0] && sprites[1] && sprites[2] && window && glyphs;
    }

    void frame()
    {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_Rect whole{0, 0, 800, 600};
        SDL_RenderCopy(renderer, background, nullptr, &whole);
        SDL_Rect left{-20, 0, 400, 600};
        SDL_RenderCopy(renderer, sprites[0], nullptr, &left);
        // Enlarged about the sprite's centre and turned clockwise about it.
        float w = 400 * kTurnScale, h = 600 * kTurnScale;
        SDL_FRect turned{kTurnCentreX - w / 2, kTurnCentreY - h / 2, w, h};
        SDL_RenderCopyExF(renderer, sprites[1], nullptr, &turned, kTurns * 360.0, nullptr, SDL_FLIP_NONE);
        SDL_Rect right{420, 0, 400, 600};
        SDL_RenderCopy(renderer, sprites[2], nullptr, &right);
        SDL_Rect box{0, 400, 800, 200};
        SDL_RenderCopy(renderer, window, nullptr, &box);
        for (int i = 0; i < kGlyphCount; ++i) {
            Glyph g = glyph(i);
            SDL_Rect src{g.srcX, g.srcY, 24, 24};
            SDL_Rect dst{g.x, g.y, 24, 24};
            SDL_RenderCopy(renderer, glyphs, &src, &dst);
        }
        SDL_RenderFlush(renderer);
    }

    // The frame as X8R8G8B8 rows of kWidth pixels.
    std::vector<uint32_t> readBack()
    {
        std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight, 0);
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), kWidth * 4) != 0)
            pixels.clear();
        return pixels;
    }

    ~SdlScene()
    {
        for (SDL_Texture* t : {background, sprites[0], sprites[1], sprites[2], window, glyphs})
            if (t != nullptr) SDL_DestroyTexture(t);
    }
};

// ---------------------------------------------------------------------------
// The paths measured, side by side.

// PNG of one frame when RASTER_SCENE_PNG is set.
void dumpFrame(const char* name, const uint32_t* pixels, int pitchPixels)
{
    const char* prefix = std::getenv("RASTER_SCENE_PNG");
    if (prefix == nullptr) return;
    toolsupport::writePngFile(std::string(prefix) + "-" + name + ".png", kWidth, kHeight, pixels, pitchPixels, false);
}

struct Path {
    std::string name;
    std::function<void()> frame;
    // Draws one more frame, compares it with ours (and writes its PNG).
    std::function<Difference()> check;
    bool skipped = false;
    std::string note;
    Figure figure;
    Difference difference;
};

std::vector<std::unique_ptr<Path>> gPaths;

Path& addPath(const std::string& name)
{
    gPaths.push_back(std::make_unique<Path>());
    gPaths.back()->name = name;
    return *gPaths.back();
}

struct Ours {
    platform::SoftwareRasterizer raster;
    std::vector<uint32_t> back = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight);
    RasterState state = layerState();
    bool baseline = false;

    void frame()
    {
        platform::SoftwareRasterizer::useBaselineKernels(baseline);
        oursFrame(raster, back, state);
        asm volatile("" : : "r"(back.data()) : "memory");
        platform::SoftwareRasterizer::useBaselineKernels(false);
    }
};

struct SdlSoftware {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    // Its textures go before the renderer.
    std::unique_ptr<SdlScene> scene = std::make_unique<SdlScene>();
    ~SdlSoftware()
    {
        scene.reset();
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (surface != nullptr) SDL_FreeSurface(surface);
    }
};

using GlFinish = void (*)();
using GlGetString = const unsigned char* (*)(unsigned);

struct SdlOpenGL {
    bool video = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* target = nullptr;
    GlFinish finish = nullptr;
    std::unique_ptr<SdlScene> scene = std::make_unique<SdlScene>();
    ~SdlOpenGL()
    {
        scene.reset();
        if (target != nullptr) {
            SDL_SetRenderTarget(renderer, nullptr);
            SDL_DestroyTexture(target);
        }
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (window != nullptr) SDL_DestroyWindow(window);
        if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

void addOurs(Ours& ours, Ours& baseline)
{
    baseline.baseline = true;
    for (Ours* o : {&ours, &baseline}) {
        Path& p = addPath(o->baseline ? "ours, baseline x86-64 loops" : "ours, rasteriser alone");
        p.frame = [o] { o->frame(); };
        p.check = [o] {
            o->frame();
            if (!o->baseline) dumpFrame("ours", o->back.data(), kWidth);
            return compareFrames(referenceFrame(), o->back.data(), kWidth);
        };
    }
}

void addDevice()
{
    Path& p = addPath("ours through the device and tiled textures");
    DeviceScene* d = deviceScene();
    if (d == nullptr) {
        p.skipped = true;
        p.note = "device cannot be created";
        return;
    }
    p.frame = [d] { d->frame(); };
    p.check = [d] {
        d->frame();
        const platform::SoftwareSurface* bb = d->software()->backBuffer();
        dumpFrame("device", bb->pixels(), static_cast<int>(bb->pitch() / 4));
        return compareFrames(referenceFrame(), bb->pixels(), static_cast<int>(bb->pitch() / 4));
    };
}

void addCeiling(Ceiling& c)
{
    Path& p = addPath("memory-copy ceiling");
    p.frame = [&c] { c.frame(); };
}

Difference checkSdl(SdlScene& scene, const char* name, GlFinish finish)
{
    scene.frame();
    if (finish != nullptr) finish();
    std::vector<uint32_t> frame = scene.readBack();
    if (frame.empty()) return {};
    dumpFrame(name, frame.data(), kWidth);
    return compareFrames(referenceFrame(), frame.data(), kWidth);
}

void addSdlSoftware(SdlSoftware& s)
{
    Path& p = addPath("SDL software (RenderCopy, RenderCopyExF)");
    s.surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    s.renderer = s.surface != nullptr ? SDL_CreateSoftwareRenderer(s.surface) : nullptr;
    if (s.renderer == nullptr) {
        p.skipped = true;
        p.note = SDL_GetError();
        return;
    }
    s.scene->renderer = s.renderer;
    if (!s.scene->load()) {
        p.skipped = true;
        p.note = "textures: " + std::string(SDL_GetError());
        return;
    }
    p.frame = [&s] { s.scene->frame(); };
    p.check = [&s] { return checkSdl(*s.scene, "sdl", nullptr); };
}

void addSdlOpenGL(SdlOpenGL& g)
{
    Path& p = addPath("SDL OpenGL");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        p.skipped = true;
        p.note = "SDL video: " + std::string(SDL_GetError());
        return;
    }
    g.video = true;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    g.window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    g.renderer = g.window != nullptr
                     ? SDL_CreateRenderer(g.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE)
                     : nullptr;
    SDL_RendererInfo info{};
    if (g.renderer != nullptr) SDL_GetRendererInfo(g.renderer, &info);
    if (g.renderer == nullptr || std::string(info.name) != "opengl") {
        p.skipped = true;
        p.note = "renderer: " + std::string(SDL_GetError()) + " (video driver " +
                 (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none") + ")";
        return;
    }
    g.finish = reinterpret_cast<GlFinish>(SDL_GL_GetProcAddress("glFinish"));
    auto getString = reinterpret_cast<GlGetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* glRenderer = getString != nullptr ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    p.name += " (" + std::string(glRenderer != nullptr ? reinterpret_cast<const char*>(glRenderer) : "?") + ")";
    g.target = SDL_CreateTexture(g.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
    SDL_SetRenderTarget(g.renderer, g.target);
    g.scene->renderer = g.renderer;
    if (!g.scene->load()) {
        p.skipped = true;
        p.note = "textures: " + std::string(SDL_GetError());
        return;
    }
    // glFinish: the frame counts once it is drawn, not when it is queued.
    p.frame = [&g] {
        g.scene->frame();
        if (g.finish != nullptr) g.finish();
    };
    p.check = [&g] { return checkSdl(*g.scene, "opengl", g.finish); };
}

// The paths take turns: each timed run of one is followed by a run of each of
// the others, so a change in the machine's load falls on all of them alike.
void measureAll()
{
    std::vector<Path*> measured;
    std::vector<std::function<void()>> frames;
    for (auto& p : gPaths) {
        if (p->skipped) continue;
        measured.push_back(p.get());
        frames.push_back(p->frame);
    }
    const std::vector<Figure> figures = measureInTurns(frames);
    for (size_t k = 0; k < measured.size(); ++k) {
        measured[k]->figure = figures[k];
        if (measured[k]->check) measured[k]->difference = measured[k]->check();
    }
}

// Where our frame's time goes: each part of the scene alone (no clear,
// repeated, so its pictures stay in the caches), and each part as it comes in
// whole frames (the clear included), in nanoseconds per pixel written; medians
// like every figure.
void printParts()
{
    platform::SoftwareRasterizer raster;
    std::vector<uint32_t> back(static_cast<size_t>(kWidth) * kHeight, 0xFF000000u);
    platform::RasterTarget target{reinterpret_cast<std::uint8_t*>(back.data()), kWidth * 4, kWidth, kHeight};
    RasterState rs = layerState();
    auto draw = [&](const Quad& q) {
        platform::RasterTexture tex{reinterpret_cast<const std::uint8_t*>(q.tile->texels.data()), kTile * 4, kTile,
                                    kTile};
        raster.drawTriangleStrip(target, &tex, rs, q.v, 2);
    };
    // In whole frames: the thread's CPU time around each part's quads.
    std::vector<double> inFrame[kParts + 1];
    const std::vector<Quad>& quads = scene().quads;
    for (int r = 0; r < gRuns; ++r) {
        constexpr int kFrames = 20;
        double spent[kParts + 1] = {};
        for (int f = 0; f < kFrames; ++f) {
            double t0 = clockSeconds(CLOCK_THREAD_CPUTIME_ID);
            std::fill(back.begin(), back.end(), 0xFF000000u);
            double t1 = clockSeconds(CLOCK_THREAD_CPUTIME_ID);
            spent[kParts] += t1 - t0;
            for (size_t i = 0; i < quads.size();) {
                size_t j = i;
                while (j < quads.size() && quads[j].part == quads[i].part) draw(quads[j++]);
                double t2 = clockSeconds(CLOCK_THREAD_CPUTIME_ID);
                spent[quads[i].part] += t2 - t1;
                t1 = t2;
                i = j;
            }
            asm volatile("" : : "r"(back.data()) : "memory");
        }
        for (int p = 0; p <= kParts; ++p) inFrame[p].push_back(spent[p] / kFrames * 1e6);
    }
    std::printf("\n%-24s %12s %12s %12s %12s %8s\n", "part of our frame", "us alone", "us in frame", "pixels",
                "ns/px frame", "draws");
    for (int p = 0; p < kParts; ++p) {
        std::uint64_t pixels = 0, draws = 0;
        Figure f = measure([&] {
            raster.resetCounters();
            for (const Quad& q : quads)
                if (q.part == p) draw(q);
            pixels = raster.counters().pixels;
            draws = raster.counters().drawCalls;
            asm volatile("" : : "r"(back.data()) : "memory");
        });
        double us = f.cpuFps > 0 ? 1e6 / f.cpuFps : 0;
        double framed = median(inFrame[p]);
        std::printf("%-24s %12.1f %12.1f %12llu %12.2f %8llu\n", kPartNames[p], us, framed,
                    static_cast<unsigned long long>(pixels), pixels > 0 ? framed * 1e3 / static_cast<double>(pixels) : 0,
                    static_cast<unsigned long long>(draws));
    }
    std::printf("%-24s %12s %12.1f %12d\n", "clear", "", median(inFrame[kParts]), kWidth * kHeight);
}

const Path* findPath(const std::string& prefix)
{
    for (const auto& p : gPaths)
        if (p->name.compare(0, prefix.size(), prefix) == 0 && !p->skipped) return p.get();
    return nullptr;
}

void printTable()
{
    Scene& sc = scene();
    std::printf("\nscene: %zu quads, %ld texels drawn per frame; medians of %d timed runs, the paths in turn\n",
                sc.quads.size(), sc.pixels, gRuns);
    std::printf("%-50s %9s %9s %8s %8s %8s %8s %8s\n", "path", "fps/CPU", "fps/wall", "frames", "ours/it", "px!=",
                "px>2", "px>32");
    const Path* ours = findPath("ours, rasteriser alone");
    for (const auto& p : gPaths) {
        if (p->skipped) {
            std::printf("%-50s skipped: %s\n", p->name.c_str(), p->note.c_str());
            continue;
        }
        double ratio = ours != nullptr && p->figure.cpuFps > 0 ? ours->figure.cpuFps / p->figure.cpuFps : 0;
        std::printf("%-50s %9.1f %9.1f %8d %8.3f", p->name.c_str(), p->figure.cpuFps, p->figure.wallFps,
                    p->figure.framesPerRun, ratio);
        if (p->difference.compared)
            std::printf(" %8ld %8ld %8ld\n", p->difference.any, p->difference.over2, p->difference.over32);
        else
            std::printf(" %8s %8s %8s\n", "-", "-", "-");
    }
    const Path* device = findPath("ours through the device");
    const Path* software = findPath("SDL software");
    const Path* gl = findPath("SDL OpenGL");
    const Path* ceiling = findPath("memory-copy ceiling");
    auto ratio = [](const Path* a, const Path* b) {
        return a && b && b->figure.cpuFps > 0 ? a->figure.cpuFps / b->figure.cpuFps : 0.0;
    };
    std::printf("\nratios of frames per CPU-second, from this run:\n");
    std::printf("  ours / SDL software            %6.2f   (through the device %6.2f; goal 10)\n", ratio(ours, software),
                ratio(device, software));
    std::printf("  ours / SDL OpenGL, all threads %6.2f   (through the device %6.2f; goal 10)\n", ratio(ours, gl),
                ratio(device, gl));
    std::printf("  ours / memory-copy ceiling     %6.3f   (through the device %6.3f; goal 0.333)\n",
                ratio(ours, ceiling), ratio(device, ceiling));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1) gRuns = std::max(1, std::atoi(argv[1]));
    // Without a display, SDL's offscreen driver may still offer OpenGL through EGL.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
        std::getenv("SDL_VIDEODRIVER") == nullptr) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    std::string only = argc > 2 ? argv[2] : "";
    auto wanted = [&only](const char* path) { return only.empty() || only == path; };
    scene();
    referenceFrame();
    {
        Ours ours, baseline;
        Ceiling ceiling;
        SdlSoftware software;
        SdlOpenGL gl;
        if (wanted("ours")) addOurs(ours, baseline);
        if (wanted("device")) addDevice();
        if (wanted("sdl")) addSdlSoftware(software);
        if (wanted("opengl")) addSdlOpenGL(gl);
        if (wanted("ceiling")) addCeiling(ceiling);
        measureAll();
        if (!gPaths.empty()) printTable();
        gPaths.clear();
    }
    if (wanted("parts")) printParts();
    SDL_Quit();
    return 0;
}
