// The chart view's timers, its start-up continuation, the depth-range steps and the
// maintenance codes, over scripted services and a manual clock.
#include "app/view_document.h"
#include "chart_view_fixture.h"
#include "engine/grid_level.h"
#include "engine/map_job.h"
#include "engine/tilt_maintenance.h"
#include "support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <ctime>
#include <limits>
#include <vector>

namespace {

class TimerViewTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        WriteSetting("InternalMapSizeCBox", 0);
        m_view = MakeView();
        m_doc.AddView(m_view.get());
        m_doc.SetPrompts(&m_services->m_prompts);
        m_view->m_runMapJobHook = [this](int mode) { m_jobs.push_back(mode); };
        m_services->SetTimerSink([this](int id) { m_view->OnTimer(id); });
    }
    void TearDown() override {
        m_services->SetTimerSink({});
        m_view.reset();
        ChartViewTest::TearDown();
    }
    //! Starts timer id and fires it once.
    void Fire(int id, unsigned ms = 100) {
        if (!m_services->m_timers.count(id)) m_services->SetTimer(id, ms);
        ASSERT_TRUE(m_services->FireTimer(id));
    }
    bool Live(int id) const { return m_services->m_timers.count(id) == 1; }
    std::vector<QString> MessageTexts() const {
        std::vector<QString> texts;
        for (const auto& m : m_services->m_prompts.Messages()) texts.push_back(m.text);
        return texts;
    }
    //! A small map: every cell empty but a few in the active window.
    void MakeMap(std::initializer_list<std::pair<int, int32_t>> cells) {
        CMapGrid& g = *m_view->m_depthGrid;
        g.Fill(MAPGRID_EMPTY);
        m_view->m_activeWindow = {10, 20, 10, 20};
        int j = 10;
        for (const auto& [i, value] : cells) g[i][j++] = value;
        m_view->m_mapExists = 1;
    }

    CKelvorPCDoc m_doc;
    std::unique_ptr<CKelvorPCView> m_view;
    std::vector<int> m_jobs;
};

TEST_F(TimerViewTest, LiveTimeoutsClearTheirReadouts) {
    CKelvorPCView& v = *m_view;
    v.m_readoutTexts[3] = "4.2";
    v.m_haveDepth = 1;
    Fire(1);
    EXPECT_EQ(v.m_readoutTexts[3], "-.-");
    EXPECT_EQ(v.m_haveDepth, 0);
    EXPECT_FALSE(Live(1));

    v.m_readoutTexts[5] = "N 57";
    v.m_readoutTexts[6] = "E 11";
    v.m_haveFix = 1;
    v.m_heading = 90.0f;
    v.m_sideScan.m_gpsFixCount = 7;
    Fire(2);
    EXPECT_TRUE(v.m_readoutTexts[5].isEmpty() && v.m_readoutTexts[6].isEmpty());
    EXPECT_EQ(v.m_haveFix + v.m_sideScan.m_gpsFixCount, 0);
    EXPECT_EQ(v.m_heading, 0.0f);

    v.m_readoutTexts[7] = "12.5";
    v.m_waterTemp.m_tempValid = 1;
    Fire(3);
    EXPECT_TRUE(v.m_readoutTexts[7].isEmpty());
    EXPECT_EQ(v.m_waterTemp.m_tempValid, 0);

    v.m_haveHeading = 1;
    Fire(20);
    EXPECT_EQ(v.m_haveHeading, 0);
    v.m_genSet.m_barToggleBits = 5;
    Fire(35);
    EXPECT_EQ(v.m_genSet.m_barToggleBits, 0);
    EXPECT_FALSE(Live(2) || Live(3) || Live(20) || Live(35));
}

TEST_F(TimerViewTest, FiveAlarmTicksGiveFourBeeps) {
    m_view->m_waterTemp.m_beepCount = 5;
    m_services->SetTimer(5, 300);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(m_services->FireTimer(5)) << i;
    EXPECT_EQ(m_services->m_beeps,
              (std::vector<std::pair<unsigned, unsigned>>(4, std::make_pair(750u, 50u))));
    EXPECT_FALSE(Live(5));
}

TEST_F(TimerViewTest, StartPageFadeStopsAfterTheTickThatReaches180) {
    m_services->SetTimer(40, 25);
    int ticks = 0;
    while (Live(40) && ticks < 100) {
        m_services->FireTimer(40);
        ++ticks;
    }
    EXPECT_EQ(ticks, 36);
    EXPECT_EQ(m_view->m_panelFade, 180);
}

