// The wrapping counter and its bounded history of earlier values.
#include "script/CyclicCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks a counter that steps through a range, wraps at both ends and records the value it leaves
// in a bounded linked list. The tests step it with advance, retreat and takeAndAdvance, then read
// current, history and the list nodes. This helper reads one index past the capacity, so a full
// history still shows the closing -1.
std::vector<int> historyOf(const CyclicCounter& counter)
{
    std::vector<int> values;
    for (int n = 0; n < counter.historyCapacity + 1; ++n) values.push_back(counter.history(n));
    return values;
}

TEST(CyclicCounterTest, WrapsAtBothEnds)
{
    // The first argument is an exclusive top: 0 steps back to 99, and 99 steps on to 0.
    CyclicCounter counter(100, 0, 0, 3);
    EXPECT_EQ(counter.retreat(), 99);
    EXPECT_EQ(counter.advance(), 0);
    counter.current = 5;
    // takeAndAdvance returns the value before the step, 5, and leaves 6.
    EXPECT_EQ(counter.takeAndAdvance(), 5);
    EXPECT_EQ(counter.current, 6);
}

TEST(CyclicCounterTest, WrapsToTheMinimumAndFromItToTheTopValue)
{
    // The range is 10 to 12: from 12 the counter goes to 10, not 0, and back from 10 to 12.
    CyclicCounter counter(13, 10, 10, 0);
    EXPECT_EQ(counter.advance(), 11);
    EXPECT_EQ(counter.advance(), 12);
    EXPECT_EQ(counter.advance(), 10);
    EXPECT_EQ(counter.retreat(), 12);
}

TEST(CyclicCounterTest, KeepsTheLastValuesOldestFirst)
{
    CyclicCounter counter(100, 0, 0, 3);
    // The steps leave 0, 1, 2, 3 and 4 behind; with room for three, 0 and 1 drop out and index 0
    // is the oldest left, 2.
    for (int i = 0; i < 5; ++i) counter.advance();
    EXPECT_EQ(counter.current, 5);
    EXPECT_EQ(historyOf(counter), (std::vector<int>{2, 3, 4, -1}));
    EXPECT_EQ(counter.historyCount, 3);
}

TEST(CyclicCounterTest, AnIndexWithoutAValueAnswersMinusOne)
{
    CyclicCounter counter(100, 0, 0, 3);
    counter.advance();
    counter.advance();
    // Index 2 lies within the capacity but is not filled yet, index 3 lies beyond it; both answer
    // -1.
    EXPECT_EQ(historyOf(counter), (std::vector<int>{0, 1, -1, -1}));
    EXPECT_EQ(counter.history(-1), -1);
}

TEST(CyclicCounterTest, ACapacityOfOneKeepsTheLastValue)
{
    CyclicCounter counter(100, 7, 0, 1);
    // The single slot is overwritten by each step: 7 on the way to 8, 8 on the way back, then 7
    // again.
    counter.advance();
    EXPECT_EQ(counter.history(0), 7);
    counter.retreat();
    EXPECT_EQ(counter.history(0), 8);
    counter.takeAndAdvance();
    EXPECT_EQ(counter.history(0), 7);
    EXPECT_EQ(counter.history(1), -1);
    EXPECT_EQ(counter.historyCount, 1);
}

TEST(CyclicCounterTest, WithoutAHistoryNothingIsKept)
{
    CyclicCounter counter(100, 0, 0, 0);
    EXPECT_EQ(counter.pushHistory(4), -1);
    counter.advance();
    EXPECT_EQ(counter.current, 1);
    EXPECT_EQ(counter.history(0), -1);
    EXPECT_EQ(counter.historyCount, 0);
}

TEST(CyclicCounterTest, ResetRestoresTheInitialValueAndEmptiesTheHistory)
{
    CyclicCounter counter(100, 40, 0, 3);
    for (int i = 0; i < 7; ++i) counter.retreat();
    // reset returns 0, not the restored value; the seven steps down to 33 had overfilled the
    // history.
    EXPECT_EQ(counter.reset(), 0);
    EXPECT_EQ(counter.current, 40);
    EXPECT_EQ(counter.history(0), -1);
    EXPECT_EQ(counter.historyCount, 0);
    // The history fills again from empty.
    counter.advance();
    EXPECT_EQ(counter.history(0), 40);
}

TEST(CyclicCounterTest, AFullHistoryReusesItsNodes)
{
    CyclicCounter counter(100, 0, 0, 3);
    for (int i = 0; i < 3; ++i) counter.advance();
    const CyclicCounter::HistoryNode* tail = counter.historyTail;
    // historyHead is a sentinel that holds no value, so the oldest entry is the node after it.
    const CyclicCounter::HistoryNode* oldest = counter.historyHead.next;
    counter.advance();
    // The fourth step moves the oldest node to the end to hold the new value, so the pointers
    // taken before it still point to live nodes.
    EXPECT_EQ(counter.historyTail, oldest);
    EXPECT_EQ(tail->next, oldest);
    EXPECT_EQ(counter.historyTail->next, nullptr);
    EXPECT_EQ(counter.historyHead.value, -1);
}

TEST(CyclicCounterTest, AHeapCounterIsDeletedWithItsHistory)
{
    auto* counter = new CyclicCounter(100, 0, 0, 3);
    for (int i = 0; i < 10; ++i) counter->advance();
    // There is nothing to compare: the test passes when deletion after reused nodes, and deletion
    // of null, both return normally.
    deleteCyclicCounter(counter);
    deleteCyclicCounter(nullptr);
}

}  // namespace
