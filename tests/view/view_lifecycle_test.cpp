/*
 * Checks the chart view over its lifetime: construction from stored settings, registration with
 * the application and main frame, and destruction, which writes its position back. Settings are
 * written before MakeView because the constructor reads them, and the tests then inspect the
 * view's fields, the stored settings and the started timers directly. A second fixture attaches a
 * document and drives the view through NewChart or OnInitialUpdate. The last test destroys a view
 * while a thread is still writing its grids, so the destructor has to stop and join that thread
 * first.
 */
#include "chart_view_fixture.h"

#include "app/view_document.h"

#include <QFile>
#include <atomic>
#include <chrono>
#include <thread>

TEST_F(ChartViewTest, EmptyProfileGivesTheStartState) {
    auto view = MakeView();

    // The grid is the nominal size plus a margin on both sides: 2001 + 2 * 30 = 2061.
    EXPECT_EQ(view->m_nominalSize, 2001);
    EXPECT_EQ(view->m_gridSize, 2061);
    EXPECT_EQ(view->m_gridMargin, 30);
    EXPECT_EQ(view->m_mapSizeIndex, 4);
    EXPECT_EQ(view->m_zoomStep, 60);
    EXPECT_EQ(view->m_genSet.m_colorMap, 0);
    EXPECT_EQ(view->m_showTrack, 1);
    EXPECT_EQ(view->m_showScale, 1);
    EXPECT_EQ(view->m_showGrid, 1);
    EXPECT_EQ(view->m_showWaypoints, 1);
    EXPECT_EQ(view->m_showShoreLine, 1);
    EXPECT_EQ(view->m_showSurveyGrid, 0);
    EXPECT_EQ(view->m_logging, 1);
    EXPECT_EQ(view->m_bkgMapArea.lat, 45.0);
    EXPECT_EQ(view->m_bkgMapArea.lon, -95.0);
    EXPECT_EQ(view->m_bkgMapArea.aux1, 16384.0);
    EXPECT_EQ(view->m_scanHdFlag, 1);

    // The constructor's own early defaults, replaced later by the settings load.
    EXPECT_EQ(view->m_genSet.m_smoothFast, 0);
    EXPECT_EQ(view->m_smoothRadius, 2); // fast weights
    EXPECT_EQ(view->m_smoothWeights[0], 818526);
    EXPECT_EQ(view->m_genSet.m_units, 1);
    EXPECT_EQ(view->m_genSet.m_unitsDistance, 1);
    EXPECT_EQ(view->m_genSet.m_unitsSpeed, 1);
    EXPECT_EQ(view->m_metricDepth, 0); // feet
    EXPECT_EQ(view->m_shiftData.m_positionUnitLabel, QStringLiteral("[ft]")); // its step unit
    EXPECT_EQ(view->m_genSet.m_maxDepth, 30);
    EXPECT_EQ(view->m_autoSave.m_asFilename, QStringLiteral("mvdata"));
    EXPECT_EQ(view->m_bottomType.m_btColorMap, 1);
    EXPECT_EQ(view->m_genSet.m_fullScreen, 0);

    // Grids: all four of size N, the depth grid empty, the hardness grid the active one.
    const int n = view->m_gridSize;
    for (CMapGrid* g : {view->m_depthGrid.get(), view->m_workGrid.get(), view->m_hardnessGrid.get(),
                        view->m_vegetationGrid.get()}) {
        // ASSERT rather than EXPECT, because the next line dereferences the pointer.
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->Size(), n);
    }
    // Samples the first, middle and last cell of the diagonal instead of scanning over four
    // million cells.
    EXPECT_EQ((*view->m_depthGrid)[0][0], MAPGRID_EMPTY);
    EXPECT_EQ((*view->m_depthGrid)[n / 2][n / 2], MAPGRID_EMPTY);
    EXPECT_EQ((*view->m_depthGrid)[n - 1][n - 1], MAPGRID_EMPTY);
    EXPECT_EQ(view->m_activeGrid, view->m_hardnessGrid.get());

    // Registered with the application and the main frame, and unregistered when destroyed.
    CKelvorPCView* raw = view.get();
    // Has to stop the test on failure, since the next line indexes element 0.
    ASSERT_EQ(Context().m_openViews.size(), 1u);
    EXPECT_EQ(Context().m_openViews[0], raw);
    EXPECT_EQ(m_frame.m_chartView, raw);
    view.reset();
    EXPECT_TRUE(Context().m_openViews.empty());
    EXPECT_EQ(m_frame.m_chartView, nullptr);
}