TEST_F(TimerViewTest, JobProgressFeedsTheFrame) {
    m_view->m_jobProgress = 0.456;
    m_view->m_jobStatusText = "Gridding";
    Fire(6, 250);
    EXPECT_EQ(m_services->m_progress, std::vector<int>{45});
    ASSERT_EQ(m_services->m_statusTexts.size(), 1u);
    EXPECT_EQ(m_services->m_statusTexts[0], std::make_pair(4, QString("Gridding")));
    EXPECT_TRUE(Live(6)); // runs while the job does
}

TEST_F(TimerViewTest, AutoSaveNamesAnUntitledDocumentByTheLocalTime) {
    CKelvorPCView& v = *m_view;
    const QString folder = m_dir.file("autosave");
    v.m_autoSave.m_autoSaveOn = 1;
    v.m_autoSave.m_asDirectory = folder;
    v.m_autoSave.m_asFilename = "mvdata";
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 7;
    when.tm_min = 8;
    when.tm_sec = 9;
    when.tm_isdst = -1;
    m_services->m_clock.SetNow(static_cast<int32_t>(std::mktime(&when)));

    // Unmodified: nothing saved, the timer re-armed.
    Fire(11, 5000);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(m_services->m_timers.at(11), 300000u);

    CBvData d;
    d.lat = 57.0;
    d.lon = 11.0;
    d.depth = 2.0f;
    m_doc.m_soundings.Add(d);
    m_doc.SetModifiedFlag(true);
    Fire(11);
    const QString expected = folder + "/mvdata20260305_070809.mvd";
    EXPECT_TRUE(QFileInfo::exists(expected)) << expected.toStdString();
    EXPECT_EQ(m_doc.GetPathName(), expected);
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(m_services->m_timers.at(11), 300000u);
    EXPECT_TRUE(m_services->m_prompts.Messages().empty()); // auto-save never asks

    v.m_autoSave.m_autoSaveOn = 0;
    Fire(11);
    EXPECT_FALSE(Live(11));
}

// The time-stamped name of the automatic save is taken already (by an earlier save within the
// same second, or by a file of the user's): the save takes the next free name, never the
// existing file, and says in the status bar which name it took.
TEST_F(TimerViewTest, AutoSaveTakesTheNextFreeNameAndSaysWhich) {
    CKelvorPCView& v = *m_view;
    const QString folder = m_dir.file("autosave");
    ASSERT_TRUE(QDir().mkpath(folder));
    v.m_autoSave.m_autoSaveOn = 1;
    v.m_autoSave.m_asDirectory = folder;
    v.m_autoSave.m_asFilename = "mvdata";
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 7;
    when.tm_min = 8;
    when.tm_sec = 9;
    when.tm_isdst = -1;
    m_services->m_clock.SetNow(static_cast<int32_t>(std::mktime(&when)));
    const QString taken = folder + "/mvdata20260305_070809.mvd";
    const QByteArray users("a survey of the user's, not to be written over");
    for (const QString& path : {taken, folder + "/mvdata20260305_070809_3.mvd"}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(users);
    }

    CBvData d;
    d.lat = 57.0;
    d.lon = 11.0;
    d.depth = 2.0f;
    m_doc.m_soundings.Add(d);
    m_doc.SetModifiedFlag(true);
    Fire(11);
    const QString second = folder + "/mvdata20260305_070809_2.mvd";
    EXPECT_EQ(m_doc.GetPathName(), second);
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_GT(QFileInfo(second).size(), 188);
    QFile kept(taken);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), users);
    // The name it took is the status text's (whole, however narrow the window); the folder is
    // in the pane's tooltip.
    ASSERT_FALSE(m_services->m_statusTexts.empty());
    EXPECT_EQ(m_services->m_statusTexts.back(),
              std::make_pair(0, QStringLiteral("Saved automatically as "
                                               "mvdata20260305_070809_2.mvd.")));
    EXPECT_EQ(m_services->m_statusToolTips[0], QDir::toNativeSeparators(second));
    EXPECT_TRUE(m_services->m_prompts.Messages().empty());

    // Another document without a file, the same second: the next name again (the third is
    // taken too).
    CKelvorPCDoc other;
    other.SetPrompts(&m_services->m_prompts);
    m_doc.RemoveView(m_view.get());
    other.AddView(m_view.get());
    other.m_soundings.Add(d);
    other.SetModifiedFlag(true);
    Fire(11);
    EXPECT_EQ(other.GetPathName(), folder + "/mvdata20260305_070809_4.mvd");
    other.RemoveView(m_view.get());
    m_doc.AddView(m_view.get());
}

