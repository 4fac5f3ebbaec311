// Cross and blind hand-overs: when the picture moves to the target layer,
// what the source keeps, targets that do not exist, and the drawing of layers
// in blind mode.
#include "graphics/ImageLayer.h"
#include "graphics/LayerSet.h"
#include "graphics/TiledTexture.h"
#include "tests/layers/LayerTestKit.h"

#include <string>

namespace {

using layertest::LayerFixture;
using layertest::solidPng;

class HandOverTest : public LayerFixture {
protected:
    void SetUp() override
    {
        LayerFixture::SetUp();
        writePicture("data/ev/a.png", solidPng(800, 600, 0xFFFF0000));
        writePicture("data/ev/b.png", solidPng(800, 600, 0xFF0000FF));
        writePicture("data/dmy/null.png", solidPng(1, 1, 0x00000000));
        set = makeSet();
        target = set->createImageLayer("bg", 0, 0);
        source = set->createImageLayer("bgNew", 0, 0);
        target->loadThroughDataFile("data/ev/a.png");
        source->loadThroughDataFile("data/ev/b.png");
        target->attach(show.get());
    }

    // What "LayerDraw" with a transition writes before attaching the motion.
    void setUpHandOver(int mode, int targetId, MotionTrack* motion)
    {
        source->handOverMode = mode;
        source->restart();
        source->handOverTarget = targetId;
        source->clearTransitionState();
        source->attach(motion);
    }

    // A band wipe from the left in four bands, without speed-up.
    void bands(int framesPerStep, int stripWidth)
    {
        source->blindType = BLIND_BANDS_LEFT_TO_RIGHT;
        source->stripCount = 4;
        source->framesPerStep = framesPerStep;
        source->stripWidth = stripWidth;
        source->stepDecrement = 0;
        source->handOverState = HANDOVER_WAITING;
    }

    std::unique_ptr<MotionTrack> show = layertest::makeTrack({{0, "A", 1}, {1, "END", 0}}, "sysShow_0ms");
    // A fade-in of 30 frames (500 ms), then END.
    std::unique_ptr<MotionTrack> fadeIn =
        layertest::makeTrack({{0, "A", 0}, {0, "AMAX", 1}, {0, "VA", 1.0 / 30.0}, {1, "END", 0}}, "fadeIn_500ms");
    std::unique_ptr<LayerSet> set;
    ImageLayer* target = nullptr;
    ImageLayer* source = nullptr;
};

TEST_F(HandOverTest, CrossHandOverMovesThePictureInTheUpdateAfterEnd)
{
    setUpHandOver(HANDOVER_CROSS, target->id, fadeIn.get());
    int frames = 0;
    while (!source->isFinished() && frames < 100) {
        frame(*set);
        ++frames;
        EXPECT_EQ(source->handOverMode, HANDOVER_CROSS);
    }
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 32);
    // The fade has shown the new picture over the old one.
    EXPECT_EQ(pixel(400, 300), 0x0000FFu);
    EXPECT_STREQ(target->imageName, "data/ev/a.png");

    // The hand-over step of the next update, looked at before the layer's own
    // update runs its restarted track again.
    set->handOver(*source);
    EXPECT_EQ(source->handOverMode, HANDOVER_NONE);
    EXPECT_EQ(source->handOverState, HANDOVER_DONE);
    EXPECT_STREQ(target->imageName, "data/ev/b.png");
    EXPECT_STREQ(source->imageName, "data/dmy/null.png");
    EXPECT_EQ(source->A, 0.0);
    EXPECT_EQ(source->track, fadeIn.get()) << "restart keeps the track";
    EXPECT_EQ(target->A, 1.0) << "the target keeps its own motion and visibility";
    render(*set);
    EXPECT_EQ(pixel(400, 300), 0x0000FFu) << "the target now shows the picture";

    // Later updates leave both alone.
    for (int i = 0; i < 5; ++i) frame(*set);
    EXPECT_STREQ(target->imageName, "data/ev/b.png");
    EXPECT_EQ(source->handOverState, HANDOVER_DONE);
}

TEST_F(HandOverTest, AStateOfCompleteHandsOverAtTheNextUpdate)
{
    setUpHandOver(HANDOVER_BLIND, target->id, fadeIn.get());
    source->handOverState = HANDOVER_COMPLETE;
    updateOnly(*set);
    EXPECT_STREQ(target->imageName, "data/ev/b.png");
    EXPECT_STREQ(source->imageName, "data/dmy/null.png");
    EXPECT_EQ(source->handOverMode, HANDOVER_NONE);
    EXPECT_EQ(source->handOverState, HANDOVER_DONE);
}

TEST_F(HandOverTest, ALayerInModeNoneIsNeverHandedOver)
{
    source->handOverMode = HANDOVER_NONE;
    source->handOverState = HANDOVER_COMPLETE;
    source->handOverTarget = target->id;
    source->attach(show.get());
    for (int i = 0; i < 3; ++i) frame(*set);
    EXPECT_STREQ(target->imageName, "data/ev/a.png");
    EXPECT_EQ(source->handOverState, HANDOVER_COMPLETE);
}

