// A serial feed as a GPS and a sounder send it over one line, through the reader's framer and
// sentence handling into the chart view's live handlers, and the chart saved to disk: a fix every
// 200 ms, a depth every second, noise after some line ends, and now and then a burst (seconds of
// sentences read at once, before the user-interface thread gets its turn).
#include "acquire/fix_timing.h"
#include "acquire/live_fix.h"
#include "acquire/nmea_com_set.h"
#include "acquire/nmea_framer.h"
#include "app/chart_data_file.h"
#include "app/registered_messages.h"
#include "app/view_document.h"
#include "byte_writers.h"
#include "platform/unit_symbols.h"
#include "support/message_recorder.h"
#include "view/chart_view_fixture.h"

#include <QFile>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <pty.h>
#include <unistd.h>

namespace {

constexpr uint32_t kStart = 100000; // tick of the first fix
constexpr double kNorthSpeed = 2.0; // m/s
constexpr double kMetresPerMinute = 1852.0;

//! The boat's latitude (minutes past 57°N) `ms` after the first fix.
double MinutesAt(double ms) {
    return kNorthSpeed * ms / 1000.0 / kMetresPerMinute;
}

//! One sentence of the script: its bytes (noise after the line end included) and when it was
//! sent, in ms after the first fix.
struct Sent {
    int at;
    std::string bytes;
};

class LiveFeedTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        WriteSetting("InternalMapSizeCBox", 0);
        WriteSetting("Automation", 0);
        view = MakeView();
        view->m_runMapJobHook = [](int) {};
        m_doc.AddView(view.get());
        Context().m_chartDoc = &m_doc;
        view->m_logging = 1;
        view->m_metricDepth = 1;
        CNMEAComSet& link = view->m_nmeaComSet;
        link.m_gpsSent = QStringLiteral("INGGA");
        link.m_sounderSent = QStringLiteral("SDDPT");
        link.RefreshReaderConfig();
        view->AttachLiveLink(&frame, nullptr);
        // The main frame relays the link's messages to the chart view.
        frame.onMessage = [this](const testsupport::Message& m) {
            view->OnRegisteredMessage(m.message, m.wParam, m.lParam);
        };
    }
    void TearDown() override {
        view.reset();
        ChartViewTest::TearDown();
    }

    //! Bytes that are no sentence: no "$", and not ending in a line end.
    std::string Noise() {
        static const char kBytes[] = "xyz09#*,.\r\n\x01\x7f\xe4 ";
        std::string out;
        const int n = 1 + static_cast<int>(Next() % 12);
        for (int i = 0; i < n; ++i) out.push_back(kBytes[Next() % (sizeof kBytes - 1)]);
        return out + "~";
    }
    uint32_t Next() {
        m_random = m_random * 1664525u + 1013904223u;
        return m_random >> 8;
    }

    //! What the reader does with bytes that arrived at `tick`: reads of up to 40 bytes, then the
    //! read that brings nothing.
    void Read(const std::string& bytes, uint32_t tick) {
        std::vector<std::string> sentences;
        for (size_t at = 0; at < bytes.size(); at += CNMEAComSet::kReadChunk)
            m_framer.Feed(std::string_view(bytes).substr(at, CNMEAComSet::kReadChunk), sentences);
        m_framer.Feed({}, sentences);
        for (const std::string& s : sentences) view->m_nmeaComSet.HandleSentence(0, s, tick, m_hdt);
    }

    CKelvorPCDoc m_doc;
    testsupport::MessageRecorder frame;
    std::unique_ptr<CKelvorPCView> view;
    NmeaFramer m_framer;
    int m_hdt = 0;
    uint32_t m_random = 12345;
};

} // namespace