TEST_F(ChartViewTest, MapSizeSettingsChooseTheGrid) {
    struct Case {
        int sizeIndex;
        int tilt;
        int nominal;
    };
    // Indexes -1 and 10 fall back to the 501 grid, yet m_mapSizeIndex keeps the stored number
    // unchanged, so code using that index must not assume it is in range. Index 1 gives 751, and
    // with the margins 811 cells a side.
    for (const Case c : {Case{0, 30, 501}, Case{-1, 0, 501}, Case{10, 0, 501}, Case{1, 0, 751}}) {
        WriteSetting("InternalMapSizeCBox", c.sizeIndex);
        WriteSetting("Tilt", c.tilt);
        auto view = MakeView();
        EXPECT_EQ(view->m_mapSizeIndex, c.sizeIndex);
        EXPECT_EQ(view->m_nominalSize, c.nominal) << "index " << c.sizeIndex << " tilt " << c.tilt;
        EXPECT_EQ(view->m_gridSize, c.nominal + 60);
        EXPECT_EQ(view->m_depthGrid->Size(), c.nominal + 60);
    }
}

TEST_F(ChartViewTest, DestructionStoresTheWindowCentreForTheNextView) {
    WriteSetting("InternalMapSizeCBox", 0);
    {
        auto view = MakeView();
        // The window centre is stored only when the view has a valid chart origin; the next test
        // covers the other case.
        view->m_originValid = 1;
        view->m_viewCentre.lat = 45.25;
        view->m_viewCentre.lon = -95.5;
        // The tile zoom follows the chart zoom at the origin's latitude.
        view->m_bkgMapArea.aux1 = 4096.7;
        view->m_origin.lat = 45.0;
        view->m_zoomStep = 3000;
    }
    // Positions are stored as integers, in degrees times 2^23 (8388608): -95.5 * 8388608 =
    // -801112064 and 45.25 * 8388608 = 379584512. Quarter and half degrees survive this exactly,
    // which is why the reloaded values can be compared with ==.
    EXPECT_EQ(ReadSetting("SPMLong"), -801112064);
    EXPECT_EQ(ReadSetting("SPMLat"), 379584512);
    // The zoom is worked out again from the zoom step and the origin's latitude on destruction;
    // keeping the old tile zoom of 4096.7 could not give 64.
    EXPECT_EQ(ReadSetting("SPMZoom"), 64);

    auto next = MakeView();
    EXPECT_EQ(next->m_bkgMapArea.lon, -95.5);
    EXPECT_EQ(next->m_bkgMapArea.lat, 45.25);
    EXPECT_EQ(next->m_bkgMapArea.aux1, 64.0);
}

TEST_F(ChartViewTest, WithoutAChartTheBackgroundPositionIsKept) {
    WriteSetting("InternalMapSizeCBox", 0);
    WriteSetting("SPMLat", 419430400); // 50.0
    {
        auto view = MakeView();
        view->m_viewCentre.lat = 10.0; // no chart origin: the window centre is not stored
    }
    // Storing the window centre by mistake would give 10.0 * 8388608 = 83886080 here. Longitude
    // and zoom had no stored value, so the start values are written instead: -95.0 * 8388608 =
    // -796917760, and 16384.
    EXPECT_EQ(ReadSetting("SPMLat"), 419430400);
    EXPECT_EQ(ReadSetting("SPMLong"), -796917760);
    EXPECT_EQ(ReadSetting("SPMZoom"), 16384);
}

