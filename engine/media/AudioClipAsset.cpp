#include "engine/media/AudioClipAsset.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "engine/content/Content.h"
#include "engine/content/FileMemo.h"
#include "engine/core/FileRead.h"
#include "engine/media/detail/OggVorbisInfo.h"

namespace engine {

namespace {

// libsndfile reads the bytes of a file already in memory through these.
struct Source {
    std::string_view bytes;
    sf_count_t at = 0;
};

Source& sourceOf(void* user) {
    return *static_cast<Source*>(user);
}

sf_count_t sourceLength(void* user) {
    return sf_count_t(sourceOf(user).bytes.size());
}

sf_count_t sourceTell(void* user) {
    return sourceOf(user).at;
}

sf_count_t sourceSeek(sf_count_t offset, int whence, void* user) {
    Source& s = sourceOf(user);
    const sf_count_t base = whence == SEEK_CUR ? s.at : whence == SEEK_END ? sourceLength(user) : 0;
    s.at = std::clamp<sf_count_t>(base + offset, 0, sourceLength(user));
    return s.at;
}

sf_count_t sourceRead(void* out, sf_count_t count, void* user) {
    Source& s = sourceOf(user);
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, sourceLength(user) - s.at);
    if (n > 0) std::memcpy(out, s.bytes.data() + s.at, std::size_t(n));
    s.at += n;
    return n;
}

sf_count_t noWrite(const void*, sf_count_t, void*) {
    return 0;
}

// Bits a sample of an uncompressed format; 0 for compressed ones such as Vorbis.
int bitsOf(int format) {
    // The mask removes the container and byte order, leaving the encoding: a WAV file with 16-bit
    // PCM gives 16.
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
            return 8;
        case SF_FORMAT_PCM_16:
            return 16;
        case SF_FORMAT_PCM_24:
            return 24;
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:
            return 32;
        case SF_FORMAT_DOUBLE:
            return 64;
        default:
            return 0;
    }
}

// Every runtime loads the same few clips; a large file's bytes would cost more to hold and
// compare than its headers cost to read.
constexpr std::uint64_t kMemoBytes = 1u << 20;

FileMemo<AudioClip>& readClips() {
    static FileMemo<AudioClip> clips(std::size_t(16) << 20);
    return clips;
}

const std::string kExpected = "expected a WAV or Ogg Vorbis sound";

/// An Ogg file's facts from its headers and last page: the shipped clips are Ogg Vorbis, and
/// opening them as libsndfile does would build a whole decoder for each.
bool readOggInfo(std::string_view bytes, AudioClip& clip, std::string& error) {
    OggVorbisFacts facts;
    std::string why;
    if (!readOggVorbisFacts(bytes, facts, why)) {
        error = kExpected + " (" + why + ")";
        return false;
    }
    clip.channels = facts.channels;
    clip.sampleRate = int(facts.sampleRate);
    clip.bitsPerSample = 0;
    clip.length = facts.sampleRate > 0 ? double(facts.frames) / double(facts.sampleRate) : 0.0;
    return true;
}

bool readSndfileInfo(std::string_view bytes, AudioClip& clip, std::string& error) {
    Source source{bytes};
    SF_VIRTUAL_IO io{sourceLength, sourceSeek, sourceRead, noWrite, sourceTell};
    SF_INFO info{};
    SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &source);
    if (!sound) {
        std::string why = sf_strerror(nullptr);
        while (!why.empty() && (why.back() == '.' || why.back() == ' ')) why.pop_back();
        error = kExpected + " (" + why + ")";
        return false;
    }
    sf_close(sound);
    clip.channels = info.channels;
    clip.sampleRate = info.samplerate;
    clip.bitsPerSample = bitsOf(info.format);
    clip.length = info.samplerate > 0 ? double(info.frames) / double(info.samplerate) : 0.0;
    return true;
}

std::uint32_t littleEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | std::uint8_t(bytes[at + std::size_t(i)]);
    return v;
}

// What a WAV file's data chunk claims to hold, when it has one. A player sets aside room for
// the claim before it reads: a claim of gigabytes in a small broken file must not reach it.
std::optional<std::uint32_t> wavDataClaim(std::string_view bytes) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        return std::nullopt;
    for (std::uint64_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = littleEndian32(bytes, std::size_t(at) + 4);
        if (bytes.substr(std::size_t(at), 4) == "data") return size;
        at += 8 + std::uint64_t(size) + (size & 1u);
    }
    return std::nullopt;
}

}  // namespace

bool readAudioInfo(std::string_view bytes, AudioClip& clip, std::string& error) {
    if (const auto claim = wavDataClaim(bytes); claim && *claim > kMaxAudioFileBytes) {
        error = "expected a WAV sound whose data chunk claims at most " +
                std::to_string(kMaxAudioFileBytes >> 20) + " MiB (it claims " +
                std::to_string(*claim) + " bytes)";
        return false;
    }
    if (!(looksLikeOgg(bytes) ? readOggInfo(bytes, clip, error)
                              : readSndfileInfo(bytes, clip, error)))
        return false;
    if (clip.channels <= 0 || clip.sampleRate <= 0) {
        error = "expected a sound with at least 1 channel and a sample rate above 0";
        return false;
    }
    return true;
}

std::shared_ptr<const AudioClip> loadAudioClip(const std::filesystem::path& file,
                                               std::string& error) {
    FileRead read = readRegularFile(file, kMaxAudioFileBytes);
    if (read.problem == FileReadProblem::Missing) {
        error = "no such audio file (expected a .wav or .ogg file)";
        return nullptr;
    }
    if (!read) {
        error = read.why + (read.problem == FileReadProblem::TooLarge
                                ? ", more than any sound of the game needs"
                                : "");
        return nullptr;
    }
    std::string& bytes = read.bytes;
    if (auto known = readClips().find(file, bytes)) return known;
    auto clip = std::make_shared<AudioClip>();
    if (!readAudioInfo(bytes, *clip, error)) return nullptr;
    clip->name = file.stem().string();
    clip->file = file;
    if (bytes.size() <= kMemoBytes) readClips().keep(file, std::move(bytes), clip);
    return clip;
}

void registerAudioAssets(Content& content) {
    content.registerAssetKind(typeid(AudioClip), std::vector<std::string>{".wav", ".ogg"},
                              [](const std::filesystem::path& file, std::string& error) {
                                  // The conversion to a `void` pointer keeps the original deleter,
                                  // so the clip is still destroyed as an `AudioClip`.
                                  return std::shared_ptr<const void>(loadAudioClip(file, error));
                              });
}

}  // namespace engine
