// A finished chart frame on a printed page: the frame's rows above the full-screen bar, centred
// and enlarged by a whole factor (render/page_fit.h), each frame pixel a square of device pixels.
#pragma once

#include "render/page_fit.h"

class QImage;
class QPainter;

namespace render {

//! Draws the top `frame.height() - barRows` rows of `frame` onto a page of pageWidth x
//! pageHeight device pixels through `painter` (whose origin is the page's top-left corner) and
//! returns where they went. Nothing is drawn for an empty frame or when the bar takes it all.
PagePlacement PrintFrameOnPage(QPainter& painter, const QImage& frame, int barRows, int pageWidth,
                               int pageHeight);

} // namespace render
