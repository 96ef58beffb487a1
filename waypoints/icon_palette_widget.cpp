/*
 * Shows the store's icon palette and passes left clicks to it. The widget keeps no picture of its
 * own: each paint has the store draw the palette into a fresh image, so after a click a repaint is
 * enough to bring the store's state to the screen.
 */
#include "waypoints/icon_palette_widget.h"

#include "platform/dc.h"
#include "waypoints/waypoints.h"

#include <QMouseEvent>
#include <QPainter>

IconPaletteWidget::IconPaletteWidget(CWaypoints& store, QWidget* parent)
    : QWidget(parent), m_store(store) {
    setFixedSize(wpticons::kPaletteWidth, wpticons::kPaletteHeight);
}

QImage IconPaletteWidget::Render() const {
    QImage image(wpticons::kPaletteWidth, wpticons::kPaletteHeight,
                 QImage::Format_ARGB32_Premultiplied);
    CDC dc(image);
    const QColor window = palette().color(QPalette::Window);
    m_store.OnPaint(dc, RGB(window.red(), window.green(), window.blue()));
    return image;
}

void IconPaletteWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.drawImage(0, 0, Render());
}

void IconPaletteWidget::mousePressEvent(QMouseEvent* event) {
    // Other buttons get Qt's default handling, which lets the press go on to the parent.
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    m_store.OnLButtonDown({p.x() + m_store.m_palettePos.x, p.y() + m_store.m_palettePos.y});
    update();
}
