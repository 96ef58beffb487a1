/*
 * Formats the chart's status, position, distance and pointer texts and draws the small boxes and
 * icons laid over the chart. Building a text and drawing it are separate steps: the text functions
 * return strings from plain values, and the drawing functions take finished strings and a device
 * context. Distances and depths arrive in metric units and are divided by 0.3048 for feet.
 * InfoBoxRect and DrawInfoBox share fixed row positions and must be changed together.
 */
#include "render/chart_readouts.h"

#include "engine/coordinates.h"
#include "platform/ui_text.h"
#include "platform/unit_symbols.h"

#include <cmath>
#include <cstdlib>

namespace readout {

namespace {

constexpr COLORREF kBox = RGB(254, 254, 254);
constexpr COLORREF kWhite = RGB(255, 255, 255);

QString Degrees(double v, const char* sign, const char* wholeFormat) {
    const double a = std::fabs(v);
    const int whole = static_cast<int>(a);
    const double minutes = (a - whole) * 60.0;
    return QString::fromLatin1(sign) + QString::asprintf(wholeFormat, whole) + QChar(0x00B0) +
           QLatin1Char(' ') + uilang::PaddedNumber(minutes, 6, 3) + QLatin1Char('\'');
}

// Whole numbers round by adding 0.5 and truncating.
int Whole(double v) {
    return static_cast<int>(v + 0.5);
}

} // namespace

// Each number is the x offset of a 24-pixel icon in the strip, and the order here is the order
// from top to bottom on the chart.
std::vector<int> StatusIcons(const IconState& s) {
    std::vector<int> icons;
    if (s.connected && s.comMode != 2) icons.push_back(0);
    if (s.ethernetOpen) icons.push_back(24);
    if (s.chartIndexActive) icons.push_back(48);
    if (s.flankviewIndexActive) icons.push_back(72);
    return icons;
}

void DrawStatusIcons(CDC& dc, const QImage& strip, int chartWidth, const std::vector<int>& icons) {
    if (strip.isNull()) return;
    int slot = 0;
    // The slot advances only after a successful blit, so an icon that fails leaves no gap. Slots
    // are 25 pixels apart, at y = 1, 26, 51, and white in the strip is transparent.
    for (const int sx : icons)
        if (dc.TransparentBlt(chartWidth - 25, 1 + 25 * slot, 24, 24, strip, sx, 0, 24, 24,
                              RGB(255, 255, 255)))
            ++slot;
}

QString TideText(int mode, double metres, bool metric, bool useOffset) {
    const double value = metric ? metres : metres / 0.3048;
    const QString level = uilang::LengthText(
        value, 1, metric ? uilang::LengthUnit::Metres : uilang::LengthUnit::Feet);
    // Modes other than 1 and 2 show the tide correction as off, without the level.
    if (mode == 1) return uilang::Text("TC1: %1").arg(level);
    if (mode == 2)
        return (useOffset ? uilang::Text("TC2o: %1") : uilang::Text("TC2: %1")).arg(level);
    return uilang::Text("TC off");
}

QString PositionPaneText(const QString& lat, const QString& lon, const QString& hdop,
                         const QString& tide) {
    const QString gap = QStringLiteral("  ");
    return lat + gap + lon + gap + hdop + gap + tide;
}

QString LatitudeText(double v) {
    return Degrees(v, v > 0 ? "N " : "S ", "%02d");
}

QString LongitudeText(double v) {
    return Degrees(v, v > 0 ? "E" : "W", "%03d");
}

QString DistanceText(double metres, int unitsDistance, const char* word) {
    // Settings 0 and 1 both use metres for short distances but part above the limit: 0 goes on to
    // kilometres, 1 to nautical miles through the default case.
    const bool metricUnits = unitsDistance == 0 || unitsDistance == 1;
    const double v = metricUnits ? metres : metres / 0.3048;
    const uilang::LengthUnit small =
        metricUnits ? uilang::LengthUnit::Metres : uilang::LengthUnit::Feet;
    const QString head = uilang::Text(word) + QStringLiteral(": ");
    // A round number of feet converted from metres may land a hair below itself (1100 ft is
    // 335.28 m, and 335.28 / 0.3048 < 1100 in doubles): the thresholds allow for that.
    const auto below = [v](double threshold) { return v < threshold * (1.0 - 1e-12); };
    if (below(100.0)) return head + uilang::LengthText(v, 1, small);
    // The limits apply to the unit shown, metres or feet. With setting 0, 500 m stays in whole
    // metres and 1500 m becomes 1.5 km; with setting 2, 1500 m is about 4921 ft and so is shown as
    // 0.93 miles.
    if (below(1100.0)) return head + uilang::LengthText(Whole(v), 0, small);
    switch (unitsDistance) {
    case 0:
        return head + uilang::LengthText(metres / 1000.0, 2, uilang::LengthUnit::Kilometres);
    case 2:
        return head + uilang::LengthText(metres / 1609.0, 2, uilang::LengthUnit::Miles);
    default:
        return head + uilang::LengthText(metres / 1852.0, 2, uilang::LengthUnit::NauticalMiles);
    }
}

// Adds up the legs between neighbouring points; a line with fewer than two points has length 0.
double LineLengthMetres(const CKvrDataArray& line) {
    double sum = 0.0;
    for (int i = 1; i < line.GetSize(); ++i) {
        // The scale of 100 makes the integer offsets centimetres, undone by the division at the
        // end.
        const IntPoint d = coords::LatLonToLocal(line[i].lat, line[i].lon, line[i - 1].lat,
                                                 line[i - 1].lon, 100.0);
        // Converting to double before multiplying avoids integer overflow, which a 32-bit square
        // would reach at about 464 m.
        sum += std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y);
    }
    return sum / 100.0;
}

