/*
 * Finds places for rectangles on a sheet of fixed size, one at a time, with stb_rect_pack; clear()
 * makes the whole sheet free again.
 */
#include "engine/backend/detail/RectPacker.h"

#include <stb_rect_pack.h>

#include <vector>

namespace engine {

struct RectPacker::Sheet {
    int width, height;
    stbrp_context context{};
    std::vector<stbrp_node> nodes;
};

RectPacker::RectPacker(int width, int height) : sheet_(new Sheet{width, height}) {
    // One node a column lets the skyline keep every step it makes.
    sheet_->nodes.resize(std::size_t(width > 0 ? width : 1));
    clear();
}

RectPacker::~RectPacker() = default;

void RectPacker::clear() {
    stbrp_init_target(&sheet_->context, sheet_->width, sheet_->height, sheet_->nodes.data(),
                      int(sheet_->nodes.size()));
}

std::optional<glm::ivec2> RectPacker::place(int w, int h) {
    if (w < 0 || h < 0 || w + 1 > sheet_->width || h + 1 > sheet_->height) return std::nullopt;
    stbrp_rect r{};
    // One spare column and row keep neighbours apart: 10 x 10 takes up 11 x 11, and a sheet 64
    // wide accepts w up to 63.
    r.w = w + 1;
    r.h = h + 1;
    if (!stbrp_pack_rects(&sheet_->context, &r, 1) || !r.was_packed) return std::nullopt;
    return glm::ivec2(r.x, r.y);
}

}  // namespace engine
