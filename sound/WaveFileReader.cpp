/*
 * Reads a WAVE file through the Windows mmio functions. open checks the RIFF header, has parse
 * copy the format into allocated memory and leaves the file at the start of the data chunk; read
 * then hands out the samples in order. dataChunk.cksize starts as the full data size and shrinks
 * with each read, so a caller that needs the total must take it before reading.
 */
#include "sound/WaveFileReader.h"

#include "platform/FileServices.h"

#include <algorithm>
#include <cstring>

WaveFileReader::~WaveFileReader()
{
    // open leaves format and file both set or both null, so format alone tells whether anything is
    // open.
    if (format != nullptr) closeAll();
}

void WaveFileReader::freeFormat()
{
    platform::release(format);
    format = nullptr;
}

void WaveFileReader::closeAll()
{
    freeFormat();
    if (file != nullptr) {
        mmioClose(file, 0);
        file = nullptr;
    }
}

int WaveFileReader::open(const char* path)
{
    closeAll();
    file = mmioOpenA(path, nullptr, MMIO_ALLOCBUF | MMIO_READ);
    if (file == nullptr) return 0;
    // The RIFF data begins with the four-byte form type: at offset 8 in a plain file, so the
    // search restarts at 12, the first subchunk. A data chunk placed before the format is found
    // too.
    if (!parse() || mmioSeek(file, static_cast<LONG>(riffChunk.dwDataOffset + 4), SEEK_SET) == -1) {
        closeAll();
        return 0;
    }
    dataChunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (mmioDescend(file, &dataChunk, &riffChunk, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) {
        closeAll();
        return 0;
    }
    return 1;
}

int WaveFileReader::parse()
{
    if (mmioDescend(file, &riffChunk, nullptr, 0) != MMSYSERR_NOERROR) return 0;
    if (riffChunk.ckid != FOURCC_RIFF || riffChunk.fccType != mmioFOURCC('W', 'A', 'V', 'E')) return 0;

    MMCKINFO formatChunk{};
    formatChunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (mmioDescend(file, &formatChunk, &riffChunk, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return 0;
    if (formatChunk.cksize < 16) return 0;
    char common[16];
    if (mmioRead(file, common, 16) != 16) return 0;

    WORD tag;
    std::memcpy(&tag, common, 2);
    if (tag == WAVE_FORMAT_PCM) {
        format = static_cast<WAVEFORMATEX*>(platform::allocate(sizeof(WAVEFORMATEX)));
        if (format == nullptr) return 0;
        std::memcpy(format, common, 16);
        format->cbSize = 0;
    } else {
        // The extra bytes must lie inside the chunk; a 16-byte chunk has none.
        WORD extra = 0;
        // The size field exists only from 18 bytes on, which also keeps the subtraction below from
        // wrapping: a 40-byte chunk allows at most 40 - 18 = 22 extra bytes.
        if (formatChunk.cksize >= sizeof(WAVEFORMATEX)) {
            if (mmioRead(file, reinterpret_cast<HPSTR>(&extra), 2) != 2) return 0;
            if (extra > formatChunk.cksize - sizeof(WAVEFORMATEX)) return 0;
        }
        format = static_cast<WAVEFORMATEX*>(platform::allocate(sizeof(WAVEFORMATEX) + extra));
        if (format == nullptr) return 0;
        std::memcpy(format, common, 16);
        format->cbSize = extra;
        if (mmioRead(file, reinterpret_cast<HPSTR>(format) + sizeof(WAVEFORMATEX), extra) != extra) {
            freeFormat();
            return 0;
        }
    }
    if (mmioAscend(file, &formatChunk, 0) != MMSYSERR_NOERROR) {
        freeFormat();
        return 0;
    }
    return 1;
}

int WaveFileReader::read(void* destination, DWORD count)
{
    MMIOINFO info;
    if (mmioGetInfo(file, &info, 0) != MMSYSERR_NOERROR) return -1;
    // With 100 bytes left, requests for 64 return 64, then 36, then 0; 0 means the data is used
    // up, -1 a failure.
    count = std::min(count, dataChunk.cksize);
    dataChunk.cksize -= count;
    char* out = static_cast<char*>(destination);
    DWORD done = 0;
    while (done < count) {
        if (info.pchNext == info.pchEndRead) {
            if (mmioAdvance(file, &info, MMIO_READ) != MMSYSERR_NOERROR) return -1;
            // Still nothing after an advance means the file ends before the size its data chunk
            // claims.
            if (info.pchNext == info.pchEndRead) return -1;
        }
        DWORD run = std::min<DWORD>(count - done, static_cast<DWORD>(info.pchEndRead - info.pchNext));
        std::memcpy(out + done, info.pchNext, run);
        info.pchNext += run;
        done += run;
    }
    // Hands the moved pchNext back to mmio, so the next read continues where this one ended.
    if (mmioSetInfo(file, &info, 0) != MMSYSERR_NOERROR) return -1;
    return static_cast<int>(count);
}
