#include "acquire/fix_timing.h"
#include "acquire/nmea_com_set.h"
#include "app/chart_data_file.h"
#include "app/view_document.h"
#include "engine/coordinates.h"
#include "engine/map_job.h"
#include "view/chart_view_fixture.h"
#include "view/view_dialogs.h"

#include <cmath>
#include <string>

namespace {

class LiveHandlersTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        WriteSetting("InternalMapSizeCBox", 0); // nominal 501 m, N = 561
        m_view = MakeView();
        m_doc.AddView(m_view.get());
        Context().m_chartDoc = &m_doc;
        m_view->m_runMapJobHook = [this](int mode) { m_jobs.push_back(mode); };
        m_view->m_logging = 1;
        m_view->AttachLiveLink(nullptr, nullptr); // the link's messages go to the prompts
    }
    void TearDown() override {
        m_view.reset();
        ChartViewTest::TearDown();
    }
    CKelvorPCView& View() { return *m_view; }

    //! Degrees of latitude in a metre, and of longitude at 57 degrees north.
    static constexpr double kNorthDegPerMetre = 1.0 / 111195.0;
    static inline const double kEastDegPerMetre =
        kNorthDegPerMetre / std::cos(57.0 * 3.14159265 / 180.0);
    //! The latitude at `tick` of a boat going north at 3 m/s, at 57 degrees north at 10 s.
    static double NorthAt3Mps(uint32_t tick) {
        return 57.0 + 3.0 * (static_cast<double>(tick) - 10000.0) / 1000.0 * kNorthDegPerMetre;
    }

    //! A fix at `lat`, `lon` (degrees, north and east) handed over with `tick`, then the
    //! handler.
    void Fix(double lat, double lon, uint32_t tick, int hdop10 = 12) {
        const auto field = [](double deg, int width) {
            const int d = static_cast<int>(deg);
            return QString::asprintf("%0*d%09.6f", width, d, (deg - d) * 60.0).toStdString();
        };
        // Stamped with the time it was read (10 ms before), to the hundredth of a second.
        const uint32_t s100 = (tick + 10) / 10;
        const std::string stamp =
            QString::asprintf("12%02u%02u.%02u", s100 / 6000 % 60, s100 / 100 % 60, s100 % 100)
                .toStdString();
        const std::string s = "$INGGA," + stamp + "," + field(lat, 2) + ",N," + field(lon, 3) +
                              ",E,1,08," + std::to_string(hdop10 / 10) + "." +
                              std::to_string(hdop10 % 10) + ",0.0,M,,,,*00\r\n";
        View().m_nmeaComSet.HandOver(CNMEAComSet::GpsSlot, s, tick);
        View().OnGpsData(0, 0);
    }
    //! The boat's fixes from the link's first on, `stepMs` apart, `dLat`, `dLon` degrees a step,
    //! up to the step before (`lat`, `lon`) at `tick`: a track that outlasted a receiver's
    //! glitch by then, so that nothing of the link's start waits with it.
    void LeadInTo(double lat, double lon, uint32_t tick, uint32_t stepMs, double dLat,
                  double dLon) {
        const int steps = static_cast<int>(
            (live::FixTiming::kGlitchMs + stepMs - 1) / stepMs);
        for (int k = steps; k >= 1; --k)
            Fix(lat - k * dLat, lon - k * dLon, tick - static_cast<uint32_t>(k) * stepMs);
    }
    void Depth(double metres, uint32_t tick) {
        View().m_nmeaComSet.m_sounderSent = QStringLiteral("INDPT");
        const std::string s =
            "$INDPT," + QString::number(metres, 'f', 2).toStdString() + ",0.0*00\r\n";
        View().m_nmeaComSet.HandOver(CNMEAComSet::SounderSlot, s, tick);
        View().OnVertData(0, 0);
    }

    CKelvorPCDoc m_doc;
    std::unique_ptr<CKelvorPCView> m_view;
    std::vector<int> m_jobs;
};

} // namespace

TEST_F(LiveHandlersTest, FirstFixSetsTheOriginAndReadouts) {
    Fix(57.5, 11.25, 1000);
    EXPECT_EQ(View().m_trackLog.GetSize(), 1);
    EXPECT_EQ(View().m_originValid, 1);
    EXPECT_NEAR(View().m_origin.lat, 57.5, 1e-9);
    EXPECT_NEAR(m_doc.m_gridOrigin.lon, 11.25, 1e-9);
    EXPECT_EQ(View().m_haveFix, 1);
    EXPECT_EQ(View().m_readoutTexts[0], QStringLiteral("N 57\u00B0 30.000'"));
    EXPECT_EQ(View().m_readoutTexts[1], QStringLiteral("E011\u00B0 15.000'"));
    EXPECT_EQ(View().m_readoutTexts[2], QStringLiteral("HDOP 1.2"));

    // No fix: the read-outs say so and nothing else changes.
    View().m_nmeaComSet.HandOver(CNMEAComSet::GpsSlot, "$INGGA,120000,,,,,0,,,,,,,,*00\r\n", 2000);
    View().OnGpsData(0, 0);
    EXPECT_EQ(View().m_readoutTexts[0], QStringLiteral("No Fix"));
    EXPECT_EQ(View().m_readoutTexts[2], QStringLiteral("NA"));
    EXPECT_EQ(View().m_trackLog.GetSize(), 1);
}

