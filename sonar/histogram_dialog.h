// The "Histogram" dialog: the mosaic's grey values as bars, with the two level markers the user
// drags. It paints itself through the drawing layer; the histogram object keeps the counts,
// markers and levels.
#pragma once

#include <QDialog>

class CHistogram;

class HistogramDialog : public QDialog {
public:
    //! Shows `histogram`, which must outlive the dialog. A finished drag posts the chart's
    //! repaint (UWM_KVR_REDRAW 0, 1) to the histogram's main window (none when null).
    explicit HistogramDialog(CHistogram& histogram, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void EndDrag();

    CHistogram& m_histogram;
};
