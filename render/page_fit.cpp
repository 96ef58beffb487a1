/*
 * Places a frame on a printed page by a whole factor, and makes the white client images that
 * callers paint into. PrintFitted takes its rectangle from FitToPage.
 */
#include "render/page_fit.h"

#include "platform/dc.h"

#include <QPainter>
#include <algorithm>

namespace render {

PagePlacement FitToPage(int sw, int sh, int pw, int ph) {
    PagePlacement p;
    // Divided before doubling, so the margin is even: a short side of 2480 gives 177 x 2 = 354.
    p.margin = (std::min(pw, ph) / 14) * 2;
    const int freeW = pw - p.margin;
    const int freeH = ph - p.margin;
    if (sw > 0 && sh > 0 && freeW > 0 && freeH > 0) {
        // The larger ratio belongs to the tighter side. An 800 x 600 frame on 2480 x 3508 has 2126
        // / 800 = 2.65 to spare across, so the factor is 2.
        const double ratio = std::max(static_cast<double>(sw) / freeW,
                                      static_cast<double>(sh) / freeH);
        const double k = 1.0 / ratio;
        // The cap keeps the conversion to int in range.
        if (k >= 2.0) p.factor = static_cast<int>(std::min(k, 1.0e6));
    }
    p.x = pw / 2 - p.factor * (sw / 2);
    p.y = ph / 2 - p.factor * (sh / 2);
    p.width = sw * p.factor;
    p.height = sh * p.factor;
    return p;
}

QImage PaintClientImage(int width, int height, const std::function<void(CDC&)>& paint) {
    if (width <= 0 || height <= 0) return {};
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    image.fill(0xFFFFFFFFu);
    CDC dc(image);
    paint(dc);
    return image;
}

void PrintFitted(QPainter& page, const QImage& image, int pageWidth, int pageHeight) {
    if (image.isNull()) return;
    const PagePlacement p = FitToPage(image.width(), image.height(), pageWidth, pageHeight);
    page.save();
    page.setRenderHint(QPainter::SmoothPixmapTransform, false);
    page.drawImage(QRect(p.x, p.y, p.width, p.height), image);
    page.restore();
}

} // namespace render
