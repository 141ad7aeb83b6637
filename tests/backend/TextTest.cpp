/*
 * Checks the way from bytes to drawn glyphs: decoding UTF-8, choosing line breaks, placing lines
 * in a rect, and shaping and rendering with real faces. The line-breaking cases mostly run through
 * lines(), where a glyph is 10 pixels wide, so the expected lines follow from counting: a width of
 * 55 holds five glyphs. The font tests use the faces found on the machine and so compare advances
 * with each other or within bounds. The comparison with Unicode's cases reads a data file that
 * must be installed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/backend/detail/Font.h"
#include "engine/backend/detail/TextLayout.h"

using namespace engine;

namespace {

// The number of replacements depends on where the bytes stop being a possible sequence. E8 BF
// begins a valid three-byte character, so the pair gives one U+FFFD; C0 can begin nothing and A0
// may not follow ED, so there each byte gets its own. The literal with FF is split before b
// because a hex escape swallows all hex digits after it.
TEST(Utf8, DecodesCodePointsAndReplacesBrokenBytes) {
    const struct {
        std::string in;
        std::u32string out;
    } cases[] = {
        {"abc", U"abc"},
        {"远射狙击", U"远射狙击"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"a\xFF"
         "b",
         U"a\uFFFDb"},
        {"\xE8\xBF", U"\uFFFD"},                  // cut short: one replacement, as Unicode advises
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
    };
    for (const auto& c : cases) EXPECT_EQ(decodeUtf8(c.in), c.out) << c.in;
}

// Lines of the layout as text, top to bottom, with every glyph 10 pixels wide.
std::vector<std::u32string> lines(std::u32string_view text, float width) {
    const auto placed = layoutText(
        text, [](char32_t) { return 10.f; }, {15.f, 20.f}, {{0.f, 0.f}, {width, 100.f}},
        TextAlignment::UpperLeft);
    // y grows upwards, so descending baselines are reading order: 100 - 15 = 85 for the first
    // line, then 65, then 45. Appending relies on glyphs of a line arriving left to right with
    // exactly the same pen.y.
    std::map<float, std::u32string, std::greater<>> byBaseline;
    for (const PlacedGlyph& g : placed) byBaseline[g.pen.y] += g.code;
    std::vector<std::u32string> out;
    float last = 0.f;
    for (const auto& [y, s] : byBaseline) {
        if (!out.empty()) {
            EXPECT_FLOAT_EQ(last - y, 20.f) << "one line height apart";
        }
        last = y;
        out.push_back(s);
    }
    return out;
}

using Lines = std::vector<std::u32string>;

TEST(TextLayout, BreaksAtSpacesBetweenCjkCharactersAndAtNewlines) {
    // Seven glyphs need 70 pixels: too many for 65 here, an exact fit in the next check. The space
    // at a break is not among the placed glyphs, while one inside a line is.
    EXPECT_EQ(lines(U"aaa bbb ccc", 65.f), (Lines{U"aaa", U"bbb", U"ccc"}));
    EXPECT_EQ(lines(U"aaa bbb", 70.f), (Lines{U"aaa bbb"}));
    EXPECT_EQ(lines(U"我你他她它我你他", 55.f), (Lines{U"我你他她它", U"我你他"}));
    // Four glyphs fit, which would put 。 at the start of the second line, so the break moves back
    // and 她 goes down with it.
    EXPECT_EQ(lines(U"我你他她。它", 45.f), (Lines{U"我你他", U"她。它"}))
        << "closing punctuation never starts a line";
    EXPECT_EQ(lines(U"我你他（她它", 45.f), (Lines{U"我你他", U"（她它"}))
        << "opening punctuation never ends a line";
    // Filling lines greedily would give 5 + 2 characters; 4 + 3 is expected. Below, six become 3 +
    // 3 instead of 5 + 1, and eleven 4 + 4 + 3 instead of 5 + 5 + 1.
    EXPECT_EQ(lines(U"我你他她它我你", 55.f), (Lines{U"我你他她", U"它我你"}))
        << "no last line of one or two characters when an even break exists";
    EXPECT_EQ(lines(U"我你他她它我", 55.f), (Lines{U"我你他", U"她它我"}));
    EXPECT_EQ(lines(U"我你他她它我你他她它我", 55.f), (Lines{U"我你他她", U"它我你他", U"她它我"}));
    EXPECT_EQ(lines(U"abcdefgh", 35.f), (Lines{U"abc", U"def", U"gh"})) << "a long word is cut";
    EXPECT_EQ(lines(U"ab\ncd", 100.f), (Lines{U"ab", U"cd"}));
    EXPECT_EQ(lines(U"x", 1.f), (Lines{U"x"})) << "a glyph wider than the rect still shows";
}

// Evening out the last line has to respect the punctuation rules. In 我你他她它我，你他。 at 75 pixels seven
// glyphs fit, leaving 你他。 with two characters, as marks don't count. One more is needed, but the
// comma may not start a line, so 我 and the comma go down together.
TEST(TextLayout, ChineseLinesKeepPunctuationWithItsWordsAndEndOnMoreThanTwoCharacters) {
    const struct {
        std::u32string text;
        float width;
        Lines expected;
        const char* why;
    } cases[] = {
        {U"我你他她，它我", 45.f, {U"我你他", U"她，它我"}, "a comma never starts a line"},
        {U"我你他。」她它我",
         45.f,
         {U"我你", U"他。」", U"她它我"},
         "nor does a run of closing marks"},
        {U"我你他「她它」", 45.f, {U"我你他", U"「她它」"}, "an opening mark never ends a line"},
        {U"我你（他）她它我",
         45.f,
         {U"我你", U"（他）", U"她它我"},
         "brackets stay with their text"},
        {U"我你他她它我你", 55.f, {U"我你他她", U"它我你"}, "a last line of two takes one more"},
        {U"我你他她它我", 55.f, {U"我你他", U"她它我"}, "a last line of one takes two more"},
        {U"我你他她它。", 65.f, {U"我你他她它。"}, "one line that fits is left alone"},
        {U"我你他她它。", 55.f, {U"我你他她", U"它。"}, "no balanced break: the short line stays"},
        {U"我你他她它我，你他。",
         75.f,
         {U"我你他她它", U"我，你他。"},
         "punctuation is not counted as a character"},
        {U"我你他她它我你他她它", 55.f, {U"我你他她它", U"我你他她它"}, "no orphan, no change"},
        {U"ab cdefghij", 65.f, {U"ab", U"cdef", U"ghij"}, "a word cut anyway is cut evenly"},
        {U"aaa bbbb cc", 85.f, {U"aaa", U"bbbb cc"}, "no word is cut to even the lines"},
        {U"第1关：击败3名敌人",
         55.f,
         {U"第1关：", U"击败3", U"名敌人"},
         "digits break like the text"},
    };
    for (const auto& c : cases) EXPECT_EQ(lines(c.text, c.width), c.expected) << c.why;
}

// At 55 pixels five glyphs fit, which would cut 敌人躲在屋顶上 inside 屋顶, so 屋 moves down to 顶. The rule
// gives way when the word itself is too wide: 狙击手 needs 30 pixels and has 25.
TEST(TextLayout, ChineseLinesBreakBetweenWords) {
    const struct {
        std::u32string text;
        float width;
        Lines expected;
        const char* why;
    } cases[] = {
        {U"路上行人匆匆走过", 55.f, {U"路上行人", U"匆匆走过"}, "匆匆 stays whole"},
        {U"敌人躲在屋顶上", 55.f, {U"敌人躲在", U"屋顶上"}, "屋顶 stays whole"},
        {U"一枪解决两个敌人", 35.f, {U"一枪", U"解决两", U"个敌人"}, "解决 stays whole"},
        {U"打爆油桶", 35.f, {U"打爆", U"油桶"}, "油桶 stays whole"},
        {U"我们必须解决这个问题。",
         55.f,
         {U"我们必须", U"解决这个", U"问题。"},
         "a full stop stays with its word"},
        {U"狙击手", 25.f, {U"狙击", U"手"}, "a word wider than the line is still cut"},
    };
    for (const auto& c : cases) EXPECT_EQ(lines(c.text, c.width), c.expected) << c.why;
    // Entry i is the break before character i, so 3 lies inside 油桶 and 2 between the two words.
    const std::vector<Break> breaks = breaksBetweenWords(U"打爆油桶");
    EXPECT_EQ(lineBreaks(U"打爆油桶")[3], Break::Allowed) << "the line rules alone split 油/桶";
    EXPECT_EQ(breaks[3], Break::No);
    EXPECT_EQ(breaks[2], Break::Allowed);
}

TEST(TextLayout, BreakOpportunitiesFollowUnicodesLineBreakingTest) {
    // Unicode's own test cases, from the unicode-data package.
    std::ifstream file("/usr/share/unicode/auxiliary/LineBreakTest.txt");
    // An unreadable file yields no lines, so the loop would compare nothing.
    ASSERT_TRUE(file) << "install unicode-data";
    int cases = 0;
    std::vector<std::string> differ;
    for (std::string line; std::getline(file, line);) {
        // Without a # find returns npos and substr keeps the whole line. A line that is all
        // comment becomes empty and is skipped below.
        line = line.substr(0, line.find('#'));
        std::u32string text;
        std::string codes;           // the code points in hex, as the file writes them
        std::vector<bool> expected;  // a break before each code point and at the end
        std::istringstream in(line);
        for (std::string token; in >> token;) {
            // The byte pairs are ÷ (break) and × (no break) in UTF-8. "× 002C × 0030 ÷" gives
            // false, false, true for two code points, hence one mark more than there are
            // characters.
            if (token == "\xC3\xB7" || token == "\xC3\x97") {
                expected.push_back(token == "\xC3\xB7");
            } else {
                text.push_back(char32_t(std::stoul(token, nullptr, 16)));
                codes += (codes.empty() ? "" : " ") + token;
            }
        }
        if (text.empty()) continue;
        ++cases;
        ASSERT_EQ(expected.size(), text.size() + 1) << line;
        const std::vector<Break> breaks = lineBreaks(text);
        bool same = true;
        // Starts at 1, as the start of the text is no line break. Whatever is not Break::No counts
        // as a break, since the file only knows yes and no. The last index is text.size(), so
        // lineBreaks must return one entry more than there are characters.
        for (std::size_t i = 1; i < expected.size(); ++i)
            same = same && (breaks[i] != Break::No) == expected[i];
        if (!same) differ.push_back(codes);
    }
    EXPECT_GT(cases, 7000);
    // Where ICU tailors the default rules, as UAX #14 allows: it keeps a hyphen with the
    // letter after it ("e-mail") and a full stop or comma with the digit after it ("a.2", ",0").
    // Chinese UI text loses nothing by either.
    const std::set<std::string> tailored = {
        "002D 0023",
        "002D 0308 0023",
        "002D 00A7",
        "002D 0308 00A7",
        "002D 50005",
        "002D 0308 50005",
        "002D 0E01",
        "002D 0308 0E01",
        "002C 0030",
        "002C 0308 0030",
        "0065 0071 0075 0061 006C 0073 0020 002E 0033 0035 0020 0063 0065 006E 0074 0073",
        "0061 002E 0032 0020",
        "0061 002E 0032 0020 0915",
        "0061 002E 0032 0020 672C",
        "0061 002E 0032 3000 672C",
        "0061 002E 0032 3000 307E",
        "0061 002E 0032 3000 0033",
        "0041 002E 0031 0020 BABB",
        "BD24 C5B4 002E 0020 0041 002E 0032 0020 BCFC",
        "BD10 C694 002E 0020 0041 002E 0033 0020 BABB",
        "C694 002E 0020 0041 002E 0034 0020 BABB",
        "0061 002E 0032 3000 300C",
    };
    // Only unlisted differences fail; a listed case that agrees with Unicode's test passes too.
    for (const std::string& d : differ)
        EXPECT_TRUE(tailored.count(d)) << "not as Unicode's test says: " << d;
}

TEST(TextShaping, TheFontsOwnAdvancesAndKerningPlaceTheGlyphs) {
    std::string error;
    auto latin = Font::find("DejaVu Sans", U'A', error);
    ASSERT_TRUE(latin) << error;
    // Shapes the string as a whole, so kerning between its letters is in the sum. A and V measured
    // alone have no neighbour to be kerned with.
    const auto width = [&](std::u32string_view s) {
        float w = 0.f;
        for (const ShapedGlyph& g : latin->shape(s, 48)) w += g.advance;
        return w;
    };
    EXPECT_LT(width(U"AV"), width(U"A") + width(U"V") - 1.f) << "the pair is kerned";

    auto cjk = Font::find("sans-serif:lang=zh-cn", U'中', error);
    ASSERT_TRUE(cjk) << error;
    const auto glyphs = cjk->shape(U"第12关", 48);
    ASSERT_EQ(glyphs.size(), 4u);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        // The cluster is the glyph's place in the text, equal to its index while each character
        // gives one glyph. Glyph 0 is the font's missing-glyph shape.
        EXPECT_EQ(glyphs[i].cluster, i);
        EXPECT_NE(glyphs[i].glyph, 0u) << "the face draws every character";
    }
    EXPECT_NEAR(glyphs[0].advance, 48.f, 6.f) << "CJK glyphs are about square";
    EXPECT_LT(glyphs[1].advance, glyphs[0].advance * 0.75f) << "digits are narrower";
    EXPECT_EQ(cjk->render(U'第', 48).coverage, cjk->renderGlyph(glyphs[0].glyph, 48).coverage);

    // Laid out with the shaper, a line's pens advance by the shaped advances.
    const Shaper shape = [&](std::u32string_view s) { return cjk->shape(s, 48); };
    const auto placed = layoutText(U"第12关", shape, cjk->lineMetrics(48),
                                   {{0.f, 0.f}, {1000.f, 100.f}}, TextAlignment::UpperLeft);
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_EQ(placed[2].code, U'2');
    EXPECT_EQ(placed[2].glyph, glyphs[2].glyph);
    EXPECT_NEAR(placed[3].pen.x - placed[0].pen.x,
                glyphs[0].advance + glyphs[1].advance + glyphs[2].advance, 1.5f);
}

TEST(TextLayout, PlacesTheBlockAsTheAlignmentSays) {
    // The block is 20 wide and 20 high. Centred, it starts at x = 200 - 10 = 190 with its top at
    // 150 + 10 = 160, so the baseline is 160 - 15 = 145. At the lower right x = 300 - 20 = 280,
    // and the baseline is 100 + 20 - 15 = 105.
    const Rect rect{{100.f, 100.f}, {300.f, 200.f}};
    const LineMetrics metrics{15.f, 20.f};
    const struct {
        TextAlignment alignment;
        Vec2 firstPen;
    } cases[] = {
        {TextAlignment::UpperLeft, {100.f, 185.f}},     // top minus the ascent
        {TextAlignment::MiddleCenter, {190.f, 145.f}},  // one line of 20 centred on 150
        {TextAlignment::LowerRight, {280.f, 105.f}},
    };
    for (const auto& c : cases) {
        const auto placed = layoutText(
            U"ab", [](char32_t) { return 10.f; }, metrics, rect, c.alignment);
        ASSERT_EQ(placed.size(), 2u);
        EXPECT_EQ(placed[0].pen, c.firstPen) << int(c.alignment);
        EXPECT_EQ(placed[1].pen, c.firstPen + Vec2(10.f, 0.f));
    }
}

TEST(Font, FontconfigGivesAFaceThatDrawsChineseGlyphs) {
    std::string error;
    auto font = Font::find("sans-serif:lang=zh-cn", U'中', error);
    ASSERT_TRUE(font) << error;
    EXPECT_TRUE(font->hasGlyph(U'远'));
    EXPECT_TRUE(font->hasGlyph(U'A'));
    const LineMetrics m = font->lineMetrics(48);
    EXPECT_GE(m.lineHeight, 48.f);
    EXPECT_GT(m.ascent, 24.f);
    const GlyphBitmap a = font->render(U'远', 48), b = font->render(U'射', 48);
    ASSERT_GT(a.width * a.height, 400);
    ASSERT_GT(b.width * b.height, 400);
    EXPECT_NE(a.coverage, b.coverage) << "two different characters, not two missing-glyph boxes";
    int solid = 0;
    // Counts pixels with coverage above 200 of 255, so faint edges alone would not pass.
    for (std::uint8_t c : a.coverage) solid += c > 200;
    EXPECT_GT(solid, 50);
}

TEST(Font, AProbeNoFontHasIsReportedWithItsCodePoint) {
    std::string error;
    // U+10FFFD is a private-use code point without an assigned character, so ordinary fonts lack
    // it.
    EXPECT_FALSE(Font::find("sans-serif", char32_t(0x10FFFD), error));
    EXPECT_NE(error.find("U+10FFFD"), std::string::npos) << error;
}

}  // namespace
