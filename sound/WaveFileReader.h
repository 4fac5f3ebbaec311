// Reads a RIFF WAVE file through the multimedia file functions: the format
// record and the bytes of the "data" chunk.
#pragma once

#include "platform/Mmio.h"
#include "platform/WaveFormat.h"

class WaveFileReader {
public:
    WaveFileReader() = default;
    WaveFileReader(const WaveFileReader&) = delete;
    WaveFileReader& operator=(const WaveFileReader&) = delete;
    virtual ~WaveFileReader();

    // Opens the file, reads its format and finds its "data" chunk; 1, or 0 with
    // everything closed again.
    int open(const char* path);
    // Reads the "RIFF"/"WAVE" header and the "fmt " chunk into format; 1 or 0.
    int parse();
    // Copies up to count bytes of the data chunk; the bytes read, or -1.
    int read(void* destination, DWORD count);

    // 18 bytes plus cbSize extra bytes, which lie inside the "fmt " chunk (a PCM
    // format, or a 16-byte chunk, has cbSize 0); owned.
    WAVEFORMATEX* format = nullptr;
    HMMIO file = nullptr;
    // Its size counts the bytes not yet read.
    MMCKINFO dataChunk{};
    MMCKINFO riffChunk{};

private:
    void closeAll();
    void freeFormat();
};
