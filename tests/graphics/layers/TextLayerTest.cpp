// Text and label layers: characters from Shift-JIS text, the per-character
// start delay, glyph layout with line breaks, the finished test, drawing
// relative to the layer, and labels rendered into their box.
#include "graphics/LabelLayer.h"
#include "graphics/LayerSet.h"
#include "graphics/TextLayer.h"
#include "graphics/TiledTexture.h"
#include "platform/FontServices.h"
#include "platform/ShiftJis.h"
#include "tests/graphics/layers/LayerTestKit.h"

#include <string>
#include <vector>

namespace {

using layertest::LayerFixture;

// Adds a font, a set with one text layer and a show track that carries the font. The characters
// take their font from the track, so tests call applyTrack before layoutGlyphs.
class TextLayerTest : public LayerFixture {
protected:
    void SetUp() override
    {
        // The base class must run first, since makeSet needs its device.
        LayerFixture::SetUp();
        font = CreateFontA(29, 14, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           ANTIALIASED_QUALITY, DEFAULT_PITCH, platform::sjisText("ＭＳ ゴシック"));
        ASSERT_NE(font, nullptr);
        set = makeSet();
        text = set->createTextLayer("MSG1Lay", 0, 0, 800, 200);
        show->font = font;
    }
    void TearDown() override
    {
        // The set goes first, while the device is still alive; the base class releases the device
        // at the end.
        set.reset();
        DeleteObject(font);
        LayerFixture::TearDown();
    }

    // Bounding box of the lit back-buffer pixels: left, top, right, bottom (exclusive); -1 when none.
    std::vector<int> litBox() const
    {
        // Each edge starts beyond the opposite side of the screen, so the first lit pixel sets all
        // four. If right is still -1 after the loops, no pixel was lit.
        int left = 800, top = 600, right = -1, bottom = -1;
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                if (pixel(x, y) == 0) continue;
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
        }
        if (right < 0) return {-1, -1, -1, -1};
        return {left, top, right, bottom};
    }

    HFONT font = nullptr;
    // A becomes 1 at step 0 and END comes at step 1, so a motion on this track needs two updates
    // to finish.
    std::unique_ptr<MotionTrack> show = layertest::makeTrack({{0, "A", 1}, {1, "END", 0}}, "msgShow");
    std::unique_ptr<LayerSet> set;
    TextLayer* text = nullptr;
};

TEST_F(TextLayerTest, TextBecomesOneCharacterPerOneOrTwoBytes)
{
    // In Shift-JIS a character of two bytes starts with 0x81 to 0x9F or 0xE0 to 0xFC. So 0xB1
    // stands alone, while 0xE0 and 0xFC take the next byte with them. A newline becomes a
    // character of its own.
    const struct {
        const char* text;
        std::vector<std::string> codes;
    } cases[] = {
        {"\x82\xA0\x82\xA2\n\x82\xA4", {"\x82\xA0", "\x82\xA2", "\n", "\x82\xA4"}},
        {"ab", {"a", "b"}},
        {"\xB1\xB2", {"\xB1", "\xB2"}},             // half-width katakana
        {"\xE0\x40\xFC\x41", {"\xE0\x40", "\xFC\x41"}},
        {"\xFD\x40", {"\xFD", "\x40"}},             // 0xFD leads nothing
        {"a\x82", {"a", "\x82"}},                   // a lone lead byte at the end stands alone
        {"", {}},
    };
    for (const auto& c : cases) {
        text->setText(c.text);
        // A wrong count must stop the test here, because the loop below indexes both lists.
        ASSERT_EQ(text->characters.size(), c.codes.size()) << c.text;
        for (std::size_t i = 0; i < c.codes.size(); ++i) {
            const TextCharacter& ch = text->characters[i];
            EXPECT_EQ(std::string(ch.code), c.codes[i]) << c.text << " #" << i;
            // The code holds up to two bytes and a terminator, so it can be read as a string.
            EXPECT_EQ(ch.code[2], 0);
            EXPECT_EQ(ch.A, 0.0);
            EXPECT_EQ(ch.step, 0);
            EXPECT_EQ(ch.track, nullptr) << "the layer's own track: none yet";
        }
    }
    text->setText(nullptr);
    EXPECT_TRUE(text->characters.empty());
    // Characters follow the layer's current track.
    text->attach(show.get());
    text->setText("xy");
    for (const TextCharacter& ch : text->characters) EXPECT_EQ(ch.track, show.get());
}

