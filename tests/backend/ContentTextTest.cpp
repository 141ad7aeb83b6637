// Every text of the game's content, laid out as the game draws it on two common screens.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <unicode/utf8.h>

#include "engine/Engine.h"
#include "engine/backend/detail/Font.h"
#include "engine/backend/detail/TextLayout.h"
#include "engine/content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Application.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "game/Game.h"
#include "game/flow/bulletcounter.h"
#include "game/flow/enemeymoniter.h"
#include "tests/backend/EveryScreen.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

// What lay() measures of one laid-out text. The defaults stand for a text that places no glyph: no
// lines and no width.
struct Laid {
    int lines = 0;
    float widest = 0.f;
    std::size_t lastLineGlyphs = 0;
};

// layoutText returns a flat list of glyphs, so lines are recovered by grouping glyphs on their
// exact pen height. A line that places no glyph is therefore not counted.
Laid lay(Font& font, std::u32string_view text, int pixelSize, const Rect& rect,
         TextAlignment alignment) {
    const Shaper shape = [&](std::u32string_view s) { return font.shape(s, pixelSize); };
    const auto placed = layoutText(text, shape, font.lineMetrics(pixelSize), rect, alignment);
    struct Row {
        float left = 1e9f, right = -1e9f;
        std::size_t glyphs = 0;
    };
    std::map<float, Row, std::greater<>> rows;  // top line first
    for (const PlacedGlyph& g : placed) {
        Row& row = rows[g.pen.y];
        row.left = std::min(row.left, g.pen.x);
        row.right = std::max(row.right, g.pen.x + g.advance);
        // Adds 1 for a visible glyph and 0 for a plain or full-width space, so padding cannot hide
        // a nearly empty line.
        row.glyphs += g.code != U' ' && g.code != U'\u3000';
    }
    Laid out;
    out.lines = int(rows.size());
    for (const auto& [y, row] : rows) out.widest = std::max(out.widest, row.right - row.left);
    if (!rows.empty()) out.lastLineGlyphs = rows.rbegin()->second.glyphs;
    return out;
}

/// Texts in a scroll view may run past their view; the view scrolls.
bool inScrollView(const GameObject& object) {
    // Each ancestor is checked together with its direct children, since a bar can sit beside the
    // branch that holds the text: for View/Viewport/Text with View/Bar, the walk finds the bar on
    // reaching View.
    for (const GameObject* o = object.parent(); o; o = o->parent()) {
        if (o->getComponent<Scrollbar>()) return true;
        for (const Transform* child : o->transform().children())
            if (child->gameObject().getComponent<Scrollbar>()) return true;
    }
    return false;
}

void collectTexts(GameObject& object, std::vector<Text*>& out) {
    for (Text* t : object.getComponents<Text>()) out.push_back(t);
    for (Transform* child : object.transform().children()) collectTexts(child->gameObject(), out);
}

/// Where a line of `paragraph` wrapped to `width` ends inside a word, as "油/桶"; empty when
/// none does.
std::vector<std::string> splitWords(Font& font, std::u32string_view paragraph, int pixelSize,
                                    float width) {
    const Shaper shape = [&](std::u32string_view s) { return font.shape(s, pixelSize); };
    const std::vector<bool> boundary = wordBoundaries(paragraph);
    std::vector<std::string> out;
    for (const TextLine& line : wrapText(paragraph, shape, width)) {
        // line.end is one past the line's last character. The size test must come first: it drops
        // the paragraph's natural end and keeps the index valid for the character after the break.
        if (line.end >= paragraph.size() || boundary[line.end]) continue;
        std::string pair;
        for (const char32_t c : {paragraph[line.end - 1], U'/', paragraph[line.end]}) {
            char bytes[4];
            int n = 0;
            U8_APPEND_UNSAFE(bytes, n, UChar32(c));
            pair.append(bytes, std::size_t(n));
        }
        out.push_back(pair);
    }
    return out;
}

