// The bottom-type gridding with a chosen width of its summing (the baseline instruction set,
// AVX2 or AVX-512, each taken only where the processor has it) and a chosen order of its terms.
// The widths give the same bits, the orders the same grids; the tests compare them.
// Engine-internal: the chart view calls GridBottomType.
#pragma once

#include "engine/bottom_type_grid.h"

namespace bottomtype {

enum class SumsWidth { Base, Avx2, Avx512 };

//! Whether this build and processor sum with `width`.
bool HasSumsWidth(SumsWidth width);

//! GridBottomType summing with `width`, or the widest width below it that the processor has
//! (`in.wideSums` is not read). With `sweptOrder`, every block's sums take their terms in the
//! order of the rows' sweep, the order that decides the grid's values; without, only the blocks
//! whose value might hang on the order do. Both give the same grids (the tests compare them).
int GridBottomTypeWith(SumsWidth width, int type, const BottomTypeInputs& in, const CMapGrid& depth,
                       filterkernels::SmoothWeightsView weights, CMapGrid& work, CMapGrid& target,
                       GridScratch* scratch, bool sweptOrder = false);

//! GridBottomTypes summing with `width` (`in.wideSums` is not read).
void GridBottomTypesWith(SumsWidth width, const BottomTypeInputs& in, const CMapGrid& depth,
                         filterkernels::SmoothWeightsView weights, CMapGrid& work,
                         CMapGrid* const targets[2], int valid[2], GridScratch* scratch);

} // namespace bottomtype
