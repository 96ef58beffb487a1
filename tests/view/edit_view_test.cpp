// The sounding editor's view: construction from the chart view, the first update, the position
// conversions and colour classes, printing, the clipboard and screenshots.
#include "app/kelvor_edit_doc.h"
#include "platform/gif_writer.h"
#include "view/chart_view_fixture.h"
#include "view/edit_view.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Quality is the same for each sounding, so the tests tell them apart by position and depth alone.
CBvData Sounding(double lat, double lon, float depth) {
    CBvData d;
    d.lat = lat;
    d.lon = lon;
    d.depth = depth;
    d.quality = 12;
    return d;
}

// The view is built by each test rather than in SetUp, because its constructor and OnInitialUpdate
// read the document and the chart view: whatever a test sets up must be in place before
// MakeEditView. The document is a member, so it outlives a view held in a local of the test.
class EditViewObjectTest : public ChartViewTest {
protected:
    //! A loaded document of n soundings going north from 58 N, 12 E in steps of about 4 m.
    void FillDocument(int n) {
        m_doc.m_newDocument = 0;
        m_doc.m_origin.lat = 58.0;
        m_doc.m_origin.lon = 12.0;
        m_doc.m_gridOrigin = m_doc.m_origin;
        // Position and depth both grow with the index: sounding 5 lies at 58.0002 N with a depth
        // of 7. A wrong index therefore shows in either value.
        for (int i = 0; i < n; ++i)
            m_doc.m_soundings.Add(Sounding(58.0 + i * 0.00004, 12.0, 2.0f + i));
    }
    std::unique_ptr<CKelvorPCEditView> MakeEditView() {
        return std::make_unique<CKelvorPCEditView>(*m_services, Context(), m_doc);
    }

    CKelvorPCEditDoc m_doc;
};

TEST_F(EditViewObjectTest, NewEmptyDocumentKeepsTheHomePositionAndShowsNothing) {
    ASSERT_TRUE(m_doc.OnNewDocument());
    // Set beforehand so that the false expected below can come only from the view switching the
    // toolbar off, not from the flag's initial value.
    m_frame.m_editToolbarShown = true;
    auto view = MakeEditView();
    // The constructor itself enters the view in the context's list, before OnInitialUpdate runs;
    // the end of the test checks that destruction takes it out again.
    EXPECT_EQ(Context().m_editViews, std::vector<CKelvorPCEditView*>{view.get()});
    view->OnInitialUpdate();

    EXPECT_EQ(view->m_hasData, 0);
    // With no soundings there is no position to adopt, so these three keep the values of a
    // default-built CKvrData, 57 N 11 E.
    for (const CKvrData* p : {&view->m_reference, &view->m_lastPosition, &view->m_gridOrigin}) {
        EXPECT_EQ(p->lat, 57.0);
        EXPECT_EQ(p->lon, 11.0);
    }
    EXPECT_EQ(view->m_initialized, 1);
    EXPECT_EQ(view->m_editMode, 1);
    EXPECT_FALSE(m_frame.m_editToolbarShown);
    EXPECT_EQ(m_services->m_invalidateCount, 1);
    EXPECT_TRUE(m_services->m_timers.empty()); // no autosave timer
    // Compared as one list so that a failure prints the whole set. The tracks of the CFI files are
    // the one layer that starts switched off.
    EXPECT_EQ((std::vector<int>{view->m_showGrid, view->m_showTrack, view->m_showCfiTracks,
                                view->m_showScale, view->m_showWaypoints, view->m_showShoreLine}),
              (std::vector<int>{1, 1, 0, 1, 1, 1}));
    EXPECT_EQ(view->m_readoutTexts[0], "No Fix");
    EXPECT_EQ(view->m_readoutTexts[2], "NA");
    EXPECT_EQ(view->m_readoutTexts[3], "-.-");
    EXPECT_FALSE(view->m_iconDC.isNull());

    // The paint leaves the target alone; neither the clipboard nor a file chooser is touched.
    view->OnSize(200, 100);
    QImage target(200, 100, QImage::Format_ARGB32_Premultiplied);
    // Opaque red is the marker: a background fill or any drawing that hits a sampled pixel would
    // replace it.
    target.fill(0xFFFF0000u);
    CDC dc(target);
    view->OnDraw(dc);
    for (int y = 0; y < 100; y += 7)
        for (int x = 0; x < 200; x += 7)
            ASSERT_EQ(target.pixel(x, y), 0xFFFF0000u) << x << "," << y;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The text stands in for the user's own clipboard content, which a copy from a view without
    // data must not replace.
    clipboard->setText(QStringLiteral("before"));
    view->OnCopyToClipboard();
    EXPECT_EQ(clipboard->text(), "before");
    // No path is queued for the chooser. The empty title list shows that the view gave up before
    // asking for a name, not that a chooser was cancelled.
    view->OnSaveScreenshot();
    EXPECT_TRUE(m_services->m_prompts.ChooserTitles().isEmpty());

    view.reset();
    EXPECT_TRUE(Context().m_editViews.empty());
}

