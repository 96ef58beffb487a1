// The start page and the full-screen bar in the chart view's paint: what they publish for the
// mouse code, the photograph shipped beside the program (decoded once), and the bar's optional
// parts by window width.
#include "app/view_document.h"
#include "layers/bkg_map.h"
#include "platform/folders.h"
#include "render/start_page.h"
#include "view/chart_view_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <vector>

namespace {

// Paints a chart view through OnDraw and then reads what the paint left behind: pixels of
// m_frameImage, the panel and bar fields, and the calls recorded by the test services.
// m_originValid decides the page, 0 for the start page and 1 for the chart, so a test switches
// between them by setting it before a paint. The fixture gives each test a fresh 800 x 600 view
// and its own temporary program folder, and the expected coordinates follow from that size.
COLORREF ViewStartPageBarFramePixel(const CKelvorPCView& v, int x, int y) {
    return gdi::ColorOf(reinterpret_cast<const uint32_t*>(v.m_frameImage.constScanLine(y))[x]);
}

class ViewStartPageTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        WriteSetting("InternalMapSizeCBox", 0);
        platform::SetProgramFolder(m_program.path());
        m_view = MakeView();
        CKelvorPCView& v = *m_view;
        v.OnSize(0, 800, 600);
        v.m_genSet.m_fullScreen = 0;
        v.m_originValid = 0;
        v.m_startupDone = 1;
        v.m_panelFade = 180;
        // No test ships a picture 2, so only the test that ships number 3 and selects it gets a
        // photograph.
        v.m_startPicture = 2;
        v.m_bkgMapArea.lat = 58.1;
        v.m_bkgMapArea.lon = 11.9;
        v.m_bkgMapArea.aux1 = 20.0;
        v.InitDrawingSurfaces();
    }
    void TearDown() override {
        m_view.reset();
        platform::SetProgramFolder(QString());
        ChartViewTest::TearDown();
    }
    //! A 64 x 48 picture of one colour as data/Img/hps<n>.jpg beside the program.
    void ShipPicture(int n, QRgb colour) {
        ASSERT_TRUE(QDir(m_program.path()).mkpath(QStringLiteral("data/Img")));
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colour);
        // JPEG is lossy even at quality 100, which is why the test compares the colour within a
        // tolerance.
        ASSERT_TRUE(
            image.save(platform::ShippedFile(QStringLiteral("Img/hps%1.jpg").arg(n)), "JPG", 100));
    }

    testsupport::TempDir m_program;
    std::unique_ptr<CKelvorPCView> m_view;
};

} // namespace

TEST_F(ViewStartPageTest, PaintingPublishesTheLayoutAndTheFileUnderThePointer) {
    CKelvorPCView& v = *m_view;
    v.m_autoSave.m_autoAddDB = 1;
    CCFIFileInfo file;
    file.m_northWest.lat = 58.14;
    file.m_northWest.lon = 11.86;
    file.m_southEast.lat = 58.10;
    file.m_southEast.lon = 11.90;
    file.m_recordCount = 5;
    file.m_path = QStringLiteral("/charts/lake.mvd");
    v.m_chartIndex.m_fileInfos.Add(file);
    const CKvrData area = CBkgMap::ViewExtent(v.m_bkgMapArea, 800, 600);
    const IntPoint corner = CBkgMap::GeoToPixel(area, file.m_southEast);
    v.m_mouseX = corner.x + 2;
    v.m_mouseY = corner.y + 2;
    v.m_hoverShown = 1;
    // Emptied so that a left edge other than 0 can only come from this paint.
    v.m_panelTextButton = IntRect{};

    v.OnDraw();
    EXPECT_EQ(v.m_panelPage, 1);
    EXPECT_EQ(v.m_panelLeft, 4);
    // The row is symmetric: 688 + 108 = 796, which leaves the same 4 pixels on the right of 800 as
    // on the left.
    EXPECT_EQ(v.m_panelRightX, 688);
    EXPECT_EQ(v.m_panelButtonW, 108);
    EXPECT_EQ(v.m_panelButtonH, 108);
    EXPECT_EQ(v.m_panelGap, 0);
    EXPECT_NE(v.m_panelTextButton.left, 0);
    EXPECT_EQ(v.m_bkgViewArea.attr, 800);
    EXPECT_EQ(v.m_bkgViewArea.quality, 600);
    EXPECT_DOUBLE_EQ(v.m_bkgViewArea.lat, area.lat);
    // Two pixels off the corner in both directions still counts as on the file; 50 pixels in x,
    // below, does not.
    ASSERT_EQ(v.m_startFileHit, 1);
    EXPECT_EQ(v.m_startFileName, QStringLiteral("/charts/lake.mvd"));
    // Map Here makes the chart around the file's centre, so both coordinates are the box's.
    EXPECT_DOUBLE_EQ(v.m_startFilePos.lat, 58.12);
    // (11.86 + 11.90) / 2 = 11.88, as (58.14 + 58.10) / 2 = 58.12 for the latitude.
    EXPECT_DOUBLE_EQ(v.m_startFilePos.lon, 11.88);

    // The pointer moved off: no file is under it any more.
    v.m_mouseX = corner.x + 50;
    v.OnDraw();
    EXPECT_EQ(v.m_startFileHit, 0);

    Context().m_interfaceLanguage = 1031;
    v.OnDraw();
    // The margin grows from 4 to 15 with this language, and the right column moves in by the same
    // 11 pixels, 688 to 677.
    EXPECT_EQ(v.m_panelLeft, 15);
    EXPECT_EQ(v.m_panelRightX, 677);

    v.OnSize(0, 100, 100);
    v.OnDraw();
    EXPECT_EQ(v.m_panelPage, -1);
    EXPECT_EQ(v.m_clientWidth, 100);
}

