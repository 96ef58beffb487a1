/*
 * Shows a CHistogram in a fixed-size window and turns mouse events into marker drags. A left press
 * offers its point to the histogram, moves shift the grabbed marker, and a left release or the
 * pointer leaving commits it through EndDrag. The drag state lives in the histogram, whose
 * m_dragged gates the later steps.
 */
#include "sonar/histogram_dialog.h"

#include "app/registered_messages.h"
#include "platform/dc.h"
#include "platform/messages.h"
#include "platform/ui_text.h"
#include "sonar/side_scan.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

HistogramDialog::HistogramDialog(CHistogram& histogram, QWidget* parent)
    : QDialog(parent), m_histogram(histogram) {
    setWindowTitle(uilang::Text("Histogram"));
    setObjectName(QStringLiteral("Histogram"));
    setFixedSize(346, 168);
    setMouseTracking(false);
}

void HistogramDialog::paintEvent(QPaintEvent* /*event*/) {
    QImage image(size(), QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Window));
    {
        // The inner scope destroys the CDC before the finished image is copied to the window.
        CDC dc(image);
        m_histogram.Paint(dc);
    }
    QPainter(this).drawImage(0, 0, image);
}

void HistogramDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QDialog::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    m_histogram.Press(p.x(), p.y());
}

void HistogramDialog::mouseMoveEvent(QMouseEvent* event) {
    if (!m_histogram.m_dragged) return;
    m_histogram.MoveTo(event->position().toPoint().x());
    update();
}

void HistogramDialog::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QDialog::mouseReleaseEvent(event);
    EndDrag();
}

void HistogramDialog::leaveEvent(QEvent* event) {
    if (m_histogram.m_dragged) EndDrag();
    QDialog::leaveEvent(event);
}

void HistogramDialog::EndDrag() {
    // Release returns true once per drag, so a button release after a leave posts no second
    // redraw.
    if (m_histogram.Release() && m_histogram.m_mainWindow)
        platform::PostMessage(m_histogram.m_mainWindow, UWM_KVR_REDRAW, 0, 1);
    update();
}
