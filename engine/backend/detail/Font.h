#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/detail/TextLayout.h"

namespace engine {

/// One glyph rasterised at a pixel size: an 8-bit coverage bitmap (rows from the top) and
/// where it sits relative to the pen on the baseline.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    /// From the pen to the bitmap's left edge, and from the baseline up to its top edge.
    int left = 0;
    int top = 0;
    float advance = 0.f;
    std::vector<std::uint8_t> coverage;
};

/// A font face read through FreeType.
class Font {
  public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Asks fontconfig for `pattern` (e.g. "sans-serif:lang=zh-cn") and opens the best match
    /// that has a glyph for `probe`; null with `error` set when no installed face has one.
    static std::unique_ptr<Font> find(const std::string& pattern, char32_t probe,
                                      std::string& error);
    /// Opens face `index` of the font file; null with `error` set when it cannot be read.
    static std::unique_ptr<Font> open(const std::filesystem::path& file, int index,
                                      std::string& error);

    const std::filesystem::path& file() const { return file_; }
    /// True when the face has its own glyph for `code` (not the missing-glyph box).
    bool hasGlyph(char32_t code) const;
    /// Ascent and line height at `pixelSize`.
    LineMetrics lineMetrics(int pixelSize);
    /// `text` shaped by HarfBuzz at `pixelSize`: the face's glyphs with its advances, kerning
    /// and marks, in visual order.
    std::vector<ShapedGlyph> shape(std::u32string_view text, int pixelSize);
    /// Rasterises glyph `glyph` of the face at `pixelSize`.
    GlyphBitmap renderGlyph(std::uint32_t glyph, int pixelSize);
    /// Rasterises the face's glyph for `code` at `pixelSize`.
    GlyphBitmap render(char32_t code, int pixelSize);

  private:
    struct Library;
    Font(std::shared_ptr<Library> library, void* face, std::filesystem::path file);
    void setSize(int pixelSize);

    std::shared_ptr<Library> library_;
    void* face_;              // FT_Face; kept opaque so that FreeType's headers stay in Font.cpp
    void* shaper_ = nullptr;  // hb_font_t over the face, made at the first shaping
    std::filesystem::path file_;
    int size_ = 0;
};

}  // namespace engine