TEST_F(LiveHandlersTest, SamplesBetweenFixesBecomeSoundingsAlongTheWay) {
    LeadInTo(57.0, 11.0, 10000, 500, 0.00001, 0.00002);
    const int lead = View().m_trackLog.GetSize();
    Fix(57.0, 11.0, 10000);
    // Read more than 2 s before the fix it would follow: of a time already placed, not stored
    // but counted, as any depth without a fix is.
    const uint64_t counted = View().m_nmeaComSet.m_showNmea.DepthsWithoutFix();
    Depth(99.0, 10000 - 2500);
    Depth(4.0, 10200);
    Depth(5.0, 10400);
    EXPECT_EQ(View().m_readoutTexts[3], QStringLiteral("16.4ft"));
    EXPECT_EQ(View().m_haveDepth, 1);
    EXPECT_EQ(m_services->m_timers.at(1), 5000u);
    Fix(57.00001, 11.00002, 10500); // 1.1 m north, 1.2 m east: a boat's speed
    ASSERT_EQ(m_doc.m_soundings.GetSize(), 2);
    EXPECT_EQ(View().m_nmeaComSet.m_showNmea.DepthsWithoutFix(), counted + 1);
    EXPECT_NEAR(m_doc.m_soundings[0].lat, 57.000004, 1e-8);
    EXPECT_NEAR(m_doc.m_soundings[0].lon, 11.000008, 1e-8);
    EXPECT_NEAR(m_doc.m_soundings[1].lat, 57.000008, 1e-8);
    EXPECT_FLOAT_EQ(m_doc.m_soundings[1].depth, 5.0f);
    EXPECT_EQ(m_doc.m_soundings[1].quality, 12);
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(View().m_velocityValid, 1);
    EXPECT_EQ(m_services->m_timers.at(2), 6000u);
    EXPECT_FALSE(View().m_readoutTexts[5].isEmpty());

    // The fix used its samples up: the next fix places nothing again.
    Fix(57.000012, 11.000024, 10600);
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 2);
    Depth(6.0, 10600);
    EXPECT_EQ(View().m_liveSoundings.GetSize(), 1);

    // The same fix again (its time and position: a receiver repeating its last epoch) is no new
    // fix: the track stays, the velocity too, nothing is placed; the depth read with it waits
    // for the next fix and is placed there once.
    const double east = View().m_velocityEast;
    Fix(57.000012, 11.000024, 10600);
    EXPECT_EQ(View().m_trackLog.GetSize(), lead + 3);
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 2);
    EXPECT_TRUE(std::isfinite(View().m_velocityEast));
    EXPECT_DOUBLE_EQ(View().m_velocityEast, east);
    Depth(6.5, 10600);
    Fix(57.000014, 11.000028, 10800);
    ASSERT_EQ(m_doc.m_soundings.GetSize(), 4);
    EXPECT_FLOAT_EQ(m_doc.m_soundings[2].depth, 6.0f);
    EXPECT_FLOAT_EQ(m_doc.m_soundings[3].depth, 6.5f);
    // Read at the same moment, the two are spread over the 200 ms to the next fix by their
    // order: a quarter and three quarters of the way.
    EXPECT_NEAR(m_doc.m_soundings[2].lat, 57.0000125, 1e-8);
    EXPECT_NEAR(m_doc.m_soundings[3].lat, 57.0000135, 1e-8);

    // Fixes more than 6 s apart give no soundings either.
    Depth(7.0, 10900);
    Fix(57.000015, 11.000029, 10800 + 6000);
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 4);

    // A position jump gives a speed no boat makes: no fix, no velocity, no read-out of it, and
    // the depth waits for the next fix. The position before the jump again, under a later time,
    // is the boat where it was (no new fix either); the next fix places the depth between the
    // fix before it and itself, once.
    Fix(57.000016, 11.00003, 17000);
    const QString speed = View().m_readoutTexts[5];
    const int points = View().m_trackLog.GetSize();
    Depth(7.5, 17100);
    Fix(57.01, 11.00003, 17200); // a kilometre north in 200 ms
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 4);
    EXPECT_EQ(View().m_readoutTexts[5], speed);
    EXPECT_EQ(View().m_trackLog.GetSize(), points);
    Fix(57.000016, 11.00003, 17400); // and back
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 4);
    Fix(57.000018, 11.00003, 17600);
    // The track started anew after the silence at 16.8 s: its depths wait until its fixes
    // outlast a receiver's glitch, and are stored then.
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 4);
    for (int ms = 17800; ms <= 22000; ms += 200)
        Fix(57.000018 + 0.000002 * (ms - 17600) / 200, 11.00003, ms);
    ASSERT_EQ(m_doc.m_soundings.GetSize(), 5);
    EXPECT_FLOAT_EQ(m_doc.m_soundings[4].depth, 7.5f);
    // Read 100 ms into the 600 ms from the fix before it to this one, with its reads on time.
    EXPECT_NEAR(m_doc.m_soundings[4].lat, 57.000016 + 0.000002 / 6.0, 1e-8);
    EXPECT_NEAR(m_doc.m_soundings[4].lon, 11.00003, 1e-8);
    EXPECT_LT(std::hypot(m_doc.m_soundings[4].velEast, m_doc.m_soundings[4].velNorth), 2.0);
}

