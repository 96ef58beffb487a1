// The Waypoint Manager's icon palette: a 288 x 306 area painted off-screen by the store
// (CWaypoints::OnPaint) and clicked through CWaypoints::OnLButtonDown. The widget sits at the
// store's m_palettePos in the manager, so its own points are turned into dialog points.
#pragma once

#include <QWidget>

class CWaypoints;

class IconPaletteWidget : public QWidget {
public:
    explicit IconPaletteWidget(CWaypoints& store, QWidget* parent = nullptr);
    //! The off-screen image of the palette as it paints now.
    QImage Render() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    CWaypoints& m_store;
};
