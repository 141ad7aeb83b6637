#include "engine/backend/detail/TextLayout.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cmath>
#include <memory>

namespace engine {

namespace {

int lineBreakClass(char32_t c) {
    return u_getIntPropertyValue(UChar32(c), UCHAR_LINE_BREAK);
}

// Spaces hang at the end of a line: they take no width there and no line starts with them.
bool isSpace(char32_t c) {
    const int lb = lineBreakClass(c);
    return lb == U_LB_SPACE || lb == U_LB_ZWSPACE || c == U'\t' || c == U'\u3000';
}

// Punctuation that closes: never the first character of a line.
bool isClosing(char32_t c) {
    switch (lineBreakClass(c)) {
        case U_LB_CLOSE_PUNCTUATION:
        case U_LB_CLOSE_PARENTHESIS:
        case U_LB_EXCLAMATION:
        case U_LB_INFIX_NUMERIC:
        case U_LB_NONSTARTER:
        case U_LB_INSEPARABLE:
            return true;
        case U_LB_QUOTATION:
            return u_charType(UChar32(c)) == U_FINAL_PUNCTUATION;
        default:
            return false;
    }
}

// Punctuation that opens: never the last character of a line.
bool isOpening(char32_t c) {
    const int lb = lineBreakClass(c);
    return lb == U_LB_OPEN_PUNCTUATION ||
           (lb == U_LB_QUOTATION && u_charType(UChar32(c)) == U_INITIAL_PUNCTUATION);
}

// Marks that belong to the character before them.
bool isAttached(char32_t c) {
    const int lb = lineBreakClass(c);
    return lb == U_LB_COMBINING_MARK || lb == U_LB_ZWJ;
}

// What a reader counts as a character of a line: not spaces, marks or punctuation.
bool isCounted(char32_t c) {
    return !isSpace(c) && !isAttached(c) && !u_ispunct(UChar32(c));
}

struct UBreakIteratorClose {
    void operator()(UBreakIterator* b) const { ubrk_close(b); }
};

// ICU works on UTF-16: the units of a text and the code point each unit belongs to (one more
// entry for the end).
struct Utf16 {
    std::u16string units;
    std::vector<std::size_t> codeAt;

    explicit Utf16(std::u32string_view text) {
        units.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            const UChar32 c = text[i] <= 0x10FFFF ? UChar32(text[i]) : 0xFFFD;
            codeAt.push_back(i);
            if (U_IS_BMP(c)) {
                units.push_back(char16_t(c));
            } else {
                units.push_back(char16_t(U16_LEAD(c)));
                units.push_back(char16_t(U16_TRAIL(c)));
                codeAt.push_back(i);
            }
        }
        codeAt.push_back(text.size());
    }
};

// The paragraph's code points measured by shaping it once: `before[i]` is the pen's distance
// from the start to code point i.
struct Measured {
    std::u32string_view text;
    std::vector<float> before;

