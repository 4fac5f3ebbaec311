/*
 * Holds one atomic observer pointer; record loads it once, so the null test and the call use the
 * same value.
 */
#include "sound/SoundCallLog.h"

#include <atomic>

namespace soundlog {
namespace {

std::atomic<Observer> current{nullptr};

}  // namespace

void setObserver(Observer observer) { current.store(observer); }

bool observing() { return current.load() != nullptr; }

void record(const Call& call)
{
    if (Observer observer = current.load()) observer(call);
}

}  // namespace soundlog
