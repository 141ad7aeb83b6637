#include "engine/backend/detail/ShelfPacker.h"

namespace engine {

std::optional<glm::ivec2> ShelfPacker::place(int w, int h) {
    const int pw = w + 1, ph = h + 1;
    if (pw > width_ || ph > height_) return std::nullopt;
    // The lowest shelf that is tall enough and not much taller, so small glyphs do not waste
    // the rows of big ones.
    Shelf* best = nullptr;
    for (Shelf& s : shelves_)
        if (s.height >= ph && s.height <= ph * 3 / 2 + 2 && s.used + pw <= width_ &&
            (!best || s.height < best->height))
            best = &s;
    if (!best) {
        const int y = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
        if (y + ph > height_) return std::nullopt;
        shelves_.push_back({y, ph, 0});
        best = &shelves_.back();
    }
    const glm::ivec2 at(best->used, best->y);
    best->used += pw;
    return at;
}

}  // namespace engine