TEST_F(TextLayerTest, ApplyTrackStaggersTheStartSteps)
{
    text->setText("abcd");
    // Character n starts at step -n * delay: with a delay of 2, character 3 starts at -6.
    text->applyTrack(show.get(), 2);
    EXPECT_EQ(show->characterDelay, 2);
    std::vector<int> steps;
    for (const TextCharacter& ch : text->characters) steps.push_back(ch.step);
    EXPECT_EQ(steps, (std::vector<int>{0, -2, -4, -6}));

    // Empty steps last a frame each: character 3 applies its first keys six frames after character 0.
    for (int f = 1; f <= 6; ++f) {
        updateOnly(*set);
        EXPECT_EQ(text->characters[0].A, 1.0) << f;
        EXPECT_EQ(text->characters[3].A, 0.0) << f;
        EXPECT_EQ(text->isFinished(), 0) << f;
    }
    // Six updates brought character 3 from step -6 to 0. The seventh applies its A key, and the
    // eighth reaches END at step 1.
    updateOnly(*set);
    EXPECT_EQ(text->characters[3].A, 1.0);
    EXPECT_EQ(text->isFinished(), 0);
    updateOnly(*set);
    EXPECT_EQ(text->isFinished(), 1) << "every character reached END and the layer's own flag is set";

    // A negative delay starts all together and keeps the stored delay.
    text->applyTrack(show.get(), -1);
    EXPECT_EQ(show->characterDelay, 2);
    for (const TextCharacter& ch : text->characters) EXPECT_EQ(ch.step, 0);
    EXPECT_EQ(text->isFinished(), 0);
    // All characters start at step 0 again, so two updates finish them all, where the staggered
    // start took eight.
    updateOnly(*set);
    updateOnly(*set);
    EXPECT_EQ(text->isFinished(), 1);
}

TEST_F(TextLayerTest, FinishedNeedsTheLayersOwnMotionToo)
{
    // Without characters only the layer's own flag counts, and on a new layer that flag says
    // finished.
    text->setText("");
    EXPECT_TRUE(text->characters.empty());
    EXPECT_EQ(text->isFinished(), 1);
    text->attach(show.get());
    EXPECT_EQ(text->isFinished(), 0) << "no characters: the layer's own flag";
    updateOnly(*set);
    updateOnly(*set);
    EXPECT_EQ(text->isFinished(), 1);

    text->setText("a");
    text->applyTrack(show.get(), 0);
    // The characters got their track from applyTrack and keep it, so they still reach END. The
    // layer's own flag is cleared by the attach and no track is left to set it, so the layer as a
    // whole stays unfinished.
    text->attach(nullptr);  // own motion never finishes now
    for (int i = 0; i < 5; ++i) updateOnly(*set);
    EXPECT_EQ(text->characters[0].isFinished(), 1);
    EXPECT_EQ(text->isFinished(), 0);
}

TEST_F(TextLayerTest, NewlinesStartALineOneLineHeightAndFivePixelsLower)
{
    text->setText("\x82\xA0\x82\xA2\n\x82\xA4");  // three kana and a newline
    text->applyTrack(show.get(), 0);
    text->layoutGlyphs(0xFFFFFFFF);
    ASSERT_EQ(text->characters.size(), 4u);
    const TextCharacter& a = text->characters[0];
    const TextCharacter& i = text->characters[1];
    const TextCharacter& nl = text->characters[2];
    const TextCharacter& u = text->characters[3];
    EXPECT_GT(a.glyphWidth, 0);
    EXPECT_GT(a.glyphHeight, 0);
    EXPECT_EQ(a.glyphX, 0);
    EXPECT_EQ(a.glyphY, 0);
    EXPECT_EQ(i.glyphX, a.glyphWidth);
    EXPECT_EQ(i.glyphY, 0);
    // The newline is laid out like any character, at the end of its line; the next character is
    // the one that moves to the left edge.
    EXPECT_EQ(nl.glyphX, a.glyphWidth + i.glyphWidth);
    EXPECT_EQ(nl.glyphY, 0);
    EXPECT_EQ(u.glyphX, 0);
    // The step down is measured on the newline's own glyph height, so the test needs no fixed font
    // size.
    EXPECT_EQ(u.glyphY, nl.glyphHeight + TextLayer::kLineGap);

    // The glyphs are in the glyph texture, inside their boxes.
    int lit = 0;
    for (int y = a.glyphY; y < a.glyphY + a.glyphHeight; ++y)
        for (int x = a.glyphX; x < a.glyphX + a.glyphWidth; ++x)
            lit += (layertest::LayerFixture::texel(*text->glyphTexture, x, y) >> 24) != 0;
    EXPECT_GT(lit, 20);

    // Two newlines: two line steps.
    text->setText("a\n\nb");
    text->applyTrack(show.get(), 0);
    text->layoutGlyphs(0xFFFFFFFF);
    const int lineStep = text->characters[1].glyphHeight + TextLayer::kLineGap;
    // The characters are a, newline, newline, b, so b has index 3 and lies two full steps down
    // even though the line between is empty.
    EXPECT_EQ(text->characters[3].glyphY, 2 * lineStep);
    EXPECT_EQ(text->characters[3].glyphX, 0);
}