// An automatic save that did not happen (the file changed on disk and the user kept the other
// version) says so in the status bar, instead of still telling of the earlier save.
TEST_F(TimerViewTest, AnAutoSaveThatDidNotHappenSaysSo) {
    CKelvorPCView& v = *m_view;
    const QString folder = m_dir.file("autosave");
    v.m_autoSave.m_autoSaveOn = 1;
    v.m_autoSave.m_asDirectory = folder;
    v.m_autoSave.m_asFilename = "mvdata";
    CBvData d;
    d.lat = 57.0;
    d.lon = 11.0;
    d.depth = 2.0f;
    m_doc.m_soundings.Add(d);
    m_doc.SetModifiedFlag(true);
    Fire(11);
    const QString path = m_doc.GetPathName();
    ASSERT_FALSE(path.isEmpty());
    ASSERT_FALSE(m_doc.IsModified());
    EXPECT_EQ(m_services->m_statusTexts.back().second,
              QStringLiteral("Saved automatically as %1.").arg(QFileInfo(path).fileName()));

    // Another program writes the file; the next automatic save asks, and No keeps its version.
    const QByteArray others("another program's version");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(others);
    }
    m_doc.m_soundings.Add(d);
    m_doc.SetModifiedFlag(true);
    m_services->m_prompts.QueueAnswer(platform::IDNO);
    m_services->FireTimer(11);
    ASSERT_EQ(m_services->m_prompts.Messages().size(), 1u);
    EXPECT_TRUE(m_doc.IsModified());
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), others);
    EXPECT_EQ(m_services->m_statusTexts.back(),
              std::make_pair(0, QStringLiteral("Not saved automatically: %1 was not written.")
                                    .arg(QFileInfo(path).fileName())));
    EXPECT_EQ(m_services->m_statusToolTips[0], QDir::toNativeSeparators(path));
    EXPECT_EQ(m_services->m_timers.at(11), 300000u);
}

// The status bar's word of an automatic save holds only until the chart changes again: the next
// edit takes it away, whichever edit it is, and another text put there meanwhile stays.
TEST_F(TimerViewTest, TheAutoSaveStatusTextGivesWayAtTheNextEdit) {
    CKelvorPCView& v = *m_view;
    v.m_autoSave.m_autoSaveOn = 1;
    v.m_autoSave.m_asDirectory = m_dir.file("autosave");
    v.m_autoSave.m_asFilename = "mvdata";
    CBvData d;
    d.lat = 57.0;
    d.lon = 11.0;
    d.depth = 2.0f;
    m_doc.m_soundings.Add(d);
    m_doc.SetModifiedFlag(true);
    Fire(11); // saved as a new file: "Saved automatically as ..."
    ASSERT_FALSE(m_doc.IsModified());
    const QString path = m_doc.GetPathName();
    ASSERT_EQ(m_services->StatusPaneText(0),
              QStringLiteral("Saved automatically as %1.").arg(QFileInfo(path).fileName()));

    m_doc.m_soundings.Add(d);
    m_doc.SetModifiedFlag(true); // an edit after the save
    EXPECT_EQ(m_services->StatusPaneText(0), QString());
    EXPECT_EQ(m_services->m_statusToolTips[0], QString());

    Fire(11); // saved again, now to its file: "Saved automatically to ..."
    ASSERT_EQ(m_services->StatusPaneText(0),
              QStringLiteral("Saved automatically to %1.").arg(QFileInfo(path).fileName()));
    const std::size_t texts = m_services->m_statusTexts.size();
    m_doc.SetModifiedFlag(true);
    EXPECT_EQ(m_services->StatusPaneText(0), QString());
    m_doc.SetModifiedFlag(true); // the text is gone already: nothing more is written
    EXPECT_EQ(m_services->m_statusTexts.size(), texts + 1);

    // Another text in the pane after the save is not this save's word: an edit leaves it.
    Fire(11);
    m_services->SetStatusPaneText(0, QStringLiteral("Working through the channel"));
    m_doc.SetModifiedFlag(true);
    EXPECT_EQ(m_services->StatusPaneText(0), QStringLiteral("Working through the channel"));
}