TEST_F(LiveFeedTest, EveryDepthSentenceBecomesOneSoundingInTheSavedChart) {
    // A minute of sentences: fixes at 5 Hz, depths at 1 Hz between them, each depth its own value.
    std::vector<Sent> script;
    std::vector<double> depthsSent;
    for (int ms = 0; ms <= 60000; ms += 100) {
        if (ms % 200 == 0) {
            char body[96];
            std::snprintf(body, sizeof body,
                          "GPGGA,120000,57%07.4f,N,01100.0000,E,1,08,0.9,10.0,M,0.0,M,,",
                          MinutesAt(ms));
            script.push_back({ms, synthetic::NmeaSentence(body)});
        } else if (ms % 1000 == 500 && ms < 60000) {
            const double depth = 3.0 + 0.01 * static_cast<double>(depthsSent.size());
            depthsSent.push_back(depth);
            char body[32];
            std::snprintf(body, sizeof body, "SDDPT,%.2f,0.0", depth);
            script.push_back({ms, synthetic::NmeaSentence(body)});
        } else {
            continue;
        }
        if (script.size() % 3 == 0) script.back().bytes += Noise();
    }

    // Seconds 3 to 5 of every ten arrive at once at the end of the burst; the handlers run after.
    for (size_t i = 0; i < script.size();) {
        const int at = script[i].at;
        const bool burst = at % 10000 >= 3000 && at % 10000 < 5000;
        if (!burst) {
            Read(script[i].bytes, kStart + static_cast<uint32_t>(at));
            QCoreApplication::processEvents();
            ++i;
            continue;
        }
        std::string bytes;
        int last = at;
        for (; i < script.size() && script[i].at % 10000 >= 3000 && script[i].at % 10000 < 5000;
             ++i) {
            bytes += script[i].bytes;
            last = script[i].at;
        }
        Read(bytes, kStart + static_cast<uint32_t>(last));
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();

    const QString path = m_dir.file(QStringLiteral("live.mvd"));
    ASSERT_TRUE(m_doc.OnSaveDocument(path));
    CBvDataHeader header;
    CBvDataArray saved;
    ASSERT_EQ(ReadChartDataFile(path, header, saved), ChartFileRead::kRead);

    std::map<long, int> perDepth;
    for (int i = 0; i < saved.GetSize(); ++i) {
        const CBvData& s = saved[i];
        ++perDepth[std::lround(s.depth * 100.0)];
        // Placed where the boat was at the sample's tick, within a few metres.
        const double truth = 57.0 + MinutesAt(static_cast<uint32_t>(s.attr) - kStart) / 60.0;
        EXPECT_NEAR(s.lat, truth, 4.0 / 111120.0) << "sounding " << i << " depth " << s.depth;
        EXPECT_NEAR(s.lon, 11.0, 1e-6) << "sounding " << i;
    }
    EXPECT_EQ(saved.GetSize(), static_cast<int>(depthsSent.size()));
    for (double d : depthsSent) EXPECT_EQ(perDepth[std::lround(d * 100.0)], 1) << "depth " << d;
}

namespace {

//! A backlog (a Bluetooth GPS, a busy machine, a laptop resumed): every second the sentences of
//! the second before arrive at once, each in a read of its own 3 ms after the one before.
struct BurstCase {
    const char* what;
    int latencyMs;
    bool utcTimes;     //!< the fixes carry their UTC time to the hundredth of a second
    double toleranceM; //!< how far a sounding may lie from where the boat was
};

class LiveFeedBurstTest : public LiveFeedTest, public ::testing::WithParamInterface<BurstCase> {};

constexpr double kBurstSpeed = 3.0; // m/s, due north

double BurstLatitudeAt(double ms) {
    return 57.0 + kBurstSpeed * ms / 1000.0 / kMetresPerMinute / 60.0;
}

} // namespace

TEST_P(LiveFeedBurstTest, FixesInBurstsGiveTheBoatsSpeedAndEachSoundingItsPlace) {
    const BurstCase& c = GetParam();
    view->m_genSet.m_latency = c.latencyMs;
    view->m_genSet.m_unitsSpeed = 0; // knots
    // A fix every 200 ms, a depth every 500 ms between two fixes, each depth its own value.
    std::vector<Sent> script;
    std::vector<int> depthSentAt;
    for (int ms = 0; ms <= 61000; ms += 50) {
        if (ms % 200 == 0) {
            char stamp[16] = "";
            if (c.utcTimes)
                std::snprintf(stamp, sizeof stamp, "12%02d%02d.%02d", ms / 60000, ms / 1000 % 60,
                              ms % 1000 / 10);
            const double minutes = (BurstLatitudeAt(ms) - 57.0) * 60.0;
            char body[112];
            std::snprintf(body, sizeof body,
                          "GPGGA,%s,57%09.6f,N,01100.000000,E,1,08,0.9,10.0,M,0.0,M,,", stamp,
                          minutes);
            script.push_back({ms, synthetic::NmeaSentence(body)});
        } else if (ms % 500 == 250 && ms < 60000) {
            char body[32];
            std::snprintf(body, sizeof body, "SDDPT,%.2f,0.0", 3.0 + 0.01 * depthSentAt.size());
            depthSentAt.push_back(ms);
            script.push_back({ms, synthetic::NmeaSentence(body)});
        }
    }
    size_t next = 0;
    for (int second = 0; next < script.size(); ++second) {
        uint32_t tick = kStart + 1000u * static_cast<uint32_t>(second + 1);
        for (; next < script.size() && script[next].at < 1000 * (second + 1); ++next, tick += 3)
            Read(script[next].bytes, tick);
        QCoreApplication::processEvents();
        // The read-out never shows a speed the boat does not make.
        const QString speed = view->m_readoutTexts[5];
        if (!speed.isEmpty()) {
            const double shown = speed.left(speed.size() - 2).toDouble(); // "%.1fkt"
            EXPECT_LE(shown, kBurstSpeed * 1.9438 * 1.1) << "second " << second;
        }
    }
    QCoreApplication::processEvents();
    if (c.utcTimes) {
        EXPECT_EQ(view->m_readoutTexts[5], live::SpeedText(kBurstSpeed, 0));
    }

    const QString path = m_dir.file(QStringLiteral("bursts.mvd"));
    ASSERT_TRUE(m_doc.OnSaveDocument(path));
    CBvDataHeader header;
    CBvDataArray saved;
    ASSERT_EQ(ReadChartDataFile(path, header, saved), ChartFileRead::kRead);
    ASSERT_EQ(saved.GetSize(), static_cast<int>(depthSentAt.size()));
    for (int i = 0; i < saved.GetSize(); ++i) {
        const CBvData& s = saved[i];
        const long index = std::lround((s.depth - 3.0) * 100.0);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, static_cast<long>(depthSentAt.size()));
        // Where the boat was when the sounder measured: the latency before the depth was sent.
        const double truth = BurstLatitudeAt(depthSentAt[index] - c.latencyMs);
        EXPECT_NEAR((s.lat - truth) * 60.0 * kMetresPerMinute, 0.0, c.toleranceM)
            << "sounding " << i << " depth " << s.depth;
        EXPECT_NEAR(s.lon, 11.0, 1e-7) << "sounding " << i;
        // A speed the boat makes, stored with every sounding.
        EXPECT_LE(std::hypot(s.velEast, s.velNorth), kBurstSpeed * 1.1) << "sounding " << i;
        if (c.utcTimes) {
            EXPECT_NEAR(s.velNorth, kBurstSpeed, 0.05) << "sounding " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Backlog, LiveFeedBurstTest,
    ::testing::Values(BurstCase{"UtcNoLatency", 0, true, 1.0},
                      BurstCase{"UtcLatency200", 200, true, 1.0},
                      // Without times the ticks of a backlog cannot tell when a depth was
                      // taken between the fixes of its second: the order of the stream places it.
                      BurstCase{"NoUtcLatency200", 200, false, 3.0}),
    [](const ::testing::TestParamInfo<BurstCase>& info) { return std::string(info.param.what); });

// A receiver that sends five fixes a second but stamps them to the whole second: the fixes of
// one second carry one time, so that time cannot tell how far apart two fixes were taken, and
// the steady reads can. Every stored velocity is the boat's, also of a depth placed by the first
// fix of a new second.
TEST_F(LiveFeedTest, FixesStampedToTheWholeSecondAtFiveASecondKeepTheBoatsSpeed) {
    view->m_genSet.m_latency = 0;
    std::vector<double> depthsSent;
    for (int ms = 0; ms <= 30000; ms += 100) {
        const uint32_t tick = kStart + static_cast<uint32_t>(ms);
        if (ms % 200 == 0) {
            char body[112];
            std::snprintf(body, sizeof body,
                          "GPGGA,1200%02d,57%09.6f,N,01100.000000,E,1,08,0.9,10.0,M,0.0,M,,",
                          ms / 1000, MinutesAt(ms));
            Read(synthetic::NmeaSentence(body), tick);
        } else if (ms % 1000 == 900 && ms < 30000) {
            char body[32];
            std::snprintf(body, sizeof body, "SDDPT,%.2f,0.0", 3.0 + 0.01 * depthsSent.size());
            depthsSent.push_back(3.0 + 0.01 * depthsSent.size());
            Read(synthetic::NmeaSentence(body), tick);
        }
        QCoreApplication::processEvents();
    }
    const QString path = m_dir.file(QStringLiteral("whole-seconds.mvd"));
    ASSERT_TRUE(m_doc.OnSaveDocument(path));
    CBvDataHeader header;
    CBvDataArray saved;
    ASSERT_EQ(ReadChartDataFile(path, header, saved), ChartFileRead::kRead);
    ASSERT_EQ(saved.GetSize(), static_cast<int>(depthsSent.size()));
    for (int i = 0; i < saved.GetSize(); ++i) {
        // The link's first seconds, before two whole seconds held as many fixes: no speed.
        const bool linkStarting = std::lround((saved[i].depth - 3.0) * 100.0) < 3;
        if (linkStarting && saved[i].velNorth == 0.0f) continue;
        EXPECT_NEAR(saved[i].velNorth, kNorthSpeed, 0.05) << "sounding " << i;
    }
}

namespace {

//! A GGA sentence of a boat `north` metres north of 57°N 11°E, stamped `utcMs` (12:00:00 is 0).
std::string GgaNorthOf(double north, int utcMs) {
    char body[112];
    const int s = utcMs / 1000;
    std::snprintf(body, sizeof body,
                  "GPGGA,12%02d%02d.%02d,57%09.6f,N,01100.000000,E,1,08,0.9,10.0,M,0.0,M,,",
                  s / 60, s % 60, utcMs % 1000 / 10, north / kMetresPerMinute);
    return synthetic::NmeaSentence(body);
}

std::string DptOf(double depth) {
    char body[32];
    std::snprintf(body, sizeof body, "SDDPT,%.2f,0.0", depth);
    return synthetic::NmeaSentence(body);
}

//! The soundings of a saved chart by depth sent (3.00 + 0.01 i), and their count.
std::map<long, std::vector<CBvData>> SavedByDepth(const QString& path) {
    CBvDataHeader header;
    CBvDataArray saved;
    std::map<long, std::vector<CBvData>> out;
    if (ReadChartDataFile(path, header, saved) != ChartFileRead::kRead) return out;
    for (int i = 0; i < saved.GetSize(); ++i)
        out[std::lround((saved[i].depth - 3.0) * 100.0)].push_back(saved[i]);
    return out;
}

double MetresNorthOf57(const CBvData& s) {
    return (s.lat - 57.0) * 60.0 * kMetresPerMinute;
}

} // namespace

// A boat at anchor: its receiver sends the one position five times a second under the running
// time. The boat is there: the read-outs follow it (speed 0, the depth as read), and the depths
// read meanwhile lie at that position with speed 0, stored by Save As and Stop Log 20 s into
// the rest and by the Yes at Exit.
TEST_F(LiveFeedTest, ABoatAtRestKeepsItsFixAndEveryDepthReadMeanwhileIsStoredThere) {
    view->m_genSet.m_latency = 200;
    view->m_genSet.m_unitsSpeed = 0;
    static constexpr int kStopMs = 5000, kEndMs = 35000;
    auto north = [](int ms) { return 3.0 * std::min(ms, kStopMs) / 1000.0; };
    int depths = 0;
    std::vector<QString> depthShown;
    for (int ms = 0; ms <= kEndMs; ms += 100) {
        const uint32_t tick = kStart + static_cast<uint32_t>(ms);
        if (ms % 200 == 0) Read(GgaNorthOf(north(ms), ms), tick);
        if (ms % 1000 == 500) {
            Read(DptOf(3.0 + 0.01 * depths++), tick);
        }
        QCoreApplication::processEvents();
        if (ms == kStopMs + 20000 + 50) {
            // Save As, 20 s into the rest: every depth read so far, once.
            const QString path = m_dir.file(QStringLiteral("rest-save-as.mvd"));
            ASSERT_TRUE(m_doc.OnSaveDocument(path));
            const auto saved = SavedByDepth(path);
            EXPECT_EQ(static_cast<int>(saved.size()), depths);
            for (const auto& [index, copies] : saved) EXPECT_EQ(copies.size(), 1u) << index;
            // The read-outs follow the boat at rest.
            EXPECT_EQ(view->m_readoutTexts[5], live::SpeedText(0.0, 0));
            EXPECT_EQ(view->m_readoutTexts[3],
                      uilang::LengthText(3.0 + 0.01 * (depths - 1), 1, uilang::LengthUnit::Metres));
            EXPECT_TRUE(view->m_haveFix);
        }
        if (ms == kStopMs + 25000 + 50) {
            view->OnStopLog(); // the depths read up to here stored
            view->OnStopLog(); // and logging again
        }
    }
    EXPECT_EQ(view->m_nmeaComSet.m_showNmea.DepthsWithoutFix(), 0u);
    // Exit, Yes: the chart saved with what was read up to the answer.
    platform::ScriptedPrompts& prompts = m_services->m_prompts;
    prompts.QueueAnswer(platform::IDYES);
    const QString path = m_dir.file(QStringLiteral("rest-exit.mvd"));
    prompts.QueuePath(path);
    view->HoldDocumentWrites();
    ASSERT_TRUE(m_doc.SaveModified());
    const auto saved = SavedByDepth(path);
    ASSERT_EQ(static_cast<int>(saved.size()), depths);
    for (const auto& [index, copies] : saved) {
        ASSERT_EQ(copies.size(), 1u) << index;
        const CBvData& s = copies.front();
        const int sentAt = 500 + 1000 * static_cast<int>(index);
        // Where the boat was when the sounder measured, the latency before.
        EXPECT_NEAR(MetresNorthOf57(s), north(sentAt - 200), 1.0) << "depth sent at " << sentAt;
        if (sentAt - 200 > kStopMs + 200) {
            EXPECT_EQ(std::hypot(s.velEast, s.velNorth), 0.0f) << "depth sent at " << sentAt;
        }
    }
}

// After a GPS silence the next fix starts the track wherever it lies, and it lies a kilometre
// off. Stop Log before the next fix stores nothing at it: the depths wait for the next fixes,
// which refuse it, and are counted as depths without a fix; Disconnect likewise.
TEST_F(LiveFeedTest, DepthsAtAnUnconfirmedTrackStartAreNeverPlacedByAFlush) {
    view->m_genSet.m_latency = 0;
    for (const bool disconnect : {false, true}) {
        SCOPED_TRACE(disconnect ? "Disconnect" : "Stop Log");
        m_doc.m_soundings.RemoveAll();
        view->m_fixTiming.Forget();
        view->m_samplesAfterValid = 0;
        view->m_logging = 1;
        const uint64_t countedBefore = view->m_nmeaComSet.m_showNmea.DepthsWithoutFix();
        auto north = [](int ms) { return 3.0 * ms / 1000.0; };
        int depths = 0;
        const uint32_t base = kStart + (disconnect ? 100000u : 0u);
        auto at = [&](int ms) { return base + static_cast<uint32_t>(ms); };
        for (int ms = 0; ms <= 3000; ms += 200) Read(GgaNorthOf(north(ms), ms), at(ms));
        QCoreApplication::processEvents();
        // 8 s of silence, then a fix 1 km north and three depths.
        Read(GgaNorthOf(north(11000) + 1000.0, 11000), at(11000));
        for (int k = 0; k < 3; ++k) Read(DptOf(3.0 + 0.01 * depths++), at(11050 + 40 * k));
        QCoreApplication::processEvents();
        if (disconnect) {
            // The link stops: nothing comes to place them.
            view->PlaceWaitingSamples(true);
        } else {
            view->OnStopLog();
            // The next fixes lie where the boat is: the jump is refused.
            for (int ms = 11200; ms <= 12000; ms += 200) Read(GgaNorthOf(north(ms), ms), at(ms));
            QCoreApplication::processEvents();
            view->OnStopLog(); // logging again
        }
        EXPECT_EQ(m_doc.m_soundings.GetSize(), 0);
        EXPECT_EQ(view->m_nmeaComSet.m_showNmea.DepthsWithoutFix() - countedBefore, 3u);
        EXPECT_EQ(view->m_liveSoundings.GetSize(), 0);
    }
}

namespace {

//! A receiver that goes wrong for a while and comes back, the boat going on north: its fixes a
//! `fixMs` apart with sub-second stamps, a depth every 250 ms between them, `Latency=0`.
struct ReceiverFaultCase {
    const char* what;
    int fixMs;
    enum Kind {
        GlitchFixed,  //!< a position `offMetres` east of where the boat was when it began
        GlitchMoving, //!< the boat's position, `offMetres` east of it
        Stall,        //!< the last position before it, under the running time
        Silence,      //!< nothing
    } kind;
    int lengthMs;     //!< how long, from 10 s on
    double offMetres;
    double speed; //!< the boat's [m/s]
    //! 1.5 s into it Save As (0), or Stop Log and logging again (1); -1 nothing.
    int flush = -1;
    //! The receiver's speed over ground sent after each fix ("RMC", "VTG"; none without). A
    //! stall's lines carry the speed of its start, as a plotter re-sending the receiver's last
    //! sentences does.
    const char* groundSpeed = nullptr;
    //! The fixes stamped to the whole second ("hhmmss.00"), each second's first taken at its time.
    bool wholeSeconds = false;
    //! From its end on the boat makes for this speed [m/s] at 1.5 m/s² (0: it keeps its own).
    double speedAfter = 0.0;
    //! The decimals of the positions' minutes (4: to 0.0001 minute, 0.19 m north).
    int minuteDecimals = 6;
    //! The fixes sent without a time ("GPGGA,,..."): only the reads tell when.
    bool noStamps = false;
    //! The link holds its lines back and hands them over together, every this many ms (0: each
    //! line read as it is sent).
    int chunkMs = 0;
    //! A multiplexer passes the receiver's fixes on every 2 `fixMs` and between them sends the
    //! last position the receiver had right (before the fault: its last good one) under its own
    //! time, without a speed over ground.
    bool multiplexer = false;
    //! A depth every this many ms, 130 ms into it.
    int depthMs = 250;
    //! The receiver silent from `silenceFromMs` up to `silenceToMs` (none where equal): the
    //! fault may begin in the silence, or right after the first fix that ends it.
    int silenceFromMs = 0, silenceToMs = 0;
};

class LiveReceiverFaultTest : public LiveFeedTest,
                              public ::testing::WithParamInterface<ReceiverFaultCase> {};

//! A GGA sentence of a position `north` and `east` metres from 57°N 11°E, stamped `utcMs`
//! (12:00:00 is 0; none where negative) to the hundredth of a second, its minutes to
//! `decimals` decimals.
std::string GgaAt(double north, double east, int utcMs, int decimals = 6) {
    char time[16] = "";
    if (utcMs >= 0)
        std::snprintf(time, sizeof time, "12%02d%02d.%02d", utcMs / 60000, utcMs / 1000 % 60,
                      utcMs % 1000 / 10);
    char body[112];
    const double cosLat = std::cos(57.0 * 3.14159265358979 / 180.0);
    std::snprintf(body, sizeof body, "GPGGA,%s,57%0*.*f,N,011%0*.*f,E,1,08,0.9,10.0,M,0.0,M,,",
                  time, decimals + 3, decimals, north / kMetresPerMinute, decimals + 3, decimals,
                  east / (kMetresPerMinute * cosLat));
    return synthetic::NmeaSentence(body);
}

//! The receiver's speed over ground `mps` on course `courseDeg`, as an RMC (position and date
//! left empty: the GPS sentence is GGA) or a VTG sentence, stamped `utcMs` (12:00:00 is 0).
std::string GroundSpeedSentence(const char* kind, double mps, double courseDeg, int utcMs) {
    char body[112];
    const double knots = mps * 3600.0 / 1852.0;
    if (std::string(kind) == "VTG") {
        std::snprintf(body, sizeof body, "GPVTG,%05.1f,T,,M,%.2f,N,%.2f,K,A", courseDeg, knots,
                      mps * 3.6);
    } else {
        const int s = utcMs / 1000;
        std::snprintf(body, sizeof body, "GPRMC,12%02d%02d.%02d,A,,,,,%.2f,%05.1f,,,", s / 60,
                      s % 60, utcMs % 1000 / 10, knots, courseDeg);
    }
    return synthetic::NmeaSentence(body);
}

} // namespace

// No depth is ever stored at a position the receiver reported in a glitch or a stall, nor at
// the last fix by a save inside a silence: each one lies where the boat was, or is counted as
// without a fix; and no speed is stored that the boat did not go.
TEST_P(LiveReceiverFaultTest, NoDepthLiesWhereTheReceiverWentWrong) {
    const ReceiverFaultCase& c = GetParam();
    view->m_genSet.m_latency = 0;
    constexpr int kFromMs = 10000, kEndMs = 30000;
    constexpr double kAccel = 1.5; // [m/s²]
    const double endMs = kFromMs + c.lengthMs;
    const double target = c.speedAfter > 0.0 ? c.speedAfter : c.speed;
    const double gatherS = std::fabs(target - c.speed) / kAccel;
    const double gatherSign = target >= c.speed ? 1.0 : -1.0;
    auto speedAt = [&](double ms) {
        const double s = std::max(0.0, (ms - endMs) / 1000.0);
        return s >= gatherS ? target : c.speed + gatherSign * kAccel * s;
    };
    auto north = [&](double ms) {
        const double s = std::max(0.0, (ms - endMs) / 1000.0);
        const double gathering = std::min(s, gatherS);
        return c.speed * std::min(ms, endMs) / 1000.0 + c.speed * gathering +
               gatherSign * kAccel * gathering * gathering / 2.0 + target * (s - gathering);
    };
    int depths = 0;
    double lastGoodNorth = 0.0;
    for (int ms = 0; ms <= kEndMs; ms += 10) {
        // A link that hands its lines over in chunks reads them at the chunk's end.
        const int readMs = c.chunkMs > 0 ? (ms / c.chunkMs + 1) * c.chunkMs : ms;
        const uint32_t tick = kStart + static_cast<uint32_t>(readMs);
        const int utcMs = c.noStamps ? -1 : c.wholeSeconds ? ms / 1000 * 1000 : ms;
        if (ms >= c.silenceFromMs && ms < c.silenceToMs) {
            // The receiver silent.
        } else if (c.multiplexer && ms % c.fixMs == 0 && ms % (2 * c.fixMs) != 0) {
            Read(GgaAt(lastGoodNorth, 0.0, utcMs), tick); // stamped as the receiver's fixes
        } else if (ms % c.fixMs == 0) {
            const bool wrong = ms >= kFromMs && ms < kFromMs + c.lengthMs;
            if (!wrong) lastGoodNorth = north(ms);
            double n = north(ms), e = 0.0;
            if (wrong && c.kind == ReceiverFaultCase::GlitchFixed) {
                n = north(kFromMs);
                e = c.offMetres;
            } else if (wrong && c.kind == ReceiverFaultCase::GlitchMoving) {
                e = c.offMetres;
            } else if (wrong && c.kind == ReceiverFaultCase::Stall) {
                n = north(kFromMs - c.fixMs);
            }
            if (!(wrong && c.kind == ReceiverFaultCase::Silence))
                Read(GgaAt(n, e, utcMs, c.minuteDecimals), tick);
            if (c.groundSpeed && !(wrong && c.kind == ReceiverFaultCase::Silence))
                Read(GroundSpeedSentence(c.groundSpeed, c.speed, 0.0, ms), tick);
        }
        if (ms == kFromMs + 3000 && c.groundSpeed) {
            // The receiver's speed over ground tells the stall at once: no boat at rest.
            QCoreApplication::processEvents();
            EXPECT_NE(view->m_readoutTexts[5], live::SpeedText(0.0, view->m_genSet.m_unitsSpeed));
        }
        if (ms == kFromMs + 1500 && c.flush == 0) {
            QCoreApplication::processEvents();
            ASSERT_TRUE(m_doc.OnSaveDocument(m_dir.file(QStringLiteral("inside.mvd"))));
        } else if (ms == kFromMs + 1500 && c.flush == 1) {
            QCoreApplication::processEvents();
            view->OnStopLog();
            view->OnStopLog(); // logging again
        }
        if (ms % c.depthMs == 130 && ms < kEndMs) Read(DptOf(3.0 + 0.01 * depths++), tick);
        QCoreApplication::processEvents();
    }
    const QString path = m_dir.file(QStringLiteral("fault.mvd"));
    ASSERT_TRUE(m_doc.OnSaveDocument(path));
    const auto saved = SavedByDepth(path);
    const uint64_t counted = view->m_nmeaComSet.m_showNmea.DepthsWithoutFix();
    EXPECT_EQ(saved.size() + counted, static_cast<size_t>(depths));
    // Only the link's first depths, before its first fix, and what the fault left no fix
    // around may be counted: none where the track goes on across it; a stall longer than the
    // gap rule leaves the fix before it and the first after it too far apart for its depths,
    // and so does a silence, up to the fault's end where the fault begins in it.
    const int stallSpanMs = c.fixMs + c.lengthMs;
    const bool pastGapRule =
        c.kind == ReceiverFaultCase::Stall && stallSpanMs >= static_cast<int>(live::kMaxFixGapMs);
    const int silentSpanMs =
        c.silenceToMs > c.silenceFromMs
            ? std::max(c.silenceToMs, kFromMs + c.lengthMs) - c.silenceFromMs + c.fixMs
            : 0;
    EXPECT_LE(counted, 1u + (pastGapRule ? static_cast<size_t>(stallSpanMs / c.depthMs + 1) : 0u) +
                           static_cast<size_t>(silentSpanMs / c.depthMs));
    for (const auto& [index, copies] : saved) {
        ASSERT_EQ(copies.size(), 1u) << index;
        const CBvData& s = copies.front();
        const int sentAt = 130 + c.depthMs * static_cast<int>(index);
        const double east = (s.lon - 11.0) * 60.0 * kMetresPerMinute *
                            std::cos(57.0 * 3.14159265358979 / 180.0);
        if (sentAt < c.fixMs && c.depthMs >= c.fixMs) {
            // Alone in the link's first pair, before anything timed the link's reads: between
            // its fixes.
            EXPECT_GE(MetresNorthOf57(s), north(0) - 1.0) << "depth sent at " << sentAt;
            EXPECT_LE(MetresNorthOf57(s), north(c.fixMs) + 1.0) << "depth sent at " << sentAt;
        } else {
            EXPECT_NEAR(MetresNorthOf57(s), north(sentAt), 1.0) << "depth sent at " << sentAt;
        }
        EXPECT_NEAR(east, 0.0, 1.0) << "depth sent at " << sentAt;
        const double speed = std::hypot(s.velEast, s.velNorth);
        if (speed != 0.0) {
            const double slowest = std::min(speedAt(sentAt - 2500), speedAt(sentAt + 500));
            const double fastest = std::max(speedAt(sentAt - 2500), speedAt(sentAt + 500));
            EXPECT_GE(speed, 0.9 * slowest) << "depth sent at " << sentAt;
            EXPECT_LE(speed, 1.1 * fastest) << "depth sent at " << sentAt;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    , LiveReceiverFaultTest,
    ::testing::Values(
        ReceiverFaultCase{"TenHzGlitch2sFixed150m", 100, ReceiverFaultCase::GlitchFixed, 2000, 150.0, 3.0},
        ReceiverFaultCase{"FiveHzGlitch2sFixed150m", 200, ReceiverFaultCase::GlitchFixed, 2000, 150.0, 3.0},
        ReceiverFaultCase{"OneHzGlitch4sMoving60m", 1000, ReceiverFaultCase::GlitchMoving, 4000, 60.0, 2.0},
        ReceiverFaultCase{"TenHzGlitch3sMoving20m", 100, ReceiverFaultCase::GlitchMoving, 3000, 20.0, 2.0},
        // The multiplexer's re-stamps of the last good fix between the glitch's: the glitch's
        // position sent on says the receiver is there, nothing of where the boat is.
        ReceiverFaultCase{"FiveHzMultiplexedGlitch4sFixed100mSpeedOverGround", 100,
                          ReceiverFaultCase::GlitchFixed, 4000, 100.0, 3.4, -1, "VTG", false, 0.0, 6, false, 0, true},
        // So too between a glitch's fixes moving with the boat, the stamps whole seconds: the
        // re-stamp spends no run, and the glitch stays one while the track's reach grows.
        ReceiverFaultCase{"FiveHzMultiplexedWholeSecondsGlitch4sMoving40m", 100,
                          ReceiverFaultCase::GlitchMoving, 4000, 40.0, 3.0, -1, nullptr, true, 0.0, 6, false, 0, true},
        // Its first fix, a second's first, 10 m off: the steps of the second before, its fixes
        // a period apart, bound the boat at its last fix below the last velocity and all the
        // boat could have gathered since.
        ReceiverFaultCase{"FiveHzMultiplexedWholeSecondsGlitch2sMoving10m", 100,
                          ReceiverFaultCase::GlitchMoving, 2000, 10.0, 2.5, -1, nullptr, true, 0.0, 6, false, 0, true},
        // Fixed near the boat's way: the run it sends on lies still there, though the receiver
        // back on the track lies within what a boat could reach from its first fix.
        ReceiverFaultCase{"FourHzGlitch2sFixed13m", 250, ReceiverFaultCase::GlitchFixed, 2000, 13.0, 3.9},
        ReceiverFaultCase{"OneHzGlitch3sFixed15m", 1000, ReceiverFaultCase::GlitchFixed, 3000, 15.0, 3.0},
        ReceiverFaultCase{"TenHzStall4s", 100, ReceiverFaultCase::Stall, 4000, 0.0, 3.0},
        ReceiverFaultCase{"FiveHzStall4s", 200, ReceiverFaultCase::Stall, 4000, 0.0, 3.0},
        ReceiverFaultCase{"OneHzStall4s", 1000, ReceiverFaultCase::Stall, 4000, 0.0, 3.0},
        // A flush inside a stall the receiver's speed over ground tells at once: its depths
        // wait for the boat's next fix.
        ReceiverFaultCase{"TenHzStall4sSpeedOverGroundSaveAsInIt", 100, ReceiverFaultCase::Stall, 4000, 0.0, 3.0, 0, "RMC"},
        ReceiverFaultCase{"FiveHzStall4sSpeedOverGroundStopLogInIt", 200, ReceiverFaultCase::Stall, 4000, 0.0, 3.0, 1, "VTG"},
        ReceiverFaultCase{"OneHzStall4sSpeedOverGroundSaveAsInIt", 1000, ReceiverFaultCase::Stall, 4000, 0.0, 3.0, 0, "RMC"},
        // The boat gathers speed as the receiver comes back: the fixes after the stall, held
        // until they outlast a glitch, place the depths read meanwhile.
        ReceiverFaultCase{"TenHzStall8sBoatGathersSpeedAfterIt", 100, ReceiverFaultCase::Stall,
                          8000, 0.0, 2.0, -1, nullptr, false, 5.0},
        ReceiverFaultCase{"FiveHzStall8sBoatGathersSpeedAfterIt", 200, ReceiverFaultCase::Stall,
                          8000, 0.0, 2.0, -1, nullptr, false, 5.0},
        // Positions to 0.0001 minute: the held fixes taken along the run store no speed their
        // rounding makes, as no pair does.
        ReceiverFaultCase{"TenHzStall8sBoatGathersSpeedAfterItPositionsToATenThousandthOfAMinute",
                          100, ReceiverFaultCase::Stall, 8000, 0.0, 2.0, -1, nullptr, false, 5.0, 4},
        // The receiver's speed over ground tells the stall, and its lines keep the receiver
        // from a silence past the gap rule: the stall's position sent on is no new fix there.
        ReceiverFaultCase{"OneHzStall8sSpeedOverGroundPastTheGapRule", 1000, ReceiverFaultCase::Stall, 8000, 0.0, 3.0, -1, "RMC"},
        // Nothing tells the stall: the fixes after it are held as a run until it outlasts a
        // glitch, and then taken as the track's. A depth a second, read soon after its fix: its
        // read places it between the run's fixes, as between any pair's.
        ReceiverFaultCase{"OneHzStall8sADepthASecondHeldRunPlacedByItsReads", 1000,
                          ReceiverFaultCase::Stall, 8000, 0.0, 3.0, -1, nullptr, false, 0.0, 6,
                          false, 0, false, 1000},
        ReceiverFaultCase{"FiveHzWholeSecondsStall7sSpeedOverGroundPastTheGapRule", 200, ReceiverFaultCase::Stall, 7000, 0.0, 3.0, -1, "VTG", true},
        // Longer than the gap rule: the speed over ground's stall lines keep the receiver from
        // a silence, and the stall's position sent on is no fix after one.
        ReceiverFaultCase{"FiveHzStall8sSpeedOverGround", 200, ReceiverFaultCase::Stall, 8000, 0.0, 3.0, -1, "RMC"},
        // The fixes after it held until they outlast a glitch, then taken along: a pair a
        // rounding step makes gives its depths no speed there either.
        ReceiverFaultCase{"FiveHzStall8sPositionsToATenThousandthOfAMinute", 200,
                          ReceiverFaultCase::Stall, 8000, 0.0, 3.0, -1, nullptr, false, 0.0, 4},
        // The boat drifting: the stall looks like a rest, and its end like a move off from it
        // (all the drift's way in one pair). Nothing tells the two apart: that pair's depths
        // get no speed.
        ReceiverFaultCase{"OneHzStall4sBoatDrifting", 1000, ReceiverFaultCase::Stall, 4000, 0.0, 0.06},
        ReceiverFaultCase{"FiveHzSilence3sSaveAsInIt", 200, ReceiverFaultCase::Silence, 3000, 0.0, 3.0, 0},
        ReceiverFaultCase{"OneHzSilence3sStopLogInIt", 1000, ReceiverFaultCase::Silence, 3000, 0.0, 3.0, 1},
        ReceiverFaultCase{"OneHzWholeSecondsGlitch4sFixed60m", 1000, ReceiverFaultCase::GlitchFixed, 4000, 60.0, 4.0, -1, nullptr, true},
        ReceiverFaultCase{"TwoHzWholeSecondsGlitch4sMoving37m", 500, ReceiverFaultCase::GlitchMoving, 4000, 37.0, 4.8, -1, nullptr, true},
        ReceiverFaultCase{"FiveHzWholeSecondsGlitch4sMoving40m", 200, ReceiverFaultCase::GlitchMoving, 4000, 40.0, 3.0, -1, nullptr, true},
        // Shorter than a second: its fixes share a time, and no speed of its own bounds the run.
        // Its fixes come a period apart and were read as they came: the run moves at the
        // boat's speed, and the boat's own position after it is the track's.
        ReceiverFaultCase{"FourHzWholeSecondsGlitch800msMoving14m", 250, ReceiverFaultCase::GlitchMoving, 800, 14.0, 3.0, -1, nullptr, true},
        ReceiverFaultCase{"TenHzWholeSecondsStall4s", 100, ReceiverFaultCase::Stall, 4000, 0.0, 3.0, -1, nullptr, true},
        ReceiverFaultCase{"TenHzWholeSecondsStall8s", 100, ReceiverFaultCase::Stall, 8000, 0.0, 2.0, -1, nullptr, true},
        ReceiverFaultCase{"FiveHzWholeSecondsStall5s", 200, ReceiverFaultCase::Stall, 5000, 0.0, 3.0, -1, nullptr, true},
        // No times, the lines handed over a second at a time: the glitch's position sent on
        // in the chunk of its first fix keeps no fix of the track alive.
        ReceiverFaultCase{"FiveHzNoStampsInChunksGlitch2sFixed150m", 200, ReceiverFaultCase::GlitchFixed, 2000, 150.0, 3.0, -1, nullptr, false, 0.0, 6, true, 1000},
        // No times and the lines in chunks: neither the track nor the glitch's run shows a
        // speed of its own. The receiver's speed over ground bounds both: the boat's next fix
        // after the glitch is the receiver back on the track, no step of the run.
        ReceiverFaultCase{"TwoHzNoStampsInChunksSpeedOverGroundGlitch4sMoving58m", 500, ReceiverFaultCase::GlitchMoving, 4000, 58.0, 3.0, -1, "VTG", false, 0.0, 6, true, 1000},
        // A glitch begun in a silence: the first fix after it is the glitch's, and its next
        // ones agree with it. Only a run that outlasts a glitch is the boat's: the start waits
        // with its depths, and the receiver back on the boat starts the track.
        ReceiverFaultCase{"FiveHzGlitch3sMoving60mBegunInASilence", 200, ReceiverFaultCase::GlitchMoving,
                          3000, 60.0, 3.0, -1, nullptr, false, 0.0, 6, false, 0, false, 3000, 11000},
        ReceiverFaultCase{"OneHzGlitch4sFixed80mBegunInASilence", 1000, ReceiverFaultCase::GlitchFixed,
                          4000, 80.0, 3.0, -1, nullptr, false, 0.0, 6, false, 0, false, 3000, 10500},
        // A glitch right after the first fix after a silence: its run, off a start nothing
        // confirmed yet, is no more the boat's than the start until one outlasts a glitch.
        ReceiverFaultCase{"TenHzGlitch4sMoving90mRightAfterASilence", 100, ReceiverFaultCase::GlitchMoving,
                          4000, 90.0, 3.0, -1, nullptr, false, 0.0, 6, false, 0, false, 2000, 9850},
        ReceiverFaultCase{"OneHzGlitch4sFixed80mRightAfterASilence", 1000, ReceiverFaultCase::GlitchFixed,
                          4000, 80.0, 3.0, -1, nullptr, false, 0.0, 6, false, 0, false, 2500, 9000}),
    [](const ::testing::TestParamInfo<ReceiverFaultCase>& info) {
        return std::string(info.param.what);
    });

// A receiver sending a fix every 2 s, the boat still: after a silence its first fix lies a
// kilometre off, then it sends the boat's true position again. That position is the rest the
// boat never left: the depths read from the glitch on lie there, none is lost.
TEST_F(LiveFeedTest, ABoatAtRestAfterAGlitchKeepsItsDepths) {
    view->m_genSet.m_latency = 0;
    constexpr int kSilenceFrom = 11000, kGlitchAt = 16000, kEndMs = 40000;
    int depths = 0, afterGlitch = 0;
    for (int ms = 0; ms <= kEndMs; ms += 10) {
        const uint32_t tick = kStart + static_cast<uint32_t>(ms);
        if (ms % 2000 == 0 && (ms < kSilenceFrom || ms >= kGlitchAt))
            Read(GgaAt(ms == kGlitchAt ? 1000.0 : 0.0, 0.0, ms), tick);
        if (ms % 250 == 130 && ms < kEndMs) {
            Read(DptOf(3.0 + 0.01 * depths++), tick);
            afterGlitch += ms > kGlitchAt;
        }
        QCoreApplication::processEvents();
    }
    const QString path = m_dir.file(QStringLiteral("rest.mvd"));
    ASSERT_TRUE(m_doc.OnSaveDocument(path));
    const auto saved = SavedByDepth(path);
    const uint64_t counted = view->m_nmeaComSet.m_showNmea.DepthsWithoutFix();
    EXPECT_EQ(saved.size() + counted, static_cast<size_t>(depths));
    // At most those of the silence and the glitch's own interval have no fix to place them.
    EXPECT_LE(counted, static_cast<uint64_t>(depths - afterGlitch));
    for (const auto& [index, copies] : saved) {
        ASSERT_EQ(copies.size(), 1u) << index;
        EXPECT_NEAR(MetresNorthOf57(copies.front()), 0.0, 1.0)
            << "depth sent at " << 130 + 250 * static_cast<int>(index);
    }
}

// A boat at rest moves off while its receiver stalls (it sends the rest's position on, no speed
// over ground): the fix that ends the rest lies as far off as a boat moving off from rest gets.
// When it moved off, nothing tells: the latency moves no depth back along the step out of the
// rest. Save As right after that fix stores the depth read since at the fix, not half-way back
// to the rest.
TEST_F(LiveFeedTest, TheLatencyMovesNoDepthBackAlongTheStepOutOfARest) {
    view->m_genSet.m_latency = 500;
    constexpr int kStallFromMs = 10000, kMoveOffMs = 11000, kStallUntilMs = 14000,
                  kSaveAtMs = 14450, kEndMs = 20000;
    // At rest, then gathering 1 m/s² north from kMoveOffMs on.
    auto north = [](double ms) {
        const double s = std::max(0.0, (ms - kMoveOffMs) / 1000.0);
        return 0.5 * s * s;
    };
    for (const bool wholeSeconds : {false, true}) {
        SCOPED_TRACE(wholeSeconds ? "whole seconds" : "sub-second stamps");
        m_doc.m_soundings.RemoveAll();
        view->m_fixTiming.Forget();
        view->m_fixTrack.Forget();
        view->m_samplesAfterValid = 0;
        view->m_liveSoundings.RemoveAll();
        const uint64_t countedBefore = view->m_nmeaComSet.m_showNmea.DepthsWithoutFix();
        const uint32_t base = kStart + (wholeSeconds ? 100000u : 0u);
        int depths = 0;
        for (int ms = 0; ms <= kEndMs; ms += 10) {
            const uint32_t tick = base + static_cast<uint32_t>(ms);
            if (ms % 1000 == 0) {
                const bool stalled = ms >= kStallFromMs && ms < kStallUntilMs;
                const int utcMs = wholeSeconds ? ms / 1000 * 1000 : ms;
                Read(GgaAt(stalled ? north(kStallFromMs - 1000) : north(ms), 0.0, utcMs), tick);
            }
            if (ms % 500 == 400 && ms < kEndMs) Read(DptOf(3.0 + 0.01 * depths++), tick);
            QCoreApplication::processEvents();
            if (ms == kSaveAtMs) {
                ASSERT_TRUE(m_doc.OnSaveDocument(m_dir.file(QStringLiteral("moved-off.mvd"))));
            }
        }
        const QString path = m_dir.file(QStringLiteral("rest-end.mvd"));
        ASSERT_TRUE(m_doc.OnSaveDocument(path));
        const auto saved = SavedByDepth(path);
        const uint64_t counted =
            view->m_nmeaComSet.m_showNmea.DepthsWithoutFix() - countedBefore;
        EXPECT_EQ(saved.size() + counted, static_cast<size_t>(depths));
        for (const auto& [index, copies] : saved) {
            ASSERT_EQ(copies.size(), 1u) << index;
            const int sentAt = 400 + 500 * static_cast<int>(index);
            // The stall's own depths lie between the fixes around them; the others where the
            // boat was, the latency before.
            if (sentAt > kStallFromMs && sentAt < kStallUntilMs) continue;
            EXPECT_NEAR(MetresNorthOf57(copies.front()), north(sentAt - 500), 1.0)
                << "depth sent at " << sentAt;
        }
    }
}

// A boat creeping at anchor moves off east as its receiver stalls (it sends the last position on,
// no speed over ground, a rest by its lines), and comes back a move no boat makes from rest
// after the rest's last line: held as a run until it outlasts a glitch, then the boat's. When the
// boat left the rest is unknown (the stall's depths are counted or lie on its way), but from the
// rest's last line to the run's first fix it went from the one to the other whenever it left:
// the depths read between the two lie between them, stored, not counted.
TEST_F(LiveFeedTest, TheDepthsAfterARestsLastLineLieBetweenItAndTheRunThatEndedIt) {
    view->m_genSet.m_latency = 0;
    constexpr int kMoveOffMs = 19500, kStallFromMs = 20000, kStallUntilMs = 24000,
                  kEndMs = 32000;
    constexpr double kCreepMps = 0.2, kGatherMps2 = 1.6, kTopMps = 2.0;
    // Creeping north, then gathering east from kMoveOffMs on.
    auto north = [&](double ms) { return kCreepMps * std::min<double>(ms, kMoveOffMs) / 1000.0; };
    auto east = [&](double ms) {
        const double s = std::max(0.0, (ms - kMoveOffMs) / 1000.0);
        const double gathering = kTopMps / kGatherMps2;
        return s < gathering ? 0.5 * kGatherMps2 * s * s
                             : 0.5 * kTopMps * gathering + kTopMps * (s - gathering);
    };
    const uint64_t countedBefore = view->m_nmeaComSet.m_showNmea.DepthsWithoutFix();
    int depths = 0;
    for (int ms = 0; ms <= kEndMs; ms += 10) {
        const uint32_t tick = kStart + static_cast<uint32_t>(ms);
        if (ms % 1000 == 0) {
            const int at = ms >= kStallFromMs && ms < kStallUntilMs ? kStallFromMs - 1000 : ms;
            Read(GgaAt(north(at), east(at), ms), tick);
        }
        if (ms % 500 == 250 && ms < kEndMs) Read(DptOf(3.0 + 0.01 * depths++), tick);
        QCoreApplication::processEvents();
    }
    const QString path = m_dir.file(QStringLiteral("moved-off-in-a-stall.mvd"));
    ASSERT_TRUE(m_doc.OnSaveDocument(path));
    const auto saved = SavedByDepth(path);
    const uint64_t counted = view->m_nmeaComSet.m_showNmea.DepthsWithoutFix() - countedBefore;
    EXPECT_EQ(saved.size() + counted + view->m_liveSoundings.GetSize(),
              static_cast<size_t>(depths));
    for (const auto& [index, copies] : saved) EXPECT_EQ(copies.size(), 1u) << index;
    // From the rest's position to the first fix after the stall, metres east along it.
    const double restNorth = north(kStallFromMs - 1000), endEast = east(kStallUntilMs);
    for (int sentAt = kStallUntilMs - 1000 + 250; sentAt < kStallUntilMs; sentAt += 500) {
        const auto it = saved.find((sentAt - 250) / 500);
        ASSERT_NE(it, saved.end()) << "depth sent at " << sentAt << " counted";
        const CBvData& s = it->second.front();
        const double e = (s.lon - 11.0) * 60.0 * kMetresPerMinute *
                         std::cos(57.0 * 3.14159265358979 / 180.0);
        EXPECT_NEAR(MetresNorthOf57(s), restNorth, 0.5) << "depth sent at " << sentAt;
        EXPECT_GE(e, -0.5) << "depth sent at " << sentAt;
        EXPECT_LE(e, endEast + 0.5) << "depth sent at " << sentAt;
    }
}

// A boat at rest, its receiver sending the position on; a burst hands over the rest's last line,
// a depth, a position 40 m off (refused) and another depth under one read, and the receiver falls
// silent past the gap rule. The depths read while it still sent the rest's position lie there;
// those read after its last line in the stream, in the same burst, were not: no fix places them.
TEST_F(LiveFeedTest, ABurstsOrderTellsTheDepthsReadAfterARestsLastLine) {
    view->m_genSet.m_latency = 0;
    constexpr int kBurstFromMs = 10000, kBurstReadMs = 10800, kSilentUntilMs = 18000,
                  kEndMs = 24000;
    const uint64_t countedBefore = view->m_nmeaComSet.m_showNmea.DepthsWithoutFix();
    std::vector<std::string> held;
    int depths = 0;
    for (int ms = 0; ms <= kEndMs; ms += 10) {
        std::vector<std::string> lines;
        if (ms % 1000 == 0 && (ms <= kBurstFromMs || ms >= kSilentUntilMs))
            lines.push_back(GgaAt(0.0, 0.0, ms));
        if (ms == kBurstFromMs + 500) lines.push_back(GgaAt(40.0, 0.0, ms));
        if (ms % 500 == 250 && ms < kEndMs) lines.push_back(DptOf(3.0 + 0.01 * depths++));
        for (std::string& line : lines) {
            if (ms >= kBurstFromMs && ms < kBurstReadMs)
                held.push_back(std::move(line));
            else
                Read(line, kStart + static_cast<uint32_t>(ms));
        }
        if (ms == kBurstReadMs)
            for (const std::string& line : held) Read(line, kStart + static_cast<uint32_t>(ms));
        QCoreApplication::processEvents();
    }
    const QString path = m_dir.file(QStringLiteral("rest-burst.mvd"));
    ASSERT_TRUE(m_doc.OnSaveDocument(path));
    const auto saved = SavedByDepth(path);
    const uint64_t counted = view->m_nmeaComSet.m_showNmea.DepthsWithoutFix() - countedBefore;
    EXPECT_EQ(saved.size() + counted + view->m_liveSoundings.GetSize(),
              static_cast<size_t>(depths));
    for (int sentAt = kBurstFromMs - 750; sentAt < kBurstReadMs; sentAt += 500) {
        const auto it = saved.find((sentAt - 250) / 500);
        if (sentAt < kBurstFromMs) {
            ASSERT_NE(it, saved.end()) << "depth sent at " << sentAt;
            EXPECT_NEAR(MetresNorthOf57(it->second.front()), 0.0, 0.5) << "depth sent at " << sentAt;
        } else {
            EXPECT_EQ(it, saved.end()) << "depth sent at " << sentAt << " stored at "
                                       << MetresNorthOf57(it->second.front()) << " m";
        }
    }
}

// A receiver sending a fix every 2 s with sub-second stamps and its speed over ground beside each
// (RMC), the boat going north and slowing hard: the pair's velocity is its mean, the speed at the
// pair's middle, and no pair before it tells how the boat slowed. Stop Log before the next fix
// places the depth read since along the way at the speed the receiver said at the last fix, not
// at the mean: the depth lies where the boat was, not past where it stopped.
TEST_F(LiveFeedTest, AFlushPlacesTheDepthsAtTheSpeedOverGroundSentBesideTheLastFix) {
    view->m_genSet.m_latency = 0;
    // 4 m/s north from the link's first fix (its track outlasting a glitch), slowing at
    // 1.5 m/s² from the fix at 6 s: 1 m/s at the next, at rest 2.67 s on.
    constexpr double kFromMps = 4.0, kSlowingMps2 = 1.5;
    constexpr int kSlowingFromMs = 6000;
    auto speed = [&](double ms) {
        return std::clamp(kFromMps - kSlowingMps2 * (ms - kSlowingFromMs) / 1000.0, 0.0, kFromMps);
    };
    auto north = [&](double ms) {
        const double s = std::min((ms - kSlowingFromMs) / 1000.0, kFromMps / kSlowingMps2);
        return kFromMps * kSlowingFromMs / 1000.0 +
               (s < 0.0 ? kFromMps * s : kFromMps * s - kSlowingMps2 * s * s / 2.0);
    };
    for (const int fixMs : {0, 2000, 4000, 6000, 8000}) {
        // Stamped a tenth past the second: times with a fraction time every pair.
        Read(GgaNorthOf(north(fixMs), fixMs + 100), kStart + static_cast<uint32_t>(fixMs));
        Read(GroundSpeedSentence("RMC", speed(fixMs), 0.0, fixMs + 100),
             kStart + static_cast<uint32_t>(fixMs) + 5);
        QCoreApplication::processEvents();
    }
    constexpr int kDepthMs = 8900;
    Read(DptOf(3.0), kStart + kDepthMs);
    QCoreApplication::processEvents();
    view->OnStopLog();
    const QString path = m_dir.file(QStringLiteral("slowing.mvd"));
    ASSERT_TRUE(m_doc.OnSaveDocument(path));
    const auto saved = SavedByDepth(path);
    ASSERT_EQ(saved.size(), 1u);
    ASSERT_EQ(saved.at(0).size(), 1u);
    EXPECT_NEAR(MetresNorthOf57(saved.at(0).front()), north(kDepthMs), 1.0);
}

// One fix a second stamped with fractions, no speed over ground, the boat going north at a steady
// 4 m/s up to the last fix and slowing hard right after it: no pair showed the slowing. Stop Log
// before the next fix places the depths read since along the way no further than the boat went
// had it slowed as hard as a boat can: between the last fix and where the boat was, never past.
TEST_F(LiveFeedTest, AFlushPlacesNoDepthPastWhereABoatSlowingSinceTheLastPairWas) {
    view->m_genSet.m_latency = 0;
    constexpr double kFromMps = 4.0;
    constexpr int kLastFixMs = 8000;
    for (const double slowingMps2 : {1.5, 2.5}) {
        SCOPED_TRACE(slowingMps2);
        m_doc.m_soundings.RemoveAll();
        view->m_fixTiming.Forget();
        view->m_samplesAfterValid = 0;
        const uint32_t base = kStart + (slowingMps2 > 2.0 ? 100000u : 0u);
        auto north = [&](double ms) {
            const double s = std::clamp((ms - kLastFixMs) / 1000.0, 0.0, kFromMps / slowingMps2);
            return kFromMps * std::min(ms, static_cast<double>(kLastFixMs)) / 1000.0 +
                   kFromMps * s - slowingMps2 * s * s / 2.0;
        };
        for (int fixMs = 0; fixMs <= kLastFixMs; fixMs += 1000) {
            Read(GgaNorthOf(north(fixMs), fixMs + 100), base + static_cast<uint32_t>(fixMs));
            QCoreApplication::processEvents();
        }
        const int depthsMs[] = {8400, 8900};
        for (size_t k = 0; k < std::size(depthsMs); ++k) {
            Read(DptOf(3.0 + 0.01 * static_cast<double>(k)),
                 base + static_cast<uint32_t>(depthsMs[k]));
            QCoreApplication::processEvents();
        }
        view->OnStopLog();
        const QString path = m_dir.file(QStringLiteral("slowing-after.mvd"));
        ASSERT_TRUE(m_doc.OnSaveDocument(path));
        view->OnStopLog(); // logging again
        const auto saved = SavedByDepth(path);
        ASSERT_EQ(saved.size(), std::size(depthsMs));
        for (const auto& [index, copies] : saved) {
            ASSERT_EQ(copies.size(), 1u) << index;
            const double at = MetresNorthOf57(copies.front());
            const int sentAt = depthsMs[static_cast<size_t>(index)];
            EXPECT_GE(at, north(kLastFixMs) - 0.01) << sentAt;
            EXPECT_LE(at, north(sentAt) + 0.01) << sentAt;
        }
    }
}

// Positions to 0.0001 minute (0.19 m north, 0.10 m east) at 5 Hz: a pair's way is a few such
// steps, and one step makes its speed up to 1 m/s off. A boat going 3.00 m/s north-east stores
// the receiver's speed over ground (RMC beside each GGA) or none; at anchor, the receiver
// wandering 2 m about it, at most what an anchored boat drifts.
TEST_F(LiveFeedTest, PositionsToATenThousandthOfAMinuteStoreTheSpeedOverGroundOrNone) {
    view->m_genSet.m_latency = 0;
    constexpr int kStopMs = 15000, kEndMs = 45000;
    const double cosLat = std::cos(57.0 * 3.14159265358979 / 180.0);
    // Going 3 m/s, slowing at 1 m/s^2 from kStopMs on, then at anchor.
    auto way = [](int ms) {
        const double t = std::min(ms, kStopMs + 3000) / 1000.0, stop = kStopMs / 1000.0;
        return t <= stop ? 3.0 * t : 3.0 * stop + 3.0 * (t - stop) - 0.5 * (t - stop) * (t - stop);
    };
    auto speed = [](int ms) { return std::clamp(3.0 - (ms - kStopMs) / 1000.0, 0.0, 3.0); };
    for (const bool rmc : {false, true}) {
        SCOPED_TRACE(rmc ? "with RMC" : "GGA alone");
        m_doc.m_soundings.RemoveAll();
        view->m_fixTiming.Forget();
        view->m_samplesAfterValid = 0;
        const uint32_t base = kStart + (rmc ? 100000u : 0u);
        int depths = 0;
        for (int ms = 0; ms <= kEndMs; ms += 10) {
            const uint32_t tick = base + static_cast<uint32_t>(ms);
            if (ms % 200 == 0) {
                // The receiver wanders 2 m about the anchor in a slow circle (0.06 m/s).
                const double a = ms > kStopMs + 3000 ? (ms - kStopMs - 3000) / 32000.0 : 0.0;
                const double north = way(ms) / std::sqrt(2.0) + 2.0 * std::sin(a),
                             east = way(ms) / std::sqrt(2.0) + 2.0 * (1.0 - std::cos(a));
                const int s = ms / 1000;
                char body[112];
                std::snprintf(body, sizeof body,
                              "GPGGA,12%02d%02d.%02d,57%07.4f,N,011%07.4f,E,1,08,0.9,10.0,M,0.0,M,,",
                              s / 60, s % 60, ms % 1000 / 10, north / kMetresPerMinute,
                              east / (kMetresPerMinute * cosLat));
                Read(synthetic::NmeaSentence(body), tick);
                if (rmc) Read(GroundSpeedSentence("RMC", speed(ms), 45.0, ms), tick);
            }
            if (ms % 250 == 130 && ms < kEndMs) Read(DptOf(3.0 + 0.01 * depths++), tick);
            QCoreApplication::processEvents();
        }
        const QString path = m_dir.file(QStringLiteral("rounded.mvd"));
        ASSERT_TRUE(m_doc.OnSaveDocument(path));
        const auto saved = SavedByDepth(path);
        EXPECT_GE(saved.size(), static_cast<size_t>(depths - 1));
        int withSpeed = 0;
        for (const auto& [index, copies] : saved) {
            ASSERT_EQ(copies.size(), 1u) << index;
            const int sentAt = 130 + 250 * static_cast<int>(index);
            const double stored = std::hypot(copies.front().velEast, copies.front().velNorth);
            if (sentAt > 2000 && sentAt < kStopMs) {
                // Going 3.00 m/s: its speed within 10 %, or none.
                if (stored != 0.0) {
                    EXPECT_NEAR(stored, 3.0, 0.3) << "depth sent at " << sentAt;
                }
                withSpeed += stored != 0.0;
            } else if (sentAt > kStopMs + 3000) {
                EXPECT_LE(stored, 0.1) << "depth sent at " << sentAt; // at most a drift's
            }
        }
        // The receiver's own speed is stored where it sends it.
        if (rmc) {
            EXPECT_GT(withSpeed, 40);
        }
    }
}

// Positions to 0.0001 minute at 5 Hz, the boat going 3 m/s north-east, `Latency=500`: each
// pair's speed is a few rounding steps' own, no speed to store. After a silence the track
// starts anew, and the latency moves the depths read right after its first fix back past it:
// along the pair's velocity all the same (off by no more than a rounding step over the pair's
// time), not left at that fix a boat's half second of way ahead of where they were measured.
TEST_F(LiveFeedTest, RoundedPositionsMoveADepthBackPastATrackStartAlongThePairsVelocity) {
    view->m_genSet.m_latency = 500;
    constexpr int kSilenceFrom = 5000, kSilenceUntil = 11000, kEndMs = 16000;
    const double cosLat = std::cos(57.0 * 3.14159265358979 / 180.0);
    auto way = [](double ms) { return 3.0 * ms / 1000.0 / std::sqrt(2.0); }; // north and east
    int depths = 0;
    for (int ms = 0; ms <= kEndMs; ms += 10) {
        const uint32_t tick = kStart + static_cast<uint32_t>(ms);
        if (ms % 200 == 0 && (ms < kSilenceFrom || ms >= kSilenceUntil)) {
            const int s = ms / 1000;
            char body[112];
            std::snprintf(body, sizeof body,
                          "GPGGA,12%02d%02d.%02d,57%07.4f,N,011%07.4f,E,1,08,0.9,10.0,M,0.0,M,,",
                          s / 60, s % 60, ms % 1000 / 10, way(ms) / kMetresPerMinute,
                          way(ms) / (kMetresPerMinute * cosLat));
            Read(synthetic::NmeaSentence(body), tick);
        }
        if (ms % 250 == 130 && ms < kEndMs) Read(DptOf(3.0 + 0.01 * depths++), tick);
        QCoreApplication::processEvents();
    }
    const QString path = m_dir.file(QStringLiteral("rounded-start.mvd"));
    ASSERT_TRUE(m_doc.OnSaveDocument(path));
    const auto saved = SavedByDepth(path);
    int afterStart = 0;
    for (const auto& [index, copies] : saved) {
        ASSERT_EQ(copies.size(), 1u) << index;
        const CBvData& b = copies.front();
        const int sentAt = 130 + 250 * static_cast<int>(index);
        if (sentAt < kSilenceUntil || sentAt > kSilenceUntil + 1000) continue;
        ++afterStart;
        const double east = (b.lon - 11.0) * 60.0 * kMetresPerMinute * cosLat;
        EXPECT_NEAR(MetresNorthOf57(b), way(sentAt - 500), 0.7) << "depth sent at " << sentAt;
        EXPECT_NEAR(east, way(sentAt - 500), 0.7) << "depth sent at " << sentAt;
        EXPECT_EQ(std::hypot(b.velEast, b.velNorth), 0.0f) << "depth sent at " << sentAt;
    }
    EXPECT_EQ(afterStart, 4);
}

namespace {

//! How a GPS stamps its fixes and how the line hands them over: a fix every 200 ms and a depth at
//! 500 and 900 ms of every second, the boat running north-east at 3 m/s, `Latency=200` unless
//! the case sets another.
struct DeliveryCase {
    const char* what;
    bool wholeSeconds;      //!< the fixes are stamped to the whole second ("hhmmss.00")
    int burstsFromMs;       //!< from here on each second's sentences arrive at its end, 3 ms apart
    int backlogUntilMs;     //!< the sentences before this arrive at once then (0: none)
    int repeatAtMs;         //!< the fix of this time comes again 100 ms later, after a depth
    bool repeatPair;        //!< and the fix before it with it
    int clockStepAtMs;      //!< from this fix on the stamps run 3 s ahead
    int coarseUntilMs;      //!< a receiver stamping whole seconds runs until here, then Connect
    int repeatLateMs = 100; //!< how long after its original the repeated fix comes
    int burstOffsetMs = 0;  //!< the bursts' seconds start this far into each second
    bool randomBursts = false; //!< bursts of 0.3 to 1.7 s whose boundaries fall anywhere
    int loseFixEveryMs = 0;    //!< the fix of every such time arrives spoiled (a checksum error)
    bool unstamped = false;    //!< the fixes carry no UTC time
    int stallFromMs = -1;      //!< from here the receiver sends its last fix again once a second
    int stallUntilMs = -1;     //!< until here, then new fixes again
    bool depthAlone = false;   //!< "$SDDPT,7.01*hh": the depth without its offset field
    int fixMs = 200;           //!< a fix this often
    int depthsPerSecond = 2;   //!< 2: at 500 and 900 ms of every second; 5: at 100, 300, ...; 1: at 700
    //! Nothing times the fixes: the soundings are stored without a speed rather than a wrong one.
    bool speedAbsent = false;
    int clockStepMs = 3000;   //!< how far the stamps step at clockStepAtMs
    int burstMs = 1000;       //!< how long each burst holds the lines back
    int jitterMs = 0;         //!< steady reads come up to this late, at random
    bool frozenClock = false; //!< every fix carries the link's first time
    int latencyMs = 200;      //!< the sounder's Latency [ms]
    //! From here until noFixUntilMs the receiver has no position: its sentences carry their
    //! times and no fix.
    int noFixFromMs = -1;
    int noFixUntilMs = -1;
    int depthPairMs = -1; //!< >= 0: two depths a second, at this ms of it and 200 ms after
};

//! A case of the table above from its name and what it changes of a steady 5 Hz receiver.
template <typename Change>
DeliveryCase Delivery(const char* what, Change change) {
    DeliveryCase c{what, false, -1, 0, -1, false, -1, 0};
    change(c);
    return c;
}

class LiveDeliveryTest : public LiveFeedTest, public ::testing::WithParamInterface<DeliveryCase> {
protected:
    void SetUp() override {
        LiveFeedTest::SetUp();
        ASSERT_EQ(openpty(&m_master, &m_slave, nullptr, nullptr, nullptr), 0);
        char name[64];
        ASSERT_EQ(ttyname_r(m_slave, name, sizeof name), 0);
        CNMEAComSet& link = view->m_nmeaComSet;
        link.m_comMode = 0;
        link.m_portA = QString::fromLatin1(name);
    }
    void TearDown() override {
        view->m_nmeaComSet.OpenPorts(false);
        LiveFeedTest::TearDown();
        close(m_slave);
        close(m_master);
    }
    int m_master = -1, m_slave = -1;
};

constexpr double kDeliverySpeed = 3.0; // m/s, north-east
const double kDeliveryCosLat = std::cos(57.0 * 3.14159265358979 / 180.0);

//! Metres north and east of the start `ms` after the first fix.
double DeliveryNorth(double ms) {
    return kDeliverySpeed * ms / 1000.0 * std::sqrt(0.5);
}

} // namespace

TEST_P(LiveDeliveryTest, EveryStoredSpeedIsTheBoatsAndEverySoundingLiesWhereTheBoatWas) {
    const DeliveryCase& c = GetParam();
    view->m_genSet.m_latency = c.latencyMs;
    constexpr int kEndMs = 60000;
    struct Line {
        int at; //!< when it is sent [ms after the first fix]
        std::string bytes;
    };
    std::vector<Line> script;
    std::vector<int> depthSentAt;
    auto fixAt = [&](int ms) {
        const bool whole = c.wholeSeconds || ms < c.coarseUntilMs || c.unstamped;
        const int stamp =
            c.frozenClock
                ? 0
                : ms + (c.clockStepAtMs >= 0 && ms >= c.clockStepAtMs ? c.clockStepMs : 0);
        const int s = stamp / 1000;
        char time[16];
        std::snprintf(time, sizeof time, "12%02d%02d.%02d", s / 60, s % 60,
                      whole ? 0 : stamp % 1000 / 10);
        const double minutes = DeliveryNorth(ms) / kMetresPerMinute;
        const double eastMinutes = DeliveryNorth(ms) / (kMetresPerMinute * kDeliveryCosLat);
        char body[112];
        if (ms >= c.noFixFromMs && ms < c.noFixUntilMs)
            std::snprintf(body, sizeof body, "GPGGA,%s,,,,,0,00,99.9,,M,,M,,", time);
        else
            std::snprintf(body, sizeof body,
                          "GPGGA,%s,57%09.6f,N,011%09.6f,E,1,08,0.9,10.0,M,0.0,M,,",
                          c.unstamped ? "" : time, minutes, eastMinutes);
        std::string sentence = synthetic::NmeaSentence(body);
        if (c.loseFixEveryMs > 0 && ms > 0 && ms % c.loseFixEveryMs == 0)
            sentence[sentence.find('*') + 1] ^= 1; // the checksum no longer fits
        return sentence;
    };
    int lastFixMs = 0;
    for (int ms = 0; ms <= kEndMs; ms += 100) {
        const bool stalled = ms >= c.stallFromMs && ms < c.stallUntilMs;
        if (ms % c.fixMs == 0 && !stalled) {
            script.push_back({ms, fixAt(ms)});
            lastFixMs = ms;
        } else if (stalled && ms % 1000 == 0) {
            script.push_back({ms, fixAt(lastFixMs)}); // its last epoch again: no position
        }
        const bool depthNow =
            c.depthPairMs >= 0       ? ms % 1000 == c.depthPairMs || ms % 1000 == c.depthPairMs + 200
            : c.depthsPerSecond == 5 ? ms % 200 == 100
            : c.depthsPerSecond == 1 ? ms % 1000 == 700
                                     : ms % 1000 == 500 || ms % 1000 == 900;
        if (depthNow && ms < kEndMs) {
            char body[32];
            std::snprintf(body, sizeof body, c.depthAlone ? "SDDPT,%.2f" : "SDDPT,%.2f,0.0",
                          3.0 + 0.01 * depthSentAt.size());
            depthSentAt.push_back(ms);
            script.push_back({ms, synthetic::NmeaSentence(body)});
        }
        if (c.repeatAtMs >= 0 && ms == c.repeatAtMs + c.repeatLateMs)
            script.push_back({ms, (c.repeatPair ? fixAt(c.repeatAtMs - 200) : std::string()) +
                                      fixAt(c.repeatAtMs)});
    }
    // Where each burst ends: a second from its offset on, or at random.
    std::vector<int> burstEnds;
    for (int end = c.burstOffsetMs; end <= kEndMs + 2000;) {
        end += c.randomBursts ? 300 + static_cast<int>(Next() % 1400) : c.burstMs;
        burstEnds.push_back(end);
    }
    auto burstEndAfter = [&](int at) {
        return *std::upper_bound(burstEnds.begin(), burstEnds.end(), at);
    };

    auto connect = [&] {
        view->OnConnect();
        ASSERT_TRUE(view->m_nmeaComSet.m_connected);
    };
    if (c.coarseUntilMs > 0) connect();
    size_t next = 0;
    while (next < script.size()) {
        const int at = script[next].at;
        if (c.coarseUntilMs > 0 && at >= c.coarseUntilMs && script[next - 1].at < c.coarseUntilMs) {
            view->OnConnect(); // the coarse receiver's link closes
            connect();         // and this one's opens
        }
        if (at < c.backlogUntilMs) {
            // Read within milliseconds of each other, handled after the last.
            uint32_t tick = kStart + static_cast<uint32_t>(c.backlogUntilMs);
            for (; next < script.size() && script[next].at < c.backlogUntilMs; ++next)
                Read(script[next].bytes, tick++);
        } else if (c.burstsFromMs >= 0 && at >= c.burstsFromMs) {
            const int end = burstEndAfter(at);
            uint32_t tick = kStart + static_cast<uint32_t>(end);
            for (; next < script.size() && script[next].at < end; ++next, tick += 3)
                Read(script[next].bytes, tick);
        } else {
            const int jitter = c.jitterMs > 0 ? 4 + static_cast<int>(Next() % (c.jitterMs - 3)) : 0;
            Read(script[next].bytes, kStart + static_cast<uint32_t>(at + jitter));
            ++next;
        }
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();

    const QString path = m_dir.file(QStringLiteral("delivery.mvd"));
    ASSERT_TRUE(m_doc.OnSaveDocument(path));
    CBvDataHeader header;
    CBvDataArray saved;
    ASSERT_EQ(ReadChartDataFile(path, header, saved), ChartFileRead::kRead);
    std::map<long, int> perDepth;
    for (int i = 0; i < saved.GetSize(); ++i) {
        const CBvData& s = saved[i];
        const long index = std::lround((s.depth - 3.0) * 100.0);
        ASSERT_GE(index, 0) << "sounding " << i;
        ASSERT_LT(index, static_cast<long>(depthSentAt.size())) << "sounding " << i;
        ++perDepth[index];
        // A link's first seconds may not yet time its fixes, nor the seconds after a lost fix:
        // no speed rather than a wrong one.
        const int sentAt = depthSentAt[index];
        const bool linkStarting =
            sentAt < 3000 ||
            (c.coarseUntilMs > 0 && sentAt >= c.coarseUntilMs - 200 && sentAt < c.coarseUntilMs + 3000);
        const bool afterLostFix = c.loseFixEveryMs > 0 && sentAt >= c.loseFixEveryMs &&
                                  sentAt % c.loseFixEveryMs < 3000;
        if (c.speedAbsent) {
            EXPECT_EQ(std::hypot(s.velEast, s.velNorth), 0.0)
                << "sounding " << i << " sent at " << depthSentAt[index];
        } else if (!((linkStarting || afterLostFix) && s.velEast == 0.0f && s.velNorth == 0.0f)) {
            EXPECT_NEAR(std::hypot(s.velEast, s.velNorth), kDeliverySpeed, 0.1 * kDeliverySpeed)
                << "sounding " << i << " sent at " << depthSentAt[index];
        }
        // Where the boat was when the sounder measured: the latency before the depth was sent.
        // In a link's first seconds nothing may yet show how far apart its fixes lie: then
        // between the fixes around it, the latency not taken off.
        const double truth = DeliveryNorth(depthSentAt[index] - c.latencyMs);
        const double north = (s.lat - 57.0) * 60.0 * kMetresPerMinute;
        const double east = (s.lon - 11.0) * 60.0 * kMetresPerMinute * kDeliveryCosLat;
        const double tolerance =
            linkStarting ? std::max(1.0, kDeliverySpeed * c.latencyMs / 1000.0 + 0.1) : 1.0;
        EXPECT_LT(std::hypot(north - truth, east - truth), tolerance)
            << "sounding " << i << " sent at " << depthSentAt[index];
    }
    // Each depth once; only those of a link's first seconds, before anything can time its fixes,
    // and the one read just before Connect may be missing.
    for (size_t i = 0; i < depthSentAt.size(); ++i) {
        const int at = depthSentAt[i];
        const bool linkStarting =
            at < 3000 ||
            (c.coarseUntilMs > 0 && at >= c.coarseUntilMs - 200 && at < c.coarseUntilMs + 3000);
        if (!linkStarting)
            EXPECT_EQ(perDepth[static_cast<long>(i)], 1) << "depth sent at " << depthSentAt[i];
        else
            EXPECT_LE(perDepth[static_cast<long>(i)], 1) << "depth sent at " << depthSentAt[i];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Deliveries, LiveDeliveryTest,
    ::testing::Values(
        DeliveryCase{"SubSecondSteady", false, -1, 0, -1, false, -1, 0},
        DeliveryCase{"SubSecondBursts", false, 0, 0, -1, false, -1, 0},
        DeliveryCase{"SubSecondBacklog", false, -1, 30000, -1, false, -1, 0},
        DeliveryCase{"WholeSecondSteady", true, -1, 0, -1, false, -1, 0},
        DeliveryCase{"WholeSecondBursts", true, 0, 0, -1, false, -1, 0},
        DeliveryCase{"WholeSecondBacklog", true, -1, 30000, -1, false, -1, 0},
        DeliveryCase{"RepeatedFixThenBursts", false, 10000, 0, 4800, false, -1, 0},
        DeliveryCase{"RepeatedPairThenBursts", false, 10000, 0, 5800, true, -1, 0},
        DeliveryCase{"ConnectAfterCoarseReceiver", false, 10000, 0, -1, false, -1, 10000},
        DeliveryCase{"ClockStep", false, -1, 0, -1, false, 20600, 0},
        // A sounder sending 700 ms after each fix, learnt while the line kept time; then each
        // second's lines come at its end, the depth right after its fix.
        Delivery("OneASecondSounderBehindItsFixThenBursts",
                 [](DeliveryCase& c) {
                     c.wholeSeconds = true;
                     c.fixMs = 1000;
                     c.depthsPerSecond = 1;
                     c.burstsFromMs = 15000;
                 }),
        // Everything in bursts, and the receiver without a position for 5 s: the times of its
        // sentences without a fix tell when the depths read between them were sent.
        Delivery("PositionLostForSecondsItsTimesSentOnInBursts",
                 [](DeliveryCase& c) {
                     c.burstsFromMs = 0;
                     c.noFixFromMs = 20100;
                     c.noFixUntilMs = 25000;
                     c.depthPairMs = 100;
                 }),
        Delivery("FixRepeatedASecondLate",
                 [](DeliveryCase& c) {
                     c.repeatAtMs = 4800;
                     c.repeatLateMs = 1000;
                 }),
        Delivery("FixRepeatedLateInBursts",
                 [](DeliveryCase& c) {
                     c.repeatAtMs = 14800;
                     c.repeatLateMs = 2600; // after the fix of its moment, before a depth
                     c.burstsFromMs = 10000;
                 }),
        Delivery("FixRepeatedThreeSecondsLate",
                 [](DeliveryCase& c) {
                     c.repeatAtMs = 30800;
                     c.repeatLateMs = 3000;
                 }),
        Delivery("ReceiverRepeatsItsLastEpochWithoutAPosition",
                 [](DeliveryCase& c) {
                     c.stallFromMs = 20100;
                     c.stallUntilMs = 24100;
                 }),
        Delivery("BurstBoundaryBeforeEveryDepth",
                 [](DeliveryCase& c) {
                     c.burstsFromMs = 0;
                     c.burstOffsetMs = 450;
                 }),
        Delivery("BurstBoundariesAtRandom",
                 [](DeliveryCase& c) {
                     c.burstsFromMs = 0;
                     c.randomBursts = true;
                 }),
        Delivery("WholeSecondsLostFirstFixOfASecond",
                 [](DeliveryCase& c) {
                     c.wholeSeconds = true;
                     c.loseFixEveryMs = 7000;
                 }),
        Delivery("WholeSecondsLostFixInBursts",
                 [](DeliveryCase& c) {
                     c.wholeSeconds = true;
                     c.burstsFromMs = 0;
                     c.loseFixEveryMs = 7000;
                 }),
        Delivery("UnstampedFixesInBursts",
                 [](DeliveryCase& c) {
                     c.unstamped = true;
                     c.burstsFromMs = 0;
                     c.speedAbsent = true;
                 }),
        Delivery("UnstampedFixesSteady", [](DeliveryCase& c) { c.unstamped = true; }),
        Delivery("FiveDepthsASecondBetweenFixesOnceASecondInBursts",
                 [](DeliveryCase& c) {
                     c.fixMs = 1000;
                     c.depthsPerSecond = 5;
                     c.burstsFromMs = 0;
                 }),
        Delivery("BurstsOfAQuarterSecond",
                 [](DeliveryCase& c) {
                     c.burstsFromMs = 0;
                     c.burstMs = 250;
                 }),
        Delivery("WholeSecondsSteadyWithJitter",
                 [](DeliveryCase& c) {
                     c.wholeSeconds = true;
                     c.jitterMs = 85;
                 }),
        Delivery("FrozenClockInBursts",
                 [](DeliveryCase& c) {
                     c.frozenClock = true;
                     c.burstsFromMs = 0;
                     c.speedAbsent = true;
                 }),
        Delivery("TenFixesASecond", [](DeliveryCase& c) { c.fixMs = 100; }),
        Delivery("TenFixesASecondInBursts",
                 [](DeliveryCase& c) {
                     c.fixMs = 100;
                     c.burstsFromMs = 0;
                 }),
        Delivery("ClockStepBack",
                 [](DeliveryCase& c) {
                     c.clockStepAtMs = 20600;
                     c.clockStepMs = -1000;
                 }),
        Delivery("WholeSecondsBurstBoundariesAtRandom",
                 [](DeliveryCase& c) {
                     c.wholeSeconds = true;
                     c.burstsFromMs = 0;
                     c.randomBursts = true;
                 }),
        Delivery("WholeSecondsRandomBurstsFixRepeatedLate",
                 [](DeliveryCase& c) {
                     c.wholeSeconds = true;
                     c.burstsFromMs = 0;
                     c.randomBursts = true;
                     c.repeatAtMs = 20400;
                     c.repeatLateMs = 2000;
                 }),
        Delivery("DepthAloneWithoutItsOffset", [](DeliveryCase& c) { c.depthAlone = true; }),
        // No speed is stored with these depths, and the latency still moves them back along the
        // fixes' track, timed by the cadence the link has shown.
        Delivery("UnstampedFixesInBurstsLatency500",
                 [](DeliveryCase& c) {
                     c.unstamped = true;
                     c.burstsFromMs = 0;
                     c.speedAbsent = true;
                     c.latencyMs = 500;
                 }),
        Delivery("WholeSecondsLostFirstFixOfASecondLatency500",
                 [](DeliveryCase& c) {
                     c.wholeSeconds = true;
                     c.loseFixEveryMs = 7000;
                     c.latencyMs = 500;
                 }),
        Delivery("WholeSecondsLostFixInBurstsLatency500",
                 [](DeliveryCase& c) {
                     c.wholeSeconds = true;
                     c.burstsFromMs = 0;
                     c.loseFixEveryMs = 7000;
                     c.latencyMs = 500;
                 }),
        Delivery("FrozenClockInBurstsLatency500",
                 [](DeliveryCase& c) {
                     c.frozenClock = true;
                     c.burstsFromMs = 0;
                     c.speedAbsent = true;
                     c.latencyMs = 500;
                 })),
    [](const ::testing::TestParamInfo<DeliveryCase>& info) {
        return std::string(info.param.what);
    });

namespace {

//! Draws of one seed, the same on every machine and library (splitmix64).
class SeedDraws {
public:
    explicit SeedDraws(uint64_t seed) : m_state(seed) {}
    uint64_t Next() {
        uint64_t z = (m_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    //! From `a` to `b`, both included.
    int Between(int a, int b) {
        return a + static_cast<int>(Next() % static_cast<uint64_t>(b - a + 1));
    }
    bool Chance(double p) { return static_cast<double>(Next() >> 11) * 0x1.0p-53 < p; }

private:
    uint64_t m_state;
};

//! How a seed's link delivers: a boat's GPS and sounder, and everything a real line does to
//! their sentences on the way. Each seed mixes its own share of every disturbance.
struct GeneratedLink {
    uint32_t seed = 0;
    double speed = 3.0;   //!< [m/s]
    double heading = 0.8; //!< [rad from north]
    int fixMs = 200;      //!< the GPS's fix period
    bool multiplexer = false; //!< a 10 Hz multiplexer re-stamps the last fix of a 5 Hz GPS
    int depthMs = 500;        //!< the sounder's period
    int depthPhaseMs = 0;
    enum Stamps { Fine, Whole, None } stamps = Fine;
    int latencyMs = 200;
    double fixMissing = 0, fixSpoiled = 0, depthMissing = 0, depthSpoiled = 0;
    double repeat = 0;      //!< a fix 0.1 to 3 s old sent again, under its time or a later one
    double burstShare = 0;  //!< the share of the time the line hands lines over in bursts
    int maxBurstMs = 1000;
    int burstStepMs = 3;    //!< between the reads of a burst's lines
    int jitterMs = 0;       //!< steady reads come up to this late
    std::vector<std::pair<int, int>> silences; //!< the GPS sends nothing from .first to .second
    std::vector<int> actions; //!< at these times Save As or Stop Log (and back) happen
    //! The share of the GPS's fixes sent at a position far off the boat's (a jump), and then
    //! perhaps the last position again under a later time.
    double jumps = 0;
    //! From here on (-1: never) Exit, answered Yes: perhaps after a Save As and the next depth
    //! read, with this many lines read while the question is up. Nothing is read after it.
    int exitAt = -1;
    bool saveBeforeExit = false;
    int linesWhileAsked = 0;
    //! The boat's way past its start: from each leg's start [ms] on it makes for the leg's speed
    //! [m/s] (0: it lies still) at `accel` [m/s^2], turning at the leg's rate [rad/s].
    struct Leg {
        int fromMs;
        double speed, turn;
    };
    std::vector<Leg> legs;
    double accel = 1.0;
    int clockStartMs = 12 * 3600000; //!< the UTC time of day of the first fix, a whole second
    //! From here on [ms] (-1: never) the receiver's clock runs a second behind (a correction
    //! that steps it back): at a second's start one time is sent for two seconds, elsewhere a
    //! time goes back.
    int clockStepBackAtMs = -1;
    uint32_t tickStart = 100000;     //!< the read tick of the first fix
    //! The receiver goes wrong for a while and comes back: from .fromMs to .toMs it reports a
    //! position `north` and `east` metres off the boat's when the glitch began (fixed) or off
    //! the boat's own (moving with it).
    struct Glitch {
        int fromMs, toMs;
        double north, east;
        bool moving;
    };
    std::vector<Glitch> glitches;
    //! From .first to .second the receiver sends its last position under the running time,
    //! the boat going on (a stall).
    std::vector<std::pair<int, int>> stalls;
    //! The decimals of the minutes of the positions sent (4: to 0.0001 minute, 0.19 m north).
    int minuteDecimals = 6;
    //! While the boat lies still the receiver wanders about it, up to twice this far [m] in a
    //! slow circle at `wanderMps` (0: it does not).
    double wanderMetres = 0.0, wanderMps = 0.0;
    //! The receiver sends its speed over ground beside each fix of its own: none, an RMC or a
    //! VTG sentence after the GGA.
    enum GroundSpeed { NoGroundSpeed, Rmc, Vtg } groundSpeed = NoGroundSpeed;
};

//! Where the boat of a link is: metres north and east of its start and its speed, every
//! kWayStepMs from kWayFromMs on (before the first fix it ran as it started). A receiver's
//! wander about a boat lying still is part of the way: no placement can tell it from the boat's
//! own, nor its speed from a drift's. `over` and `course` are the boat's own speed [m/s] and
//! heading [rad], as the receiver's speed over ground tells them.
struct BoatWay {
    static constexpr int kWayStepMs = 10, kWayFromMs = -5000;
    std::vector<double> north, east, speed, over, course;
    BoatWay() = default;
    BoatWay(const GeneratedLink& g, int endMs) {
        double n = 0.0, e = 0.0, v = g.speed, h = g.heading;
        double wander = 0.0; // [rad] round the receiver's circle
        size_t leg = 0;
        const double dt = kWayStepMs / 1000.0;
        // Back from the first fix at the start's speed and heading.
        const int before = -kWayFromMs / kWayStepMs;
        for (int k = before; k > 0; --k) {
            north.push_back(-v * std::cos(h) * k * dt);
            east.push_back(-v * std::sin(h) * k * dt);
            speed.push_back(v);
            over.push_back(v);
            course.push_back(h);
        }
        for (int ms = 0; ms <= endMs; ms += kWayStepMs) {
            const bool wanders = v == 0.0 && g.wanderMetres > 0.0;
            north.push_back(n + g.wanderMetres * std::sin(wander));
            east.push_back(e + g.wanderMetres * (1.0 - std::cos(wander)));
            speed.push_back(wanders ? g.wanderMps : v);
            over.push_back(v);
            course.push_back(h);
            if (wanders) wander += g.wanderMps / g.wanderMetres * dt;
            while (leg + 1 < g.legs.size() && g.legs[leg + 1].fromMs <= ms) ++leg;
            const double target = g.legs.empty() ? g.speed : g.legs[leg].speed;
            const double turn = g.legs.empty() ? 0.0 : g.legs[leg].turn;
            const double v0 = v;
            v = target > v ? std::min(target, v + g.accel * dt) : std::max(target, v - g.accel * dt);
            if (v > 0.0) h += turn * dt;
            n += (v0 + v) / 2.0 * std::cos(h) * dt;
            e += (v0 + v) / 2.0 * std::sin(h) * dt;
        }
    }
    //! The way's value at `ms`, between its samples.
    static double At(const std::vector<double>& way, double ms) {
        const double k = std::clamp((ms - kWayFromMs) / kWayStepMs, 0.0,
                                    static_cast<double>(way.size() - 1));
        const size_t i = std::min(static_cast<size_t>(k), way.size() - 2);
        return way[i] + (k - static_cast<double>(i)) * (way[i + 1] - way[i]);
    }
    //! How far [m] a point lies from the boat's way from `fromMs` to `toMs`.
    double Off(double n, double e, double fromMs, double toMs) const {
        double best = HUGE_VAL;
        for (double ms = fromMs;; ms = std::min(toMs, ms + kWayStepMs)) {
            best = std::min(best, std::hypot(n - At(north, ms), e - At(east, ms)));
            if (ms >= toMs) break;
        }
        return best;
    }
    //! The slowest and fastest the boat went from `fromMs` to `toMs`.
    std::pair<double, double> Speeds(double fromMs, double toMs) const {
        double lo = HUGE_VAL, hi = 0.0;
        for (double ms = fromMs;; ms = std::min(toMs, ms + kWayStepMs)) {
            lo = std::min(lo, At(speed, ms));
            hi = std::max(hi, At(speed, ms));
            if (ms >= toMs) break;
        }
        return {lo, hi};
    }
};

//! The case of one seed: all drawn from it, so that a seed that fails can be kept as a row.
//! `wide`: with the boat turning, changing speed and lying still, the clocks started anywhere
//! and the depths off any grid; without, the link as rows kept before it searched that wide.
GeneratedLink GenerateLink(uint32_t seed, int endMs, bool wide = true, bool clockSteps = true,
                           bool receiverFaults = true) {
    SeedDraws draw(seed);
    auto pick = [&](auto const& options) {
        return options[static_cast<size_t>(draw.Between(0, static_cast<int>(std::size(options)) - 1))];
    };
    auto chance = [&](double p) { return draw.Chance(p); };
    auto between = [&](int a, int b) { return draw.Between(a, b); };
    GeneratedLink g;
    g.seed = seed;
    g.speed = 1.0 + between(0, 40) / 10.0;
    g.heading = between(0, 359) * 3.14159265358979 / 180.0;
    static const int kFixPeriods[] = {100, 200, 250, 500, 1000};
    g.fixMs = pick(kFixPeriods);
    g.multiplexer = chance(0.15);
    if (g.multiplexer) g.fixMs = 100;
    static const int kDepthPeriods[] = {100, 200, 250, 500, 1000, 2000};
    g.depthMs = pick(kDepthPeriods);
    g.depthPhaseMs = 50 * between(1, g.depthMs / 50 - 1);
    g.stamps = static_cast<GeneratedLink::Stamps>(between(0, 2));
    static const int kLatencies[] = {0, 200, 200, 500};
    g.latencyMs = pick(kLatencies);
    static const double kShares[] = {0.0, 0.0, 0.02, 0.08};
    g.fixMissing = pick(kShares);
    g.fixSpoiled = pick(kShares);
    g.depthMissing = pick(kShares);
    g.depthSpoiled = pick(kShares);
    g.repeat = pick(kShares);
    static const double kBursts[] = {0.0, 0.3, 0.7, 1.0};
    g.burstShare = pick(kBursts);
    g.maxBurstMs = between(100, 2500);
    g.burstStepMs = between(0, 3);
    g.jitterMs = chance(0.5) ? between(1, 40) : 0;
    for (int at = 3000; at < endMs - 10000; at += between(8000, 30000)) {
        if (!chance(0.4)) continue;
        const int length = chance(0.5) ? between(1000, 4000) : between(7000, 9000);
        g.silences.push_back({at, at + length});
        at += length;
    }
    for (int at = 2000; at < endMs - 3000; at += between(3000, 15000))
        if (chance(0.5)) g.actions.push_back(at);
    g.jumps = pick(kShares);
    if (chance(0.5)) {
        g.exitAt = endMs - between(500, 2500);
        g.saveBeforeExit = chance(0.5);
        g.linesWhileAsked = between(0, 6);
    }
    // Drawn apart, so that what the draws above made of a seed stays: the boat turns, changes
    // its speed and lies still; the clocks start anywhere; the depths come off any grid.
    if (!wide) return g;
    SeedDraws draws(seed ^ 0x9e3779b9u);
    auto wideChance = [&](double p) { return draws.Chance(p); };
    auto wideBetween = [&](int a, int b) { return draws.Between(a, b); };
    if (wideChance(0.6)) {
        g.accel = wideBetween(5, 20) / 10.0;
        g.legs.push_back({0, g.speed, wideChance(0.5) ? wideBetween(-100, 100) / 1000.0 : 0.0});
        for (int at = wideBetween(3000, 12000); at < endMs; at += wideBetween(4000, 15000)) {
            GeneratedLink::Leg leg{at, 1.0 + wideBetween(0, 40) / 10.0, 0.0};
            if (wideChance(0.35))
                leg.speed = wideChance(0.25) ? wideBetween(2, 10) / 100.0 : 0.0; // at rest, or drifting
            else if (wideChance(0.6))
                leg.turn = wideBetween(-100, 100) / 1000.0;
            g.legs.push_back(leg);
        }
    }
    switch (wideBetween(0, 3)) {
    case 0: g.clockStartMs = 86400000 - 1000 * wideBetween(0, 45); break; // across midnight
    case 1: g.clockStartMs = 3600000 * wideBetween(1, 23) - 1000 * wideBetween(0, 45); break;
    default: g.clockStartMs = 1000 * wideBetween(0, 86399); break;
    }
    g.tickStart = wideChance(0.4) ? 0u - static_cast<uint32_t>(wideBetween(0, 45000))
                                  : static_cast<uint32_t>(draws.Next());
    if (wideChance(0.6)) {
        g.depthMs = wideBetween(90, 2100);
        g.depthPhaseMs = wideBetween(0, g.depthMs - 1);
    }
    // Drawn apart again, for the same reason: the receiver's clock steps back a second.
    SeedDraws steps(seed ^ 0x85ebca6bu);
    if (g.stamps != GeneratedLink::None && steps.Chance(0.15) && clockSteps)
        g.clockStepBackAtMs = 50 * steps.Between(100, endMs / 50 - 100);
    // And again: what receivers do wrong. A receiver sending a fix every 2 s, glitches (0.5 to
    // 5 s, 10 to 200 m off, fixed or moving with the boat) and stalls (2 to 10 s), a save or
    // Stop Log inside a silence.
    if (!receiverFaults) return g;
    SeedDraws faults(seed ^ 0xc2b2ae35u);
    if (!g.multiplexer && faults.Chance(0.1)) g.fixMs = 2000;
    for (int at = 4000; at < endMs - 8000; at += faults.Between(6000, 20000)) {
        if (!faults.Chance(0.35)) continue;
        if (faults.Chance(0.6)) {
            const double metres = faults.Between(10, 200);
            const double angle = faults.Between(0, 359) * 3.14159265358979 / 180.0;
            const int length = faults.Between(10, 100) * 50;
            g.glitches.push_back({at, at + length, metres * std::cos(angle),
                                  metres * std::sin(angle), faults.Chance(0.5)});
            at += length;
        } else {
            const int length = faults.Between(40, 200) * 50;
            g.stalls.push_back({at, at + length});
            at += length;
        }
    }
    if (!g.silences.empty() && faults.Chance(0.5)) {
        const auto& silence = g.silences[static_cast<size_t>(
            faults.Between(0, static_cast<int>(g.silences.size()) - 1))];
        g.actions.push_back(faults.Between(silence.first + 100, silence.second - 100));
        std::sort(g.actions.begin(), g.actions.end());
    }
    // And again: what a receiver says beside its positions. Positions rounded to 0.0001 minute,
    // a receiver wandering 1-3 m about a boat at anchor (0.02-0.09 m/s), its speed over ground in
    // an RMC or a VTG sentence after each of its fixes.
    SeedDraws said(seed ^ 0x27d4eb2fu);
    if (said.Chance(0.3)) g.minuteDecimals = 4;
    if (said.Chance(0.4)) {
        g.wanderMetres = said.Between(5, 15) / 10.0;
        g.wanderMps = said.Between(2, 9) / 100.0;
    }
    static const GeneratedLink::GroundSpeed kGroundSpeeds[] = {
        GeneratedLink::NoGroundSpeed, GeneratedLink::NoGroundSpeed, GeneratedLink::NoGroundSpeed,
        GeneratedLink::Rmc, GeneratedLink::Vtg};
    g.groundSpeed = kGroundSpeeds[said.Between(0, 4)];
    return g;
}

std::string DescribeLink(const GeneratedLink& g) {
    static const char* const kStamps[] = {"sub-second", "whole-second", "no"};
    std::string out = "seed " + std::to_string(g.seed) + ": boat at " + std::to_string(g.speed) +
                      " m/s, fix every " + std::to_string(g.fixMs) +
                      " ms" + (g.multiplexer ? " (multiplexer over a 5 Hz GPS)" : "") +
                      ", depth every " + std::to_string(g.depthMs) + " ms, " + kStamps[g.stamps] +
                      " stamps, latency " + std::to_string(g.latencyMs) + ", bursts " +
                      std::to_string(g.burstShare) + " up to " + std::to_string(g.maxBurstMs) +
                      " ms, fixes missing " + std::to_string(g.fixMissing) + " spoiled " +
                      std::to_string(g.fixSpoiled) + ", depths missing " +
                      std::to_string(g.depthMissing) + " spoiled " +
                      std::to_string(g.depthSpoiled) + ", repeats " + std::to_string(g.repeat) +
                      ", jumps " + std::to_string(g.jumps) + ", silences";
    for (const auto& s : g.silences)
        out += " " + std::to_string(s.first) + "-" + std::to_string(s.second);
    out += ", actions";
    for (int a : g.actions) out += " " + std::to_string(a);
    if (!g.legs.empty()) {
        out += ", legs";
        for (const GeneratedLink::Leg& l : g.legs)
            out += " " + std::to_string(l.fromMs) + ":" + std::to_string(l.speed) + "m/s," +
                   std::to_string(l.turn) + "rad/s";
        out += " at " + std::to_string(g.accel) + " m/s2";
    }
    if (g.clockStepBackAtMs >= 0)
        out += ", the clock a second back from " + std::to_string(g.clockStepBackAtMs) + " ms";
    for (const GeneratedLink::Glitch& glitch : g.glitches)
        out += ", a glitch " + std::to_string(glitch.fromMs) + "-" + std::to_string(glitch.toMs) +
               " ms " + std::to_string(std::lround(std::hypot(glitch.north, glitch.east))) +
               " m off" + (glitch.moving ? " moving with the boat" : " fixed");
    for (const auto& stall : g.stalls)
        out += ", a stall " + std::to_string(stall.first) + "-" + std::to_string(stall.second) +
               " ms";
    if (g.minuteDecimals != 6)
        out += ", positions to " + std::to_string(g.minuteDecimals) + " decimals of a minute";
    if (g.wanderMetres > 0.0)
        out += ", the receiver wandering " + std::to_string(2.0 * g.wanderMetres) + " m at " +
               std::to_string(g.wanderMps) + " m/s at rest";
    if (g.groundSpeed != GeneratedLink::NoGroundSpeed)
        out += std::string(", speed over ground in ") +
               (g.groundSpeed == GeneratedLink::Rmc ? "RMC" : "VTG");
    out += ", clock from " + std::to_string(g.clockStartMs) + " ms, ticks from " +
           std::to_string(g.tickStart) + ", depth phase " + std::to_string(g.depthPhaseMs);
    if (g.exitAt >= 0)
        out += std::string(", Exit at ") + std::to_string(g.exitAt) +
               (g.saveBeforeExit ? " after Save As and a depth" : "") + " with " +
               std::to_string(g.linesWhileAsked) + " lines read while it asks";
    return out;
}

class LiveGeneratedDeliveryTest : public LiveFeedTest,
                                  public ::testing::WithParamInterface<uint32_t> {
protected:
    //! Metres north and east of the start `ms` after the first fix.
    double North(double ms) const { return BoatWay::At(m_way.north, ms); }
    double East(double ms) const { return BoatWay::At(m_way.east, ms); }
    void Run(const GeneratedLink& link);

    GeneratedLink m_link;
    BoatWay m_way;
};

//! The later of two read ticks, across their wrap at 2^32.
uint32_t LaterTick(uint32_t a, uint32_t b) {
    return static_cast<int32_t>(b - a) > 0 ? b : a;
}

constexpr int kGeneratedEndMs = 40000;
const double kGeneratedCosLat = std::cos(57.0 * 3.14159265358979 / 180.0);

void LiveGeneratedDeliveryTest::Run(const GeneratedLink& g) {
    m_link = g;
    m_way = BoatWay(g, kGeneratedEndMs + 6000);
    const uint32_t kStart = g.tickStart; // the read tick of the first fix
    SeedDraws draw(g.seed * 7919ull + 1u);
    auto chance = [&](double p) { return draw.Chance(p); };
    auto between = [&](int a, int b) { return draw.Between(a, b); };
    view->m_genSet.m_latency = g.latencyMs;

    struct Line {
        int at;
        std::string bytes;
        int fix = -1;   //!< a new fix that arrives whole: its index in `fixes`
        int depth = -1; //!< a depth that arrives whole: its index in `depths`
        bool wrong = false; //!< a position off the boat's (a jump or a glitch)
        bool spoiled = false; //!< the program drops it unread
        //! A position sent before, sent again under a later time (a stall's line, a repeater's
        //! re-stamp): the moment of that position [ms]; -1 for any other line.
        int sentOn = -1;
    };
    struct Depth {
        int at;
        int before = -1, after = -1; //!< the new whole fixes around it in the stream
        bool logged = false;         //!< it was read while logging
        bool steady = false;         //!< read when it was sent, not handed over with others
        bool flushed = false;        //!< Save As or Stop Log came before the fix after it
        bool whole = false;          //!< it was sent whole
        bool linkStopped = false;    //!< Exit came before the fix after it was read
        int readAt = 0;              //!< when it was read [ms]
    };
    struct Fix {
        int at;
        bool steady = false;
        bool read = false;
        int readAt = 0; //!< when it was read [ms]
        //! The earliest it may have been sent as its read leaves it: a link hands over at once
        //! all it holds, so a line was sent after the line read before its burst (less the
        //! reads' tolerance); INT_MIN with no such line (live::FixTiming::UnstampedLeastMs).
        int sentAfter = INT_MIN;
    };
    std::vector<Line> script;
    std::vector<Depth> depths;
    std::vector<Fix> fixes;
    // The time and the position fields of a receiver's sentence.
    auto timeField = [&](int stampMs) {
        char time[16] = "";
        if (g.stamps != GeneratedLink::None) {
            const bool stepped = g.clockStepBackAtMs >= 0 && stampMs >= g.clockStepBackAtMs;
            const int clock =
                (g.clockStartMs + stampMs - (stepped ? 1000 : 0) + 86400000) % 86400000;
            const int s = clock / 1000;
            std::snprintf(time, sizeof time, "%02d%02d%02d.%02d", s / 3600, s / 60 % 60, s % 60,
                          g.stamps == GeneratedLink::Whole ? 0 : clock % 1000 / 10);
        }
        return std::string(time);
    };
    auto positionFields = [&](int positionMs, double offNorth, double offEast) {
        const double north = 1000.0 + offNorth + North(positionMs);
        const double east = 1000.0 + offEast + East(positionMs);
        const int d = g.minuteDecimals;
        char fields[64];
        std::snprintf(fields, sizeof fields, "57%0*.*f,N,011%0*.*f,E", d + 3, d,
                      north / kMetresPerMinute, d + 3, d,
                      east / (kMetresPerMinute * kGeneratedCosLat));
        return std::string(fields);
    };
    auto fixSentence = [&](int positionMs, int stampMs, double offNorth = 0.0,
                           double offEast = 0.0) {
        return synthetic::NmeaSentence("GPGGA," + timeField(stampMs) + "," +
                                       positionFields(positionMs, offNorth, offEast) +
                                       ",1,08,0.9,10.0,M,0.0,M,,");
    };
    // The receiver's speed over ground beside its fix: the boat's own at `speedMs` (a glitch's
    // too: the receiver's Doppler speed is not the position multipath moved). A stall's lines
    // carry the speed of its start: a plotter re-sending its GPS re-sends the receiver's last
    // sentences as they came, and a receiver whose solution froze sends its frozen speed.
    auto speedSentence = [&](int speedMs, int positionMs, int stampMs, double offNorth = 0.0,
                             double offEast = 0.0) {
        const double mps = BoatWay::At(m_way.over, speedMs);
        const double knots = mps * 3600.0 / 1852.0;
        char course[16] = "";
        if (mps >= 0.1) {
            const double deg = std::fmod(BoatWay::At(m_way.course, speedMs) * 180.0 /
                                                 3.14159265358979 + 3600.0, 360.0);
            std::snprintf(course, sizeof course, "%05.1f", deg);
        }
        char rest[64];
        if (g.groundSpeed == GeneratedLink::Vtg) {
            std::snprintf(rest, sizeof rest, "GPVTG,%s,T,,M,%.1f,N,%.1f,K,A", course, knots,
                          mps * 3.6);
            return synthetic::NmeaSentence(rest);
        }
        std::snprintf(rest, sizeof rest, ",%.1f,%s,170394,,,A", knots, course);
        return synthetic::NmeaSentence("GPRMC," + timeField(stampMs) + ",A," +
                                       positionFields(positionMs, offNorth, offEast) + rest);
    };
    const bool sendsSpeed = g.groundSpeed != GeneratedLink::NoGroundSpeed;
    auto spoil = [&](std::string s) {
        switch (between(0, 2)) {
        case 0: s[s.find('*') + 1] ^= 1; break;                     // a wrong checksum
        case 1: s[s.size() / 2] = static_cast<char>(0x80 | between(0, 127)); break; // a bad byte
        default: s.resize(s.size() / 2); break;                     // a line cut short
        }
        return s;
    };
    auto silent = [&](int ms) {
        for (const auto& s : g.silences)
            if (ms >= s.first && ms < s.second) return true;
        return false;
    };
    std::vector<int> sentPositions; // the GPS's fixes so far, by the time of their position
    int lastPositionMs = -1;
    auto glitchAt = [&](int ms) -> const GeneratedLink::Glitch* {
        for (const GeneratedLink::Glitch& glitch : g.glitches)
            if (ms >= glitch.fromMs && ms < glitch.toMs) return &glitch;
        return nullptr;
    };
    auto stalledAt = [&](int ms) {
        for (const auto& stall : g.stalls)
            if (ms >= stall.first && ms < stall.second) return true;
        return false;
    };
    int stallPositionMs = -1; // the position a stall sends on
    int nextDepthAt = g.depthPhaseMs;
    for (int ms = 0; ms <= kGeneratedEndMs + 3000; ms += 50) {
        const int gpsMs = g.multiplexer ? 200 : g.fixMs;
        if (ms % g.fixMs == 0 && !silent(ms)) {
            const GeneratedLink::Glitch* glitch = glitchAt(ms);
            if (!stalledAt(ms)) stallPositionMs = -1;
            if (ms % gpsMs == 0 && glitch) {
                // A glitch: the receiver's position off the boat's, under this moment's time.
                const int at = glitch->moving ? ms : glitch->fromMs;
                script.push_back(
                    {ms, fixSentence(at, ms, glitch->north, glitch->east), -1, -1, true});
                if (sendsSpeed)
                    script.push_back(
                        {ms, speedSentence(ms, at, ms, glitch->north, glitch->east), -1, -1, true});
            } else if (ms % gpsMs == 0 && stalledAt(ms) && lastPositionMs >= 0) {
                // A stall: its last position again under this moment's time.
                if (stallPositionMs < 0) stallPositionMs = lastPositionMs;
                script.push_back({ms, fixSentence(stallPositionMs, ms)});
                script.back().sentOn = stallPositionMs;
                if (sendsSpeed)
                    script.push_back({ms, speedSentence(stallPositionMs, stallPositionMs, ms)});
            } else if (ms % gpsMs == 0) {
                // The GPS's own fix of this moment: whole, spoiled or never sent.
                if (chance(g.fixMissing)) {
                    // never sent
                } else if (chance(g.fixSpoiled)) {
                    script.push_back({ms, spoil(fixSentence(ms, ms))});
                    script.back().spoiled = true;
                    if (sendsSpeed) script.push_back({ms, speedSentence(ms, ms, ms)});
                } else if (g.jumps > 0 && chance(g.jumps)) {
                    // A position far off the boat's, under this moment's time; then perhaps the
                    // position before it again under a later time, the boat where it was.
                    // (North-east of it: the sentence's minutes stay positive.)
                    const double metres = between(300, 3000), angle = between(0, 90) * 0.0174533;
                    script.push_back({ms,
                                      fixSentence(ms, ms, metres * std::cos(angle),
                                                  metres * std::sin(angle)),
                                      -1, -1, true});
                    if (lastPositionMs >= 0 && chance(0.5)) {
                        script.push_back({ms, fixSentence(lastPositionMs, ms + g.fixMs / 2)});
                        script.back().sentOn = lastPositionMs;
                    }
                } else {
                    fixes.push_back({ms});
                    script.push_back({ms, fixSentence(ms, ms), static_cast<int>(fixes.size()) - 1});
                    if (sendsSpeed) script.push_back({ms, speedSentence(ms, ms, ms)});
                    lastPositionMs = ms; // what a multiplexer or a repeater got to send again
                    sentPositions.push_back(ms);
                }

            } else if (lastPositionMs >= 0) {
                // The multiplexer's own beat: the last position under the multiplexer's time.
                script.push_back({ms, fixSentence(lastPositionMs, ms)});
            }
        }
        if (ms % 50 == 0 && !sentPositions.empty() && !silent(ms) && chance(g.repeat / 4)) {
            // An earlier fix again, 0.1 to 3 s old: under its own time or the time of now (a
            // repeater, as the GPS, sends nothing in a silence).
            const int back = between(2, 60) * 50;
            auto it = std::lower_bound(sentPositions.begin(), sentPositions.end(), ms - back);
            if (it != sentPositions.end() && *it < ms) {
                const int stampMs = chance(0.5) ? *it : ms;
                script.push_back({ms, fixSentence(*it, stampMs)});
                if (stampMs > *it) script.back().sentOn = *it;
            }
        }
        // The sounder's depths of this 50 ms, at whatever ms its period and phase put them.
        for (; nextDepthAt < ms + 50 && nextDepthAt < kGeneratedEndMs; nextDepthAt += g.depthMs) {
            const int at = nextDepthAt;
            char body[32];
            std::snprintf(body, sizeof body, "SDDPT,%.2f,0.0", 3.0 + 0.01 * depths.size());
            std::string sentence = synthetic::NmeaSentence(body);
            if (chance(g.depthMissing)) {
                depths.push_back({at});
                continue; // never sent: it has no whole line
            }
            if (chance(g.depthSpoiled)) {
                depths.push_back({at});
                script.push_back({at, spoil(sentence)});
                script.back().spoiled = true;
                continue;
            }
            depths.push_back({at});
            depths.back().whole = true;
            script.push_back({at, sentence, -1, static_cast<int>(depths.size()) - 1});
        }
    }
    // The stream's new whole fixes around each whole depth.
    int lastFix = -1;
    for (size_t i = 0; i < script.size(); ++i) {
        if (script[i].fix >= 0) lastFix = script[i].fix;
        if (script[i].depth >= 0) {
            Depth& d = depths[static_cast<size_t>(script[i].depth)];
            d.before = lastFix;
            for (size_t k = i + 1; k < script.size() && d.after < 0; ++k)
                if (script[k].fix >= 0) d.after = script[k].fix;
        }
    }
    // Bursts: from time to time the line holds everything back for up to maxBurstMs.
    std::vector<std::pair<int, int>> bursts;
    for (int at = 0; at < kGeneratedEndMs + 3000;) {
        const int length = between(50, g.maxBurstMs);
        if (chance(g.burstShare)) bursts.push_back({at, at + length});
        at += length;
    }
    auto burstEnd = [&](int at) {
        for (const auto& b : bursts)
            if (at >= b.first && at < b.second) return b.second;
        return -1;
    };
    size_t nextAction = 0;
    int depthsRead = 0;
    bool logging = true;
    int loggingBackAt = -1;
    int saves = 0;
    // The depths read since the last new fix, and whether two lines of that interval were read
    // together as a link handing over a chunk reads them: two depths, or a depth and a position
    // that is no new fix (a repeat, a jump) right after it. Then no read of the interval tells
    // when its depths were sent, however steadily the link sent them.
    std::vector<int> intervalDepths;
    bool intervalTogether = false, lastReadDepth = false;
    uint32_t lastDepthOrPositionRead = 0;
    auto act = [&](int now) {
        QCoreApplication::processEvents();
        if (loggingBackAt >= 0 && now >= loggingBackAt) {
            view->OnStopLog(); // logging again
            logging = true;
            loggingBackAt = -1;
        }
        if (nextAction >= g.actions.size() || now < g.actions[nextAction]) return;
        ++nextAction;
        // What was read together before now is placed now: it says nothing of what comes after.
        intervalDepths.clear();
        intervalTogether = false;
        // What waits for its next fix is placed now (a line sent at `now` is read after it).
        for (Depth& d : depths)
            if (d.logged && d.at <= now) d.flushed = d.flushed || d.after < 0 ||
                                                   fixes[static_cast<size_t>(d.after)].at >= now;
        if (loggingBackAt < 0 && chance(0.5)) {
            view->OnStopLog();
            logging = false;
            loggingBackAt = now + between(500, 4000);
        } else {
            ASSERT_TRUE(m_doc.OnSaveDocument(
                m_dir.file(QStringLiteral("copy%1.mvd").arg(++saves))));
        }
    };
    // The read of the last whole fix, and whether a position off the boat's came since.
    uint32_t lastFixRead = kStart;
    bool wrongSinceFix = false;
    // The reads of the link's lines the program notes (whole positions and depths; a speed
    // sentence of its own is none): the last, and the last before the burst it came in.
    bool haveLineRead = false, haveReadBeforeBurst = false;
    uint32_t lineRead = 0, readBeforeBurst = 0;
    auto noteTogether = [&](const Line& line, uint32_t tick) {
        const bool position = line.bytes.compare(0, 6, "$GPGGA") == 0;
        if (line.spoiled || (line.depth < 0 && !position)) return;
        if (line.fix >= 0) {
            intervalDepths.clear();
            intervalTogether = lastReadDepth = false;
            lastDepthOrPositionRead = tick;
            return;
        }
        if (lastReadDepth && static_cast<int32_t>(tick - lastDepthOrPositionRead) <
                                 static_cast<int32_t>(live::kBurstReadMs))
            intervalTogether = true;
        if (line.depth >= 0) intervalDepths.push_back(line.depth);
        if (intervalTogether)
            for (int k : intervalDepths) depths[static_cast<size_t>(k)].steady = false;
        lastReadDepth = line.depth >= 0;
        lastDepthOrPositionRead = tick;
    };
    auto read = [&](const Line& line, uint32_t tick, bool steady) {
        if (!line.spoiled && line.bytes.compare(0, 6, "$GPVTG") != 0) {
            if (haveLineRead &&
                static_cast<int32_t>(tick - lineRead) >= static_cast<int32_t>(live::kBurstReadMs)) {
                haveReadBeforeBurst = true;
                readBeforeBurst = lineRead;
            }
            haveLineRead = true;
            lineRead = tick;
        }
        if (line.depth >= 0) {
            depths[static_cast<size_t>(line.depth)].logged = logging;
            depths[static_cast<size_t>(line.depth)].steady = steady;
            depths[static_cast<size_t>(line.depth)].readAt = static_cast<int>(tick - kStart);
        }
        if (line.fix >= 0) {
            fixes[static_cast<size_t>(line.fix)].steady = steady;
            fixes[static_cast<size_t>(line.fix)].read = true;
            fixes[static_cast<size_t>(line.fix)].readAt = static_cast<int>(tick - kStart);
            if (haveReadBeforeBurst)
                fixes[static_cast<size_t>(line.fix)].sentAfter =
                    static_cast<int>(readBeforeBurst - kStart) -
                    static_cast<int>(live::FixTiming::kReadsAgreeMs);
            lastFixRead = tick;
            wrongSinceFix = false;
        }
        wrongSinceFix = wrongSinceFix || line.wrong;
        noteTogether(line, tick);
        if (line.depth >= 0) ++depthsRead;
        Read(line.bytes, tick);
    };
    uint32_t lastTick = kStart;
    size_t next = 0;
    // Exit, answered Yes: the chart is saved with every depth read up to the answer, also those
    // read while the question is up; nothing is read after it.
    const QString exitPath = m_dir.file(QStringLiteral("exit.mvd"));
    enum { kRunning, kSavedBeforeExit, kExited } exitState = kRunning;
    bool exitCounts = false;
    int exitedAt = -1;
    int depthsAtSave = 0;
    auto exitNow = [&](int now) {
        if (g.exitAt < 0 || exitState == kExited || now < g.exitAt) return false;
        QCoreApplication::processEvents(); // what was read before the command
        if (exitState == kRunning && g.saveBeforeExit) {
            // Save As first, then the next depth is read before Exit.
            for (Depth& d : depths)
                if (d.logged && d.at <= now) d.flushed = d.flushed || d.after < 0 ||
                                                       !fixes[static_cast<size_t>(d.after)].read;
            EXPECT_TRUE(m_doc.DoSave(exitPath));
            exitState = kSavedBeforeExit;
            depthsAtSave = depthsRead;
            return false;
        }
        if (exitState == kSavedBeforeExit && depthsRead == depthsAtSave) return false;
        exitState = kExited;
        exitedAt = now;
        platform::ScriptedPrompts& prompts = m_services->m_prompts;
        prompts.SetWhileShown([&](const platform::ScriptedPrompts::Shown&) {
            // The link goes on while the question is up.
            QCoreApplication::processEvents();
            for (int k = 0; k < g.linesWhileAsked && next < script.size(); ++k, ++next) {
                lastTick = LaterTick(lastTick, kStart + static_cast<uint32_t>(script[next].at));
                read(script[next], lastTick, false);
                QCoreApplication::processEvents();
            }
        });
        prompts.QueueAnswer(platform::IDYES);
        if (m_doc.GetPathName().isEmpty()) prompts.QueuePath(exitPath);
        view->HoldDocumentWrites(); // as the program does from its first question on
        EXPECT_TRUE(m_doc.SaveModified());
        prompts.SetWhileShown({});
        // What was read and waits for a fix that was not read is in the save; or, where the
        // next fix was due before Exit or a position off the boat's came since the last,
        // counted: nothing places it.
        exitCounts = wrongSinceFix || static_cast<int32_t>(lastTick - lastFixRead) > g.fixMs;
        for (Depth& d : depths)
            if (d.logged && (d.after < 0 || !fixes[static_cast<size_t>(d.after)].read))
                d.flushed = d.linkStopped = true;
        return true;
    };
    while (next < script.size() && exitState != kExited) {
        const int at = script[next].at;
        const int end = burstEnd(at);
        if (end < 0) {
            act(at);
            if (HasFailure()) return;
            if (exitNow(at)) break;
            const uint32_t tick = LaterTick(
                lastTick, kStart + static_cast<uint32_t>(at + (g.jitterMs ? between(0, g.jitterMs) : 0)));
            read(script[next], tick, true);
            lastTick = tick;
            ++next;
            QCoreApplication::processEvents();
            continue;
        }
        // A burst: its lines read one after another at its end, the handlers after them; an
        // action may come between them.
        uint32_t tick = LaterTick(lastTick, kStart + static_cast<uint32_t>(end));
        for (; next < script.size() && script[next].at < end; ++next) {
            const int now = script[next].at;
            if ((nextAction < g.actions.size() && g.actions[nextAction] <= now) ||
                (loggingBackAt >= 0 && now >= loggingBackAt)) {
                act(now);
                if (HasFailure()) return;
            }
            lastTick = tick;
            if (exitNow(now)) break;
            read(script[next], tick, false);
            tick += static_cast<uint32_t>(g.burstStepMs);
        }
        lastTick = tick;
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();

    if (HasFailure()) return;
    const QString path =
        exitState == kExited ? exitPath : m_dir.file(QStringLiteral("generated.mvd"));
    if (exitState != kExited) {
        ASSERT_TRUE(m_doc.OnSaveDocument(path));
    } else if (!QFile::exists(path)) {
        // Exit asked nothing and wrote nothing: nothing changed since the last save (what was
        // read since had no fix to place it). The chart is what that save wrote.
        EXPECT_FALSE(m_doc.IsModified());
        ASSERT_TRUE(m_doc.OnSaveDocument(path));
    }
    CBvDataHeader header;
    CBvDataArray saved;
    ASSERT_EQ(ReadChartDataFile(path, header, saved), ChartFileRead::kRead);
    std::map<long, int> perDepth;
    int wrong = 0;
    auto fail = [&](const std::string& why) {
        if (++wrong <= 5) ADD_FAILURE() << "seed " << g.seed << ": " << why;
    };
    // The sounder's beat is seen on the link where the reads of its depths kept time: steady
    // depths between steady fixes, whose stamps tell their times, since the last silence or
    // clock step. Eight of them within 12 s, the first 8 s before and the last 3 s before a
    // depth read in a burst, show the beat that places it, unless a depth of its interval was
    // lost or one of its beats lies within 150 ms of a fix (sent before it or after, the reads
    // do not tell) or the sounder sends faster than a beat the reads can tell.
    auto fixAt = [&](int k) { return fixes[static_cast<size_t>(k)]; };
    auto steadyBetweenSteady = [&](const Depth& d) {
        return d.steady && d.logged && !d.flushed && d.whole && d.before >= 0 && d.after >= 0 &&
               fixAt(d.before).steady && fixAt(d.after).steady;
    };
    auto phaseSeen = [&](long index, bool stampsTell) {
        const Depth& d = depths[static_cast<size_t>(index)];
        if (!stampsTell || g.depthMs < 300 || d.steady || d.flushed || d.before < 0 ||
            d.after < 0 || !fixAt(d.after).read)
            return false;
        const int from = fixAt(d.before).at, to = fixAt(d.after).at;
        if (to - from > 1000) return false;
        for (size_t k = 0; k < depths.size(); ++k) {
            const Depth& o = depths[k];
            if (o.at < from - 150 || o.at >= to + 150) continue;
            if (o.at < from + 150 || o.at > to - 150 || !o.whole) return false;
        }
        // Since the last silence or clock step before it.
        int since = fixes.front().at + 2000;
        for (const auto& gap : g.silences)
            if (gap.first <= d.at) since = std::max(since, gap.second);
        if (g.clockStepBackAtMs >= 0 && g.clockStepBackAtMs <= d.at)
            since = std::max(since, g.clockStepBackAtMs + 2000);
        int seen = 0, first = INT_MAX, last = INT_MIN;
        for (size_t k = 0; k < static_cast<size_t>(index); ++k) {
            const Depth& o = depths[k];
            if (o.at < d.at - 12000 || fixAt(std::max(o.before, 0)).at < since ||
                !steadyBetweenSteady(o))
                continue;
            ++seen;
            first = std::min(first, o.at);
            last = std::max(last, o.at);
        }
        return seen >= 8 && first <= d.at - 8000 && last >= d.at - 3000;
    };
    for (int i = 0; i < saved.GetSize(); ++i) {
        const CBvData& s = saved[i];
        const long index = std::lround((s.depth - 3.0) * 100.0);
        if (index < 0 || index >= static_cast<long>(depths.size())) {
            fail("a sounding of no depth sent: " + std::to_string(s.depth));
            continue;
        }
        ++perDepth[index];
        const Depth& d = depths[static_cast<size_t>(index)];
        const std::string which = "the depth sent at " + std::to_string(d.at) + " ms";
        const double speed = std::hypot(s.velEast, s.velNorth);
        {
            // The boat's speed over the fixes that may give it, within 10 % (and the 2 mm of the
            // sentences' positions over a fix period): a velocity holds two seconds past its
            // fix, and a whole-second receiver's step waits a second for its group to close.
            const double first = d.before >= 0 ? fixes[static_cast<size_t>(d.before)].at : d.at;
            const double last = d.after >= 0 ? fixes[static_cast<size_t>(d.after)].at : d.readAt;
            const double held = g.stamps == GeneratedLink::Whole ? 4500.0 : 2500.0;
            const auto [slowest, fastest] = m_way.Speeds(first - held, last + 500.0);
            if (speed != 0.0 && (speed < 0.9 * slowest - 0.05 || speed > 1.1 * fastest + 0.05))
                fail(which + " stored at " + std::to_string(speed) + " m/s, the boat at " +
                     std::to_string(slowest) + " to " + std::to_string(fastest));
        }
        const double north = (s.lat - 57.0) * 60.0 * kMetresPerMinute - 1000.0;
        const double east = (s.lon - 11.0) * 60.0 * kMetresPerMinute * kGeneratedCosLat - 1000.0;
        const double truth = d.at - g.latencyMs;
        // The stamps tell when each fix was taken (fractions of a second, or whole seconds of
        // a receiver sending one fix a second), and the reads when the depth came.
        // Not from the second before a clock step back to two seconds after it: the stamps of
        // the pair across it do not tell, and a whole-second link learns its seconds again.
        const bool nearStep =
            g.clockStepBackAtMs >= 0 && d.before >= 0 &&
            fixes[static_cast<size_t>(d.before)].at >= g.clockStepBackAtMs - 1000 &&
            fixes[static_cast<size_t>(d.before)].at < g.clockStepBackAtMs + 2000;
        const bool stampsTell =
            !nearStep && (g.stamps == GeneratedLink::Fine ||
                          (g.stamps == GeneratedLink::Whole && g.fixMs == 1000));
        // Not a depth read together with the fix after it: a link handing its lines over in
        // chunks delivers that fix on time with a depth it held since any time before, and the
        // reads are the same; it lies between the fixes around it (or where the beat says).
        const bool exact = stampsTell && d.steady && d.before >= 0 && d.after >= 0 &&
                           !d.flushed && d.at >= fixes.front().at + 2000 &&
                           fixes[static_cast<size_t>(d.before)].steady &&
                           fixes[static_cast<size_t>(d.after)].steady &&
                           fixes[static_cast<size_t>(d.after)].at -
                                   fixes[static_cast<size_t>(d.before)].at <= 1000 &&
                           fixes[static_cast<size_t>(d.after)].readAt - d.readAt >= live::kBurstReadMs;
        // A flush inside a stall places its depths at the rest the stall looks like: nothing
        // tells a stall from a rest before it ends, but the receiver's speed over ground where
        // it says the boat is under way (the stalled lines carry the speed of the stall's start).
        bool flushedInStall = false;
        for (const auto& stall : g.stalls)
            flushedInStall =
                flushedInStall ||
                (d.flushed && d.at >= stall.first - g.fixMs && d.at < stall.second &&
                 (!sendsSpeed || BoatWay::At(m_way.over, stall.first - g.fixMs) <=
                                     live::FixTiming::kAnchorDriftMps));
        if (flushedInStall) continue;
        if (exact || phaseSeen(index, stampsTell)) {
            const double off = std::hypot(north - North(truth), east - East(truth));
            if (off > 1.0)
                fail(which + " stored " + std::to_string(off) + " m off" +
                     (exact ? "" : " (read in a burst, the sounder's beat seen)"));
            continue;
        }
        // Between the fixes around it: from the fix before, less the latency, up to the fix
        // after; placed before that fix came, no further than where the boat was when the
        // depth was read.
        const double from = d.before >= 0 ? fixes[static_cast<size_t>(d.before)].at - g.latencyMs
                                           : -1e9;
        const double to =
            d.after >= 0 ? static_cast<double>(fixes[static_cast<size_t>(d.after)].at) : d.readAt;
        double off = m_way.Off(north, east, std::max(from, -4000.0), to);
        if (off > 1.0 && d.before >= 0 && d.after >= 0) {
            // Or on the straight line between the fixes around it (the chord of a turn), moved
            // back by the latency along the way: all the fixes tell.
            const double atBefore = fixes[static_cast<size_t>(d.before)].at;
            auto toSegment = [&](double a, double b) {
                const double an = North(a), ae = East(a), bn = North(b), be = East(b);
                const double len2 = (bn - an) * (bn - an) + (be - ae) * (be - ae);
                const double t = len2 > 0 ? std::clamp(((north - an) * (bn - an) +
                                                        (east - ae) * (be - ae)) / len2,
                                                       0.0, 1.0)
                                          : 0.0;
                return std::hypot(north - (an + t * (bn - an)), east - (ae + t * (be - ae)));
            };
            off = std::min({off, toSegment(atBefore, to), toSegment(from, atBefore)});
        }
        if (off > 1.0)
            fail(which + " stored " + std::to_string(off) + " m off the boat's way from " +
                 std::to_string(from) + " to " + std::to_string(to) + " ms");
    }
    // Every depth read while logging with fixes around it within the gap rule is stored once;
    // those in a GPS silence past it are counted where the dropped sentences are.
    int inSilence = 0, unstored = 0;
    // Exit, or the link's end, before a track start after a silence was confirmed: no fix read
    // after it lies a glitch's time after it (live::FixTiming::kGlitchMs, a second more where
    // whole seconds stamp the fixes; without stamps the least their reads leave, `leastByReads`).
    // A glitch may begin in the
    // silence, the receiver coming back to the boat a few seconds on, and until a run outlasts
    // one nothing tells which was the boat's: what was read since has no fix to place it (Exit
    // counts it, a link running on keeps it waiting).
    // Without stamps the reads alone tell how long a run lasted: from its first fix's read to
    // the earliest its last fix was sent (Fix::sentAfter), as little as they leave.
    auto leastByReads = [](const Fix& first, const Fix& last) {
        return last.sentAfter == INT_MIN ? 0 : std::max(last.sentAfter - first.readAt, 0);
    };
    int openStart = -1;
    {
        int lastRead = -1, start = -1;
        for (size_t k = 0; k < fixes.size(); ++k) {
            if (!fixes[k].read) continue;
            if (lastRead >= 0 && fixes[k].at - fixes[static_cast<size_t>(lastRead)].at >= 5000)
                start = static_cast<int>(k);
            lastRead = static_cast<int>(k);
        }
        openStart = start;
        for (size_t k = static_cast<size_t>(std::max(start, 0)) + 1; start >= 0 && k < fixes.size(); ++k) {
            const Fix& f = fixes[k];
            const int from = fixes[static_cast<size_t>(start)].at;
            const int glitchMs = static_cast<int>(live::FixTiming::kGlitchMs) +
                                 (g.stamps == GeneratedLink::Whole ? 1000 : 0);
            const int lasted = g.stamps == GeneratedLink::None
                                   ? leastByReads(fixes[static_cast<size_t>(start)], f)
                                   : f.at - from;
            if (f.read && lasted >= glitchMs) openStart = -1;
        }
    }
    // A read fix that starts the track after a silence: the receiver sent nothing for a while
    // since the boat's fix read before it, and the last position again once at most since (a
    // stall's line, a re-stamp: the fix elsewhere after it starts the track itself, while more
    // lines of it are the boat lying there, live::FixTiming's `startResumed`).
    auto readAfterSilence = [&](int before, int k) {
        const int from = fixes[static_cast<size_t>(before)].at;
        const int to = fixes[static_cast<size_t>(k)].at;
        if (to - from < 5000) return false;
        for (const auto& silence : g.silences) {
            if (silence.first >= to || silence.second <= from) continue;
            int sentOnSince = 0;
            for (const Line& line : script)
                sentOnSince += line.sentOn >= 0 && line.at >= silence.second && line.at < to;
            if (sentOnSince <= 1) return true;
        }
        return false;
    };
    // A track start after a silence whose fixes, up to the next gap past the gap rule
    // (live::kMaxFixGapMs between the boat's fixes; a glitch's lines in it say nothing of where
    // the boat went), lasted less than a glitch: as at the link's end (above), nothing confirmed
    // it. The track after that gap starts anew unless the track before it is seen to reach it
    // (live::FixTiming::TrackBeforeSilenceReaches; without a speed known, a boat reaches
    // anything): the start may have been a glitch begun in the first silence as well as the
    // boat, and the depths read from it may be counted.
    std::vector<std::pair<int, int>> startsCutBySilence; // its first and last fix
    {
        const int glitchMs = static_cast<int>(live::FixTiming::kGlitchMs) +
                             (g.stamps == GeneratedLink::Whole ? 1000 : 0);
        int lastRead = -1, start = -1;
        bool outlasted = false;
        for (size_t k = 0; k < fixes.size(); ++k) {
            if (!fixes[k].read) continue;
            const int gapMs =
                lastRead >= 0 ? fixes[k].at - fixes[static_cast<size_t>(lastRead)].at : 0;
            // No stall's line nor re-stamp between (they keep the receiver from a silence).
            bool sentOnBetween = false;
            for (const Line& line : script)
                sentOnBetween = sentOnBetween ||
                                (line.sentOn >= 0 && lastRead >= 0 &&
                                 line.at > fixes[static_cast<size_t>(lastRead)].at &&
                                 line.at < fixes[k].at);
            if (start >= 0 && gapMs >= static_cast<int>(live::kMaxFixGapMs) && !sentOnBetween &&
                !outlasted)
                startsCutBySilence.emplace_back(start, lastRead);
            if (lastRead >= 0 && readAfterSilence(lastRead, static_cast<int>(k))) {
                start = static_cast<int>(k);
                outlasted = false;
            } else if (gapMs >= static_cast<int>(live::kMaxFixGapMs)) {
                start = -1;
            } else if (start >= 0) {
                const Fix& first = fixes[static_cast<size_t>(start)];
                const int lasted = g.stamps == GeneratedLink::None ? leastByReads(first, fixes[k])
                                                                   : fixes[k].at - first.at;
                outlasted = outlasted || lasted >= glitchMs;
            }
            lastRead = static_cast<int>(k);
        }
    }
    auto inStartCutBySilence = [&](const Depth& d) {
        for (const auto& [first, last] : startsCutBySilence)
            if (d.before >= first && d.before <= last) return true;
        return false;
    };
    // A track start after a silence whose position the receiver sent again under a later time
    // before its next fix, younger than a glitch (a stall's line, a repeater's re-stamp): so a
    // rest's lines come, and so does a glitch's fixed position, and a glitch may have begun in
    // the silence (live::FixTiming::kGlitchMs). Where the fixes after it are a run no boat makes
    // from a rest there, that run outlasting a glitch is the boat, and the start the boat going
    // on (the line a stall's or a re-stamp) or a glitch's, the boat anywhere a silence leaves
    // it: where the depths read from the start to the next fix lie, the two disagree, and they
    // may be counted (where the next fix is a move a boat makes from rest, the rest's end places
    // them).
    std::set<int> startsSentOn;
    {
        const int glitchMs = static_cast<int>(live::FixTiming::kGlitchMs) +
                             (g.stamps == GeneratedLink::Whole ? 1000 : 0);
        int lastRead = -1;
        for (size_t k = 0; k < fixes.size(); ++k) {
            if (!fixes[k].read) continue;
            const bool afterSilence =
                lastRead >= 0 && readAfterSilence(lastRead, static_cast<int>(k));
            lastRead = static_cast<int>(k);
            if (!afterSilence) continue;
            int next = INT_MAX;
            for (size_t j = k + 1; j < fixes.size() && next == INT_MAX; ++j)
                if (fixes[j].read) next = fixes[j].at;
            for (const Line& line : script)
                if (line.sentOn == fixes[k].at && line.at > fixes[k].at && line.at < next &&
                    line.at - fixes[k].at < glitchMs)
                    startsSentOn.insert(static_cast<int>(k));
        }
    }
    // A stall that nothing tells from a rest (no speed over ground under way at its start)
    // looks like a rest, and the receiver's fixes after it, where the track before the stall
    // does not reach them either (past the gap rule, or the boat turned or gathered speed),
    // like a glitch off that rest until they outlast one (live::FixTiming::kGlitchMs). Cut
    // before that (Exit, a silence, the end of the link), two deliveries send the same lines:
    // the boat went on and the receiver came back to it (the depths read since lie along those
    // fixes), or the boat lay at rest there and the receiver went wrong (they lie at the rest).
    // Nowhere do both agree: those depths, and the stall's own held with them, are counted, or
    // still wait for the next fix where the link runs on.
    auto heldAfterStall = [&](const Depth& d) {
        for (const auto& stall : g.stalls) {
            const bool toldUnderWay =
                sendsSpeed &&
                BoatWay::At(m_way.over, stall.first - g.fixMs) > live::FixTiming::kAnchorDriftMps;
            if (toldUnderWay) continue;
            // The link stops at Exit (with what is read while it asks) or ends; a silence cuts.
            int stops = kGeneratedEndMs + 3000;
            if (g.exitAt >= 0) stops = std::min(stops, g.exitAt);
            int cut = stops;
            for (const auto& silence : g.silences)
                if (silence.first >= stall.second) cut = std::min(cut, silence.first);
            // The run is the receiver's fixes from the first after the stall to the last before
            // the cut, as long as their times say (whole seconds: their seconds; without times,
            // the least the reads of the first and the last read leave).
            const int gpsMs = g.multiplexer ? 200 : g.fixMs;
            const int runFrom = (stall.second + gpsMs - 1) / gpsMs * gpsMs;
            const int runTo = (cut - 1) / gpsMs * gpsMs;
            int runMs = g.stamps == GeneratedLink::Whole ? (runTo / 1000 - runFrom / 1000) * 1000
                                                         : runTo - runFrom;
            if (g.stamps == GeneratedLink::None) {
                const Fix* first = nullptr;
                const Fix* last = nullptr;
                for (const Fix& f : fixes) {
                    if (!f.read || f.at < runFrom || f.at > runTo) continue;
                    if (!first) first = &f;
                    last = &f;
                }
                runMs = first ? leastByReads(*first, *last) : 0;
            }
            if (runMs < static_cast<int>(live::FixTiming::kGlitchMs) && d.at >= stall.first &&
                (d.at < cut || cut == stops))
                return true;
        }
        return false;
    };
    // A stall that nothing tells from a rest, begun while the boat lay still at the position it
    // sends on: the receiver sends one position from the boat's coming to rest to the stall's
    // end. Where that lasts past the gap rule, the move out of it is no move a boat makes from
    // rest and no stall the track before it can end (live::FixTiming::EndStall): two deliveries
    // send the same lines, the boat at rest and then moving off while the receiver stalled (as
    // here), or the receiver stalled from the rest's first line while the boat drifted off
    // (its last fixes had slowed it to nought: a stall sends the speed of its start). When the
    // boat left that position, and so where each depth read meanwhile lies, nothing tells:
    // those depths are counted where the track starts anew after it.
    auto inRestBeforeStall = [&](const Depth& d) {
        const int gpsMs = g.multiplexer ? 200 : g.fixMs;
        for (const auto& stall : g.stalls) {
            const bool toldUnderWay =
                sendsSpeed &&
                BoatWay::At(m_way.over, stall.first - g.fixMs) > live::FixTiming::kAnchorDriftMps;
            if (toldUnderWay) continue;
            // The position the stall sends on: its last fix's (within a period before it).
            const int positionMs = (stall.first - 1) / gpsMs * gpsMs;
            const double n = North(positionMs), e = East(positionMs);
            int restFrom = positionMs;
            while (restFrom - BoatWay::kWayStepMs >= 0 &&
                   std::hypot(North(restFrom - BoatWay::kWayStepMs) - n,
                              East(restFrom - BoatWay::kWayStepMs) - e) <=
                       live::FixTiming::kStillMetres)
                restFrom -= BoatWay::kWayStepMs;
            if (stall.second - restFrom >= static_cast<int>(live::kMaxFixGapMs) &&
                d.at >= restFrom && d.at < stall.second)
                return true;
        }
        return false;
    };
    // A glitch moving with the boat, on whole-second stamps, no further off than the boat goes
    // in the two seconds two fixes of following seconds may lie apart (at its speed, gathering
    // as a boat can, and the receiver's scatter): the glitch's fixes go on as the boat would
    // from the last fix before it, and the fixes back on the boat go on from the glitch's as
    // they would from the boat's. Two deliveries send the same lines (the boat leaving its way
    // and coming back, or the receiver leaving it): from the last fix before the glitch to the
    // first after it they disagree where each depth lies, and the depths read between may be
    // counted (live::FixTiming::RestartAlongRun).
    // Without times, where the link hands lines over in bursts, a step's time is what the reads
    // leave: the link may have held the glitch's first fix back as long as a burst lasts, a
    // period after the fix before it (live::FixTiming::Seen::heldUpToMs), and the boat going on
    // and gathering over that time reaches the glitch as well.
    auto inUntoldGlitch = [&](const Depth& d) {
        const bool openByBursts = g.stamps == GeneratedLink::None && g.burstShare > 0.0;
        if ((g.stamps != GeneratedLink::Whole && !openByBursts) || d.before < 0 || d.after < 0)
            return false;
        const int from = fixes[static_cast<size_t>(d.before)].at;
        const int to = fixes[static_cast<size_t>(d.after)].at;
        for (const GeneratedLink::Glitch& glitch : g.glitches) {
            if (!glitch.moving || to <= glitch.fromMs || from >= glitch.toMs) continue;
            double fastest = 0.0;
            for (int t = glitch.fromMs; t <= glitch.toMs; t += BoatWay::kWayStepMs)
                fastest = std::max(fastest, BoatWay::At(m_way.over, t));
            const double openS =
                openByBursts ? static_cast<double>(g.maxBurstMs + g.fixMs) / 1000.0 : 2.0;
            const double reach = fastest * openS +
                                 0.5 * live::FixTiming::kGatherMps2 * openS * openS +
                                 live::FixTiming::kScatterMetres;
            if (std::hypot(glitch.north, glitch.east) <= reach) return true;
        }
        return false;
    };
    // The link running at the end, a fix reached only as a boat gathers speed younger than a
    // glitch: the depths it and the fixes since placed wait for a later fix to tell whether they
    // were a glitch (live::FixVerdict::reachHeld), neither stored nor counted yet.
    const bool lastFixHeld = exitState != kExited && view->m_reachHeld.valid;
    const int heldFromRead =
        lastFixHeld ? static_cast<int>(static_cast<uint32_t>(view->m_reachHeld.fixes.front().attr) - kStart)
                    : INT_MAX;
    // The link running at the end, a track start not yet confirmed (after the link's first fix
    // or a silence): the depths its fixes placed wait for a fix a glitch's time after it
    // (live::FixVerdict::startHeld), neither stored nor counted yet.
    std::set<long> startHeldWaiting;
    if (exitState != kExited)
        for (const CBvData& s : view->m_startHeldPlaced)
            startHeldWaiting.insert(std::lround((s.depth - 3.0) * 100.0));
    // And a start after a silence that outlasted a glitch only by that fix: what it placed
    // waits with it (live::FixVerdict::startWaitsWithReach).
    std::set<long> waitingWithHeldFix;
    if (lastFixHeld)
        for (const CBvData& s : view->m_reachHeld.startPlaced)
            waitingWithHeldFix.insert(std::lround((s.depth - 3.0) * 100.0));
    for (size_t i = 0; i < depths.size(); ++i) {
        const Depth& d = depths[i];
        const int count = perDepth[static_cast<long>(i)];
        if (count > 1) fail("the depth sent at " + std::to_string(d.at) + " stored " +
                            std::to_string(count) + " times");
        if (d.logged && count == 0 && d.whole) ++unstored;
        if (!d.logged || d.before < 0 || (d.after < 0 && !d.flushed)) continue;
        const int from = fixes[static_cast<size_t>(d.before)].at;
        const int to = d.after >= 0 ? fixes[static_cast<size_t>(d.after)].at : d.at;
        if (from < fixes.front().at + 2000) continue; // a link's first seconds
        if (openStart >= 0 && d.before >= openStart) continue;
        if (count == 0 && (heldAfterStall(d) || inRestBeforeStall(d) || inUntoldGlitch(d)))
            continue;
        if (count == 0 && startHeldWaiting.count(static_cast<long>(i))) continue;
        if (count == 0 && startsSentOn.count(d.before) > 0) continue;
        if (count == 0 && inStartCutBySilence(d)) continue;
        if (count == 0 && d.after >= 0 && fixes[static_cast<size_t>(d.after)].read &&
            fixes[static_cast<size_t>(d.after)].readAt >= heldFromRead)
            continue;
        if (count == 0 && waitingWithHeldFix.count(static_cast<long>(i)) > 0) continue;
        if (to - from >= 6500) {
            inSilence += count == 0;
            continue;
        }
        if (to - from <= 5000 && count == 0 && !(d.linkStopped && exitCounts))
            fail("the depth sent at " + std::to_string(d.at) + " is missing");
    }
    const uint64_t counted = view->m_nmeaComSet.m_showNmea.DepthsWithoutFix();
    // The link still running at the end: what waits for the next fix (a run held, a rest not
    // yet ended) is neither placed nor counted yet.
    const auto waiting = static_cast<uint64_t>(view->m_liveSoundings.GetSize()) +
                         static_cast<uint64_t>(view->m_reachHeld.placed.size()) +
                         static_cast<uint64_t>(startHeldWaiting.size()) +
                         static_cast<uint64_t>(view->m_reachHeld.startPlaced.size());
    if (counted + waiting < static_cast<uint64_t>(inSilence) ||
        counted > static_cast<uint64_t>(unstored))
        fail(std::to_string(counted) + " depths counted as without a fix, " +
             std::to_string(inSilence) + " read in a GPS silence, " + std::to_string(unstored) +
             " not stored");
    EXPECT_EQ(wrong, 0) << DescribeLink(g);
}

} // namespace

//! A kept row's seed with this bit: the link as the generator made it before it searched wide.
constexpr uint32_t kNarrowLink = 1u << 31;
//! And with this bit: the link as the generator made it before its clocks stepped back.
constexpr uint32_t kBeforeClockSteps = 1u << 30;
//! And with this bit: the link as the generator made it before its receivers went wrong
//! (glitches, stalls, a fix every 2 s, a save in a silence).
constexpr uint32_t kBeforeReceiverFaults = 1u << 29;

TEST_P(LiveGeneratedDeliveryTest, EveryDepthOnceWhereTheBoatWasWithItsSpeedOrNone) {
    Run(GenerateLink(GetParam() & ~(kNarrowLink | kBeforeClockSteps | kBeforeReceiverFaults),
                     kGeneratedEndMs, (GetParam() & kNarrowLink) == 0,
                     (GetParam() & kBeforeClockSteps) == 0,
                     (GetParam() & kBeforeReceiverFaults) == 0));
}

namespace {

//! Seeds 1-80 as the generator made them before its receivers went wrong, and seeds 1-200 as
//! it makes them now (glitches, stalls, a fix every 2 s, positions to 0.0001 minute, the speed
//! over ground, a save in a silence), each rule of the placement caught by some of them where
//! it is taken out; with 666 (the only one of 1-2000 whose rest the speed over ground alone
//! tells) and 3275 (a boat at rest after a glitch, a fix every 2 s).
std::vector<uint32_t> CiSeeds() {
    std::vector<uint32_t> seeds;
    for (uint32_t seed = 1; seed <= 80; ++seed) seeds.push_back(seed | kBeforeReceiverFaults);
    for (uint32_t seed = 1; seed <= 200; ++seed) seeds.push_back(seed);
    seeds.push_back(666);
    seeds.push_back(3275);
    return seeds;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Seeds, LiveGeneratedDeliveryTest, ::testing::ValuesIn(CiSeeds()));

namespace {

//! The seeds MAREVO_LIVE_SEEDS names ("FIRST-LAST"), for tools/live-seeds; none without it.
std::vector<uint32_t> LiveSeedsFromEnvironment() {
    std::vector<uint32_t> seeds;
    const char* range = std::getenv("MAREVO_LIVE_SEEDS");
    unsigned first = 0, last = 0;
    if (range && std::sscanf(range, "%u-%u", &first, &last) == 2 && first <= last)
        for (unsigned seed = first;; ++seed) {
            seeds.push_back(seed);
            if (seed == last) break;
        }
    return seeds;
}

} // namespace

// Any range of seeds, as tools/live-seeds asks for them.
INSTANTIATE_TEST_SUITE_P(Wide, LiveGeneratedDeliveryTest,
                         ::testing::ValuesIn(LiveSeedsFromEnvironment()));

// Seeds past the fixed range that once failed, each a delivery of its own.
INSTANTIATE_TEST_SUITE_P(
    Kept, LiveGeneratedDeliveryTest,
    ::testing::Values(90u | kBeforeReceiverFaults | kNarrowLink, 111u | kBeforeReceiverFaults | kNarrowLink, 209u | kBeforeReceiverFaults | kNarrowLink,
                      223u | kBeforeReceiverFaults | kNarrowLink, 243u | kBeforeReceiverFaults | kNarrowLink, 281u | kBeforeReceiverFaults | kNarrowLink,
                      349u | kBeforeReceiverFaults | kNarrowLink, 374u | kBeforeReceiverFaults | kNarrowLink, 223u | kBeforeReceiverFaults, 243u | kBeforeReceiverFaults,
                      // No times, a fix every 2 s, lines held back up to 2 s: a glitch's run
                      // that moves as its steps over the receiver's period show takes no fix
                      // of the track after it.
                      46u,
                      // No times, a fix every 2 s: a glitch's lone fix 13 m off, fixed, nearer
                      // the last fix than the boat's speed takes it but behind and aside, off
                      // the track's way.
                      2183u,
                      // No times, a fix every 2 s read in bursts: a glitch 44 m off moving with
                      // the boat, the boat's fix after it joining its run past the gap rule where
                      // the track at its speed kept reaches that fix too.
                      7005u,
                      // No times, a fix a second read in bursts: a glitch's fix 14 m off, fixed,
                      // and the boat's own fix after it, no way a boat carried on from it.
                      7660u,
                      // No times, a fix every 500 ms after a silence: a glitch's lone fix 15 m
                      // off, fixed, and the boat's own fix after it, which only the speed the
                      // glitch's own step gives takes it to.
                      6918u,
                      // No times, a fix every 2 s in bursts, the speed over ground in VTG: a
                      // glitch's fix 12 m off, fixed, and the boat's own fix after it, which the
                      // fix before the glitch reaches at that speed.
                      8874u,
                      // No times, a fix a second, the boat slowing to a crawl: a glitch's fix
                      // 15 m off, fixed, its position sent on as a rest's would be.
                      14293u,
                      // No times, fixes read in bursts: a glitch 11-12 m off moving with the
                      // boat, its first fix back or aside of the track's even way (a fix lost
                      // in it); the glitch's fixes as many periods before the boat's own.
                      1806u, 2207u, 527u,
                      // No times, five fixes a second, every line in bursts: a glitch 14 m off
                      // moving with the boat, its first fix far along the track's even way,
                      // a fix lost among the steps before it.
                      4662u,
                      // No times, a fix every 2 s in bursts: a glitch 19 m off moving with the
                      // boat, its one fix held back to the boat's next, which lies back the way
                      // the jump into the glitch came.
                      12002u,
                      // No times, a fix a second read in bursts: a glitch 28 m off, fixed, two
                      // fixes after a start after a silence, its position sent on as a rest's,
                      // then the boat's own fix.
                      275u,
                      // No times, a fix every 500 ms in bursts: a glitch at the fix after a
                      // start after a silence, the boat's own fixes held after it, then a
                      // second glitch: the first's fix, its only speed its step off the start,
                      // shows them none.
                      2185u,
                      // Sub-second stamps, a fix every 2 s: a glitch 10 m off moving with the
                      // boat from the second fix after the link's first, held; the boat's own
                      // fix after it, which the fix before it shows the held fixes a glitch by.
                      12024u,
                      // No times, a fix every 2 s, every line in bursts: the boat stops at a
                      // start after a silence, its position sent on (a repeater's line broke
                      // the beat a rest is told by) past a glitch's length.
                      2027u,
                      // Depths lost at a boat at rest under bursts and jumps.
                      131u | kBeforeReceiverFaults, 542u | kBeforeReceiverFaults | kBeforeClockSteps, 550u | kBeforeReceiverFaults | kBeforeClockSteps, 797u | kBeforeReceiverFaults, 809u | kBeforeReceiverFaults,
                      961u | kBeforeReceiverFaults, 1104u | kBeforeReceiverFaults, 1338u | kBeforeReceiverFaults, 1569u | kBeforeReceiverFaults, 1636u | kBeforeReceiverFaults, 1668u | kBeforeReceiverFaults, 1729u | kBeforeReceiverFaults,
                      // Failed on the way there: Exit that wrote nothing, a jump and the last
                      // position re-stamped each second, a multiplexer's re-stamp after a
                      // silence, the boat at rest through a silence, stale positions again after
                      // a jump started the track.
                      439u | kBeforeReceiverFaults, 1577u | kBeforeReceiverFaults, 1222u | kBeforeReceiverFaults, 1719u | kBeforeReceiverFaults, 366u | kBeforeReceiverFaults, 780u | kBeforeReceiverFaults, 1110u | kBeforeReceiverFaults | kBeforeClockSteps, 413u | kBeforeReceiverFaults,
                      1120u | kBeforeReceiverFaults, 918u | kBeforeReceiverFaults | kBeforeClockSteps, 214u | kBeforeReceiverFaults, 39u | kBeforeReceiverFaults, 68u | kBeforeReceiverFaults,
                      1793u | kBeforeReceiverFaults | kBeforeClockSteps, 1012u | kBeforeReceiverFaults, 1129u | kBeforeReceiverFaults, 1289u | kBeforeReceiverFaults,
                      // Whole-second stamps, the boat at rest and a silence from the middle
                      // of a second: the depths read after that second's first fix.
                      2686u | kBeforeReceiverFaults | kBeforeClockSteps, 3104u | kBeforeReceiverFaults, 3825u | kBeforeReceiverFaults, 4046u | kBeforeReceiverFaults, 4065u | kBeforeReceiverFaults, 5312u | kBeforeReceiverFaults, 5434u | kBeforeReceiverFaults,
                      6280u | kBeforeReceiverFaults, 7366u | kBeforeReceiverFaults, 7686u | kBeforeReceiverFaults, 7811u | kBeforeReceiverFaults, 11380u | kBeforeReceiverFaults, 13294u | kBeforeReceiverFaults, 2655u | kBeforeReceiverFaults,
                      9824u | kBeforeReceiverFaults | kBeforeClockSteps, 11275u | kBeforeReceiverFaults,
                      // A flush in a silence after a rest: the depths read while the receiver
                      // still sent the rest's position.
                      9246u | kBeforeReceiverFaults | kBeforeClockSteps, 6915u | kBeforeReceiverFaults, 10754u | kBeforeReceiverFaults | kBeforeClockSteps, 7101u | kBeforeReceiverFaults,
                      // The same without times, or a whole-second multiplexer: a rest, bursts,
                      // then the silence.
                      3915u | kBeforeReceiverFaults, 5215u | kBeforeReceiverFaults, 10802u | kBeforeReceiverFaults, 12387u | kBeforeReceiverFaults, 19857u | kBeforeReceiverFaults, 19299u | kBeforeReceiverFaults,
                      // Whole-second stamps, one fix a second, the boat at rest after a
                      // silence: its next seconds, one perhaps lost, confirm the start.
                      6796u | kBeforeReceiverFaults, 10681u | kBeforeReceiverFaults, 18341u | kBeforeReceiverFaults | kBeforeClockSteps, 17672u | kBeforeReceiverFaults,
                      // A whole-second multiplexer's stale re-stamp after the link's opening
                      // silence, then the receiver's fixes.
                      7376u | kBeforeReceiverFaults, 11362u | kBeforeReceiverFaults,
                      // The latency along a speed held from before the boat slowed or stopped
                      // (whole seconds, Latency=500), or along none: moved back along the
                      // fixes' track instead.
                      106u | kBeforeReceiverFaults | kBeforeClockSteps, 125u | kBeforeReceiverFaults, 171u | kBeforeReceiverFaults | kBeforeClockSteps, 271u | kBeforeReceiverFaults | kBeforeClockSteps,
                      281u | kBeforeReceiverFaults, 341u | kBeforeReceiverFaults, 417u | kBeforeReceiverFaults, 835u | kBeforeReceiverFaults, 1369u | kBeforeReceiverFaults, 1602u | kBeforeReceiverFaults, 1604u | kBeforeReceiverFaults, 1861u | kBeforeReceiverFaults, 1872u | kBeforeReceiverFaults, 1941u | kBeforeReceiverFaults,
                      // No times, one fix a second, every line in bursts: the rest after a
                      // silence, its beat broken by bursts of depth lines.
                      17309u | kBeforeReceiverFaults,
                      // The boat at rest: two jumps that agree with each other, the rest's
                      // position sent between them.
                      15322u | kBeforeReceiverFaults | kBeforeClockSteps, 3840u | kBeforeReceiverFaults, 15198u | kBeforeReceiverFaults | kBeforeClockSteps, 11243u | kBeforeReceiverFaults, 12237u | kBeforeReceiverFaults,
                      17342u | kBeforeReceiverFaults | kBeforeClockSteps, 17344u | kBeforeReceiverFaults,
                      // The receiver's clock a second back: a second's time sent for two
                      // seconds (read apart, read in one burst), a time going back.
                      247u | kBeforeReceiverFaults, 660u | kBeforeReceiverFaults, 865u | kBeforeReceiverFaults,
                      // One fix a second stamped to the whole second, a fix read late in a
                      // burst: the pair after it is timed by its stamps, the latency along it.
                      1764u | kBeforeReceiverFaults,
                      // Two fixes a second stamped to the whole second, a second's first fix
                      // refused as a jump: the fix after it is not that second's start.
                      962u | kBeforeReceiverFaults,
                      // A repeat's time taken for the receiver's among depths read on time, and
                      // a depth a burst held back alone, read late in its interval as if on time,
                      // before and after the sounder's beat was learnt.
                      620u | kBeforeReceiverFaults, 1295u | kBeforeReceiverFaults, 15333u | kBeforeReceiverFaults, 15670u | kBeforeReceiverFaults, 16463u | kBeforeReceiverFaults,
                      // Sub-second stamps, a clock stepping back a second: the beat learnt
                      // before it is learnt again.
                      3652u | kBeforeReceiverFaults,
                      // Whole seconds: two jumps of one second near each other by chance, the
                      // boat's own fixes after them.
                      10593u | kBeforeReceiverFaults, 11763u | kBeforeReceiverFaults,
                      // Whole seconds, the boat at rest: the end of its last second before a
                      // silence read late in a burst, a depth read before it.
                      4453u | kBeforeReceiverFaults,
                      // No times, a track start after a silence, the boat at rest there: Exit
                      // before a rest could be told, the start's position sent once more.
                      9097u | kBeforeReceiverFaults,
                      // One fix a second, a depth sent with each second fix and read right
                      // after it, that fix read on time after a burst: the interval's reads
                      // keep time, the fix after it shows.
                      1831u | kBeforeReceiverFaults,
                      // Fixes read late by bursts, yet within the tolerance of their stamps: the
                      // depths read after such a fix seem early, and taught a wrong beat.
                      9733u | kBeforeReceiverFaults, 383u | kBeforeReceiverFaults,
                      // A depth read right before the fix that closes its interval, the reads
                      // keeping time: sent before that fix, at its read.
                      150u | kBeforeReceiverFaults, 360u | kBeforeReceiverFaults,
                      // No times, a turn through a 4 s GPS silence: the depths on the chord
                      // between the fixes around it.
                      1735u | kBeforeReceiverFaults,
                      // A depth read right after a fix refused as a jump, that fix read on time:
                      // sent at that fix's time.
                      1963u | kBeforeReceiverFaults,
                      // No times: two jumps read 100 ms apart near each other by chance.
                      12560u | kBeforeReceiverFaults,
                      // One fix a second stamped to the whole second, a second's fix lost and a
                      // repeater sending the position before it under that second's time: no
                      // rest, the boat moved on.
                      12292u | kBeforeReceiverFaults, 13571u | kBeforeReceiverFaults, 9730u | kBeforeReceiverFaults,
                      // Whole seconds, two fixes a second: a link's first second read from its
                      // middle and a fix lost in the next, or a track after a silence, look
                      // like one fix a second until their seconds show.
                      8840u | kBeforeReceiverFaults, 10253u | kBeforeReceiverFaults,
                      // A velocity over a pair with fixes lost between, or over seconds of
                      // repeats of a position, is no speed of the depths after it.
                      11339u | kBeforeReceiverFaults, 1136u | kBeforeReceiverFaults,
                      // One fix a second stamped to the whole second, a sentence lost almost
                      // every second, the reads steady; and a link seen to send one a second,
                      // read in bursts.
                      4529u | kBeforeReceiverFaults, 16453u | kBeforeReceiverFaults,
                      // A repeat sent with a depth and read with it, on a steady link: no burst.
                      5257u | kBeforeReceiverFaults, 3137u | kBeforeReceiverFaults, 7846u | kBeforeReceiverFaults,
                      // No times: a backlog handed over and a silence's lost fixes tell no
                      // cadence of their own, nor do a burst's lines read some ms apart.
                      9760u | kBeforeReceiverFaults, 19614u | kBeforeReceiverFaults, 19990u | kBeforeReceiverFaults, 2813u | kBeforeReceiverFaults, 11683u | kBeforeReceiverFaults, 13988u | kBeforeReceiverFaults, 14824u | kBeforeReceiverFaults, 18793u | kBeforeReceiverFaults, 19136u | kBeforeReceiverFaults,
                      // A flush moves the depths along the velocity no further than the next
                      // fix was due, though fixes lost before the last made its interval long.
                      12305u | kBeforeReceiverFaults,
                      // The clock a second back: while the boat lies still (the sounder's beat
                      // is learnt again, the second sent twice is no group of fixes), a whole
                      // second's fix lost with the second sent twice, a fine stamp sent again
                      // at another position.
                      15216u | kBeforeReceiverFaults, 2026u | kBeforeReceiverFaults, 8184u | kBeforeReceiverFaults, 10102u | kBeforeReceiverFaults, 5570u | kBeforeReceiverFaults, 14626u | kBeforeReceiverFaults, 15018u | kBeforeReceiverFaults, 4935u | kBeforeReceiverFaults, 6033u | kBeforeReceiverFaults,
                      13589u | kBeforeReceiverFaults, 5645u | kBeforeReceiverFaults, 19452u | kBeforeReceiverFaults,
                      // A fix read right after one a burst held back, as late after its stamp
                      // as the link's least: read on time, the depths after it by their reads.
                      6252u | kBeforeReceiverFaults, 8114u | kBeforeReceiverFaults, 2118u | kBeforeReceiverFaults, 10560u | kBeforeReceiverFaults, 17210u | kBeforeReceiverFaults,
                      // A boat at rest, then fixes lost as it moves off: the mean over the pair
                      // is no speed of the depths that lay still.
                      7437u | kBeforeReceiverFaults, 8229u | kBeforeReceiverFaults,
                      // Logging resumed in an interval whose earlier depths came in a burst: the
                      // depths logged after it are placed by their steady reads.
                      5262u | kBeforeReceiverFaults,
                      // Whole seconds of a 5 Hz receiver (behind a multiplexer or not), the
                      // first ones short of lost or refused fixes: fixes read 200 ms apart twice
                      // in a row say five fit in a second; once may be a fix held back.
                      906u | kBeforeReceiverFaults, 1724u | kBeforeReceiverFaults, 8471u | kBeforeReceiverFaults, 15632u | kBeforeReceiverFaults, 6302u | kBeforeReceiverFaults,
                      // Whole seconds short of a fix never sent or a sentence lost inside them:
                      // the step twice as long as the others shows it, and such a second times
                      // no step to the next.
                      3516u | kBeforeReceiverFaults, 8660u | kBeforeReceiverFaults, 6858u | kBeforeReceiverFaults, 4930u | kBeforeReceiverFaults, 2391u | kBeforeReceiverFaults, 15386u | kBeforeReceiverFaults, 9793u | kBeforeReceiverFaults, 10841u | kBeforeReceiverFaults, 15549u | kBeforeReceiverFaults, 15773u | kBeforeReceiverFaults,
                      // Whole seconds: a fix read less than half a second late is no clock
                      // step; a silence hides one; a second's time sent for longer than a second
                      // holds no speed; a pair from a rest read two seconds apart is a mean.
                      3750u | kBeforeReceiverFaults, 11660u | kBeforeReceiverFaults, 19132u | kBeforeReceiverFaults, 11329u | kBeforeReceiverFaults, 9341u | kBeforeReceiverFaults, 5086u | kBeforeReceiverFaults,
                      // A flush placed the depths a burst handed over: the depths after it are
                      // placed by their steady reads.
                      6610u | kBeforeReceiverFaults, 8351u | kBeforeReceiverFaults, 11414u | kBeforeReceiverFaults,
                      // A track started anew at a refused fix: its first pair is timed by its
                      // stamps (a whole second's first fix, or stamps with fractions, its own at
                      // a whole second); the depths read before the refused fix, in its own
                      // tick, have no fix to place them.
                      5617u | kBeforeReceiverFaults, 10014u | kBeforeReceiverFaults, 19454u | kBeforeReceiverFaults,
                      // Logging resumed inside a burst, its last depth the first logged; the
                      // sounder's beat learnt where the fixes around were read on time.
                      12173u | kBeforeReceiverFaults, 9115u | kBeforeReceiverFaults,
                      // One fix a second stamped to the whole second: a fix read right after one
                      // held back is on time where its read is as late as the link's least, a
                      // sentence lost before many fixes, or the link only three fixes old.
                      5950u | kBeforeReceiverFaults, 12143u | kBeforeReceiverFaults,
                      // Saved or stopped before the next fix while the boat slowed hard: the
                      // depths lie where it went on slowing, not past where it stopped.
                      5717u | kBeforeReceiverFaults, 15493u | kBeforeReceiverFaults,
                      // No times, a GPS silence the sounder's lines were read through at their
                      // pace as the boat stopped: the step across it took as long as its reads.
                      17847u | kBeforeReceiverFaults,
                      // Whole seconds, a boat at rest among jumps that keep its rest from being
                      // told: a fix 300 m off, 7 s after the last new fix, is a jump from where
                      // the receiver still said the boat lay.
                      21038u | kBeforeReceiverFaults,
                      // Two jumps near each other by chance, agreeing only at a speed the boat
                      // had no time to gather: jumps both, the depths before them kept.
                      23962u | kBeforeReceiverFaults, 25819u | kBeforeReceiverFaults, 30210u | kBeforeReceiverFaults,
                      // No times, a boat at rest through a silence moving off right after it:
                      // its fixes confirm the track the last position again started.
                      36197u | kBeforeReceiverFaults,
                      // No times, a multiplexer under bursts, a silence early on: the fixes'
                      // reads show no cadence, and no step is timed by a wrong one.
                      21320u | kBeforeReceiverFaults,
                      // No times, bursts: the boat's position had before the jump that started
                      // the track after a silence, sent on through pauses that end in bursts,
                      // confirms itself as a rest does.
                      30098u | kBeforeReceiverFaults,
                      // A rest's last depth, then a jump: the final save keeps no depth read
                      // before the refused fix waiting.
                      506u | kBeforeReceiverFaults,
                      // No times, a fix a second, bursts: a glitch 18 m off right after a fix
                      // read late in a burst; the track's even steps over the least time their
                      // reads leave keep the boat from it.
                      409u,
                      // No times, a fix every 2 s, bursts up to 2.4 s: a glitch 41 m off, then
                      // the boat's next fix, which the glitch reaches only at the top speed:
                      // nearer the track's way at every speed its even steps leave.
                      2868u,
                      // No times, a fix every 2 s, a repeater sending positions had before
                      // between the receiver's: the boat at rest in the receiver's own beat.
                      1261u,
                      // A stall the speed over ground told, the boat slowing hard after it: Stop
                      // Log before the next fix places the depth at the speed the receiver sent
                      // beside the last, not at the pair's mean.
                      3806u,
                      // No times, bursts of more than 2 s: a glitch's last fixes handed over in
                      // one, its run read over more than a glitch lasts, lasted no longer.
                      1330u, 340u,
                      // No times, a multiplexer, bursts: the run of fixes after a stall, its
                      // latest position re-stamped after a GPS silence, no run lying still.
                      6102u,
                      // No times, bursts: a glitch's run whose speed nothing tells, the
                      // receiver back on the boat's way near the track's last fix.
                      873u, 1592u,
                      // No times, a multiplexer re-stamping the boat's last fix between the
                      // fixes of a glitch moving with the boat (after a short silence, or under
                      // bursts): the glitch's run stays held, no glitch fix is the track's as
                      // the track's last fix ages.
                      2651u, 3859u, 3923u,
                      // No times, a glitch of 20-27 m moving with the boat at 1 or 0.5 Hz: the
                      // boat's fixes after it are the track's, the glitch's run reaching them
                      // only at the track's speed gathered since the track's last fix.
                      3369u, 3398u,
                      // A lone glitch fix right after a silence shorter than the gap rule,
                      // within what a boat gathering speed reaches: the next fix shows it, and
                      // the depths before it lie on the boat's way.
                      2315u, 3280u, 3606u,
                      // No times, the link's first line a jump, a glitch moving with the boat
                      // right after it: the glitch's run starts the track off the start nothing
                      // confirmed, its depths held until the boat's own run replaces it.
                      3770u,
                      // A glitch of 11-38 m moving with the boat, its first fix within what a
                      // boat gathering speed reaches (after lost fixes, or a short silence): its
                      // next fixes go on from it as the boat's would, held with it until the
                      // receiver's coming back, which the fix before it reaches at the speed it
                      // kept, shows them a glitch.
                      411u, 3231u, 2620u, 5595u,
                      // A glitch off the boat's way in the link's first seconds, its track still
                      // held: the glitch's first fix, within what a boat gathering speed reaches,
                      // is held as such, and the boat's next fix shows it a glitch.
                      9539u, 16422u,
                      // A glitch off a rest the boat slowed into, within what a boat gathering
                      // speed from before the rest reaches: no stall's end, the boat still at
                      // rest (the positions' last steps, or the speed over ground, told it).
                      10591u, 15390u, 7493u,
                      // A fix every 2 s, whole-second stamps (or stamps to the tenth all on the
                      // second), no speed over ground: a fixed glitch sent once more at the
                      // receiver's period, then the boat's own fix, nearer the track's way at
                      // every speed the track's last step over its stamps leaves.
                      6422u, 14574u,
                      // A fix every 2 s stamped to the hundredth: a fixed glitch right after the
                      // link's first fix, sent once more at the receiver's period (a repeater's
                      // re-stamp too), confirms nothing; the boat's next fix goes on from the
                      // first.
                      4654u,
                      // A fix a second, a fixed glitch right after the start after a silence,
                      // which knows no speed: the boat's next fix lies nearer the start at the
                      // least speed, and goes on from it.
                      14497u,
                      // No times, a fix a second, the link's first fix spoiled: the track
                      // starts at the boat's run, and the way from that run's first fix keeps
                      // a glitch 21 m off moving with the boat from the track.
                      940u,
                      // Whole seconds, a fixed glitch within what a boat gathering speed
                      // reaches, sent on as a rest: the boat's own fix after it, which the fix
                      // before the glitch reaches at the speed known there, drops it.
                      1819u, 301u,
                      // Whole seconds, ten fixes a second and none timed: a fixed glitch's one
                      // fix sent on through its second, the boat's fixes after it nearer the
                      // track's way at every speed its last step leaves.
                      9815u,
                      // Tenths, one fix a second: a fixed glitch a few metres behind the boat,
                      // within what its speed takes it but off its way, sent on as a rest.
                      1835u,
                      // A fixed glitch off a rest, taken as a stall's end: held until the boat's
                      // fix after it shows it a glitch.
                      2472u, 1073u,
                      // No times: a stall at a fix reached only as the boat gathers speed, its
                      // end past the gap rule: the fix stands, its depths stored.
                      4145u,
                      // Whole seconds, the speed over ground: the boat stops as a stall ends and
                      // lies at its end up to the last save: the rest's depths lie there.
                      16759u,
                      // Fine stamps, a fix a second: a glitch 45 m off moving with the boat,
                      // begun while the boat lay still; its next fixes, which the track before
                      // the rest reaches as the reach grows, end no stall; so too with a
                      // multiplexer re-stamping the rest's position between the glitch's fixes.
                      5390u, 11507u,
                      // A multiplexer over a 5 Hz receiver, whole seconds: after a silence it
                      // re-stamps the last position, and a glitch 169 m off moving with the boat
                      // follows; the track before the silence reaches the one, not the other.
                      13789u,
                      // A glitch at the link's second or third fix, within what a boat at the
                      // top speed reaches from its first: the link's first fix is held until its
                      // track outlasts a glitch, the depths before the glitch with it.
                      869u, 1117u, 1556u, 3554u,
                      // Whole seconds, four fixes a second, the boat just slowed: a glitch 10 m
                      // off, fixed, sent on, then a silence; the boat back on the track's way
                      // at the speed of the step into its last fix, not the velocity older.
                      6271u,
                      // Fine stamps or none: a boat at rest moves off as its receiver stalls,
                      // and comes back a move no boat makes from rest, a run that outlasts a
                      // glitch: the depths read after the rest's last line lie between it and
                      // the run's first fix.
                      8722u, 6854u,
                      // Fine stamps in bursts: a stall's last line handed over with the fix
                      // after it and a depth read between, then a silence: that depth does not
                      // lie at the stall's position.
                      12445u,
                      // Whole seconds, a silence: the link running at the end, the depths a track
                      // start nothing confirmed placed still wait for a fix to confirm it.
                      12406u,
                      // Stop Log or Save As before the next fix, the boat slowing (or turning)
                      // since the last pair showed its speed: the depths read since lie no
                      // further on than a boat slowing as hard as it can goes.
                      4041u, 12551u, 17514u, 19062u,
                      // Save As before the next fix while the boat lies still, the depths read
                      // in bursts long after the rest's first fix: they lie at that fix, not back
                      // along the way the boat slowed to a stop on.
                      15883u,
                      // Whole seconds, a fix a second, a multiplexer sending old fixes again: a
                      // depth read in the same moment as such a repeat after it was handed over
                      // with it, as far as the reads tell; it lies between its fixes.
                      7972u,
                      // The speed over ground in RMC: a glitch lying still begun in a silence,
                      // its fixed position sent on while the boat is under way (a stall's lines),
                      // the boat's fix after it reached from the fix before it at that speed.
                      246u, 12801u,
                      // No times, a fix every 2 s: a glitch's lone fix 19 m off, fixed, sent
                      // again once, and the boat's fix after it, which both it and the fix before
                      // it reach: the depths between are counted, never stored at the glitch.
                      13636u,
                      // No times, five a second in bursts: a glitch 12 m off moving with the boat
                      // for 1.5 s, the boat's fix after it reached from the fix before it: the
                      // depths up to it are counted, those after it stored once the run outlasts
                      // a glitch.
                      15119u,
                      // Four a second to the whole second, latency 500 ms: the boat comes to rest
                      // inside a fixed glitch and lies there to Exit; the flush places the rest's
                      // depths at the rest, none moved back along the way it came by.
                      4016u,
                      // Whole seconds every 2 s: a glitch moving with the boat kGlitchMs after
                      // a start after a silence, reached only gathering speed.
                      10176u,
                      // No times, five a second in bursts: a fixed glitch 11 m off sent on,
                      // then a 3 s silence; the boat's fix after it, reached from the still
                      // glitch gathering from rest, lies nearer the track at the least speed.
                      19494u,
                      // No times, a fix every 200 ms in bursts: the boat at rest after a short
                      // silence, its position sent on; a glitch 39 m off, fixed, ends the rest
                      // as a stall would, and the rest's position comes back after it.
                      6421u,
                      // Whole seconds, lines in bursts: a glitch 10-13 m off moving with the
                      // boat, the fixes back on the boat claimed by its run, which outlasts a
                      // glitch: the track starts where the run comes back onto its way.
                      6733u, 18055u,
                      // Fine stamps, a fix a second: the boat slows to rest in a stall, the
                      // fixes after it refused, their position sent on three times; the pair
                      // from there to the boat's first fix moving off again is no speed.
                      19866u,
                      // Whole seconds five a second, or no times: a stall taken for a rest while
                      // the boat goes on and comes to rest; the boat's position after it,
                      // refused and sent on past the gap rule from its first fix, lies still
                      // until the boat moves off from it: the run starts the track there.
                      19282u, 19497u,
                      // No times, a fix a second: a fixed glitch 50 m off sent on for 3 s, then a
                      // 3 s silence; the boat's fix after it, which a boat leaving the glitch's
                      // position would reach too, goes on with no run of the glitch's: nothing
                      // says where the boat went since its latest line.
                      18251u,
                      // No times, a fix a second: a stall, the run after it held as jumps 1 ms
                      // short of a glitch by its reads, then at once a fixed glitch 54 m off
                      // sent on up to the line before the boat's next fix, which comes past the
                      // gap rule from the run's last: the receiver was never silent, the fix
                      // goes on with the run, and the track starts at its first fix.
                      14862u,
                      // Stamped to a tenth, a fix a second, the boat turning at 5 m/s: a
                      // glitch 10 m off moving with the boat for two fixes, and the boat's own
                      // fix after it, which the glitch's run reaches but its way does not carry
                      // it to, and the track's does.
                      19588u,
                      // Stamped to a tenth, a multiplexer over a 5 Hz receiver, lines held back
                      // in bursts: a glitch 177 m off moving with the boat, the clock stepped
                      // back among its fixes, and the boat's own fix after it.
                      12180u,
                      // Whole seconds, a fix a second, lines held back in bursts: a stall after
                      // a silence, its run held as jumps, the run's first fix handed over with
                      // the stall's last line; the next, read on time, times the pair after it.
                      18819u,
                      // Stamped to a tenth, a fix a second: the first fix after a silence a
                      // glitch 18 m off, fixed, the boat's own fix after it taken from it, and the
                      // boat's fixes after that refused off the glitch's step: they start the
                      // track at the boat's fix before them, on their way a step back.
                      3224u,
                      // No times, five fixes a second read in bursts: a fixed glitch 18 m off
                      // ahead of the boat, sent on as a rest's lines for 4 s, and the boat's
                      // own fix after it, near the glitch's position, at the boat's speed.
                      10903u,
                      // Whole seconds, a fix every 2 s: the first fix after a silence, its
                      // position re-stamped a second later (a rest's line, or a glitch's fixed
                      // position), then a run no boat makes from rest there, which outlasts a
                      // glitch: what was read between the start and the run is counted.
                      10210u,
                      // Whole seconds, a fix a second: a stall from the first fix after a
                      // silence, the run after it outlasting a glitch; the depths read from the
                      // start to the run's first fix are counted.
                      16916u,
                      // No times, a fix every 2 s: a start after a silence, its fixes 4 s
                      // long, then two lines of a fixed glitch 94 m off, the boat's next fix
                      // 6 s after the start's last: the start never outlasted a glitch, and
                      // nothing tells the track after the gap reaches it. Its depths are
                      // counted.
                      16017u,
                      // Whole seconds, a fix every 2 s, the speed over ground in RMC: the link's
                      // first fix spoiled, the boat's next a jump off it; after a silence a
                      // glitch 107 m off moving with the boat, which that fix's speed over
                      // ground does not reach.
                      17603u,
                      // No times, a fix every 2 s read in bursts, the second lost: a fixed
                      // glitch 79 m off at the link's first step, the boat's own fix after it
                      // back by the link's first, which the step's speed does not carry to.
                      19130u,
                      // No times, a fix every 2 s: a glitch 62 m off moving with the boat from
                      // the link's first step, outlasting the first fix by a glitch's time but
                      // not that step; the boat's own fixes after it refused.
                      13564u,
                      // Whole seconds, a fix every 2 s: a fixed glitch 47 m off at the link's
                      // first step, the boat's own fix after it back by the link's first.
                      16909u),
    [](const ::testing::TestParamInfo<uint32_t>& info) {
        const uint32_t param = info.param & ~(kBeforeClockSteps | kBeforeReceiverFaults);
        switch (param) {
        case 223u: return std::string("WholeSecondsRestampOfTheNextSecondIsNoRest");
        case 4016u: return std::string("WholeSecondsAFlushAtARestReachedInsideAGlitch");
        case 409u: return std::string("NoTimesBurstsAGlitchAfterAFixReadLateOffTheEvenSteps");
        case 2868u: return std::string("NoTimesBurstsTheFixAfterAGlitchNearerTheEvenStepsWay");
        case 243u: return std::string("ADepthReadRightAfterItsFixOnTimeIsPlacedByItsRead");
        case 131u: return std::string("RestWithoutTimesAJumpInABurstBeforeASilence");
        case 542u: return std::string("RestWithoutTimesBurstsHoldTheBeatThenSaveAs");
        case 550u: return std::string("RestAtAPositionRefusedAfterAJumpStartedTheTrack");
        case 797u: return std::string("WholeSecondsAnotherJumpBetweenTwoFixesThatAgree");
        case 10593u: return std::string("WholeSecondsTwoJumpsOfOneSecondNearByChance");
        case 1104u: return std::string("RestWithoutTimesBurstsReadInOneTick");
        case 439u: return std::string("ExitWritesNothingAfterASaveAsAndASilence");
        case 1222u: return std::string("WholeSecondsAJumpAndTheLastPositionEverySecond");
        case 780u: return std::string("MultiplexerReStampsTheLastPositionAfterASilence");
        case 68u: return std::string("RestThroughASilenceAJumpStartsTheTrackAfterIt");
        case 39u: return std::string("RestThroughASilenceTheReceiverComesBackThere");
        case 1012u: return std::string("AJumpAfterASilenceThenTheOldPositionAndTheBoatsFixes");
        case 3104u: return std::string("WholeSecondsRestASilenceFromTheMiddleOfASecond");
        case 10754u: return std::string("RestAFlushInASilenceTheDepthsReadBeforeIt");
        case 10681u: return std::string("OneFixASecondRestAfterASilenceSecondsLost");
        case 7376u: return std::string("MultiplexerWholeSecondsStaleRestampAfterASilence");
        case 281u: return std::string("MultiplexerWholeSecondsLatencyAsTheBoatStops");
        case 1369u: return std::string("WholeSecondsLatencyAlongTheTrackAsTheBoatStops");
        case 15198u: return std::string("RestTwoJumpsThatAgreeTheRestPositionBetween");
        case 247u: return std::string("OneFixASecondClockStepBackSpeedsComeBack");
        case 660u: return std::string("FiveASecondClockGoesBackUnderBursts");
        case 865u: return std::string("OneFixASecondClockStepBackReadInOneBurst");
        case 1764u: return std::string("OneFixASecondAFixReadLateLatencyAlongItsSecond");
        case 962u: return std::string("WholeSecondsASecondsFirstFixRefusedAsAJump");
        case 1295u: return std::string("ARepeatUnderALaterTimeIsNoTimeOfTheDepthsAroundIt");
        case 15670u: return std::string("ADepthHeldBackAloneReadLateIsPlacedOnTheSoundersBeat");
        case 16463u: return std::string("ADepthHeldBackAloneTeachesNoBeatOfItsOwn");
        case 3652u: return std::string("SubSecondClockStepBackTheSoundersBeatIsLearntAgain");
        case 12292u: return std::string("OneFixASecondARepeatUnderTheLostSecondsTimeIsNoRest");
        case 8840u: return std::string("TwoASecondWholeSecondsLinkStartsMidSecondAFixLost");
        case 11339u: return std::string("AVelocityOverAGapHoldsForNoLaterPair");
        case 4529u: return std::string("OneFixASecondASentenceLostEverySecondReadsSteady");
        case 5257u: return std::string("ARepeatReadWithADepthSentWithItIsNoBurst");
        case 9760u: return std::string("NoTimesABacklogAndASilenceShowNoCadence");
        case 19614u: return std::string("NoTimesBurstLinesReadSomeMsApartShowNoCadence");
        case 12305u: return std::string("AFlushAlongTheVelocityNoFurtherThanTheNextFixWasDue");
        case 15216u: return std::string("OneFixASecondClockStepBackAtRestTheBeatIsLearntAgain");
        case 2026u: return std::string("OneFixASecondClockStepBackAsTheBoatStops");
        case 8184u: return std::string("OneFixASecondClockStepBackAmongJumpsAndLostFixes");
        case 10102u: return std::string("OneFixASecondClockStepBackAfterAFixHeldBack");
        case 13589u: return std::string("OneFixASecondClockStepBackTheDoubledSecondsFixLost");
        case 5645u: return std::string("FineStampsClockStepBackATimeSentAgainElsewhere");
        case 6252u: return std::string("AFixReadRightAfterOneHeldBackIsReadOnTime");
        case 7437u: return std::string("RestThenFixesLostAsTheBoatMovesOffNoMeanSpeed");
        case 5262u: return std::string("LoggingResumedAfterABurstInTheSameInterval");
        case 906u: return std::string("MultiplexerWholeSecondsFirstSecondsShortOfFixes");
        case 3516u: return std::string("MultiplexerWholeSecondsFixesNeverSentShowAsDoubleSteps");
        case 6858u: return std::string("FiveASecondWholeSecondsEachShortOfAFixNeverSent");
        case 3750u: return std::string("OneFixASecondAFixReadLateAfterAMeanWhileSpeedingUp");
        case 11660u: return std::string("OneFixASecondClockStepBackInASilence");
        case 11329u: return std::string("FourASecondClockStepBackSecondsShortOfFixes");
        case 9341u: return std::string("OneFixASecondClockStepBackInARestAsTheBoatMovesOff");
        case 6610u: return std::string("SaveAfterABurstTheDepthsAfterItPlacedByTheirReads");
        case 5617u: return std::string("OneFixASecondAfterASilenceTheTrackStartsAnewAtARefusedFix");
        case 10014u: return std::string("FineStampsTheTrackStartsAnewAtARefusedFixOfAWholeSecond");
        case 19454u: return std::string("TheLinksFirstFixAJumpADepthReadBeforeTheRefusedFix");
        case 12173u: return std::string("LoggingResumedInsideABurstItsLastDepthTheFirstLogged");
        case 9115u: return std::string("TheBeatLearntWhereTheFixesAroundWereReadOnTime");
        case 5950u: return std::string("OneFixASecondAFixReadRightAfterOneHeldBackEarlyOn");
        case 12143u: return std::string("TheLinksSecondFixHeldBackItsThirdReadOnTime");
        case 5717u: return std::string("AFlushAsTheBoatSlowsHardPlacesNoDepthPastItsWay");
        case 15493u: return std::string("AFlushJustBeforeTheBoatStopsPlacesNoDepthPastIt");
        case 17847u: return std::string("NoTimesTheBoatStopsInAGpsSilenceTheStepTakesItsReads");
        case 21038u: return std::string("WholeSecondsRestAmongJumpsAFarFixLongAfterTheLastNew");
        case 23962u: return std::string("WholeSecondsTwoJumpsAgreeingFasterThanTheBoatCouldGo");
        case 25819u: return std::string("OneFixASecondTwoJumpsAgreeingFasterThanTheBoatCouldGo");
        case 30210u: return std::string("MultiplexerTwoJumpsAgreeingFasterThanTheBoatCouldGo");
        case 36197u: return std::string("NoTimesRestThroughASilenceTheBoatMovesOffAfterIt");
        case 21320u: return std::string("NoTimesMultiplexerBurstsTheReadsShowNoCadence");
        case 30098u: return std::string("NoTimesBurstsTheRestPositionAfterAJumpStartConfirmsIt");
        case 2027u: return std::string("NoTimesTheBoatStopsAtAStartAfterASilenceItsPositionSentOn");
        case 1261u: return std::string("NoTimesHalfHertzRestARepeaterSendingBetweenItsLines");
        case 3806u: return std::string("AFlushAfterAStallsEndAtTheSpeedOverGroundAsTheBoatSlows");
        case 1330u: return std::string("NoTimesLongBurstsAFixedGlitchAfterASilence");
        case 340u: return std::string("NoTimesLongBurstsAFixedGlitchReadOverMoreThanItLasted");
        case 6102u: return std::string("NoTimesMultiplexerARunsStaleRestampAfterASilence");
        case 873u: return std::string("NoTimesBurstsAFixedGlitchTheBoatBackNearTheTrack");
        case 1592u: return std::string("NoTimesBurstsAMovingGlitchTheBoatBackNearTheTrack");
        case 2651u: return std::string("NoTimesMultiplexerRestampsAGlitchAfterAShortSilence");
        case 3859u: return std::string("NoTimesMultiplexerRestampsAGlitchAfterASilenceSpeedOverGround");
        case 3923u: return std::string("NoTimesMultiplexerRestampsAGlitchUnderBursts");
        case 3369u: return std::string("NoTimesHalfHertzAGlitchMovingWithTheBoat");
        case 3398u: return std::string("NoTimesOneHertzAGlitchMovingWithTheBoatSpeedOverGround");
        case 2315u: return std::string("WholeSecondsALoneGlitchFixRightAfterAShortSilence");
        case 3280u: return std::string("FineStampsEvery2sALoneGlitchFixAfterAShortSilence");
        case 3606u: return std::string("FineStampsALoneGlitchFixAfterAShortSilenceAndAJump");
        case 3770u: return std::string("NoTimesFirstLineAJumpAGlitchRunStartsTheTrackHeld");
        case 411u: return std::string("WholeSecondsAGlitchMovingWithTheBoatReachedAsItGathersSpeed");
        case 9539u: return std::string("NoTimesAGlitchAfterASilenceWhileTheLinksFirstFixIsHeld");
        case 16422u: return std::string("WholeSecondsAGlitchWhileTheLinksFirstFixIsHeld");
        case 3231u: return std::string("TwoASecondWholeSecondsAGlitchMovingWithTheBoatReachedGathering");
        case 2620u: return std::string("WholeSecondsAGlitchMovingWithTheBoatBegunInAShortSilence");
        case 5595u: return std::string("FineStampsEvery2sAGlitchMovingWithTheBoatAfterAShortSilence");
        case 10591u: return std::string("WholeSecondsAGlitchOffARestThePositionsSlowedInto");
        case 15390u: return std::string("WholeSecondsAGlitchOffARestTheSpeedOverGroundTold");
        case 7493u: return std::string("NoTimesMultiplexerAGlitchOffARestThePositionsSlowedInto");
        case 6422u: return std::string("WholeSecondsEvery2sAFixedGlitchSentOnceTheBoatBackOnTheTracksWay");
        case 14574u: return std::string("FineStampsOnTheSecondEvery2sAFixedGlitchSentOnceTheBoatBack");
        case 4654u: return std::string("FineStampsEvery2sAGlitchOffTheFirstFixSentOnceConfirmsNothing");
        case 14497u: return std::string("FineStampsAFixedGlitchRightAfterAStartAfterASilence");
        case 940u: return std::string("NoTimesOneHertzAMovingGlitchAfterARestartAtTheBoatsRun");
        case 1819u: return std::string("WholeSecondsTwoHertzAFixedGlitchSentOnAsARest");
        case 301u: return std::string("WholeSecondsFourHertzAFixedGlitchSentOnAsARest");
        case 9815u: return std::string("WholeSecondsTenHertzAFixedGlitchsOneFixSentOnThroughItsSecond");
        case 1835u: return std::string("FineStampsOneHertzAFixedGlitchBehindTheBoatSentOnAsARest");
        case 2472u: return std::string("FineStampsFiveHertzAFixedGlitchOffARestTakenAsAStallsEnd");
        case 1073u: return std::string("WholeSecondsFiveHertzAFixedGlitchOffARestTakenAsAStallsEnd");
        case 4145u: return std::string("NoTimesAStallAtAFixReachedOnlyGatheringSpeedEndingPastTheGapRule");
        case 16759u: return std::string("WholeSecondsASaveAtARestAtAHeldStallsEnd");
        case 5390u: return std::string("FineStampsAGlitchMovingWithTheBoatBegunAtARest");
        case 11507u: return std::string("MultiplexerAGlitchBegunAtARestItsPositionReStampedBetween");
        case 13789u: return std::string("MultiplexerWholeSecondsAGlitchOffTheLastPositionAgainAfterASilence");
        case 869u: return std::string("FineStampsEvery2sAFixedGlitchAtTheLinksSecondFix");
        case 1117u: return std::string("FineStampsEvery2sAFixedGlitchAfterTheFirstPositionSentOn");
        case 1556u: return std::string("NoTimesEvery2sAMovingGlitchAtTheLinksSecondFix");
        case 3554u: return std::string("WholeSecondsAMovingGlitchAtTheLinksFourthSecond");
        case 6271u: return std::string("WholeSecondsAFixedGlitchBeforeASilenceAfterTheBoatSlowed");
        case 246u: return std::string("NoTimesAFixedGlitchAfterASilenceSentOnAsAStall");
        case 12801u: return std::string("MultiplexerAFixedGlitchInASilenceSentOnAsAStall");
        case 13636u: return std::string("NoTimesEvery2sAFixedGlitchBothTheBoatsWaysReach");
        case 15119u: return std::string("NoTimesBurstsAMovingGlitchBothTheBoatsWaysReach");
        case 10176u: return std::string("WholeSecondsEvery2sAMovingGlitchOutlastingAStartAfterASilence");
        case 19494u: return std::string("NoTimesFiveHertzAFixedGlitchSentOnThenSilentTheBoatNearerTheTrack");
        case 6421u: return std::string("NoTimesAFixedGlitchOffARestEndingItAsAStall");
        case 6733u: return std::string("WholeSecondsBurstsAMovingGlitchItsRunBackOnTheBoatsWay");
        case 18055u: return std::string("FiveHertzWholeSecondsBurstsAMovingGlitchItsRunBackOnTheBoatsWay");
        case 19866u: return std::string("FineStampsARunsPositionSentOnBeforeTheBoatMovesOff");
        case 19282u: return std::string("WholeSecondsARunLyingStillAfterAStallSentOnPastTheGapRule");
        case 19497u: return std::string("NoTimesARunLyingStillAfterAStallInASilenceSentOnPastTheGapRule");
        case 18251u: return std::string("NoTimesAFixedGlitchSentOnThenASilenceTheBoatNearItAfter");
        case 14862u: return std::string("NoTimesARunAfterAStallThenAFixedGlitchSentOnUpToTheBoatsFix");
        case 19588u: return std::string("FineStampsAMovingGlitchsRunReachingTheBoatsFixOffItsWay");
        case 12180u: return std::string("MultiplexerFineStampsAClockStepBackAmongAMovingGlitchsFixes");
        case 18819u: return std::string("WholeSecondsARunAfterAStallItsFirstFixInABurstTheNextOnTime");
        case 7005u: return std::string("NoTimesBurstsAMovingGlitchsRunJoinedPastTheGapRuleOnTheBoatsWay");
        case 10903u: return std::string("NoTimesBurstsARestAtAFixedGlitchTheBoatGoesOnFromBeforeIt");
        case 3224u: return std::string("TenthsAFixedGlitchAfterASilenceTheRunStartsAtTheBoatsFixBefore");
        case 10210u: return std::string("WholeSecondsAStartAfterASilenceRestampedThenARunNoBoatMakesFromRest");
        case 16916u: return std::string("WholeSecondsAStallFromAStartAfterASilenceTheRunAfterItOutlastsAGlitch");
        case 16017u: return std::string("NoTimesAStartAfterASilenceCutByAGapOfAFixedGlitchsLines");
        case 17603u: return std::string("WholeSecondsTheSpeedOverGroundOfARunsFirstFixRefusesAGlitchAfterASilence");
        case 19130u: return std::string("NoTimesEvery2sAFixedGlitchAtTheLinksFirstStepTheBoatBack");
        case 13564u: return std::string("NoTimesEvery2sAMovingGlitchFromTheLinksFirstStep");
        case 16909u: return std::string("WholeSecondsEvery2sAFixedGlitchAtTheLinksFirstStepTheBoatBack");
        default: break;
        }
        switch (param & ~kNarrowLink) {
        case 90: return std::string("DepthReadBesideARefusedJumpThenSaveAs");
        case 111: return std::string("OneFixASecondWholeStampsSecondFixSpoiled");
        case 209: return std::string("JumpAndTheOldPositionReadTogetherAfterASteadyDepth");
        case 223: return std::string("MultiplexerWholeSecondsFixesMissingFromTheFirstSecond");
        case 243: return std::string("OneFixASecondADepthSpoiledBeforeAFix");
        case 281: return std::string("MultiplexerWholeSecondsASecondsFirstFixMissing");
        case 349: return std::string("MultiplexerWholeSecondsSpoiledFixThenARestamp");
        case 374: return std::string("SaveAsThenExitADepthHeldBackByABurst");
        default: return "Seed" + std::to_string(param & ~kNarrowLink);
        }
    });
