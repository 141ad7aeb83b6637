/*
 * Finds, opens, shapes and rasterises font faces with FreeType, HarfBuzz and, outside the browser,
 * fontconfig. `find` turns a pattern into a file and face index for `open`, which gives the new
 * Font a FreeType library of its own. Measuring, shaping and rendering share one face with one
 * current pixel size, so they go through `setSize` first. FreeType and HarfBuzz count distances in
 * 64ths of a pixel; they leave here as float pixels.
 */
#include "engine/backend/detail/Font.h"

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <cstdio>

namespace engine {

// Closes FreeType when its last owner goes. FT_Done_FreeType also destroys the faces still open in
// the library, so a face must be released before it.
struct Font::Library {
    FT_Library ft = nullptr;
    ~Library() {
        if (ft) FT_Done_FreeType(ft);
    }
};

namespace {

FT_Face faceOf(void* face) {
    return static_cast<FT_Face>(face);
}

}  // namespace

Font::Font(std::shared_ptr<Library> library, void* face, std::filesystem::path file)
    : library_(std::move(library)), face_(face), file_(std::move(file)) {}

// The order matters: the shaper gives back its reference on the face, then the face is released,
// and `library_` goes last because members are destroyed after this body.
Font::~Font() {
    if (shaper_) hb_font_destroy(static_cast<hb_font_t*>(shaper_));
    FT_Done_Face(faceOf(face_));
}

std::unique_ptr<Font> Font::open(const std::filesystem::path& file, int index, std::string& error) {
    auto library = std::make_shared<Library>();
    if (FT_Init_FreeType(&library->ft) != 0) {
        error = "FreeType could not start";
        return nullptr;
    }
    FT_Face face = nullptr;
    // `index` picks a face within a collection file, 0 being the first. On failure the local
    // `library` closes FreeType again on return.
    if (FT_New_Face(library->ft, file.c_str(), index, &face) != 0) {
        error = file.string() + ": not a font FreeType can read";
        return nullptr;
    }
    // `hasGlyph` and `render` look characters up through the selected map, so their codes are
    // Unicode.
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    return std::unique_ptr<Font>(new Font(std::move(library), face, file));
}

#ifdef __EMSCRIPTEN__
// No fontconfig in the browser: the build packages one face (a subset of WenQuanYi Micro Hei
// holding every character of the content) at a fixed path, whatever the pattern asks.
std::unique_ptr<Font> Font::find(const std::string& pattern, char32_t probe, std::string& error) {
    const char* file = "/fonts/wqy-microhei.ttf";
    auto font = open(file, 0, error);
    // When `open` failed, its own message stays in `error`; only a face that opened without the
    // probe character is dropped here with a new one.
    if (font && !font->hasGlyph(probe)) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "U+%04X", unsigned(probe));
        error = std::string(file) + " (for \"" + pattern + "\") has no glyph for " + hex;
        font.reset();
    }
    return font;
}
#else
std::unique_ptr<Font> Font::find(const std::string& pattern, char32_t probe, std::string& error) {
    if (!FcInit()) {
        error = "fontconfig could not start";
        return nullptr;
    }
    FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!query) {
        error = "fontconfig cannot read the pattern \"" + pattern + "\"";
        return nullptr;
    }
    // Both substitutions come before the sort: they apply the configured aliases and fill in the
    // defaults that the candidates are compared by.
    FcConfigSubstitute(nullptr, query, FcMatchPattern);
    FcDefaultSubstitute(query);
    FcResult result = FcResultNoMatch;
    // Best first; the match alone may be a face without the script (it still names a face).
    FcFontSet* candidates = FcFontSort(nullptr, query, FcFalse, nullptr, &result);
    FcPatternDestroy(query);
    std::unique_ptr<Font> chosen;
    // Stops at the first candidate that has the probe character. The listed character set is
    // checked first, which spares opening files that cannot serve; a candidate that lists none is
    // opened and asked directly.
    for (int i = 0; candidates && i < candidates->nfont && !chosen; ++i) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(candidates->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
        FcPatternGetInteger(candidates->fonts[i], FC_INDEX, 0, &index);
        FcCharSet* chars = nullptr;
        if (FcPatternGetCharSet(candidates->fonts[i], FC_CHARSET, 0, &chars) == FcResultMatch &&
            !FcCharSetHasChar(chars, FcChar32(probe)))
            continue;
        // One unreadable file does not end the search, so its message is dropped and the next
        // candidate is tried.
        std::string openError;
        auto font = open(reinterpret_cast<const char*>(file), index, openError);
        if (font && font->hasGlyph(probe)) chosen = std::move(font);
    }
    // `file` and `chars` point into this set, so it is released only after the loop.
    if (candidates) FcFontSetDestroy(candidates);
    if (!chosen) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "U+%04X", unsigned(probe));
        error = "no installed font for \"" + pattern + "\" has a glyph for " + hex +
                " (install fonts-wqy-microhei)";
    }
    return chosen;
}
#endif

