#pragma once
#include <filesystem>
#include <string>

namespace engine {

/// A sound asset: { "asset": "audio/shoot" } names content/audio/shoot.wav or shoot.ogg (Ogg
/// Vorbis). Only the file's format is read when content loads; whatever plays the clip reads
/// the samples from `file`.
struct AudioClip {
    /// The file's name without folder or extension ("shoot").
    std::string name;
    std::filesystem::path file;
    /// Playing time at pitch 1, in seconds.
    double length = 0.0;
    int channels = 0;
    int sampleRate = 0;
    /// Bits a sample for uncompressed formats; 0 for compressed ones (Vorbis).
    int bitsPerSample = 0;
};

}  // namespace engine