// An automatic save of a chart without a file that fails (a full disk) leaves the chart as it
// was: no file of the new name, the window still titled as before and the chart without a
// path; the next save that succeeds names it.
TEST_F(TimerViewTest, AFailedAutoSaveKeepsTheTitleUntilASaveSucceeds) {
    CKelvorPCView& v = *m_view;
    const QString folder = m_dir.file("autosave");
    ASSERT_TRUE(QDir().mkpath(folder));
    v.m_autoSave.m_autoSaveOn = 1;
    v.m_autoSave.m_asDirectory = folder;
    v.m_autoSave.m_asFilename = "mvdata";
    std::vector<QString> titles;
    m_doc.SetTitleWatcher([&](const QString& title) { titles.push_back(title); });
    const QString untitled = m_doc.GetTitle();
    CBvData d;
    d.lat = 57.0;
    d.lon = 11.0;
    d.depth = 2.0f;
    for (int k = 0; k < 50; ++k) m_doc.m_soundings.Add(d);
    m_doc.SetModifiedFlag(true);
    {
        testsupport::FileSizeLimit full(100);
        ASSERT_TRUE(full.IsSet());
        Fire(11);
    }
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_TRUE(m_doc.GetPathName().isEmpty());
    EXPECT_EQ(m_doc.GetTitle(), untitled);
    EXPECT_TRUE(titles.empty()); // the window was never titled with the removed file
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    ASSERT_EQ(m_services->m_prompts.Messages().size(), 1u); // the document's failure message

    Fire(11);
    EXPECT_FALSE(m_doc.IsModified());
    ASSERT_FALSE(m_doc.GetPathName().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(m_doc.GetPathName()));
    EXPECT_TRUE(m_doc.GetTitle().endsWith(QFileInfo(m_doc.GetPathName()).fileName()));
    m_doc.SetTitleWatcher({});
}

TEST_F(TimerViewTest, CommunitySyncWithACancelledSignInSwitchesTheLayerOff) {
    m_view->m_genSet.m_showCommunity = 1;
    Fire(8, 1000);
    EXPECT_EQ(m_view->m_chartIndex.m_socialTiles.m_state, CSocialTiles::kOffline);
    EXPECT_EQ(m_view->m_genSet.m_showCommunity, 0);
    EXPECT_FALSE(Live(8)); // no retry after the failure state
}

TEST_F(TimerViewTest, StartupIndexLoadMarksTheIndexActiveEvenWhenItsReadFails) {
    CKelvorPCView& v = *m_view;
    v.m_autoSave.m_autoAddDB = 0;
    Fire(12, 500);
    EXPECT_FALSE(Live(12));
    EXPECT_EQ(v.m_cfiActive, 0);

    v.m_autoSave.m_autoAddDB = 1;
    v.m_autoSave.m_aAddDBPathFile = m_dir.file("missing.mvi");
    v.m_originValid = 1;
    Fire(12, 500);
    EXPECT_EQ(v.m_cfiActive, 1);
    EXPECT_EQ(v.m_chartIndex.m_activePath, m_dir.file("missing.mvi"));
    EXPECT_EQ(m_jobs, std::vector<int>{MAPJOB_PLOT_SOUNDINGS});
    EXPECT_FALSE(Live(12));

    // With a generated map shown and no chart-card background, the worker loads the area.
    v.m_cfiActive = 0;
    v.m_showMap = 1;
    v.m_mapExists = 1;
    Fire(12, 500);
    EXPECT_EQ(v.m_deferDataLoad2D, 1);
    EXPECT_EQ(m_jobs.back(), MAPJOB_REDRAW_PLOT);
}

TEST_F(TimerViewTest, HoverShowsOnlyWhenThePointerHasNotMoved) {
    m_view->m_hoverScreenPos = {300, 200};
    m_services->m_cursorPos = {301, 200};
    Fire(15, 600);
    EXPECT_EQ(m_view->m_hoverShown, 0);
    EXPECT_FALSE(Live(15));
    m_services->m_cursorPos = {300, 200};
    Fire(15, 600);
    EXPECT_EQ(m_view->m_hoverShown, 1);
}

