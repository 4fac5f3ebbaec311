// Pictures into tiled textures: from a file (no colour key) and from bytes in
// memory (pure green keyed out), the picture size recorded, the rest of the
// texture, and the failure paths.
#include "graphics/TextureManager.h"
#include "graphics/TiledTexture.h"
#include "platform/FaultRegistry.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using pixelstest::hex;
using pixelstest::texel;
using testsupport::Picture;

// Opaque pure green as an A8R8G8B8 texel. A load from memory turns exactly this value into 0,
// while a load from a file keeps it.
constexpr std::uint32_t kGreen = 0xFF00FF00;

// Opaque, distinct colours, with pure green on every 7th column.
Picture greenStriped(int w, int h)
{
    Picture p(w, h);
    // At x = 3 the remainder is 3, so the pixel is green. At x = 4, y = 2 it is red 20, green 6,
    // blue 6, or 0xFF140606. In the 300 x 200 picture used below, no pixel outside the stripes
    // comes out as pure green, so the stripes alone are keyed.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.at(x, y) = x % 7 == 3 ? kGreen
                                    : 0xFF000000u | static_cast<std::uint32_t>((x * 5) & 0xFF) << 16 |
                                          static_cast<std::uint32_t>((y * 3) & 0xFF) << 8 |
                                          static_cast<std::uint32_t>((x + y) & 0xFE);
    return p;
}

class PictureLoadTest : public pixelstest::DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        // The manager takes the device, so the base set-up has to run first.
        manager = std::make_unique<TextureManager>(device, 800, 600);
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the manager goes before the base class takes down what it set
        // up.
        manager.reset();
        DeviceFixture::TearDown();
    }

    std::unique_ptr<TextureManager> manager;
    // Gtest builds a new fixture object for each test, so this is made anew as well. Files are
    // written here and loaded by the same bare name.
    testsupport::ScratchDirectory scratch;
};

TEST_F(PictureLoadTest, StagingSurfacesAreTheCanvasRoundedUpToTiles)
{
    ASSERT_NE(manager->imageSurface, nullptr);
    ASSERT_NE(manager->textSurface, nullptr);
    D3DSURFACE_DESC image{}, text{};
    manager->imageSurface->GetDesc(&image);
    manager->textSurface->GetDesc(&text);
    // 800 / 256 is a little over 3, so 4 tiles give 1024; 600 / 256 is over 2, so 3 tiles give
    // 768.
    EXPECT_EQ(image.Width, 1024u);
    EXPECT_EQ(image.Height, 768u);
    EXPECT_EQ(image.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(image.Pool, D3DPOOL_SYSTEMMEM);
    EXPECT_EQ(text.Width, 1024u);
    EXPECT_EQ(text.Height, 768u);
    EXPECT_EQ(text.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(manager->tileSize, 256);
    EXPECT_EQ(manager->tiled, 1);
    EXPECT_EQ(manager->canvasWidth, 800);
    EXPECT_EQ(manager->canvasHeight, 600);
}

TEST_F(PictureLoadTest, SmallerPngFromAFileLeavesTheRestTransparentBlack)
{
    Picture p = testsupport::patternPicture(640, 480, false, 3);
    scratch.write("small.png", testsupport::writePng(p));
    TiledTexture* t = manager->createTiledTexture(800, 600);
    // Starting from opaque white proves that the zeros outside the picture were written by the
    // load and were not there before.
    t->fill(0xFFFFFFFF);
    t->loadFile("small.png");
    EXPECT_EQ(t->imageWidth, 640);
    EXPECT_EQ(t->imageHeight, 480);
    EXPECT_EQ(t->width, 800);
    EXPECT_EQ(t->height, 600);
    // Every third texel keeps the loop short. Row 479 is not a multiple of 3, so the picture's
    // last row needs the separate check below.
    for (int y = 0; y < 600; y += 3)
        for (int x = 0; x < 800; x += 3) {
            std::uint32_t want = x < 640 && y < 480 ? p.at(x, y) : 0u;
            ASSERT_EQ(texel(*t, x, y), want) << x << "," << y;
        }
    EXPECT_EQ(texel(*t, 639, 479), p.at(639, 479));
    EXPECT_EQ(texel(*t, 640, 0), 0u);
    EXPECT_EQ(texel(*t, 0, 480), 0u);
    EXPECT_EQ(texel(*t, 799, 599), 0u);
    // The tiles hold the parts of the staging surface beyond the texture as well (zeros here).
    EXPECT_EQ(texel(*t, 1023, 767), 0u);
}

TEST_F(PictureLoadTest, PureGreenIsKeyedFromMemoryButNotFromAFile)
{
    Picture p = greenStriped(300, 200);
    // Written without an alpha channel, so the green stripes decode as opaque and equal kGreen.
    std::string png = testsupport::writePng(p, {testsupport::PngColour::Rgb});
    scratch.write("striped.png", png);
    TiledTexture* fromFile = manager->createTiledTexture(800, 600);
    fromFile->loadFile("striped.png");
    TiledTexture* fromMemory = manager->createTiledTexture(800, 600);
    RECT rect{0, 0, 0, 0};
    fromMemory->loadMemory(&rect, png.data(), static_cast<unsigned>(png.size()));
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            ASSERT_EQ(texel(*fromFile, x, y), p.at(x, y)) << x << "," << y;
            ASSERT_EQ(texel(*fromMemory, x, y), p.at(x, y) == kGreen ? 0u : p.at(x, y)) << x << "," << y;
        }
    EXPECT_EQ(texel(*fromFile, 3, 0), kGreen);
    EXPECT_EQ(texel(*fromMemory, 3, 0), 0u);
    // The empty rectangle became the texture's whole size, and so did the picture size.
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 800);
    EXPECT_EQ(rect.bottom, 600);
    // A memory load records the size of the rectangle, not of the decoded picture, which is 300 x
    // 200. The file load records the picture's own width.
    EXPECT_EQ(fromMemory->imageWidth, 800);
    EXPECT_EQ(fromMemory->imageHeight, 600);
    EXPECT_EQ(fromFile->imageWidth, 300);
}

