// The seven blind types frame by frame: growth counters, the speed-up of the
// step length, completion, and the strips each frame shows on the back buffer.
#include "graphics/ImageLayer.h"
#include "graphics/LayerSet.h"
#include "tests/layers/LayerTestKit.h"

#include <utility>
#include <vector>

namespace {

using layertest::LayerFixture;

class BlindTransitionTest : public LayerFixture {
protected:
    void SetUp() override
    {
        LayerFixture::SetUp();
        writePicture("pics/white.png", layertest::solidPng(800, 600, 0xFFFFFFFF));
        set = makeSet();
        layer = set->createImageLayer("wipe", 0, 0);
        layer->loadThroughDataFile("pics/white.png");
        layer->attach(hold.get());
        layer->update();  // A = 1, the layer transform
    }

    void setUpBlind(int type, int strips, int framesPerStep, int stripWidth, int decrement)
    {
        layer->handOverMode = HANDOVER_BLIND;
        layer->handOverTarget = -1;
        layer->blindType = type;
        layer->stripCount = strips;
        layer->framesPerStep = framesPerStep;
        layer->stripWidth = stripWidth;
        layer->stepDecrement = decrement;
        layer->handOverState = HANDOVER_WAITING;
        layer->clearTransitionState();
    }

    // The white runs [begin, end) of one back-buffer row.
    std::vector<std::pair<int, int>> whiteRuns(int y) const
    {
        std::vector<std::pair<int, int>> runs;
        for (int x = 0; x < 800; ++x) {
            if (pixel(x, y) != 0xFFFFFFu) continue;
            int begin = x;
            while (x < 800 && pixel(x, y) == 0xFFFFFFu) ++x;
            runs.emplace_back(begin, x);
        }
        return runs;
    }

    bool complete() const { return layer->handOverState == HANDOVER_COMPLETE; }

    std::unique_ptr<MotionTrack> hold = layertest::makeTrack({{0, "A", 1}}, "hold");
    std::unique_ptr<LayerSet> set;
    ImageLayer* layer = nullptr;
};

TEST_F(BlindTransitionTest, BandsLeftToRightGrowOneStripEveryStep)
{
    setUpBlind(BLIND_BANDS_LEFT_TO_RIGHT, 4, 2, 8, 0);
    // Calls 1 and 2 only count frames; the first strip appears at call 3.
    render(*set);
    EXPECT_TRUE(whiteRuns(300).empty());
    render(*set);
    EXPECT_TRUE(whiteRuns(300).empty());
    render(*set);
    EXPECT_EQ(whiteRuns(300), (std::vector<std::pair<int, int>>{{0, 8}}));
    render(*set);
    render(*set);
    // Band 0 is every fourth column of 8 pixels: 0, 32, 64, ...
    EXPECT_EQ(whiteRuns(300), (std::vector<std::pair<int, int>>{{0, 8}, {32, 40}}));
    EXPECT_EQ(layer->counter(0), 2);

    int calls = 5;
    while (layer->counter(0) < 25) {
        render(*set);
        ++calls;
    }
    // The 25th strip fills the width (S reaches 800): band 1 begins.
    EXPECT_EQ(calls, 51);
    EXPECT_EQ(layer->band(), 1);
    EXPECT_EQ(layer->growingCounter(), 1);
    EXPECT_EQ(layer->offsetSum(), 0);
    EXPECT_EQ(whiteRuns(300).size(), 25u);
    render(*set);
    render(*set);
    calls += 2;
    EXPECT_EQ(layer->counter(1), 1);
    auto runs = whiteRuns(300);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.front(), std::make_pair(0, 16)) << "band 1 starts at column 8";

    while (!complete() && calls < 1000) {
        render(*set);
        ++calls;
    }
    // 100 strips of two frames each; complete when band 3 completes.
    EXPECT_EQ(calls, 201);
    EXPECT_EQ(layer->band(), 4);
    EXPECT_EQ(layer->stripCount, 0);
    EXPECT_EQ(whiteRuns(300), (std::vector<std::pair<int, int>>{{0, 800}}));
    // From then on the whole picture is drawn; the hand-over follows at the next update.
    render(*set);
    EXPECT_EQ(whiteRuns(10), (std::vector<std::pair<int, int>>{{0, 800}}));
    updateOnly(*set);
    EXPECT_EQ(layer->handOverMode, HANDOVER_NONE);
    EXPECT_EQ(layer->handOverState, HANDOVER_DONE);
}

