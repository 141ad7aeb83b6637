#include "engine/backend/detail/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\u3000';
}

// Characters of the CJK scripts and their punctuation, between any two of which a line may
// break.
bool isWide(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

// Closing punctuation that must not begin a line.
bool mustNotStartLine(char32_t c) {
    static constexpr std::u32string_view closing = U"，。、；：！？）」』》〉】”’…,.;:!?)]}";
    return closing.find(c) != std::u32string_view::npos;
}

// Opening punctuation that must not end a line.
bool mustNotEndLine(char32_t c) {
    static constexpr std::u32string_view opening = U"（「『《〈【“‘([{";
    return opening.find(c) != std::u32string_view::npos;
}

struct Line {
    std::u32string_view text;
    float width;
};

float widthOf(std::u32string_view s, const std::function<float(char32_t)>& advance) {
    float w = 0.f;
    for (char32_t c : s) w += advance(c);
    return w;
}

std::u32string_view trimEnd(std::u32string_view s) {
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Breaks one paragraph (no '\n') into lines no wider than `maxWidth` where possible.
void breakParagraph(std::u32string_view para, float maxWidth,
                    const std::function<float(char32_t)>& advance, std::vector<Line>& lines) {
    while (true) {
        float width = 0.f;
        std::size_t lastBreak = 0;  // a line may end before this index (0: nowhere yet)
        std::size_t i = 0;
        for (; i < para.size(); ++i) {
            const char32_t c = para[i];
            if (i > 0 && !mustNotStartLine(c) && !mustNotEndLine(para[i - 1]) &&
                (isSpace(para[i - 1]) || isWide(c) || isWide(para[i - 1])))
                lastBreak = i;
            const float w = advance(c);
            if (width + w > maxWidth && i > 0 && !isSpace(c)) break;
            width += w;
        }
        if (i >= para.size()) {
            const std::u32string_view rest = trimEnd(para);
            lines.push_back({rest, widthOf(rest, advance)});
            return;
        }
        const std::size_t cut = lastBreak > 0 ? lastBreak : i;
        const std::u32string_view line = trimEnd(para.substr(0, cut));
        lines.push_back({line, widthOf(line, advance)});
        para.remove_prefix(cut);
        while (!para.empty() && isSpace(para.front())) para.remove_prefix(1);
        if (para.empty()) return;
    }
}

std::size_t glyphsOf(std::u32string_view s) {
    return std::size_t(std::count_if(s.begin(), s.end(), [](char32_t c) { return !isSpace(c); }));
}

// Breaks like `breakParagraph`, but a last line of one or two glyphs is avoided where a
// narrower measure gives as many lines with a longer last one.
void breakBalanced(std::u32string_view para, float maxWidth,
                   const std::function<float(char32_t)>& advance, std::vector<Line>& lines) {
    std::vector<Line> greedy;
    breakParagraph(para, maxWidth, advance, greedy);
    if (greedy.size() >= 2 && glyphsOf(greedy.back().text) <= 2) {
        // The narrowest measure that keeps the line count spreads the lines most evenly.
        float lo = 0.f, hi = maxWidth;
        std::vector<Line> trial;
        for (int step = 0; step < 16; ++step) {
            const float mid = 0.5f * (lo + hi);
            trial.clear();
            breakParagraph(para, mid, advance, trial);
            (trial.size() == greedy.size() ? hi : lo) = mid;
        }
        trial.clear();
        breakParagraph(para, hi, advance, trial);
        if (trial.size() == greedy.size() && glyphsOf(trial.back().text) > 2) greedy.swap(trial);
    }
    lines.insert(lines.end(), greedy.begin(), greedy.end());
}

}  // namespace

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        int extra = b < 0x80           ? 0
                    : (b >> 5) == 0x6  ? 1
                    : (b >> 4) == 0xE  ? 2
                    : (b >> 3) == 0x1E ? 3
                                       : -1;
        char32_t c = extra == 0 ? b : extra == 1 ? b & 0x1F : extra == 2 ? b & 0x0F : b & 0x07;
        bool ok = extra >= 0 && i + std::size_t(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned char n = static_cast<unsigned char>(text[i + std::size_t(k)]);
            if ((n >> 6) != 0x2) ok = false;
            c = (c << 6) | (n & 0x3F);
        }
        static constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (ok && (c < smallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(c);
        i += std::size_t(extra) + 1;
    }
    return out;
}

std::vector<PlacedGlyph> layoutText(std::u32string_view text,
                                    const std::function<float(char32_t)>& advance,
                                    const LineMetrics& metrics, const Rect& rect,
                                    TextAlignment alignment) {
    std::vector<Line> lines;
    const float maxWidth = rect.size().x;
    for (std::size_t start = 0;;) {
        const std::size_t nl = text.find(U'\n', start);
        const std::u32string_view para = text.substr(
            start, nl == std::u32string_view::npos ? std::u32string_view::npos : nl - start);
        if (para.empty())
            lines.push_back({para, 0.f});
        else
            breakBalanced(para, maxWidth, advance, lines);
        if (nl == std::u32string_view::npos) break;
        start = nl + 1;
    }

    const int column = int(alignment) % 3;  // left, centre, right
    const int row = int(alignment) / 3;     // upper, middle, lower
    const float blockHeight = metrics.lineHeight * float(lines.size());
    float top = rect.max.y;
    if (row == 1) top = rect.center().y + blockHeight * 0.5f;
    if (row == 2) top = rect.min.y + blockHeight;

    std::vector<PlacedGlyph> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        float x = rect.min.x;
        if (column == 1) x = rect.center().x - line.width * 0.5f;
        if (column == 2) x = rect.max.x - line.width;
        x = std::round(x);
        const float baseline = std::round(top - metrics.ascent - metrics.lineHeight * float(i));
        for (char32_t c : line.text) {
            out.push_back({c, {std::round(x), baseline}});
            x += advance(c);
        }
    }
    return out;
}

}  // namespace engine
