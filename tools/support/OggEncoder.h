// Ogg Vorbis output for the tools: interleaved 16-bit PCM encoded with
// libvorbisenc into one logical stream. The result depends only on the samples
// and the settings, so the same input gives the same bytes on every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace toolsupport {

// quality as for vorbis_encode_init_vbr (-0.1 to 1.0). Empty on failure.
std::string encodeOggVorbis(const std::vector<std::int16_t>& pcm, int channels, int rate, float quality,
                            int serial = 0x5EED);

}  // namespace toolsupport
