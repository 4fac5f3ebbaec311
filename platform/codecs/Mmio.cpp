/*
 * Implements the Windows mmio calls for reading only, on top of RiffReader. Every handle is the
 * address of a heap object listed in a shared, locked set, and each call looks its handle up there
 * before using it. Buffered files also let the caller read straight from the buffer: mmioGetInfo
 * hands out the pointers, mmioAdvance refills the buffer, and mmioSetInfo reports how far the
 * caller got. Several calls ask the fault registry first and fail, or read less, when it reports a
 * hit.
 */
#include "platform/Mmio.h"

#include "platform/FaultRegistry.h"
#include "platform/codecs/RiffReader.h"

#include <mutex>
#include <unordered_set>

namespace {

// One open file. buffered records whether the caller asked for direct buffer access; the reader
// receives a buffer size in either case.
struct MmioFile {
    platform::RiffReader reader;
    bool buffered = false;
    DWORD flags = 0;
};

// The handles now open. The addresses are only compared, so an unknown handle can be looked up
// without being dereferenced.
struct Handles {
    std::mutex lock;
    std::unordered_set<const void*> open;
};

Handles& handles()
{
    static Handles instance;
    return instance;
}

// Returns null for a null, unknown or closed handle. The lock covers the lookup only, not the use
// of the file afterwards.
MmioFile* resolve(HMMIO file)
{
    std::lock_guard<std::mutex> guard(handles().lock);
    if (file == nullptr || handles().open.count(file) == 0) return nullptr;
    return reinterpret_cast<MmioFile*>(file);
}

HMMIO handleOf(MmioFile* f) { return reinterpret_cast<HMMIO>(f); }

// Fills in the caller's view of the file. The pointers lead into the reader's own buffer, so they
// have to be fetched again after a refill.
void describe(MmioFile& f, HMMIO handle, MMIOINFO* info)
{
    platform::RiffReader& r = f.reader;
    info->dwFlags = f.flags;
    info->wErrorRet = 0;
    info->hmmio = handle;
    // Without buffered access there are no pointers to give, and both offsets are the current
    // position.
    if (!f.buffered) {
        info->cchBuffer = 0;
        info->pchBuffer = info->pchNext = info->pchEndRead = info->pchEndWrite = nullptr;
        info->lBufOffset = info->lDiskOffset = r.position();
        return;
    }
    info->cchBuffer = r.capacity();
    info->pchBuffer = r.buffer();
    info->pchNext = r.buffer() + r.next();
    info->pchEndRead = r.buffer() + r.endRead();
    // Nothing can be written, so the write end is the same as the read end.
    info->pchEndWrite = info->pchEndRead;
    info->lBufOffset = r.bufferOffset();
    // The offset just past the bytes in the buffer: one starting at 8192 and holding 4096 bytes
    // gives 12288.
    info->lDiskOffset = r.bufferOffset() + r.endRead();
}

// The buffer index info->pchNext stands for, or -1 when it lies outside the filled buffer.
LONG indexOf(MmioFile& f, const MMIOINFO* info)
{
    // A pointer into any other buffer is refused before the subtraction, which has meaning only
    // within one buffer.
    if (info->pchBuffer != f.reader.buffer() || info->pchNext < info->pchBuffer) return -1;
    LONG index = static_cast<LONG>(info->pchNext - info->pchBuffer);
    // An index equal to endRead is valid and means that all the bytes have been consumed.
    return index <= f.reader.endRead() ? index : -1;
}

}  // namespace

HMMIO mmioOpenA(LPCSTR name, LPMMIOINFO info, DWORD flags)
{
    // Common way out for errors: the reason goes into info, where there is one, and the handle is
    // null.
    auto fail = [info](MMRESULT why) -> HMMIO {
        if (info != nullptr) info->wErrorRet = why;
        return nullptr;
    };
    if (name == nullptr) return fail(MMIOERR_FILENOTFOUND);
    if ((flags & (MMIO_WRITE | MMIO_READWRITE)) != 0) return fail(MMIOERR_CANNOTWRITE);
    if (platform::faults::hit("mmioOpenA")) return fail(MMIOERR_CANNOTOPEN);
    bool buffered = (flags & MMIO_ALLOCBUF) != 0;
    // The caller's buffer size counts only together with MMIO_ALLOCBUF and when positive.
    LONG size = (buffered && info != nullptr && info->cchBuffer > 0) ? info->cchBuffer : MMIO_DEFAULTBUFFER;
    auto* f = new MmioFile;
    if (!f->reader.open(name, static_cast<DWORD>(size))) {
        delete f;
        return fail(MMIOERR_FILENOTFOUND);
    }
    f->buffered = buffered;
    f->flags = flags;
    {
        std::lock_guard<std::mutex> guard(handles().lock);
        // Registered only once the file is open, so the failure path above can delete the object
        // without touching the set.
        handles().open.insert(f);
    }
    if (info != nullptr) {
        info->wErrorRet = 0;
        info->hmmio = handleOf(f);
    }
    return handleOf(f);
}

MMRESULT mmioClose(HMMIO file, UINT /*flags*/)
{
    MmioFile* f = resolve(file);
    if (f == nullptr) return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard<std::mutex> guard(handles().lock);
        // Removed from the set before the object is deleted, so later calls with this handle get
        // an invalid-handle error. It is gone even when closing reports a failure.
        handles().open.erase(f);
    }
    bool ok = f->reader.close();
    delete f;
    return ok ? MMSYSERR_NOERROR : MMIOERR_CANNOTCLOSE;
}

