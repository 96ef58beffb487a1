// The side-scan histogram's counting and automatic levels.
#include "sonar/side_scan.h"

#include "platform/gdi_objects.h"

#include <algorithm>
#include <cmath>

// Counts grey values over at most the first n rows and columns; a negative n counts nothing. The
// result tells whether a value from 1 up occurred and is taken before scaling.
bool CHistogram::CountImage(const std::vector<std::vector<uint8_t>>& rows, int n, bool scale) {
    m_counts.fill(0);
    m_zeroCount = 0;
    const int rowCount = std::min<int>(std::max(n, 0), static_cast<int>(rows.size()));
    for (int i = 0; i < rowCount; ++i) {
        const std::vector<uint8_t>& row = rows[i];
        const int columns = std::min<int>(n, static_cast<int>(row.size()));
        for (int j = 0; j < columns; ++j) ++m_counts[row[j]];
    }
    // Value 0 is moved to m_zeroCount and its bin emptied, so it affects neither the result nor
    // the bars.
    m_zeroCount = m_counts[0];
    m_counts[0] = 0;
    const bool any = std::any_of(m_counts.begin(), m_counts.end(), [](int64_t c) { return c > 0; });
    if (scale) {
        // The peak is sought from value 2 up, yet the whole table is scaled by it. Integer
        // division turns a count into 0 when kBarHeight times it is below the peak.
        const int64_t largest = *std::max_element(m_counts.begin() + 2, m_counts.end());
        if (largest > 0)
            for (int64_t& c : m_counts) c = kBarHeight * c / largest;
    }
    return any;
}

// Derives both levels from the grey range left after cutting a fortieth of the counts at each end.
// With 1000 counts the tail is 25, so low is the first value whose running sum reaches 26. With no
// counts in 2..255 neither search succeeds and the levels stay as they were.
bool CHistogram::AutoLevels() {
    int64_t total = 0;
    for (int v = 2; v <= 255; ++v) total += m_counts[v];
    const int64_t tail = total / 40;
    int low = -1;
    int64_t sum = 0;
    for (int v = 2; v <= 255 && low < 0; ++v) {
        sum += m_counts[v];
        if (sum > tail) low = v;
    }
    int high = -1;
    sum = 0;
    for (int v = 255; v >= 2 && high < 0; --v) {
        sum += m_counts[v];
        if (sum > tail) high = v;
    }
    if (low < 0 || high < 0 || high < low) return false;
    // Widening by 25 each way keeps the markers at least 50 apart, so the divisor below is not
    // zero. Low 60 and high 140 give markers 35 and 165, sensitivity 101 - 200 / 4 = 51, ratio
    // 1.54 and contrast 61.
    const int lowMarker = low - 25;
    const int highMarker = high + 25;
    m_sensitivity = std::clamp(101 - (lowMarker + highMarker) / 4, 0, 100);
    const double ratio = static_cast<double>(lowMarker + highMarker) / (highMarker - lowMarker);
    m_contrast = std::clamp(static_cast<int>(std::trunc(std::log(ratio) * 25 + 50.5)), 0, 100);
    return true;
}

// Inverts LevelsFromMarkers up to rounding and limits: k is the markers' midpoint and 10 / g half
// their distance. Sensitivity 51 and contrast 50 give k = 100, g = 0.1 and markers 0 and 200.
// Sensitivity must not be 101, where k would be 0.
void CHistogram::MarkersFromLevels(int sensitivity, int contrast, int& low, int& high) {
    const double k = 202 - 2 * sensitivity;
    const double g = std::exp((contrast - 50) / 25.0) * 10 / k;
    high = static_cast<int>(std::trunc(k + 10 / g + 0.5));
    low = static_cast<int>(std::trunc(k - 10 / g + 0.5));
}

void CHistogram::LevelsFromMarkers(int low, int high, int& sensitivity, int& contrast) {
    sensitivity = std::clamp(101 - (low + high) / 4, 0, 100);
    // A pair that is not ordered or sums to nothing has no logarithm: the nearest limit.
    if (high <= low) {
        contrast = 100;
        return;
    }
    if (low + high <= 0) {
        contrast = 0;
        return;
    }
    // Markers 0 and 200 have ratio 1 and contrast 50; ratios from about 7.25 up reach 100.
    const double ratio = static_cast<double>(low + high) / (high - low);
    contrast = std::clamp(static_cast<int>(std::trunc(std::log(ratio) * 25 + 50.5)), 0, 100);
}

namespace {

// The dragged marker moved by `offset`, kept within 0..255 and 5 from the other one.
void MoveMarker(int dragged, int offset, int& low, int& high) {
    // std::clamp needs ordered bounds: high must be at least kMinGap and low at most 255 -
    // kMinGap, which Press ensures.
    if (dragged < 0)
        low = std::clamp(low + offset, 0, high - CHistogram::kMinGap);
    else if (dragged > 0)
        high = std::clamp(high + offset, low + CHistogram::kMinGap, 255);
}

} // namespace

