#pragma once
#include <memory>
#include <optional>

#include <glm/vec2.hpp>

namespace engine {

/// Places boxes one at a time in a fixed-size sheet with stb_rect_pack's skyline packer,
/// keeping a pixel of space between boxes.
class RectPacker {
  public:
    RectPacker(int width, int height);
    ~RectPacker();
    RectPacker(const RectPacker&) = delete;
    RectPacker& operator=(const RectPacker&) = delete;

    /// Top-left corner for a `w` x `h` box; nothing when it no longer fits.
    std::optional<glm::ivec2> place(int w, int h);
    /// Empties the sheet.
    void clear();

  private:
    struct Sheet;
    std::unique_ptr<Sheet> sheet_;
};

}  // namespace engine