TEST_F(ViewStartPageTest, ThePictureIsDecodedOnceAndAMissingOneLeavesThePageWhite) {
    CKelvorPCView& v = *m_view;
    v.m_startupDone = 0;
    v.m_panelFade = 0;
    v.OnDraw(); // no picture shipped
    EXPECT_EQ(ViewStartPageBarFramePixel(v, 400, 300), RGB(255, 255, 255));

    ShipPicture(3, qRgb(0, 0, 200));
    // A number other than SetUp's 2, so nothing remembered from the failed load can decide the
    // result.
    v.m_startPicture = 3;
    v.OnDraw();
    const COLORREF shown = ViewStartPageBarFramePixel(v, 400, 300);
    EXPECT_LE(GetRValue(shown), 8);
    EXPECT_GE(GetBValue(shown), 190);
    // Repaints of the fade-in use the decoded picture, not the file.
    ASSERT_TRUE(QFile::remove(platform::ShippedFile(QStringLiteral("Img/hps3.jpg"))));
    v.OnDraw();
    EXPECT_EQ(ViewStartPageBarFramePixel(v, 400, 300), shown);
}

TEST_F(ViewStartPageTest, FullScreenStartPageDrawsTheButtonRowWithoutItsOptionalParts) {
    CKelvorPCView& v = *m_view;
    v.m_genSet.m_fullScreen = 1;
    v.m_barHeight = 36;
    v.m_barButtonWidth = 60;
    // Preset to 1, so the zeros below show that the paint itself clears them.
    v.m_barHasToggles = 1;
    v.m_barHasKeyboard = 1;
    v.m_panelColour = RGB(12, 34, 56);
    v.OnDraw();
    EXPECT_EQ(v.m_barHasToggles, 0);
    EXPECT_EQ(v.m_barHasKeyboard, 0);
    // Row 565: the bar takes rows 564 to 599, and the check is one row below its top.
    EXPECT_EQ(ViewStartPageBarFramePixel(v, 0, 600 - 36 + 1), RGB(12, 34, 56));
    EXPECT_EQ(ViewStartPageBarFramePixel(v, 799, 599), RGB(12, 34, 56));
    EXPECT_EQ(v.m_panelTextButton.bottom, 600 - 40 - 2); // above the bar
}

TEST_F(ViewStartPageTest, ChartBarShowsItsOptionalPartsByWidth) {
    CKelvorPCView& v = *m_view;
    v.m_originValid = 1;
    v.m_origin.lat = 58.0;
    v.m_origin.lon = 12.0;
    v.m_currentPos = v.m_origin;
    v.m_zoomStep = 60;
    v.m_genSet.m_fullScreen = 1;
    v.m_barHeight = 36;
    v.m_barButtonWidth = 60;
    v.m_panelColour = RGB(20, 20, 20);
    struct Case {
        int width;
        int browse;
        int toggles, keyboard;
    };
    // The order matters: 1024 sets both flags, 474 has to clear them again and 674 has to bring
    // back the toggles alone, so a flag left over from the previous width fails.
    const Case cases[] = {{1024, 0, 1, 1}, {474, 0, 0, 0}, {620, 1, 0, 0}, {674, 1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        v.m_browseMode = c.browse;
        v.OnSize(0, c.width, 600);
        v.OnDraw();
        EXPECT_EQ(v.m_barHasToggles, c.toggles);
        EXPECT_EQ(v.m_barHasKeyboard, c.keyboard);
        EXPECT_EQ(ViewStartPageBarFramePixel(v, 0, 600 - 36 + 1), RGB(20, 20, 20));
    }
}

TEST_F(ViewStartPageTest, StatusIsEmptiedOnceEachTimeThePageComesBack) {
    CKelvorPCView& v = *m_view;
    v.OnDraw();
    v.OnDraw(); // the fade-in's repaints leave a progress shown meanwhile alone
    // One report of 0 for two paints; a second one would make the vector {0, 0}.
    EXPECT_EQ(m_services->m_progress, std::vector<int>{0});
    const auto cleared = [&](int pane) {
        return std::count(m_services->m_statusTexts.begin(), m_services->m_statusTexts.end(),
                          std::make_pair(pane, QString()));
    };
    EXPECT_EQ(cleared(1), 1);
    EXPECT_EQ(cleared(4), 1);

    v.m_originValid = 1;
    v.m_origin.lat = 58.0;
    v.m_origin.lon = 12.0;
    v.m_currentPos = v.m_origin;
    v.OnDraw();
    v.m_originValid = 0;
    // Forget the first visit's report, so the vector holds only what the return to the page sends.
    m_services->m_progress.clear();
    v.OnDraw();
    EXPECT_EQ(m_services->m_progress, std::vector<int>{0});
}
