#pragma once
#include <cstdint>
#include <map>
#include <utility>

#include "engine/backend/detail/Font.h"
#include "engine/backend/detail/Gl.h"
#include "engine/backend/detail/RectPacker.h"

namespace engine {

/// A glyph in the atlas texture: its texture corners (v grows downwards) and placement.
struct AtlasGlyph {
    glm::vec2 uvTopLeft{0.f};
    glm::vec2 uvBottomRight{0.f};
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
};

/// Glyphs of one font rasterised on demand into a single-channel atlas texture that samples as
/// white with the glyph's coverage as alpha; advances and line metrics are remembered too.
class GlyphCache {
  public:
    /// An empty atlas for `font`, which must outlive the cache.
    explicit GlyphCache(Font& font);

    /// `text` shaped with the font at `pixelSize`.
    std::vector<ShapedGlyph> shape(std::u32string_view text, int pixelSize);
    /// Ascent and line height at `pixelSize`.
    LineMetrics lineMetrics(int pixelSize);
    /// The glyph in the atlas; null when the atlas is full: draw what uses it, `clear()` and
    /// ask again.
    const AtlasGlyph* glyph(std::uint32_t glyph, int pixelSize);
    /// Empties the atlas.
    void clear();
    GLuint texture() const { return texture_.id(); }

  private:
    using Key = std::pair<int, std::uint32_t>;  // pixel size, the face's glyph
    static constexpr int kSize = 2048;

    Font& font_;
    gl::Texture texture_;
    RectPacker packer_{kSize, kSize};
    std::map<Key, AtlasGlyph> glyphs_;
    std::map<int, LineMetrics> metrics_;
};

}  // namespace engine
