#pragma once
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

/// Places boxes in a fixed-size sheet row by row ("shelves"), with a pixel of space between.
class ShelfPacker {
  public:
    ShelfPacker(int width, int height) : width_(width), height_(height) {}

    /// Top-left corner for a `w` x `h` box; nothing when it no longer fits.
    std::optional<glm::ivec2> place(int w, int h);
    /// Empties the sheet.
    void clear() { shelves_.clear(); }

  private:
    struct Shelf {
        int y, height, used;
    };
    int width_, height_;
    std::vector<Shelf> shelves_;
};

}  // namespace engine