LONG mmioRead(HMMIO file, HPSTR destination, LONG count)
{
    MmioFile* f = resolve(file);
    if (f == nullptr || destination == nullptr || count < 0) return -1;
    long code = 0;
    if (platform::faults::hit("mmioRead", &code)) {
        // A negative code makes the read fail; another one caps the count and so produces a short
        // read. Code 10 with a request for 4096 asks the reader for 10 bytes.
        if (code < 0) return -1;
        if (code < count) count = static_cast<LONG>(code);
    }
    return f->reader.read(destination, count);
}

LONG mmioSeek(HMMIO file, LONG offset, int origin)
{
    MmioFile* f = resolve(file);
    if (f == nullptr) return -1;
    return f->reader.seek(offset, origin);
}

MMRESULT mmioDescend(HMMIO file, LPMMCKINFO chunk, const MMCKINFO* parent, UINT flags)
{
    MmioFile* f = resolve(file);
    if (f == nullptr) return MMSYSERR_INVALHANDLE;
    if (chunk == nullptr) return MMSYSERR_INVALPARAM;
    if (platform::faults::hit("mmioDescend")) return MMIOERR_CHUNKNOTFOUND;
    using Find = platform::RiffReader::Find;
    Find mode = Find::Next;
    // If several search flags are given the last test wins: LIST before RIFF before a plain chunk.
    if ((flags & MMIO_FINDCHUNK) != 0) mode = Find::Chunk;
    if ((flags & MMIO_FINDRIFF) != 0) mode = Find::Riff;
    if ((flags & MMIO_FINDLIST) != 0) mode = Find::List;
    platform::RiffReader::Chunk want;
    // On entry the caller's structure holds what to look for. The search fills a separate result,
    // so the structure is unchanged when nothing is found.
    want.id = chunk->ckid;
    want.formType = chunk->fccType;
    platform::RiffReader::Chunk p;
    if (parent != nullptr) {
        p.id = parent->ckid;
        p.size = parent->cksize;
        p.formType = parent->fccType;
        p.dataOffset = parent->dwDataOffset;
    }
    platform::RiffReader::Chunk found;
    // Any failure of the reader is reported as chunk not found.
    if (!f->reader.descend(found, parent != nullptr ? &p : nullptr, mode, want)) return MMIOERR_CHUNKNOTFOUND;
    chunk->ckid = found.id;
    chunk->cksize = found.size;
    chunk->fccType = found.formType;
    chunk->dwDataOffset = found.dataOffset;
    chunk->dwFlags = 0;
    return MMSYSERR_NOERROR;
}

// Expects the structure as mmioDescend filled it, since the chunk's size and data offset are taken
// from there.
MMRESULT mmioAscend(HMMIO file, LPMMCKINFO chunk, UINT /*flags*/)
{
    MmioFile* f = resolve(file);
    if (f == nullptr) return MMSYSERR_INVALHANDLE;
    if (chunk == nullptr) return MMSYSERR_INVALPARAM;
    platform::RiffReader::Chunk c;
    c.id = chunk->ckid;
    c.size = chunk->cksize;
    c.dataOffset = chunk->dwDataOffset;
    return f->reader.ascend(c) ? MMSYSERR_NOERROR : MMIOERR_CANNOTSEEK;
}

MMRESULT mmioGetInfo(HMMIO file, LPMMIOINFO info, UINT /*flags*/)
{
    MmioFile* f = resolve(file);
    if (f == nullptr) return MMSYSERR_INVALHANDLE;
    if (info == nullptr) return MMSYSERR_INVALPARAM;
    if (platform::faults::hit("mmioGetInfo")) return MMSYSERR_INVALPARAM;
    describe(*f, file, info);
    return MMSYSERR_NOERROR;
}

MMRESULT mmioSetInfo(HMMIO file, const MMIOINFO* info, UINT /*flags*/)
{
    MmioFile* f = resolve(file);
    if (f == nullptr) return MMSYSERR_INVALHANDLE;
    if (info == nullptr) return MMSYSERR_INVALPARAM;
    if (platform::faults::hit("mmioSetInfo")) return MMSYSERR_INVALPARAM;
    // Accepted without effect, because an unbuffered file has no buffer position to take over.
    if (!f->buffered) return MMSYSERR_NOERROR;
    LONG index = indexOf(*f, info);
    // Only pchNext is taken over, with pchBuffer used to check it; changes to other fields are
    // ignored.
    if (index < 0 || !f->reader.setNext(index)) return MMSYSERR_INVALPARAM;
    return MMSYSERR_NOERROR;
}

MMRESULT mmioAdvance(HMMIO file, LPMMIOINFO info, UINT flags)
{
    MmioFile* f = resolve(file);
    if (f == nullptr) return MMSYSERR_INVALHANDLE;
    if (!f->buffered) return MMIOERR_UNBUFFERED;
    if ((flags & MMIO_WRITE) != 0) return MMIOERR_CANNOTWRITE;
    if (platform::faults::hit("mmioAdvance")) return MMIOERR_CANNOTREAD;
    // Without info the refill starts at the reader's own position.
    LONG from = f->reader.position();
    if (info != nullptr) {
        LONG index = indexOf(*f, info);
        if (index < 0) return MMSYSERR_INVALPARAM;
        // The caller may have consumed bytes the reader does not know of, so its pchNext decides.
        // With the buffer at 8192 and index 4096, filling starts at 12288.
        from = f->reader.bufferOffset() + index;
    }
    if (!f->reader.fillAt(from)) return MMIOERR_CANNOTREAD;
    // The refill changes what the buffer holds, so the caller's pointers and offsets are renewed.
    if (info != nullptr) describe(*f, file, info);
    return MMSYSERR_NOERROR;
}
