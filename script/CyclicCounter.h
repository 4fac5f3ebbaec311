// A counter that wraps between a minimum and an exclusive maximum and keeps a
// bounded history of the values it held before each move, oldest first.
#pragma once

#include <cstdint>

class CyclicCounter {
public:
    struct HistoryNode {
        std::int32_t value;
        HistoryNode* next;  // the next newer node; null for the newest
    };

    CyclicCounter(int maximum, int initial, int minimum, int historyCapacity);
    ~CyclicCounter();
    CyclicCounter(const CyclicCounter&) = delete;
    CyclicCounter& operator=(const CyclicCounter&) = delete;

    // Remembers the value, steps up and returns the value before the step.
    int takeAndAdvance();
    // Remembers the value, steps up and returns the new value.
    int advance();
    // Remembers the value, steps down and returns the new value.
    int retreat();
    // The n-th remembered value from the oldest; -1 outside the history.
    int history(int n) const;
    // Frees the history and restores the initial value; 0.
    int reset();
    // -1 (nothing kept) without a history, else 0. Once the history is full the
    // oldest node is reused for the new value.
    int pushHistory(int value);

    std::int32_t maximum;
    std::int32_t minimum;
    std::int32_t current;
    std::int32_t initial;
    std::int32_t historyCapacity;
    std::int32_t historyCount = 0;
    HistoryNode historyHead{-1, nullptr};  // sentinel: its next is the oldest node
    HistoryNode* historyTail = &historyHead;

private:
    void freeHistory();
    int stepUp();
    int stepDown();
};

// Frees the history and the heap counter itself; null is ignored.
void deleteCyclicCounter(CyclicCounter* counter);
