/*
 * Steps a wrapping value and, before each step, appends the old value to a singly linked history.
 * The list hangs off a sentinel inside the object, so appending needs no special case for an empty
 * list, but the tail must return to that sentinel whenever the list empties. Reset and destruction
 * free the nodes.
 */
#include "script/CyclicCounter.h"

CyclicCounter::CyclicCounter(int maximumValue, int initialValue, int minimumValue, int capacity)
    : maximum(maximumValue), minimum(minimumValue), current(initialValue), initial(initialValue),
      historyCapacity(capacity)
{
}

CyclicCounter::~CyclicCounter()
{
    freeHistory();
}

void CyclicCounter::freeHistory()
{
    HistoryNode* node = historyHead.next;
    while (node != nullptr) {
        HistoryNode* next = node->next;
        delete node;
        node = next;
    }
    historyHead.next = nullptr;
    historyTail = &historyHead;
    historyCount = 0;
}

int CyclicCounter::stepUp()
{
    pushHistory(current);
    current += 1;
    // With minimum 0 and maximum 3, the step from 2 gives 3, which wraps to 0.
    if (current >= maximum) current = minimum;
    return current;
}

int CyclicCounter::stepDown()
{
    pushHistory(current);
    current -= 1;
    // Going down from 0 in that same range lands on 2, since the maximum is exclusive.
    if (current < minimum) current = maximum - 1;
    return current;
}

int CyclicCounter::takeAndAdvance()
{
    int before = current;
    stepUp();
    return before;
}

int CyclicCounter::advance()
{
    return stepUp();
}

int CyclicCounter::retreat()
{
    return stepDown();
}

int CyclicCounter::history(int n) const
{
    if (n < 0 || n >= historyCapacity || n >= historyCount) return -1;
    const HistoryNode* node = historyHead.next;
    for (int i = 0; i < n; ++i) node = node->next;
    return node->value;
}

int CyclicCounter::reset()
{
    freeHistory();
    current = initial;
    return 0;
}

int CyclicCounter::pushHistory(int value)
{
    if (historyCapacity <= 0) return -1;
    HistoryNode* node;
    if (historyCount < historyCapacity) {
        node = new HistoryNode{value, nullptr};
        ++historyCount;
    } else {
        node = historyHead.next;
        historyHead.next = node->next;
        // At capacity 1 the reused node is also the tail; without this it would be linked to
        // itself.
        if (historyTail == node) historyTail = &historyHead;
        node->value = value;
        node->next = nullptr;
    }
    historyTail->next = node;
    historyTail = node;
    return 0;
}

void deleteCyclicCounter(CyclicCounter* counter)
{
    delete counter;
}
