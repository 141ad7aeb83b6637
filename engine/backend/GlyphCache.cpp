/*
 * Rasterises each glyph on first use and packs it into one single-channel texture, remembered by
 * pixel size and glyph index. Shaping goes straight to the font, and line metrics are kept per
 * size. When glyph() returns null the texture is full; clear() makes room, but invalidates every
 * glyph pointer and texture coordinate handed out before.
 */
#include "engine/backend/detail/GlyphCache.h"

#include <vector>

namespace engine {

GlyphCache::GlyphCache(Font& font) : font_(font), texture_(gl::makeTexture()) {
    glBindTexture(GL_TEXTURE_2D, texture_.id());
    const std::vector<std::uint8_t> empty(std::size_t(kSize) * kSize, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, empty.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Samples read as white with the coverage as alpha: a stored 255 gives (1, 1, 1, 1) and 0
    // gives (1, 1, 1, 0).
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
}

std::vector<ShapedGlyph> GlyphCache::shape(std::u32string_view text, int pixelSize) {
    return font_.shape(text, pixelSize);
}

LineMetrics GlyphCache::lineMetrics(int pixelSize) {
    if (auto it = metrics_.find(pixelSize); it != metrics_.end()) return it->second;
    return metrics_[pixelSize] = font_.lineMetrics(pixelSize);
}

const AtlasGlyph* GlyphCache::glyph(std::uint32_t glyph, int pixelSize) {
    const Key key{pixelSize, glyph};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    const GlyphBitmap bitmap = font_.renderGlyph(glyph, pixelSize);
    AtlasGlyph g;
    g.width = bitmap.width;
    g.height = bitmap.height;
    g.left = bitmap.left;
    g.top = bitmap.top;
    // A glyph without pixels, such as a space, takes no room but is still cached, so it does not
    // come back as null.
    if (bitmap.width > 0 && bitmap.height > 0) {
        const auto at = packer_.place(bitmap.width, bitmap.height);
        if (!at) return nullptr;
        glBindTexture(GL_TEXTURE_2D, texture_.id());
        // Rows are tightly packed. With GL's default alignment of 4, a bitmap 5 wide would be read
        // as 8 bytes per row.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, at->x, at->y, bitmap.width, bitmap.height, GL_RED,
                        GL_UNSIGNED_BYTE, bitmap.coverage.data());
        // The bitmap's first row is its top, so the top edge has the smaller v.
        g.uvTopLeft = glm::vec2(*at) / float(kSize);
        g.uvBottomRight = glm::vec2(*at + glm::ivec2(bitmap.width, bitmap.height)) / float(kSize);
    }
    return &(glyphs_[key] = g);
}

void GlyphCache::clear() {
    glyphs_.clear();
    packer_.clear();
    // Old pixels are wiped so that linear filtering at a new glyph's edge cannot pick them up.
    // Line metrics stay, as they do not depend on the texture.
    const std::vector<std::uint8_t> empty(std::size_t(kSize) * kSize, 0);
    glBindTexture(GL_TEXTURE_2D, texture_.id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSize, kSize, GL_RED, GL_UNSIGNED_BYTE, empty.data());
}

}  // namespace engine