TEST_F(TimerViewTest, MapRedrawWaitsForARunningJobUnlessLocalUpdateRuns) {
    CKelvorPCView& v = *m_view;
    v.m_showMap = 1;
    v.m_mapExists = 1;
    v.m_mapJobBusy = 1;
    Fire(19, 200);
    EXPECT_TRUE(m_jobs.empty());
    EXPECT_TRUE(Live(19));
    v.m_mapJobBusy = 0;
    m_services->FireTimer(19);
    EXPECT_EQ(m_jobs, std::vector<int>{MAPJOB_REDRAW_PLOT});
    EXPECT_FALSE(Live(19));
    v.m_view3D = 1;
    Fire(19);
    EXPECT_EQ(m_jobs.back(), MAPJOB_RENDER);
}

// A load of Flankview logs shows its mosaic at every tick while the drawing thread runs, and
// once more when the thread has ended: a long recording, read and drawn for many seconds,
// appears on the chart as it is drawn and whole at its end, without waiting for a repaint from
// elsewhere. In 3D a render still running is asked again at the next tick.
TEST_F(TimerViewTest, FlankviewTimerShowsTheMosaicWhileTheLogsAreDrawnAndOnceAfter) {
    CKelvorPCView& v = *m_view;
    CSideScan& ss = v.m_sideScan;
    struct Case {
        bool view3D, drawing, jobBusy;
        int repaints;       // invalidations of the 2D chart
        bool rendered;      // a 3D render asked for
        bool stillTicking;  // the timer goes on
    };
    const Case cases[] = {
        {false, true, false, 1, false, true},
        {false, false, false, 1, false, false},
        {true, true, false, 0, true, true},
        {true, false, false, 0, true, false},
        {true, true, true, 0, false, true},
        {true, false, true, 0, false, true},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.view3D) + std::to_string(c.drawing) +
                                 std::to_string(c.jobBusy);
        v.m_view3D = c.view3D;
        ss.m_drawRunning = c.drawing;
        v.m_mapJobBusy = c.jobBusy;
        m_jobs.clear();
        const int before = m_services->m_invalidateCount;
        m_services->KillTimer(7);
        Fire(7, 500);
        EXPECT_EQ(m_services->m_invalidateCount - before, c.repaints) << what;
        EXPECT_EQ(m_jobs, c.rendered ? std::vector<int>{MAPJOB_RENDER} : std::vector<int>{})
            << what;
        EXPECT_EQ(Live(7), c.stillTicking) << what;
    }

    // A run of many ticks: each repaints, and the tick after its end is the last.
    v.m_view3D = 0;
    v.m_mapJobBusy = 0;
    ss.m_drawRunning = 1;
    const int before = m_services->m_invalidateCount;
    m_services->KillTimer(7);
    Fire(7, 500);
    for (int tick = 0; tick < 5; ++tick) ASSERT_TRUE(m_services->FireTimer(7)) << tick;
    ss.m_drawRunning = 0;
    ASSERT_TRUE(m_services->FireTimer(7));
    EXPECT_EQ(m_services->m_invalidateCount - before, 7);
    EXPECT_FALSE(Live(7));
}

// Each tick puts the table's level now in force, with the offset when that is on; a change has
// Create Map make the map again from the soundings, nothing being added in the grid itself.
TEST_F(TimerViewTest, TideChangePutsTheTablesLevelInForceAndHasTheMapMadeAgain) {
    CKelvorPCView& v = *m_view;
    CTideCorr& tide = v.m_tideCorr;
    tide.m_mode = 2;
    tide.m_levels = {57, 57, 57};
    tide.m_step = 600;
    tide.m_tableStart = 0;
    tide.m_correction2Offset = 0.07;
    tide.m_useTC2Offset = 1;
    m_services->m_clock.SetNow(10);
    for (int k = 0; k < 2; ++k) {
        CBvData d;
        d.lat = 57.0 + k * 1e-4;
        d.lon = 11.0;
        d.depth = 4.0f;
        m_doc.m_soundings.Add(d);
    }
    v.m_originValid = 1;
    MakeMap({{10, 100}, {11, MAPGRID_EMPTY}, {12, 0}});
    CMapGrid& g = *v.m_depthGrid;
    Fire(18, 300000);
    EXPECT_DOUBLE_EQ(tide.m_currentLevel, 0.64);
    EXPECT_EQ(g[10][10], 100);
    EXPECT_EQ(g[12][12], 0); // the shore stays at 0 m
    EXPECT_EQ(m_jobs, std::vector<int>{MAPJOB_CREATE});

    // The same level again changes nothing; another level makes the map again.
    m_services->FireTimer(18);
    EXPECT_EQ(m_jobs.size(), 1u);
    tide.m_levels = {-10, -10, -10};
    m_services->FireTimer(18);
    EXPECT_DOUBLE_EQ(tide.m_currentLevel, -0.03);
    EXPECT_EQ(m_jobs, (std::vector<int>{MAPJOB_CREATE, MAPJOB_CREATE}));

    // Past the table's end the timer stops.
    m_services->m_clock.SetNow(100000);
    m_services->FireTimer(18);
    EXPECT_FALSE(Live(18));
}

