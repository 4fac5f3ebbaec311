/*
 * Checks how a track stores its keys and hands them back by step, and how a track list numbers
 * tracks and finds them by name. A lookup works through public fields: the caller sets cursor and
 * stepToMatch, then calls nextKeyAt until it returns null, while the cursor moves forward through
 * the keys. Most tests go through lookUp, which follows that order; the cursor test sets the
 * fields by hand to see where each call stops.
 */
#include "graphics/MotionParameter.h"
#include "graphics/MotionTrack.h"
#include "graphics/MotionTrackList.h"
#include "graphics/TiledTexture.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

// The track's font is the handle the texture's text drawing takes.
static_assert(std::is_same_v<decltype(MotionTrack::font), HFONT>);

namespace {

// Copies the matching entries, so the result does not depend on the track's own storage. The track
// is left with its cursor where the search ended, which the insertion order test then reads.
std::vector<KeyEntry> lookUp(MotionTrack& t, int step)
{
    std::vector<KeyEntry> found;
    // A finished search leaves the cursor past the last key, so without this rewind a second
    // lookup on the same track would find nothing.
    t.cursor = 0;
    t.stepToMatch = step;
    while (const KeyEntry* k = t.nextKeyAt()) found.push_back(*k);
    return found;
}

TEST(MotionTrack, ConstructedEmpty)
{
    MotionTrack t("fade");
    EXPECT_EQ(t.id, -1);
    EXPECT_EQ(t.name, "fade");
    EXPECT_EQ(t.cursor, 0);
    EXPECT_EQ(t.stepToMatch, 0);
    EXPECT_EQ(t.reserved, 0);
    EXPECT_EQ(t.characterDelay, 0);
    EXPECT_EQ(t.font, nullptr);
    EXPECT_EQ(t.flag, 0);
    EXPECT_TRUE(t.keys.empty());
    EXPECT_EQ(t.nextKeyAt(), nullptr);
}

TEST(MotionTrack, LookupByStepKeepsInsertionOrder)
{
    MotionTrack t("m");
    EXPECT_EQ(t.addKey(0, MOTION_X, 100), &t);
    EXPECT_EQ(t.addKey(1, MOTION_VX, 2), &t);
    EXPECT_EQ(t.addKey(0, MOTION_Y, 50), &t);
    EXPECT_EQ(t.addKey(3, MOTION_A, 1), &t);
    EXPECT_EQ(t.addKey(0, MOTION_END, 1), &t);

    struct Case {
        int step;
        std::vector<int> parameters;
    };
    // The keys at positions 0, 2 and 4 have step 0, so that step yields X, Y and END in the order
    // they were added. Steps 2 and -1 have no keys and must come back empty.
    const Case cases[] = {
        {0, {MOTION_X, MOTION_Y, MOTION_END}},
        {1, {MOTION_VX}},
        {2, {}},
        {3, {MOTION_A}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        auto found = lookUp(t, c.step);
        ASSERT_EQ(found.size(), c.parameters.size()) << "step " << c.step;
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].parameter, c.parameters[i]);
            EXPECT_EQ(found[i].step, c.step);
        }
        // Five keys were added, and the search runs through all of them even when nothing matches.
        EXPECT_EQ(t.cursor, 5) << "the cursor ends at the end of the list";
    }
    EXPECT_EQ(lookUp(t, 0)[0].value, 100.0);
}

TEST(MotionTrack, CursorStopsJustAfterEachMatch)
{
    MotionTrack t("m");
    t.addKey(1, MOTION_X, 1);
    t.addKey(0, MOTION_Y, 2);
    t.addKey(1, MOTION_Z, 3);
    t.cursor = 0;
    t.stepToMatch = 1;
    const KeyEntry* k = t.nextKeyAt();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->parameter, MOTION_X);
    // The match was at index 0, so the cursor is 1. The next call passes over the step 0 key at
    // index 1, matches index 2 and leaves 3.
    EXPECT_EQ(t.cursor, 1);
    k = t.nextKeyAt();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->parameter, MOTION_Z);
    EXPECT_EQ(t.cursor, 3);
    EXPECT_EQ(t.nextKeyAt(), nullptr);
    EXPECT_EQ(t.cursor, 3);
    EXPECT_EQ(t.nextKeyAt(), nullptr);
    // A cursor outside the list finds nothing and touches nothing outside it.
    t.cursor = 99;
    EXPECT_EQ(t.nextKeyAt(), nullptr);
    // Below zero the search begins at the first key, so the step 1 key for X is found again,
    // unlike with the cursor at 99.
    t.cursor = -5;
    k = t.nextKeyAt();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->parameter, MOTION_X);
}

