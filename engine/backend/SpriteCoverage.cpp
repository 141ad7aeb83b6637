/*
 * Sorts the cells of a picture into fully clear, fully opaque and mixed, so that a renderer can
 * skip the first and draw the second without blending. measureCoverage builds the grid from the
 * alpha bytes; uniform and runs then read it back as one answer for the whole picture or as
 * rectangles.
 */
#include "engine/backend/detail/SpriteCoverage.h"

#include <algorithm>

namespace engine {

// Mixed means either that all cells are mixed or that they differ. There must be at least one
// cell.
CellCover SpriteCoverage::uniform() const {
    const CellCover first = cells.front();
    for (CellCover c : cells)
        if (c != first) return CellCover::Mixed;
    return first;
}

// Joins neighbours within a row only, never across rows. Row 0 is the top of the picture while y
// points up, so with two rows it spans y from 0.5 to 1.
std::vector<Rect> SpriteCoverage::runs(CellCover kind) const {
    std::vector<Rect> out;
    const float w = float(columns), h = float(rows);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns;) {
            if (at(column, row) != kind) {
                ++column;
                continue;
            }
            const int start = column;
            while (column < columns && at(column, row) == kind) ++column;
            out.push_back({{float(start) / w, 1.f - float(row + 1) / h},
                           {float(column) / w, 1.f - float(row) / h}});
        }
    }
    return out;
}

SpriteCoverage measureCoverage(const std::uint8_t* rgba, int width, int height, int cell) {
    SpriteCoverage c;
    if (!rgba || width <= 0 || height <= 0) return c;
    cell = std::max(1, cell);
    // Cells a whole number of texels a side, so that a cell's edge in the unit square is
    // exactly a texel edge: columns * cell == width.
    auto divisor = [cell](int size) {
        // Steps down to a count that divides the size: 100 texels at cell 16 start at 6 and end at
        // 5 cells of 20. It stops at 1 at the latest.
        int n = std::max(1, size / cell);
        while (size % n != 0) --n;
        return n;
    };
    c.columns = divisor(width);
    c.rows = divisor(height);
    const int cw = width / c.columns, ch = height / c.rows;
    c.cells.assign(std::size_t(c.columns) * std::size_t(c.rows), CellCover::Mixed);
    for (int row = 0; row < c.rows; ++row)
        for (int column = 0; column < c.columns; ++column) {
            // Linear filtering inside the cell reads at most one texel beyond its edge.
            const int x0 = std::max(0, column * cw - 1),
                      x1 = std::min(width, (column + 1) * cw + 1);
            const int y0 = std::max(0, row * ch - 1), y1 = std::min(height, (row + 1) * ch + 1);
            bool clear = true, opaque = true;
            for (int y = y0; y < y1 && (clear || opaque); ++y)
                for (int x = x0; x < x1; ++x) {
                    const std::uint8_t a =
                        rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4 + 3];
                    clear = clear && a == 0;
                    opaque = opaque && a == 255;
                }
            c.cells[std::size_t(row) * std::size_t(c.columns) + std::size_t(column)] =
                clear    ? CellCover::Clear
                : opaque ? CellCover::Opaque
                         : CellCover::Mixed;
        }
    return c;
}

}  // namespace engine