// Logged soundings join the document without a snapshot: the undo history of an earlier change
// (a shift outside edit mode) ends there, so that no Undo drops them.
TEST_F(LiveHandlersTest, LoggedSoundingsEndTheUndoHistoryThatWouldDropThem) {
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held while a save question was up" : "logged");
        m_doc.m_soundings.RemoveAll();
        CBvData first;
        first.lat = 57.0;
        first.lon = 11.0;
        first.depth = 3.0f;
        m_doc.m_soundings.Add(first);
        m_doc.ClearHistory();
        m_doc.TakeSnapshot();
        m_doc.m_soundings[0].depth = 4.0f; // a change with its snapshot
        m_doc.TakeSnapshot();
        ASSERT_TRUE(m_doc.CanUndo());
        if (held) {
            CBvData s = first;
            s.depth = 6.0f;
            View().m_heldSoundings.Add(s);
            View().MoveHeldSoundingsIn();
        } else {
            View().m_fixTiming.Forget();
            LeadInTo(57.0, 11.0, 10000, 500, 0.00001, 0.00002);
            Fix(57.0, 11.0, 10000);
            Depth(5.0, 10400);
            Fix(57.00001, 11.00002, 10500);
        }
        ASSERT_EQ(m_doc.m_soundings.GetSize(), 2);
        EXPECT_FALSE(m_doc.CanUndo());
        View().OnCommand(32984); // Undo changes: greyed, nothing
        EXPECT_EQ(m_doc.m_soundings.GetSize(), 2);
    }
}

TEST_F(LiveHandlersTest, KeelOffsetNoDepthAndEthernet) {
    WriteSetting("RelPosZ", 50);
    View().ExchangeSettings(true);
    View().m_metricDepth = 1;
    Depth(3.0, 100);
    ASSERT_EQ(View().m_liveSoundings.GetSize(), 1);
    EXPECT_DOUBLE_EQ(View().m_liveSoundings[0].depth, 3.5);
    EXPECT_EQ(View().m_readoutTexts[3], QStringLiteral("3.5m"));
    Depth(0.04, 200); // too shallow to be a depth
    EXPECT_EQ(View().m_liveSoundings.GetSize(), 1);
    View().m_nmeaComSet.HandOver(CNMEAComSet::SounderSlot, "$INDPT,,0.0*00\r\n", 300);
    View().OnVertData(0, 0);
    EXPECT_EQ(View().m_readoutTexts[3], QStringLiteral("--"));
    EXPECT_EQ(View().m_liveSoundings.GetSize(), 1);
    // While the Ethernet link is connected a serial depth is taken and ignored.
    View().m_enetLink.m_connected = 1;
    View().m_nmeaComSet.HandOver(CNMEAComSet::SounderSlot, "$INDPT,7.0,0.0*00\r\n", 400);
    EXPECT_EQ(View().OnVertData(0, 0), 0);
    EXPECT_EQ(View().m_liveSoundings.GetSize(), 1);
    EXPECT_FALSE(View().m_nmeaComSet.TakeSentence(CNMEAComSet::SounderSlot));
    View().m_enetLink.m_connected = 0;
}

TEST_F(LiveHandlersTest, HeadingAndTemperature) {
    View().OnHeadData(77, 36500);
    EXPECT_DOUBLE_EQ(View().m_sensorHeadingExact, 5.0);
    EXPECT_FLOAT_EQ(View().m_sensorHeading, 5.0f);
    EXPECT_EQ(View().m_headingTick, 77u);
    EXPECT_EQ(View().m_haveHeading, 1);
    View().OnHeadData(78, 37000);
    EXPECT_DOUBLE_EQ(View().m_sensorHeadingExact, 5.0);
    View().OnHeadData(79, -100);
    EXPECT_EQ(View().m_headingTick, 77u);

    View().m_nmeaComSet.HandOver(CNMEAComSet::TemperatureSlot, "$INMTW,12.0,C*00\r\n", 0);
    View().OnTempData(0, 0);
    EXPECT_EQ(View().m_waterTemp.m_tempValid, 1);
    EXPECT_EQ(View().m_readoutTexts[7], QStringLiteral("12.0\u00B0C"));
    EXPECT_EQ(View().m_waterTemp.m_rangeLow, 12);
    EXPECT_EQ(m_services->m_timers.at(3), 10000u);
    // A fix now carries the temperature.
    Fix(57.0, 11.0, 500);
    EXPECT_DOUBLE_EQ(View().m_currentPos.aux1, 12.0);
    EXPECT_DOUBLE_EQ(View().m_currentPos.aux2, 666.0);
}

