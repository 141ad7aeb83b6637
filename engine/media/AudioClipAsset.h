#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/media/AudioClip.h"

namespace engine {

class Content;

/// Audio files larger than this are not read; the game's own hold some 20 KiB.
inline constexpr std::size_t kMaxAudioFileBytes = 32u << 20;

/// Reads the clip facts of the sound file held in `bytes`: an Ogg Vorbis file from its headers
/// and its last page, without setting up a decoder; any other through libsndfile. False with
/// `error` set (what was expected) when it is not a WAV or Ogg Vorbis sound.
bool readAudioInfo(std::string_view bytes, AudioClip& clip, std::string& error);

/// Reads the clip in `file`; null with `error` set when it is missing or not a usable sound.
std::shared_ptr<const AudioClip> loadAudioClip(const std::filesystem::path& file,
                                               std::string& error);

/// Teaches `content` to load audio clips from ".wav" and ".ogg" (Ogg Vorbis) files.
void registerAudioAssets(Content& content);

}  // namespace engine
