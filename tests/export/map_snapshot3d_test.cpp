// The 3D snapshot's geometry: content box, the arrow's clearance, margins and size, the north
// arrow's triangles and the area text.
#include "export/map_snapshot3d.h"

#include <gtest/gtest.h>

namespace s3 = snapshot3d;

namespace {

QImage White(int n) {
    QImage image(n, n, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFFFFFFFFu);
    return image;
}

void Fill(QImage& image, int x0, int y0, int x1, int y1, QRgb colour) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) image.setPixel(x, y, colour);
}

} // namespace

TEST(Snapshot3D, ContentBoxAndProgressPerColumn) {
    QImage image = White(100);
    Fill(image, 10, 20, 60, 70, qRgb(0, 0, 255));
    image.setPixel(80, 90, qRgb(255, 255, 254)); // not white: counts
    int columns = 0;
    const s3::ContentBox box = s3::FindContent(image, [&](int x) { EXPECT_EQ(x, columns++); });
    EXPECT_EQ(columns, 100);
    EXPECT_EQ(box.xmin, 10);
    EXPECT_EQ(box.xmax, 80);
    EXPECT_EQ(box.ymin, 20);
    EXPECT_EQ(box.ymax, 90);
    EXPECT_EQ(box.Width(), 71);

    const s3::ContentBox empty = s3::FindContent(White(30));
    EXPECT_LE(empty.Width(), 0);
    EXPECT_LE(empty.Height(), 0);
}

TEST(Snapshot3D, ClearanceAndMargins) {
    // Content from row 20, its first 50 columns clear (red 255) in the top rows: m = 5.
    QImage image = White(400);
    Fill(image, 100, 20, 350, 380, qRgb(255, 200, 200)); // red 255 still counts as clear
    Fill(image, 100, 120, 350, 380, qRgb(0, 0, 0));
    s3::ContentBox box = s3::FindContent(image);
    EXPECT_EQ(s3::LeftClearance(image, box), 50);
    s3::Geometry g = s3::Layout(box.Width(), box.Height(), 50, false);
    EXPECT_EQ(g.margin, 5);
    EXPECT_EQ(g.width, box.Width() + 10);
    EXPECT_EQ(g.height, box.Height() + 30);

    // Content reaching the crop's left edge in its top rows: c = 0, m = 55.
    Fill(image, 100, 20, 100, 20, qRgb(0, 255, 255));
    box = s3::FindContent(image);
    EXPECT_EQ(s3::LeftClearance(image, box), 0);
    EXPECT_EQ(s3::Layout(600, 100, 0, false).margin, 55);
    EXPECT_EQ(s3::Layout(600, 100, 20, false).margin, 35);

    // With the legend, a 300-px crop is centred in 430 pixels.
    g = s3::Layout(300, 200, 50, true);
    EXPECT_EQ(g.margin, 65);
    EXPECT_EQ(g.width, 430);
    EXPECT_EQ(g.k, 1);
    EXPECT_EQ(g.height, 200 + 50 + 30);
    g = s3::Layout(2100, 200, 50, true);
    EXPECT_EQ(g.k, 2);
    EXPECT_EQ(g.height, 200 + 100 + 30);
}

TEST(Snapshot3D, NorthArrow) {
    const s3::Arrow up = s3::NorthArrow(0);
    EXPECT_EQ(up.red[0], (IntPoint{40, 32}));
    EXPECT_EQ(up.red[1], (IntPoint{24, 32}));
    EXPECT_EQ(up.red[2], (IntPoint{32, 7}));
    EXPECT_EQ(up.black[2], (IntPoint{32, 57}));
    // Turned 90 degrees (pi as 3.14): the tip lies east, truncated toward zero.
    const s3::Arrow east = s3::NorthArrow(90);
    EXPECT_EQ(east.red[2].x, 56);
    EXPECT_EQ(east.red[2].y, 31); // 32 - 25 cos(1.57) = 31.98.. truncated
    EXPECT_EQ(east.black[2].x, 7);
}

TEST(Snapshot3D, AreaTextAfterTheFirstDash) {
    EXPECT_EQ(s3::AreaText(QStringLiteral("R5-120x80m")), "Mapped area:120x80m");
    EXPECT_EQ(s3::AreaText(QStringLiteral("R16-394x262ft")), "Mapped area:394x262ft");
    EXPECT_EQ(s3::AreaText(QString()), "Mapped area:");
}
