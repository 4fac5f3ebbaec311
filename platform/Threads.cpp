/*
 * Provides Windows-style threads, events and waits on top of std::thread, one global mutex and two
 * condition variables. CreateThread registers a ThreadState that the new thread, the registry and
 * the handle's ThreadObject share; runThread marks it ended and wakes the sleepers. The handle
 * waits all run through waitFor, which checks its handles under the lock, publishes what the
 * thread is waiting for and sleeps until something changes. From those published modes other
 * threads judge whether a thread has settled. Functions whose names end in Locked expect the
 * caller to hold the kernel lock. Critical sections stand apart, each with a recursive mutex of
 * its own.
 */
#include "platform/Threads.h"

#include "platform/FaultRegistry.h"
#include "platform/KernelObject.h"
#include "platform/TimeServices.h"

#include <pthread.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

namespace platform {
namespace {

// Waiting depends on the handles, so such a thread settles or not as they change; Stalled ignores
// the handles until a release.
enum class Mode { Running, Waiting, Stalled, Ended };

// Held through shared_ptr because either side may go first: the handle can be closed while the
// thread runs, and the thread can end while the handle stays open. The mode and the results are
// read and written under the kernel lock.
struct ThreadState {
    DWORD id = 0;
    Mode mode = Mode::Running;
    // This list and waitAll describe the current wait only while mode is Waiting; afterwards they
    // keep stale values.
    std::vector<HANDLE> waitingOn;
    bool waitAll = false;
    DWORD exitCode = STILL_ACTIVE;
    std::int64_t createdAt = 0;
    std::int64_t endedAt = 0;
    // Usable only while the thread lives. runThread clears cpuClockValid at the end, and cpuAtEnd
    // takes over.
    clockid_t cpuClock{};
    bool cpuClockValid = false;
    std::int64_t cpuAtEnd = 0;
    std::thread thread;  // touched only by the creator and the handle's owner
};

// Everything the waits look at is guarded by one lock. Waiters sleep on
// eventsChanged (signals, thread ends, released stalls); observers of the
// threads' progress sleep on settleChanged (a thread entered a wait or ended).
struct Kernel {
    std::mutex lock;
    std::condition_variable eventsChanged;
    std::condition_variable settleChanged;
    std::unordered_set<const void*> open;                 // waitable objects not yet closed
    std::vector<std::shared_ptr<ThreadState>> threads;   // made by CreateThread, not yet ended
    // Counts releases. A stalled thread remembers the number it started with and goes on once it
    // differs, so an earlier release cannot free a later stall.
    std::uint64_t stallGeneration = 0;
    // Created threads and foreign ones draw their ids from this same counter, which keeps them
    // distinct.
    DWORD nextId = 0x1000;
};

// Never destroyed: a thread may still finish while the program exits.
Kernel& kernel()
{
    static Kernel* instance = new Kernel;
    return *instance;
}

// Null in threads that CreateThread did not start. The pointer stays valid for the whole routine,
// because the thread's own lambda holds a reference to the state.
thread_local ThreadState* self = nullptr;
thread_local DWORD foreignThreadId = 0;

// Keeps the open set in step with object lifetime, which lets a stale handle be recognised without
// touching the deleted object.
class WaitableObject : public KernelObject {
public:
    WaitableObject()
    {
        std::lock_guard<std::mutex> guard(kernel().lock);
        // The address of the KernelObject base is stored, as that is what resolveLocked looks up.
        kernel().open.insert(static_cast<KernelObject*>(this));
    }
    ~WaitableObject() override
    {
        std::lock_guard<std::mutex> guard(kernel().lock);
        kernel().open.erase(static_cast<KernelObject*>(this));
    }
    virtual bool signaledLocked() const = 0;
    // By default a wait uses nothing up: an ended thread stays signalled and satisfies every later
    // wait too.
    virtual void consumeLocked() {}
};

class EventObject : public WaitableObject {
public:
    EventObject(bool manualReset, bool initial) : manualReset(manualReset), signaled(initial) {}
    bool signaledLocked() const override { return signaled; }
    void consumeLocked() override
    {
        // An auto-reset event lets one wait through per signal; a manual-reset event stays
        // signalled until ResetEvent.
        if (!manualReset) signaled = false;
    }
    bool manualReset;
    bool signaled;
};

class ThreadObject : public WaitableObject {
public:
    explicit ThreadObject(std::shared_ptr<ThreadState> state) : state(std::move(state)) {}
    ~ThreadObject() override
    {
        // The mode is read under the lock, but the join comes after its release: runThread may
        // still hold that lock while finishing, and joining with it held could deadlock. A
        // detached thread keeps its ThreadState alive through its own reference.
        bool ended;
        {
            std::lock_guard<std::mutex> guard(kernel().lock);
            ended = state->mode == Mode::Ended;
        }
        // A thread that has ended is joined; one still running goes on by itself.
        if (state->thread.joinable()) {
            if (ended) {
                state->thread.join();
            } else {
                state->thread.detach();
            }
        }
    }
    bool signaledLocked() const override { return state->mode == Mode::Ended; }
    std::shared_ptr<ThreadState> state;
};

// The pointer is only compared with the open set until it is found there. Since just
// WaitableObjects enter that set, the downcast holds.
WaitableObject* resolveLocked(HANDLE handle)
{
    KernelObject* object = kernelObject(handle);
    if (object == nullptr || kernel().open.count(object) == 0) return nullptr;
    return static_cast<WaitableObject*>(object);
}

ThreadObject* resolveThreadLocked(HANDLE handle)
{
    return dynamic_cast<ThreadObject*>(resolveLocked(handle));
}

// Only looks and consumes nothing, so observers can test another thread's wait without using up
// its auto-reset events.
bool satisfiableLocked(const std::vector<HANDLE>& handles, bool waitAll, bool* invalid)
{
    bool all = true;
    bool any = false;
    *invalid = false;
    for (HANDLE h : handles) {
        WaitableObject* object = resolveLocked(h);
        if (object == nullptr) {
            *invalid = true;
            return false;
        }
        bool on = object->signaledLocked();
        all = all && on;
        any = any || on;
    }
    return waitAll ? all : any;
}

bool settledLocked(const ThreadState& t)
{
    switch (t.mode) {
    case Mode::Ended:
    case Mode::Stalled:
        return true;
    case Mode::Running:
        return false;
    // A thread whose event has just been set still has mode Waiting until it wakes. Testing the
    // handles again makes it count as unsettled in that gap. A wait on a closed handle counts as
    // settled.
    case Mode::Waiting: {
        bool invalid = false;
        bool ready = satisfiableLocked(t.waitingOn, t.waitAll, &invalid);
        return invalid || !ready;
    }
    }
    return false;
}

// Returns 0 if the clock cannot be read.
std::int64_t threadCpuNanoseconds(clockid_t clock)
{
    timespec ts{};
    if (::clock_gettime(clock, &ts) != 0) return 0;
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void runThread(const std::shared_ptr<ThreadState>& state, LPTHREAD_START_ROUTINE start, LPVOID parameter)
{
    self = state.get();
    clockid_t cpuClock{};
    bool clockValid = ::pthread_getcpuclockid(::pthread_self(), &cpuClock) == 0;
    {
        std::lock_guard<std::mutex> guard(kernel().lock);
        state->cpuClock = cpuClock;
        state->cpuClockValid = clockValid;
    }
    DWORD code = start(parameter);
    // Read by the thread itself while its CPU clock still exists, and kept for GetThreadTimes.
    std::int64_t cpu = clockValid ? threadCpuNanoseconds(cpuClock) : 0;
    Kernel& k = kernel();
    std::lock_guard<std::mutex> guard(k.lock);
    state->exitCode = code;
    state->cpuAtEnd = cpu;
    state->cpuClockValid = false;
    state->endedAt = clock::nowNanoseconds();
    state->mode = Mode::Ended;
    // Leaving the registry does not free the state, which the caller's reference still holds.
    for (auto it = k.threads.begin(); it != k.threads.end(); ++it) {
        if (it->get() == state.get()) {
            k.threads.erase(it);
            break;
        }
    }
    // Ending both signals the thread's handle and settles the thread, so both groups of sleepers
    // have to look again.
    k.eventsChanged.notify_all();
    k.settleChanged.notify_all();
}

// Every program thread but the caller has settled.
bool othersSettledLocked()
{
    // A foreign caller has a null self, so all registered threads are checked. With none
    // registered the answer is true.
    for (const auto& t : kernel().threads) {
        if (t.get() != self && !settledLocked(*t)) return false;
    }
    return true;
}

// Returns WAIT_OBJECT_0 plus an index, WAIT_TIMEOUT, or WAIT_FAILED for a bad count or a handle
// that is not open. With stall set the handles are ignored until releaseStalls, but a finite
// time-out still applies, in real time even on the virtual clock, and a time-out of 0 returns at
// once.
DWORD waitFor(DWORD count, const HANDLE* handles, bool waitAll, DWORD milliseconds, bool stall)
{
    if (handles == nullptr || count == 0 || count > MAXIMUM_WAIT_OBJECTS) return WAIT_FAILED;
    Kernel& k = kernel();
    std::vector<HANDLE> list(handles, handles + count);
    // On the virtual clock a timed wait takes no real time: it runs out once every
    // other thread has done what it can do by itself and still nothing is
    // signalled, and the clock then moves on by the time-out.
    const bool virtualTimeout = clock::isVirtual() && milliseconds != 0 && milliseconds != INFINITE;
    // Ten real seconds cap a virtual wait, so a thread that never settles cannot hang it.
    const auto realLimit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Has no meaning for INFINITE; the code below tests for that value before looking at the
    // deadline.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock<std::mutex> guard(k.lock);
    std::uint64_t generation = k.stallGeneration;
    for (;;) {
        // A release turns the stall into an ordinary wait, and the handles are examined in this
        // same pass.
        if (stall && k.stallGeneration != generation) stall = false;
        if (!stall) {
            WaitableObject* objects[MAXIMUM_WAIT_OBJECTS];
            for (DWORD i = 0; i < count; ++i) {
                // Resolved again on each pass, because a handle may have been closed while the
                // lock was given up during the sleep. All are resolved before any is consumed.
                objects[i] = resolveLocked(list[i]);
                if (objects[i] == nullptr) return WAIT_FAILED;
            }
            if (waitAll) {
                bool all = true;
                for (DWORD i = 0; i < count; ++i) all = all && objects[i]->signaledLocked();
                // Nothing is consumed until all are signalled; an auto-reset event that is set
                // early stays available to other waits.
                if (all) {
                    for (DWORD i = 0; i < count; ++i) objects[i]->consumeLocked();
                    return WAIT_OBJECT_0;
                }
            } else {
                // The lowest signalled index wins and only that event is consumed. If events 1 and
                // 2 are set, the result is WAIT_OBJECT_0 + 1 and event 2 stays set.
                for (DWORD i = 0; i < count; ++i) {
                    if (objects[i]->signaledLocked()) {
                        objects[i]->consumeLocked();
                        return WAIT_OBJECT_0 + i;
                    }
                }
            }
        }
        // Comes after the handle check, so a poll with time-out 0 can still take a signal.
        if (milliseconds == 0) return WAIT_TIMEOUT;
        if (virtualTimeout && !stall) {
            if (othersSettledLocked() || std::chrono::steady_clock::now() >= realLimit) {
                // The kernel lock is not held during the call into the clock. A wait of 50 ms
                // moves the virtual time on by 50 ms.
                guard.unlock();
                clock::advanceMilliseconds(milliseconds);
                return WAIT_TIMEOUT;
            }
        } else if (milliseconds != INFINITE && std::chrono::steady_clock::now() >= deadline) {
            return WAIT_TIMEOUT;
        }
        // The lock is held from the handle check to the sleep, so no SetEvent can slip in between
        // unnoticed.
        if (self != nullptr) {
            self->mode = stall ? Mode::Stalled : Mode::Waiting;
            self->waitingOn = list;
            self->waitAll = waitAll;
            k.settleChanged.notify_all();
        }
        if (milliseconds == INFINITE) {
            // A wake-up proves nothing by itself: it may be spurious, or another waiter may have
            // taken the signal. The loop therefore checks again.
            k.eventsChanged.wait(guard);
        } else if (virtualTimeout) {
            // Signals wake this wait; threads that settle are seen at the next look.
            k.eventsChanged.wait_for(guard, std::chrono::milliseconds(1));
        } else {
            k.eventsChanged.wait_until(guard, deadline);
        }
        // The lock is held from here until the mode is published again, so a wait that looks every
        // millisecond does not appear to observers as running in between.
        if (self != nullptr) self->mode = Mode::Running;
    }
}

// Negative values become 0 and a null target is skipped. For example, 0x100000005 is split into
// high 1 and low 5.
void toFileTime(std::int64_t hundredNanoseconds, FILETIME* out)
{
    if (out == nullptr) return;
    auto v = static_cast<std::uint64_t>(hundredNanoseconds < 0 ? 0 : hundredNanoseconds);
    out->dwLowDateTime = static_cast<DWORD>(v & 0xFFFFFFFF);
    out->dwHighDateTime = static_cast<DWORD>(v >> 32);
}

// The section must have been initialised, as lockState is used without a check.
std::recursive_mutex* sectionLock(CRITICAL_SECTION* section)
{
    return static_cast<std::recursive_mutex*>(section->lockState);
}

}  // namespace

namespace threads {

bool waitUntilSettled(DWORD realTimeoutMilliseconds)
{
    Kernel& k = kernel();
    std::unique_lock<std::mutex> guard(k.lock);
    // The predicate runs on the calling thread, so self there is the caller and is left out of the
    // check.
    return k.settleChanged.wait_for(guard, std::chrono::milliseconds(realTimeoutMilliseconds),
                                    [] { return othersSettledLocked(); });
}

void holdUntilReleased()
{
    Kernel& k = kernel();
    std::unique_lock<std::mutex> guard(k.lock);
    // Only a release after this point counts. The predicate also absorbs wake-ups caused by
    // ordinary signals.
    const std::uint64_t generation = k.stallGeneration;
    if (self != nullptr) {
        self->mode = Mode::Stalled;
        k.settleChanged.notify_all();
    }
    k.eventsChanged.wait(guard, [&k, generation] { return k.stallGeneration != generation; });
    if (self != nullptr) self->mode = Mode::Running;
}

void releaseStalls()
{
    Kernel& k = kernel();
    std::lock_guard<std::mutex> guard(k.lock);
    ++k.stallGeneration;
    // A released thread is running again as far as observers are concerned.
    for (const auto& t : k.threads) {
        // Without this, waitUntilSettled called right after a release could still see Stalled and
        // return before the threads had woken.
        if (t->mode == Mode::Stalled) t->mode = Mode::Running;
    }
    k.eventsChanged.notify_all();
}

int runningThreads()
{
    std::lock_guard<std::mutex> guard(kernel().lock);
    return static_cast<int>(kernel().threads.size());
}

}  // namespace threads
}  // namespace platform

using namespace platform;

HANDLE CreateThread(void* /*security*/, std::size_t /*stackSize*/, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD /*flags*/, LPDWORD threadId)
{
    if (start == nullptr || faults::hit("CreateThread")) return nullptr;
    auto state = std::make_shared<ThreadState>();
    state->createdAt = clock::nowNanoseconds();
    Kernel& k = kernel();
    {
        // Registered before the thread starts, so an observer asking right after CreateThread sees
        // it as running, and runThread finds its entry to remove.
        std::lock_guard<std::mutex> guard(k.lock);
        state->id = k.nextId++;
        k.threads.push_back(state);
    }
    auto* object = new ThreadObject(state);
    // Written before the start, so the new routine can already read its id there.
    if (threadId != nullptr) *threadId = state->id;
    // The lambda's copy of state keeps it alive even if the handle is closed straight away.
    state->thread = std::thread([state, start, parameter] { runThread(state, start, parameter); });
    return static_cast<KernelObject*>(object);
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode)
{
    if (exitCode == nullptr) return FALSE;
    Kernel& k = kernel();
    std::unique_lock<std::mutex> guard(k.lock);
    ThreadObject* object = resolveThreadLocked(thread);
    if (object == nullptr) return FALSE;
    // Closing the handle during the wait below would delete the ThreadObject; this copy keeps the
    // state valid.
    std::shared_ptr<ThreadState> state = object->state;
    // On the virtual clock a pause between two questions takes no real time, so
    // the answer waits until the thread has done what it can do by itself.
    if (clock::isVirtual() && state.get() != self) {
        // The result is ignored: after ten seconds the current mode decides. A thread that settled
        // by waiting or stalling still reports STILL_ACTIVE.
        k.settleChanged.wait_for(guard, std::chrono::seconds(10), [&state] { return settledLocked(*state); });
    }
    *exitCode = state->mode == Mode::Ended ? state->exitCode : STILL_ACTIVE;
    return TRUE;
}

DWORD GetCurrentThreadId()
{
    if (self != nullptr) return self->id;
    // A foreign thread gets its id at the first question and keeps it for its lifetime.
    if (foreignThreadId == 0) {
        std::lock_guard<std::mutex> guard(kernel().lock);
        foreignThreadId = kernel().nextId++;
    }
    return foreignThreadId;
}

BOOL GetThreadTimes(HANDLE thread, FILETIME* creation, FILETIME* exit, FILETIME* kernelTime, FILETIME* user)
{
    std::lock_guard<std::mutex> guard(kernel().lock);
    ThreadObject* object = resolveThreadLocked(thread);
    if (object == nullptr) return FALSE;
    const ThreadState& s = *object->state;
    // The lock keeps a running thread from ending between the test and the reading of its clock. A
    // thread that has not yet recorded its clock reports 0.
    std::int64_t cpu = s.mode == Mode::Ended ? s.cpuAtEnd : (s.cpuClockValid ? threadCpuNanoseconds(s.cpuClock) : 0);
    // Nanoseconds become 100 ns units: 1000000000 becomes 10000000. The times are readings of the
    // layer's clock, not calendar dates, and exit is 0 until the thread ends.
    toFileTime(s.createdAt / 100, creation);
    toFileTime(s.mode == Mode::Ended ? s.endedAt / 100 : 0, exit);
    toFileTime(0, kernelTime);
    toFileTime(cpu / 100, user);
    return TRUE;
}

HANDLE CreateEventA(void* /*security*/, BOOL manualReset, BOOL initialState, LPCSTR name)
{
    if (name != nullptr || faults::hit("CreateEventA")) return nullptr;
    return static_cast<KernelObject*>(new EventObject(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE event)
{
    Kernel& k = kernel();
    std::lock_guard<std::mutex> guard(k.lock);
    auto* object = dynamic_cast<EventObject*>(resolveLocked(event));
    if (object == nullptr) return FALSE;
    object->signaled = true;
    // All waiters wake even for an auto-reset event; the first to get the lock consumes it and the
    // others sleep again. Two SetEvent calls before a wait count as one.
    k.eventsChanged.notify_all();
    return TRUE;
}

BOOL ResetEvent(HANDLE event)
{
    std::lock_guard<std::mutex> guard(kernel().lock);
    auto* object = dynamic_cast<EventObject*>(resolveLocked(event));
    if (object == nullptr) return FALSE;
    // Clearing an event cannot satisfy a wait, so no waiter is woken.
    object->signaled = false;
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    return waitFor(1, &handle, false, milliseconds, false);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds)
{
    return waitFor(count, handles, waitAll != FALSE, milliseconds, false);
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD /*wakeMask*/)
{
    long code = faults::kDefaultCode;
    bool stall = false;
    if (faults::hit("MsgWaitForMultipleObjects", &code)) {
        // The index just past the handles stands for input: with two handles the result is
        // WAIT_OBJECT_0 + 2.
        if (code == threads::kWaitInput) return WAIT_OBJECT_0 + count;
        if (code != threads::kWaitStall) return WAIT_FAILED;
        stall = true;
    }
    return waitFor(count, handles, waitAll != FALSE, milliseconds, stall);
}

void InitializeCriticalSection(CRITICAL_SECTION* section)
{
    if (section != nullptr) section->lockState = new std::recursive_mutex;
}

void EnterCriticalSection(CRITICAL_SECTION* section) { sectionLock(section)->lock(); }

// Succeeds again for the thread that already holds the lock; each success needs its own
// LeaveCriticalSection.
BOOL TryEnterCriticalSection(CRITICAL_SECTION* section) { return sectionLock(section)->try_lock() ? TRUE : FALSE; }

// Must be called by the thread that holds the lock, as std::recursive_mutex requires.
void LeaveCriticalSection(CRITICAL_SECTION* section) { sectionLock(section)->unlock(); }

// No thread may hold the section at this point, since destroying a locked mutex is undefined.
// Clearing the pointer makes a repeated call do nothing.
void DeleteCriticalSection(CRITICAL_SECTION* section)
{
    if (section == nullptr) return;
    delete sectionLock(section);
    section->lockState = nullptr;
}