TEST_F(HandOverTest, AMissingTargetStillEmptiesTheSourceAndFinishes)
{
    for (int missing : {-1, 2, 99, -2147483647 - 1}) {
        source->loadThroughDataFile("data/ev/b.png");
        setUpHandOver(HANDOVER_CROSS, missing, show.get());
        for (int i = 0; i < 4; ++i) frame(*set);
        EXPECT_EQ(source->handOverMode, HANDOVER_NONE) << missing;
        EXPECT_EQ(source->handOverState, HANDOVER_DONE) << missing;
        EXPECT_STREQ(source->imageName, "data/dmy/null.png") << missing;
        EXPECT_STREQ(target->imageName, "data/ev/a.png") << missing;
    }
}

TEST_F(HandOverTest, HandingOverToItselfEndsEmpty)
{
    setUpHandOver(HANDOVER_CROSS, source->id, show.get());
    for (int i = 0; i < 4; ++i) frame(*set);
    EXPECT_STREQ(source->imageName, "data/dmy/null.png");
    EXPECT_EQ(source->handOverState, HANDOVER_DONE);
}

TEST_F(HandOverTest, BlindModeDrawsThroughTheTransitionUntilHandedOver)
{
    // Visible and never finishing by its motion: the wipe decides.
    auto hold = layertest::makeTrack({{0, "A", 1}}, "hold");
    setUpHandOver(HANDOVER_BLIND, target->id, hold.get());
    bands(0, 200);

    frame(*set);
    // One strip of 200 at x = 0; the rest still shows the old picture.
    EXPECT_EQ(pixel(100, 300), 0x0000FFu);
    EXPECT_EQ(pixel(300, 300), 0xFF0000u);
    int frames = 1;
    while (source->handOverState != HANDOVER_COMPLETE && frames < 50) {
        frame(*set);
        ++frames;
    }
    ASSERT_EQ(source->handOverState, HANDOVER_COMPLETE);
    EXPECT_EQ(source->stripCount, 0);
    for (int x : {100, 300, 500, 700}) EXPECT_EQ(pixel(x, 300), 0x0000FFu) << x;

    updateOnly(*set);  // handed over, then the restarted track runs again
    EXPECT_EQ(source->handOverMode, HANDOVER_NONE);
    EXPECT_EQ(source->handOverState, HANDOVER_DONE);
    EXPECT_STREQ(source->imageName, "data/dmy/null.png");
    // Once handed over with A and VA at 0, the layer is not drawn at all.
    source->restart();
    EXPECT_EQ(source->A, 0.0);
    EXPECT_STREQ(target->imageName, "data/ev/b.png");
    const long calls = drawCalls();
    // Only the target draws now: 12 tiles of 800 x 600.
    render(*set);
    EXPECT_EQ(drawCalls() - calls, 12);
    EXPECT_EQ(pixel(700, 300), 0x0000FFu);
}

TEST_F(HandOverTest, ABlindHandOverFollowsTheMotionsEndBeforeTheWipeCompletes)
{
    // A wipe of one 8-pixel strip every 100 frames under a motion that ends at once.
    setUpHandOver(HANDOVER_BLIND, target->id, show.get());
    bands(100, 8);

    frame(*set);  // step 0: A = 1
    frame(*set);  // step 1: END
    ASSERT_TRUE(source->isFinished());
    EXPECT_EQ(source->handOverMode, HANDOVER_BLIND);
    EXPECT_EQ(source->counter(0), 0) << "no strip drawn yet";
    EXPECT_EQ(pixel(4, 300), 0xFF0000u) << "the old picture still shows";

    // The hand-over step of the next update, looked at before the layer's own
    // update runs its restarted track again.
    set->handOver(*source);
    EXPECT_EQ(source->handOverMode, HANDOVER_NONE);
    EXPECT_EQ(source->handOverState, HANDOVER_DONE);
    EXPECT_EQ(source->stripCount, 4) << "the wipe never completed";
    EXPECT_STREQ(target->imageName, "data/ev/b.png");
    EXPECT_STREQ(source->imageName, "data/dmy/null.png");
    EXPECT_EQ(source->A, 0.0);
    frame(*set);
    for (int x : {4, 400, 796}) EXPECT_EQ(pixel(x, 300), 0x0000FFu) << x;
}

TEST_F(HandOverTest, AnInvisibleBlindLayerDoesNotAdvance)
{
    auto hidden = layertest::makeTrack({{0, "A", 0}}, "hidden");
    setUpHandOver(HANDOVER_BLIND, target->id, hidden.get());
    bands(0, 8);
    for (int i = 0; i < 10; ++i) frame(*set);
    EXPECT_EQ(source->counter(0), 0);
    EXPECT_EQ(source->framesSinceGrowth(), 0);
    EXPECT_EQ(source->handOverState, HANDOVER_WAITING);
}

}  // namespace
