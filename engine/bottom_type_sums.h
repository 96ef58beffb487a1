// The bottom-type gridding with a chosen width of its summing: the baseline instruction set,
// AVX2 or AVX-512, each taken only where the processor has it. All give the same bits; the
// tests compare them. Engine-internal: the chart view calls GridBottomType.
#pragma once

#include "engine/bottom_type_grid.h"

namespace bottomtype {

enum class SumsWidth { Base, Avx2, Avx512 };

//! Whether this build and processor sum with `width`.
bool HasSumsWidth(SumsWidth width);

//! GridBottomType summing with `width`, or the widest width below it that the processor has
//! (`in.wideSums` is not read).
int GridBottomTypeWith(SumsWidth width, int type, const BottomTypeInputs& in, const CMapGrid& depth,
                       filterkernels::SmoothWeightsView weights, CMapGrid& work, CMapGrid& target,
                       GridScratch* scratch);

} // namespace bottomtype
