// Tiled textures on the headless device: the grid, which tiles a draw visits,
// where transformed pictures land, tint and fade, fill, and ownership.
#include "graphics/TextureManager.h"
#include "graphics/TiledTexture.h"
#include "platform/D3DXMath.h"
#include "platform/FaultRegistry.h"
#include "tests/pixels/PixelsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using pixelstest::hex;
using pixelstest::texel;

// An opaque pattern with a distinct colour at every picture position.
std::uint32_t pattern(int x, int y)
{
    // Red and green repeat every 256 pixels, so blue mixes in the higher bits to tell tiles apart:
    // (0, 0) gives 0xFF000000 and (256, 0) gives 0xFF000010. Full alpha makes an untinted draw
    // replace the ground completely.
    return 0xFF000000u | (static_cast<std::uint32_t>(x & 0xFF) << 16) | (static_cast<std::uint32_t>(y & 0xFF) << 8) |
           static_cast<std::uint32_t>(((x >> 8) * 16 + (y >> 8) * 64 + x * 3 + y * 5) & 0xFF);
}

// Each test starts inside an open scene on a black back buffer, with the render states set. The
// manager needs the device, so it is built after the base SetUp and destroyed before the base
// TearDown.
class TiledTextureTest : public pixelstest::DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        manager = std::make_unique<TextureManager>(device, 800, 600);
        manager->setUpRenderStates();
        clear(0x000000);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
    }
    void TearDown() override
    {
        // A test may have closed the scene itself, so EndScene is called only while one is open.
        if (device != nullptr && software->inScene()) device->EndScene();
        manager.reset();
        DeviceFixture::TearDown();
    }

    // The manager owns the returned texture and deletes it in its destructor; callers must not
    // delete it.
    TiledTexture* patterned(int w, int h)
    {
        TiledTexture* t = manager->createTiledTexture(w, h);
        pixelstest::paint(*t, pattern);
        return t;
    }

    std::unique_ptr<TextureManager> manager;
};

TEST_F(TiledTextureTest, GridCoversTheSizeInWholeTiles)
{
    struct Case {
        int w, h, cols, rows;
    };
    // Sizes are divided by 256 and rounded up: 257 needs two columns, and 800 x 600 needs 4 x 3 =
    // 12 tiles, the count many tests below rely on.
    const Case cases[] = {
        {800, 600, 4, 3}, {256, 256, 1, 1}, {257, 1, 2, 1}, {1, 1, 1, 1}, {255, 513, 1, 3}, {1024, 768, 4, 3},
    };
    for (const Case& c : cases) {
        TiledTexture* t = manager->createTiledTexture(c.w, c.h);
        EXPECT_EQ(t->cols, c.cols) << c.w << "x" << c.h;
        EXPECT_EQ(t->rows, c.rows) << c.w << "x" << c.h;
        EXPECT_EQ(t->width, c.w);
        EXPECT_EQ(t->height, c.h);
        EXPECT_EQ(t->imageWidth, c.w);
        EXPECT_EQ(t->imageHeight, c.h);
        EXPECT_EQ(t->tileSize, 256);
        EXPECT_EQ(t->tiled, 1);
        EXPECT_EQ(t->created, 1);
        EXPECT_EQ(t->manager, manager.get());
        for (int i = 0; i < c.cols * c.rows; ++i) {
            ASSERT_NE(t->tiles[i], nullptr);
            D3DSURFACE_DESC desc{};
            ASSERT_EQ(t->tiles[i]->GetLevelDesc(0, &desc), D3D_OK);
            // A tile is 256 x 256 even where the picture covers one texel of it; nothing is
            // trimmed at the right or bottom edge.
            EXPECT_EQ(desc.Width, 256u);
            EXPECT_EQ(desc.Height, 256u);
            EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
            EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
            EXPECT_EQ(t->tiles[i]->GetLevelCount(), 1u);
        }
    }
    EXPECT_EQ(manager->textures.size(), std::size(cases));
}

TEST_F(TiledTextureTest, InitReplacesTheGridAndReleasesTheOldTiles)
{
    TiledTexture* t = manager->createTiledTexture(800, 600);
    EXPECT_EQ(software->liveTextures(), 12);
    // A false picture size, to show that init sets it again along with the grid.
    t->imageWidth = 5;
    EXPECT_EQ(t->init(257, 1), 0);
    // 257 x 1 takes two tiles; a count of 14 would mean that the old twelve were still alive.
    EXPECT_EQ(software->liveTextures(), 2);
    EXPECT_EQ(t->imageWidth, 257);
    EXPECT_EQ(t->release(), 0);
    EXPECT_EQ(t->created, 0);
    EXPECT_EQ(t->tiles, nullptr);
    EXPECT_EQ(software->liveTextures(), 0);
    EXPECT_EQ(t->release(), 0);  // nothing left to release
}

