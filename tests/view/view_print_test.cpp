// Printing and the clipboard copy of the chart: the page placement OnPrint takes, the bar rows
// left off in full screen, the print commands' modes and the frame on the clipboard.
#include "chart_view_fixture.h"
#include "render/chart_print.h"

#include <QImage>
#include <QPainter>
#include <QPicture>

namespace {

class ViewPrintTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        WriteSetting("InternalMapSizeCBox", 0); // N = 561
        m_view = MakeView();
        m_view->m_originValid = 1;
        m_view->m_origin = CKvrData();
        m_view->m_currentPos = CKvrData();
        m_view->InitDrawingSurfaces();
    }
    void TearDown() override {
        m_view.reset();
        ChartViewTest::TearDown();
    }
    std::unique_ptr<CKelvorPCView> m_view;
};

//! A frame of w x h whose every pixel differs from its neighbours and from white: the printed
//! page shows where each frame pixel went.
QImage PatternFrame(int w, int h) {
    QImage frame(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) frame.setPixel(x, y, qRgb(x % 251, y % 241, (x + y) % 7 * 30));
    return frame;
}

} // namespace

TEST_F(ViewPrintTest, AThousandBySevenHundredChartTakesFactorFourOnAnA4PageAt600Dpi) {
    m_view->OnSize(0, 1000, 700);
    QPicture page; // records the drawing without a page-sized pixel buffer
    QPainter painter(&page);
    const render::PagePlacement p = m_view->OnPrint(painter, 4960, 7016);
    painter.end();
    EXPECT_EQ(p.margin, 708);
    EXPECT_EQ(p.factor, 4);
    EXPECT_EQ(p.x, 480);
    EXPECT_EQ(p.y, 2108);
    EXPECT_EQ(page.boundingRect(), QRect(480, 2108, 4000, 2800));
    EXPECT_EQ(m_view->m_frameImage.size(), QSize(1000, 700)); // painted afresh at window size
}

TEST_F(ViewPrintTest, FullScreenLeavesTheBarRowsOffThePage) {
    m_view->OnSize(0, 300, 200);
    m_view->m_genSet.m_fullScreen = 1;
    m_view->m_barHeight = 40;
    m_services->m_printPageSize = {1000, 1400};
    m_view->OnFilePrintDirect();
    ASSERT_EQ(m_services->m_printModes.size(), 1u);
    EXPECT_EQ(m_services->m_printModes[0], ViewServices::PrintMode::Quick);
    // Margin 142: factor trunc(1 / max(300 / 858, 160 / 1258)) = 2, 600 x 320 centred.
    const QImage& page = m_services->m_printedPage;
    const QImage& frame = m_view->m_frameImage;
    const int x0 = 500 - 2 * 150, y0 = 700 - 2 * 80;
    for (int y : {0, 80, 159})
        for (int x : {0, 151, 299})
            EXPECT_EQ(page.pixel(x0 + 2 * x + 1, y0 + 2 * y + 1), frame.pixel(x, y))
                << x << "," << y;
    for (int x = 0; x < 1000; x += 7) EXPECT_EQ(page.pixel(x, y0 + 320), qRgb(255, 255, 255)) << x;

    // Outside full screen the same bar height is printed with the chart.
    m_view->m_genSet.m_fullScreen = 0;
    QPicture picture;
    QPainter painter(&picture);
    EXPECT_EQ(m_view->OnPrint(painter, 1000, 1400).height, 400);
}

TEST_F(ViewPrintTest, AQuickPrintThatPrintsNothingSaysSoWhereACancelledDialogDoesNot) {
    m_view->OnSize(0, 300, 200);
    m_services->m_printPageSize = {0, 0}; // no printer: the services print nothing
    m_view->OnFilePrint();
    m_view->OnFilePrintPreview();
    EXPECT_TRUE(m_services->m_prompts.Messages().empty());
    m_view->OnFilePrintDirect();
    ASSERT_EQ(m_services->m_prompts.Messages().size(), 1u);
    EXPECT_TRUE(m_services->m_prompts.Messages()[0].text.contains("no default printer"));
    m_services->m_printPageSize = {100, 140};
    m_view->OnFilePrintDirect();
    EXPECT_EQ(m_services->m_prompts.Messages().size(), 1u);
}

TEST(ChartPrintTest, EachFramePixelBecomesASquareAndTheBarRowsStayOff) {
    const QImage frame = PatternFrame(30, 20);
    QImage page(200, 300, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    // Margin 28, factor trunc(1 / max(30 / 172, 15 / 272)) = 5: 150 x 75 at
    // (100 - 5 x 15, 150 - 5 x 7).
    const render::PagePlacement p = render::PrintFrameOnPage(painter, frame, 5, 200, 300);
    painter.end();
    ASSERT_EQ(p.factor, 5);
    ASSERT_EQ(QRect(p.x, p.y, p.width, p.height), QRect(25, 115, 150, 75));
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool inside = x >= 25 && x < 175 && y >= 115 && y < 190;
            const QRgb want =
                inside ? frame.pixel((x - 25) / 5, (y - 115) / 5) : qRgb(255, 255, 255);
            ASSERT_EQ(page.pixel(x, y), want) << x << "," << y;
        }
}

TEST(ChartPrintTest, AFrameLargerThanThePageIsCentredAtFactorOneAndCut) {
    const QImage frame = PatternFrame(300, 100);
    QImage page(200, 280, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    const render::PagePlacement p = render::PrintFrameOnPage(painter, frame, 0, 200, 280);
    painter.end();
    EXPECT_EQ(p.factor, 1);
    EXPECT_EQ(p.x, 100 - 150);
    EXPECT_EQ(p.y, 140 - 50);
    EXPECT_EQ(page.pixel(0, 90), frame.pixel(50, 0));
    EXPECT_EQ(page.pixel(199, 189), frame.pixel(249, 99));
    EXPECT_EQ(page.pixel(100, 89), qRgb(255, 255, 255));
}

TEST_F(ViewPrintTest, ThePrintCommandsAskForTheirModeAndACancelledPrintPaintsNothing) {
    m_view->OnSize(0, 120, 90);
    m_view->OnFilePrint();
    m_view->OnFilePrintPreview();
    EXPECT_EQ(m_services->m_printModes,
              (std::vector<ViewServices::PrintMode>{ViewServices::PrintMode::Dialog,
                                                    ViewServices::PrintMode::Preview}));
    EXPECT_TRUE(m_services->m_printedPage.isNull());
}

TEST_F(ViewPrintTest, TheClipboardHoldsTheFrameTheWindowShows) {
    m_view->OnSize(0, 160, 120);
    m_view->OnCopyToClipboard(); // not painted yet: painted first
    ASSERT_EQ(m_services->m_clipboardImage.size(), QSize(160, 120));
    EXPECT_EQ(m_services->m_clipboardImage, m_view->m_frameImage);

    // A shown frame is copied as it is, not painted again.
    m_view->m_frameImage.fill(qRgb(10, 200, 30));
    m_view->OnCopyToClipboard();
    EXPECT_EQ(m_services->m_clipboardImage, m_view->m_frameImage);
    EXPECT_EQ(m_services->m_clipboardImage.pixel(5, 5), qRgb(10, 200, 30));
}