TEST_F(ChartViewTest, NonHdMarkerFileSelectsThePerCellRaster) {
    WriteSetting("InternalMapSizeCBox", 0);
    const QString marker = DataFolder() + QStringLiteral("nonhd.txt");
    {
        auto view = MakeView();
        EXPECT_EQ(view->m_scanHdFlag, 1);
    }
    // Only the presence of the file counts, so an empty file, a plain text line and binary bytes
    // must all clear the flag. The explicit length of 7 is needed because the data begins with a
    // zero byte, which would otherwise end the string at once.
    for (const QByteArray& content :
         {QByteArray(), QByteArray("1\r\n"), QByteArray("\x00\xff junk", 7)}) {
        QFile file(marker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        // Closing flushes the buffered bytes, so the file is complete before the view is
        // constructed.
        file.close();
        auto view = MakeView();
        EXPECT_EQ(view->m_scanHdFlag, 0) << content.size() << " bytes";
    }
}

TEST_F(ChartViewTest, ConstructionFailureLeavesNoRegistration) {
    class FailingServices : public ScriptedViewServices {
    public:
        using ScriptedViewServices::ScriptedViewServices;
        platform::Profile& GetProfile() override { throw std::bad_alloc(); }
    };
    FailingServices services(m_dir.file(QStringLiteral("other.ini")));
    // A constructor that throws never gets its own destructor run, so the unregistering done there
    // cannot help. Neither the open view list nor the frame may be left holding a pointer to the
    // dead object.
    EXPECT_THROW(CKelvorPCView view(services, Context()), std::bad_alloc);
    EXPECT_TRUE(Context().m_openViews.empty());
    EXPECT_EQ(m_frame.m_chartView, nullptr);
}

class FileNewTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        WriteSetting("InternalMapSizeCBox", 0);
        WriteSetting("AutoSave", 1);
        WriteSetting("AutoAddDB", 1);
        // Created after the settings, which the constructor reads. The unique_ptr keeps ownership;
        // the document is handed only a raw pointer.
        m_view = MakeView();
        m_doc.AddView(m_view.get());
        Context().m_chartDoc = &m_doc;
    }
    void TearDown() override {
        // The view goes first, because its destructor still unregisters from the context and frame
        // and writes settings, all of which the base fixture provides.
        m_view.reset();
        ChartViewTest::TearDown();
    }

    CKelvorPCDoc m_doc;
    std::unique_ptr<CKelvorPCView> m_view;
};

TEST_F(FileNewTest, GoToRequestCentresTheNewChartAndRetitlesIt) {
    struct Case {
        QString name;
        QString title;
    };
    // Both cases run on the same view and document, so the second also shows that a chart already
    // in place is replaced. A named waypoint gives the title a WPT_ prefix, while an empty name
    // gives the fixed start page title.
    for (const Case& c : {Case{QStringLiteral("Pike bay"), QStringLiteral("Main: WPT_Pike bay")},
                          Case{QString(), QStringLiteral("Main: StartPageInit")}}) {
        CWaypoints& wp = Context().m_waypoints;
        wp.m_gotoRequest = 1;
        wp.m_gotoName = c.name;
        wp.m_gotoPos.lat = 61.5;
        wp.m_gotoPos.lon = 14.25;
        // Without clearing, timers left from the previous pass would satisfy the counts below even
        // if NewChart started none.
        m_services->m_timers.clear();

        Context().NewChart();

        EXPECT_EQ(m_doc.GetTitle(), c.title);
        // The request is used up by one new chart; left set, it would centre the following one as
        // well.
        EXPECT_EQ(wp.m_gotoRequest, 0);
        EXPECT_EQ(m_view->m_originValid, 1);
        EXPECT_EQ(m_view->m_origin.lat, 61.5);
        EXPECT_EQ(m_view->m_gridOrigin.lon, 14.25);
        EXPECT_EQ(m_view->m_currentPos.lat, 61.5);
        EXPECT_EQ(m_doc.m_origin.lat, 61.5);
        EXPECT_EQ(m_doc.m_gridOrigin.lon, 14.25);
        // Auto-save goes on for the chart around the waypoint, which a live log may fill.
        EXPECT_EQ(m_services->m_timers.count(11), 1u);
        EXPECT_EQ(m_services->m_timers.count(12), 1u); // index timer kept without the keep mark
    }
}

TEST_F(FileNewTest, WithoutARequestTheNewChartHasNoOriginAndKeepsItsTitle) {
    Context().NewChart();

    EXPECT_EQ(m_doc.GetTitle(), QStringLiteral("Main: Untitled"));
    EXPECT_EQ(m_view->m_originValid, 0);
    // A position is filled in even without an origin, so m_originValid, not the coordinates, tells
    // whether a chart has one.
    EXPECT_EQ(m_view->m_origin.lat, 57.0);
    EXPECT_EQ(m_view->m_origin.lon, 11.0);
    EXPECT_EQ(m_services->m_timers.at(11), 5000u);
    EXPECT_EQ(m_services->m_timers.at(12), 500u);
    EXPECT_EQ(m_view->m_readoutTexts[0], QStringLiteral("No Fix"));
    EXPECT_EQ(m_view->m_readoutTexts[2], QStringLiteral("NA"));
    EXPECT_EQ(m_view->m_readoutTexts[3], QStringLiteral("-.-"));
    EXPECT_EQ(m_view->m_pendingEditIndex, -1);
    // The picture number is checked as a range, 1 to 5, because no single value is guaranteed.
    EXPECT_GE(m_view->m_startPicture, 1);
    EXPECT_LE(m_view->m_startPicture, 5);
}