TEST_F(TiledTextureTest, AReleasedTextureHasNoGridLeftToDraw)
{
    TiledTexture* t = patterned(800, 600);
    ASSERT_EQ(t->release(), 0);
    EXPECT_EQ(t->cols, 0);
    EXPECT_EQ(t->rows, 0);
    // Fill, draws and text find no tiles.
    t->fill(0xFFFFFFFF);
    software->resetDrawCounters();
    t->drawTransformed(0, 0, 800, 600, 0xFFFFFFFF, 0, 0, 1, 1, 0, 0, 0);
    t->drawWhole(0xFFFFFFFF, D3DXMATRIX(), 0, 0, 0, 0);
    SIZE extent{};
    t->drawText("A", 0, 0, 0xFFFFFFFF, nullptr, 0, 0, &extent, 0, 0);
    EXPECT_EQ(software->drawCalls(), 0u);
    EXPECT_EQ(pixel(10, 10), 0xFF000000u);
    // A new grid draws again.
    ASSERT_EQ(t->init(256, 256), 0);
    t->fill(0xFFFFFFFF);
    t->drawTransformed(0, 0, 256, 256, 0xFFFFFFFF, 0, 0, 1, 1, 0, 0, 0);
    EXPECT_EQ(software->drawCalls(), 1u);
    EXPECT_EQ(pixel(10, 10), 0xFFFFFFFFu);
}

TEST_F(TiledTextureTest, DrawVisitsOnlyTheTilesUnderTheSourceRectangle)
{
    TiledTexture* t = patterned(800, 600);
    struct Case {
        int x, y, w, h;
        std::uint64_t draws;
    };
    // The source rectangle is half-open: a width of 256 from 0 ends at texel 255 and stays in the
    // first tile, while 257 reaches column 256 and adds a second draw. A rectangle of no width
    // draws nothing.
    const Case cases[] = {
        {10, 10, 100, 100, 1},  // inside one tile
        {0, 0, 256, 256, 1},    // touches the next tiles only at their edges
        {0, 0, 257, 256, 2},
        {0, 0, 256, 257, 2},
        {200, 200, 100, 100, 4},
        {256, 0, 1, 1, 1},
        {255, 255, 1, 1, 1},
        {0, 0, 800, 600, 12},
        {0, 0, 0, 10, 0},
        {768, 512, 100, 100, 1},  // the last tile; nothing lies beyond it
    };
    for (const Case& c : cases) {
        software->resetDrawCounters();
        t->drawTransformed(c.x, c.y, c.w, c.h, 0xFFFFFFFF, 0, 0, 1, 1, 0, 0, 0);
        EXPECT_EQ(software->drawCalls(), c.draws) << c.x << "," << c.y << " " << c.w << "x" << c.h;
        // Each visited tile is one draw call of two triangles.
        EXPECT_EQ(software->primitivesDrawn(), 2 * c.draws);
    }
}

TEST_F(TiledTextureTest, IdentityDrawReproducesEveryTexel)
{
    TiledTexture* t = patterned(800, 600);
    t->drawTransformed(0, 0, 800, 600, 0xFFFFFFFF, 0, 0, 1, 1, 0, 0, 0);
    // Counts every wrong pixel but prints only the first four, so a shifted picture does not flood
    // the output with 480000 failures.
    int wrong = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (pixel(x, y) != pattern(x, y) && ++wrong < 5) ADD_FAILURE() << x << "," << y << " " << hex(pixel(x, y));
    EXPECT_EQ(wrong, 0);
}

TEST_F(TiledTextureTest, SourceRectangleLandsAtThePositionAndNothingElseChanges)
{
    clear(0x203040);
    TiledTexture* t = patterned(800, 600);
    // The source spans two tile columns and two tile rows, so the seams at texel 256 must also
    // meet on screen.
    t->drawTransformed(100, 50, 300, 250, 0xFFFFFFFF, 37, 11, 1, 1, 0, 0, 0);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            // The right and bottom ends are exclusive: 37 + 300 = 337 and 11 + 250 = 261.
            bool inside = x >= 37 && x < 337 && y >= 11 && y < 261;
            std::uint32_t want = inside ? pattern(x - 37 + 100, y - 11 + 50) : 0xFF203040u;
            ASSERT_EQ(pixel(x, y), want) << x << "," << y;
        }
}