bool Font::hasGlyph(char32_t code) const {
    // Index 0 is the face's missing glyph, which FreeType returns for an unmapped character.
    return FT_Get_Char_Index(faceOf(face_), FT_ULong(code)) != 0;
}

void Font::setSize(int pixelSize) {
    if (pixelSize == size_) return;
    // A width of 0 means the same as the height.
    FT_Set_Pixel_Sizes(faceOf(face_), 0, FT_UInt(pixelSize));
    size_ = pixelSize;
    // HarfBuzz reads the face's scale when told it changed.
    if (shaper_) hb_ft_font_changed(static_cast<hb_font_t*>(shaper_));
}

LineMetrics Font::lineMetrics(int pixelSize) {
    setSize(pixelSize);
    // An ascender of 1216, for example, is 1216 / 64 = 19 pixels.
    const FT_Size_Metrics& m = faceOf(face_)->size->metrics;
    return {float(m.ascender) / 64.f, float(m.height) / 64.f};
}

std::vector<ShapedGlyph> Font::shape(std::u32string_view text, int pixelSize) {
    setSize(pixelSize);
    if (!shaper_) {
        // Holds a reference of its own on the face; destroyed before the face is let go.
        shaper_ = hb_ft_font_create_referenced(faceOf(face_));
    }
    hb_font_t* font = static_cast<hb_font_t*>(shaper_);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(text.data()),
                        int(text.size()), 0, int(text.size()));
    // Shaping needs a direction and script; they are guessed from the text itself, which is
    // treated as one run.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    // After shaping, `codepoint` holds a glyph index for `renderGlyph`, no longer a character, and
    // `cluster` the position in `text` it came from. Both arrays belong to the buffer, so they are
    // copied before it is destroyed.
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    std::vector<ShapedGlyph> glyphs;
    glyphs.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        glyphs.push_back({info[i].codepoint,
                          info[i].cluster,
                          float(pos[i].x_advance) / 64.f,
                          {float(pos[i].x_offset) / 64.f, float(pos[i].y_offset) / 64.f}});
    hb_buffer_destroy(buffer);
    return glyphs;
}

GlyphBitmap Font::render(char32_t code, int pixelSize) {
    return renderGlyph(FT_Get_Char_Index(faceOf(face_), FT_ULong(code)), pixelSize);
}

GlyphBitmap Font::renderGlyph(std::uint32_t glyph, int pixelSize) {
    setSize(pixelSize);
    const FT_Face f = faceOf(face_);
    GlyphBitmap g;
    // A glyph that cannot be loaded gives the default, empty bitmap. Bitmaps embedded in the font
    // are ignored in favour of its outlines.
    if (FT_Load_Glyph(f, FT_UInt(glyph), FT_LOAD_RENDER | FT_LOAD_NO_BITMAP) != 0) return g;
    const FT_GlyphSlot slot = f->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.width = int(bm.width);
    g.height = int(bm.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.advance = float(slot->advance.x) / 64.f;
    g.coverage.resize(std::size_t(g.width) * std::size_t(g.height));
    // FreeType's rows lie `pitch` bytes apart, the copy's exactly `width`. With width 5 and pitch
    // 8, pixel (2, 1) moves from byte 10 to byte 7.
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            g.coverage[std::size_t(y * g.width + x)] = bm.buffer[y * bm.pitch + x];
    return g;
}

}  // namespace engine