TEST_F(EditViewObjectTest, TakesTheChartViewsSettingsAndPendingEditPointOnce) {
    auto chart = MakeView();
    ASSERT_EQ(m_frame.m_chartView, chart.get());
    chart->m_genSet.m_maxDepth = 25;
    chart->m_genSet.m_minDepth = 2;
    chart->m_genSet.m_units = 1;
    chart->m_genSet.m_unitsDistance = 2;
    chart->m_genSet.m_flipScrollWheel = 1;
    chart->m_genSet.m_uiLargeScale = 1;
    // The fallback edit point, used when no pending record is set or the pending one does not
    // exist. It is the last valid index of the six soundings filled in below.
    chart->m_editIndex = 5;
    FillDocument(6);

    struct Case {
        int pending;
        int editPoint;
    };
    // With six soundings the valid indexes are 0 to 5. A pending -1 means none and gives the
    // chart's 5, 3 is taken as it is, and 17 lies past the end and falls back to 5.
    for (const Case c : {Case{-1, 5}, Case{3, 3}, Case{17, 5}}) {
        SCOPED_TRACE(c.pending);
        chart->m_pendingEditRecord = c.pending;
        auto view = MakeEditView();
        // The request is used up by the constructor, before OnInitialUpdate, and also when its
        // index is out of range. Otherwise the next editor opened would jump to a stale record.
        EXPECT_EQ(chart->m_pendingEditRecord, -1);
        EXPECT_EQ(chart->m_editIndex, 5);
        view->OnInitialUpdate();
        EXPECT_EQ(view->m_editIndex, c.editPoint);
        EXPECT_EQ(view->m_hasData, 1);
        EXPECT_EQ(view->m_maxDepth, 25);
        EXPECT_EQ(view->m_minDepth, 2);
        EXPECT_EQ(view->m_units, 1);
        // Units 1 selects feet, so both metric flags are off and the two labels further down read
        // [ft].
        EXPECT_EQ(view->m_metricDepth, 0);
        EXPECT_EQ(view->m_metricDistance, 0);
        EXPECT_EQ(view->m_unitsDistance, 2);
        EXPECT_EQ(view->m_flipScrollWheel, 1);
        EXPECT_EQ(view->m_largeScale, 1);
        // The addresses are compared: the editor points at the chart view's own colour tables, so
        // those must stay alive for as long as the editor uses them.
        EXPECT_EQ(view->m_depthColors, &chart->m_depthColors);
        EXPECT_EQ(view->m_bottomColors, &chart->m_bottomType.m_colors);
        EXPECT_EQ(view->m_shiftData.m_positionUnitLabel, "[ft]");
        EXPECT_EQ(view->m_shiftData.m_depthUnitLabel, "[ft]");
        EXPECT_EQ(view->m_reference.lat, 58.0);
        // The position of sounding 5 is expected in the case with edit point 3 too, so
        // m_lastPosition does not follow a pending record.
        EXPECT_EQ(view->m_lastPosition.lat, m_doc.m_soundings[5].lat);
        // The waypoints around the reference position are collected.
        EXPECT_EQ(Context().m_waypoints.m_range, 2001);
        EXPECT_EQ(Context().m_waypoints.m_centre.lat, 58.0);
    }
}

