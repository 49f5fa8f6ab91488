/*
 * Compresses one channel of samples to Ogg Vorbis in memory and then writes the result to disk in
 * one go. Samples pass through the encoder in blocks, come out as packets, are gathered into Ogg
 * pages and end up in one byte string. The order is fixed: headers, then samples, then an end
 * marker that releases the last page. The output file is opened only after encoding, so an encoder
 * that refuses its settings leaves an existing file untouched.
 */
#include "tools/assetgen/OggWriter.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace quorvane::assetgen {
namespace {

// Fixed rather than random, so the same samples give the same bytes.
constexpr int kSerial = 0x51564E31;  // "QVN1"
constexpr int kBlock = 1024;

// Owns the encoder's structures for one file.
class Encoder {
public:
    explicit Encoder(int rate) {
        vorbis_info_init(&m_info);
        // One channel at variable bit rate, quality 0.4 on a scale that tops out at 1.
        if (vorbis_encode_init_vbr(&m_info, 1, rate, 0.4f) != 0) {
            // The destructor does not run when a constructor throws, so this is released by hand.
            vorbis_info_clear(&m_info);
            throw std::runtime_error("the Vorbis encoder refused its settings");
        }
        vorbis_comment_init(&m_comment);
        vorbis_comment_add_tag(&m_comment, "ENCODER", "quorvane-assetgen");
        vorbis_analysis_init(&m_dsp, &m_info);
        vorbis_block_init(&m_dsp, &m_block);
        ogg_stream_init(&m_stream, kSerial);
    }
    // Releases in reverse order of setup, because the block and the analysis state refer to the
    // structures set up before them.
    ~Encoder() {
        ogg_stream_clear(&m_stream);
        vorbis_block_clear(&m_block);
        vorbis_dsp_clear(&m_dsp);
        vorbis_comment_clear(&m_comment);
        vorbis_info_clear(&m_info);
    }
    // The C structures own memory through raw pointers, so a copy would free it twice.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // Meant for one call per Encoder: it ends the stream, and m_bytes keeps growing.
    std::string Encode(const std::vector<float>& samples) {
        ogg_packet header, comments, codebooks;
        vorbis_analysis_headerout(&m_dsp, &m_comment, &header, &comments, &codebooks);
        ogg_stream_packetin(&m_stream, &header);
        ogg_stream_packetin(&m_stream, &comments);
        ogg_stream_packetin(&m_stream, &codebooks);
        ogg_page page;
        // the headers end on a page of their own, as the format asks
        while (ogg_stream_flush(&m_stream, &page) != 0)
            Append(page);
        // 2500 samples go in as 1024, 1024 and 452; an empty list still gives headers and an end
        // marker.
        for (size_t at = 0; at < samples.size(); at += kBlock) {
            const int count = static_cast<int>(std::min<size_t>(kBlock, samples.size() - at));
            float** buffer = vorbis_analysis_buffer(&m_dsp, count);
            std::copy_n(samples.begin() + at, count, buffer[0]);
            vorbis_analysis_wrote(&m_dsp, count);
            Drain();
        }
        vorbis_analysis_wrote(&m_dsp, 0);  // end of stream
        Drain();
        return m_bytes;
    }

private:
    void Append(const ogg_page& page) {
        m_bytes.append(reinterpret_cast<const char*>(page.header), page.header_len);
        m_bytes.append(reinterpret_cast<const char*>(page.body), page.body_len);
    }
    void Drain() {
        // One write may complete no block or several, so this takes whatever is ready.
        while (vorbis_analysis_blockout(&m_dsp, &m_block) == 1) {
            // No packet is taken here because the bitrate calls below hand them out.
            vorbis_analysis(&m_block, nullptr);
            vorbis_bitrate_addblock(&m_block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&m_dsp, &packet) == 1) {
                ogg_stream_packetin(&m_stream, &packet);
                ogg_page page;
                // Gives out only pages that are full enough; the rest waits for later packets.
                while (ogg_stream_pageout(&m_stream, &page) != 0) {
                    Append(page);
                    if (ogg_page_eos(&page))
                        break;
                }
            }
        }
        ogg_page page;
        // Set once the last packet has gone in, when the partly filled page must be forced out.
        if (m_stream.e_o_s) {
            while (ogg_stream_flush(&m_stream, &page) != 0)
                Append(page);
        }
    }

    vorbis_info m_info{};
    vorbis_comment m_comment{};
    vorbis_dsp_state m_dsp{};
    vorbis_block m_block{};
    ogg_stream_state m_stream{};
    std::string m_bytes;
};

}  // namespace

void WriteOggVorbis(const std::filesystem::path& path, const Pcm& pcm) {
    Encoder encoder(pcm.rate);
    const std::string bytes = encoder.Encode(pcm.samples);
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open shows up here too, because the write leaves the stream in its failed state.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

}  // namespace quorvane::assetgen
