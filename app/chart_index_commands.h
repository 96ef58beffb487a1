// The chart view's chart file index commands, widget- and view-free: the sounding nearest a
// clicked position among the document's and the indexed data, the deepest indexed sounding, and
// the record of a chart data file that holds a sounding (found, and removed from the file).
#pragma once

#include "app/records.h"

#include <QString>

#include <cstdint>

namespace platform {
class Prompts;
}

namespace cfi {

//! Offsets within 50 half metres on both axes count; a candidate farther than 64 (4 m, in
//! squared half metres) is dropped.
constexpr int kNearWindow = 50;
constexpr int64_t kMaxCandidateDist2 = 64;

struct Candidate {
    int index = -1;    //!< -1: none
    int64_t dist2 = 0; //!< squared offset in half metres
    bool line = false; //!< a line point (of the indexed lines)
    bool Found() const { return index >= 0; }
};

//! The document sounding nearest `click` (strictly smaller replaces), when the document holds
//! more than one sounding; none beyond 4 m.
Candidate NearestDocumentSounding(const CBvDataArray& soundings, CKvrData click);
//! The nearest indexed sounding, or the nearest line point when strictly nearer; none beyond
//! 4 m.
Candidate NearestIndexedPoint(const CBvDataResArray& soundings, const CBvDataLev1Array& lines,
                              CKvrData click);
//! Whether `click` lies within the map grid of N cells around `origin` (strictly).
bool ClickInsideGrid(CKvrData click, CKvrData origin, int n);

//! The first deepest sounding (only depths above 0 count); -1 for none.
int DeepestSounding(const CBvDataResArray& soundings);

//! The record that is the target: exact, the first with the target's position (and, for a
//! sounding, its depth); else the nearest, counted only within 5 squared half metres. -1 none.
int FindRecord(const CBvDataArray& records, double lat, double lon, float depth, bool exact,
               bool line);

//! The target's record in the chart data file `path`: its index, or -1 when the file cannot be
//! opened, is refused (named with why, `readfailure::Message`) or no record matches.
//! With `remove`, the record is taken out of the file (a line's first record hands its style
//! and code to the next), written through a temporary file: a failed write leaves the old file
//! and returns -1.
int FindRecordInFile(const QString& path, double lat, double lon, float depth, bool exact,
                     bool line, bool remove, platform::Prompts& prompts);

//! "Clicked point (depth 3.2m) found in:" and the like: the translated `format` with the depth
//! in metres or feet as %1.
QString DepthText(const char* format, double depth, bool metric);

} // namespace cfi
