// The stand-ins under the sound classes: threads and events, DirectSound and
// its mixer on the null output, and the multimedia file functions.
#include "platform/audio/AudioMixer.h"
#include "platform/headless/NullAudio.h"
#include "platform/DirectSound.h"
#include "platform/FaultRegistry.h"
#include "platform/Mmio.h"
#include "platform/Threads.h"
#include "platform/TimeServices.h"

#include "tests/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using namespace soundtest;
namespace audio = platform::audio;

// ---- threads and events

using KernelTest = testsupport::PlatformFixture;

// Follows two events through single, any and all waits. The zero time-outs make each wait a poll,
// and since a successful wait consumes the auto-reset event, the checks depend on their order.
TEST_F(KernelTest, AutoResetEventsSatisfyOneWaitManualResetOnesStay)
{
    // Auto-reset and signalled from the start; the event below is manual-reset and starts
    // unsignalled.
    HANDLE automatic = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    HANDLE manual = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(automatic, nullptr);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);
    SetEvent(manual);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    ResetEvent(manual);
    HANDLE both[2] = {automatic, manual};
    // Nothing is signalled here: the first wait consumed one event and ResetEvent cleared the
    // other.
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_TIMEOUT);
    SetEvent(manual);
    SetEvent(automatic);
    // With both signalled the lowest index is returned and only that event is consumed. The next
    // call therefore finds just the manual one and returns index 1.
    EXPECT_EQ(MsgWaitForMultipleObjects(2, both, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0) << "the first signalled";
    EXPECT_EQ(MsgWaitForMultipleObjects(2, both, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
    // Waiting for all fails because the automatic event was consumed above. Setting it again is
    // enough, as the manual one has stayed signalled.
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_TIMEOUT);
    SetEvent(automatic);
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(automatic));
    EXPECT_FALSE(SetEvent(automatic)) << "closed";
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_FAILED);
    CloseHandle(manual);
}

// Passed by pointer to the test threads, so it must outlive them. The creator sets go before
// starting the thread; stage is atomic because both threads use it while running: 0 before waiter
// begins, 1 just before its wait, 2 after it.
struct Shared {
    HANDLE go;
    std::atomic<int> stage{0};
};

// Thread body that blocks until go is signalled. The exit code tells the creator how the wait
// ended: 42 when the event woke it, 7 for any other result.
DWORD waiter(LPVOID p)
{
    auto* s = static_cast<Shared*>(p);
    s->stage = 1;
    HANDLE h[1] = {s->go};
    DWORD r = MsgWaitForMultipleObjects(1, h, FALSE, INFINITE, QS_ALLINPUT);
    s->stage = 2;
    return r == WAIT_OBJECT_0 ? 42 : 7;
}

// Takes one thread through start, blocked wait and exit, reading its state at each point. The
// thread uses a Shared on this stack frame, so the infinite wait on its handle must come before
// the test returns.
TEST_F(KernelTest, ThreadsReportTheirExitCodeAndSettleInTheirWaits)
{
    Shared shared;
    shared.go = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, waiter, &shared, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    // Holds the test until the new thread is blocked in its wait. Without this the checks on stage
    // and on STILL_ACTIVE would race with the thread's start.
    ASSERT_TRUE(platform::threads::waitUntilSettled());
    EXPECT_EQ(shared.stage.load(), 1);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    // The test's own thread is not counted.
    EXPECT_EQ(platform::threads::runningThreads(), 1);
    SetEvent(shared.go);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(platform::threads::runningThreads(), 0);
    FILETIME created, exited, kernel, user;
    // A finished thread can still be queried for its times and exit code while its handle is open.
    EXPECT_TRUE(GetThreadTimes(thread, &created, &exited, &kernel, &user));
    EXPECT_TRUE(CloseHandle(thread));
    CloseHandle(shared.go);
    // Arms a fault for the next CreateThread. No thread starts, so the closed event in shared is
    // not used again.
    platform::faults::failNth("CreateThread", 1);
    EXPECT_EQ(CreateThread(nullptr, 0, waiter, &shared, 0, nullptr), nullptr);
}

