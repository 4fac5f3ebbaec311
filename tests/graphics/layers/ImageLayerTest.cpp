// Image layers: pictures loaded from disk and through data files (loose or
// from PackDat archives), what a missing picture leaves behind, drawing
// through the motion parameters, and the layer transform.
#include "graphics/ImageLayer.h"
#include "graphics/LayerSet.h"
#include "graphics/TiledTexture.h"
#include "tests/graphics/layers/LayerTestKit.h"
#include "tests/support/PackDatBuilder.h"

#include <cmath>
#include <string>

namespace {

using layertest::LayerFixture;
using layertest::solidPng;

class ImageLayerTest : public LayerFixture {};

// A picture whose quadrants have their own colours.
std::string quadrantPng(int width, int height)
{
    return layertest::pngBytes(width, height, [width, height](int x, int y) -> std::uint32_t {
        if (y < height / 2) return x < width / 2 ? 0xFFFF0000u : 0xFF00FF00u;
        return x < width / 2 ? 0xFF0000FFu : 0xFFFFFFFFu;
    });
}

TEST_F(ImageLayerTest, LoadingFromDiskRecordsTheResolvedPath)
{
    writePicture("data/bg/room.png", solidPng(64, 32, 0xFF102030));
    writePicture("data/bg/room.jpg", "not a picture");
    auto set = makeSet();
    ImageLayer* l = set->createImageLayer("bg", 0, 0);
    l->loadFromDisk("data\\bg\\room");
    EXPECT_STREQ(l->imageName, "data\\bg\\room.png");
    EXPECT_EQ(l->texture->imageWidth, 64) << "a file keeps the picture's own size";
    EXPECT_EQ(l->texture->imageHeight, 32);
    EXPECT_EQ(layertest::LayerFixture::texel(*l->texture, 5, 5), 0xFF102030u);

    // Nothing found: texture and name stay as they were.
    l->loadResolvedImage("data\\bg\\missing");
    EXPECT_STREQ(l->imageName, "data\\bg\\room.png");
    EXPECT_EQ(layertest::LayerFixture::texel(*l->texture, 5, 5), 0xFF102030u);
}

TEST_F(ImageLayerTest, DataFileLoadsComeFromLooseFilesOrArchives)
{
    writePicture("data/ev/loose.png", solidPng(100, 100, 0xFF00FF00));
    writePicture("data/if.cab", testsupport::buildPackDat(testsupport::PackDatLayout::V1,
                                                          {{"packed.png", solidPng(100, 100, 0xFF3040FF)}}));
    auto set = makeSet();
    ImageLayer* l = set->createImageLayer("ev", 0, 0);

    l->loadThroughDataFile("data/ev/loose.png");
    EXPECT_STREQ(l->imageName, "data/ev/loose.png");
    EXPECT_EQ(l->texture->imageWidth, 800) << "loads through a data file record 800 x 600";
    EXPECT_EQ(l->texture->imageHeight, 600);
    // Pure green is the colour key of picture bytes.
    EXPECT_EQ(layertest::LayerFixture::texel(*l->texture, 50, 50), 0x00000000u);

    l->loadThroughDataFile("data/if/packed.png");
    EXPECT_STREQ(l->imageName, "data/if/packed.png");
    EXPECT_EQ(layertest::LayerFixture::texel(*l->texture, 50, 50), 0xFF3040FFu);
}

TEST_F(ImageLayerTest, LooseFilesComeBeforeArchivesAndDiskLoadsSeeOnlyLooseFiles)
{
    writePicture("data/ev/both.png", solidPng(800, 600, 0xFF112233));
    writePicture("data/ev.cab", testsupport::buildPackDat(testsupport::PackDatLayout::V1,
                                                          {{"both.png", solidPng(800, 600, 0xFF445566)},
                                                           {"only.png", solidPng(800, 600, 0xFF778899)}}));
    auto set = makeSet();
    ImageLayer* l = set->createImageLayer("ev", 0, 0);
    const struct {
        const char* name;
        bool throughDataFile;
        const char* recorded;
        std::uint32_t texel;
    } steps[] = {
        {"data/ev/both.png", true, "data/ev/both.png", 0xFF112233},   // the loose file wins
        {"data/ev/only.png", true, "data/ev/only.png", 0xFF778899},   // else the archive serves it
        {"data\\ev\\both", false, "data\\ev\\both.png", 0xFF112233},  // disk loads find loose files
        {"data\\ev\\only", false, "data\\ev\\both.png", 0xFF112233},  // ... and nothing inside archives
    };
    for (const auto& step : steps) {
        if (step.throughDataFile) {
            l->loadThroughDataFile(step.name);
        } else {
            l->loadFromDisk(step.name);
        }
        EXPECT_STREQ(l->imageName, step.recorded) << step.name;
        EXPECT_EQ(layertest::LayerFixture::texel(*l->texture, 400, 300), step.texel) << step.name;
    }
}

TEST_F(ImageLayerTest, AMissingDataFileKeepsThePixelsButRecordsTheName)
{
    writePicture("data/ev/a.png", solidPng(800, 600, 0xFFAA5511));
    auto set = makeSet();
    ImageLayer* l = set->createImageLayer("ev", 0, 0);
    l->loadThroughDataFile("data/ev/a.png");
    auto show = layertest::makeTrack({{0, "A", 1}});
    l->attach(show.get());
    frame(*set);
    ASSERT_EQ(pixel(400, 300), 0xAA5511u);

    l->loadThroughDataFile("data/ev/missing.png");
    EXPECT_STREQ(l->imageName, "data/ev/missing.png");
    frame(*set);
    EXPECT_EQ(pixel(400, 300), 0xAA5511u) << "the texture still shows the previous picture";

    // Bytes that are no picture leave the texture as it was, too.
    writePicture("data/ev/broken.png", "\x89PNG broken");
    l->loadThroughDataFile("data/ev/broken.png");
    EXPECT_STREQ(l->imageName, "data/ev/broken.png");
    frame(*set);
    EXPECT_EQ(pixel(400, 300), 0xAA5511u);
}

TEST_F(ImageLayerTest, DrawingCentresThePictureOnItsAnchor)
{
    writePicture("pics/q.png", quadrantPng(200, 100));
    auto set = makeSet();
    ImageLayer* l = set->createImageLayer("q", 200, 100);
    l->loadFromDisk("pics\\q.png");
    auto centred = layertest::makeTrack({{0, "A", 1}, {0, "X", 400}, {0, "Y", 300}, {0, "ALIGNX", 1}, {0, "ALIGNY", 1}});
    l->attach(centred.get());
    frame(*set);
    const struct {
        int x, y;
        std::uint32_t rgb;
    } probes[] = {
        {300, 250, 0xFF0000}, {399, 299, 0xFF0000},  // top-left quadrant ends just before the anchor
        {400, 250, 0x00FF00}, {499, 299, 0x00FF00},
        {300, 300, 0x0000FF}, {499, 349, 0xFFFFFF},
        {299, 300, 0x000000}, {500, 300, 0x000000}, {400, 249, 0x000000}, {400, 350, 0x000000},
    };
    for (const auto& p : probes) EXPECT_EQ(pixel(p.x, p.y), p.rgb) << p.x << "," << p.y;
}

TEST_F(ImageLayerTest, SourceOffsetScaleAndColourComeFromTheMotion)
{
    writePicture("pics/q.png", quadrantPng(200, 100));
    auto set = makeSet();
    ImageLayer* l = set->createImageLayer("q", 200, 100);
    l->loadFromDisk("pics\\q.png");
    l->width = 100;  // the source rectangle drawn
    l->height = 50;
    // The lower-right quadrant (SX 100, SY 50) at (10, 20), doubled, red kept only.
    auto track = layertest::makeTrack(
        {{0, "A", 1}, {0, "X", 10}, {0, "Y", 20}, {0, "SX", 100.9}, {0, "SY", 50}, {0, "W", 2}, {0, "H", 2},
         {0, "G", 0}, {0, "B", 0}});
    l->attach(track.get());
    frame(*set);
    // The half-pixel shift of the tile blit is scaled too: the picture covers [9, 209) x [19, 119).
    EXPECT_EQ(pixel(9, 19), 0xFF0000u);
    EXPECT_EQ(pixel(208, 118), 0xFF0000u);
    EXPECT_EQ(pixel(209, 60), 0x000000u);
    EXPECT_EQ(pixel(100, 119), 0x000000u);
    EXPECT_EQ(pixel(8, 20), 0x000000u);
}

TEST_F(ImageLayerTest, TransformTurnsAndScalesAboutThePictureCentre)
{
    auto set = makeSet();
    ImageLayer* l = set->createImageLayer("t", 200, 100);
    auto track = layertest::makeTrack({{0, "X", 50}, {0, "Y", 10}, {0, "W", 2}, {0, "H", 0.5}, {0, "T", 0.25}});
    l->attach(track.get());
    l->update();
    // The centre (imageWidth / 2 + X, imageHeight / 2 + Y) = (150, 60) stays put.
    auto apply = [&](float x, float y) {
        const D3DXMATRIX& m = l->transform;
        return std::pair<float, float>(x * m.m[0][0] + y * m.m[1][0] + m.m[3][0], x * m.m[0][1] + y * m.m[1][1] + m.m[3][1]);
    };
    auto [cx, cy] = apply(150, 60);
    EXPECT_NEAR(cx, 150, 1e-3);
    EXPECT_NEAR(cy, 60, 1e-3);
    // A point 10 to the right of the centre: scaled to 20, then a quarter turn clockwise (y down).
    auto [rx, ry] = apply(160, 60);
    EXPECT_NEAR(rx, 150, 1e-3);
    EXPECT_NEAR(ry, 80, 1e-3);
    auto [dx, dy] = apply(150, 70);  // 10 below: scaled to 5, turned to the left
    EXPECT_NEAR(dx, 145, 1e-3);
    EXPECT_NEAR(dy, 60, 1e-3);
}

}  // namespace