TEST_F(PictureLoadTest, MemoryLoadRecordsTheCallersRectangleWhateverHappens)
{
    Picture p = testsupport::patternPicture(64, 64, false);
    std::string jpeg = testsupport::writeJpeg(p);
    TiledTexture* t = manager->createTiledTexture(800, 600);
    t->fill(0x11223344);
    struct Case {
        RECT in;
        int width, height;
        bool decodes;
    };
    // The recorded size is right minus left by bottom minus top: 110 - 10 = 100 and 70 - 20 = 50.
    // In the second case the right edge of -5 selects 800 x 600, and the bottom of 9 is ignored.
    const Case cases[] = {
        {{10, 20, 110, 70}, 100, 50, true},
        {{0, 0, -5, 9}, 800, 600, true},  // a right edge of 0 or less means the whole texture
        {{5, 5, 25, 45}, 20, 40, false},  // damaged bytes: the size changes, the texels stay
    };
    for (const Case& c : cases) {
        t->fill(0x11223344);
        RECT r = c.in;
        // Ten bytes are too few to hold a JPEG picture, so decoding has to fail.
        std::string bytes = c.decodes ? jpeg : jpeg.substr(0, 10);
        t->loadMemory(&r, bytes.data(), static_cast<unsigned>(bytes.size()));
        EXPECT_EQ(t->imageWidth, c.width);
        EXPECT_EQ(t->imageHeight, c.height);
        if (c.decodes) {
            // The picture is 64 x 64, so this texel lies outside it and is cleared. The corner is
            // opaque even for the rectangle starting at 10, 20, so the offset does not move the
            // picture. JPEG is lossy, hence only the alpha is compared.
            EXPECT_EQ(texel(*t, 100, 100), 0u);
            EXPECT_EQ(texel(*t, 0, 0) >> 24, 0xFFu);
        } else {
            EXPECT_EQ(texel(*t, 0, 0), 0x11223344u);
        }
    }
    // No bytes: nothing at all happens.
    RECT r{0, 0, 10, 10};
    t->loadMemory(&r, nullptr, 100);
    // Still the 20 of the last case (25 - 5), not the 10 of this rectangle.
    EXPECT_EQ(t->imageWidth, 20);
}

