/*
 * Edits an array of sounding records in place and tells the caller which index is current
 * afterwards and whether anything changed. Deletions work around the current index, while the bulk
 * removals shift the surviving records forward in order and then cut the tail. Record 0 can double
 * as the marker of a line, so deletions at the front copy its quality and attribute to the record
 * that becomes first before they remove anything. For depth edits, PresetEditDepth fills the
 * dialog and TakeEditedDepth later rebuilds the same preset to see whether the user touched the
 * value, so both need the same unit setting.
 */
#include "view/sounding_edits.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/edit_depth_data.h"
#include "engine/coordinates.h"
#include "platform/fixed_point.h"
#include "platform/number_fields.h"

namespace edits {

namespace {

int Count(const CBvDataArray& r) {
    return static_cast<int>(r.size());
}

// Gives 0 for an empty array too, so the result is a valid index only when records remain.
int LastIndex(const CBvDataArray& r) {
    return std::max(0, Count(r) - 1);
}

// Copies only the two fields that carry the line's type and style; the receiving record keeps its
// own position and depth.
void TakeMarker(CBvData& to, const CBvData& from) {
    to.quality = from.quality;
    to.attr = from.attr;
}

//! Keeps the records whose `keep` flag is set, in order; returns how many went.
int Compact(CBvDataArray& r, const std::vector<char>& keep) {
    // The write index never passes the read index, so no record is overwritten before it has been
    // looked at.
    std::size_t w = 0;
    for (std::size_t i = 0; i < r.size(); ++i)
        if (keep[i]) {
            if (w != i) r[w] = r[i];
            ++w;
        }
    const int removed = static_cast<int>(r.size() - w);
    r.resize(w);
    r.shrink_to_fit();
    return removed;
}

// Removes the records `drop` picks, keeps the order of the rest and returns how many went;
// capacity is trimmed only if some did.
template <class Drop>
int RemoveIf(CBvDataArray& r, Drop drop) {
    const auto end = std::remove_if(r.begin(), r.end(), drop);
    const int removed = static_cast<int>(r.end() - end);
    r.erase(end, r.end());
    if (removed) r.shrink_to_fit();
    return removed;
}

double Length(IntPoint p) {
    // The casts come before the products, so large offsets cannot overflow int.
    return std::sqrt(static_cast<double>(p.x) * p.x + static_cast<double>(p.y) * p.y);
}

//! The turning angle between two offsets; 0 when either has no length.
double TurnAngle(IntPoint a, IntPoint b) {
    const double la = Length(a);
    const double lb = Length(b);
    if (la == 0.0 || lb == 0.0) return 0.0;
    const double dot = static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y;
    // Rounding can push the quotient just past 1, where acos gives NaN; hence the clamp. Straight
    // on gives 0, a full reversal pi.
    return std::acos(std::clamp(dot / (la * lb), -1.0, 1.0));
}

// Accepts the two ends in either order and widens the interval by the tolerance on both sides.
bool Within(double v, double a, double b, double tolerance) {
    return v >= std::min(a, b) - tolerance && v <= std::max(a, b) + tolerance;
}

constexpr double kCrossingTolerance = 9.00900900900901e-7; // degrees, 0.1 m of latitude

} // namespace

bool IsLineMarker(const CBvData& r) {
    // Accepts 1001 to 1006; 1000 itself is not a marker.
    return r.quality > kLineMarkerBase && r.quality <= kLineMarkerBase + 6;
}

IntPoint Offset(const CBvData& p, const CBvData& o, double unitsPerMetre) {
    return coords::LatLonToLocal(p.lat, p.lon, o.lat, o.lon, unitsPerMetre);
}

EditResult DeleteCurrent(CBvDataArray& r, int editIndex, CKvrData* currentPos) {
    const int n = Count(r);
    // The only remaining record cannot be deleted, which also makes r[1] and r[n - 2] below valid.
    if (n < 2 || editIndex < 0 || editIndex >= n) return {editIndex, false};
    if (editIndex == 0 && IsLineMarker(r[0])) TakeMarker(r[1], r[0]);
    if (editIndex == n - 1 && currentPos) *currentPos = r[n - 2].ToKvrData();
    r.RemoveAt(editIndex);
    // Steps back to the record before the deleted one: deleting 5 gives 4, deleting 0 stays at 0.
    return {std::max(editIndex - 1, 0), true};
}

EditResult DeleteRange(CBvDataArray& r, int editIndex, int k, CKvrData* currentPos) {
    const int n = Count(r);
    // The two ends may come in either order and are clipped to the array. With 10 records, index 7
    // and k 3, records 3 to 7 go and the result is 2.
    const int lo = std::max(0, std::min(editIndex, k));
    const int hi = std::min(n - 1, std::max(editIndex, k));
    // Because at least one record must survive, a range from 0 has a record at hi + 1 and a range
    // to the end has one at lo - 1. The two copies below rely on this.
    if (hi < lo || hi - lo + 1 >= n) return {lo, false};
    if (lo == 0 && IsLineMarker(r[0])) TakeMarker(r[hi + 1], r[0]);
    if (hi == n - 1 && currentPos) *currentPos = r[lo - 1].ToKvrData();
    r.RemoveAt(lo, hi - lo + 1);
    r.shrink_to_fit();
    return {std::max(lo - 1, 0), true};
}

EditResult DeleteMoreRecent(CBvDataArray& r, int editIndex, CKvrData* currentPos) {
    const int n = Count(r);
    if (n < 2 || editIndex < 0 || editIndex >= n) return {editIndex, false};
    // Set before the test for the last record, so the position is updated even when there is
    // nothing to delete.
    if (currentPos) *currentPos = r[editIndex].ToKvrData();
    if (editIndex == n - 1) return {editIndex, false};
    r.resize(static_cast<std::size_t>(editIndex) + 1);
    r.shrink_to_fit();
    return {editIndex, true};
}

EditResult DeleteOlder(CBvDataArray& r, int editIndex) {
    const int n = Count(r);
    if (editIndex < 1 || editIndex >= n) return {editIndex, false};
    // The marker goes onto the current record first, since that record becomes r[0] once the older
    // ones are removed.
    if (IsLineMarker(r[0])) TakeMarker(r[editIndex], r[0]);
    r.RemoveAt(0, editIndex);
    r.shrink_to_fit();
    return {0, true};
}

EditResult RemoveCloseSpaced(CBvDataArray& r, int editIndex) {
    const int n = Count(r);
    if (n < 2) return {editIndex, false};
    std::size_t kept = 1; // r[kept - 1] is the reference
    for (std::size_t i = 1; i < r.size(); ++i) {
        // Ten units per metre make 8.0 mean 0.8 m. Measuring from the last kept record stops slow
        // drift from erasing a track: with points 0.5 m apart in a line, the second goes and the
        // third, at 1.0 m, stays.
        if (Length(Offset(r[i], r[kept - 1], 10.0)) < 8.0) continue;
        if (kept != i) r[kept] = r[i];
        ++kept;
    }
    const bool changed = kept != r.size();
    r.resize(kept);
    if (changed) r.shrink_to_fit();
    return {LastIndex(r), changed};
}

EditResult RemoveZeroDepths(CBvDataArray& r, int editIndex) {
    if (Count(r) < 2) return {editIndex, false};
    // Matches exactly 0 only; -1, the mark for no depth, stays.
    const int removed = RemoveIf(r, [](const CBvData& d) { return d.depth == 0.0f; });
    return {LastIndex(r), removed > 0};
}

bool AnyInRange(const CBvDataArray& r, double minM, double maxM) {
    // The exact opposite of the removal test in RemoveOutsideRange, so a true result guarantees
    // that at least one record survives there.
    return std::any_of(r.begin(), r.end(),
                       [&](const CBvData& d) { return !(d.depth > maxM || d.depth < minM); });
}

EditResult RemoveOutsideRange(CBvDataArray& r, int editIndex, double minM, double maxM) {
    if (!AnyInRange(r, minM, maxM)) return {editIndex, false};
    const int removed =
        RemoveIf(r, [&](const CBvData& d) { return d.depth > maxM || d.depth < minM; });
    return {std::min(editIndex, LastIndex(r)), removed > 0};
}

EditResult Decimate(CBvDataArray& r, int editIndex) {
    const int n = Count(r);
    if (n < 2) return {editIndex, false};
    // Removed records always lie behind the run, so the run is tracked in the original indices.
    std::vector<char> keep(r.size(), 1);
    // Start of the current run; e looks ahead from it, and the records between are the candidates
    // for removal.
    int s = 0;
    for (int e = 1; e < n; ++e) {
        const IntPoint d = Offset(r[e], r[s], 10.0);
        const double L = Length(d);
        bool brk = false;
        if (L > 100.0) {
            // The two ends are neighbours more than 10 m apart: there is nothing between them to
            // drop, so the run simply restarts at e.
            if (s + 1 >= e) {
                s = e;
                continue;
            }
            brk = true;
        } else if (s + 1 < e) {
            const double ds = r[s].depth;
            const double de = r[e].depth;
            for (int i = s + 1; i < e && !brk; ++i) {
                const IntPoint o = Offset(r[i], r[s], 10.0);
                const double K = Length(o);
                const double di = r[i].depth;
                if (L == 0.0) {
                    // Both ends on one spot: no line to follow, only the spot and its depth.
                    brk = K > 5.0 || ds - di > 0.5;
                } else {
                    // Compares the depth with the straight profile at distance K, then the
                    // sideways distance in decimetres. With ds 2, de 4, L 100 and K 50 the profile
                    // is at 3 m: a depth of 2.4 breaks the run (0.6 over), 2.6 does not. Deeper
                    // records do not break it.
                    brk = K * (de - ds) / L - (di - ds) > 0.5 ||
                          std::fabs((d.x / L) * o.y - (d.y / L) * o.x) > 5.0;
                }
            }
        }
        if (brk) {
            // Record e - 1 was the last end that still fitted, so it stays and starts the next
            // run. A break at e = 5 from s = 0 drops 1 to 3 and continues from 4.
            for (int i = s + 1; i <= e - 2; ++i) keep[static_cast<std::size_t>(i)] = 0;
            s = e - 1;
        }
    }
    const bool changed = Compact(r, keep) > 0;
    return {LastIndex(r), changed};
}

EditResult CleanShoreline(CBvDataArray& r, int editIndex) {
    // Kept to decide `changed` at the end, after three passes that each may shorten the array.
    const int n0 = Count(r);
    if (n0 < 2) return {editIndex, false};
    // Repeats of the last distinct position.
    std::size_t kept = 1;
    for (std::size_t i = 1; i < r.size(); ++i) {
        if (r[i].lat == r[kept - 1].lat && r[i].lon == r[kept - 1].lon) continue;
        if (kept != i) r[kept] = r[i];
        ++kept;
    }
    r.resize(kept);
    // A ring's closing repeat.
    if (r.size() > 1 && r.back().lat == r.front().lat && r.back().lon == r.front().lon)
        r.pop_back();
    // Crossings of segments two apart.
    if (r.size() > 4) {
        // The index stays put after a cut, so the shortened line is tested again at the same
        // place; each cut removes a record, so the loop ends.
        for (std::size_t j = 0; j + 3 < r.size();) {
            const CBvData& p0 = r[j];
            const CBvData& p1 = r[j + 1];
            const CBvData& p2 = r[j + 2];
            const CBvData& p3 = r[j + 3];
            const double det =
                (p0.lon - p1.lon) * (p2.lat - p3.lat) - (p2.lon - p3.lon) * (p0.lat - p1.lat);
            bool crossed = false;
            double lonX = 0.0;
            double latX = 0.0;
            // Zero means parallel segments or one without length, which have no single crossing
            // point.
            if (std::fabs(det) > 0.0) {
                const double a = p1.lat * p0.lon - p0.lat * p1.lon;
                const double b = p3.lat * p2.lon - p2.lat * p3.lon;
                lonX = (a * (p2.lon - p3.lon) - (p0.lon - p1.lon) * b) / det;
                latX = (a * (p2.lat - p3.lat) - b * (p0.lat - p1.lat)) / det;
                const double t = kCrossingTolerance;
                // The point comes from the endless lines, so it must also lie within the extent of
                // both segments.
                crossed = Within(lonX, p0.lon, p1.lon, t) && Within(latX, p0.lat, p1.lat, t) &&
                          Within(lonX, p2.lon, p3.lon, t) && Within(latX, p2.lat, p3.lat, t);
            }
            if (crossed) {
                // The crossing replaces p1 and p2 goes, turning the path p0, p1, p2, p3 into p0,
                // crossing, p3. RemoveAt shifts the records under the references p2 and p3, so
                // they must not be read after it.
                r[j + 1].lat = latX;
                r[j + 1].lon = lonX;
                r.RemoveAt(static_cast<int>(j + 2));
            } else {
                ++j;
            }
        }
    }
    // Short spikes: a middle segment under 2.5 m with sharp turns at both ends.
    if (r.size() >= 5) {
        for (std::size_t c = 0; c + 3 < r.size();) {
            const IntPoint u = Offset(r[c + 1], r[c], 100.0);
            const IntPoint v = Offset(r[c + 2], r[c + 1], 100.0);
            const IntPoint w = Offset(r[c + 3], r[c + 2], 100.0);
            // Offsets are in centimetres, so each axis may span up to 2.49 m; 1.57 radians is
            // about 90 degrees.
            const bool spike = std::abs(v.x) <= 249 && std::abs(v.y) <= 249 &&
                               std::fabs(TurnAngle(u, v)) > 1.57 &&
                               std::fabs(TurnAngle(v, w)) > 1.57;
            if (spike) {
                // Both ends of the short segment merge into their midpoint, and the depth of the
                // first is kept.
                r[c + 1].lat = (r[c + 1].lat + r[c + 2].lat) / 2.0;
                r[c + 1].lon = (r[c + 1].lon + r[c + 2].lon) / 2.0;
                r.RemoveAt(static_cast<int>(c + 2));
            } else {
                ++c;
            }
        }
    }
    const bool changed = Count(r) != n0;
    if (changed) r.shrink_to_fit();
    return {std::min(editIndex, LastIndex(r)), changed};
}

double EditDepthPreset(float depthM, bool metric) {
    const double shown = metric ? depthM : depthM / 0.3048;
    return platform::ToHundredths(shown) / 100.0;
}

void ApplyEditedDepth(CBvDataArray& r, int editIndex, double value, bool metric, bool applyAll) {
    // The marker value -1 is not converted; a true depth of 10 ft becomes 3.048 m.
    const double metres = (value == -1.0 || metric) ? value : value * 0.3048;
    const float depth = static_cast<float>(metres);
    if (applyAll) {
        for (CBvData& d : r) d.depth = depth;
    } else if (editIndex >= 0 && editIndex < Count(r)) {
        r[editIndex].depth = depth;
    }
}

void PresetEditDepth(float depthM, bool metric, CEditDepthDlg* dialog) {
    // Holds the unrounded value while the text shows hundredths: 3 m in feet is kept as about
    // 9.8425 and shown as 9.84. TakeEditedDepth depends on this difference.
    dialog->m_depth = depthM == -1.0f || metric ? depthM : depthM / 0.3048;
    // -1 marks a shore-line point in either unit.
    dialog->m_depthText =
        uilang::FixedFieldText(depthM == -1.0f ? -1.0 : EditDepthPreset(depthM, metric), 2);
    dialog->m_unitLabel = metric ? QStringLiteral("[m]") : QStringLiteral("[ft]");
}

bool TakeEditedDepth(CBvDataArray& r, int editIndex, const CEditDepthDlg& dialog, bool metric) {
    if (editIndex < 0 || editIndex >= Count(r)) return false;
    const float stored = r[editIndex].depth;
    // The preset is computed again exactly as when the dialog opened, so an untouched value
    // compares equal despite the conversion to feet.
    CEditDepthDlg preset;
    PresetEditDepth(stored, metric, &preset);
    const bool applyAll = dialog.m_applyToAll != 0;
    if (dialog.m_depth == preset.m_depth) {
        // The depth as shown: the stored one, bit for bit.
        if (!applyAll) return false;
        // Looks for a record that differs, so that applying a depth they already share reports no
        // change.
        bool changed = false;
        for (const CBvData& d : r) changed = changed || d.depth != stored;
        if (!changed) return false;
        // The stored depth is already in metres, so it is passed as metric to avoid a round trip
        // through feet.
        ApplyEditedDepth(r, editIndex, stored, true, true);
        return true;
    }
    ApplyEditedDepth(r, editIndex, dialog.m_depth, metric, applyAll);
    return true;
}

LineKind ReadLineKind(const CBvDataArray& r) {
    if (r.empty() || !IsLineMarker(r[0])) return {};
    return {r[0].quality - kLineMarkerBase, r[0].attr};
}

bool ApplyLineKind(CBvDataArray& r, LineKind kind, DocumentKind* doc, KeptRecord* kept) {
    if (r.empty()) return false;
    const LineKind now = ReadLineKind(r);
    // The style counts only for lines; two requests for plain soundings are equal whatever their
    // style.
    if (kind.type == now.type && (kind.type == 0 || kind.style == now.style)) return false;
    DocumentKind out;
    if (kind.type > 0) {
        // Saved only while record 0 is still a sounding, so changing from one line type to another
        // does not overwrite the saved record with a marker.
        if (kept && !IsLineMarker(r[0])) *kept = {true, r[0]};
        r[0].attr = kind.style;
        r[0].quality = kLineMarkerBase + kind.type;
        // For example, type 3 gives data kind 1 and line type 1003, and type 5 gives data kind 2
        // and 1005.
        out = {kind.type < 5 ? 1 : 2, kind.style, kLineMarkerBase + kind.type};
    } else {
        // The saved values are used only if record 0 still has the same position; after a deletion
        // at the front they would belong to another record.
        const bool same = kept && kept->held && kept->record.lat == r[0].lat &&
                          kept->record.lon == r[0].lon;
        r[0].attr = same ? kept->record.attr : 0;
        r[0].quality = same ? kept->record.quality : 0;
    }
    if (doc) *doc = out;
    return true;
}

void MovePositions(CBvDataArray& r, double northM, double eastM, double originLat) {
    // One degree north is 20011992 / 180, about 111178 m. East, a degree shrinks with the cosine,
    // so at latitude 60 the same distance takes about twice the degrees.
    const double dLat = northM * 180.0 / kHalfMeridianMetres;
    const double dLon =
        eastM * 180.0 / (std::cos(originLat * 3.1416 / 180.0) * kHalfMeridianMetres);
    for (CBvData& d : r) {
        d.lat += dLat;
        d.lon += dLon;
    }
}

void MoveDepths(CBvDataArray& r, double f) {
    for (CBvData& d : r)
        if (d.depth != -1.0f) d.depth = static_cast<float>(d.depth + f);
}

} // namespace edits
