/*
 * Prints a single page by handing the caller's callback a painter on a Qt printer. The three modes
 * differ in how the printer is chosen; each paints through PaintPage, which alone begins and ends
 * the painter.
 */
#include "app/qt_chart_print.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace chartprint {

bool PaintPage(QPrinter& printer, const PagePainter& paint) {
    QPainter painter;
    // On failure the callback is not run at all.
    if (!painter.begin(&printer)) return false;
    paint(painter, printer.width(), printer.height());
    return painter.end();
}

bool Print(QWidget* parent, ViewServices::PrintMode mode, const PagePainter& paint) {
    QPrinter printer(QPrinter::HighResolution);
    switch (mode) {
    case ViewServices::PrintMode::Dialog: {
        QPrintDialog dialog(&printer, parent);
        dialog.setMinMax(1, 1);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        if (dialog.exec() != QDialog::Accepted) return false;
        return PaintPage(printer, paint);
    }
    case ViewServices::PrintMode::Quick:
        // The default printer as it is set up, without asking.
        if (QPrinterInfo::defaultPrinter().isNull() || !printer.isValid()) return false;
        return PaintPage(printer, paint);
    case ViewServices::PrintMode::Preview: {
        QPrintPreviewDialog preview(&printer, parent);
        // The preview can request the page repeatedly, so the callback must be repeatable.
        // Capturing it by reference works because exec() returns only once the dialog closes.
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                         [&paint](QPrinter* p) { PaintPage(*p, paint); });
        return preview.exec() == QDialog::Accepted;
    }
    }
    return false;
}

} // namespace chartprint
