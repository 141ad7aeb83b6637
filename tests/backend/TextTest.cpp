#include <gtest/gtest.h>

#include <map>

#include "engine/backend/detail/Font.h"
#include "engine/backend/detail/TextLayout.h"

using namespace engine;

namespace {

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
        {"\xE8\xBF", U"\uFFFD\uFFFD"},            // cut short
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
    EXPECT_EQ(lines(U"aaa bbb ccc", 65.f), (Lines{U"aaa", U"bbb", U"ccc"}));
    EXPECT_EQ(lines(U"aaa bbb", 70.f), (Lines{U"aaa bbb"}));
    EXPECT_EQ(lines(U"一二三四五六七八", 55.f), (Lines{U"一二三四五", U"六七八"}));
    EXPECT_EQ(lines(U"一二三四。五", 45.f), (Lines{U"一二三", U"四。五"}))
        << "closing punctuation never starts a line";
    EXPECT_EQ(lines(U"一二三（四五", 45.f), (Lines{U"一二三", U"（四五"}))
        << "opening punctuation never ends a line";
    EXPECT_EQ(lines(U"一二三四五六七", 55.f), (Lines{U"一二三四", U"五六七"}))
        << "no last line of one or two characters when an even break exists";
    EXPECT_EQ(lines(U"一二三四五六", 55.f), (Lines{U"一二三", U"四五六"}));
    EXPECT_EQ(lines(U"一二三四五六七八九十百", 55.f), (Lines{U"一二三四", U"五六七八", U"九十百"}));
    EXPECT_EQ(lines(U"abcdefgh", 35.f), (Lines{U"abc", U"def", U"gh"})) << "a long word is cut";
    EXPECT_EQ(lines(U"ab\ncd", 100.f), (Lines{U"ab", U"cd"}));
    EXPECT_EQ(lines(U"x", 1.f), (Lines{U"x"})) << "a glyph wider than the rect still shows";
}

TEST(TextLayout, PlacesTheBlockAsTheAlignmentSays) {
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
    for (std::uint8_t c : a.coverage) solid += c > 200;
    EXPECT_GT(solid, 50);
    EXPECT_NEAR(font->advance(U'远', 48), 48.f, 6.f) << "CJK glyphs are about square";
}

TEST(Font, AProbeNoFontHasIsReportedWithItsCodePoint) {
    std::string error;
    EXPECT_FALSE(Font::find("sans-serif", char32_t(0x10FFFD), error));
    EXPECT_NE(error.find("U+10FFFD"), std::string::npos) << error;
}

}  // namespace
