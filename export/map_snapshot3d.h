// The 3D snapshot's geometry: the content box of the last 3D picture, the clearance left for
// the north arrow, the snapshot's margin and size, the arrow's triangles and the area text.
#pragma once

#include "platform/types.h"

#include <QImage>
#include <QString>
#include <array>
#include <functional>

namespace snapshot3d {

//! The smallest box holding every pixel that is not white (red, green and blue 255). Scanned
//! column by column; `columnDone(x)` is called after each column. Empty (w, h <= 0: xmin > xmax)
//! when every pixel is white.
struct ContentBox {
    int xmin = 0, xmax = -1, ymin = 0, ymax = -1;
    int Width() const { return xmax - xmin + 1; }
    int Height() const { return ymax - ymin + 1; }
};
ContentBox FindContent(const QImage& image, const std::function<void(int x)>& columnDone = {});

//! The leading columns of the box (at most min(w, 50)) whose top min(h, 50) rows all have red
//! 255: room the north arrow can take from the picture.
int LeftClearance(const QImage& image, const ContentBox& box);

//! The snapshot's margin m, size W x H and legend scale k for a content box of w x h.
struct Geometry {
    int margin = 0, width = 0, height = 0, k = 1;
};
Geometry Layout(int w, int h, int clearance, bool legend);

//! The north arrow turned by `rotationDeg`: the red triangle pointing north and the black one
//! pointing south, each {P0, P1, tip}.
struct Arrow {
    std::array<IntPoint, 3> red, black;
};
Arrow NorthArrow(int rotationDeg);

//! "Mapped area:" and the width-by-height part of the 3D view's status text, the text after its
//! first "-" ("R16-394x262ft" gives "394x262ft"); the whole text when it has no "-".
QString AreaText(const QString& status);

} // namespace snapshot3d
