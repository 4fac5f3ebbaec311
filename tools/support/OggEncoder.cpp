/*
 * Encodes PCM in memory by passing it through libvorbis and libogg: samples become analysis
 * blocks, blocks become packets, and packets become pages appended to the result string. The three
 * header packets go first, then the audio in chunks, then an end mark that releases what the
 * encoder still holds. The library states are set up in order of dependence and cleared in
 * reverse.
 */
#include "tools/support/OggEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace toolsupport {

std::string encodeOggVorbis(const std::vector<std::int16_t>& pcm, int channels, int rate, float quality, int serial)
{
    std::string out;
    if (channels <= 0 || rate <= 0) return out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);

    auto writePage = [&out](const ogg_page& page) {
        out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushing forces the headers out even if the page is not full, so the audio starts on a fresh
    // page as Vorbis in Ogg requires.
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) writePage(page);

    // Takes out everything the encoder has ready. It runs after every write, since one chunk may
    // complete several blocks or none.
    auto drain = [&]() {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) writePage(page);
            }
        }
    };
    // A frame is one sample per channel; an incomplete last frame is dropped, so 5 stereo values
    // give 2 frames.
    const size_t frames = pcm.size() / static_cast<size_t>(channels);
    const size_t chunk = 4096;
    for (size_t done = 0; done < frames; done += chunk) {
        const size_t n = std::min(chunk, frames - done);
        float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
        for (size_t i = 0; i < n; ++i) {
            for (int c = 0; c < channels; ++c) {
                // Splits the channels and scales to -1.0 up to just under 1.0: 16384 becomes 0.5.
                buffer[c][i] = pcm[(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] / 32768.0f;
            }
        }
        vorbis_analysis_wrote(&vd, static_cast<int>(n));
        drain();
    }
    // Writing zero samples marks the end of the stream.
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &page) != 0) writePage(page);

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace toolsupport