TEST_F(TimerViewTest, FinishStartupSwitchesOffATideTableThatCannotBeLoaded) {
    CKelvorPCView& v = *m_view;
    WriteSetting("TideCorrMode", 2);
    v.m_tideCorr.m_mode = 2;
    v.m_tideCorr.m_dataFilePath = m_dir.file("no-tide-table.txt");
    v.m_tideCorr.m_currentLevel = 0.4;
    v.m_genSet.m_fullScreen = 0;
    v.m_nmeaComSet.m_demoRunning = 1;
    v.FinishStartup();
    const std::vector<QString> texts = MessageTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "Tide data error: turning off tide correction!");
    EXPECT_EQ(v.m_tideCorr.m_mode, 0);
    EXPECT_EQ(v.m_tideCorr.m_currentLevel, 0.0);
    EXPECT_EQ(v.m_nmeaComSet.m_demoRunning, 0);
    EXPECT_EQ(v.m_startupDone, 1);
    EXPECT_EQ(m_services->m_timers.at(40), 25u);
    EXPECT_FALSE(Live(60));
    EXPECT_FALSE(Live(18));
}

TEST_F(TimerViewTest, FinishStartupTakesAFixedTideAndArmsFullScreen) {
    CKelvorPCView& v = *m_view;
    v.m_tideCorr.m_mode = 1;
    v.m_tideCorr.m_correction1 = 0.3;
    v.m_genSet.m_fullScreen = 1;
    v.m_genSet.m_uiLargeIcons = 1;
    v.ExchangeSettings(false); // start-up loads the settings from the profile
    v.FinishStartup();
    EXPECT_EQ(v.m_tideCorr.m_currentLevel, 0.3);
    EXPECT_EQ(m_frame.m_largeIcons, 1);
    EXPECT_EQ(m_services->m_timers.at(60), 100u);
    EXPECT_TRUE(m_services->m_prompts.Messages().empty());
    m_services->FireTimer(60);
    EXPECT_TRUE(m_frame.m_fullScreen);
    EXPECT_FALSE(Live(60));
}

// --- Depth-range steps ------------------------------------------------------------------------

struct RangeCase {
    int command;
    int min, max;
    bool shift, once;
    int newMin, newMax;
};

class DepthRangeTest : public TimerViewTest {
protected:
    void Run(int command) {
        switch (command) {
        case 550:
            m_view->OnMinDepthDown();
            break;
        case 551:
            m_view->OnMinDepthUp();
            break;
        case 553:
            m_view->OnMaxDepthDown();
            break;
        case 554:
            m_view->OnMaxDepthUp();
            break;
        default:
            FAIL() << command;
        }
    }
};

TEST_F(DepthRangeTest, DepthRangeStepsTable) {
    const RangeCase cases[] = {
        {553, 0, 30, false, false, 0, 31}, {553, 0, 30, true, false, 0, 35},
        {553, 5, 20, true, true, 6, 21}, // D: both ends one deeper
        {554, 8, 10, false, false, 8, 9},  {554, 8, 10, true, false, 8, 9},
        {554, 8, 9, true, false, 8, 9}, // narrower than 2: nothing
        {554, 0, 30, true, false, 0, 25},  {550, 8, 10, true, false, 9, 10},
        {550, 0, 30, false, false, 1, 30}, {550, 8, 9, false, false, 8, 9},
        {551, 0, 30, false, false, 0, 30}, // at 0: nothing
        {551, 3, 30, true, false, 0, 30},  {551, 7, 30, true, false, 2, 30},
        {551, 5, 20, false, true, 4, 19}, // U: both ends one shallower
        {551, 5, 20, true, true, 4, 19},  // the one-shot flag forces the 1-step
    };
    for (const RangeCase& c : cases) {
        CKelvorPCView& v = *m_view;
        v.m_genSet.m_minDepth = c.min;
        v.m_genSet.m_maxDepth = c.max;
        v.m_rangeShiftOnce = c.once ? 1 : 0;
        m_services->m_keysDown.clear();
        if (c.shift) m_services->m_keysDown.insert(VK_SHIFT);
        m_services->m_timers.clear();
        Run(c.command);
        EXPECT_EQ(v.m_genSet.m_minDepth, c.newMin) << c.command << " " << c.min << "/" << c.max;
        EXPECT_EQ(v.m_genSet.m_maxDepth, c.newMax) << c.command << " " << c.min << "/" << c.max;
        EXPECT_EQ(v.m_rangeShiftOnce, 0);
        const bool changed = c.newMin != c.min || c.newMax != c.max;
        EXPECT_EQ(Live(19), changed) << c.command;
        if (changed) {
            EXPECT_EQ(m_services->m_timers.at(19), 200u);
        }
    }
}

