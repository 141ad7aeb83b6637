/*
 * Works out the rectangles, colours and texts of the watch's overlay from its arguments alone;
 * drawing is left to the caller. Problems take precedence over the notice, and with neither the
 * result is empty. All measures derive from the screen size, with y growing upward, so the top
 * edge is at screen.y.
 */
#include "app/WatchOverlay.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {
// More lines than this would cover the game; the rest are counted.
constexpr std::size_t kMostLines = 10;
const engine::Vec4 kPanel{0.08f, 0.02f, 0.02f, 0.86f};
const engine::Vec4 kTitle{1.f, 0.55f, 0.45f, 1.f};
const engine::Vec4 kLine{1.f, 1.f, 1.f, 1.f};
}  // namespace

std::vector<engine::OverlayShape> watchOverlay(const std::vector<std::string>& problems,
                                               bool notice, engine::Vec2 screen) {
    using engine::OverlayShape;
    using engine::Rect;
    using engine::TextAlignment;
    // A fortieth of the screen height, but never under 12 so it stays readable: 1080 pixels give
    // 27, 400 give 12.
    const float size = std::max(12.f, std::round(screen.y / 40.f));
    const float margin = std::round(size * 0.8f);
    std::vector<OverlayShape> out;
    if (problems.empty()) {
        if (!notice) return out;
        const engine::Vec2 box{size * 7.f, size * 2.f};
        const Rect at{{screen.x - margin - box.x, screen.y - margin - box.y},
                      {screen.x - margin, screen.y - margin}};
        out.push_back({at, {0.f, 0.f, 0.f, 0.7f}, "已重新加载", size, kLine});
        return out;
    }
    std::string text;
    const std::size_t shown = std::min(problems.size(), kMostLines);
    for (std::size_t i = 0; i < shown; ++i) text += (i ? "\n" : "") + problems[i];
    if (problems.size() > shown)
        text += "\n… and " + std::to_string(problems.size() - shown) + " more";
    // Room for each line as the text breaks it: about half the text size a letter.
    const float lineHeight = size * 1.35f;
    // The width left is the screen less two outer margins and two insets of 0.6 margin, hence 3.2.
    // At 1920 by 1080 about 138 letters fit, so a problem of 200 bytes takes two rows. The lower
    // bound keeps the division below valid on a very narrow screen.
    const float perRow = std::max(1.f, (screen.x - 3.2f * margin) / (size * 0.9f * 0.55f));
    float rows = 0;
    for (std::size_t i = 0; i < shown; ++i) rows += std::ceil(float(problems[i].size()) / perRow);
    if (problems.size() > shown) ++rows;
    // Text rows are 0.9 of a line high, like their font; 2.2 lines are for the title and spacing,
    // and 1.2 margins for the insets above and below.
    const float height = lineHeight * (rows * 0.9f + 2.2f) + margin * 1.2f;
    const Rect panel{{margin, screen.y - margin - height}, {screen.x - margin, screen.y - margin}};
    const std::string title = "Not reloaded: " + std::to_string(problems.size()) +
                              (problems.size() == 1 ? " problem" : " problems") +
                              " (the scene goes on as it was; save a fix to reload)";
    const Rect inside{panel.min + engine::Vec2(margin * 0.6f),
                      panel.max - engine::Vec2(margin * 0.6f)};
    out.push_back({panel, kPanel, "", 0.f, kLine});
    out.push_back({inside, {0.f, 0.f, 0.f, 0.f}, title, size, kTitle, TextAlignment::UpperLeft});
    // Starts 1.5 lines below the title's top, so the problems do not run into it.
    const Rect lines{inside.min, inside.max - engine::Vec2(0.f, lineHeight * 1.5f)};
    out.push_back(
        {lines, {0.f, 0.f, 0.f, 0.f}, text, size * 0.9f, kLine, TextAlignment::UpperLeft});
    return out;
}

}  // namespace app
