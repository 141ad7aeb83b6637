#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/ui/Sprite.h"

namespace engine {

/// Picture files larger than this are not read; the game's own hold some 30 KiB.
inline constexpr std::size_t kMaxPictureFileBytes = 16u << 20;

class Content;

/// Reads the size of the picture in `file`; null with `error` set when it is missing or not
/// a readable image.
std::shared_ptr<const Sprite> loadSprite(const std::filesystem::path& file, std::string& error);

/// Teaches `content` to load sprites from ".png" files.
void registerSpriteAssets(Content& content);

}  // namespace engine
