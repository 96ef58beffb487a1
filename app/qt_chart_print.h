// The chart's printing over Qt's printers: the print dialog (one page), the default printer
// and the print preview, each painting the page through a callback.
#pragma once

#include "view/view_services.h"

#include <functional>

class QPainter;
class QPrinter;
class QWidget;

namespace chartprint {

using PagePainter = std::function<void(QPainter&, int, int)>;

//! Paints one page on `printer`: the painter's origin is the printable area's top-left corner
//! and the size passed is that area in device pixels. False when painting could not start.
bool PaintPage(QPrinter& printer, const PagePainter& paint);
//! Prints one page as `mode` asks, the dialogs over `parent`; false when cancelled or failed.
bool Print(QWidget* parent, ViewServices::PrintMode mode, const PagePainter& paint);

} // namespace chartprint
