/*
 * Turns traced contour lines into label records appended to the caller's array. Both placing
 * functions run a temporary LabelPlacer, which walks the lines back to back, picks anchor points,
 * reads the depth grid beside each anchor to choose the writing direction and may nudge the
 * position. MakeContourLabelPoints needs no grid and copies one point per line. Every path finds a
 * line by summing the counts before it, so counts and codes must follow the order of the points.
 */
#include "engine/contour_labels.h"

#include "engine/coordinates.h"

#include <algorithm>
#include <cmath>

namespace contours {

namespace {

int LabelIntervalFromTable(int setting, bool metric) {
    static constexpr int kMetres[] = {50, 100, 200, 300, 500, 1000};
    static constexpr int kFeet[] = {100, 200, 300, 500, 1000, 3000};
    if (setting < 1 || setting > 6) return 100;
    return metric ? kMetres[setting - 1] : kFeet[setting - 1];
}

// Exact comparison works because the tracer gives a closed line's last point the very coordinates
// of its first.
bool IsClosed(const CKvrData& first, const CKvrData& last) {
    return first.lat == last.lat && first.lon == last.lon;
}

//! Index of the smallest longitude in [from, to]; the first of equal values.
int Westernmost(const CKvrDataArray& points, int from, int to) {
    int best = from;
    for (int k = from + 1; k <= to; ++k)
        if (points.GetAt(k).lon < points.GetAt(best).lon) best = k;
    return best;
}

class LabelPlacer {
public:
    LabelPlacer(const ContourViewState& view, bool shift)
        : m_view(view), m_shift(shift), m_n(view.gridSize), m_h((view.gridSize - 1) / 2) {}

    void Place(CKvrDataArray& labels, const CKvrDataArray& points, const CArray<int>& counts,
               const CArray<int>& codes, int spacing) {
        if (m_view.depthGrid == nullptr || m_view.depthGrid->Size() != m_n || spacing < 1) return;
        int s = 0;
        for (int line = 0; line < counts.GetSize(); ++line) {
            const int n = counts.GetAt(line);
            const double value = LabelValue(m_view, codes.GetAt(line));
            // With at least 4 points, every anchor chosen later has a neighbour on both sides
            // within its own line. Shorter lines get no label but still advance s.
            if (n > 3) PlaceOnLine(labels, points, s, n, value, spacing);
            s += n;
        }
    }

private:
    bool Inside(int i, int j) const { return i >= 0 && j >= 0 && i < m_n && j < m_n; }
    int32_t Depth(int i, int j) const { return (*m_view.depthGrid)[i][j]; }

    IntPoint Local(const CKvrData& p) const {
        return coords::LatLonToLocal(p.lat, p.lon, m_view.origin.lat, m_view.origin.lon, 1.0);
    }

    void PlaceOnLine(CKvrDataArray& labels, const CKvrDataArray& points, int s, int n, double value,
                     int spacing) {
        const bool closed = IsClosed(points.GetAt(s), points.GetAt(s + n - 1));
        double length = 0.0;
        for (int k = s; k + 1 < s + n; ++k) {
            const CKvrData& a = points.GetAt(k);
            const CKvrData& b = points.GetAt(k + 1);
            const IntPoint d = coords::LatLonToLocal(a.lat, a.lon, b.lat, b.lon, 1.0);
            length += std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y);
        }
        if (closed) {
            const CKvrData& a = points.GetAt(s + n - 1);
            const CKvrData& b = points.GetAt(s);
            const IntPoint d = coords::LatLonToLocal(a.lat, a.lon, b.lat, b.lon, 1.0);
            length += std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y);
        }

        // Not more labels than one per 10 points.
        const double perSpacing = length / spacing;
        int k = perSpacing >= 1e9 ? 1000000000 : static_cast<int>(perSpacing);
        bool many = false;
        if (k > 1) {
            // The point count caps the labels: 45 points over 1000 m at spacing 100 ask for 10,
            // but 45 / 10 is below 10, so k becomes 4.
            if (n / k < 10) k = n / 10;
            many = k > 1;
        }

        if (!many) {
            // The end points of a closed line are left out because PlaceAt reads the points before
            // and after the anchor.
            const int anchor = closed ? Westernmost(points, s + 1, s + n - 2) : s + n / 2;
            PlaceAt(labels, points, anchor, value);
            return;
        }
        // Starting half a step in keeps the anchors off the ends: 45 points and k 4 give step 11
        // and offsets 5, 16, 27 and 38.
        const int step = n / k;
        for (int j = 0; j < k; ++j) PlaceAt(labels, points, s + step / 2 + j * step, value);
    }