TEST_F(TiledTextureTest, CentreAlignmentOfAnOddWidthStartsLeftAndTurnsHalfAPixelFurther)
{
    TiledTexture* t = patterned(256, 256);
    // pattern(0, 0) is opaque black, the same as the ground left by SetUp, so another ground
    // colour is needed to tell the picture's corner from its surroundings.
    clear(0x010101);
    t->drawTransformed(0, 0, 101, 10, 0xFFFFFFFF, 200, 100, 1, 1, 0, 1, 0);
    EXPECT_EQ(pixel(149, 100), 0xFF010101u);
    // The left edge is 200 - 50, half of 101 rounded down, so the picture covers columns 150 to
    // 250.
    EXPECT_EQ(pixel(150, 100), pattern(0, 0));
    EXPECT_EQ(pixel(250, 109), pattern(100, 9));
    EXPECT_EQ(pixel(251, 100), 0xFF010101u);

    // Mirrored about the anchor's line x = 200.5: texel i lands on 401 - (150 + i).
    clear(0x010101);
    t->drawTransformed(0, 0, 101, 10, 0xFFFFFFFF, 200, 100, -1, 1, 0, 1, 0);
    EXPECT_EQ(pixel(150, 100), 0xFF010101u);
    for (int i = 0; i <= 100; ++i) ASSERT_EQ(pixel(251 - i, 104), pattern(i, 4)) << i;
    EXPECT_EQ(pixel(252, 100), 0xFF010101u);
}

TEST_F(TiledTextureTest, QuarterTurnAndMirrorAboutTheAnchor)
{
    TiledTexture* t = patterned(256, 256);
    clear(0x010101);
    // A quarter turn clockwise about the top-left anchor (300, 200): texel (i, j) goes to (300 - j, 200 + i).
    t->drawTransformed(0, 0, 64, 32, 0xFFFFFFFF, 300, 200, 1, 1, 0.25, 0, 0);
    for (int j = 0; j < 32; ++j)
        for (int i = 0; i < 64; ++i) ASSERT_EQ(pixel(300 - j, 200 + i), pattern(i, j)) << i << "," << j;
    // One pixel beyond each side of the turned picture, whose 64 x 32 texels now cover columns 269
    // to 300 and rows 200 to 263.
    EXPECT_EQ(pixel(301, 200), 0xFF010101u);
    EXPECT_EQ(pixel(268, 200), 0xFF010101u);
    EXPECT_EQ(pixel(300, 199), 0xFF010101u);
    EXPECT_EQ(pixel(300, 264), 0xFF010101u);

    // Mirrored about the anchor's vertical line: texel (i, j) goes to (300 - i, 200 + j).
    clear(0x010101);
    t->drawTransformed(0, 0, 64, 32, 0xFFFFFFFF, 300, 200, -1, 1, 0, 0, 0);
    for (int j = 0; j < 32; ++j)
        for (int i = 0; i < 64; ++i) ASSERT_EQ(pixel(300 - i, 200 + j), pattern(i, j)) << i << "," << j;
    // The mirrored picture covers columns 237 to 300; these are the pixels just outside it.
    EXPECT_EQ(pixel(301, 210), 0xFF010101u);
    EXPECT_EQ(pixel(236, 210), 0xFF010101u);
}

TEST_F(TiledTextureTest, ScaleDoublesAboutTheCentre)
{
    TiledTexture* t = patterned(256, 256);
    clear(0x010101);
    // 20 x 20 centred at (400, 300), doubled. Texel edges fall on pixel centres
    // (the half-pixel shift is doubled too); the fill rule takes the left and top ones.
    t->drawTransformed(0, 0, 20, 20, 0xFFFFFFFF, 400, 300, 2, 2, 0, 1, 1);
    // Each texel fills a 2 x 2 block. The left edge is 400 - 20 - 1 = 379, the last 1 being the
    // doubled half-pixel shift, so columns 379 and 380 both show texel 0.
    for (int y = 279; y < 319; ++y)
        for (int x = 379; x < 419; ++x) ASSERT_EQ(pixel(x, y), pattern((x - 379) / 2, (y - 279) / 2)) << x << "," << y;
    EXPECT_EQ(pixel(378, 300), 0xFF010101u);
    EXPECT_EQ(pixel(419, 300), 0xFF010101u);
    EXPECT_EQ(pixel(400, 278), 0xFF010101u);
    EXPECT_EQ(pixel(400, 319), 0xFF010101u);
}

