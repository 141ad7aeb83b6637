/*
 * Keeps rendered glyphs in one square texture, so that text can be drawn without rendering a glyph
 * again. `glyph` looks up a pixel size and glyph index; on a miss it renders through the Font,
 * asks the packer for a place and uploads the coverage there. When there is no place left it
 * returns null, and `clear` empties the table, the packer and the texture together. Line metrics
 * are kept per size and survive a clear.
 */
#include "engine/backend/detail/GlyphCache.h"

#include <vector>

namespace engine {

namespace {

// Coverage reads as alpha over white. The desktop keeps one byte a texel and says so with a
// swizzle; OpenGL ES has no swizzle, so there a texel is luminance (white) and alpha.
#ifdef __EMSCRIPTEN__
constexpr GLenum kFormat = GL_LUMINANCE_ALPHA;
constexpr GLint kInternalFormat = GL_LUMINANCE_ALPHA;

// Coverage {0, 128} becomes {255, 0, 255, 128}.
std::vector<std::uint8_t> texels(const std::uint8_t* coverage, std::size_t count) {
    std::vector<std::uint8_t> out(count * 2, 255);
    for (std::size_t i = 0; i < count; ++i) out[i * 2 + 1] = coverage[i];
    return out;
}
#else
constexpr GLenum kFormat = GL_RED;
constexpr GLint kInternalFormat = GL_R8;

std::vector<std::uint8_t> texels(const std::uint8_t* coverage, std::size_t count) {
    return {coverage, coverage + count};
}
#endif

}  // namespace

GlyphCache::GlyphCache(Font& font) : font_(font), texture_(gl::makeTexture()) {
    glBindTexture(GL_TEXTURE_2D, texture_.id());
    // Starts clear because linear filtering at a glyph's edge also reads the texels beside it.
    const std::vector<std::uint8_t> none(std::size_t(kSize) * kSize, 0);
    const std::vector<std::uint8_t> empty = texels(none.data(), none.size());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, kInternalFormat, kSize, kSize, 0, kFormat, GL_UNSIGNED_BYTE,
                 empty.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
#ifndef __EMSCRIPTEN__
    // Red is read as alpha, and the colour channels as 1.
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
#endif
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
    // A blank glyph, such as a space, takes no room in the texture but is still stored, so it is
    // not rendered again.
    if (bitmap.width > 0 && bitmap.height > 0) {
        const auto at = packer_.place(bitmap.width, bitmap.height);
        // Nothing is stored on this path, so the same request can succeed after `clear`.
        if (!at) return nullptr;
        glBindTexture(GL_TEXTURE_2D, texture_.id());
        // Rows are packed without padding. At GL's default alignment of 4, one-byte rows 5 texels
        // wide would be read 8 bytes apart.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const std::vector<std::uint8_t> data =
            texels(bitmap.coverage.data(), std::size_t(bitmap.width) * bitmap.height);
        glTexSubImage2D(GL_TEXTURE_2D, 0, at->x, at->y, bitmap.width, bitmap.height, kFormat,
                        GL_UNSIGNED_BYTE, data.data());
        // The bitmap's top row is uploaded first, so the top has the smaller v. In a texture of
        // 1024, a glyph 16 wide at x 256 would span u from 0.25 to 0.265625.
        g.uvTopLeft = glm::vec2(*at) / float(kSize);
        g.uvBottomRight = glm::vec2(*at + glm::ivec2(bitmap.width, bitmap.height)) / float(kSize);
    }
    return &(glyphs_[key] = g);
}

// Pointers from `glyph` and texture coordinates taken earlier are void afterwards, so quads that
// use them must be drawn before. The texels are zeroed too, or remains of old glyphs would show at
// the edges of new ones.
void GlyphCache::clear() {
    glyphs_.clear();
    packer_.clear();
    const std::vector<std::uint8_t> none(std::size_t(kSize) * kSize, 0);
    const std::vector<std::uint8_t> empty = texels(none.data(), none.size());
    glBindTexture(GL_TEXTURE_2D, texture_.id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSize, kSize, kFormat, GL_UNSIGNED_BYTE, empty.data());
}

}  // namespace engine
