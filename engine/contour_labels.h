// Depth labels along traced contour lines. A label is a CKvrData: lat/lon its position, aux1 the
// writing angle in tenths of a degree counter-clockwise from east (turned so the deeper water lies
// to the right of the writing direction), depth the label value in the display unit.
#pragma once

#include "engine/contour_tracing.h"

namespace contours {

//! Depth of a line of the given level code in the display unit, from the contour interval choice
//! (fixed choices: the labels' own table, 100 for any choice above 6) or the depth colour range.
double LabelValue(const ContourViewState& view, int levelCode);

//! Places labels along every line of more than 3 points, one per `spacing` metres of line (at most
//! one per 10 points), and moves each by less than a cell toward where the depth grid reaches the
//! label's depth. Appends to `labels`. Throws std::out_of_range for counts beyond the points or a
//! missing level code.
void PlaceDepthLabels(const ContourViewState& view, CKvrDataArray& labels,
                      const CKvrDataArray& points, const CArray<int>& pointCounts,
                      const CArray<int>& levelCodes, int spacing);

//! As PlaceDepthLabels, without the move (for map images).
void PlaceImageDepthLabels(const ContourViewState& view, CKvrDataArray& labels,
                           const CKvrDataArray& points, const CArray<int>& pointCounts,
                           const CArray<int>& levelCodes, int spacing);

//! One label point per line, without an angle: the middle point of an open line, the westernmost
//! point of a closed one, with the line's label value as depth. Appends to `labels`.
void MakeContourLabelPoints(const ContourViewState& view, CKvrDataArray& labels,
                            const CKvrDataArray& points, const CArray<int>& pointCounts,
                            const CArray<int>& levelCodes);

} // namespace contours