TEST_F(EditViewObjectTest, ConversionsRoundHalvesAwayFromZeroForEveryRecordType) {
    // Offsets of a hair more than 2.5 units either way, at a scale that makes them so.
    const CKvrData origin;                                                          // 57 N, 11 E
    const CKvrData north = CKelvorPCEditView::LocalToLatLon(origin, 0.0, 1.0, 0.0); // 1 m north
    double metres = 0.0, unused = 0.0;
    // Measures the distance that the conversion itself gives for the point, which need not be
    // exactly 1 m. Dividing by it below makes the scaled offset 2.5000001, just past the half;
    // assuming 1 m could land on either side of it.
    coords::LatLonToLocalExact(north.lat, north.lon, origin.lat, origin.lon, 0.0, &unused, &metres);
    const double s = 2.5000001 / metres;

    CBvData bv;
    CBvDataRes res;
    CBvDataLev1 lev1;
    // The three record types get the same position, so each overload must return the same point.
    bv.lat = res.lat = lev1.lat = north.lat;
    bv.lon = res.lon = lev1.lon = north.lon;
    CBvData bvOrigin;
    bvOrigin.lat = origin.lat;
    bvOrigin.lon = origin.lon;
    const IntPoint up{0, -3}; // north of the origin is up: y grows southwards
    EXPECT_EQ(CKelvorPCEditView::LatLonToLocal(north, origin, s), up);
    EXPECT_EQ(CKelvorPCEditView::LatLonToLocal(bv, origin, s), up);
    EXPECT_EQ(CKelvorPCEditView::LatLonToLocal(res, origin, s), up);
    EXPECT_EQ(CKelvorPCEditView::LatLonToLocal(lev1, origin, s), up);
    EXPECT_EQ(CKelvorPCEditView::LatLonToLocal(bv, bvOrigin, s), up);
    // Point and origin swapped: seen from the northern point the other lies south, hence +3.
    // Together with the -3 above this shows that rounding is symmetric about zero; rounding up
    // would turn -2.5 into -2.
    EXPECT_EQ(CKelvorPCEditView::LatLonToLocal(origin, bv, s), (IntPoint{0, 3}));
    // Scale 0 gives metres with north positive.
    EXPECT_EQ(CKelvorPCEditView::LatLonToLocal(bv, origin, 0.0), (IntPoint{0, 1}));
    // The inverse with a scale moves y southwards.
    EXPECT_LT(CKelvorPCEditView::LocalToBvData(origin, 0.0, 10.0, 2.0).lat, origin.lat);
}

