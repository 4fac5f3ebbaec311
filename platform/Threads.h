// Threads, events, waits and critical sections with the kernel's call shapes.
//
// Thread and event handles are platform::KernelObjects (CloseHandle deletes
// them). Waits take events and threads (a thread is signalled once it has
// ended); an auto-reset event is consumed by the wait it satisfies.
//
// Timed waits count real time. On the virtual clock the layer also knows
// when the program's own threads have settled: a thread has settled when it
// has ended or sits in a wait that nothing satisfies yet. The null audio
// output uses that to let refill threads finish their work before it plays
// on, and GetExitCodeThread uses it so that a test sees the answer a real
// pause would give. A timed wait on the virtual clock likewise runs out as
// soon as every other thread has settled with its handles still unsignalled,
// and then moves the clock on by its time-out.
#pragma once

#include "platform/KernelObject.h"
#include "platform/WinTypes.h"

#include <cstddef>

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);

constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
constexpr DWORD QS_ALLINPUT = 0x04FF;

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

// Fault "CreateThread" makes it fail (null handle). Creation flags are ignored.
HANDLE CreateThread(void* security, std::size_t stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD flags, LPDWORD threadId);
// STILL_ACTIVE while the thread runs, else the value its routine returned.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
DWORD GetCurrentThreadId();
// The thread's CPU time (user time; kernel time is reported as 0), in 100 ns units,
// while it runs and after it has ended.
BOOL GetThreadTimes(HANDLE thread, FILETIME* creation, FILETIME* exit, FILETIME* kernel, FILETIME* user);

// Fault "CreateEventA" makes it fail (null handle). Names are not supported.
HANDLE CreateEventA(void* security, BOOL manualReset, BOOL initialState, LPCSTR name);
// SetEvent on a handle that is no longer open fails and touches nothing.
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
// The calling threads have no message queue here, so the wake mask is accepted and
// only the handles end the wait.
// Fault "MsgWaitForMultipleObjects": code -1 returns WAIT_FAILED, code kWaitInput
// returns WAIT_OBJECT_0 + count (input available), code kWaitStall hangs the caller
// (it ignores its handles) until platform::threads::releaseStalls().
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask);

// A recursive lock, as the kernel's. Initialise before use, delete once.
struct CRITICAL_SECTION {
    void* lockState;
};
void InitializeCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);

namespace platform::threads {

constexpr long kWaitInput = 2;
constexpr long kWaitStall = 1;

// Waits (real time, at most the time-out) until every thread made by CreateThread,
// except the caller, has settled. False when the time-out passed first.
bool waitUntilSettled(DWORD realTimeoutMilliseconds = 10000);
// Lets every wait hung by the kWaitStall fault, and every holdUntilReleased, go on.
void releaseStalls();
// Hangs the caller (a settled thread) until releaseStalls(); stand-ins call it
// where a fault holds a thread in the middle of a call.
void holdUntilReleased();
// Threads made by CreateThread that have not ended yet.
int runningThreads();

}  // namespace platform::threads
