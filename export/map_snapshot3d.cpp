/*
 * Measures a rendered picture for its snapshot. FindContent boxes the non-white pixels,
 * LeftClearance tests the left columns of that box, and Layout turns the box size and the
 * clearance into margin, legend scale and total size. The arrow and the area text depend on none
 * of this, and no function keeps state between calls.
 */
#include "export/map_snapshot3d.h"

#include "platform/ui_text.h"

#include <algorithm>
#include <cmath>

namespace snapshot3d {

namespace {

bool White(QRgb p) { return qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 255; }

} // namespace

ContentBox FindContent(const QImage& image, const std::function<void(int x)>& columnDone) {
    ContentBox box;
    const int n = image.width(), rows = image.height();
    box.xmin = n;
    box.ymin = rows;
    box.xmax = box.ymax = -1;
    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < rows; ++y) {
            if (White(image.pixel(x, y))) continue;
            box.xmin = std::min(box.xmin, x);
            box.xmax = std::max(box.xmax, x);
            box.ymin = std::min(box.ymin, y);
            box.ymax = std::max(box.ymax, y);
        }
        if (columnDone) columnDone(x);
    }
    return box;
}

int LeftClearance(const QImage& image, const ContentBox& box) {
    // An empty box has no positive width, so the loop never runs, no pixel is read and the result
    // is 0.
    const int columns = std::min(box.Width(), 50), rows = std::min(box.Height(), 50);
    int c = 0;
    for (; c < columns; ++c) {
        bool clear = true;
        for (int y = box.ymin; y < box.ymin + rows && clear; ++y)
            clear = qRed(image.pixel(box.xmin + c, y)) == 255;
        if (!clear) break;
    }
    return c;
}

Geometry Layout(int w, int h, int clearance, bool legend) {
    Geometry g;
    // Clearance and margin add up to 55 until the margin bottoms out at 5: a clearance of 20 gives
    // 35.
    g.margin = clearance >= 50 ? 5 : 55 - clearance;
    // Halving truncates, so an odd w ends one short: 301 gives margin 64 and width 429.
    if (legend && w + 2 * g.margin < 430) g.margin = (430 - w) / 2;
    g.width = w + 2 * g.margin;
    g.k = std::max(1, g.width / 1000);
    g.height = legend ? h + 50 * g.k + 30 : h + 20 * g.k + 10;
    return g;
}

Arrow NorthArrow(int rotationDeg) {
    const double t = rotationDeg * 3.14 / 180;
    const double c = std::cos(t), s = std::sin(t);
    const auto at = [](double x, double y) {
        return IntPoint{static_cast<int>(x), static_cast<int>(y)};
    };
    const IntPoint p0 = at(32 + 8 * c, 32 + 8 * s), p1 = at(32 - 8 * c, 32 - 8 * s);
    Arrow a;
    // At 0 degrees the base runs from (40, 32) to (24, 32), with the red tip at (32, 7) and the
    // black at (32, 57), y counting downwards.
    a.red = {p0, p1, at(32 + 25 * s, 32 - 25 * c)};
    a.black = {p0, p1, at(32 - 25 * s, 32 + 25 * c)};
    return a;
}

QString AreaText(const QString& status) {
    const qsizetype dash = status.indexOf(QLatin1Char('-'));
    return uilang::Text("Mapped area:") + (dash < 0 ? status : status.mid(dash + 1));
}

} // namespace snapshot3d