    void PlaceAt(CKvrDataArray& labels, const CKvrDataArray& points, int anchor, double value) {
        const CKvrData& c = points.GetAt(anchor);
        const IntPoint pc = Local(c);
        const int64_t ci64 = static_cast<int64_t>(pc.x) + m_h;
        const int64_t cj64 = static_cast<int64_t>(pc.y) + m_h;
        if (ci64 < 0 || cj64 < 0 || ci64 >= m_n || cj64 >= m_n) return;
        const int ci = static_cast<int>(ci64);
        const int cj = static_cast<int>(cj64);

        const IntPoint pp = Local(points.GetAt(anchor - 1));
        const IntPoint pq = Local(points.GetAt(anchor + 1));
        double dx = static_cast<double>(pq.x) - pp.x;
        double dy = static_cast<double>(pq.y) - pp.y;
        // Coinciding neighbours give no direction and would divide by zero below.
        if (dx == 0 && dy == 0) return;
        const double len = std::sqrt(dx * dx + dy * dy);
        // With i growing east and j growing south, (-dy, dx) points to the right of travel:
        // heading east, (1, 0), gives (0, 1), which is south.
        const double nx = -dy / len;
        const double ny = dx / len;

        // Deeper water goes to the right of d: test the cell the normal points at, else the other side.
        const int32_t gc = Depth(ci, cj);
        const int t1i = ci + coords::RoundHalfAway(nx);
        const int t1j = cj + coords::RoundHalfAway(ny);
        bool reverse = false;
        if (Inside(t1i, t1j) && Depth(t1i, t1j) >= 0) {
            reverse = gc > Depth(t1i, t1j);
        } else {
            const int t2i = ci - static_cast<int>(std::trunc(nx + 0.5));
            const int t2j = cj - static_cast<int>(std::trunc(ny + 0.5));
            if (!Inside(t2i, t2j) || Depth(t2i, t2j) < 0) return;
            reverse = gc < Depth(t2i, t2j);
        }
        if (reverse) {
            dx = -dx;
            dy = -dy;
        }

        CKvrData label = c;
        // The shift reads all four side neighbours, so an anchor on the outer ring of the grid
        // keeps its place.
        if (m_shift && ci > 0 && cj > 0 && ci < m_n - 1 && cj < m_n - 1)
            ShiftTowardDepth(label, ci, cj, value);
        // dy is negated because local y grows southward while the angle counts counter-clockwise.
        // A line running north, dx 0 and dy -10, gives about 900.5, slightly over 900 because pi
        // is taken as 3.14.
        label.aux1 = std::atan2(-dy, dx) * 1800 / 3.14;
        label.depth = value;
        labels.Add(label);
    }

    //! Moves the label by the fraction of a cell at which the deepest side neighbour's slope reaches
    //! the label's depth, when the anchor cell is shallower than the label.
    void ShiftTowardDepth(CKvrData& label, int ci, int cj, double value) const {
        // The grid holds centimetres: a 10 ft label compares as 304.8.
        const double v = m_view.metricDepth != 0 ? value * 100 : value * 0.3048 * 100;
        const int32_t g = Depth(ci, cj);
        if (!(g < v)) return;
        const int32_t west = Depth(ci - 1, cj);
        const int32_t east = Depth(ci + 1, cj);
        const int32_t north = Depth(ci, cj - 1);
        const int32_t south = Depth(ci, cj + 1);
        const int32_t m = std::max(std::max(west, east), std::max(north, south));
        if (!(m > v)) return;
        // The two tests above ensure g < v < m, so the divisor is positive and f lies between 0
        // and 1: g 480, m 530 and v 500 give 0.4.
        const double f = (v - g) / (static_cast<double>(m) - g);
        // 180 / 20011992 is the degrees of latitude per metre; a degree of longitude shrinks with
        // the cosine of the latitude, hence the extra division.
        const double dLon = 180 * f / (20011992.0 * std::cos(label.lat * 3.1416 / 180));
        const double dLat = 180 * f / 20011992.0;
        // m is a copy of one of the four values, so equality finds its side; ties go to west,
        // east, north, then south.
        if (west == m)
            label.lon -= dLon;
        else if (east == m)
            label.lon += dLon;
        else if (north == m)
            label.lat += dLat;
        else
            label.lat -= dLat;
    }

    const ContourViewState& m_view;
    bool m_shift;
    int m_n;
    int m_h;
};

} // namespace

double LabelValue(const ContourViewState& view, int levelCode) {
    int lo = 0;
    int hi = 0;
    if (view.contourIntervalSetting >= 1) {
        // Two level codes make one contour interval: setting 3 in metres gives hi = 200 * 10 / 100
        // = 20, and code 2 then yields 2 * 20 / 20 = 2 m.
        hi = LabelIntervalFromTable(view.contourIntervalSetting, view.metricDepth != 0) * 10 / 100;
    } else {
        hi = view.maxDepth;
        lo = view.minDepth;
    }
    return lo + levelCode * (static_cast<double>(hi) - lo) / 20;
}

void PlaceDepthLabels(const ContourViewState& view, CKvrDataArray& labels,
                      const CKvrDataArray& points, const CArray<int>& pointCounts,
                      const CArray<int>& levelCodes, int spacing) {
    LabelPlacer(view, true).Place(labels, points, pointCounts, levelCodes, spacing);
}

void PlaceImageDepthLabels(const ContourViewState& view, CKvrDataArray& labels,
                           const CKvrDataArray& points, const CArray<int>& pointCounts,
                           const CArray<int>& levelCodes, int spacing) {
    LabelPlacer(view, false).Place(labels, points, pointCounts, levelCodes, spacing);
}

void MakeContourLabelPoints(const ContourViewState& view, CKvrDataArray& labels,
                            const CKvrDataArray& points, const CArray<int>& pointCounts,
                            const CArray<int>& levelCodes) {
    int s = 0;
    for (int line = 0; line < pointCounts.GetSize(); ++line) {
        const int n = pointCounts.GetAt(line);
        // No neighbours are read here, so the end points may be chosen too. Each count must be at
        // least 1, as s + n - 1 is read.
        const int chosen = IsClosed(points.GetAt(s), points.GetAt(s + n - 1))
                               ? Westernmost(points, s, s + n - 1)
                               : s + n / 2;
        CKvrData label = points.GetAt(chosen);
        label.depth = LabelValue(view, levelCodes.GetAt(line));
        labels.Add(label);
        s += n;
    }
}

} // namespace contours