TEST_F(FileNewTest, KeepIndexMarkAlsoStopsTheIndexTimer) {
    CWaypoints& wp = Context().m_waypoints;
    wp.m_gotoRequest = 1;
    wp.m_gotoKeepIndex = 1;
    wp.m_gotoName = QStringLiteral("Reef");

    Context().NewChart();

    // The mark is cleared along with its use, so it affects one new chart only.
    EXPECT_EQ(wp.m_gotoKeepIndex, 0);
    EXPECT_EQ(m_services->m_timers.count(11), 1u); // auto-save is not the index's
    EXPECT_EQ(m_services->m_timers.count(12), 0u);
}

TEST_F(FileNewTest, OpenedDocumentTakesItsOriginAndLastSounding) {
    // Makes OnInitialUpdate take the path for a document loaded from a file, which adopts the
    // document's origin instead of starting without one.
    m_doc.m_newDocument = 0;
    m_doc.m_origin.lat = 58.0;
    m_doc.m_origin.lon = 12.0;
    CBvData last;
    last.lat = 58.001;
    last.lon = 12.002;
    last.depth = 4.5f;
    // A default sounding goes in first so that reading the first element instead of the last would
    // fail the checks.
    m_doc.m_soundings.Add(CBvData());
    m_doc.m_soundings.Add(last);

    m_view->OnInitialUpdate();

    EXPECT_EQ(m_view->m_docHasData, 1);
    EXPECT_EQ(m_view->m_originValid, 1);
    EXPECT_EQ(m_view->m_origin.lat, 58.0);
    EXPECT_EQ(m_view->m_currentPos.lat, 58.001);
    // 4.5 is exact in binary, so the float depth equals the double literal without a tolerance.
    EXPECT_EQ(m_view->m_currentPos.depth, 4.5);
    // Auto-save is on: the chart from the file is saved as a new one would be, once changed.
    EXPECT_EQ(m_services->m_timers.count(11), 1u);
    // AutoAddDB is on in this fixture, yet an opened chart leaves the index timer off, unlike a
    // new one.
    EXPECT_EQ(m_services->m_timers.count(12), 0u);

    // Without soundings the current point is the document's origin too.
    m_doc.m_soundings.RemoveAll();
    m_view->OnInitialUpdate();
    EXPECT_EQ(m_view->m_currentPos.lat, 58.0);
    EXPECT_EQ(m_view->m_currentPos.lon, 12.0);
}

TEST_F(ChartViewTest, ClosingWhileTheMapWorkerRunsWaitsForIt) {
    WriteSetting("InternalMapSizeCBox", 0);
    auto view = MakeView();
    std::atomic<int> passes{0};
    std::atomic<bool> finished{false};
    // The worker needs its own raw pointer: unique_ptr::reset clears the stored pointer before
    // deleting the object, so going through view during the destructor would dereference null.
    CKelvorPCView* v = view.get();
    // A worker like the map worker: it writes every cell of the grids under the lock, works on
    // between stages without it, and looks at the closing flag only after a whole stage.
    view->m_mapThread = std::thread([v, &passes, &finished] {
        for (;;) {
            {
                // The lock is released before the sleep and the flag check. A destructor that held
                // it while joining would deadlock with a worker waiting to begin its next stage.
                std::lock_guard lock(v->m_viewLock);
                const int n = v->m_gridSize;
                for (CMapGrid* g :
                     {v->m_depthGrid.get(), v->m_workGrid.get(), v->m_hardnessGrid.get()})
                    for (int i = 0; i < n; ++i)
                        for (int j = 0; j < n; ++j) (*g)[i][j] = i + j;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            v->m_jobProgress = 0.5;
            ++passes;
            if (v->m_closing) break;
        }
        finished = true;
    });
    while (passes == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    // The destructor must raise m_closing and join before the grids are freed. The worker also
    // refers to passes and finished on this stack, so it must have ended by the time reset
    // returns.
    view.reset();
    EXPECT_TRUE(finished);
}
