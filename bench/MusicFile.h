// A generated stereo music file, Ogg Vorbis encoded, in a temporary directory
// of its own that goes with the object: what the sound benchmarks stream.
#pragma once

#include "tests/support/OggFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace bench {

struct MusicFile {
    std::string directory;
    std::string path;
    std::string bytes;  // the encoded file

    MusicFile(int rate, int seconds, unsigned seed)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "dresmul-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        directory = pattern;
        path = directory + "/music.ogg";
        bytes = testsupport::ogg::encode(testsupport::ogg::music(rate, 2, rate * seconds, seed), 2, rate, 0.4f);
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ~MusicFile()
    {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    MusicFile(const MusicFile&) = delete;
    MusicFile& operator=(const MusicFile&) = delete;
};

}  // namespace bench
