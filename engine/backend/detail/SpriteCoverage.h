#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

/// How a cell of a picture draws at any scale with linear filtering: every sample inside it
/// fully transparent, every one fully opaque, or anything else.
enum class CellCover : std::uint8_t { Clear, Opaque, Mixed };

/// A picture cut into a grid of cells, each known to be clear, opaque or mixed, so that the
/// clear ones can be left out and the opaque ones drawn without blending or hide what lies
/// behind. A cell counts a one-texel margin around it, which is all linear filtering reads.
struct SpriteCoverage {
    int columns = 1, rows = 1;
    /// Row by row from the top of the picture.
    std::vector<CellCover> cells{CellCover::Opaque};

    /// The cover of the whole picture when all its cells agree, else Mixed.
    CellCover uniform() const;
    CellCover at(int column, int row) const {
        return cells[std::size_t(row) * std::size_t(columns) + std::size_t(column)];
    }
    /// Runs of `kind` cells merged along each row, as rectangles of the unit square with y up
    /// (0 at the bottom of the picture), the space image corners are laid out in.
    std::vector<Rect> runs(CellCover kind) const;
};

/// The coverage of RGBA pixels (rows from the top) in cells of about `cell` texels a side.
SpriteCoverage measureCoverage(const std::uint8_t* rgba, int width, int height, int cell = 8);

}  // namespace engine
