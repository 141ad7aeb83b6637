/*
 * Writes packed 8-bit RGB pixels through stb_image_write, as BMP when the extension is exactly
 * ".bmp" and as PNG otherwise.
 */
#include "engine/backend/detail/Png.h"

#include <stb_image_write.h>

namespace engine {

bool writePng(const std::filesystem::path& file, const std::vector<std::uint8_t>& rgb, int width,
              int height, std::string& error) {
    // stb gets only a pointer, so the length is checked here: 4 x 2 pixels need 24 bytes.
    if (width <= 0 || height <= 0 || rgb.size() != std::size_t(width) * std::size_t(height) * 3) {
        error = "a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                " needs " + std::to_string(std::size_t(width) * std::size_t(height) * 3) +
                " bytes, got " + std::to_string(rgb.size());
        return false;
    }
    // An uncompressed picture is many times quicker to write, for series of frames.
    const bool bmp = file.extension() == ".bmp";
    // Both writers return 0 on failure; PNG also takes the row stride in bytes.
    if (!(bmp ? stbi_write_bmp(file.c_str(), width, height, 3, rgb.data())
              : stbi_write_png(file.c_str(), width, height, 3, rgb.data(), width * 3))) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace engine
