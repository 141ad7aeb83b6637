#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

/// Writes RGB bytes (rows from the top) as a PNG file, or as BMP when the name ends in ".bmp";
/// false with `error` set when the file cannot be written.
bool writePng(const std::filesystem::path& file, const std::vector<std::uint8_t>& rgb, int width,
              int height, std::string& error);

}  // namespace engine