TEST_F(LiveHandlersTest, AutomationZeroNeverMovesTheOrigin) {
    Fix(57.0, 11.0, 1000);
    const CKvrData origin = View().m_origin;
    // 400 m on after a GPS silence of 12 s (no boat makes it in a second: that would be a jump,
    // no fix; nor in 7 s, faster than any boat goes).
    const CKvrData far = coords::LocalToLatLon(origin, 400.0, 0.0, 1);
    Fix(far.lat, far.lon, 13000);
    EXPECT_NEAR(View().m_currentPos.lon, far.lon, 1e-5);
    EXPECT_DOUBLE_EQ(View().m_origin.lon, origin.lon);

    WriteSetting("Automation", 1);
    View().ExchangeSettings(true);
    // A new fix a little further on (the same time and position again would be a repeat), once
    // the start after the silence has outlasted a receiver's glitch.
    Fix(far.lat + 1e-6, far.lon, 18100);
    EXPECT_NEAR(View().m_origin.lon, far.lon, 1e-5); // the fix's NMEA form rounds a little
    EXPECT_GT(std::fabs(View().m_origin.lon - origin.lon), 1e-3);
}

TEST_F(LiveHandlersTest, ConnectAsksForASourceAndReportsAFailedPort) {
    View().m_nmeaComSet.m_comMode = 2;
    m_services->m_prompts.QueueAnswer(platform::IDNO);
    View().OnConnect();
    ASSERT_EQ(m_services->m_prompts.Messages().size(), 1u);
    EXPECT_EQ(m_services->m_prompts.Messages()[0].caption,
              QStringLiteral("Live data source not selected"));
    EXPECT_EQ(View().m_nmeaComSet.m_connected.load(), 0);

    View().m_nmeaComSet.m_comMode = 0;
    View().m_nmeaComSet.m_portA = m_dir.file(QStringLiteral("no-such-port"));
    View().OnConnect();
    EXPECT_EQ(View().m_nmeaComSet.m_connected.load(), 0);
    EXPECT_EQ(m_services->m_prompts.Messages().size(), 2u);

    // While the demo plays, Connect does nothing.
    View().m_nmeaComSet.m_demoRunning = 1;
    View().OnConnect();
    EXPECT_EQ(m_services->m_prompts.Messages().size(), 2u);
    View().m_nmeaComSet.m_demoRunning = 0;
}

namespace {

//! Plays the user in the water-temperature and shift-data dialogs.
class LiveDataDialogs : public ViewDialogs {
public:
    bool AskDataType(int*, int*) override { return true; }
    bool AskTide(CTideCorr&) override { return true; }
    bool ConfirmStartTime(CAbsTime&) override { return false; }
    import::ShpColumnChooser* ColumnChooser() override { return nullptr;
} bool EditWaterTemp(CWaterTemp& temp, std::function<void()> testAlarm) override {
    temp.m_alarmHighTemp = 21.5;
    temp.m_alarmHighOn = 1;
    testAlarm();
    return pressOk;
}
void ShowShiftData(CShiftData& data, QObject*) override {
    hidden = data.m_hideDataChoice;
}
bool pressOk = false;
int hidden = -1;
}; // namespace

} // namespace

TEST_F(LiveHandlersTest, WaterTempSettingsAreSavedOnOkAndShiftDataHidesTheChoices) {
    LiveDataDialogs dialogs;
    m_services->SetDialogs(&dialogs);
    View().OnWaterTempSettings();
    EXPECT_EQ(m_services->m_timers.at(5), 300u); // "Test Alarm"
    EXPECT_EQ(ReadSetting("WATempUp"), -12345);
    dialogs.pressOk = true;
    View().OnWaterTempSettings();
    EXPECT_EQ(ReadSetting("WATempUp"), 2150);
    EXPECT_EQ(ReadSetting("WATempAlarmUp"), 1);

    m_doc.m_soundings.Add(CBvData{}); // the dialog opens on a document with soundings
    View().m_logging = 1;
    View().OnShiftData();
    // Logging stops at once; the dialog waits 100 ms on timer 32 for a live fix in hand, without
    // holding the user-interface thread.
    EXPECT_EQ(View().m_logging, 0);
    EXPECT_EQ(dialogs.hidden, -1); // not shown yet
    EXPECT_EQ(m_services->m_timers.at(32), 100u);
    View().OnTimer(32);
    EXPECT_EQ(dialogs.hidden, 1);
    EXPECT_EQ(m_services->m_timers.count(32), 0u);
}

