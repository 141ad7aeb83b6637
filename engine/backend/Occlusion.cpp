#include "engine/backend/detail/Occlusion.h"

#include <algorithm>
#include <cmath>

namespace engine {

PixelRect pixelsInside(const Rect& r) {
    // Pixel i is inside when its centre i + 0.5 lies strictly between the edges; the small
    // margin keeps a centre on an edge (or within rounding of one) out.
    constexpr float kMargin = 1.f / 64.f;
    auto first = [](float edge) { return int(std::ceil(edge + kMargin - 0.5f)); };
    auto end = [](float edge) { return int(std::ceil(edge - kMargin - 0.5f)); };
    PixelRect p{{first(r.min.x), first(r.min.y)}, {end(r.max.x), end(r.max.y)}};
    p.max = glm::max(p.max, p.min);
    return p;
}

Occlusion makeOcclusion(std::vector<PixelRect> covered, glm::ivec2 size) {
    Occlusion o;
    const PixelRect screen{{0, 0}, size};
    for (PixelRect& r : covered) {
        r.min = glm::clamp(r.min, screen.min, screen.max);
        r.max = glm::clamp(r.max, screen.min, screen.max);
    }
    std::erase_if(covered, [](const PixelRect& r) { return r.empty(); });
    o.covered = std::move(covered);

    // The screen in bands of rows that the same rectangles cross; in each, the first and the
    // last column that no rectangle covers.
    std::vector<int> edges{0, size.y};
    for (const PixelRect& r : o.covered) edges.insert(edges.end(), {r.min.y, r.max.y});
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    glm::ivec2 lo(size), hi(0);
    std::vector<glm::ivec2> spans;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        const int y0 = edges[i], y1 = edges[i + 1];
        spans.clear();
        for (const PixelRect& r : o.covered)
            if (r.min.y <= y0 && r.max.y >= y1) spans.push_back({r.min.x, r.max.x});
        std::sort(spans.begin(), spans.end(), [](glm::ivec2 a, glm::ivec2 b) { return a.x < b.x; });
        int x = 0, firstOpen = -1, lastOpen = -1;  // lastOpen: one past the last open column
        for (const glm::ivec2& s : spans) {
            if (s.x > x) {
                if (firstOpen < 0) firstOpen = x;
                lastOpen = s.x;
            }
            x = std::max(x, s.y);
        }
        if (x < size.x) {
            if (firstOpen < 0) firstOpen = x;
            lastOpen = size.x;
        }
        if (firstOpen < 0) continue;
        lo = glm::min(lo, glm::ivec2(firstOpen, y0));
        hi = glm::max(hi, glm::ivec2(lastOpen, y1));
    }
    o.open = hi.x > lo.x && hi.y > lo.y ? PixelRect{lo, hi} : PixelRect{};
    return o;
}

}  // namespace engine
