// Layer sets: ids in creation order, lookups by name, the checked accessor,
// names cut to their fields, draw order and the visibility rule.
#include "graphics/LabelLayer.h"
#include "graphics/LayerSet.h"
#include "graphics/TextLayer.h"
#include "graphics/TextureManager.h"
#include "graphics/TiledTexture.h"
#include "tests/graphics/layers/LayerTestKit.h"

#include <cstring>
#include <string>

namespace {

using layertest::LayerFixture;

// Each test creates its sets as local variables, so they are destroyed when the test body ends,
// before TearDown releases the device they were made on.
class LayerSetTest : public LayerFixture {};

TEST_F(LayerSetTest, IdsFollowCreationOrderWhateverTheKind)
{
    // Three different kinds of layer share one counter, so the expected ids are 0, 1 and 2 and the
    // kind plays no part in the numbering.
    auto set = makeSet();
    ImageLayer* image = set->createImageLayer("bg", 800, 600);
    TextLayer* text = set->createTextLayer("MSG1Lay", 20, 30, 800, 200);
    LabelLayer* label = set->createLabelLayer("label", 300, 24);

    struct Row {
        ImageLayer* layer;
        const char* name;
        int id;
        int kind;
    };
    const Row rows[] = {
        {image, "bg", 0, LAYER_IMAGE},
        {text, "MSG1Lay", 1, LAYER_TEXT},
        {label, "label", 2, LAYER_LABEL},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.layer->id, r.id) << r.name;
        EXPECT_EQ(r.layer->kind, r.kind) << r.name;
        EXPECT_EQ(set->findLayer(r.name), r.id) << r.name;
        // The id doubles as the argument of the checked accessor, so name to id to pointer must
        // lead back to the pointer the create call returned.
        EXPECT_EQ(set->layer(r.id), r.layer) << r.name;
        EXPECT_EQ(r.layer->owner, set.get());
        EXPECT_EQ(r.layer->selectable, 0);
        EXPECT_EQ(r.layer->A, 0.0) << "a new layer is invisible";
        EXPECT_EQ(r.layer->isFinished(), 1);
    }
    // nextId is the number the next layer would get, so after ids 0 to 2 it equals the count.
    EXPECT_EQ(set->nextId, 3);
    EXPECT_EQ(set->count(), 3);
    EXPECT_EQ(text->textOffsetX, 20);
    EXPECT_EQ(text->textOffsetY, 30);
}

TEST_F(LayerSetTest, LookupsCompareWholeNamesAndFindTheFirst)
{
    auto set = makeSet();
    set->createImageLayer("a", 0, 0);
    set->createImageLayer("ab", 0, 0);
    // The second "a" gets id 2 but cannot be reached by name, because the lookup stops at id 0.
    set->createImageLayer("a", 0, 0);
    const struct {
        const char* name;
        // "A" fails on case and "abc" on length, although "ab" is a prefix of it. A null name is
        // an accepted argument and answers -1 like any unknown name.
        int id;
    } cases[] = {{"a", 0}, {"ab", 1}, {"A", -1}, {"", -1}, {"abc", -1}, {nullptr, -1}};
    for (const auto& c : cases) EXPECT_EQ(set->findLayer(c.name), c.id) << (c.name ? c.name : "(null)");
}

TEST_F(LayerSetTest, CheckedAccessorAnswersNullOutsideTheSet)
{
    auto set = makeSet();
    EXPECT_EQ(set->layer(0), nullptr);
    set->createImageLayer("only", 0, 0);
    // With one layer, id 1 is the first one past the end. The two extremes catch a bounds check
    // that does arithmetic on the id; the smallest int is written as a subtraction because
    // 2147483648 does not fit an int literal.
    for (int id : {-1, 1, 2, -2147483647 - 1, 2147483647}) EXPECT_EQ(set->layer(id), nullptr) << id;
    EXPECT_NE(set->layer(0), nullptr);
}

TEST_F(LayerSetTest, SizesOfZeroOrLessBecomeTheCanvas)
{
    auto set = makeSet();
    // One bad dimension replaces both: {-5, 100} gives 800 x 600, not 800 x 100. The texture has
    // to follow the corrected size, not the arguments.
    const struct {
        int width, height, expectedWidth, expectedHeight;
    } cases[] = {
        {0, 0, 800, 600}, {-5, 100, 800, 600}, {100, 0, 800, 600}, {300, 24, 300, 24}, {256, 256, 256, 256},
    };
    for (const auto& c : cases) {
        ImageLayer* l = set->createImageLayer("x", c.width, c.height);
        EXPECT_EQ(l->width, c.expectedWidth);
        EXPECT_EQ(l->height, c.expectedHeight);
        ASSERT_NE(l->texture, nullptr);
        EXPECT_EQ(l->texture->width, c.expectedWidth);
        EXPECT_EQ(l->texture->height, c.expectedHeight);
    }
    // A text layer is a canvas-sized picture with its own glyph texture.
    TextLayer* t = set->createTextLayer("t", 0, 0, 0, 200);
    EXPECT_EQ(t->width, 800);
    EXPECT_EQ(t->height, 600);
    ASSERT_NE(t->glyphTexture, nullptr);
    EXPECT_EQ(t->glyphTexture->width, 800);
    EXPECT_EQ(t->glyphTexture->height, 600);
    // Here both sizes are positive, so the glyph texture keeps the height of 200, while the layer
    // above with width 0 fell back to 800 x 600.
    TextLayer* u = set->createTextLayer("u", 0, 0, 800, 200);
    EXPECT_EQ(u->glyphTexture->height, 200);
}

