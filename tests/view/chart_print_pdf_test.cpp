// The chart's page through a real printer: a PDF at 150 dpi, rendered back by pdftoppm, shows
// the frame enlarged by its whole factor, centred, on white.
#include "app/qt_chart_print.h"
#include "render/chart_print.h"
#include "support/temp_dir.h"

#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

// The expected position comes from PrintFrameOnPage itself, through `placed`, while the measured
// one comes from the pixels of the rendered page, so a page whose drawing differs from the
// reported placement fails. Without pdftoppm the test is skipped.
TEST(ChartPrintPdfTest, A300By200FrameIsEnlargedAndCentredOnTheRenderedPage) {
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    testsupport::TempDir dir;
    ASSERT_TRUE(dir.isValid());

    // Both colours have a channel far below 240, so the whole frame counts as not white, and the
    // single blue quadrant shows a flipped or turned page.
    QImage frame(300, 200, QImage::Format_RGB32);
    frame.fill(qRgb(200, 30, 30));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 150; ++x) frame.setPixel(x, y, qRgb(20, 40, 220)); // top-left blue

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.file(QStringLiteral("chart.pdf")));
    // The same 150 dpi is given to pdftoppm below, which makes one printer pixel one rendered
    // pixel; with different values the factor and offsets could not be compared directly.
    printer.setResolution(150);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(true);
    render::PagePlacement placed;
    ASSERT_TRUE(chartprint::PaintPage(printer, [&](QPainter& painter, int w, int h) {
        placed = render::PrintFrameOnPage(painter, frame, 0, w, h);
    }));
    // A factor of 1 would not show that anything was enlarged. A4 is about 1240 pixels wide at 150
    // dpi, room for four widths of 300.
    ASSERT_GE(placed.factor, 2);

    QProcess run;
    run.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
                         QStringLiteral("-singlefile"), dir.file(QStringLiteral("chart.pdf")),
                         dir.file(QStringLiteral("page"))});
    ASSERT_TRUE(run.waitForFinished(60000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    const QImage page(dir.file(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());

    // The bounding box of everything not white.
    int left = page.width(), right = -1, top = page.height(), bottom = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb c = page.pixel(x, y);
            if (qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    // On an all-white page right keeps its starting -1 and left the page width, so this stops the
    // test before the measurements.
    ASSERT_GE(right, left);
    EXPECT_NEAR(right - left + 1, 300 * placed.factor, 2);
    EXPECT_NEAR(bottom - top + 1, 200 * placed.factor, 2);
    EXPECT_NEAR(left, page.width() - 1 - right, 2);  // centred across
    EXPECT_NEAR(top, page.height() - 1 - bottom, 2); // and down
    EXPECT_NEAR(left, placed.x, 2);
    EXPECT_NEAR(top, placed.y, 2);
    // Frame points (75, 50) and (225, 150) are the middles of the top-left and bottom-right
    // quadrants, well away from blurred edges.
    const QRgb blue = page.pixel(left + 75 * placed.factor, top + 50 * placed.factor);
    const QRgb red = page.pixel(left + 225 * placed.factor, top + 150 * placed.factor);
    EXPECT_GT(qBlue(blue), 180);
    EXPECT_LT(qRed(blue), 60);
    EXPECT_GT(qRed(red), 160);
    EXPECT_LT(qBlue(red), 70);
}