TEST_F(TiledTextureTest, HalfAlphaBlendsAndRedKeepsOnlyTheRedChannel)
{
    TiledTexture* t = patterned(256, 256);
    const std::uint32_t ground = 0x406080;
    clear(ground);
    t->drawTransformed(0, 0, 100, 100, 0x80FFFFFF, 0, 0, 1, 1, 0, 0, 0);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            std::uint32_t src = pattern(x, y), want = 0xFF000000u;
            for (int k = 0; k < 3; ++k) {
                std::uint32_t s = (src >> (8 * k)) & 0xFF, d = (ground >> (8 * k)) & 0xFF;
                // Source alpha 0x80 weighs the texel by 128 and the ground by 127, and adding 127
                // before dividing by 255 rounds to nearest. For blue at (0, 0): (0 x 128 + 128 x
                // 127 + 127) / 255 = 64.
                want |= ((s * 128 + d * 127 + 127) / 255) << (8 * k);
            }
            ASSERT_EQ(pixel(x, y), want) << x << "," << y;
        }
    // Drawn at x = 200, clear of the blended square. The vertex colour multiplies the texel, so
    // zero green and blue remove those channels while alpha and red pass unchanged.
    t->drawTransformed(0, 0, 100, 100, 0xFFFF0000, 200, 0, 1, 1, 0, 0, 0);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) ASSERT_EQ(pixel(200 + x, y), pattern(x, y) & 0xFFFF0000u) << x << "," << y;
}

TEST_F(TiledTextureTest, TransparentTexelsLeaveTheBackground)
{
    TiledTexture* t = manager->createTiledTexture(256, 256);
    // White with zero alpha: if the blend ignored the texel's alpha, white would show instead of
    // the ground.
    t->fill(0x00FFFFFF);
    clear(0x123456);
    t->drawTransformed(0, 0, 256, 256, 0xFFFFFFFF, 0, 0, 1, 1, 0, 0, 0);
    EXPECT_EQ(pixel(10, 10), 0xFF123456u);
    t->fill(0xFFABCDEF);
    t->drawTransformed(0, 0, 256, 256, 0xFFFFFFFF, 0, 0, 1, 1, 0, 0, 0);
    EXPECT_EQ(pixel(10, 10), 0xFFABCDEFu);
    EXPECT_EQ(pixel(256, 10), 0xFF123456u);
}

TEST_F(TiledTextureTest, DrawWholeUsesThePictureSizeAndAlignment)
{
    TiledTexture* t = patterned(800, 600);
    // drawWhole takes its source size from these two fields and not from the grid, so they can be
    // reduced without a new init. At 100 x 50 the picture lies within the first of the twelve
    // tiles, hence the single draw call.
    t->imageWidth = 100;
    t->imageHeight = 50;
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    software->resetDrawCounters();
    t->drawWhole(0xFFFFFFFF, m, 400, 300, 1, 1);  // centred: top-left at (350, 275)
    EXPECT_EQ(software->drawCalls(), 1u);
    EXPECT_EQ(pixel(350, 275), pattern(0, 0));
    EXPECT_EQ(pixel(449, 324), pattern(99, 49));
    EXPECT_EQ(pixel(349, 275), 0xFF000000u);
    EXPECT_EQ(pixel(450, 324), 0xFF000000u);
    // Alignment 2 moves the picture back by its full size, 700 - 100 and 500 - 50, where alignment
    // 1 moves it by half.
    t->drawWhole(0xFFFFFFFF, m, 700, 500, 2, 2);  // right and bottom: top-left at (600, 450)
    EXPECT_EQ(pixel(600, 450), pattern(0, 0));
    EXPECT_EQ(pixel(699, 499), pattern(99, 49));
}

TEST_F(TiledTextureTest, FillWritesEveryTexelOfEveryTile)
{
    TiledTexture* t = manager->createTiledTexture(300, 300);
    t->fill(0x80402010);
    // The loop runs to 512 because 300 x 300 is held in 2 x 2 tiles, and fill also writes the
    // texels beyond the picture. Steps of 17 and 13 sample different offsets in each tile; the
    // last texel is outside their reach and is checked separately.
    for (int y = 0; y < 512; y += 17)
        for (int x = 0; x < 512; x += 13) ASSERT_EQ(texel(*t, x, y), 0x80402010u) << x << "," << y;
    EXPECT_EQ(texel(*t, 511, 511), 0x80402010u);
}