    Measured(std::u32string_view t, const Shaper& shape) : text(t), before(t.size() + 1, 0.f) {
        std::vector<float> own(t.size(), 0.f);
        for (const ShapedGlyph& g : shape(t))
            if (g.cluster < own.size()) own[g.cluster] += g.advance;
        for (std::size_t i = 0; i < t.size(); ++i) before[i + 1] = before[i] + own[i];
    }
    std::size_t trimmedEnd(std::size_t begin, std::size_t end) const {
        while (end > begin && isSpace(text[end - 1])) --end;
        return end;
    }
    float width(std::size_t begin, std::size_t end) const {
        return before[trimmedEnd(begin, end)] - before[begin];
    }
    int characters(std::size_t begin, std::size_t end) const {
        int n = 0;
        for (std::size_t i = begin; i < end; ++i) n += isCounted(text[i]);
        return n;
    }
};

// The game's own rules on top of Unicode's: kept at every line end, chosen or forced.
bool mayEndLineAt(std::u32string_view text, std::size_t at) {
    if (at == 0 || at >= text.size()) return true;
    return !isClosing(text[at]) && !isOpening(text[at - 1]) && !isAttached(text[at]);
}

// Where a line that starts at `begin` ends; `breaks` as lineBreaks gives them.
std::size_t lineEnd(const Measured& m, const std::vector<Break>& breaks, std::size_t begin,
                    float maxWidth) {
    const std::size_t n = m.text.size();
    std::size_t best = 0;
    for (std::size_t at = begin + 1; at <= n; ++at) {
        if (m.width(begin, at) > maxWidth) break;
        if (breaks[at] != Break::No && mayEndLineAt(m.text, at)) best = at;
        if (breaks[at] == Break::Mandatory) break;
    }
    if (best > 0) return best;
    // A word wider than the line is cut after the last character that fits, at least one.
    std::size_t cut = begin + 1;
    for (std::size_t at = begin + 1; at < n && m.width(begin, at + 1) <= maxWidth; ++at)
        if (mayEndLineAt(m.text, at + 1)) cut = at + 1;
    while (cut < n && isAttached(m.text[cut])) ++cut;
    return cut;
}

using Lines = std::vector<std::pair<std::size_t, std::size_t>>;  // [begin, end) of each line

Lines greedyLines(const Measured& m, const std::vector<Break>& breaks, float maxWidth) {
    Lines lines;
    for (std::size_t begin = 0; begin < m.text.size();) {
        const std::size_t end = lineEnd(m, breaks, begin, maxWidth);
        lines.push_back({begin, end});
        begin = end;
        while (begin < m.text.size() && isSpace(m.text[begin])) ++begin;
    }
    return lines;
}

// Lines cut inside a word because the word alone was too wide.
int cutWords(const std::vector<Break>& breaks, const Lines& lines) {
    int n = 0;
    for (const auto& line : lines) n += breaks[line.second] == Break::No;
    return n;
}

bool endsShort(const Measured& m, const Lines& lines) {
    return lines.size() >= 2 && m.characters(lines.back().first, lines.back().second) <= 2;
}

// A last line of one or two characters is avoided: first by the narrowest measure that keeps
// the number of lines and cuts no more words, which spreads them most evenly; else by taking
// words from the line
// above, as long as that line stays the longer of the two or keeps three characters.
void avoidShortLastLine(const Measured& m, const std::vector<Break>& breaks, float maxWidth,
                        Lines& lines) {
    if (!endsShort(m, lines)) return;
    float lo = 0.f, hi = maxWidth;
    for (int step = 0; step < 16; ++step) {
        const float mid = 0.5f * (lo + hi);
        (greedyLines(m, breaks, mid).size() == lines.size() ? hi : lo) = mid;
    }
    Lines even = greedyLines(m, breaks, hi);
    if (even.size() == lines.size() && !endsShort(m, even) &&
        cutWords(breaks, even) <= cutWords(breaks, lines)) {
        lines.swap(even);
        return;
    }
    auto& [prevBegin, prevEnd] = lines[lines.size() - 2];
    auto& [lastBegin, lastEnd] = lines.back();
    for (std::size_t at = prevEnd - 1; at > prevBegin; --at) {
        if (breaks[at] != Break::Allowed || !mayEndLineAt(m.text, at)) continue;
        if (m.width(at, lastEnd) > maxWidth) break;
        if (m.characters(at, lastEnd) < 3) continue;
        if (m.width(prevBegin, at) >= m.width(at, lastEnd) || m.characters(prevBegin, at) >= 3) {
            prevEnd = at;
            lastBegin = at;
        }
        break;
    }
}

void wrapParagraph(std::u32string_view para, std::size_t offset, const Shaper& shape,
                   float maxWidth, std::vector<TextLine>& out) {
    const Measured m(para, shape);
    const std::vector<Break> breaks = breaksBetweenWords(para);
    Lines lines = greedyLines(m, breaks, maxWidth);
    avoidShortLastLine(m, breaks, maxWidth, lines);
    for (const auto& [begin, end] : lines) {
        const std::size_t e = m.trimmedEnd(begin, end);
        out.push_back({offset + begin, offset + e, m.before[e] - m.before[begin]});
    }
}

}  // namespace

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::int32_t length = std::int32_t(text.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        out.push_back(c < 0 ? U'\uFFFD' : char32_t(c));
    }
    return out;
}

Shaper perCharacter(std::function<float(char32_t)> advance) {
    return [advance = std::move(advance)](std::u32string_view text) {
        std::vector<ShapedGlyph> glyphs;
        glyphs.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i)
            glyphs.push_back({std::uint32_t(text[i]), std::uint32_t(i), advance(text[i])});
        return glyphs;
    };
}