TEST_F(TextLayerTest, ANewlineIsNeverDrawn)
{
    text->setText("\x82\xA0\x82\xA2\n\x82\xA4");
    text->applyTrack(show.get(), 0);
    text->layoutGlyphs(0xFFFFFFFF);
    text->attach(show.get());
    updateOnly(*set);
    // 800 x 600 needs 4 columns and 3 rows of 256-pixel tiles, hence 12 draws. A drawn newline
    // would show up as a 16th call.
    const long before = drawCalls();
    render(*set);
    // The layer's own 800 x 600 picture (12 tiles), then three glyph boxes of one tile each.
    EXPECT_EQ(drawCalls() - before, 12 + 3);
}

TEST_F(TextLayerTest, CharactersAreDrawnRelativeToTheAlignedLayer)
{
    // The layer's own picture is fully transparent, so litBox sees only glyphs, but it still has
    // the 800 x 600 size from which the alignment is worked out.
    writePicture("pics/clear.png", layertest::solidPng(800, 600, 0x00000000));
    text->loadThroughDataFile("pics/clear.png");
    text->setText("A");
    text->applyTrack(show.get(), 0);
    text->layoutGlyphs(0xFFFFFFFF);

    auto place = layertest::makeTrack({{0, "A", 1}, {0, "X", 400}, {0, "Y", 100}});
    text->attach(place.get());
    updateOnly(*set);
    render(*set);
    const std::vector<int> unaligned = litBox();
    // litBox gives -1 when nothing is lit, so this also proves that the text was drawn. The upper
    // limit of 410 leaves room for the blank margin left of the glyph.
    ASSERT_GE(unaligned[0], 400);
    EXPECT_LT(unaligned[0], 410);
    EXPECT_GE(unaligned[1], 100);

    // ALIGNX 1 with an 800-pixel picture: the text moves 400 pixels left.
    text->ALIGNX = 1;
    // There is no update between the two renders, so the alignment must be applied while drawing.
    render(*set);
    const std::vector<int> centred = litBox();
    EXPECT_EQ(centred[0], unaligned[0] - 400);
    EXPECT_EQ(centred[1], unaligned[1]);
    // ALIGNY 2: the whole picture height up (out of view here).
    text->ALIGNX = 0;
    text->ALIGNY = 2;
    text->textOffsetY = 600;
    render(*set);
    EXPECT_EQ(litBox(), unaligned) << "offset 600 and alignment -600 cancel out";
}

TEST_F(TextLayerTest, CharactersMoveAndFadeByTheirOwnMotion)
{
    writePicture("pics/clear.png", layertest::solidPng(800, 600, 0x00000000));
    text->loadThroughDataFile("pics/clear.png");
    // Two equal glyphs on one line share their top edge. Hiding the first moves the left edge of
    // the lit box to the right, and lowering the second by 50 moves the top by exactly 50.
    text->setText("AA");
    text->applyTrack(show.get(), 0);
    text->layoutGlyphs(0xFFFFFFFF);
    auto visible = layertest::makeTrack({{0, "A", 1}});
    text->attach(visible.get());
    updateOnly(*set);
    render(*set);
    const std::vector<int> both = litBox();
    // Hide the first character and move the second down by 50.
    text->characters[0].A = 0.0;
    text->characters[1].Y = 50.0;
    render(*set);
    const std::vector<int> moved = litBox();
    EXPECT_EQ(moved[1], both[1] + 50);
    EXPECT_GT(moved[0], both[0]);
}