TEST_F(BlindTransitionTest, BandsRightToLeftStartBeyondTheRightEdge)
{
    setUpBlind(BLIND_BANDS_RIGHT_TO_LEFT, 4, 0, 8, 0);
    render(*set);  // one strip at x = 800: nothing shows
    EXPECT_EQ(layer->counter(0), 1);
    EXPECT_TRUE(whiteRuns(300).empty());
    render(*set);
    EXPECT_EQ(whiteRuns(300), (std::vector<std::pair<int, int>>{{768, 776}}));
    while (layer->band() == 0) render(*set);
    // Band 0 completes after its 26th strip, when S = 832 passes 800; the last one lies at 0.
    EXPECT_EQ(layer->counter(0), 26);
    EXPECT_EQ(whiteRuns(300).front(), std::make_pair(0, 8));
    EXPECT_EQ(whiteRuns(300).size(), 25u);
    render(*set);
    // Band 1's first strip is at 808 (invisible), its second at 776.
    EXPECT_EQ(layer->counter(1), 1);
    render(*set);
    auto runs = whiteRuns(300);
    EXPECT_EQ(runs.back(), std::make_pair(768, 784));
}

TEST_F(BlindTransitionTest, StepLengthFallsAsTheCounterPassesMultiplesOfFour)
{
    for (int type : {BLIND_BANDS_LEFT_TO_RIGHT, BLIND_BANDS_RIGHT_TO_LEFT, BLIND_SWEEP_LEFT_TO_RIGHT,
                     BLIND_SWEEP_RIGHT_TO_LEFT}) {
        setUpBlind(type, 4, 8, 8, 2);
        std::vector<int> growthCalls;
        int grown = 0;
        for (int call = 1; call <= 60; ++call) {
            render(*set);
            int now = layer->counter(0) + layer->counter(1);
            if (now != grown) growthCalls.push_back(call);
            grown = now;
        }
        ASSERT_GE(growthCalls.size(), 6u) << type;
        std::vector<int> lengths{growthCalls[0] - 1};
        for (std::size_t i = 1; i < 6; ++i) lengths.push_back(growthCalls[i] - growthCalls[i - 1]);
        EXPECT_EQ(lengths, (std::vector<int>{8, 6, 6, 6, 6, 4})) << type;
    }
    // F keeps falling below zero; then a step happens every frame.
    setUpBlind(BLIND_BANDS_LEFT_TO_RIGHT, 4, 8, 8, 2);
    for (int call = 0; call < 120; ++call) render(*set);
    EXPECT_LT(layer->framesPerStep, 0);
    const int cur = layer->growingCounter();
    const int before = layer->counter(cur);
    render(*set);
    EXPECT_EQ(layer->counter(cur), before + 1);
}

TEST_F(BlindTransitionTest, Type4SpeedsUpOnlyPastAQuarterOfTheStrips)
{
    setUpBlind(BLIND_SWEEP_LATE_SPEED_UP, 8, 4, 8, 1);
    // c[0] > 8 / 4 = 2 first holds before the growth to 4.
    std::vector<int> framesPerStepAfterGrowth;
    int grown = 0;
    for (int call = 1; call <= 40 && framesPerStepAfterGrowth.size() < 5; ++call) {
        render(*set);
        if (layer->counter(0) != grown) framesPerStepAfterGrowth.push_back(layer->framesPerStep);
        grown = layer->counter(0);
    }
    EXPECT_EQ(framesPerStepAfterGrowth, (std::vector<int>{4, 4, 4, 3, 2}));
}

