#pragma once
#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <string>

#include "engine/media/AudioClip.h"

namespace engine {

class Content;

/// Reads the clip facts of the sound in `in`, a stream of `size` bytes, through libsndfile;
/// false with `error` set (what was expected) when it is not a WAV or Ogg Vorbis sound.
bool readAudioInfo(std::istream& in, std::uint64_t size, AudioClip& clip, std::string& error);

/// Reads the clip in `file`; null with `error` set when it is missing or not a usable sound.
std::shared_ptr<const AudioClip> loadAudioClip(const std::filesystem::path& file,
                                               std::string& error);

/// Teaches `content` to load audio clips from ".wav" and ".ogg" (Ogg Vorbis) files.
void registerAudioAssets(Content& content);

}  // namespace engine