TEST_F(LiveHandlersTest, SaveStopAndDisconnectTakeInTheDepthsReadSinceTheLastFix) {
    // Save (Save As too), Stop Log and Disconnect each find depths read after the last fix: they are placed from
    // it along its velocity, no further than the boat went had it slowed since as hard as a boat can, and
    // stored once; a fix after them places nothing again.
    for (const char* what : {"Save", "Stop Log", "Disconnect"}) {
        SCOPED_TRACE(what);
        const bool save = std::string(what) == "Save";
        m_doc.m_soundings.RemoveAll();
        View().m_logging = 1;
        View().m_liveSoundings.RemoveAll();
        View().m_trackLog.RemoveAll();
        View().m_fixTiming.Forget();
        LeadInTo(57.0, 11.0, 10000, 1000, 0.00001, 0.0);
        Fix(57.0, 11.0, 10000);
        Fix(57.00001, 11.0, 11000); // 1.1 m north in a second
        Depth(7.25, 11500);
        ASSERT_EQ(m_doc.m_soundings.GetSize(), 0);
        if (save) {
            ASSERT_TRUE(m_doc.OnSaveDocument(m_dir.file(QStringLiteral("live.mvd"))));
        } else if (std::string(what) == "Stop Log") {
            View().OnStopLog();
            EXPECT_EQ(View().m_logging, 0);
        } else {
            View().m_nmeaComSet.m_comMode = 0;
            View().m_nmeaComSet.m_connected = 1; // a serial link up
            View().OnConnect();
            EXPECT_EQ(View().m_nmeaComSet.m_connected.load(), 0);
        }
        ASSERT_EQ(m_doc.m_soundings.GetSize(), 1);
        EXPECT_FLOAT_EQ(m_doc.m_soundings[0].depth, 7.25f);
        // The pair's 1.1 m/s was the boat's at its middle, half a second before the fix: slowing
        // from there as hard as a boat can, it lay still by the fix, and the depth lies there.
        EXPECT_NEAR(m_doc.m_soundings[0].lat, 57.00001, 1e-7);
        EXPECT_NEAR(m_doc.m_soundings[0].velNorth, 1.11, 0.01);
        View().m_logging = 1;
        Fix(57.00002, 11.0, 12000);
        EXPECT_EQ(m_doc.m_soundings.GetSize(), 1);
    }
    if (::testing::Test::HasFailure()) return;
    // Saved: the file holds the sounding too.
    CBvDataHeader header;
    CBvDataArray saved;
    ASSERT_EQ(ReadChartDataFile(m_dir.file(QStringLiteral("live.mvd")), header, saved),
              ChartFileRead::kRead);
    EXPECT_EQ(saved.GetSize(), 1);
}

// Save, Stop Log or Exit in the link's first seconds, before its track outlasted a receiver's
// glitch: nothing confirmed the link's first fix, so the depths read since wait. Save and Stop Log
// keep them waiting (the file holds none yet), the link running: the fixes after them store them
// once the track outlasts a glitch. Exit, after which no fix comes to confirm the start, counts
// them as depths no fix could place.
TEST_F(LiveHandlersTest, DepthsReadInTheLinksFirstSecondsWaitForItsStartToBeConfirmed) {
    for (const char* what : {"Save", "Stop Log", "Exit"}) {
        SCOPED_TRACE(what);
        const std::string action = what;
        m_doc.m_soundings.RemoveAll();
        View().m_logging = 1;
        View().m_liveSoundings.RemoveAll();
        View().m_trackLog.RemoveAll();
        View().m_fixTiming.Forget();
        const uint64_t countedBefore = View().m_nmeaComSet.m_showNmea.DepthsWithoutFix();
        Fix(57.0, 11.0, 10000);
        Depth(7.0, 10500);
        Fix(57.00001, 11.0, 11000); // 1.1 m north in a second
        Depth(7.25, 11500);
        if (action == "Save") {
            ASSERT_TRUE(m_doc.OnSaveDocument(m_dir.file(QStringLiteral("first.mvd"))));
        } else if (action == "Stop Log") {
            View().OnStopLog();
        } else {
            View().HoldDocumentWrites();
            View().TakeInHeldSoundings();
            View().ReleaseDocumentWrites();
        }
        EXPECT_EQ(m_doc.m_soundings.GetSize(), 0);
        if (action == "Exit") {
            EXPECT_EQ(View().m_nmeaComSet.m_showNmea.DepthsWithoutFix(), countedBefore + 2);
            continue;
        }
        EXPECT_EQ(View().m_nmeaComSet.m_showNmea.DepthsWithoutFix(), countedBefore);
        for (uint32_t tick = 12000; tick <= 16000; tick += 1000)
            Fix(57.0 + 0.00001 * (tick - 10000) / 1000, 11.0, tick);
        ASSERT_EQ(m_doc.m_soundings.GetSize(), 2);
        EXPECT_FLOAT_EQ(m_doc.m_soundings[0].depth, 7.0f);
        EXPECT_NEAR(m_doc.m_soundings[0].lat, 57.000005, 1e-7);
        EXPECT_FLOAT_EQ(m_doc.m_soundings[1].depth, 7.25f);
        EXPECT_NEAR(m_doc.m_soundings[1].lat, 57.000015, 1e-7);
        EXPECT_EQ(View().m_nmeaComSet.m_showNmea.DepthsWithoutFix(), countedBefore);
    }
}

