// "Histogram", driven headless: it paints its bars and markers, and a marker dragged with the
// mouse moves the levels and has the chart repainted.
#include "app/registered_messages.h"
#include "sonar/histogram_dialog.h"
#include "sonar/side_scan.h"
#include "support/message_recorder.h"

#include <QMouseEvent>
#include <QApplication>
#include <gtest/gtest.h>

namespace {

void Mouse(QWidget& w, QEvent::Type type, int x, int y) {
    const QPointF at(x, y);
    QMouseEvent e(type, at, w.mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

} // namespace

TEST(HistogramDialog, PaintsTheBarsAndMarkersAndDragsTheLowMarker) {
    CHistogram h;
    CMosaicRows rows(4, std::vector<uint8_t>(4, 0));
    rows[0][0] = 100;
    rows[1][1] = 100;
    rows[2][2] = 40;
    ASSERT_TRUE(h.CountImage(rows, 4, true));
    h.m_sensitivity = 50;
    h.m_contrast = 50;
    h.m_colors[0] = QColor(255, 0, 0);
    h.m_colors[1] = QColor(0, 255, 0);
    h.m_colors[2] = QColor(0, 0, 255);
    testsupport::MessageRecorder frame;
    h.m_mainWindow = &frame;
    HistogramDialog dialog(h);
    dialog.resize(346, 168);
    const QImage shown = dialog.grab().toImage();
    const int base = CHistogram::kTop + CHistogram::kBarHeight;
    // The bar of value 100 reaches the top; that of 40 half way up.
    EXPECT_EQ(QColor(shown.pixel(CHistogram::kLeft + 100, base - 99)), QColor(Qt::black));
    EXPECT_EQ(QColor(shown.pixel(CHistogram::kLeft + 40, base - 49)), QColor(Qt::black));
    // The markers' pentagons in their colours at 0 and 204.
    EXPECT_EQ(QColor(shown.pixel(CHistogram::kLeft + 0, base + 13)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(shown.pixel(CHistogram::kLeft + 204, base + 13)), QColor(0, 0, 255));

    Mouse(dialog, QEvent::MouseButtonPress, CHistogram::kLeft + 1, base + 10);
    Mouse(dialog, QEvent::MouseMove, CHistogram::kLeft + 401, base + 10);
    Mouse(dialog, QEvent::MouseButtonRelease, CHistogram::kLeft + 401, base + 10);
    EXPECT_EQ(h.m_lowMarker, 199);
    EXPECT_EQ(h.m_changed, 1);
    int s, c;
    CHistogram::LevelsFromMarkers(199, 204, s, c);
    EXPECT_EQ(h.m_sensitivity, s);
    EXPECT_EQ(h.m_contrast, c);
    ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return !frame.received.empty(); }));
    EXPECT_EQ(frame.received[0].message, UWM_KVR_REDRAW);
    EXPECT_EQ(frame.received[0].wParam, 0);
    EXPECT_EQ(frame.received[0].lParam, 1);
}
