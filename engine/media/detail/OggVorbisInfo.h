#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

/// What the headers and the last page of an Ogg Vorbis stream tell, without a decoder.
struct OggVorbisFacts {
    int channels = 0;
    long sampleRate = 0;
    /// Samples a channel: the last granule position less the stream's start offset.
    std::int64_t frames = 0;
};

/// Whether `bytes` start like an Ogg file ("OggS").
bool looksLikeOgg(std::string_view bytes);

/// Reads the facts of the first Vorbis stream in `bytes` from its three header packets, its
/// first audio page (the start offset) and its last page with a granule position, as a player
/// seeking through the file counts them; false with `error` set (what was wrong) otherwise.
bool readOggVorbisFacts(std::string_view bytes, OggVorbisFacts& facts, std::string& error);

}  // namespace engine