// A fix lying as far off as a boat gathering speed reaches, after fixes lost: what it places
// waits for the next fix, and so do the depths read after it through Stop Log. That fix lying
// where the boat went on from the fix before, no boat going there from the far one, the far one
// was a glitch: the depths lie between the fixes around it, on the boat's way.
TEST_F(LiveHandlersTest, AGlitchReachedOnlyAsTheBoatGathersSpeedMovesNoDepth) {
    for (const bool stopLog : {false, true}) {
        SCOPED_TRACE(stopLog ? "Stop Log" : "logging");
        m_doc.m_soundings.RemoveAll();
        View().m_logging = 1;
        View().m_liveSoundings.RemoveAll();
        View().m_trackLog.RemoveAll();
        View().m_fixTiming.Forget();
        for (uint32_t tick = 10000; tick <= 14000; tick += 1000)
            Fix(NorthAt3Mps(tick), 11.0, tick);
        const int stored = m_doc.m_soundings.GetSize();
        Depth(5.0, 14500);
        // The fixes of 15-17 s lost; at 18 s one 35 m east of the boat.
        Fix(NorthAt3Mps(18000), 11.0 + 35.0 * kEastDegPerMetre, 18000);
        EXPECT_EQ(m_doc.m_soundings.GetSize(), stored);
        Depth(6.0, 18500);
        if (stopLog) {
            View().OnStopLog();
            EXPECT_EQ(m_doc.m_soundings.GetSize(), stored);
        }
        Fix(NorthAt3Mps(19000), 11.0, 19000);
        ASSERT_EQ(m_doc.m_soundings.GetSize(), stored + 2);
        for (int i = stored; i < stored + 2; ++i) {
            EXPECT_NEAR(m_doc.m_soundings[i].lon, 11.0, 1.0 * kEastDegPerMetre) << i;
            EXPECT_GT(m_doc.m_soundings[i].lat, NorthAt3Mps(14000)) << i;
            EXPECT_LT(m_doc.m_soundings[i].lat, NorthAt3Mps(19000)) << i;
        }
        EXPECT_FLOAT_EQ(m_doc.m_soundings[stored + 1].depth, 6.0f);
        // Nor is it a point of the track.
        for (const CKvrData& p : View().m_trackLog) EXPECT_NEAR(p.lon, 11.0, 1e-9);
    }
}

