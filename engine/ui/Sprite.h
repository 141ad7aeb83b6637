#pragma once
#include <filesystem>
#include <string>

namespace engine {

/// A picture asset: { "asset": "sprites/crosshair" } names content/sprites/crosshair.png.
/// Only its size is read when content loads; whatever draws it reads the pixels from `file`.
struct Sprite {
    /// The file's name without folder or extension ("crosshair").
    std::string name;
    int width = 0;
    int height = 0;
    std::filesystem::path file;
};

}  // namespace engine