IntRect InfoBoxRect(bool editMode, bool haveHeading, const InfoTexts& t) {
    int y1 = 50;
    // The lowest line that has text sets the height, even if lines above it are empty, because
    // DrawInfoBox keeps each line at a fixed place. Edit mode shows only the depth, hence 50.
    if (!editMode) {
        if (!t.temperature.isEmpty())
            y1 = 140;
        else if (!t.course.isEmpty())
            y1 = 110;
        else if (!t.speed.isEmpty())
            y1 = 80;
    }
    return IntRect{0, 0, haveHeading ? 160 : 100, y1};
}

void DrawInfoBox(CDC& dc, const IntRect& box, bool editMode, const InfoTexts& t, CFont* large,
                 CFont* medium) {
    const int w = box.right - box.left, h = box.bottom - box.top;
    if (w > 0 && h > 0) {
        QImage white(w, h, QImage::Format_ARGB32_Premultiplied);
        white.fill(0xFFFFFFFFu);
        BLENDFUNCTION blend;
        // 200 of 255 makes the white about 78 percent opaque, so the chart still shows through.
        blend.SourceConstantAlpha = 200;
        dc.AlphaBlend(box.left, box.top, w, h, white, 0, 0, w, h, blend);
    }
    const int previousMode = dc.SetBkMode(TRANSPARENT);
    CFont* previous = dc.SelectObject(large);
    // Text rectangles are absolute and do not follow `box`, which therefore has to start at 0, 0
    // as InfoBoxRect returns it.
    IntRect r{5, 10, 150, 40};
    dc.DrawText(t.depth, r, DT_LEFT | DT_TOP);
    if (!editMode) {
        dc.SelectObject(medium);
        r = {5, 50, 150, 75};
        dc.DrawText(t.speed, r, DT_LEFT | DT_TOP);
        r = {5, 80, 150, 105};
        dc.DrawText(t.course, r, DT_LEFT | DT_TOP);
        r = {5, 110, 150, 135};
        dc.DrawText(t.temperature, r, DT_LEFT | DT_TOP);
    }
    dc.SelectObject(previous);
    dc.SetBkMode(previousMode);
}

