// Where a chart frame goes on a printed page: centred, enlarged by the largest whole factor that
// leaves a margin free, at least 1 (a frame larger than the page is cut at the page edges).
// Also the views' client images that printing, screenshots and the clipboard take.
#pragma once

#include <QImage>
#include <functional>

class CDC;
class QPainter;

namespace render {

struct PagePlacement {
    int margin = 0; //!< the margin kept free, both sides together
    int factor = 1; //!< whole enlargement
    int x = 0;      //!< top-left corner on the page, device pixels
    int y = 0;
    int width = 0;  //!< placed size, device pixels
    int height = 0;
};

//! A frame of sw x sh pixels on a page of pw x ph device pixels: margin (min(pw, ph) / 14) x 2,
//! factor trunc(1 / max(sw / (pw - margin), sh / (ph - margin))), at least 1.
PagePlacement FitToPage(int sw, int sh, int pw, int ph);

//! A white width x height image that `paint` drew into; null when the size is empty or the
//! image cannot be made.
QImage PaintClientImage(int width, int height, const std::function<void(CDC&)>& paint);

//! Prints `image` on the page that `page` paints (pageWidth x pageHeight device pixels) as
//! FitToPage places it; whole factors of the nearest-pixel stretch replicate each pixel.
void PrintFitted(QPainter& page, const QImage& image, int pageWidth, int pageHeight);

} // namespace render