TEST_F(EditViewObjectTest, ColourClassesOverTheViewsRange) {
    auto view = MakeEditView();
    // A range of 20 gives one class for each unit of depth, numbered 0 to 19, which makes the
    // expected values easy to read off.
    view->m_minDepth = 0;
    view->m_maxDepth = 20;
    struct Case {
        int metric;
        double depth;
        int want;
    };
    // Depths outside the range are held to the end classes: -1 gives 0, while 20 and 35 give 19.
    // The depth passed in is in metres even when the range is in feet, so 6 m becomes 19.69 ft and
    // falls in class 19.
    const Case cases[] = {
        {1, -1.0, 0},
        {1, 0.0, 0},
        {1, 1.0, 1},
        {1, 19.99, 19},
        {1, 20.0, 19},
        {1, 35.0, 19},
        // 3.048 m is 10 ft, the middle of 0..20 ft.
        {0, 3.048, 10},
        {0, 6.0, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        view->m_metricDepth = c.metric;
        EXPECT_EQ(view->GetColorClass(c.depth), c.want);
    }
}

TEST_F(EditViewObjectTest, PrintingKeepsFactorOneOnASmallPageAndEnlargesOnALargeOne) {
    FillDocument(3);
    auto view = MakeEditView();
    view->OnInitialUpdate();
    view->OnSize(400, 300);
    // The reference for both pages. It is rendered after OnSize, which sets the client size that
    // the image and the placement are based on.
    const QImage screen = view->RenderClientImage();
    ASSERT_EQ(screen.size(), QSize(400, 300));

    // A page smaller than the view: factor 1, centred, cut at the page edges.
    const render::PagePlacement small = view->PrintPlacement(300, 200);
    EXPECT_EQ(small.factor, 1);
    // A negative offset means that the picture starts outside the page: (300 - 400) / 2 = -50, and
    // likewise -50 vertically.
    EXPECT_EQ(small.x, 150 - 200);
    EXPECT_EQ(small.y, 100 - 150);
    QImage page(300, 200, QImage::Format_ARGB32_Premultiplied);
    page.fill(0xFF00FF00u);
    {
        QPainter painter(&page);
        view->OnPrint(painter, page.width(), page.height());
    }
    // With the offset of -50 both ways, page pixel (0, 0) shows screen pixel (50, 50).
    for (int y = 0; y < 200; y += 9)
        for (int x = 0; x < 300; x += 9)
            ASSERT_EQ(page.pixel(x, y), screen.pixel(x + 50, y + 50)) << x << "," << y;

    // A page with room for twice the view: every pixel becomes 2 x 2.
    QImage big(1000, 800, QImage::Format_ARGB32_Premultiplied);
    big.fill(0xFF00FF00u);
    // The page holds the view 2.5 times across and 2.67 times down. The factor is a whole number
    // that fits both ways, so it is 2.
    const render::PagePlacement p = view->PrintPlacement(1000, 800);
    ASSERT_EQ(p.factor, 2);
    {
        QPainter painter(&big);
        view->OnPrint(painter, big.width(), big.height());
    }
    // The + 1 samples the lower right pixel of each 2 x 2 block, which would differ if pixels were
    // spread out without being repeated.
    for (int y = 0; y < 300; y += 11)
        for (int x = 0; x < 400; x += 11)
            ASSERT_EQ(big.pixel(p.x + 2 * x + 1, p.y + 2 * y + 1), screen.pixel(x, y));
    // Just left of the picture the page keeps its green, so printing does not paint the margin.
    EXPECT_EQ(big.pixel(p.x - 1, p.y), 0xFF00FF00u);
}

TEST_F(EditViewObjectTest, CopyToClipboardPutsThePaintedClientArea) {
    FillDocument(3);
    auto view = MakeEditView();
    view->OnInitialUpdate();
    view->OnSize(240, 160);
    view->OnCopyToClipboard();
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), QSize(240, 160));
    const QImage screen = view->RenderClientImage();
    // The mask drops the alpha byte, since the clipboard may hand the image back in a format with
    // another alpha; the colours must still match.
    for (int y = 0; y < 160; y += 5)
        for (int x = 0; x < 240; x += 5)
            ASSERT_EQ(copied.pixel(x, y) & 0xFFFFFFu, screen.pixel(x, y) & 0xFFFFFFu);
}

