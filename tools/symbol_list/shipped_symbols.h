// The depth symbol list shipped with the program and copied into every chart-card layer the
// chart-content update writes. The depth store codes each tile cell as an entry of the layer's
// list: a contour (single depth) or a band from .. to. The list is laid out for the store's
// direct look-up: the single depths 0 .. kShippedContours - 1 at their own positions, then the
// bands of every width the store's band table uses, over the depths where that width occurs,
// and last the marker entry (F, S) = (its own position, kShippedContours) that selects the
// direct look-up (S above 1,000 and below F, and F + 10 not below the entry count).
//
// Depths are whole feet, or quarter metres for metric-encoded cards: the list covers 0 to 2,000
// of either (610 m, 500 m); deeper cells get the store's "no symbol" code.
#pragma once

#include "scenovar/data/chart_texts.h"

#include <vector>

namespace shippedsymbols {

constexpr int kShippedContours = 2001; //!< single depths 0 .. 2,000
constexpr int kDeepest = 2000;         //!< the deepest depth a band is listed for

//! A band width and the depths its bands start at: 0, w, 2w, .. up to `lastStart`.
struct BandRun {
    int width;
    int lastStart;
};
//! Widths by the store's band table: 1 up to 59.9, 3 (feet, mode 1) up to 149, 4 (metric) up
//! to 159, 5 (feet) up to 149, and 8, 10, 12 and 20 without an upper limit.
const std::vector<BandRun>& BandRuns();

//! The entries in file order; the list's first code is 0.
std::vector<scenovar::SymbolPair> ShippedDepthSymbols();

} // namespace shippedsymbols