TEST_F(LayerSetTest, NamesAreCutAt63BytesWithoutSplittingACharacter)
{
    auto set = makeSet();
    // The field holds 64 bytes, the last being the terminator, so 63 bytes of text fit. Cutting 62
    // letters plus a two-byte character at 63 would leave half a character, so the whole pair goes
    // and 62 bytes stay. A lone lead byte in a short name is kept, since nothing has to be cut.
    const std::string ascii(70, 'n');
    const std::string kana62 = std::string(61, 'k') + "\x82\xA0";  // 63 bytes: fits
    const std::string kanaAcross = std::string(62, 'k') + "\x82\xA0";  // the pair would end at byte 64
    const std::string loneLead = std::string(10, 'k') + "\x82";
    const struct {
        std::string name;
        std::string stored;
    } cases[] = {
        {ascii, std::string(63, 'n')},
        {kana62, kana62},
        {kanaAcross, std::string(62, 'k')},
        {loneLead, loneLead},
        {"", ""},
    };
    for (const auto& c : cases) {
        ImageLayer* l = set->createImageLayer(c.name.c_str(), 16, 16);
        EXPECT_EQ(std::string(l->name), c.stored);
        EXPECT_EQ(l->name[63], 0);
        // This test writes no picture under these names; the call is made for the copy in
        // imageName, which is cut by the same rule as the layer name.
        l->loadThroughDataFile(c.name.c_str());
        EXPECT_EQ(std::string(l->imageName), c.stored);
    }
    // Ids follow the table: 0 for the 70 letters, 1 for the name that fits, 2 for the one cut
    // before its pair. The name searched for has to be cut like the stored one, or the full 70
    // bytes would match nothing.
    EXPECT_EQ(set->findLayer(std::string(63, 'n').c_str()), 0);
    EXPECT_EQ(set->findLayer(ascii.c_str()), 0) << "a long name finds the layer created with it";
    EXPECT_EQ(set->findLayer(kanaAcross.c_str()), 2);
}

TEST_F(LayerSetTest, ClearingTheLayerStateZeroesNamesSizesAndHandOver)
{
    auto set = makeSet();
    ImageLayer* l = set->createImageLayer("keep", 300, 200);
    // Values other than zero are put in first, so that the zeros checked below can only come from
    // the clearing.
    l->handOverMode = HANDOVER_BLIND;
    l->stripCount = 7;
    l->baseX = 3.5;
    l->transitionWork[5] = 9;
    l->clearLayerState();
    EXPECT_STREQ(l->name, "");
    EXPECT_EQ(l->width, 0);
    EXPECT_EQ(l->height, 0);
    EXPECT_EQ(l->handOverMode, 0);
    EXPECT_EQ(l->stripCount, 0);
    EXPECT_EQ(l->baseX, 0.0);
    EXPECT_EQ(l->transitionWork[5], 9) << "the work area is not layer state";
    l->clearTransitionState();
    EXPECT_EQ(l->transitionWork[5], 0);
    // A zero size is taken from the texture's picture at the next update.
    l->update();
    EXPECT_EQ(l->width, 300);
    EXPECT_EQ(l->height, 200);
}