void DrawTopTextBox(CDC& dc, int chartWidth, const QString& text) {
    // The size is measured with the font currently selected in dc, so the caller must select it
    // first.
    const IntSize e = dc.GetTextExtent(text);
    const int m = chartWidth / 2;
    dc.Rectangle(m - e.cx / 2 - 10, 10, m + e.cx / 2 + 10, e.cy + 10);
    IntRect inside{m - e.cx / 2 - 9, 11, m + e.cx / 2 + 9, e.cy + 9};
    // The fill lies one pixel inside the rectangle, leaving its outline visible.
    dc.FillSolidRect(inside, kBox);
    dc.DrawText(text, inside, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    dc.SetBkColor(kWhite);
}

QString PointerText(const PointerValues& v, const CKvrData& position) {
    QString text;
    // A depth of -1 means no value. Otherwise 1234 is 12.34 m or about 40.5 ft.
    if (v.depthCm != -1 && v.mapExists) {
        const double metres = v.depthCm / 100.0;
        text += v.metric
                    ? uilang::Text("Dpt: %1m ").arg(uilang::DisplayNumber(metres, 1))
                    : uilang::Text("Dpt: %1ft ").arg(uilang::DisplayNumber(metres / 0.3048, 1));
    }
    // An echo value takes precedence over the bottom value, so at most one of the two appears.
    if (v.echo >= 1)
        text += QString::asprintf("I: %d ", v.echo);
    else if (v.bottomValue >= 0)
        text += (v.displayLayer == 1 ? uilang::Text("Hd: %1 ") : uilang::Text("Veg: %1 "))
                    .arg(uilang::DisplayNumber(v.bottomValue / 100.0, 1));
    return text + LatitudeText(position.lat) + QLatin1Char(' ') + LongitudeText(position.lon);
}

void DrawPointerReadout(CDC& dc, int x, int y, const QString& text) {
    const IntSize e = dc.GetTextExtent(text);
    // The box sits above and to the right of the point, and the line drawn last joins the point to
    // its lower left corner. At (100, 200) a text of 80 x 16 gets a box from (110, 173) to (200,
    // 191).
    dc.Rectangle(x + 10, y - e.cy - 11, x + e.cx + 20, y - 9);
    dc.FillSolidRect(IntRect{x + 11, y - e.cy - 10, x + e.cx + 19, y - 10}, kBox);
    IntRect r{x + 10, y - e.cy - 10, x + e.cx + 20, y - 10};
    dc.DrawText(text, r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    dc.MoveTo(x, y);
    dc.LineTo(x + 10, y - 10);
    dc.SetBkColor(kWhite);
}

void DrawTempAlarms(CDC& dc, int clientWidth, int clientHeight, bool lower, bool upper,
                    CFont* font) {
    const int w = clientWidth, h = clientHeight;
    const auto box = [&](COLORREF colour, const char* text) {
        // This call takes width and height, while the text rectangle below takes edges; both
        // describe the same area, w/4 to 3w/4 across and 5h/8 to 7h/8 down.
        dc.FillSolidRect(w / 4, 5 * h / 8, w / 2, h / 4, colour);
        CFont* previous = dc.SelectObject(font);
        IntRect r{w / 4, 5 * h / 8, 3 * w / 4, 7 * h / 8};
        dc.DrawText(uilang::Text(text), r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        dc.SelectObject(previous);
    };
    // Both alarms use the same place, so with both set the upper one is drawn last and covers the
    // lower. QT_TRANSLATE_NOOP only marks the literals for translation; the lookup happens in
    // `box`.
    if (lower) box(RGB(200, 0, 0), QT_TRANSLATE_NOOP("uilang", "Lower Temp Alarm"));
    if (upper) box(RGB(0, 200, 0), QT_TRANSLATE_NOOP("uilang", "Upper Temp Alarm"));
}

} // namespace readout
