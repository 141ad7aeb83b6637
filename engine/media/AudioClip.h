#pragma once
#include <filesystem>
#include <string>

namespace engine {

/// A sound asset: { "asset": "audio/shoot" } names content/audio/shoot.wav. Only the WAV
/// header is read when content loads; whatever plays the clip reads the samples from `file`.
struct AudioClip {
    /// The file's name without folder or extension ("shoot").
    std::string name;
    std::filesystem::path file;
    /// Playing time at pitch 1, in seconds.
    double length = 0.0;
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
};

}  // namespace engine