TEST_F(DepthRangeTest, ColourRangeStepsAndTheirFallbacks) {
    CKelvorPCView& v = *m_view;
    v.m_bottomType.m_displayLayer = 1; // hardness shown
    v.m_genSet.m_minDepth = 0;
    v.m_genSet.m_maxDepth = 30;

    v.m_bottomType.m_colorRangeMin = 20;
    v.m_bottomType.m_colorRangeMax = 60;
    v.OnMaxDepthUp();
    EXPECT_EQ(v.m_bottomType.m_colorRangeMax, 59);
    EXPECT_EQ(v.m_bottomType.m_btMaxRangeH, 59);
    EXPECT_EQ(v.m_bottomType.m_btMinRangeH, 20);
    EXPECT_EQ(ReadSetting("BTMaxRangeH"), 59);
    EXPECT_EQ(v.m_genSet.m_maxDepth, 30);

    // 554 on a colour range narrower than 2 moves the depth range instead.
    v.m_bottomType.m_colorRangeMin = 20;
    v.m_bottomType.m_colorRangeMax = 21;
    v.OnMaxDepthUp();
    EXPECT_EQ(v.m_bottomType.m_colorRangeMax, 21);
    EXPECT_EQ(v.m_genSet.m_maxDepth, 29);
    // 550 there does nothing at all.
    v.OnMinDepthDown();
    EXPECT_EQ(v.m_bottomType.m_colorRangeMin, 20);
    EXPECT_EQ(v.m_genSet.m_minDepth, 0);
    // 551 at a colour minimum of 0 moves the depth range.
    v.m_bottomType.m_colorRangeMin = 0;
    v.m_genSet.m_minDepth = 4;
    v.OnMinDepthUp();
    EXPECT_EQ(v.m_bottomType.m_colorRangeMin, 0);
    EXPECT_EQ(v.m_genSet.m_minDepth, 3);
}

TEST_F(DepthRangeTest, MosaicLevelsStepWithinZeroTo100) {
    CKelvorPCView& v = *m_view;
    v.m_sideScan.m_mosaicShown = 1;
    v.m_sideScan.m_scanSensitivity = 3;
    v.m_sideScan.m_scanContrast = 98;
    m_services->m_keysDown.insert(VK_SHIFT);
    v.OnMaxDepthDown();
    v.OnMinDepthUp();
    EXPECT_EQ(v.m_sideScan.m_scanSensitivity, 0);
    EXPECT_EQ(v.m_sideScan.m_scanContrast, 100);
    EXPECT_EQ(ReadSetting("ScanContrast"), 100);
    m_services->m_keysDown.clear();
    v.OnMaxDepthUp();
    v.OnMinDepthDown();
    EXPECT_EQ(v.m_sideScan.m_scanSensitivity, 1);
    EXPECT_EQ(v.m_sideScan.m_scanContrast, 99);
    EXPECT_EQ(v.m_genSet.m_maxDepth, 30); // the depth range is untouched
    v.m_view3D = 1;
    v.OnMaxDepthUp();
    EXPECT_EQ(m_jobs, std::vector<int>{MAPJOB_RENDER});
}

// --- Maintenance codes ------------------------------------------------------------------------