// Stops before waiter has touched stage, so a stage of 0 shows that the thread is still held.
DWORD heldWaiter(LPVOID p)
{
    platform::threads::holdUntilReleased();
    return waiter(p);
}

// On the virtual clock a timed wait takes no real time: it ends at once when its
// handle is signalled, and runs out, moving the clock by its time-out, once every
// other thread has settled with nothing signalled.
TEST_F(KernelTest, TimedWaitsOnTheVirtualClockRunOutWhenNothingCanSignal)
{
    HANDLE never = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::int64_t before = platform::clock::nowNanoseconds();
    EXPECT_EQ(WaitForSingleObject(never, 300), WAIT_TIMEOUT);
    // The clock moves by exactly the time-out: 300 ms are 300,000,000 ns.
    EXPECT_EQ(platform::clock::nowNanoseconds() - before, 300 * 1000000ll);

    // A thread held where it cannot go on: the wait on it runs out.
    Shared shared;
    shared.go = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, heldWaiter, &shared, 0, nullptr);
    before = platform::clock::nowNanoseconds();
    // A held thread counts as settled although it waits on no handle; otherwise this wait could
    // not run out.
    EXPECT_EQ(WaitForSingleObject(thread, 500), WAIT_TIMEOUT);
    EXPECT_EQ(platform::clock::nowNanoseconds() - before, 500 * 1000000ll);
    EXPECT_EQ(shared.stage.load(), 0);
    // Let go, it waits for its event; once that is set it ends within the wait.
    platform::threads::releaseStalls();
    // The thread now goes on into its own infinite wait, where it settles again with nothing
    // signalled. The second time-out is thus expected, and stage has moved to 1.
    EXPECT_EQ(WaitForSingleObject(thread, 500), WAIT_TIMEOUT);
    EXPECT_EQ(shared.stage.load(), 1);
    SetEvent(shared.go);
    before = platform::clock::nowNanoseconds();
    EXPECT_EQ(WaitForSingleObject(thread, 500), WAIT_OBJECT_0);
    EXPECT_EQ(platform::clock::nowNanoseconds(), before) << "no time passes for a wait that is satisfied";
    // The three time-outs moved the clock by 1300 ms in all, and none of that was counted as a
    // sleep.
    EXPECT_EQ(platform::clock::sleepCount(), 0u);
    CloseHandle(thread);
    CloseHandle(shared.go);
    CloseHandle(never);
}

// Burns processor time for the thread-time test. The volatile variable keeps the compiler from
// dropping the loop, whose result is not used.
DWORD busy(LPVOID)
{
    volatile double x = 0;
    for (int i = 0; i < 3000000; ++i) x = x + std::sqrt(static_cast<double>(i));
    return 0;
}

TEST_F(KernelTest, ThreadTimesCountTheThreadsCpu)
{
    HANDLE thread = CreateThread(nullptr, 0, busy, nullptr, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    FILETIME created, exited, kernel, user;
    ASSERT_TRUE(GetThreadTimes(thread, &created, &exited, &kernel, &user));
    // Joins the two 32-bit halves into one count. Only a value above zero is required, since the
    // real amount depends on the machine.
    EXPECT_GT(user.dwLowDateTime + (static_cast<std::uint64_t>(user.dwHighDateTime) << 32), 0u);
    CloseHandle(thread);
}

// The owner may enter twice, while another thread may not enter at all. Each helper thread is
// joined before other is read, so the plain BOOL needs no lock.
TEST_F(KernelTest, CriticalSectionsAreRecursiveAndExclusive)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);
    BOOL other = TRUE;
    std::thread t([&] { other = TryEnterCriticalSection(&section); });
    t.join();
    EXPECT_FALSE(other);
    LeaveCriticalSection(&section);
    // Two enters need two leaves; after the first the section would still be owned by this thread.
    LeaveCriticalSection(&section);
    std::thread u([&] {
        other = TryEnterCriticalSection(&section);
        // Ownership belongs to the thread that entered, so the helper must leave before it ends
        // and before the section is deleted.
        if (other) LeaveCriticalSection(&section);
    });
    u.join();
    EXPECT_TRUE(other);
    DeleteCriticalSection(&section);
}