TEST_F(BlindTransitionTest, SlatsThenSweepCompleteWhenTheSolidPartCoversTheWidth)
{
    setUpBlind(BLIND_SWEEP_LEFT_TO_RIGHT, 5, 1, 16, 0);
    int calls = 0;
    while (layer->counter(0) < 3) {
        render(*set);
        ++calls;
    }
    // Slats of 16 with gaps of 16 from the left.
    EXPECT_EQ(whiteRuns(300), (std::vector<std::pair<int, int>>{{0, 16}, {32, 48}, {64, 80}}));
    while (layer->counter(0) < 5) {
        render(*set);
        ++calls;
    }
    EXPECT_EQ(calls, 6) << "five steps of one frame after the first";
    EXPECT_EQ(layer->growingCounter(), 1);
    render(*set);
    render(*set);
    EXPECT_EQ(layer->counter(1), 2);
    // The comb moved by two slat widths per step; solid behind it.
    EXPECT_EQ(whiteRuns(300), (std::vector<std::pair<int, int>>{{0, 80}, {96, 112}, {128, 144}, {160, 176}, {192, 208}}));
    calls += 2;
    while (!complete() && calls < 500) {
        render(*set);
        ++calls;
    }
    EXPECT_EQ(layer->counter(1), 25);
    EXPECT_EQ(layer->band(), 1) << "one completion counted";
    EXPECT_EQ(whiteRuns(300), (std::vector<std::pair<int, int>>{{0, 800}}));
    const int q = layer->framesSinceGrowth();
    render(*set);
    EXPECT_EQ(layer->framesSinceGrowth(), q) << "whole-picture frames count nothing";
}

TEST_F(BlindTransitionTest, SweepRightToLeftFillsFromTheRight)
{
    setUpBlind(BLIND_SWEEP_RIGHT_TO_LEFT, 2, 0, 100, 0);
    render(*set);
    // c[0] = 1: the first slat lies at 800, beyond the picture.
    EXPECT_TRUE(whiteRuns(300).empty());
    render(*set);
    // Second phase: slats at 800 - 200 (c[1] + j) and a solid block of 200 c[1] from the right.
    EXPECT_EQ(layer->growingCounter(), 1);
    render(*set);
    EXPECT_EQ(layer->counter(1), 1);
    EXPECT_EQ(whiteRuns(300), (std::vector<std::pair<int, int>>{{400, 500}, {600, 800}}));
    while (!complete()) render(*set);
    EXPECT_EQ(layer->counter(1), 4);
    EXPECT_EQ(whiteRuns(300), (std::vector<std::pair<int, int>>{{0, 800}}));
}

TEST_F(BlindTransitionTest, WideningSlotsTakeAboutSixtyFourFramesAPhase)
{
    setUpBlind(BLIND_WIDENING_SLOTS, 3, 0, 0, 0);
    render(*set);
    EXPECT_EQ(layer->counter(0), 1);
    EXPECT_EQ(layer->counter(3), 32);
    EXPECT_TRUE(whiteRuns(300).empty()) << "the first call draws nothing";
    int phase1 = 0;
    int phase2 = 0;
    bool sawDiagonal = false;
    for (int call = 0; call < 400 && !complete(); ++call) {
        const int phase = layer->counter(0);
        render(*set);
        if (phase == 1) ++phase1;
        if (phase == 2) ++phase2;
        if (phase == 1 && layer->counter(2) == 10) {
            // Slot j is w - j + 1 wide: the left slots are ahead of the right ones.
            auto runs = whiteRuns(300);
            if (runs.size() >= 2) sawDiagonal = runs[0].second - runs[0].first > runs[1].second - runs[1].first;
        }
    }
    EXPECT_TRUE(complete());
    EXPECT_EQ(phase1, 66);
    EXPECT_EQ(phase2, 66);
    EXPECT_TRUE(sawDiagonal);
    EXPECT_EQ(layer->counter(0), 3);
    EXPECT_EQ(layer->stripCount, 0);
    render(*set);
    EXPECT_EQ(whiteRuns(300), (std::vector<std::pair<int, int>>{{0, 800}}));
}

