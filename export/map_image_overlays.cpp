/*
 * Works out step sizes, pixel boxes and label texts for what is drawn over a map image, keeping no
 * state between calls. For the grid, the separation entry gives a step in minutes, which becomes
 * line positions in degrees; each position gets a text, and the extent of that text gives a box
 * that can be moved inside the image. Depth labels go the same way from text and extent to a
 * placement, with a separate test for the boxed form.
 */
#include "export/map_image_overlays.h"

#include "engine/tilt_service_codes.h"

#include <algorithm>
#include <cmath>

namespace mapimageoverlays {

namespace {

const QChar kDegree(0x00B0);

//! Whole degrees and minutes of an absolute angle.
QString Angle(double absolute, int degreeDigits) {
    const int degrees = static_cast<int>(absolute);
    const double minutes = (absolute - degrees) * 60.0;
    return QStringLiteral("%1%2 %3'")
        .arg(degrees, degreeDigits, 10, QLatin1Char('0'))
        .arg(kDegree)
        .arg(QString::asprintf("%05.2f", minutes));
}

} // namespace

int MarginThickness(int b, int shorePen) { return 5 * b - (shorePen + 1) / 2 - 2; }

int MarkerPenWidth(int entry) {
    switch (entry) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    case 3: return 5;
    default: return 1;
    }
}

double GridLadder(double v) {
    if (v < 0.02) return 0.01;
    if (v < 0.05) return 0.02;
    if (v < 0.1) return 0.05;
    if (v < 0.2) return 0.1;
    if (v < 0.5) return 0.2;
    if (v < 1) return 0.5;
    return 1;
}

double GridStepMinutes(int separation, double north, double south, double east, double west) {
    switch (separation) {
    case 0:
        // 30 times a span in degrees is half of it in minutes. A span of 0.01 degrees gives 0.3
        // and so a step of 0.2; the finer of the two directions wins.
        return std::min(GridLadder(30 * (north - south)), GridLadder(30 * (east - west)));
    case 1: return 0.01;
    case 2: return 0.02;
    case 3: return 0.05;
    case 4: return 0.1;
    case 5: return 0.2;
    case 6: return 0.5;
    case 7: return 1;
    default: return 0.1;
    }
}

std::vector<double> GridLines(double low, double high, double stepMinutes) {
    std::vector<double> lines;
    // The negated test also refuses a NaN step; with a zero step or an infinite end the loop below
    // would not finish.
    if (!(stepMinutes > 0) || !std::isfinite(low) || !std::isfinite(high)) return lines;
    const double step = stepMinutes / 60;
    // Truncation goes towards zero, so a negative start is already inside the range while a
    // positive one needs the extra step. With a step of 0.5, a low of 1.2 minutes gives 1.0 and
    // then 1.5, and -1.2 gives -1.0.
    double l = stepMinutes * std::trunc(60 * low / stepMinutes) / 60;
    if (low > 0) l += step;
    // Counted from the first line, so that the sum's rounding does not add or drop a line.
    for (int i = 0;; ++i) {
        const double v = l + i * step;
        if (!(v < high)) break;
        lines.push_back(v);
    }
    return lines;
}

QString LatitudeLabel(double latitude) {
    return (latitude > 0 ? QStringLiteral("N ") : QStringLiteral("S ")) +
           Angle(std::fabs(latitude), 2);
}

QString LongitudeLabel(double longitude) {
    return (longitude > 0 ? QStringLiteral("E") : QStringLiteral("W")) +
           Angle(std::fabs(longitude), 3);
}

IntRect LatitudeLabelBox(IntPoint p, IntSize t) {
    return {p.x + 3, p.y - t.cy - 4, p.x + t.cx + 5, p.y - 2};
}

IntRect LongitudeLabelBox(IntPoint p, IntSize t) {
    return {p.x - t.cx / 2 - 2, p.y + 3, p.x + t.cx / 2 + 2, p.y + t.cy + 5};
}

IntRect MovedInside(IntRect box, int width, int height) {
    const auto shift = [](int32_t& low, int32_t& high, int size) {
        int32_t by = 0;
        // The near edge is tested last and wins: for size 100, 90..120 becomes 70..100, but
        // 10..130 becomes 0..120.
        if (high > size) by = size - high;
        if (low + by < 0) by = -low;
        low += by;
        high += by;
    };
    shift(box.left, box.right, width);
    shift(box.top, box.bottom, height);
    return box;
}

int LabelFontHeight(int b, int size) { return static_cast<int>(b * size * 1.6); }

QString DepthLabelText(double depth, int format) {
    if (format == 1) return QString::asprintf("%.1f", depth);
    if (format == 2) return QString::asprintf("%.2f", depth);
    return QString::number(static_cast<int>(depth + 0.5));
}

DepthLabelPlacement PlaceDepthLabel(IntPoint p, double angleTenths, bool slanted, IntSize t,
                                    int fontHeight, int b) {
    const int x0 = p.x - b / 2;
    const int hw = t.cx / 2;
    const int v = std::max(1, t.cy / 2 - fontHeight / 4);
    const double theta = slanted ? angleTenths * 3.1415 / 1800 : 0.0;
    // Turns the offset from text centre to baseline start by the label's angle, so that slanted
    // text stays centred on the point.
    const int dx = static_cast<int>(hw * std::cos(theta) - v * std::sin(theta));
    const int dy = static_cast<int>(hw * std::sin(theta) + v * std::cos(theta));
    DepthLabelPlacement out;
    out.reference = {x0 - dx, p.y + dy};
    out.box = {x0 - t.cx - 2, p.y + fontHeight - t.cy - 2, x0 + t.cx + 2,
               p.y + fontHeight + t.cy + 2};
    return out;
}

bool DepthLabelBoxed(int tilt, bool slanted, bool plainDrawFailed) {
    if (slanted) return false;
    return tilt::Is(tilt, tilt::Service::BoxedDepthLabels) || plainDrawFailed;
}

// Each axis is tested alone, so 80 m by 80 m is no gap.
bool TrackGap(double dxMetres, double dyMetres) {
    return std::fabs(dxMetres) > 100 || std::fabs(dyMetres) > 100;
}

} // namespace mapimageoverlays