std::vector<Break> lineBreaks(std::u32string_view text) {
    std::vector<Break> breaks(text.size() + 1, Break::No);
    if (text.empty()) return breaks;
    const Utf16 u(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBreakIterator, UBreakIteratorClose> it(
        ubrk_open(UBRK_LINE, "zh", u.units.data(), std::int32_t(u.units.size()), &status));
    if (U_FAILURE(status)) {
        breaks.back() = Break::Mandatory;
        return breaks;
    }
    for (std::int32_t at = ubrk_following(it.get(), 0); at != UBRK_DONE; at = ubrk_next(it.get())) {
        const int rule = ubrk_getRuleStatus(it.get());
        breaks[u.codeAt[std::size_t(at)]] = rule >= UBRK_LINE_HARD && rule < UBRK_LINE_HARD_LIMIT
                                                ? Break::Mandatory
                                                : Break::Allowed;
    }
    return breaks;
}

std::vector<bool> wordBoundaries(std::u32string_view text) {
    std::vector<bool> boundary(text.size() + 1, false);
    boundary.front() = boundary.back() = true;
    if (text.empty()) return boundary;
    const Utf16 u(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBreakIterator, UBreakIteratorClose> it(
        ubrk_open(UBRK_WORD, "zh", u.units.data(), std::int32_t(u.units.size()), &status));
    if (U_FAILURE(status)) return std::vector<bool>(text.size() + 1, true);
    for (std::int32_t at = ubrk_first(it.get()); at != UBRK_DONE; at = ubrk_next(it.get()))
        boundary[u.codeAt[std::size_t(at)]] = true;
    return boundary;
}

std::vector<Break> breaksBetweenWords(std::u32string_view text) {
    std::vector<Break> breaks = lineBreaks(text);
    const std::vector<bool> boundary = wordBoundaries(text);
    for (std::size_t i = 0; i < breaks.size(); ++i)
        if (breaks[i] == Break::Allowed && !boundary[i]) breaks[i] = Break::No;
    return breaks;
}

std::vector<TextLine> wrapText(std::u32string_view text, const Shaper& shape, float maxWidth) {
    std::vector<TextLine> lines;
    for (std::size_t start = 0;;) {
        const std::size_t nl = text.find(U'\n', start);
        const std::size_t end = nl == std::u32string_view::npos ? text.size() : nl;
        if (end == start)
            lines.push_back({start, start, 0.f});
        else
            wrapParagraph(text.substr(start, end - start), start, shape, maxWidth, lines);
        if (nl == std::u32string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

std::vector<PlacedGlyph> layoutText(std::u32string_view text, const Shaper& shape,
                                    const LineMetrics& metrics, const Rect& rect,
                                    TextAlignment alignment) {
    const std::vector<TextLine> lines = wrapText(text, shape, rect.size().x);
    const int column = int(alignment) % 3;  // left, centre, right
    const int row = int(alignment) / 3;     // upper, middle, lower
    const float blockHeight = metrics.lineHeight * float(lines.size());
    float top = rect.max.y;
    if (row == 1) top = rect.center().y + blockHeight * 0.5f;
    if (row == 2) top = rect.min.y + blockHeight;

    std::vector<PlacedGlyph> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TextLine& line = lines[i];
        if (line.begin == line.end) continue;
        // Shaped again on its own, so that glyphs join across nothing the break took away.
        const std::u32string_view s = text.substr(line.begin, line.end - line.begin);
        const std::vector<ShapedGlyph> glyphs = shape(s);
        float width = 0.f;
        for (const ShapedGlyph& g : glyphs) width += g.advance;
        float x = rect.min.x;
        if (column == 1) x = rect.center().x - width * 0.5f;
        if (column == 2) x = rect.max.x - width;
        x = std::round(x);
        const float baseline = std::round(top - metrics.ascent - metrics.lineHeight * float(i));
        for (const ShapedGlyph& g : glyphs) {
            const char32_t code = g.cluster < s.size() ? s[g.cluster] : U'\uFFFD';
            out.push_back({code,
                           g.glyph,
                           {std::round(x + g.offset.x), std::round(baseline + g.offset.y)},
                           g.advance});
            x += g.advance;
        }
    }
    return out;
}

std::vector<PlacedGlyph> layoutText(std::u32string_view text,
                                    const std::function<float(char32_t)>& advance,
                                    const LineMetrics& metrics, const Rect& rect,
                                    TextAlignment alignment) {
    return layoutText(text, perCharacter(advance), metrics, rect, alignment);
}

}  // namespace engine