TEST(MotionTrack, UnknownParameterAddsNothing)
{
    MotionTrack t("m");
    EXPECT_EQ(t.addKey(0, findMotionParameter("x"), 5), nullptr);
    EXPECT_EQ(t.addKey(0, -7, 5), nullptr);
    EXPECT_TRUE(t.keys.empty());
    // NONE is a known parameter, so its key is stored like the others; the refused calls above
    // returned null and left the list as it was.
    EXPECT_EQ(t.addKey(0, findMotionParameter("NONE"), 5), &t);
    EXPECT_EQ(t.keys.size(), 1u);
}

TEST(MotionTrack, ResetCursorClearFlagAndFreeKeys)
{
    MotionTrack t("m");
    t.addKey(0, MOTION_X, 1);
    t.cursor = 1;
    t.stepToMatch = 4;
    t.reserved = 9;
    t.characterDelay = 3;
    // Only a handle that is not null is needed to see the reset clear it. The address is never
    // used as a font.
    t.font = reinterpret_cast<HFONT>(&t);
    t.flag = 1;
    // Puts back the search position and the text fields but leaves flag and keys alone; those have
    // clearFlag and freeKeys.
    t.resetCursor();
    EXPECT_EQ(t.cursor, 0);
    EXPECT_EQ(t.stepToMatch, 0);
    EXPECT_EQ(t.reserved, 0);
    EXPECT_EQ(t.characterDelay, 0);
    EXPECT_EQ(t.font, nullptr);
    EXPECT_EQ(t.flag, 1);
    t.clearFlag();
    EXPECT_EQ(t.flag, 0);
    EXPECT_EQ(t.keys.size(), 1u);
    t.freeKeys();
    EXPECT_TRUE(t.keys.empty());
    EXPECT_EQ(lookUp(t, 0).size(), 0u);
}

TEST(MotionTrackList, IdsInCreationOrderAndFirstNameWins)
{
    MotionTrackList list;
    EXPECT_EQ(list.nextId, 0);
    EXPECT_EQ(list.findTrack("a"), -1);
    MotionTrack* a = list.createTrack("a");
    MotionTrack* b = list.createTrack("b");
    // A name already in use still gets a new track with the next id, not the existing one.
    MotionTrack* a2 = list.createTrack("a");
    EXPECT_EQ(a->id, 0);
    EXPECT_EQ(b->id, 1);
    EXPECT_EQ(a2->id, 2);
    EXPECT_NE(a, a2);
    EXPECT_EQ(list.nextId, 3);
    EXPECT_EQ(list.count(), 3);

    struct Case {
        const char* name;
        int id;
    };
    // Names must match whole and in case, so "A" and "a " are not found. "a" gives 0 although
    // track 2 bears the same name.
    const Case cases[] = {{"a", 0}, {"b", 1}, {"c", -1}, {"A", -1}, {"a ", -1}, {"", -1}};
    for (const Case& c : cases) EXPECT_EQ(list.findTrack(c.name), c.id) << c.name;

    EXPECT_EQ(list.track(0), a);
    EXPECT_EQ(list.track(1), b);
    EXPECT_EQ(list.track(2), a2);
    EXPECT_EQ(list.track(3), nullptr);
    EXPECT_EQ(list.track(-1), nullptr);

    // The duplicate is reachable only by its id; keys go to the track they were added to.
    a2->addKey(0, MOTION_X, 1);
    EXPECT_TRUE(list.track(list.findTrack("a"))->keys.empty());
    EXPECT_EQ(list.track(2)->keys.size(), 1u);
}

TEST(MotionTrackList, ShiftJisNamesCompareByBytes)
{
    MotionTrackList list;
    // The longer name is created first on purpose: the second is its first four bytes, so a search
    // that accepted prefixes would answer 0 instead of 1.
    list.createTrack("\x83\x65\x83\x58\x83\x67");  // katakana
    list.createTrack("\x83\x65\x83\x58");
    EXPECT_EQ(list.findTrack("\x83\x65\x83\x58"), 1);
    EXPECT_EQ(list.findTrack("\x83\x65\x83\x58\x83\x67"), 0);
    EXPECT_EQ(list.findTrack("\x83\x65"), -1);
}

}  // namespace