// Injects results into the message wait while the event is signalled throughout. With one handle,
// WAIT_OBJECT_0 + 1 means that input arrived. Neither injected result consumes the auto-reset
// event, which the plain call afterwards shows.
TEST_F(KernelTest, WaitFaultsGiveFailureInputOrAStall)
{
    HANDLE e = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    platform::faults::failNth("MsgWaitForMultipleObjects", 1);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &e, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
    platform::faults::failNth("MsgWaitForMultipleObjects", 1, platform::threads::kWaitInput);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &e, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &e, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0) << "still signalled";
    // A wait on no handles fails here instead of timing out.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
    CloseHandle(e);
}

// ---- DirectSound and the mixer

class DirectSoundTest : public SoundTest {
protected:
    // Describes a PCM buffer, by default 16-bit mono, where a frame is 2 bytes and make(200) holds
    // 100 frames. The result code goes into last, and the pointer is null after a refusal. Passing
    // flags replaces the whole default set of controls.
    IDirectSoundBuffer* make(DWORD bytes, WORD channels = 1, DWORD rate = 44100, WORD bits = 16,
                             DWORD flags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY |
                                           DSBCAPS_CTRLPOSITIONNOTIFY)
    {
        // The block size uses integer division, so 20-bit mono gives 2 bytes. The byte rate starts
        // as 0 and is filled in on the next line, once the block size is known.
        format = WAVEFORMATEX{WAVE_FORMAT_PCM, channels, rate, 0, static_cast<WORD>(channels * bits / 8), bits, 0};
        format.nAvgBytesPerSec = rate * format.nBlockAlign;
        DSBUFFERDESC d{};
        d.dwSize = sizeof d;
        d.dwFlags = flags;
        d.dwBufferBytes = bytes;
        d.lpwfxFormat = &format;
        IDirectSoundBuffer* b = nullptr;
        last = device.directSound->CreateSoundBuffer(&d, &b, nullptr);
        return b;
    }

    // Copies samples in at a byte offset and follows the lock round the end of the buffer. The
    // source is addressed as char because n1 counts bytes, and the second piece continues where
    // the first stopped.
    static void fill(IDirectSoundBuffer* b, const std::vector<std::int16_t>& samples, DWORD offset = 0)
    {
        LPVOID p1, p2;
        DWORD n1, n2;
        ASSERT_EQ(b->Lock(offset, static_cast<DWORD>(samples.size() * 2), &p1, &n1, &p2, &n2, 0), DS_OK);
        std::memcpy(p1, samples.data(), n1);
        if (p2 != nullptr) std::memcpy(p2, reinterpret_cast<const char*>(samples.data()) + n1, n2);
        ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    }

    WAVEFORMATEX format{};
    HRESULT last = DS_OK;
};

// GetCaps depends on the caller filling in dwSize first. For creation, a GUID that names no known
// device and an injected fault give different codes, and other is still null after both.
TEST_F(DirectSoundTest, DeviceChecksCapsAndCooperativeLevel)
{
    DSCAPS caps{};
    EXPECT_EQ(device.directSound->GetCaps(&caps), DSERR_INVALIDPARAM) << "size not set";
    caps.dwSize = sizeof caps;
    EXPECT_EQ(device.directSound->GetCaps(&caps), DS_OK);
    EXPECT_NE(caps.dwFlags & DSCAPS_SECONDARY16BIT, 0u);
    EXPECT_EQ(device.directSound->SetCooperativeLevel(nullptr, 9), DSERR_INVALIDPARAM);
    LPDIRECTSOUND8 other = nullptr;
    GUID someDevice{1, 2, 3, {4}};
    EXPECT_EQ(DirectSoundCreate8(&someDevice, &other, nullptr), DSERR_NODRIVER);
    platform::faults::failNth("DirectSoundCreate8", 1);
    EXPECT_EQ(DirectSoundCreate8(nullptr, &other, nullptr), DSERR_GENERIC);
    EXPECT_EQ(other, nullptr);
}

