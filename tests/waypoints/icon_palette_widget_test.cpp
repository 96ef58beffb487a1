// The icon palette widget: its size, a click selects the icon under it in dialog terms, and the
// paint shows the store's palette on the widget's window colour.
#include "waypoints/icon_palette_widget.h"

#include "platform/dc.h"
#include "waypoints/waypoints.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

TEST(IconPaletteWidget, ClickSelectsAndPaintFramesTheSelection) {
    CWaypoints store;
    QImage clientImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    CDC client(clientImage);
    store.LoadIcons(client);
    store.OnIconSetChosen(3);
    IconPaletteWidget widget(store);
    EXPECT_EQ(widget.size(), QSize(288, 306));

    // Set 3's image starts 16 pixels in; (16 + 40, 40) is icon 9 (column 1, row 1).
    const QPointF at(16 + 40, 40);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
    EXPECT_EQ(store.m_iconSelection, 9);

    const QImage image = widget.Render();
    const QColor window = widget.palette().color(QPalette::Window);
    EXPECT_EQ(image.pixel(16 + 32, 32), 0xFF000000u); // the frame's corner
    EXPECT_EQ(image.pixel(2, 2), window.rgb());
}
