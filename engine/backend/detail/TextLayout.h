#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

namespace engine {

/// The code points of UTF-8 `text`; a byte that does not start a valid sequence reads as
/// U+FFFD.
std::u32string decodeUtf8(std::string_view text);

/// Sizes of a font at one pixel size, as the layout needs them (pixels, y up).
struct LineMetrics {
    /// Height above the baseline that the tallest glyphs reach.
    float ascent = 0.f;
    /// Distance from one baseline to the next.
    float lineHeight = 0.f;
};

/// One glyph placed by the layout: where its baseline starts, in screen pixels.
struct PlacedGlyph {
    char32_t code;
    Vec2 pen;
};

/// Breaks `text` into lines that fit the width of `rect` (at spaces, between CJK characters,
/// and at `\n`; a word longer than the rect is cut; no line starts with closing punctuation or
/// ends with opening punctuation; a paragraph's last line of one or two glyphs is avoided when
/// a more even break gives as many lines) and places the lines in `rect` as `alignment` says.
/// Pens sit on whole pixels. Lines that overflow the rect are kept.
std::vector<PlacedGlyph> layoutText(std::u32string_view text,
                                    const std::function<float(char32_t)>& advance,
                                    const LineMetrics& metrics, const Rect& rect,
                                    TextAlignment alignment);

}  // namespace engine