TEST_F(BlindTransitionTest, ThinLinesComeFirstInType6)
{
    setUpBlind(BLIND_LINES_THEN_SLOTS, 2, 0, 0, 0);
    for (int i = 0; i < 7; ++i) render(*set);
    // w = k: after the first call w grows by one per frame; one-pixel lines at 32 j.
    auto runs = whiteRuns(300);
    ASSERT_EQ(runs.size(), 4u);
    for (std::size_t j = 0; j < runs.size(); ++j) {
        EXPECT_EQ(runs[j], std::make_pair(static_cast<int>(32 * j), static_cast<int>(32 * j + 1)));
    }
    while (!complete()) render(*set);
    EXPECT_EQ(layer->counter(0), 3);
}

TEST_F(BlindTransitionTest, StripCountsOfZeroOrLessDrawTheWholePicture)
{
    for (int type : {0, 1, 2, 3, 4, 6}) {
        for (int strips : {0, -3}) {
            setUpBlind(type, strips, 2, 8, 0);
            render(*set);
            if (type != 6) {
                // Types 0 to 4 draw the whole picture but never complete by
                // themselves: the hand-over waits for the motion's end.
                EXPECT_EQ(whiteRuns(300), (std::vector<std::pair<int, int>>{{0, 800}})) << type;
                for (int i = 0; i < 20; ++i) render(*set);
                EXPECT_FALSE(complete()) << type;
                EXPECT_EQ(whiteRuns(300), (std::vector<std::pair<int, int>>{{0, 800}})) << type;
            } else {
                EXPECT_TRUE(complete()) << "type 6 completes at once";
                EXPECT_EQ(whiteRuns(300), (std::vector<std::pair<int, int>>{{0, 800}}));
            }
        }
    }
    // Type 5 completes in its first drawing frame.
    setUpBlind(BLIND_WIDENING_SLOTS, 0, 0, 0, 0);
    render(*set);
    EXPECT_FALSE(complete());
    render(*set);
    EXPECT_TRUE(complete());
}

TEST_F(BlindTransitionTest, BandsWithoutAPositiveStripWidthDrawNothing)
{
    // As the slat types, bands of no width are skipped: nothing is drawn (the
    // hand-over waits for the motion's end) and no frame costs more than the last.
    for (int type : {BLIND_BANDS_LEFT_TO_RIGHT, BLIND_BANDS_RIGHT_TO_LEFT}) {
        for (int width : {0, -8}) {
            setUpBlind(type, 4, 0, width, 0);
            layer->baseX = 100;
            for (int frame = 0; frame < 60; ++frame) {
                const long before = drawCalls();
                render(*set);
                ASSERT_EQ(drawCalls() - before, 0) << type << " width " << width << " frame " << frame;
            }
            EXPECT_FALSE(complete()) << type << " width " << width;
            EXPECT_TRUE(whiteRuns(300).empty()) << type << " width " << width;
        }
    }
}

TEST_F(BlindTransitionTest, MoreThanSixteenBandsAreHeldToSixteen)
{
    for (int type : {BLIND_BANDS_LEFT_TO_RIGHT, BLIND_BANDS_RIGHT_TO_LEFT}) {
        setUpBlind(type, 40, 0, 8, 0);
        int calls = 0;
        while (!complete() && calls < 2000) {
            render(*set);
            ++calls;
            ASSERT_LE(layer->growingCounter(), 16);
            for (int i = 19; i < 30; ++i) ASSERT_EQ(layer->transitionWork[i], 0) << "work area beyond the counters";
        }
        EXPECT_TRUE(complete()) << type;
        EXPECT_EQ(layer->band(), 16);
        for (int i = 0; i < 3; ++i) render(*set);
        EXPECT_EQ(whiteRuns(300), (std::vector<std::pair<int, int>>{{0, 800}}));
        for (int i = 19; i < 30; ++i) EXPECT_EQ(layer->transitionWork[i], 0);
    }
}

TEST_F(BlindTransitionTest, StripsAreDrawnFromTheBasePosition)
{
    setUpBlind(BLIND_BANDS_LEFT_TO_RIGHT, 4, 0, 8, 0);
    layer->baseX = 100;
    layer->baseY = 200;
    render(*set);
    // A strip from (100, 200) showing the picture under it: its rows start at 200.
    EXPECT_EQ(whiteRuns(300), (std::vector<std::pair<int, int>>{{100, 108}}));
    EXPECT_TRUE(whiteRuns(150).empty());
}

}  // namespace
