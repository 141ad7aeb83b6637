#include "engine/media/AudioClipAsset.h"

#include <fstream>

#include "engine/content/Content.h"

namespace engine {

namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;

std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t le16(const unsigned char* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}

bool readAt(std::istream& in, std::uint64_t at, unsigned char* out, std::size_t n) {
    in.clear();
    in.seekg(std::streamoff(at));
    in.read(reinterpret_cast<char*>(out), std::streamsize(n));
    return std::size_t(in.gcount()) == n;
}

bool fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

}  // namespace

bool readWavHeader(std::istream& in, std::uint64_t size, AudioClip& clip, std::string& error) {
    unsigned char riff[12];
    if (size < 12 || !readAt(in, 0, riff, 12))
        return fail(error, "truncated WAV file: expected a 12-byte RIFF header");
    if (std::string_view(reinterpret_cast<char*>(riff), 4) != "RIFF")
        return fail(error, "not a WAV file: expected \"RIFF\" at the start");
    if (std::string_view(reinterpret_cast<char*>(riff + 8), 4) != "WAVE")
        return fail(error, "not a WAV file: expected \"WAVE\" after the RIFF header");

    bool haveFormat = false, haveData = false;
    std::uint16_t format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    std::uint64_t dataBytes = 0;
    for (std::uint64_t at = 12; at + 8 <= size;) {
        unsigned char head[8];
        if (!readAt(in, at, head, 8)) break;
        const std::string_view id(reinterpret_cast<char*>(head), 4);
        const std::uint64_t bytes = le32(head + 4);
        const std::uint64_t body = at + 8;
        const std::uint64_t present = size - body;
        if (id == "fmt ") {
            unsigned char f[26] = {};
            if (bytes < 16)
                return fail(error, "bad WAV file: expected a fmt chunk of 16 bytes or more");
            if (bytes > present || !readAt(in, body, f, bytes >= 26 ? 26 : 16))
                return fail(error, "truncated WAV file: the fmt chunk is cut off");
            format = le16(f);
            channels = le16(f + 2);
            rate = le32(f + 4);
            bits = le16(f + 14);
            if (format == kExtensible && bytes >= 26) format = le16(f + 24);
            haveFormat = true;
        } else if (id == "data") {
            if (bytes > present)
                return fail(error, "truncated WAV file: expected " + std::to_string(bytes) +
                                       " bytes of samples, found " + std::to_string(present));
            dataBytes = bytes;
            haveData = true;
        }
        at = body + bytes + (bytes & 1);
    }
    if (!haveFormat) return fail(error, "bad WAV file: expected a \"fmt \" chunk");
    if (!haveData) return fail(error, "bad WAV file: expected a \"data\" chunk");
    if (format != kPcm && format != kFloat)
        return fail(error, "unsupported WAV sample format " + std::to_string(format) +
                               ": expected PCM (1) or IEEE float (3)");
    if (channels == 0) return fail(error, "bad WAV file: expected at least 1 channel");
    if (rate == 0) return fail(error, "bad WAV file: expected a sample rate above 0");
    if (bits == 0 || bits % 8 != 0 || bits > 64)
        return fail(error, "bad WAV file: expected 8, 16, 24, 32 or 64 bits per sample, found " +
                               std::to_string(bits));

    const std::uint64_t frameBytes = std::uint64_t(channels) * (bits / 8);
    clip.channels = channels;
    clip.sampleRate = int(rate);
    clip.bitsPerSample = bits;
    clip.length = double(dataBytes / frameBytes) / double(rate);
    return true;
}

std::shared_ptr<const AudioClip> loadAudioClip(const std::filesystem::path& file,
                                               std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "no such audio file (expected a .wav file)";
        return nullptr;
    }
    const std::uint64_t size = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || !in) {
        error = "cannot be read";
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    if (!readWavHeader(in, size, *clip, error)) return nullptr;
    clip->name = file.stem().string();
    clip->file = file;
    return clip;
}

void registerAudioAssets(Content& content) {
    content.registerAssetKind(typeid(AudioClip), ".wav",
                              [](const std::filesystem::path& file, std::string& error) {
                                  return std::shared_ptr<const void>(loadAudioClip(file, error));
                              });
}

}  // namespace engine