TEST_F(TextLayerTest, CharactersWithoutATrackUseTheDefaultFont)
{
    // The text ends in a lone lead byte, which must pass through the layout as a third character
    // without a partner.
    text->setText("ab\x82");  // no track on the layer: none on the characters
    text->layoutGlyphs(0xFFFFFFFF);
    ASSERT_EQ(text->characters.size(), 3u);
    EXPECT_GT(text->characters[0].glyphWidth, 0);
    EXPECT_EQ(text->characters[1].glyphX, text->characters[0].glyphWidth);
}

// Reuses the font, the set and litBox; the labels are created next to the text layer already in
// the set.
class LabelLayerTest : public TextLayerTest {};

TEST_F(LabelLayerTest, AnEmptyBoxTakesTheTextsExtent)
{
    LabelLayer* label = set->createLabelLayer("label", 400, 100);
    // The fill is a marker: a texel that still has this value was not written by renderString.
    label->texture->fill(0x11223344);
    const char* sample = "Save 01";
    HDC dc = CreateCompatibleDC(nullptr);
    // The expected size is measured with the same font the label will use. The old object goes
    // back into the DC before the DC is deleted, so that the font is no longer selected there.
    HGDIOBJ old = SelectObject(dc, font);
    SIZE extent{};
    GetTextExtentPoint32A(dc, sample, 7, &extent);
    SelectObject(dc, old);
    DeleteDC(dc);
    ASSERT_GT(extent.cx, 0);
    // The text must be narrower than the texture, or no columns would be left to show that texels
    // outside the box stay untouched.
    ASSERT_LT(extent.cx, 400);

    label->renderString(sample, 0xFFFFFFFF, font, 0, 0);
    int lit = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 400; ++x) {
            std::uint32_t t = layertest::LayerFixture::texel(*label->texture, x, y);
            if (x < extent.cx && y < extent.cy) {
                // Every texel of the box must change, the background between the letters included,
                // not just those under the strokes.
                EXPECT_NE(t, 0x11223344u) << x << "," << y;
                lit += (t >> 24) != 0;
            } else {
                EXPECT_EQ(t, 0x11223344u) << x << "," << y;
            }
            // One wrong texel ends the test; otherwise a bad box could print up to 40,000
            // messages.
            if (::testing::Test::HasFailure()) return;
        }
    }
    EXPECT_GT(lit, 50);
}

TEST_F(LabelLayerTest, ABoxClipsALongerText)
{
    LabelLayer* label = set->createLabelLayer("label", 600, 100);
    label->texture->fill(0x11223344);
    // At the font's width of 14, forty letters run to about 560 pixels: well past the box of 300,
    // yet inside the 600-pixel texture, where an overrun would be seen.
    const std::string longText(40, 'W');
    label->renderString(longText.c_str(), 0xFFFF0000, font, 300, 24);
    int lit = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 600; ++x) {
            std::uint32_t t = layertest::LayerFixture::texel(*label->texture, x, y);
            if (x < 300 && y < 24) {
                EXPECT_NE(t, 0x11223344u);
                lit += (t >> 24) != 0;
            } else {
                EXPECT_EQ(t, 0x11223344u) << x << "," << y;
            }
            if (::testing::Test::HasFailure()) return;
        }
    }
    EXPECT_GT(lit, 300) << "the text runs through the whole box";
}

TEST_F(LabelLayerTest, LabelsUpdateAndDrawAsImages)
{
    LabelLayer* label = set->createLabelLayer("label", 300, 24);
    label->renderString("Label", 0xFFFFFFFF, font, 300, 24);
    auto place = layertest::makeTrack({{0, "A", 1}, {0, "X", 100}, {0, "Y", 50}});
    label->attach(place.get());
    frame(*set);
    const std::vector<int> box = litBox();
    // The label sits at (100, 50) and is 300 x 24, so lit pixels must end by 400 and 74. With
    // nothing lit, the box starts at -1 and fails here.
    EXPECT_GE(box[0], 100);
    EXPECT_GE(box[1], 50);
    EXPECT_LE(box[2], 400);
    EXPECT_LE(box[3], 74);
}

}  // namespace
