// The edit operations on a document's sounding records, free of widgets: deletions, the bulk
// removals (close spacing, zero depths, depth range, decimation), shore-line cleaning, depth
// edits, the line kind kept on record 0, and moving all records by a distance or a depth step.
// The chart view's edit commands (and the sounding editor) call these and then mark, snapshot
// and redraw. Removals compact the array in place; every function leaves the array untouched
// when it reports no change.
#pragma once

#include "app/records.h"
#include "platform/types.h"

class CEditDepthDlg;

namespace edits {

//! The outcome of an edit: the new current index and whether any record changed.
struct EditResult {
    int editIndex = 0;
    bool changed = false;
};

//! Quality values of a line's first record: 1000 + data type 1..6 (1-4 shore lines, 5 polyline,
//! 6 polygon); such a record carries the line's kind and its style (attr).
constexpr int kLineMarkerBase = 1000;
bool IsLineMarker(const CBvData& r);

//! Offset of p from o (east, south) at `unitsPerMetre`, rounded half away from zero.
IntPoint Offset(const CBvData& p, const CBvData& o, double unitsPerMetre);

//! Deletes record `editIndex` (needs at least 2 records). A line marker at record 0 moves to the
//! new record 0; deleting the last record sets *currentPos to the one before it.
EditResult DeleteCurrent(CBvDataArray& r, int editIndex, CKvrData* currentPos);
//! Deletes the records between `editIndex` and `k` inclusive; nothing when that is every record.
//! The marker moves to the first record after the range; a range at the end sets *currentPos.
EditResult DeleteRange(CBvDataArray& r, int editIndex, int k, CKvrData* currentPos);
//! Deletes every record after `editIndex` (needs at least 2); *currentPos := that record.
EditResult DeleteMoreRecent(CBvDataArray& r, int editIndex, CKvrData* currentPos);
//! Deletes every record before `editIndex` (needs editIndex >= 1); the current record takes the
//! marker. The new index is 0.
EditResult DeleteOlder(CBvDataArray& r, int editIndex);

//! Removes each record closer than 0.8 m (8 dm) to the last kept record (needs 2 records).
//! The new index is the last record.
EditResult RemoveCloseSpaced(CBvDataArray& r, int editIndex);
//! Removes every record of depth 0 (needs 2 records); the new index is the last record.
EditResult RemoveZeroDepths(CBvDataArray& r, int editIndex);
//! Whether any record's depth lies within [minM, maxM] (metres).
bool AnyInRange(const CBvDataArray& r, double minM, double maxM);
//! Removes every record deeper than maxM or shallower than minM; the index stays, clamped to
//! the last record. Nothing when no record lies in the range (check AnyInRange first).
EditResult RemoveOutsideRange(CBvDataArray& r, int editIndex, double minM, double maxM);
//! Greedy run simplification: a run from s breaks when its end is more than 10 m away, or when
//! an inner record lies more than 0.5 m shallower than the straight depth profile or more than
//! 0.5 m beside the straight line; at a break the run's inner records but the last go.
//! The new index is the last record.
EditResult Decimate(CBvDataArray& r, int editIndex);
//! Repeated positions, a closing repeat, crossings of segments two apart and short spikes.
//! `changed` only when the record count changed; the index is clamped to the last record.
EditResult CleanShoreline(CBvDataArray& r, int editIndex);

//! The depth Edit depth presets: metres (or feet), truncated to hundredths of the unit.
double EditDepthPreset(float depthM, bool metric);
//! Takes the dialog's value (display unit; -1 stays -1) into one record or every record.
void ApplyEditedDepth(CBvDataArray& r, int editIndex, double value, bool metric, bool applyAll);
//! Presets the "Input depth" dialog with a stored depth: the field shows EditDepthPreset's
//! hundredths and stands for the stored depth itself, the unit label "[m]" or "[ft]".
void PresetEditDepth(float depthM, bool metric, CEditDepthDlg* dialog);
//! Takes the dialog closed with OK: a depth left as shown keeps the stored depth exactly (into
//! every record with "Apply to all"); false when nothing changed.
bool TakeEditedDepth(CBvDataArray& r, int editIndex, const CEditDepthDlg& dialog, bool metric);

//! A line's kind as record 0 holds it: type 1..6 and style, else type 0 and style 0.
struct LineKind {
    int type = 0;
    int style = 0;
};
LineKind ReadLineKind(const CBvDataArray& r);
//! The document's header values a line kind sets.
struct DocumentKind {
    int dataKind = 0; //!< 0 soundings, 1 shore line (types 1-4), 2 marker line (5, 6)
    int lineStyle = 0;
    int lineType = 0; //!< 1000 + type, 0 for soundings
};
//! Writes `kind` into record 0 and *doc; false (nothing written) when neither the type nor, for
//! a line type, the style differs from what record 0 holds, or there are no records. A sounding
//! made a line marker is kept in *kept first; the way back to depth data restores its attribute
//! (the time of a recorded sounding) and quality from there while record 0 is that sounding,
//! else clears them.
bool ApplyLineKind(CBvDataArray& r, LineKind kind, DocumentKind* doc, KeptRecord* kept = nullptr);

//! Metres per degree of latitude used by the moves: 20011992 m over 180 degrees.
constexpr double kHalfMeridianMetres = 20011992.0;
//! Moves every record north and east by whole metres (negative: south, west); the east step is
//! scaled by cos(originLat * 3.1416/180).
void MovePositions(CBvDataArray& r, double northM, double eastM, double originLat);
//! Adds `f` metres to every depth; records without a depth (-1) stay without one.
void MoveDepths(CBvDataArray& r, double f);

} // namespace edits
