// Cutting the depth map along the shore lines: the cells on the land side of each shore line are
// emptied, then the fringe of zero-depth cells far from any positive depth is trimmed.
//
// Shore lines carry their kind in the first record's quality: 1001 water to the left, 1002 water
// to the right, 1003 and 1004 the same as loops; 1005 and 1006 are marker lines and never cut.
// Positions are decimetres from the map centre, x east, y south.
#pragma once

#include "app/records.h"
#include "engine/active_window.h"
#include "engine/map_grid.h"
#include "platform/types.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace shoreline {

//! Side value of P against the segment A to B: positive when P lies to the right of A -> B on a
//! north-up chart (y points south).
inline int64_t Side(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t px, int64_t py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

enum class Verdict { undecided, land, water };

//! A line's vertices V0..Vn+1 (V1..Vn its records) and the turn flags of V1..Vn.
struct VertexList {
    std::vector<IntPoint> v;   //!< n + 2 entries
    std::vector<uint8_t> turn; //!< n + 2 entries; 0 and n + 1 unused
    bool waterRight = false;
    int Count() const { return static_cast<int>(v.size()) - 2; }
};

//! Builds the vertex list of a line of kind `quality` from its record positions (2 or more).
VertexList MakeVertexList(const std::vector<IntPoint>& points, int quality);

//! The land test of P at vertex k (1..n) with the tolerances t1 and t2; the exact test is t1 =
//! t2 = 0 (and only `land` counts there).
Verdict TestAtVertex(const VertexList& line, int k, IntPoint p, int64_t t1, int64_t t2);

//! The index (1..n) of the vertex nearest to P within the box |dx|, |dy| < box and d^2 < radiusSq
//! (the first one on ties), or 0.
int NearestVertex(const VertexList& line, IntPoint p, int box, int64_t radiusSq);

//! A private copy of the area's lines with every shore line densified to at most 43 m between
//! records (20 m across a loop's closing edge); inserted records have quality 0.
void DensifyLines(const CBvDataLev1Array& lines, const CArray<int>& starts,
                  CBvDataLev1Array* outLines, CArray<int>* outStarts);

struct MaskInputs {
    const CBvDataArray* document = nullptr;  //!< the open document's records (may be null)
    const CBvDataLev1Array* lines = nullptr; //!< the area's line records
    const CArray<int>* lineStarts = nullptr; //!< first record of each line, then the end
    CKvrData origin;                         //!< the map centre
    ActiveWindow window;                     //!< the active window
    int interpLimit = 0;                     //!< IntRange
    int tilt = 0;                            //!< Tilt (the zero-cell clean-up codes)
};

//! Empties the land side of the document's shore line and of the area's shore lines in `depth`,
//! then trims the zero fringe. `work` holds labels and keep marks afterwards. The lines
//! themselves are not changed. Progress 0.96..1.0 over the lines.
void ApplyShorelineMask(CMapGrid& depth, CMapGrid& work, const MaskInputs& in,
                        std::atomic<double>* progress);

//! The zero-fringe trim alone (the last step of the mask).
void TrimZeroFringe(CMapGrid& depth, CMapGrid& work, const ActiveWindow& window, int interpLimit);

} // namespace shoreline