TEST_F(EditViewObjectTest, ScreenshotsInEachTypeHaveTheClientSizeAndRememberTheType) {
    FillDocument(4);
    auto view = MakeEditView();
    view->OnInitialUpdate();
    view->OnSize(320, 180);
    // An independent check of the files where the tool is installed. The path is empty when it is
    // not found, and the loop then relies on Qt's reader alone.
    const QString identify = QStandardPaths::findExecutable(QStringLiteral("identify"));
    struct Case {
        int type;
        const char* name;
        const char* written; // the file the name becomes
        const char* format;  // as identify reports it
    };
    const Case cases[] = {
        {1, "shot.bmp", "shot.bmp", "BMP"},   {2, "shot.png", "shot.png", "PNG"},
        {3, "shot.jpg", "shot.jpg", "JPEG"},  {4, "shot.gif", "shot.gif", "GIF"},
        {4, "plain", "plain.gif", "GIF"},     // no extension: the chosen type's
        {1, "other.png", "other.png", "PNG"}, // an offered type's extension chooses it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Path and filter index are the scripted answers to the one chooser that the next
        // OnSaveScreenshot opens, so both must be queued before the call.
        m_services->m_prompts.QueuePath(m_dir.file(QString::fromLatin1(c.name)));
        m_services->m_prompts.QueueFilterIndex(c.type);
        view->OnSaveScreenshot();
        EXPECT_EQ(m_services->m_prompts.ChooserTitles().back(), "Enter image filename");
        // The type stored is the type written.
        const int written = static_cast<int>(
            QStringList({"bmp", "png", "jpg", "gif"}).indexOf(QFileInfo(c.written).suffix()) + 1);
        // Types count from 1 in the order of the list above. For other.png the chooser returns
        // type 1, but the file is a PNG, so 2 is stored.
        EXPECT_EQ(ReadSetting("ScreenImgType"), written);
        const QString path = m_dir.file(QString::fromLatin1(c.written));
        QImageReader reader(path);
        EXPECT_EQ(reader.size(), QSize(320, 180));
        if (!identify.isEmpty()) {
            QProcess run;
            run.start(identify, {QStringLiteral("-format"), QStringLiteral("%m %w %h"), path});
            ASSERT_TRUE(run.waitForFinished(20000));
            EXPECT_EQ(run.exitCode(), 0);
            // identify names the BMP variant (BMP3).
            const QString seen = QString::fromLatin1(run.readAllStandardOutput()).trimmed();
            EXPECT_TRUE(seen.startsWith(QLatin1String(c.format))) << seen.toStdString();
            // The leading space keeps a longer number that ends in 320 from matching.
            EXPECT_TRUE(seen.endsWith(QLatin1String(" 320 180"))) << seen.toStdString();
        }
    }
    // The chooser opened on the default type first, then on the last one chosen.
    ASSERT_GE(m_services->m_prompts.FilterIndexesShown().size(), 2u);
    // Nothing was stored before the first chooser, so 2, PNG, is the default. The second opens on
    // 1 because the first case saved a BMP.
    EXPECT_EQ(m_services->m_prompts.FilterIndexesShown()[0], 2);
    EXPECT_EQ(m_services->m_prompts.FilterIndexesShown()[1], 1);
    EXPECT_TRUE(m_services->m_prompts.Messages().empty());

    // An extension of no type offered gets the chosen type's (the stored PNG).
    m_services->m_prompts.QueuePath(m_dir.file(QStringLiteral("shot.xyz")));
    view->OnSaveScreenshot();
    EXPECT_TRUE(m_services->m_prompts.Messages().empty());
    // The extension is appended to the full name, not put in place of the unknown one, so no file
    // may appear under the name as typed.
    EXPECT_FALSE(QFile::exists(m_dir.file(QStringLiteral("shot.xyz"))));
    EXPECT_TRUE(QFile::exists(m_dir.file(QStringLiteral("shot.xyz.png"))));
}

TEST(GifWriter, EncodesUpTo256ColoursAndLeavesAGoodFileOnFailure) {
    QImage image(64, 32, QImage::Format_RGB32);
    // Red follows x and green follows y, so the 2048 pixels have 2048 different colours, far more
    // than a GIF palette holds. The encoder has to reduce them.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) image.setPixel(x, y, qRgb(x * 4, y * 8, (x + y) * 2));
    QByteArray bytes;
    QString error;
    ASSERT_TRUE(platform::EncodeGif(image, &bytes, &error)) << error.toStdString();
    // The first four bytes are common to GIF87a and GIF89a, so either version passes.
    EXPECT_TRUE(bytes.startsWith("GIF8"));
    QImage back;
    ASSERT_TRUE(back.loadFromData(bytes, "GIF"));
    EXPECT_EQ(back.size(), image.size());
    // The quantiser works on 5 bits a primary: a plain colour comes back within 8 a channel.
    QImage flat(8, 8, QImage::Format_RGB32);
    flat.fill(qRgb(95, 200, 250));
    ASSERT_TRUE(platform::EncodeGif(flat, &bytes, &error));
    ASSERT_TRUE(back.loadFromData(bytes, "GIF"));
    const QRgb c = back.pixel(3, 3);
    // Five bits leave steps of 256 / 32 = 8. Red 95 lies in the step from 88 to 95, and any value
    // within one step is at most 7 away.
    EXPECT_LT(std::abs(qRed(c) - 95), 8);
    EXPECT_LT(std::abs(qGreen(c) - 200), 8);
    EXPECT_LT(std::abs(qBlue(c) - 250), 8);

    EXPECT_FALSE(platform::EncodeGif(QImage(), &bytes, &error));
    EXPECT_FALSE(error.isEmpty());

    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("keep.gif"));
    ASSERT_TRUE(platform::WriteGifFile(image, path, &error));
    const qint64 size = QFileInfo(path).size();
    // An image that cannot be encoded must fail without truncating the file already at that path,
    // hence the size comparison.
    EXPECT_FALSE(platform::WriteGifFile(QImage(), path, &error));
    EXPECT_EQ(QFileInfo(path).size(), size);
    // The good file must be the only one listed: neither the successful nor the failed write may
    // leave a partial file beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

} // namespace