TEST(ContentTexts, EveryTextFitsItsRectWithoutAnOrphanOrASplitWordOnEveryScreen) {
    std::string problem;
    std::unique_ptr<Font> font = Font::find("sans-serif:lang=zh-cn", U'中', problem);
    ASSERT_TRUE(font) << problem;
    // Lines the game writes into the level frame's labels at run time.
    const std::map<std::string, std::vector<std::string>> written = {
        {"Canvas/GameOver/Reason", {bulletcounter::kInnocentHit, bulletcounter::kOutOfAmmo}},
        {"Canvas/Win/BulletsUsed", {enemeymoniter::bulletsUsedText(10, 10)}},
    };
    std::vector<std::string> faults;
    int checked = 0;
    test::forEveryScreen([&](Runtime& rt, glm::ivec2 size) {
        // The briefing and the level's start hint show together at the start.
        const GameObject* tap = rt.findPath("Canvas/Briefing/TapHint");
        const GameObject* hint = rt.findPath("Canvas/Hint/Text");
        if (tap && hint) {
            const Rect a = eventSystem().screenRect(*tap), b = eventSystem().screenRect(*hint);
            // Strict comparisons on both axes let rects touch: one that ends at x = 100 and one
            // that starts there do not overlap.
            if (a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y)
                faults.push_back(rt.scenes().activeName() + ": the briefing's tap hint " +
                                 "overlaps the level's start hint");
        }
        std::vector<Text*> texts;
        for (GameObject* root : std::vector<GameObject*>(rt.roots())) collectTexts(*root, texts);
        for (Text* t : texts) {
            const GameObject& o = t->gameObject();
            std::vector<std::string> lines{t->text};
            // A label the game rewrites is measured with its replacements only; the string stored
            // in the scene is then skipped.
            if (auto it = written.find(o.path()); it != written.end()) lines = it->second;
            const RectSpace space = eventSystem().spaceOf(o);
            const Rect rect = space.screen();
            // The font size follows the rect's vertical scale, rounded to whole pixels and never
            // below 1: size 30 at scale 0.75 is 22.5, which lround makes 23.
            const int pixelSize = std::max(1, int(std::lround(float(t->fontSize) * space.scale.y)));
            for (const std::string& line : lines) {
                if (line.empty()) continue;
                ++checked;
                const std::u32string codes = decodeUtf8(line);
                const std::string where = std::to_string(size.x) + "x" + std::to_string(size.y) +
                                          " " + rt.scenes().activeName() + " " + o.path() + " \"" +
                                          line + "\": ";
                const Laid all = lay(*font, codes, pixelSize, rect, t->alignment);
                const float height = float(all.lines) * font->lineMetrics(pixelSize).lineHeight;
                // Half a pixel of slack is allowed on each axis. Texts in a scroll view skip only
                // this check; the orphan and split-word checks below still apply to them.
                if (!inScrollView(o) &&
                    (all.widest > rect.size().x + 0.5f || height > rect.size().y + 0.5f))
                    faults.push_back(where + std::to_string(all.lines) + " lines need " +
                                     std::to_string(all.widest) + " x " + std::to_string(height) +
                                     " px in a rect of " + std::to_string(rect.size().x) + " x " +
                                     std::to_string(rect.size().y));
                // Walks the paragraphs between line feeds: "ab\ncd" gives the ranges 0 to 2 and 3
                // to 5, then start becomes 6 and the loop ends. Without a further line feed find
                // returns npos, and min turns that into the text's size; otherwise nl + 1 would
                // wrap to 0 and the loop would never end.
                for (std::size_t start = 0; start <= codes.size();) {
                    const std::size_t nl = std::min(codes.find(U'\n', start), codes.size());
                    const Laid para =
                        lay(*font, std::u32string_view(codes).substr(start, nl - start), pixelSize,
                            rect, TextAlignment::UpperLeft);
                    // Only a wrapped paragraph can leave an orphan, here a last line of two
                    // visible characters or fewer. Laying out each paragraph alone exposes orphans
                    // in the middle of a text too.
                    if (para.lines >= 2 && para.lastLineGlyphs <= 2)
                        faults.push_back(where + "its last line holds " +
                                         std::to_string(para.lastLineGlyphs) + " characters");
                    for (const std::string& split :
                         splitWords(*font, std::u32string_view(codes).substr(start, nl - start),
                                    pixelSize, rect.size().x))
                        faults.push_back(where + "a word is split across lines: " + split);
                    start = nl + 1;
                }
            }
        }
    });
    // Without this floor the loops above would pass when they found nothing to measure. A text
    // counts again at each screen size.
    EXPECT_GT(checked, 100) << "the briefings, hints, panels and buttons of every scene";
    for (const std::string& f : faults) ADD_FAILURE() << f;
}

}  // namespace
