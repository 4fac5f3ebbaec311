/*
 * Lets named points be told to fail: arming stores an entry under the point's name, and hit,
 * called at that point, reports whether this call fails and with which code. One mutex guards both
 * maps, while the atomic active lets hit return without locking when nothing is armed and counting
 * is off. Calls are therefore tallied only while active is set.
 */
#include "platform/FaultRegistry.h"

#include <atomic>
#include <map>
#include <mutex>

namespace platform::faults {
namespace {

struct Arming {
    int countdown = 0;  // > 0: fail when it reaches 0; 0: unarmed
    bool always = false;
    long code = kDefaultCode;
};

struct Registry {
    std::mutex lock;
    std::map<std::string, Arming, std::less<>> armed;
    std::map<std::string, int, std::less<>> counts;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

std::atomic<bool> active{false};
std::atomic<bool> counting{false};

// Call with r.lock held after a change to armed or counting; a stale false would make hit skip an
// armed point.
void refreshActive(Registry& r)
{
    active.store(!r.armed.empty() || counting.load(), std::memory_order_release);
}

}  // namespace

void failNth(const std::string& point, int nth, long code)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    Arming& a = r.armed[point];
    // With nth 3, two hits pass and the third takes the countdown to 0 and fails; a value below 1
    // fails the next hit.
    a.countdown = nth < 1 ? 1 : nth;
    a.always = false;
    a.code = code;
    refreshActive(r);
}

void failAlways(const std::string& point, long code)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    Arming& a = r.armed[point];
    a.countdown = 0;
    a.always = true;
    a.code = code;
    refreshActive(r);
}

void clear(const std::string& point)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.armed.erase(point);
    refreshActive(r);
}

void clearAll()
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.armed.clear();
    r.counts.clear();
    refreshActive(r);
}

int calls(const std::string& point)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.counts.find(point);
    return it == r.counts.end() ? 0 : it->second;
}

void setCounting(bool on)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    counting.store(on);
    refreshActive(r);
}

bool hit(const char* point, long* code)
{
    if (!active.load(std::memory_order_acquire)) return false;
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    ++r.counts[point];
    auto it = r.armed.find(point);
    if (it == r.armed.end()) return false;
    Arming& a = it->second;
    bool fail = false;
    if (a.always) {
        fail = true;
    } else if (a.countdown > 0 && --a.countdown == 0) {
        fail = true;
    }
    if (!fail) return false;
    if (code != nullptr) *code = a.code;
    if (!a.always) {
        // a refers into this entry, so its code is copied out before the single failure removes
        // it.
        r.armed.erase(it);
        refreshActive(r);
    }
    return true;
}

}  // namespace platform::faults