TEST_F(LayerSetTest, LayersAreDrawnWhileAlphaOrItsVelocityIsNotZero)
{
    writePicture("pics/white.png", layertest::solidPng(800, 600, 0xFFFFFFFF));
    auto set = makeSet();
    ImageLayer* l = set->createImageLayer("fade", 0, 0);
    l->loadThroughDataFile("pics/white.png");
    // The only key is NONE, which leaves A and VA to the values this test sets by hand.
    auto hold = layertest::makeTrack({{0, "NONE", 0}});
    l->attach(hold.get());

    render(*set);
    EXPECT_EQ(pixel(10, 10), 0x000000u) << "A = 0 and VA = 0: not drawn";
    // render clears the target on each call, yet the count stays the same, so clearing is not
    // counted as a draw.
    const long before = drawCalls();
    render(*set);
    EXPECT_EQ(drawCalls(), before) << "a skipped layer issues no draw";

    // Drawn in the very frame its velocity is set, while A is still 0.
    l->VA = 0.05;
    render(*set);
    EXPECT_GT(drawCalls(), before);
    // At A = 0 the white picture is fully transparent, so only the draw count can show that the
    // layer was drawn.
    EXPECT_EQ(pixel(10, 10), 0x000000u);

    // A = 0.3 fading out at -0.3 per frame: drawn until both reach 0.
    l->A = 0.3;
    l->VA = -0.3;
    // The lower limit lies below -0.3, so the velocity can still be expected unchanged after the
    // update. That update takes A from 0.3 to 0.
    l->VAMIN = -1.0;
    render(*set);
    EXPECT_NE(pixel(10, 10), 0x000000u);
    updateOnly(*set);
    EXPECT_EQ(l->A, 0.0);
    EXPECT_EQ(l->VA, -0.3);
    const long stillDrawn = drawCalls();
    render(*set);
    EXPECT_GT(drawCalls(), stillDrawn) << "VA is not 0 yet";
    l->VA = 0.0;
    const long stopped = drawCalls();
    render(*set);
    EXPECT_EQ(drawCalls(), stopped);
}

TEST_F(LayerSetTest, LaterLayersAreDrawnInFront)
{
    writePicture("pics/red.png", layertest::solidPng(800, 600, 0xFFFF0000));
    writePicture("pics/blue.png", layertest::solidPng(200, 200, 0xFF0000FF));
    auto set = makeSet();
    auto show = layertest::makeTrack({{0, "A", 1}, {1, "END", 0}});
    ImageLayer* back = set->createImageLayer("back", 0, 0);
    ImageLayer* front = set->createImageLayer("front", 200, 200);
    back->loadThroughDataFile("pics/red.png");
    front->loadThroughDataFile("pics/blue.png");
    back->attach(show.get());
    front->attach(show.get());
    frame(*set);
    // Both pictures cover (100, 100), where the later blue one wins. (300, 300) lies outside the
    // 200 x 200 front picture, so the red one shows there.
    EXPECT_EQ(pixel(100, 100), 0x0000FFu);
    EXPECT_EQ(pixel(300, 300), 0xFF0000u);
}

TEST_F(LayerSetTest, ClearTargetFillsTheBackBufferWithOpaqueBlack)
{
    writePicture("pics/white.png", layertest::solidPng(800, 600, 0xFFFFFFFF));
    auto set = makeSet();
    ImageLayer* l = set->createImageLayer("w", 0, 0);
    l->loadThroughDataFile("pics/white.png");
    auto show = layertest::makeTrack({{0, "A", 1}});
    l->attach(show.get());
    frame(*set);
    // The screen must be white first, or the black pixels below would prove nothing. The last
    // corner, (799, 599), shows that the clear reaches the far edges.
    ASSERT_EQ(pixel(400, 300), 0xFFFFFFu);
    set->clearTarget();
    EXPECT_EQ(pixel(400, 300), 0x000000u);
    EXPECT_EQ(pixel(0, 0), 0x000000u);
    EXPECT_EQ(pixel(799, 599), 0x000000u);
}

TEST_F(LayerSetTest, BindingsAndIdsCanBeForgotten)
{
    auto set = makeSet();
    set->createImageLayer("a", 0, 0);
    set->resetIds();
    EXPECT_EQ(set->nextId, 0);
    // The pointer must be saved before clearBindings sets the member to null, because it is needed
    // for the delete at the end.
    TextureManager* manager = set->manager;
    set->clearBindings();
    EXPECT_EQ(set->device, nullptr);
    EXPECT_EQ(set->manager, nullptr);
    EXPECT_EQ(set->mouse, nullptr);
    EXPECT_EQ(set->creatorValue, 0);
    // Nothing was released: the owner still has to delete the manager.
    delete manager;
}

TEST_F(LayerSetTest, DestroyingASetFreesEveryLayerTextureAndCharacter)
{
    // The baseline is taken before the set exists, so resources the device itself holds do not
    // count against it. The inner block ends the set's life before the second reading.
    const long resourcesBefore = liveResources();
    {
        auto set = makeSet();
        for (int i = 0; i < 5; ++i) set->createImageLayer(("image" + std::to_string(i)).c_str(), 0, 0);
        TextLayer* text = set->createTextLayer("text", 0, 0, 800, 200);
        // Three kana, a newline and three letters make seven characters. The literal is split
        // because a, b and c are hex digits and would otherwise be read as part of the \xA4
        // escape.
        text->setText("\x82\xA0\x82\xA2\n\x82\xA4" "abc");
        set->createLabelLayer("label", 300, 24);
        EXPECT_GT(liveResources(), resourcesBefore);
    }
    // LeakSanitizer reports anything the set failed to free.
    EXPECT_EQ(liveResources(), resourcesBefore);
}

}  // namespace
