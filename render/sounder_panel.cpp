/*
 * Turns stored soundings into a filled depth profile, paints it with axes, labels and map-depth
 * marks, and lays out and paints the two opacity sliders. DrawPanel takes its points from
 * ProfileWalk, which starts at the end record on the right and goes back along the track, and
 * closes them into a polygon along the plot floor. Both derive the plot from the panel rectangle,
 * 10 pixels in at the left and top and 30 at the right and bottom, so these margins have to change
 * together. Nothing is kept between calls.
 */
#include "render/sounder_panel.h"

#include "engine/coordinates.h"
#include "render/color_class.h"

#include <QString>
#include <algorithm>
#include <cmath>

namespace sounder {

namespace {

constexpr COLORREF kWater = RGB(95, 200, 250);

void Label(CDC& dc, int value, IntRect r) {
    dc.DrawText(QString::asprintf("%d", value), r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}

// The plot's y of a depth value [m] with the correction added.
int DepthY(const PanelInput& in, double metres, double vs) {
    // The range is in display units, so metres become feet before minDepth is subtracted. With
    // metric depths, a range of 0 to 30 and 300 plot pixels, vs is 10 and 12.5 m lies 125 pixels
    // below the plot top.
    const double v = in.metric ? metres : metres / 0.3048;
    return static_cast<int>((v - in.minDepth) * vs) + in.panel.top + 10;
}

} // namespace

int ProfileExtent(int zoomStep) {
    // Step 60 gives 40 m; from step 240 on the limit of 160 holds.
    return std::min(160, (2 * zoomStep) / 3);
}

int MapDepthAt(const CMapGrid& grid, const CKvrData& origin, double lat, double lon) {
    const int n = grid.Size();
    const IntPoint p = coords::LatLonToLocal(lat, lon, origin.lat, origin.lon, 1.0);
    // The origin falls on index (n - 1) / 2 of both axes: in a grid of 101 that is 50, so an
    // offset of -50 still hits index 0 and -51 is outside.
    const int i = p.x + (n - 1) / 2, j = p.y + (n - 1) / 2;
    if (i < 0 || j < 0 || i >= n || j >= n) return -1;
    return grid[i][j];
}

std::vector<ProfilePoint> ProfileWalk(const PanelInput& in) {
    std::vector<ProfilePoint> points;
    const IntRect& P = in.panel;
    const int E = ProfileExtent(in.zoomStep);
    const int PW = P.right - P.left - 40, PH = P.bottom - P.top - 40;
    const int i0 = in.endIndex;
    // An empty range has no vertical scale: the panel then shows no profile.
    if (!in.records || i0 < 1 || E <= 0 || in.maxDepth <= in.minDepth) return points;
    // hs is pixels per metre and vs pixels per display unit; the checks above keep both divisors
    // positive.
    const double hs = static_cast<double>(PW) / E;
    const double vs = static_cast<double>(PH) / (in.maxDepth - in.minDepth);
    const auto mapDepth = [&](const CBvData& r) {
        return in.depthGrid ? MapDepthAt(*in.depthGrid, in.origin, r.lat, r.lon) : -1;
    };
    const int right = P.right - 30;
    points.push_back(
        {{right, DepthY(in, in.records[i0].depth + in.tide, vs)}, mapDepth(in.records[i0])});
    int travelled = 0, lastStep = 0;
    // Steps are measured between neighbouring records and already scaled to pixels, so x shows the
    // distance along the track, not the straight distance from the end record. Records at the same
    // position add 0 and share one x.
    for (int i = i0 - 1; i >= 0 && static_cast<int>(points.size()) < kMaxProfilePoints; --i) {
        const CBvData& here = in.records[i];
        const CBvData& next = in.records[i + 1];
        const IntPoint d = coords::LatLonToLocal(here.lat, here.lon, next.lat, next.lon, hs);
        lastStep = static_cast<int>(
            std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y));
        travelled += lastStep;
        points.push_back(
            {{right - travelled, DepthY(in, here.depth + in.tide, vs)}, mapDepth(here)});
        if (travelled >= PW) break;
    }
    // The last step may overshoot the left end, so its point is pulled back along the segment to
    // its neighbour. With PW 300, travelled 320 and a last step of 40, half the step is too much:
    // a y of 100 next to one of 80 becomes 90.
    if (travelled > PW && lastStep > 0 && points.size() >= 2) {
        ProfilePoint& last = points.back();
        const int yPrev = points[points.size() - 2].at.y;
        last.at.x = right - PW;
        last.at.y = static_cast<int>(last.at.y + static_cast<double>(yPrev - last.at.y) *
                                                     (travelled - PW) / lastStep);
    }
    return points;
}

void DrawPanel(CDC& dc, const PanelInput& in) {
    const IntRect& P = in.panel;
    dc.FillSolidRect(P, in.background);
    dc.FillSolidRect(IntRect{P.left + 10, P.top + 10, P.right - 30, P.bottom - 30}, kWater);
    dc.SetBkColor(in.background);
    dc.SetTextColor(in.text);
    const int E = ProfileExtent(in.zoomStep);
    const int PH = P.bottom - P.top - 40;

    dc.MoveTo(P.right - 30, P.top + 10);
    dc.LineTo(P.right - 30, P.bottom - 24);
    dc.MoveTo(P.right - 35, P.top + 10);
    dc.LineTo(P.right - 24, P.top + 10);
    dc.MoveTo(P.left + 10, P.bottom - 30);
    dc.LineTo(P.right - 24, P.bottom - 30);
    dc.MoveTo(P.left + 10, P.bottom - 35);
    dc.LineTo(P.left + 10, P.bottom - 24);

    Label(dc, in.minDepth, IntRect{P.right - 24, P.top, P.right, P.top + 20});
    Label(dc, in.maxDepth, IntRect{P.right - 24, P.bottom - 40, P.right, P.bottom - 20});
    Label(dc, 0, IntRect{P.right - 60, P.bottom - 20, P.right, P.bottom});
    Label(dc, E, IntRect{P.left, P.bottom - 20, P.left + 25, P.bottom});

    const std::vector<ProfilePoint> points = ProfileWalk(in);
    if (!points.empty()) {
        std::vector<IntPoint> polygon;
        polygon.reserve(points.size() + 2);
        for (const ProfilePoint& p : points) polygon.push_back(p.at);
        // Two corners on the plot floor close the outline, so the fill covers the water below the
        // profile.
        polygon.push_back({points.back().at.x, P.bottom - 30});
        polygon.push_back({P.right - 30, P.bottom - 30});
        CBrush pattern;
        if (in.pattern && !in.pattern->isNull()) pattern.CreatePatternBrush(*in.pattern);
        CBrush* previous = dc.SelectObject(pattern.IsPattern() ? &pattern : nullptr);
        dc.Polygon(polygon.data(), static_cast<int>(polygon.size()));
        // The pattern brush ends with this block, so the earlier brush has to be back in the CDC
        // before that.
        dc.SelectObject(previous);

        if (in.depthGrid && in.depthColours) {
            // Points exist only when maxDepth is above minDepth, so this division never meets a
            // zero range.
            const double vs = static_cast<double>(PH) / (in.maxDepth - in.minDepth);
            // Marks are 3 pixels wide and 2 half + 1 high: a plot of 300 pixels gives half 3 and
            // marks of 7 pixels.
            const int half = PH / 100;
            for (const ProfilePoint& p : points) {
                if (p.mapDepth <= -1) continue;
                const double metres = p.mapDepth / 100.0;
                const int k = render::GetColorClassInRange(1, metres, in.minDepth, in.maxDepth,
                                                           in.metric ? 1 : 0);
                const double v = in.metric ? metres : metres / 0.3048;
                const int y = static_cast<int>((v - in.minDepth) * vs) + P.top + 10;
                const CColorScale& c = *in.depthColours;
                dc.FillSolidRect(IntRect{p.at.x - 1, y - half, p.at.x + 2, y + half + 1},
                                 RGB(c.m_red[k], c.m_green[k], c.m_blue[k]));
            }
        }
    }
    dc.SetBkColor(RGB(255, 255, 255));
    dc.SetTextColor(RGB(0, 0, 0));
}

int KnobOffset(int length, int alpha) {
    // Full opacity puts the knob at the top and alpha 0 at the bottom; alpha 200 on a track of 100
    // gives 21.
    return length * (255 - alpha) / 255;
}

SliderLayout LayoutSliders(const SliderInput& in) {
    SliderLayout out;
    if (in.view3D) return out;
    const bool layered = in.mosaicState == 1 || in.displayLayer >= 1;
    // Without a layer the left slider stands alone. With one, it needs the layering flag of that
    // layer and soundings to show; a mosaic without its flag still falls through to the
    // displayLayer test.
    if (!layered)
        out.leftShown = true;
    else if (in.mosaicState == 1 && in.mosaicLayering && in.soundingsPresent)
        out.leftShown = true;
    else
        out.leftShown = in.displayLayer >= 1 && in.btLayering && in.soundingsPresent;
    out.rightShown = layered;
    const int H = in.chartHeight;
    out.centre = H / 2;
    out.length = H / 4;
    // The track fills the middle quarter of the height: for H 400 it runs from 150 to 250 around
    // centre 200.
    const int top = 3 * H / 8;
    out.leftKnob = top + KnobOffset(out.length, in.chartAlpha);
    out.rightKnob = top + KnobOffset(out.length, in.layerAlpha);
    return out;
}

void DrawSlider(CDC& dc, const QImage& icons, int x, int chartHeight, int alpha) {
    if (icons.isNull()) return;
    const COLORREF key = RGB(255, 255, 255);
    const int H = chartHeight, length = H / 4, t = 3 * H / 8;
    // The geometry repeats that of LayoutSliders and must stay in step with it, or the painted
    // knob leaves the reported one. The track pieces above and below the knob are stretched to k
    // and length - k.
    const int k = KnobOffset(length, alpha);
    dc.TransparentBlt(x, t - 4, 12, 4, icons, 54, 0, 12, 4, key);
    dc.TransparentBlt(x, t, 12, k, icons, 54, 4, 12, 8, key);
    dc.TransparentBlt(x, t + k, 12, length - k, icons, 54, 12, 12, 8, key);
    dc.TransparentBlt(x, 5 * H / 8, 12, 4, icons, 54, 20, 12, 4, key);
    dc.TransparentBlt(x - 6, t + k - 12, 24, 24, icons, 0, 0, 24, 24, key);
    if (alpha < 25) dc.TransparentBlt(x - 6, t - 30, 24, 24, icons, 24, 0, 24, 24, key);
}

} // namespace sounder
