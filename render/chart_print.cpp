/*
 * Shrinks the source to the rows left above the bar, lets FitToPage choose the target rectangle,
 * then draws that part of the frame there through the caller's painter.
 */
#include "render/chart_print.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace render {

PagePlacement PrintFrameOnPage(QPainter& painter, const QImage& frame, int barRows, int pageWidth,
                               int pageHeight) {
    const int sw = frame.width();
    // A negative bar height counts as 0, and a bar taller than the frame leaves 0 rows rather than
    // a negative height.
    const int sh = std::max(0, frame.height() - std::max(0, barRows));
    const PagePlacement placement = FitToPage(sw, sh, pageWidth, pageHeight);
    if (sw <= 0 || sh <= 0) return placement;
    painter.save();
    // Whole factors replicate pixels: no smoothing, as the stretch of a device bitmap.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawImage(QRect(placement.x, placement.y, placement.width, placement.height), frame,
                      QRect(0, 0, sw, sh));
    painter.restore();
    return placement;
}

} // namespace render
