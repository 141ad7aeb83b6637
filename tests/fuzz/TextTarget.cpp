/*
 * Decodes arbitrary bytes once and lays the text out twice, with different boxes, sizes and
 * alignments, trapping when a glyph position is NaN. Shaper and line metrics come from the same
 * source in each pass: the font if one was found, otherwise fixed advances.
 */
#include <memory>
#include <string>
#include <string_view>

#include "engine/backend/detail/Font.h"
#include "engine/backend/detail/TextLayout.h"
#include "tests/fuzz/Targets.h"

namespace fuzz {

// The font search runs on the first call only; a failed search leaves a null pointer that later
// calls reuse without searching again.
int textLayout(const std::uint8_t* data, std::size_t size) {
    // The face the game draws Chinese with; without one, the layout still runs on advances.
    static std::unique_ptr<engine::Font> font = [] {
        std::string error;
        return engine::Font::find("sans-serif:lang=zh-cn", U'中', error);
    }();
    const std::u32string text =
        engine::decodeUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    // The second box is 1 wide and 2 high, narrower than one fallback advance at 7 pixels (7 * 0.6
    // = 4.2), so not even a single character fits.
    const engine::Rect boxes[] = {{{0.f, 0.f}, {320.f, 80.f}}, {{10.f, 10.f}, {11.f, 12.f}}};
    const engine::TextAlignment alignments[] = {engine::TextAlignment::UpperLeft,
                                                engine::TextAlignment::MiddleCenter};
    for (int i = 0; i < 2; ++i) {
        const int pixels = i == 0 ? 24 : 7;
        engine::Shaper shape =
            font ? engine::Shaper(
                       [&](std::u32string_view line) { return font->shape(line, pixels); })
                 : engine::perCharacter([&](char32_t) { return float(pixels) * 0.6f; });
        const engine::LineMetrics metrics =
            font ? font->lineMetrics(pixels)
                 : engine::LineMetrics{float(pixels), float(pixels) * 1.2f};
        const auto placed = engine::layoutText(text, shape, metrics, boxes[i], alignments[i]);
        for (const engine::PlacedGlyph& g : placed)
            if (!(g.pen.x == g.pen.x) || !(g.pen.y == g.pen.y)) __builtin_trap();  // NaN
    }
    return 0;
}

}  // namespace fuzz