// Besides the refusals, the code in last shows which check answered. A buffer made with no control
// flags then has to refuse each setter and the notification interface.
TEST_F(DirectSoundTest, BufferDescriptionsAreChecked)
{
    EXPECT_EQ(make(0), nullptr);
    EXPECT_EQ(last, DSERR_INVALIDPARAM);
    EXPECT_EQ(make(1001), nullptr) << "half a frame";
    EXPECT_EQ(last, DSERR_INVALIDPARAM);
    // A 20-bit mono frame works out at 2 bytes, so 1000 is a whole number of frames and the width
    // alone is at fault.
    EXPECT_EQ(make(1000, 1, 44100, 20), nullptr);
    EXPECT_EQ(last, DSERR_BADFORMAT);
    // Nine channels make 18-byte frames, which 1000 bytes do not divide into either.
    // DSERR_BADFORMAT shows that the format is judged before the size.
    EXPECT_EQ(make(1000, 9), nullptr);
    EXPECT_EQ(last, DSERR_BADFORMAT);
    EXPECT_EQ(make(1000, 1, 50), nullptr);
    EXPECT_EQ(make(1000, 1, 44100, 16, DSBCAPS_PRIMARYBUFFER), nullptr);
    IDirectSoundBuffer* b = make(1000, 1, 44100, 16, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->SetVolume(-100), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(b->SetPan(100), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(b->SetFrequency(22050), DSERR_CONTROLUNAVAIL);
    void* notify = nullptr;
    EXPECT_EQ(b->QueryInterface(IID_IDirectSoundNotify, &notify), DSERR_NOINTERFACE);
    b->Release();
    // Also covers the refused descriptions above: none of them may leave a buffer registered.
    EXPECT_EQ(audio::bufferCount(), 0);
}

// Locks a range across the end and writes a different pattern to each piece, so that a swap of the
// two would show in the bytes read back.
TEST_F(DirectSoundTest, LockWrapsInTwoPiecesAndUnlockWritesThem)
{
    IDirectSoundBuffer* b = make(1000);
    LPVOID p1, p2;
    DWORD n1, n2;
    // The offset must lie inside the buffer and the length may not exceed it; the next call breaks
    // the second rule by 2 bytes.
    EXPECT_EQ(b->Lock(1000, 4, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Lock(0, 1002, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
    // 800 + 400 runs 200 past the end: the first piece covers bytes 800 to 999, the second bytes 0
    // to 199.
    ASSERT_EQ(b->Lock(800, 400, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 200u);
    EXPECT_EQ(n2, 200u);
    std::memset(p1, 0x11, n1);
    std::memset(p2, 0x22, n2);
    ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DSERR_INVALIDPARAM) << "not locked any more";
    // DSBLOCK_ENTIREBUFFER overrides the length of 0. The whole buffer is one piece, so the second
    // pointer comes back null.
    ASSERT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
    ASSERT_EQ(n1, 1000u);
    EXPECT_EQ(p2, nullptr);
    const auto* bytes = static_cast<const unsigned char*>(p1);
    EXPECT_EQ(bytes[0], 0x22);
    EXPECT_EQ(bytes[199], 0x22);
    // Bytes 200 to 799 lay outside the lock and keep their initial zeros.
    EXPECT_EQ(bytes[200], 0x00);
    EXPECT_EQ(bytes[800], 0x11);
    EXPECT_EQ(bytes[999], 0x11);
    b->Unlock(p1, n1, nullptr, 0);
    b->Release();
}

TEST_F(DirectSoundTest, OneShotPlayEndsAndLoopingPlayWraps)
{
    IDirectSoundBuffer* b = make(200);
    fill(b, ramp(100));
    audio::startCapture();
    // Positions are in bytes, so 100 is frame 50 and half of the buffer remains.
    ASSERT_EQ(b->SetCurrentPosition(100), DS_OK);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    DWORD status = 0, play = 0, write = 0;
    b->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING);
    b->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 100u);
    EXPECT_NE(write, play);
    // Ten frames more than remain. The play ends by itself, and the cursor goes back to the start,
    // from where the looping play below begins.
    audio::advanceFrames(60);
    b->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    b->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 0u);
    std::vector<std::int16_t> heard = left(audio::takeCapture());
    EXPECT_EQ(heard[0], ramp(100)[50]);
    EXPECT_EQ(heard[49], ramp(100)[99]);
    // The first frame after the end; a one-shot play must not wrap.
    EXPECT_EQ(heard[50], 0);

    audio::startCapture();
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    b->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    // Two and a half laps of 100 frames. The last frame heard is frame 49, and the cursor rests on
    // frame 50, byte 100.
    audio::advanceFrames(250);
    heard = left(audio::takeCapture());
    EXPECT_EQ(heard[0], ramp(100)[0]);
    EXPECT_EQ(heard[100], ramp(100)[0]);
    EXPECT_EQ(heard[249], ramp(100)[49]);
    b->Stop();
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 100u) << "stop keeps the cursor";
    b->Release();
}

TEST_F(DirectSoundTest, NotificationsFireWhenTheirByteHasPlayed)
{
    IDirectSoundBuffer* b = make(400);  // 200 frames
    void* object = nullptr;
    ASSERT_EQ(b->QueryInterface(IID_IDirectSoundNotify, &object), DS_OK);
    auto* notify = static_cast<IDirectSoundNotify*>(object);
    HANDLE half = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE stopped = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    // Byte 199 is the second byte of frame 99, so the event is due when the hundredth frame has
    // played and not before.
    DSBPOSITIONNOTIFY positions[2] = {{199, half}, {DSBPN_OFFSETSTOP, stopped}};
    DSBPOSITIONNOTIFY wrong[1] = {{400, half}};
    EXPECT_EQ(notify->SetNotificationPositions(1, wrong), DSERR_INVALIDPARAM);
    ASSERT_EQ(notify->SetNotificationPositions(2, positions), DS_OK);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // Positions can be changed only while the buffer is stopped.
    EXPECT_EQ(notify->SetNotificationPositions(2, positions), DSERR_INVALIDCALL) << "while playing";
    audio::advanceFrames(99);
    EXPECT_EQ(WaitForSingleObject(half, 0), WAIT_TIMEOUT);
    audio::advanceFrames(1);
    EXPECT_EQ(WaitForSingleObject(half, 0), WAIT_OBJECT_0);
    // One frame short of a full 200-frame lap since the last signal; the next frame plays the same
    // byte again.
    audio::advanceFrames(199);
    EXPECT_EQ(WaitForSingleObject(half, 0), WAIT_TIMEOUT);
    audio::advanceFrames(1);
    EXPECT_EQ(WaitForSingleObject(half, 0), WAIT_OBJECT_0) << "again on the next lap";
    // Wrapping round in a looping play is not a stop. The explicit Stop below fires the event.
    EXPECT_EQ(WaitForSingleObject(stopped, 0), WAIT_TIMEOUT);
    b->Stop();
    EXPECT_EQ(WaitForSingleObject(stopped, 0), WAIT_OBJECT_0);
    notify->Release();
    b->Release();
    CloseHandle(half);
    CloseHandle(stopped);
}

// Changes one setting between single output frames, so each pair in the capture shows one state.
// Settings made while a buffer plays take effect from the next frame. Five frames give ten
// samples, left then right.
TEST_F(DirectSoundTest, VolumeAndPanScaleTheSidesAndTheSumIsClipped)
{
    IDirectSoundBuffer* a = make(200);
    IDirectSoundBuffer* b = make(200);
    fill(a, std::vector<std::int16_t>(100, 20000));
    fill(b, std::vector<std::int16_t>(100, 20000));
    audio::startCapture();
    a->SetVolume(-602);
    a->Play(0, 0, DSBPLAY_LOOPING);
    audio::advanceFrames(1);
    a->SetPan(10000);
    audio::advanceFrames(1);
    // A negative pan lowers the right side. The volume still halves both, so the left stays at
    // 10000 and the right falls to 5000.
    a->SetPan(-602);
    audio::advanceFrames(1);
    a->SetVolume(0);
    a->SetPan(0);
    // With both buffers at full volume the sum is 40000, beyond what 16 bits can hold, so it must
    // stop at 32767 and not wrap to a negative value.
    b->Play(0, 0, DSBPLAY_LOOPING);
    audio::advanceFrames(1);
    // Only b is left to be heard, at its own 20000.
    a->SetVolume(DSBVOLUME_MIN);
    audio::advanceFrames(1);
    std::vector<std::int16_t> heard = audio::takeCapture();
    ASSERT_EQ(heard.size(), 10u);
    EXPECT_NEAR(heard[0], 10000, 30);  // -6.02 dB is half
    EXPECT_NEAR(heard[1], 10000, 30);
    EXPECT_EQ(heard[2], 0) << "full right pan silences the left";
    EXPECT_NEAR(heard[3], 10000, 30);
    EXPECT_NEAR(heard[4], 10000, 30);
    EXPECT_NEAR(heard[5], 5000, 30);
    EXPECT_EQ(heard[6], 32767) << "clipped";
    EXPECT_EQ(heard[7], 32767);
    EXPECT_EQ(heard[8], 20000) << "the minimum volume is silence";
    a->Release();
    b->Release();
}

// A 22050 Hz buffer advances half a source frame per output frame, and the values between are
// interpolated: 0, 500, 1000. Changing the frequency during play alters the step and keeps the
// position.
TEST_F(DirectSoundTest, BuffersPlayAtTheirOwnRate)
{
    IDirectSoundBuffer* b = make(40, 1, 22050);
    fill(b, {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 11000, 12000, 13000, 14000, 15000,
             16000, 17000, 18000, 19000});
    audio::startCapture();
    b->Play(0, 0, 0);
    audio::advanceFrames(8);
    std::vector<std::int16_t> heard = left(audio::takeCapture());
    EXPECT_EQ(heard, (std::vector<std::int16_t>{0, 500, 1000, 1500, 2000, 2500, 3000, 3500}));
    DWORD frequency = 0;
    ASSERT_EQ(b->SetFrequency(44100), DS_OK);
    b->GetFrequency(&frequency);
    EXPECT_EQ(frequency, 44100u);
    audio::startCapture();
    // The first eight output frames used up four source frames, so play goes on at the sample
    // 4000, now one source frame at a time.
    audio::advanceFrames(2);
    EXPECT_EQ(left(audio::takeCapture()), (std::vector<std::int16_t>{4000, 5000}));
    EXPECT_EQ(b->SetFrequency(50), DSERR_INVALIDPARAM);
    b->Release();
}

// Writes through the original and plays only the duplicate, so hearing the data proves that they
// share memory.
TEST_F(DirectSoundTest, EightBitStereoAndDuplicatesShareMemory)
{
    IDirectSoundBuffer* b = make(8, 2, 44100, 8);
    ASSERT_NE(b, nullptr);
    LPVOID p1;
    DWORD n1;
    // A lock that does not wrap may pass null for the second piece.
    ASSERT_EQ(b->Lock(0, 8, &p1, &n1, nullptr, nullptr, 0), DS_OK);
    const unsigned char bytes[8] = {0x80, 0x80, 0xC0, 0x40, 0xFF, 0x00, 0x80, 0x80};
    std::memcpy(p1, bytes, 8);
    b->Unlock(p1, n1, nullptr, 0);
    IDirectSoundBuffer* copy = nullptr;
    ASSERT_EQ(device.directSound->DuplicateSoundBuffer(b, &copy), DS_OK);
    audio::startCapture();
    copy->Play(0, 0, 0);
    audio::advanceFrames(3);
    // An 8-bit sample v becomes (v - 128) * 256: 0xC0 gives 64 * 256 = 16384, 0xFF gives 127 * 256
    // = 32512 and 0x00 gives -32768.
    EXPECT_EQ(audio::takeCapture(), (std::vector<std::int16_t>{0, 0, 16384, -16384, 32512, -32768}));
    copy->Release();
    b->Release();
}

TEST_F(DirectSoundTest, ALostBufferRefusesLockAndPlayUntilRestored)
{
    IDirectSoundBuffer* b = make(200);
    fill(b, ramp(100));
    b->Play(0, 0, DSBPLAY_LOOPING);
    audio::loseBuffers();
    DWORD status = 0;
    b->GetStatus(&status);
    // Losing the memory also ends the looping play: the status holds the lost flag alone, without
    // playing or looping.
    EXPECT_EQ(status, DSBSTATUS_BUFFERLOST);
    LPVOID p1, p2;
    DWORD n1, n2;
    EXPECT_EQ(b->Lock(0, 10, &p1, &n1, &p2, &n2, 0), DSERR_BUFFERLOST);
    EXPECT_EQ(b->Play(0, 0, 0), DSERR_BUFFERLOST);
    // The first Restore fails and leaves the buffer lost; the retry succeeds.
    platform::faults::failNth("IDirectSoundBuffer::Restore", 1);
    EXPECT_EQ(b->Restore(), DSERR_BUFFERLOST);
    EXPECT_EQ(b->Restore(), DS_OK);
    ASSERT_EQ(b->Lock(0, 200, &p1, &n1, &p2, &n2, 0), DS_OK);
    // Restore brings back usable memory and not the old samples, so a caller has to write them
    // again before playing.
    EXPECT_EQ(static_cast<std::int16_t*>(p1)[5], 0) << "the content was lost";
    b->Unlock(p1, n1, p2, n2);
    b->Release();
}

// ---- multimedia files

using MmioTest = SoundTest;

// Walks a RIFF file by descending into chunks and ascending out of them. Each search starts at the
// current file position, so the ascends and the seek back decide which chunks the following call
// can find.
TEST_F(MmioTest, DescendFindsChunksAndAscendSkipsPadBytes)
{
    std::string list = riff("INFO", chunk("ISFT", "abc"), "LIST");
    scratch->write("f.riff", riff("TEST", chunk("odd ", "12345") + list + chunk("last", "xy")));
    HMMIO f = mmioOpenA("f.riff", nullptr, MMIO_READ | MMIO_ALLOCBUF);
    ASSERT_NE(f, nullptr);
    MMCKINFO parent{}, ck{};
    parent.fccType = mmioFOURCC('T', 'E', 'S', 'T');
    ASSERT_EQ(mmioDescend(f, &parent, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
    // The data of a RIFF chunk begins at its form type, right after the id and size. The first
    // inner chunk is therefore at 12, not 8.
    EXPECT_EQ(parent.dwDataOffset, 8u);
    // Without a search flag the next chunk is taken, whatever its id.
    ASSERT_EQ(mmioDescend(f, &ck, &parent, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(ck.ckid, mmioFOURCC('o', 'd', 'd', ' '));
    EXPECT_EQ(ck.cksize, 5u);
    char five[5];
    EXPECT_EQ(mmioRead(f, five, 5), 5);
    ASSERT_EQ(mmioAscend(f, &ck, 0), MMSYSERR_NOERROR);
    // The file header takes 12 bytes and the chunk header 8. The 5 data bytes are padded to 6, so
    // the next chunk starts at 26 although cksize says 5.
    EXPECT_EQ(mmioSeek(f, 0, SEEK_CUR), 12 + 8 + 6);
    MMCKINFO info{};
    info.fccType = mmioFOURCC('I', 'N', 'F', 'O');
    ASSERT_EQ(mmioDescend(f, &info, &parent, MMIO_FINDLIST), MMSYSERR_NOERROR);
    // Leaves the list, so that the search for the last chunk goes on among its siblings.
    ASSERT_EQ(mmioAscend(f, &info, 0), MMSYSERR_NOERROR);
    MMCKINFO last{};
    last.ckid = mmioFOURCC('l', 'a', 's', 't');
    ASSERT_EQ(mmioDescend(f, &last, &parent, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    char two[4] = {};
    EXPECT_EQ(mmioRead(f, two, 4), 2) << "short at the end of the file";
    MMCKINFO none{};
    none.ckid = mmioFOURCC('n', 'o', 'n', 'e');
    // Goes back to the first inner chunk, so that the failed search has passed over all of them.
    EXPECT_EQ(mmioSeek(f, 12, SEEK_SET), 12);
    EXPECT_EQ(mmioDescend(f, &none, &parent, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
    EXPECT_EQ(mmioSeek(f, -1, SEEK_SET), -1);
    EXPECT_EQ(mmioClose(f, 0), MMSYSERR_NOERROR);
}

// Reads a file through the exposed buffer instead of mmioRead. The 300 bytes exceed the 128-byte
// buffer, so it has to be refilled on the way, with 44 bytes in the last part.
TEST_F(MmioTest, DirectBufferAccessAdvancesAndReportsTheEnd)
{
    std::string bytes(300, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i);
    scratch->write("b.bin", bytes);
    MMIOINFO open{};
    open.cchBuffer = 128;
    HMMIO f = mmioOpenA("b.bin", &open, MMIO_READ | MMIO_ALLOCBUF);
    ASSERT_NE(f, nullptr);
    MMIOINFO info{};
    ASSERT_EQ(mmioGetInfo(f, &info, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(info.cchBuffer, 128);
    std::string got;
    for (;;) {
        // Equal pointers mean that the buffer is used up, not that the file has ended. Only when
        // they are still equal after mmioAdvance is there nothing left to read.
        if (info.pchNext == info.pchEndRead) {
            ASSERT_EQ(mmioAdvance(f, &info, MMIO_READ), MMSYSERR_NOERROR);
            if (info.pchNext == info.pchEndRead) break;
        }
        got.push_back(*info.pchNext++);
    }
    EXPECT_EQ(got, bytes);
    // Hands the moved pchNext back to the file handle. The ordinary read that follows then starts
    // from the same place and finds the end.
    ASSERT_EQ(mmioSetInfo(f, &info, 0), MMSYSERR_NOERROR);
    char c;
    EXPECT_EQ(mmioRead(f, &c, 1), 0);
    mmioClose(f, 0);

    HMMIO unbuffered = mmioOpenA("b.bin", nullptr, MMIO_READ);
    ASSERT_NE(unbuffered, nullptr);
    // Opened without MMIO_ALLOCBUF, the file has no buffer to advance.
    EXPECT_EQ(mmioAdvance(unbuffered, nullptr, MMIO_READ), MMIOERR_UNBUFFERED);
    // The third argument is the injected result: the read of ten bytes comes back short with
    // three.
    platform::faults::failNth("mmioRead", 1, 3);
    char three[10];
    EXPECT_EQ(mmioRead(unbuffered, three, 10), 3);
    mmioClose(unbuffered, 0);
    MMIOINFO why{};
    // A failed open returns null, and the reason is left in wErrorRet of the structure passed in.
    EXPECT_EQ(mmioOpenA("missing.bin", &why, MMIO_READ), nullptr);
    EXPECT_EQ(why.wErrorRet, MMIOERR_FILENOTFOUND);
    // The file exists, so this refusal comes from asking for write access.
    EXPECT_EQ(mmioOpenA("b.bin", &why, MMIO_WRITE), nullptr);
}

}  // namespace