TEST_F(PictureLoadTest, FailedFileLoadsChangeNothing)
{
    Picture p = testsupport::patternPicture(100, 100, true);
    scratch.write("good.png", testsupport::writePng(p));
    std::string bmp = testsupport::writeBmp(p);
    scratch.write("cut.bmp", bmp.substr(0, bmp.size() / 2));
    TiledTexture* t = manager->createTiledTexture(800, 600);
    t->fill(0x55555555);
    // A marker no picture here would give, so a failed load that still recorded a size would show.
    t->imageWidth = 7;
    t->loadFile("missing.png");
    t->loadFile("cut.bmp");
    EXPECT_EQ(t->imageWidth, 7);
    EXPECT_EQ(texel(*t, 0, 0), 0x55555555u);

    // The staging surface cannot be locked: decoded, but nothing reaches the tiles.
    platform::faults::failNth("Surface.LockRect", 1);
    t->loadFile("good.png");
    // The size is not recorded either: it changes only once the picture has got past the staging
    // surface.
    EXPECT_EQ(t->imageWidth, 7);
    EXPECT_EQ(texel(*t, 0, 0), 0x55555555u);

    // A tile that cannot be locked keeps its texels; the others take the picture.
    platform::faults::failNth("Texture.LockRect", 1);
    t->loadFile("good.png");
    EXPECT_EQ(t->imageWidth, 100);
    EXPECT_EQ(t->imageHeight, 100);
    // The failed lock hit the first tile, which holds the whole 100 x 100 picture. Texel 300 is in
    // the next tile, past the picture, so it was written with 0, and the size is recorded although
    // one tile was missed.
    EXPECT_EQ(texel(*t, 0, 0), 0x55555555u);
    EXPECT_EQ(texel(*t, 300, 0), 0u);
}

TEST_F(PictureLoadTest, EveryFormatLoadsWithTransparencyKept)
{
    Picture p = testsupport::patternPicture(40, 30, true, 5);
    Picture opaque = testsupport::patternPicture(40, 30, false, 5);
    std::vector<std::uint8_t> indices(40 * 30);
    std::vector<std::uint32_t> palette;
    for (int i = 0; i < 16; ++i) palette.push_back(0xFF000000u | static_cast<std::uint32_t>(i * 0x101010));
    // Pixels run through the 16 palette entries in turn, so pixel 0 has index 0 and pixel 1 has
    // index 1, whose colour is 0xFF101010. Entry 0 is opaque black in the palette, so a 0 read
    // back can come only from the GIF's transparent index.
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>(i % 16);
    testsupport::GifOptions gif;
    gif.transparentIndex = 0;
    scratch.write("a.png", testsupport::writePng(p));
    scratch.write("a.bmp", testsupport::writeBmp(opaque));
    scratch.write("a.gif", testsupport::writeGif(40, 30, indices, palette, gif));
    scratch.write("a.jpg", testsupport::writeJpeg(opaque, 100));
    TiledTexture* t = manager->createTiledTexture(256, 256);

    t->loadFile("a.png");
    EXPECT_EQ(texel(*t, 5, 7), p.at(5, 7));
    t->loadFile("a.bmp");
    EXPECT_EQ(texel(*t, 5, 7), opaque.at(5, 7));
    t->loadFile("a.gif");
    EXPECT_EQ(texel(*t, 0, 0), 0u);  // index 0 is transparent
    EXPECT_EQ(texel(*t, 1, 0), 0xFF101010u);
    t->loadFile("a.jpg");
    EXPECT_EQ(texel(*t, 5, 7) >> 24, 0xFFu);  // lossy, but opaque
    EXPECT_EQ(t->imageWidth, 40);
    EXPECT_EQ(t->imageHeight, 30);
}

TEST_F(PictureLoadTest, TextureBeyondTheStagingSurfaceKeepsItsOuterPart)
{
    // A manager for a 300 x 200 canvas stages at 512 x 256.
    TextureManager small(device, 300, 200);
    // Larger than the 512 x 256 staging surface in both directions, so part of the texture has no
    // staged texels to take.
    TiledTexture* t = small.createTiledTexture(1024, 512);
    t->fill(0x11111111);
    Picture p = testsupport::patternPicture(400, 300, false);
    scratch.write("big.png", testsupport::writePng(p));
    t->loadFile("big.png");
    // The size recorded is the full picture's, although rows 256 to 299 did not fit on the staging
    // surface and never reached the texture.
    EXPECT_EQ(t->imageWidth, 400);
    EXPECT_EQ(t->imageHeight, 300);
    EXPECT_EQ(texel(*t, 399, 255), p.at(399, 255));  // cut at the staging edge
    // Inside the staged 512 x 256 but right of the 400 pixel picture, so it is cleared; the two
    // texels below lie outside the staged area and keep the fill.
    EXPECT_EQ(texel(*t, 450, 100), 0u);
    EXPECT_EQ(texel(*t, 100, 256), 0x11111111u);
    EXPECT_EQ(texel(*t, 600, 100), 0x11111111u);
}

}  // namespace