// Until a press sets m_changed the markers follow the levels. Afterwards the running drag is added
// to the output only, so repeated paints do not accumulate it.
void CHistogram::ShownMarkers(int& low, int& high) {
    if (!m_changed) {
        MarkersFromLevels(m_sensitivity, m_contrast, m_lowMarker, m_highMarker);
        low = m_lowMarker;
        high = m_highMarker;
        return;
    }
    low = m_lowMarker;
    high = m_highMarker;
    MoveMarker(m_dragged, m_dragOffset, low, high);
}

bool CHistogram::Press(int x, int y) {
    m_dragOffset = 0;
    m_dragged = 0;
    const int base = kTop + kBarHeight;
    if (!(y > base + 4 && y < base + 16)) return false;
    int low, high;
    // Must run before m_changed is set, or the stored markers would be tested instead of those
    // derived from the levels.
    ShownMarkers(low, high);
    if (x > kLeft + low - 4 && x < kLeft + low + 4)
        m_dragged = -1;
    else if (x > kLeft + high - 4 && x < kLeft + high + 4)
        m_dragged = 1;
    else
        return false;
    // Markers of extreme levels can lie outside the axis: the grabbed pair is brought inside.
    m_lowMarker = std::clamp(low, 0, 255 - kMinGap);
    // Uses the low marker already clamped, which keeps these bounds ordered.
    m_highMarker = std::clamp(high, m_lowMarker + kMinGap, 255);
    m_changed = 1;
    m_pressX = x;
    m_pressY = y;
    return true;
}

void CHistogram::MoveTo(int x) {
    if (m_dragged) m_dragOffset = x - m_pressX;
}

bool CHistogram::Release() {
    if (!m_dragged) return false;
    // The offset enters the stored pair before the levels are computed from it, and is then
    // cleared so that it is not applied twice.
    MoveMarker(m_dragged, m_dragOffset, m_lowMarker, m_highMarker);
    LevelsFromMarkers(m_lowMarker, m_highMarker, m_sensitivity, m_contrast);
    m_dragged = 0;
    m_dragOffset = 0;
    return true;
}

void CHistogram::Paint(CDC& dc) {
    const int left = kLeft, top = kTop, base = kTop + kBarHeight;
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&black);
    auto line = [&dc](int x0, int y0, int x1, int y1) {
        dc.MoveTo(x0, y0);
        dc.LineTo(x1, y1);
    };
    // Axes with their arrow strokes.
    line(left, top - 10, left, base);
    dc.LineTo(left + 270, base);
    line(left, top - 10, left - 2, top - 5);
    line(left, top - 10, left + 2, top - 5);
    line(left + 270, base, left + 265, base - 2);
    line(left + 270, base, left + 265, base + 2);
    // Bars.
    for (int i = 1; i <= 255; ++i)
        if (m_counts[static_cast<std::size_t>(i)] > 0)
            line(left + i, base, left + i, base - static_cast<int>(m_counts[static_cast<std::size_t>(i)]));
    // Ticks.
    line(left, top, left - 5, top);
    line(left, base, left - 5, base);
    for (int x : {left, left + 127, left + 255}) line(x, base, x, base + 5);
    // Labels.
    dc.SetBkMode(TRANSPARENT);
    const unsigned right = DT_RIGHT | DT_SINGLELINE | DT_VCENTER;
    const unsigned centre = DT_CENTER | DT_SINGLELINE | DT_VCENTER;
    IntRect r{0, top - 10, left - 7, top + 10};
    dc.DrawText(QStringLiteral("20"), r, right);
    r = {0, base - 10, left - 7, base + 10};
    dc.DrawText(QStringLiteral("0"), r, right);
    for (int v : {0, 127, 255}) {
        r = {left + v - 20, base + 5, left + v + 20, base + 25};
        dc.DrawText(QString::number(v), r, centre);
    }
    // The level line and the two markers.
    int low, high;
    ShownMarkers(low, high);
    auto ref = [](const QColor& c) { return RGB(c.red(), c.green(), c.blue()); };
    CPen level(PS_SOLID, 3, ref(m_colors[1]));
    dc.SelectObject(&level);
    line(left + low, base, left + high, top);
    dc.SelectObject(&black);
    for (int side = 0; side < 2; ++side) {
        const int x = left + (side == 0 ? low : high);
        CBrush fill(ref(m_colors[side == 0 ? 0 : 2]));
        CBrush* oldBrush = dc.SelectObject(&fill);
        const IntPoint points[5] = {{x, base + 6}, {x + 5, base + 11}, {x + 5, base + 16},
                                    {x - 5, base + 16}, {x - 5, base + 11}};
        dc.Polygon(points, 5);
        // Deselects the brush before it is destroyed at the end of the pass.
        dc.SelectObject(oldBrush);
    }
    dc.SelectObject(oldPen);
}
