#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

namespace engine {

/// The code points of UTF-8 `text`; each ill-formed part reads as one U+FFFD.
std::u32string decodeUtf8(std::string_view text);

/// Sizes of a font at one pixel size, as the layout needs them (pixels, y up).
struct LineMetrics {
    /// Height above the baseline that the tallest glyphs reach.
    float ascent = 0.f;
    /// Distance from one baseline to the next.
    float lineHeight = 0.f;
};

/// One glyph of shaped text: the font's glyph, the index of the first code point it draws,
/// how far it moves the pen and where it sits from the pen (pixels, y up).
struct ShapedGlyph {
    std::uint32_t glyph = 0;
    std::uint32_t cluster = 0;
    float advance = 0.f;
    Vec2 offset{0.f};
};

/// Shapes one line's worth of code points (no '\n') into glyphs in visual order.
using Shaper = std::function<std::vector<ShapedGlyph>(std::u32string_view)>;

/// A shaper that draws each code point as a glyph of its own numbered by the code point, with
/// the advance `advance` gives: for measuring without a font.
Shaper perCharacter(std::function<float(char32_t)> advance);

/// Where a line may end before each code point of `text` and at its end (index `text.size()`):
/// Unicode's line-breaking rules, as ICU applies them to Chinese text.
enum class Break : std::uint8_t { No, Allowed, Mandatory };
std::vector<Break> lineBreaks(std::u32string_view text);

/// Whether a word starts or ends before each code point of `text` and at its end: ICU's word
/// boundaries, which find Chinese words with its dictionary.
std::vector<bool> wordBoundaries(std::u32string_view text);

/// `lineBreaks` allowed only at `wordBoundaries`: no word is split across two lines.
std::vector<Break> breaksBetweenWords(std::u32string_view text);

/// One line of wrapped text: code points [begin, end) of the text, trailing spaces left out.
struct TextLine {
    std::size_t begin = 0;
    std::size_t end = 0;
    float width = 0.f;
};

/// Wraps `text` into lines no wider than `maxWidth` where it can: at `\n`, at the break
/// opportunities of `breaksBetweenWords`, and inside a word only when the word alone is too wide.
/// No line starts with closing punctuation or ends with opening punctuation, and a paragraph does
/// not end on a line of one or two characters (punctuation not counted) where a more even
/// break exists.
std::vector<TextLine> wrapText(std::u32string_view text, const Shaper& shape, float maxWidth);

/// One glyph placed by the layout: where its pen starts on the baseline, in screen pixels.
struct PlacedGlyph {
    /// The first code point the glyph draws.
    char32_t code;
    std::uint32_t glyph;
    Vec2 pen;
    /// How far the glyph moves the pen.
    float advance;
};

/// Wraps `text` to the width of `rect` (see `wrapText`) and places the lines in `rect` as
/// `alignment` says. Pens sit on whole pixels. Lines that overflow the rect are kept.
std::vector<PlacedGlyph> layoutText(std::u32string_view text, const Shaper& shape,
                                    const LineMetrics& metrics, const Rect& rect,
                                    TextAlignment alignment);
/// The same with `perCharacter(advance)`.
std::vector<PlacedGlyph> layoutText(std::u32string_view text,
                                    const std::function<float(char32_t)>& advance,
                                    const LineMetrics& metrics, const Rect& rect,
                                    TextAlignment alignment);

}  // namespace engine