TEST_F(DepthRangeTest, CleanUpRemovesOnlyZeroAndNonFiniteLatitudes) {
    CKelvorPCView& v = *m_view;
    v.m_genSet.m_tilt = 318;
    v.m_genSet.m_minDepth = 5;
    for (double lat : {1.5, 0.0, 0.05}) {
        CBvData d;
        d.lat = lat;
        d.lon = 11.0;
        m_doc.m_soundings.Add(d);
    }
    v.OnMinDepthUp();
    ASSERT_EQ(m_doc.m_soundings.GetSize(), 2);
    EXPECT_EQ(m_doc.m_soundings[0].lat, 1.5);
    EXPECT_EQ(m_doc.m_soundings[1].lat, 0.05);
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(MessageTexts(), std::vector<QString>{"0: 1, Inf: 0"});
    EXPECT_EQ(v.m_genSet.m_minDepth, 5); // no step follows

    CBvDataArray records;
    for (double lat : {std::numeric_limits<double>::infinity(), 1.0,
                       -std::numeric_limits<double>::infinity(), std::nan(""), 0.0, -0.0}) {
        CBvData d;
        d.lat = lat;
        records.Add(d);
    }
    const maintenance::BrokenLatitudes removed = maintenance::RemoveBrokenLatitudes(records);
    EXPECT_EQ(removed.zero, 2);
    EXPECT_EQ(removed.notFinite, 3);
    ASSERT_EQ(records.GetSize(), 1);
    EXPECT_EQ(records[0].lat, 1.0);
}

TEST_F(DepthRangeTest, CharacterListingsUseTheProgramsCodePage) {
    m_view->m_genSet.m_tilt = 472;
    m_view->OnMinDepthUp();
    const std::vector<QString> rows = MessageTexts();
    ASSERT_EQ(rows.size(), 26u);
    EXPECT_EQ(rows[0], "0:  "); // character 0 ends the text
    EXPECT_EQ(rows[6], "60:  <,=,>,?,@,A,B,C,D,E");
    EXPECT_EQ(rows[13], QString::fromUtf8("130:  ‚,ƒ,„,…,†,‡,ˆ,‰,Š,‹"));
    EXPECT_EQ(rows[25], QString::fromUtf8("250:  ú,û,ü,ý,þ,ÿ,"));
    EXPECT_EQ(m_view->m_genSet.m_minDepth, 0);

    const QString table = maintenance::CharacterTable();
    EXPECT_TRUE(
        table.startsWith("Ascii in prg font:\r\n \t0\t1\t2\t3\t4\t5\t6\t7\t8\t9\r\n120: \tx\ty"));
    EXPECT_TRUE(table.contains(QString::fromUtf8("\r\n200: \tÈ\tÉ\tÊ")));
    EXPECT_TRUE(table.endsWith(QString::fromUtf8("250: \tú\tû\tü\tý\tþ\tÿ\t")));
}

TEST_F(DepthRangeTest, MapDropLowersTheMapAtEveryPressThenSteps) {
    CKelvorPCView& v = *m_view;
    v.m_genSet.m_tilt = 846;
    v.m_genSet.m_minDepth = 5;
    MakeMap({{10, 3000}, {11, 500}, {12, MAPGRID_EMPTY}});
    CMapGrid& g = *v.m_depthGrid;
    v.OnMinDepthUp();
    EXPECT_EQ(g[10][10], 1000);
    EXPECT_EQ(g[11][11], -1500); // negative: reads as empty
    EXPECT_EQ(g[12][12], MAPGRID_EMPTY);
    EXPECT_EQ(v.m_genSet.m_minDepth, 4);
    v.OnMinDepthUp();
    EXPECT_EQ(g[10][10], -1000);
    EXPECT_EQ(g[11][11], -1500);
    EXPECT_EQ(v.m_genSet.m_minDepth, 3);
}

TEST(GridLevel, ChangesOnlyFilledCellsInsideTheWindowAndTheGrid) {
    CMapGrid g(6);
    g.Fill(100);
    g[2][2] = MAPGRID_EMPTY;
    gridlevel::AddToWindow(g, {1, 9, -3, 3}, -150, true);
    EXPECT_EQ(g[0][0], 100);
    EXPECT_EQ(g[1][0], 0);
    EXPECT_EQ(g[5][2], 0);
    EXPECT_EQ(g[2][2], MAPGRID_EMPTY);
    EXPECT_EQ(g[1][3], 100);
    gridlevel::AddToWindow(g, {0, 1, 0, 1}, std::numeric_limits<int>::max(), false);
    EXPECT_EQ(g[0][0], std::numeric_limits<int32_t>::max());
}

} // namespace