TEST_F(TiledTextureTest, MissingTilesAndFailedLocksAreSkipped)
{
    // Tiles are made in index order, row by row, so the second CreateTexture is tile 1, which
    // covers columns 256 to 511 of the top row. One failure leaves a null entry and the texture
    // still counts as created.
    platform::faults::failNth("CreateTexture", 2);
    TiledTexture* t = manager->createTiledTexture(800, 600);
    ASSERT_EQ(t->created, 1);
    EXPECT_EQ(t->tiles[1], nullptr);
    EXPECT_NE(t->tiles[0], nullptr);
    EXPECT_NE(t->tiles[2], nullptr);
    t->fill(0xFF111111);

    software->resetDrawCounters();
    t->drawTransformed(0, 0, 800, 600, 0xFFFFFFFF, 0, 0, 1, 1, 0, 0, 0);
    // The twelve tiles of 800 x 600 less the missing one.
    EXPECT_EQ(software->drawCalls(), 11u);
    EXPECT_EQ(pixel(300, 10), 0xFF000000u);  // the missing tile's part stays empty
    EXPECT_EQ(pixel(10, 10), 0xFF111111u);

    // A failed vertex-buffer lock skips its tile.
    platform::faults::failNth("VertexBuffer.Lock", 1);
    software->resetDrawCounters();
    t->drawTransformed(0, 0, 512, 256, 0xFFFFFFFF, 0, 0, 1, 1, 0, 0, 0);
    EXPECT_EQ(software->drawCalls(), 0u);  // tile 0 lost its lock, tile 1 is missing

    // A tile whose lock fails keeps its texels through a fill.
    platform::faults::failNth("Texture.LockRect", 1);
    // The first LockRect is the one for tile 0, which keeps the earlier 0x11 grey; the fill
    // carries on, and x = 600 in tile 2 gets the new colour.
    t->fill(0xFF222222);
    EXPECT_EQ(texel(*t, 0, 0), 0xFF111111u);
    EXPECT_EQ(texel(*t, 600, 0), 0xFF222222u);
}

TEST_F(TiledTextureTest, AVertexBufferThatCouldNotBeMadeDrawsNothing)
{
    // The fixture's own manager already has its buffer, so a second manager is built after arming
    // the fault. Filling locks only the tiles and needs no vertex buffer; drawing does.
    platform::faults::failNth("CreateVertexBuffer", 1);
    TextureManager bare(device, 800, 600);
    EXPECT_EQ(bare.vertexBuffer, nullptr);
    TiledTexture* t = bare.createTiledTexture(256, 256);
    t->fill(0xFFFFFFFF);
    software->resetDrawCounters();
    t->drawTransformed(0, 0, 256, 256, 0xFFFFFFFF, 0, 0, 1, 1, 0, 0, 0);
    EXPECT_EQ(software->drawCalls(), 0u);
}

TEST_F(TiledTextureTest, ManagedTilesKeepTheirTexelsThroughAReset)
{
    TiledTexture* t = patterned(800, 600);
    // The scene is closed before Reset and opened again afterwards, which also leaves TearDown
    // with a scene to end.
    device->EndScene();
    ASSERT_EQ(device->Reset(&parameters), D3D_OK);
    // Read from the tile itself before anything is drawn, so a lost texel is told apart from a
    // drawing error.
    EXPECT_EQ(texel(*t, 799, 599), pattern(799, 599));
    // Reset puts the device's render states and viewport back to defaults, so they must be set
    // again before drawing.
    manager->setUpRenderStates();
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    t->drawTransformed(0, 0, 800, 600, 0xFFFFFFFF, 0, 0, 1, 1, 0, 0, 0);
    EXPECT_EQ(pixel(799, 599), pattern(799, 599));
    EXPECT_EQ(pixel(0, 0), pattern(0, 0));
}

TEST_F(TiledTextureTest, DestroyingTheManagerDeletesEveryTexture)
{
    // These belong to the manager built in SetUp: two staging surfaces and one vertex buffer,
    // present before any texture is made.
    EXPECT_EQ(software->liveImageSurfaces(), 2);
    EXPECT_EQ(software->liveVertexBuffers(), 1);
    TiledTexture* drawn = patterned(800, 600);
    manager->createTiledTexture(100, 100);  // never drawn
    manager->createTiledTexture(0x200, 0x100);
    drawn->drawTransformed(0, 0, 800, 600, 0xFFFFFFFF, 0, 0, 1, 1, 0, 0, 0);
    // 800 x 600 takes 12 tiles, 100 x 100 takes one and 512 x 256 takes two.
    EXPECT_EQ(software->liveTextures(), 12 + 1 + 2);
    // Destroys the manager early; the reset in TearDown then finds an empty pointer and does
    // nothing.
    manager.reset();
    EXPECT_EQ(software->liveTextures(), 0);
    EXPECT_EQ(software->liveResources(), 0);  // the vertex buffer and both staging surfaces too
}

}  // namespace
