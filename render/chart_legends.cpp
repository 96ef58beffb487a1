/*
 * Draws colour-bar legends through a device context and decides which of them a paint shows.
 * DrawColourLegend picks a fixed-size layout or one scaled to the chart width; both take their
 * texts from Readouts and return where the bar ends lie. LargeLayout works out the scaled geometry
 * without drawing, and ChooseLegends is plain logic on the view's flags. Nothing is kept between
 * calls except in the device context, where a drawn legend leaves the text background white.
 */
#include "render/chart_legends.h"

#include "platform/unit_symbols.h"

#include <vector>

namespace legend {

namespace {

// One step below pure white. The box fill and the background behind the read-outs share it, so the
// text cells blend into the box.
constexpr COLORREF kBox = RGB(254, 254, 254);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The index is not checked. Contour mode reads entries up to 20, so the table needs at least 21.
COLORREF Entry(const CColorScale& t, int k) {
    return PALETTERGB(t.m_red[k], t.m_green[k], t.m_blue[k]);
}

void Swatch(CDC& dc, const CColorScale& t, int k, int x0, int x1, int top, int height) {
    dc.FillSolidRect(IntRect{x0, top, x1, top + height}, Entry(t, k));
}

// right and bottom are pixels the pen paints, which is why the boxes returned to callers reach one
// pixel further than the outline.
void Outline(CDC& dc, int left, int top, int right, int bottom) {
    dc.MoveTo(left, top);
    dc.LineTo(right, top);
    dc.LineTo(right, bottom);
    dc.LineTo(left, bottom);
    dc.LineTo(left, top);
}

void Text(CDC& dc, const QString& text, IntRect r, unsigned align) {
    dc.DrawText(text, r, align | DT_SINGLELINE | DT_VCENTER);
}

// k / 5 of the range past low: whole when kR divides by 5.
QString FifthReadout(int low, int high, int k) {
    // Testing the integer product finds whole values without rounding error: 10 to 30 with k = 1
    // gives 20, so "14"; 0 to 12 gives 12, so 2.4.
    const int kr = k * (high - low);
    if (kr % 5 == 0) return QString::asprintf("%d", low + kr / 5);
    return uilang::DisplayNumber(kr / 5.0 + low, 1);
}

LegendResult DrawNormal(CDC& dc, const ColourLegend& in) {
    const CColorScale& t = *in.table;
    const int H = in.height;
    // The right-hand legend is the left one moved to the chart's right edge.
    const int dx = in.placement == Placement::Right ? in.width - 240 : 0;
    const int B = H - 40 - in.lift;
    LegendResult out{20 + dx, 220 + dx, H - 25, IntRect{5 + dx, B - 4, 236 + dx, B + 35}};
    dc.FillSolidRect(IntRect{5 + dx, B - 4, 235 + dx, B + 34}, kBox);
    // Contour swatches are 3 pixels wide and centred on the ticks: k = 0 covers columns 19 to 21
    // around the tick at 20.
    if (in.contourMode) {
        for (int k = 0; k <= 10; ++k)
            Swatch(dc, t, 2 * k, 19 + 20 * k + dx, 22 + 20 * k + dx, B, 10);
    } else {
        for (int k = 0; k < 20; ++k) Swatch(dc, t, k, 20 + 10 * k + dx, 30 + 10 * k + dx, B, 10);
        // The twenty swatches stop at column 219, so this carries the last colour on to column
        // 220, where the last tick stands.
        Swatch(dc, t, 19, 218 + dx, 221 + dx, B, 10);
    }
    dc.SetBkColor(kBox);
    for (int x = 20; x <= 220; x += 20) {
        dc.MoveTo(x + dx, B + 12);
        dc.LineTo(x + dx, B + 19);
    }
    dc.MoveTo(20 + dx, B + 15);
    dc.LineTo(220 + dx, B + 15);
    Outline(dc, 5 + dx, B - 4, 235 + dx, B + 34);
    const std::vector<QString> r = Readouts(in.low, in.high, in.unit, false);
    Text(dc, r[0], IntRect{1 + dx, B + 18, 40 + dx, B + 38}, DT_CENTER);
    Text(dc, r[1], IntRect{101 + dx, B + 18, 140 + dx, B + 38}, DT_CENTER);
    Text(dc, r[2], IntRect{181 + dx, B + 18, 233 + dx, B + 38}, DT_RIGHT);
    dc.SetBkColor(kWhite);
    return out;
}

LegendResult DrawLarge(CDC& dc, const ColourLegend& in) {
    const CColorScale& t = *in.table;
    const LargeGeometry g = LargeLayout(in);
    const int B = g.base, s = g.swatch, x0 = g.x0;
    LegendResult out{x0, x0 + 20 * s, in.height - 30,
                     IntRect{g.left, B - 4, g.left + g.boxWidth + 1, B + 50}};
    CFont font;
    font.CreateFont(28, 0, 0, FW_BOLD, QStringLiteral("Arial"));
    CFont* previous = dc.SelectObject(&font);
    dc.FillSolidRect(IntRect{g.left, B - 4, g.right, B + 49}, kBox);
    if (in.contourMode) {
        for (int k = 0; k <= 10; ++k)
            Swatch(dc, t, 2 * k, x0 + 2 * s * k - 2, x0 + 2 * s * k + 3, B, 15);
    } else {
        for (int k = 0; k < 20; ++k) Swatch(dc, t, k, x0 + k * s, x0 + (k + 1) * s, B, 15);
        Swatch(dc, t, 19, x0 + 20 * s, x0 + 20 * s + 1, B, 15);
    }
    dc.SetBkColor(kBox);
    for (int j = 0; j <= 10; ++j) {
        dc.MoveTo(x0 + 2 * s * j, B + 17);
        dc.LineTo(x0 + 2 * s * j, B + 24);
    }
    dc.MoveTo(x0, B + 20);
    dc.LineTo(x0 + 20 * s, B + 20);
    Outline(dc, g.left, B - 4, g.left + g.boxWidth, B + 49);
    const std::vector<QString> r = Readouts(in.low, in.high, in.unit, true);
    // A fifth of the range spans four swatches, so these texts sit under every second tick. The
    // last one is right-aligned instead, because its unit makes it wider.
    for (int k = 0; k < 5; ++k)
        Text(dc, r[k], IntRect{x0 + 4 * s * k - 25, B + 23, x0 + 4 * s * k + 25, B + 49},
             DT_CENTER);
    Text(dc, r[5], IntRect{x0 + 20 * s - 47, B + 23, x0 + 20 * s + 22, B + 49}, DT_RIGHT);
    // The font is local to this function, so it must be out of the device context before it is
    // destroyed on return.
    dc.SelectObject(previous);
    dc.SetBkColor(kWhite);
    return out;
}

} // namespace

QString MiddleReadout(int low, int high) {
    const int sum = low + high;
    if (sum % 2 == 0) return QString::asprintf("%d", sum / 2);
    return uilang::DisplayNumber(sum * 0.5, 1);
}

// The drawing code indexes the result directly: 0 to 2 for the normal layout, 0 to 5 for the large
// one. Changing the count here means changing both.
std::vector<QString> Readouts(int low, int high, const QString& unit, bool large) {
    std::vector<QString> out;
    out.push_back(QString::asprintf("%d", low));
    if (large)
        for (int k = 1; k <= 4; ++k) out.push_back(FifthReadout(low, high, k));
    else
        out.push_back(MiddleReadout(low, high));
    const QString last = QString::asprintf("%d", high);
    out.push_back(unit.isEmpty() ? last : uilang::WithUnit(last, unit));
    return out;
}

// Swatches are whole pixels wide and the rest goes to the margins. Alone at W = 1000, s = (1000 -
// 150) / 20 = 42, the box is 890 wide and runs from 55 to 945. Paired, s = 20 and the 450-pixel
// boxes start at 25 and 525.
LargeGeometry LargeLayout(const ColourLegend& in) {
    const int W = in.width;
    LargeGeometry g;
    g.base = in.height - 50 - in.lift;
    if (!in.paired) {
        g.swatch = (W - 150) / 20;
        g.boxWidth = 20 * g.swatch + 50;
        g.left = (W - g.boxWidth) / 2;
        g.right = W - g.left;
    } else {
        g.swatch = (9 * W / 20 - 50) / 20;
        g.boxWidth = 20 * g.swatch + 50;
        if (in.placement == Placement::Left) {
            g.left = (W / 2 - g.boxWidth) / 2;
            g.right = W / 2 - g.left;
        } else {
            g.left = W / 2 + (W / 2 - g.boxWidth) / 2;
            g.right = 3 * W / 2 - g.left;
        }
    }
    g.x0 = g.left + 25;
    return g;
}

LegendResult DrawColourLegend(CDC& dc, const ColourLegend& in) {
    if (!in.table) return {};
    return in.large ? DrawLarge(dc, in) : DrawNormal(dc, in);
}

void DrawWaterTempLegend(CDC& dc, const CColorScale& table, int chartHeight, bool fahrenheit,
                         int rangeHigh, int rangeLow) {
    const int H = chartHeight, T = H - 190;
    dc.RoundRect(5, H - 214, 50, H - 57, 35, 15);
    // Twenty 6-pixel rows fill 120 pixels, and the extra row below lies level with the last tick,
    // at T + 120.
    for (int k = 0; k < 20; ++k) Swatch(dc, table, k, 10, 20, T + 6 * k, 6);
    Swatch(dc, table, 19, 10, 20, T + 120, 1);
    dc.SetBkColor(kWhite);
    for (int j = 0; j <= 10; ++j) {
        dc.MoveTo(25, T + 12 * j);
        dc.LineTo(30, T + 12 * j);
    }
    dc.MoveTo(27, T);
    dc.LineTo(27, T + 121);
    const QString unit = QString(QChar(0x00B0)) + QLatin1Char(fahrenheit ? 'F' : 'C');
    Text(dc, unit, IntRect{10, T - 23, 44, T}, DT_CENTER);
    Text(dc, QString::asprintf("%d", rangeHigh), IntRect{31, T - 9, 50, T + 10}, DT_LEFT);
    Text(dc, QString::asprintf("%d", rangeLow), IntRect{31, T + 111, 50, T + 130}, DT_LEFT);
}

// A bottom layer takes precedence over the mosaic state. The depth legend may join it, but then
// does not store its positions, so two legends never publish at once.
LegendChoice ChooseLegends(const LegendState& s) {
    LegendChoice c;
    const bool contourBase = s.isoLines2D && !s.view3D && s.showMap && s.mapExists;
    if (s.displayLayer > 0) {
        c.bottomType = true;
        c.depth = s.btLayering && !s.view3D;
    } else if (s.mosaicState > 0) {
        c.depth = s.leftSliderShown;
    } else {
        c.depth = true;
        c.depthStores = true;
    }
    // The contour flags are set whether or not their legend is drawn. With layering on, the
    // bottom-type legend keeps its full bar.
    c.depthContour = contourBase;
    c.bottomContour = contourBase && !s.btLayering;
    return c;
}

} // namespace legend
