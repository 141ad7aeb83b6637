// Which parts of a picture draw clear or opaque, and what the interface's opaque parts leave
// open of the screen: the scene is not shaded where these say it is hidden.
#include <gtest/gtest.h>

#include "engine/backend/detail/Occlusion.h"
#include "engine/backend/detail/SpriteCoverage.h"

using namespace engine;

namespace {

/// A `size` x `size` RGBA picture whose alpha is `alpha(x, y)` (y from the top).
template <class F>
std::vector<std::uint8_t> picture(int size, F alpha) {
    std::vector<std::uint8_t> p(std::size_t(size * size) * 4, 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) p[std::size_t(y * size + x) * 4 + 3] = alpha(x, y);
    return p;
}

TEST(SpriteCoverage, CellsAreClearOrOpaqueOnlyWithTheirFilteringMargin) {
    const auto opaque = picture(16, [](int, int) { return 255; });
    EXPECT_EQ(measureCoverage(opaque.data(), 16, 16, 4).uniform(), CellCover::Opaque);
    const auto clear = picture(16, [](int, int) { return 0; });
    EXPECT_EQ(measureCoverage(clear.data(), 16, 16, 4).uniform(), CellCover::Clear);

    // Opaque left half, clear right half: the cells next to the edge read across it.
    const auto halves = picture(16, [](int x, int) { return x < 8 ? 255 : 0; });
    const SpriteCoverage c = measureCoverage(halves.data(), 16, 16, 4);
    ASSERT_EQ(c.columns, 4);
    ASSERT_EQ(c.rows, 4);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(c.at(0, row), CellCover::Opaque);
        EXPECT_EQ(c.at(1, row), CellCover::Mixed);
        EXPECT_EQ(c.at(2, row), CellCover::Mixed);
        EXPECT_EQ(c.at(3, row), CellCover::Clear);
    }
    // One nearly opaque texel spoils its cell and the cells whose margin holds it.
    const auto speck = picture(16, [](int x, int y) { return x == 4 && y == 0 ? 254 : 255; });
    const SpriteCoverage s = measureCoverage(speck.data(), 16, 16, 4);
    EXPECT_EQ(s.at(0, 0), CellCover::Mixed);
    EXPECT_EQ(s.at(1, 0), CellCover::Mixed);
    EXPECT_EQ(s.at(2, 0), CellCover::Opaque);
    EXPECT_EQ(s.at(1, 1), CellCover::Opaque);
}

TEST(SpriteCoverage, RunsAreMergedAlongRowsInTheUnitSquareWithYUp) {
    // Top row of cells opaque, the rest clear.
    const auto top = picture(8, [](int, int y) { return y < 2 ? 255 : 0; });
    const SpriteCoverage c = measureCoverage(top.data(), 8, 8, 2);
    ASSERT_EQ(c.at(0, 0), CellCover::Mixed);  // its margin reaches the clear row below
    const auto opaque = c.runs(CellCover::Opaque);
    EXPECT_TRUE(opaque.empty());
    const auto mixed = c.runs(CellCover::Mixed);
    ASSERT_EQ(mixed.size(), 2u);  // the top row and the row under it, each whole
    EXPECT_EQ(mixed[0], (Rect{{0.f, 0.75f}, {1.f, 1.f}}));
    EXPECT_EQ(mixed[1], (Rect{{0.f, 0.5f}, {1.f, 0.75f}}));
    // A width with no divisor near the cell size still gives cells of whole texels.
    const auto odd = picture(7, [](int, int) { return 255; });
    const SpriteCoverage o = measureCoverage(odd.data(), 7, 7, 2);
    EXPECT_EQ(o.columns * (7 / o.columns), 7);
}

TEST(Occlusion, PixelsInsideTakeOnlyCentresWithinTheEdges) {
    EXPECT_EQ(pixelsInside({{280.f, 0.f}, {568.f, 720.f}}), (PixelRect{{280, 0}, {568, 720}}));
    EXPECT_EQ(pixelsInside({{280.5f, 0.4f}, {568.5f, 719.6f}}), (PixelRect{{281, 0}, {568, 720}}));
    EXPECT_TRUE(pixelsInside({{10.2f, 0.f}, {10.4f, 5.f}}).empty());
}

TEST(Occlusion, TheOpenRectangleHoldsEveryUncoveredPixel) {
    const glm::ivec2 screen(1280, 720);
    struct Case {
        const char* what;
        std::vector<PixelRect> covered;
        PixelRect open;
    };
    const Case cases[] = {
        {"nothing covered", {}, {{0, 0}, {1280, 720}}},
        {"bars left and right",
         {{{0, 0}, {280, 720}}, {{1000, 0}, {1280, 720}}},
         {{280, 0}, {1000, 720}}},
        {"bars that overlap, with a band on top",
         {{{0, 0}, {300, 720}}, {{200, 0}, {400, 720}}, {{0, 700}, {1280, 720}}},
         {{400, 0}, {1280, 700}}},
        {"a hole between four pieces",
         {{{0, 0}, {1280, 100}},
          {{0, 600}, {1280, 720}},
          {{0, 0}, {500, 720}},
          {{700, 0}, {1280, 720}}},
         {{500, 100}, {700, 600}}},
        {"the whole screen, in two", {{{0, 0}, {640, 720}}, {{640, 0}, {1280, 720}}}, {}},
        {"beyond the screen is clamped", {{{-50, -50}, {100, 800}}}, {{100, 0}, {1280, 720}}},
    };
    for (const Case& c : cases) {
        const Occlusion o = makeOcclusion(c.covered, screen);
        EXPECT_EQ(o.open, c.open) << c.what;
    }
}

}  // namespace
