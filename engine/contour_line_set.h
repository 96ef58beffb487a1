// The output of contour and shoreline tracing: the points of all lines back to back, the point
// count of each line and the level code of each line (2k for level k above the base, 10 for a
// shoreline line or a picked contour).
#pragma once

#include "app/records.h"
#include "platform/array.h"

class CContourLineSet {
public:
    CKvrDataArray points;    //!< the points of all lines, line after line
    CArray<int> pointCounts; //!< number of points of each line
    CArray<int> levelCodes;  //!< level code of each line

    //! Number of lines.
    int GetLineCount() const { return pointCounts.GetSize(); }
    //! Empties all three arrays.
    void RemoveAll() {
        points.RemoveAll();
        pointCounts.RemoveAll();
        levelCodes.RemoveAll();
    }
};

//! The three arrays the tracers append to. Callers that keep the arrays apart (the picked contour
//! lives in the view, its counts and codes in the caller) pass them one by one; a whole set
//! converts implicitly.
struct ContourLinesRef {
    CKvrDataArray& points;
    CArray<int>& pointCounts;
    CArray<int>& levelCodes;

    ContourLinesRef(CKvrDataArray& p, CArray<int>& counts, CArray<int>& codes)
        : points(p), pointCounts(counts), levelCodes(codes) {}
    ContourLinesRef(CContourLineSet& set) // NOLINT: implicit on purpose
        : points(set.points), pointCounts(set.pointCounts), levelCodes(set.levelCodes) {}
};
