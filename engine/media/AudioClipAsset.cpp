/*
 * Reads the format of a sound file through libsndfile and turns it into an `AudioClip`, without
 * decoding samples into memory. `loadAudioClip` checks the file and chooses a path: large files
 * are parsed straight from the stream, while small ones are read whole and looked up in a memo
 * first. Both paths end in `clipOf`, which has `readAudioInfo` open the stream through the
 * callbacks below. Failures come back as null or false with `error` set.
 */
#include "engine/media/AudioClipAsset.h"

#include <sndfile.h>

#include <fstream>
#include <sstream>

#include "engine/content/Content.h"
#include "engine/content/FileMemo.h"

namespace engine {

namespace {

// libsndfile reads through these from any seekable stream.
struct Source {
    // Held by reference, so the stream must outlive the sound handle that uses it.
    std::istream& in;
    sf_count_t size;
};

Source& sourceOf(void* user) {
    return *static_cast<Source*>(user);
}

sf_count_t sourceLength(void* user) {
    return sourceOf(user).size;
}

sf_count_t sourceTell(void* user) {
    std::istream& in = sourceOf(user).in;
    // A read that ran into the end leaves the stream in a failed state, in which `tellg` would
    // answer -1.
    in.clear();
    return sf_count_t(in.tellg());
}

sf_count_t sourceSeek(sf_count_t offset, int whence, void* user) {
    Source& s = sourceOf(user);
    // For a size of 1000, an offset of -10 from the end lands at 990.
    const sf_count_t base = whence == SEEK_CUR ? sourceTell(user) : whence == SEEK_END ? s.size : 0;
    s.in.clear();
    s.in.seekg(std::streamoff(base + offset));
    return sourceTell(user);
}

sf_count_t sourceRead(void* out, sf_count_t count, void* user) {
    std::istream& in = sourceOf(user).in;
    in.read(static_cast<char*>(out), std::streamsize(count));
    // At the end of the stream this is less than `count`, which is how libsndfile learns that the
    // data ran out.
    return sf_count_t(in.gcount());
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

// Opening a Vorbis stream builds all its codebooks, and every runtime loads the same few clips.
constexpr std::uint64_t kMemoBytes = 1u << 20;

FileMemo<AudioClip>& readClips() {
    static FileMemo<AudioClip> clips(std::size_t(16) << 20);
    return clips;
}

// Shared by both loading paths, so a clip gets the same name and path either way:
// "audio/shoot.wav" is named "shoot".
std::shared_ptr<const AudioClip> clipOf(const std::filesystem::path& file, std::istream& in,
                                        std::uint64_t size, std::string& error) {
    auto clip = std::make_shared<AudioClip>();
    if (!readAudioInfo(in, size, *clip, error)) return nullptr;
    clip->name = file.stem().string();
    clip->file = file;
    return clip;
}

}  // namespace

// `clip` is written only after all checks pass, so a failure leaves it unchanged. `source` and
// `io` live on this stack frame, which suffices because the handle is closed before the function
// returns.
bool readAudioInfo(std::istream& in, std::uint64_t size, AudioClip& clip, std::string& error) {
    Source source{in, sf_count_t(size)};
    SF_VIRTUAL_IO io{sourceLength, sourceSeek, sourceRead, noWrite, sourceTell};
    SF_INFO info{};
    SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &source);
    if (!sound) {
        // There is no handle to ask after a failed open, so the library's general error is read.
        // Trailing stops are cut because the text goes inside brackets.
        std::string why = sf_strerror(nullptr);
        while (!why.empty() && (why.back() == '.' || why.back() == ' ')) why.pop_back();
        error = "expected a WAV or Ogg Vorbis sound (" + why + ")";
        return false;
    }
    sf_close(sound);
    if (info.channels <= 0 || info.samplerate <= 0) {
        error = "expected a sound with at least 1 channel and a sample rate above 0";
        return false;
    }
    clip.channels = info.channels;
    clip.sampleRate = info.samplerate;
    clip.bitsPerSample = bitsOf(info.format);
    // A frame holds one sample for every channel, so stereo does not double the length: 22050
    // frames at 44100 Hz last 0.5 s.
    clip.length = double(info.frames) / double(info.samplerate);
    return true;
}

std::shared_ptr<const AudioClip> loadAudioClip(const std::filesystem::path& file,
                                               std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "no such audio file (expected a .wav or .ogg file)";
        return nullptr;
    }
    const std::uint64_t size = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || !in) {
        error = "cannot be read";
        return nullptr;
    }
    // A large file is read as a stream and not kept: its bytes would cost more to hold and
    // compare than its headers cost to read.
    if (size > kMemoBytes) return clipOf(file, in, size, error);
    std::string bytes(std::size_t(size), '\0');
    in.read(bytes.data(), std::streamsize(size));
    // Keeps only what was really read, in case the file shrank after its size was taken; the size
    // passed on below is this one.
    bytes.resize(std::size_t(in.gcount()));
    if (auto known = readClips().find(file, bytes)) return known;
    // The string stream holds its own copy, which leaves `bytes` free to be moved into the memo
    // afterwards.
    std::istringstream held(bytes);
    auto clip = clipOf(file, held, bytes.size(), error);
    // Failures are not kept, so a broken file is parsed again next time and sets `error` anew.
    if (clip) readClips().keep(file, std::move(bytes), clip);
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