// Such a fix, lying off the way from the fix before it to the next, and the next one, a glitch
// later, lying where both the fix before it (at its speed, kept) and the held one reach it: a
// glitch moving with the boat and a boat that went there send the same lines. The depths read
// from the fix before it up to that next one lie where the two put them apart: counted, none
// stored from the held fix's position. One ahead on the boat's way puts them alike: stored.
TEST_F(LiveHandlersTest, AFixThatConfirmsAnUntoldHeldFixStoresNothingFromItsPosition) {
    struct Case {
        const char* what;
        double heldNorthM, heldEastM;
        bool untold;
    };
    const Case cases[] = {
        {"held 12 m aside", 3.0, 12.0, true},
        {"held ahead on the boat's way", 8.0, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_doc.m_soundings.RemoveAll();
        View().m_liveSoundings.RemoveAll();
        View().m_trackLog.RemoveAll();
        View().m_fixTiming.Forget();
        LeadInTo(NorthAt3Mps(10000), 11.0, 10000, 1000, 3.0 * kNorthDegPerMetre, 0.0);
        for (uint32_t tick = 10000; tick <= 14000; tick += 1000)
            Fix(NorthAt3Mps(tick), 11.0, tick);
        const int stored = m_doc.m_soundings.GetSize();
        const uint64_t counted = View().m_nmeaComSet.m_showNmea.DepthsWithoutFix();
        Depth(5.0, 14500);
        // The fixes of 15-17 s lost; at 18 s one reached only as the boat gathers speed.
        Fix(NorthAt3Mps(18000) + c.heldNorthM * kNorthDegPerMetre,
            11.0 + c.heldEastM * kEastDegPerMetre, 18000);
        Depth(6.0, 18500);
        Depth(7.0, 20500);
        Depth(8.0, 22500);
        // Those of 19-22 s lost too; at 23 s one on the boat's way, a glitch after the held one.
        Fix(NorthAt3Mps(23000), 11.0, 23000);
        const int read = 4; // since the fix of 14 s
        if (c.untold) {
            EXPECT_EQ(m_doc.m_soundings.GetSize(), stored);
            EXPECT_EQ(View().m_nmeaComSet.m_showNmea.DepthsWithoutFix(),
                      counted + static_cast<uint64_t>(read));
        } else {
            ASSERT_EQ(m_doc.m_soundings.GetSize(), stored + read);
            EXPECT_EQ(View().m_nmeaComSet.m_showNmea.DepthsWithoutFix(), counted);
        }
        for (int i = stored; i < m_doc.m_soundings.GetSize(); ++i)
            EXPECT_NEAR(m_doc.m_soundings[i].lon, 11.0, 1.0 * kEastDegPerMetre) << i;
    }
}

// Such a fix, and after it a run no boat goes to from it or from the fix before it, that
// outlasts a glitch and starts the track anew: the track the held fix ended is not the boat's
// there, so nothing is placed toward it. What it placed waits again with the fix before it,
// and the restart counts what was read before the run as it counts any such depth.
TEST_F(LiveHandlersTest, ARunThatStartsTheTrackAnewShowsAHeldFixNoneOfTheBoats) {
    for (uint32_t tick = 10000; tick <= 14000; tick += 1000) Fix(NorthAt3Mps(tick), 11.0, tick);
    const int stored = m_doc.m_soundings.GetSize();
    const uint64_t counted = View().m_nmeaComSet.m_showNmea.DepthsWithoutFix();
    Depth(5.0, 14500);
    // The fixes of 15-17 s lost; at 18 s one 35 m east of the boat, held.
    Fix(NorthAt3Mps(18000), 11.0 + 35.0 * kEastDegPerMetre, 18000);
    Depth(6.0, 18500);
    // From 19 s on, 100 m west of the way: a run until it outlasts a glitch.
    for (uint32_t tick = 19000; tick <= 19000 + live::FixTiming::kGlitchMs + 1000; tick += 1000) {
        Fix(NorthAt3Mps(tick), 11.0 - 100.0 * kEastDegPerMetre, tick);
        if (tick == 20000) Depth(7.0, 20500);
    }
    EXPECT_EQ(View().m_nmeaComSet.m_showNmea.DepthsWithoutFix(), counted + 2);
    ASSERT_EQ(m_doc.m_soundings.GetSize(), stored + 1);
    EXPECT_FLOAT_EQ(m_doc.m_soundings[stored].depth, 7.0f);
    EXPECT_NEAR(m_doc.m_soundings[stored].lon, 11.0 - 100.0 * kEastDegPerMetre,
                1.0 * kEastDegPerMetre);
    // Nor is the held fix a point of the track.
    for (const CKvrData& p : View().m_trackLog) EXPECT_LT(p.lon, 11.0 + 1.0 * kEastDegPerMetre);
}

// A start after a silence whose fixes outlast a receiver's glitch only by one reached only as
// the boat gathers speed: a glitch begun since is as likely, and the start waits with that fix.
// Where the next fix shows it a glitch, the start is the boat's and the depths lie on its way;
// where Exit comes first, that fix stands, and the start with it: nothing is counted, and
// what was read since is placed at it.
TEST_F(LiveHandlersTest, AStartAfterASilenceWaitsWithAFixReachedOnlyAsTheBoatGathersSpeed) {
    for (const bool exitFirst : {false, true}) {
        SCOPED_TRACE(exitFirst ? "Exit" : "the next fix");
        m_doc.m_soundings.RemoveAll();
        View().m_liveSoundings.RemoveAll();
        View().m_trackLog.RemoveAll();
        View().m_fixTiming.Forget();
        for (uint32_t tick = 10000; tick <= 16000; tick += 1000)
            Fix(NorthAt3Mps(tick), 11.0, tick);
        // Silent from 16 s to 24 s; the track starts anew there, held.
        for (uint32_t tick = 24000; tick <= 28000; tick += 1000)
            Fix(NorthAt3Mps(tick), 11.0, tick);
        const int stored = m_doc.m_soundings.GetSize();
        const uint64_t counted = View().m_nmeaComSet.m_showNmea.DepthsWithoutFix();
        Depth(5.0, 26500); // placed by the fix at 27 s, held with the start
        Depth(6.0, 28500);
        // The fixes of 29-31 s lost; at 32 s, 8 s after the start, one 35 m east of the boat.
        Fix(NorthAt3Mps(32000), 11.0 + 35.0 * kEastDegPerMetre, 32000);
        EXPECT_EQ(m_doc.m_soundings.GetSize(), stored);
        Depth(7.0, 32300);
        if (exitFirst) {
            View().HoldDocumentWrites();
            View().TakeInHeldSoundings();
            View().ReleaseDocumentWrites();
        } else {
            Fix(NorthAt3Mps(33000), 11.0, 33000);
        }
        ASSERT_EQ(m_doc.m_soundings.GetSize(), stored + 3);
        EXPECT_EQ(View().m_nmeaComSet.m_showNmea.DepthsWithoutFix(), counted);
        EXPECT_FLOAT_EQ(m_doc.m_soundings[stored].depth, 5.0f);
        EXPECT_NEAR(m_doc.m_soundings[stored].lon, 11.0, 1.0 * kEastDegPerMetre);
        if (!exitFirst) {
            EXPECT_NEAR(m_doc.m_soundings[stored + 1].lon, 11.0, 1.0 * kEastDegPerMetre);
        }
    }
}

// Exit while such a fix holds what it placed: no next fix comes to show it a glitch, and it
// stands. Its depths are changes the save question asks about, and a Yes stores them.
TEST_F(LiveHandlersTest, ExitAsksAboutTheDepthsAFixReachedOnlyAsTheBoatGathersSpeedHolds) {
    for (uint32_t tick = 10000; tick <= 14000; tick += 1000) Fix(NorthAt3Mps(tick), 11.0, tick);
    const int stored = m_doc.m_soundings.GetSize();
    Depth(5.0, 14500);
    Fix(NorthAt3Mps(18000), 11.0 + 35.0 * kEastDegPerMetre, 18000);
    ASSERT_EQ(m_doc.m_soundings.GetSize(), stored);
    m_doc.SetModifiedFlag(false); // saved since
    View().HoldDocumentWrites();
    EXPECT_TRUE(m_doc.IsModified());
    View().TakeInHeldSoundings();
    ASSERT_EQ(m_doc.m_soundings.GetSize(), stored + 1);
    EXPECT_FLOAT_EQ(m_doc.m_soundings[stored].depth, 5.0f);
    View().ReleaseDocumentWrites();
}

// A start still held (the link's first fix less than a glitch before); a fix east of its way,
// held as reached only as the boat gathers speed, then one west of it that no boat reaches from
// the east one and the start's last reaches only gathering: the east one a glitch, dropped, the
// west one held anew, and the fixes after it go on from it until they outlast a glitch. They are
// the boat's; the start's last fix, with a glitch moving with the boat just shown in force after
// it, is proven by nothing: the start's depths and those between it and the west fix are
// counted, not stored at speeds and places no boat made; those between the held fixes stand. A
// start that outlasted a glitch before stands with them.
TEST_F(LiveHandlersTest, AHeldFixOutlastingAGlitchProvesNoStartStillHeldItWasReachedFrom) {
    struct Case {
        const char* name;
        uint32_t lastStartFix; // the start's fixes from 10 s to this
        bool startHeld;        // less than a glitch after the first
    };
    const Case cases[] = {
        {"a start still held", 14000, true},
        {"a start that outlasted a glitch", 16000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_doc.m_soundings.RemoveAll();
        View().m_liveSoundings.RemoveAll();
        View().m_trackLog.RemoveAll();
        View().m_fixTiming.Forget();
        const uint64_t counted = View().m_nmeaComSet.m_showNmea.DepthsWithoutFix();
        for (uint32_t tick = 10000; tick <= c.lastStartFix; tick += 1000) {
            Fix(NorthAt3Mps(tick), 11.0, tick);
            if (tick == 12000) Depth(4.0, 12500);
        }
        ASSERT_EQ(m_doc.m_soundings.GetSize(), c.startHeld ? 0 : 1);
        Depth(5.0, c.lastStartFix + 500);
        // A fix lost; then 15 m east of the way, then 15 m west, going on north at the boat's
        // speed from there until the west fixes outlast a glitch.
        const uint32_t east = c.lastStartFix + 2000;
        Fix(NorthAt3Mps(east), 11.0 + 15.0 * kEastDegPerMetre, east);
        const uint32_t held = east + 1000;
        const double west = 11.0 - 15.0 * kEastDegPerMetre;
        for (uint32_t tick = held; tick <= held + live::FixTiming::kGlitchMs; tick += 1000) {
            Fix(NorthAt3Mps(tick), west, tick);
            if (tick == held) Depth(6.0, held + 500);
        }
        const int start = c.startHeld ? 2 : 0; // the depths of the start and the step off it
        EXPECT_EQ(View().m_nmeaComSet.m_showNmea.DepthsWithoutFix(), counted + start);
        ASSERT_EQ(m_doc.m_soundings.GetSize(), 3 - start);
        const CBvData& last = m_doc.m_soundings[m_doc.m_soundings.GetSize() - 1];
        EXPECT_FLOAT_EQ(last.depth, 6.0f);
        EXPECT_NEAR(last.lon, west, 1.0 * kEastDegPerMetre);
    }
}

// The boat comes to rest where a fix found it, and the receiver sends that position on: a rest.
// A flush (Stop Log, Exit) while it lies there places the depths read since at the rest, at speed
// 0, however their reads came: a boat at rest goes nowhere, and the latency moves none of them
// back along the way it came.
TEST_F(LiveHandlersTest, AFlushAtRestPlacesTheDepthsAtTheRestWhateverTheLatency) {
    View().m_genSet.m_latency = 500;
    for (const bool exit : {false, true}) {
        SCOPED_TRACE(exit ? "Exit" : "Stop Log");
        m_doc.m_soundings.RemoveAll();
        View().m_logging = 1;
        View().m_liveSoundings.RemoveAll();
        View().m_trackLog.RemoveAll();
        View().m_fixTiming.Forget();
        LeadInTo(NorthAt3Mps(14000), 11.0, 14000, 1000, 3.0 * kNorthDegPerMetre, 0.0);
        Fix(NorthAt3Mps(14000), 11.0, 14000); // the boat stops here, at 3 m/s before
        const int stored = m_doc.m_soundings.GetSize();
        for (uint32_t tick = 15000; tick <= 18000; tick += 1000) {
            Depth(5.0 + tick / 1000, tick - 500);
            Fix(NorthAt3Mps(14000), 11.0, tick);
        }
        // Two handed over together: their reads tell nothing of when they were sent.
        Depth(9.0, 18500);
        Depth(9.5, 18505);
        if (exit) {
            View().HoldDocumentWrites();
            View().TakeInHeldSoundings();
            View().ReleaseDocumentWrites();
        } else {
            View().OnStopLog();
        }
        ASSERT_EQ(m_doc.m_soundings.GetSize(), stored + 6);
        for (int i = stored; i < stored + 6; ++i) {
            EXPECT_NEAR(m_doc.m_soundings[i].lat, NorthAt3Mps(14000), 0.05 * kNorthDegPerMetre)
                << i;
            EXPECT_EQ(m_doc.m_soundings[i].velNorth, 0.0f) << i;
        }
    }
}
