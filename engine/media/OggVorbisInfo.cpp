#include "engine/media/detail/OggVorbisInfo.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <cstring>
#include <vector>

namespace engine {

namespace {

/// The libogg and libvorbis states of one reading, released whatever way it ends. Only the
/// header packets are parsed: no decoder (its tables cost far more) is ever set up.
class OggReading {
  public:
    explicit OggReading(std::string_view bytes) {
        ogg_sync_init(&sync_);
        vorbis_info_init(&info_);
        vorbis_comment_init(&comment_);
        char* into = ogg_sync_buffer(&sync_, long(bytes.size()));
        if (into && !bytes.empty()) std::memcpy(into, bytes.data(), bytes.size());
        if (into) ogg_sync_wrote(&sync_, long(bytes.size()));
    }
    ~OggReading() {
        if (streamOpen_) ogg_stream_clear(&stream_);
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
        ogg_sync_clear(&sync_);
    }
    OggReading(const OggReading&) = delete;
    OggReading& operator=(const OggReading&) = delete;

    /// The next whole page of the file (of any stream); false at its end.
    bool nextPage(ogg_page& page) {
        for (;;) {
            const int got = ogg_sync_pageout(&sync_, &page);
            if (got == 1) return true;
            if (got == 0) return false;  // only a partial page is left
            // got < 0: bytes skipped to the next page boundary
        }
    }
    /// The next page of the first stream, fed to its packet reader; false at the file's end.
    bool nextStreamPage(ogg_page& page) {
        while (nextPage(page)) {
            if (!streamOpen_) {
                ogg_stream_init(&stream_, ogg_page_serialno(&page));
                streamOpen_ = true;
            } else if (ogg_page_serialno(&page) != stream_.serialno) {
                interleaved_ = true;  // Vorbis allows no other stream before its end
                return false;
            }
            if (ogg_stream_pagein(&stream_, &page) != 0) return false;
            return true;
        }
        return false;
    }
    /// 1 with a packet, 0 when the pages read so far hold no more, -1 at a hole.
    int packet(ogg_packet& p) { return ogg_stream_packetout(&stream_, &p); }

    vorbis_info& info() { return info_; }
    vorbis_comment& comment() { return comment_; }
    long serial() const { return stream_.serialno; }
    /// Whether a page of another stream came before the first stream's end.
    bool interleaved() const { return interleaved_; }

  private:
    ogg_sync_state sync_{};
    ogg_stream_state stream_{};
    bool streamOpen_ = false;
    bool interleaved_ = false;
    vorbis_info info_{};
    vorbis_comment comment_{};
};

/// The three header packets: identification (on a first page of its own), comment, setup.
bool readHeaders(OggReading& r, std::string& error) {
    ogg_page page;
    ogg_packet p;
    if (!r.nextStreamPage(page) || r.packet(p) != 1) {
        error = "no Ogg page";
        return false;
    }
    if (!p.b_o_s || vorbis_synthesis_headerin(&r.info(), &r.comment(), &p) < 0) {
        error = "an Ogg stream that is not Vorbis";
        return false;
    }
    if (r.packet(p) != 0) {
        error = "extra packets on the first Ogg page";
        return false;
    }
    for (int read = 0; read < 2;) {
        const int got = r.packet(p);
        if (got < 0 || (got == 0 && !r.nextStreamPage(page))) {
            error = got < 0 ? "a hole in the Vorbis headers" : "the Vorbis headers are cut short";
            return false;
        }
        if (got == 0) continue;
        if (vorbis_synthesis_headerin(&r.info(), &r.comment(), &p) < 0) {
            error = "a broken Vorbis header";
            return false;
        }
        ++read;
    }
    while (r.packet(p) == 1) {
    }  // packets after the setup header on its page are no audio
    return true;
}

/// The granule position at which the stream's first audio page starts: that page's granule
/// less what its packets decode to (blocks are half lapped, and the first gives nothing).
/// 0 when the page cannot tell, as for a one-page stream that ends before it is full.
std::int64_t startOffset(OggReading& r, ogg_page& page, bool& more) {
    more = r.nextStreamPage(page);
    if (!more) return 0;
    std::vector<ogg_packet> packets;
    ogg_packet p;
    while (r.packet(p) == 1) packets.push_back(p);
    if (packets.empty()) return 0;
    long last = -1;
    std::int64_t duration = 0;
    for (ogg_packet& each : packets) {
        const long block = vorbis_packet_blocksize(&r.info(), &each);
        if (block < 0) continue;
        if (last != -1) duration += (last + block) >> 2;
        last = block;
    }
    const ogg_packet& end = packets.back();
    if (end.granulepos < 0 || end.granulepos < duration) return 0;
    if (end.e_o_s && end.granulepos <= duration) return 0;
    return end.granulepos - duration;
}

}  // namespace

bool looksLikeOgg(std::string_view bytes) {
    return bytes.substr(0, 4) == "OggS";
}

bool readOggVorbisFacts(std::string_view bytes, OggVorbisFacts& facts, std::string& error) {
    OggReading r(bytes);
    const auto interleaved = [&] {
        error = "another Ogg stream inside the Vorbis one";
        return false;
    };
    if (!readHeaders(r, error)) return r.interleaved() ? interleaved() : false;
    ogg_page page;
    bool more = false;
    const std::int64_t start = startOffset(r, page, more);
    if (r.interleaved()) return interleaved();
    std::int64_t end = -1;
    bool ended = more && ogg_page_eos(&page);
    if (more && ogg_page_granulepos(&page) >= 0) end = ogg_page_granulepos(&page);
    while (more && r.nextPage(page)) {
        if (ogg_page_serialno(&page) != r.serial()) {
            // Streams may follow one another (a chain), but Vorbis allows none in between.
            if (ended) break;
            return interleaved();
        }
        if (ogg_page_granulepos(&page) >= 0) end = ogg_page_granulepos(&page);
        ended = ended || ogg_page_eos(&page);
    }
    if (end < 0 || end < start) {
        error = end < 0 ? "no Vorbis audio page" : "the last page ends before the first begins";
        return false;
    }
    facts.channels = r.info().channels;
    facts.sampleRate = r.info().rate;
    facts.frames = end - start;
    return true;
}

}  // namespace engine
