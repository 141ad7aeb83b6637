#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/ui/Sprite.h"

namespace engine {

class Content;

/// Reads the size of the picture in `file`; null with `error` set when it is missing or not
/// a readable image.
std::shared_ptr<const Sprite> loadSprite(const std::filesystem::path& file, std::string& error);

/// Teaches `content` to load sprites from ".png" files.
void registerSpriteAssets(Content& content);

}  // namespace engine
